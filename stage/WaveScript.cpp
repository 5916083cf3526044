/*
 * Turns wave script text into a queue of Wave lines in file order. Load reads the file and hands
 * its text to Parse, which cuts each line into tokens and lets Wave::FromTokens build or refuse
 * it. The random service is passed on to FromTokens, so the order of lines also fixes the order of
 * draws.
 */
#include "stage/WaveScript.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\v\f") == std::string_view::npos; }

}  // namespace

std::vector<std::string> WaveScript::tokensOf(std::string_view line) {
  std::string_view text;
  for (std::size_t at = 0; at <= line.size();) {
    std::size_t cut = line.find(';', at);
    if (cut == std::string_view::npos) cut = line.size();
    if (cut > at) {
      text = line.substr(at, cut - at);
      break;
    }
    at = cut + 1;
  }
  std::vector<std::string> tokens;
  std::size_t begin = 0;
  // Runs one step past the last character so the final piece is kept too; "5,,(7)" gives "5" and
  // "7".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == '(' || text[i] == ')') {
      if (i > begin) tokens.emplace_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return tokens;
}

WaveScript WaveScript::Parse(std::string_view text, const std::string& fileName, engine::IRandom& random) {
  WaveScript script;
  int number = 0;
  // The count rises in the loop header, so lines skipped with continue are numbered too.
  for (std::size_t at = 0; at <= text.size(); ++number) {
    std::size_t feed = text.find('\n', at);
    if (feed == std::string_view::npos) feed = text.size();
    std::string_view line = text.substr(at, feed - at);
    at = feed + 1;
    // Files saved with CR LF ends would otherwise carry the CR into type and file names.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> tokens = tokensOf(line);
    // Only a single blank piece counts as a blank line: " , " makes two and goes on to FromTokens.
    if (tokens.empty() || (tokens.size() == 1 && isBlank(tokens[0]))) continue;
    std::string why;
    std::optional<Wave> wave = Wave::FromTokens(tokens, random, why);
    if (!wave) {
      script.faults.push_back({number + 1, std::string(line), why});
      engine::log::warning(fileName, " line ", number + 1, ": ", why, "; the line is skipped: ", line);
      continue;
    }
    wave->sourceLine = number + 1;
    script.waves.push_back(std::move(*wave));
  }
  return script;
}

WaveScript WaveScript::Load(engine::Resources& resources, const std::string& name, engine::IRandom& random) {
  const std::string path = kFolder + name;
  std::optional<std::string> text = resources.loadText(path);
  if (!text) {
    engine::log::error("Wave file ", path, " is missing or unreadable");
    return {};
  }
  WaveScript script = Parse(*text, path, random);
  // Also true when the file was read but its lines were all blank or refused.
  if (script.waves.empty()) engine::log::error("Wave file is empty: ", path);
  return script;
}
