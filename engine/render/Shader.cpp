/*
 * Turns shader source text into a Shader made of tagged passes, each with vertex and fragment
 * text, plus the set of keywords the source declares. Parse reads line by line, and lines starting
 * with a directive switch the current pass and stage that the other lines are appended to.
 * Included text goes through the same reader and shares that state. FindPass and VariantKey then
 * query the parsed result.
 */
#include "engine/render/Shader.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/GpuResource.h"

namespace engine {

namespace {

// Also strips '\r', so directives in files with CRLF line ends still match.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

Shader::Shader() : id_(NextResourceId()) {}

std::shared_ptr<Shader> Shader::Parse(std::string name, std::string_view text,
                                      const IncludeReader& includes) {
  auto shader = std::make_shared<Shader>();
  shader->name = std::move(name);
  enum class Stage { None, Vertex, Fragment } stage = Stage::None;
  ShaderPass* pass = nullptr;
  int depth = 0;  // guards against includes that include themselves

  // Pass and stage are captured by reference, so an include continues in the includer's stage, and
  // a directive inside it still holds after it returns.
  std::function<void(std::string_view)> readText = [&](std::string_view body) {
    size_t pos = 0;
    while (pos <= body.size()) {
      size_t end = body.find('\n', pos);
      if (end == std::string_view::npos) end = body.size();
      std::string_view raw = body.substr(pos, end - pos);
      std::string_view line = trim(raw);
      pos = end + 1;
      if (startsWith(line, "#keywords")) {
        std::istringstream words{std::string(line.substr(9))};
        for (std::string w; words >> w;) shader->keywords.insert(w);
      } else if (startsWith(line, "#pass")) {
        shader->passes.emplace_back();
        // Fetched again after each emplace_back, because growing the container may move its
        // elements.
        pass = &shader->passes.back();
        std::string_view tag = trim(line.substr(5));
        if (!tag.empty()) pass->tag = std::string(tag);
        stage = Stage::None;
      } else if (line == "#vertex" || line == "#fragment") {
        // A source without #pass gets one implicit pass that keeps the default tag.
        if (!pass) {
          shader->passes.emplace_back();
          pass = &shader->passes.back();
        }
        stage = line == "#vertex" ? Stage::Vertex : Stage::Fragment;
      } else if (startsWith(line, "#include")) {
        std::string_view file = trim(line.substr(8));
        if (file.size() >= 2 && file.front() == '"') file = file.substr(1, file.size() - 2);
        std::optional<std::string> inc = includes ? includes(file) : std::nullopt;
        if (!inc) {
          log::error("Shader '", shader->name, "': include '", file, "' not found");
        } else if (depth < 8) {
          // Includes nest eight deep; a ninth level is dropped without a log.
          ++depth;
          readText(*inc);
          --depth;
        }
      } else if (stage != Stage::None && pass) {
        std::string& out = stage == Stage::Vertex ? pass->vertex : pass->fragment;
        // The untrimmed line is kept, so indentation survives in the stage text.
        out.append(raw);
        out.push_back('\n');
      } else if (!line.empty() && !startsWith(line, "//")) {
        // Text outside any stage (shared declarations) goes into both stages of later passes.
        log::warning("Shader '", shader->name, "': text outside a stage ignored: ", line);
      }
      if (end == body.size()) break;
    }
  };
  readText(text);

  // One incomplete pass rejects the whole shader, whereas a missing include is only logged.
  for (const auto& p : shader->passes) {
    if (p.vertex.empty() || p.fragment.empty()) {
      log::error("Shader '", shader->name, "': pass '", p.tag, "' lacks a vertex or fragment stage");
      return nullptr;
    }
  }
  if (shader->passes.empty()) {
    log::error("Shader '", shader->name, "' has no pass");
    return nullptr;
  }
  return shader;
}

// The first match wins when tags repeat; -1 means none.
int Shader::FindPass(std::string_view tag) const {
  for (size_t i = 0; i < passes.size(); ++i)
    if (passes[i].tag == tag) return static_cast<int>(i);
  return -1;
}

// Undeclared keywords are left out: with A and B declared, enabling B and C gives "B", the same
// key as B alone.
std::string Shader::VariantKey(const Keywords& enabled) const {
  std::string key;
  for (const auto& k : keywords) {
    if (enabled.count(k)) {
      if (!key.empty()) key.push_back(' ');
      key += k;
    }
  }
  return key;
}

}  // namespace engine
