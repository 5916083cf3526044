/*
 * Reads the command line into Options from left to right and gives up at the first argument that
 * is unknown or has a bad value. Options with a value take the next argument through a small
 * lambda that also moves the loop on, and a repeated option overwrites the earlier one. The rule
 * that joins two options is checked after the loop, so their order doesn't matter. The resources
 * folder is checked by a separate call, since that needs the disk.
 */
#include "app/Options.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

// The whole string must be a number that fits T: "", "12x" and an overflow fail. On "12x" `out`
// already holds 12, so callers must not use it after a false.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool isHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool loopbackHost(const std::string& url) {
  // http:// only for a loopback host: everything else must be https.
  const std::string prefix = "http://";
  std::string rest = url.substr(prefix.size());
  std::string host = rest.substr(0, rest.find_first_of(":/"));
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

const char* usage() {
  return "usage: game [--headless] [--fast] [--frames N] [--screenshot FILE] [--seed N] [--api URL]\n"
         "            [--game-port P] [--server-key SHA256] [--settings FILE] [--resources DIR]\n"
         "            [--log-level debug|info|warning|error] [--input FILE] [--now EPOCH]\n"
         "  --input FILE  for tests: the script's steps in place of the window's events, a line each:\n"
         "                FRAME press|drag|release X Y, FRAME key left|right|up|down|escape FRAMES,\n"
         "                FRAME tap NODE/PATH [every] (pixels from the bottom left; frames from 1)\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // False at the end of the line, with `out` untouched. The next argument is taken whatever it
    // looks like: "--screenshot --fast" names a file "--fast".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--frames") {
      // 0 is accepted, but the default -1 can't be given by hand.
      if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0)
        return {std::nullopt, "--frames needs a count"};
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return {std::nullopt, "--screenshot needs a file"};
    } else if (a == "--seed") {
      // The seed is unsigned, so from_chars refuses a minus sign instead of wrapping it.
      if (!value(v) || !parseNumber(v, o.seed)) return {std::nullopt, "--seed needs a number"};
    } else if (a == "--api") {
      if (!value(o.api)) return {std::nullopt, "--api needs a URL"};
      bool https = o.api.rfind("https://", 0) == 0;
      bool http = o.api.rfind("http://", 0) == 0;
      if (!https && !(http && loopbackHost(o.api)))
        return {std::nullopt, "--api must be https://, or http:// to a loopback host"};
    } else if (a == "--game-port") {
      // Parsed as an int and then range-checked, so 70000 is refused, not cut down to 16 bits.
      if (!value(v) || !parseNumber(v, o.gamePort) || o.gamePort <= 0 || o.gamePort > 65535)
        return {std::nullopt, "--game-port needs a port"};
      o.gamePortGiven = true;
    } else if (a == "--server-key") {
      if (!value(o.serverKey) || !isHex64(o.serverKey))
        return {std::nullopt, "--server-key needs 64 lowercase hex digits"};
    } else if (a == "--settings") {
      if (!value(o.settings)) return {std::nullopt, "--settings needs a file"};
    } else if (a == "--input") {
      if (!value(o.input)) return {std::nullopt, "--input needs a file"};
    } else if (a == "--now") {
      int64_t epoch = 0;
      if (!value(v) || !parseNumber(v, epoch) || epoch < 0) return {std::nullopt, "--now needs UTC seconds"};
      o.now = epoch;
    } else if (a == "--resources") {
      if (!value(o.resources)) return {std::nullopt, "--resources needs a folder"};
    } else if (a == "--log-level") {
      // A missing value and an unknown level both end as nullopt and share one message.
      std::optional<engine::LogLevel> level = value(v) ? engine::parseLogLevel(v) : std::nullopt;
      if (!level) return {std::nullopt, "--log-level needs debug, info, warning or error"};
      o.logLevel = *level;
      o.logLevelGiven = true;
    } else {
      return {std::nullopt, "unknown option " + a};
    }
  }
  if (o.fast && !o.headless) return {std::nullopt, "--fast needs --headless"};
  return {o, ""};
}

std::string checkFolders(const Options& o) {
  std::error_code ec;
  // With the error_code overload a failed lookup returns false instead of throwing, so a missing
  // folder, a plain file and an unreadable path give the same message.
  if (!std::filesystem::is_directory(o.resources, ec))
    return "resources folder not found: " + o.resources + " (name it with --resources DIR)";
  return "";
}

}  // namespace app
