#pragma once
// A shader of our own GLSL: one or more passes, each a vertex and a fragment stage, and the
// keywords that select its variants. Loaded from text such as:
//
//   #keywords _ALPHATEST_ON _POISSON_SHADOWS      (the keywords that make variants)
//   #pass Forward                                 (the pass tag; "Forward" when omitted)
//   #vertex
//   ... GLSL ...
//   #fragment
//   ... GLSL ...
//   #pass ShadowCaster
//   ...
//
// "#include NAME" pulls in resources/shaders/NAME.glsl. A back end compiles a pass once per
// set of enabled keywords that the shader declares; other keywords do not make variants.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Keywords = std::set<std::string, std::less<>>;

struct ShaderPass {
  std::string tag = "Forward";
  std::string vertex;
  std::string fragment;
};

class Shader {
 public:
  // Reads an include by name; nullopt when missing.
  using IncludeReader = std::function<std::optional<std::string>(std::string_view)>;

  // Logs and returns nullptr when the text has no complete pass.
  static std::shared_ptr<Shader> Parse(std::string name, std::string_view text,
                                       const IncludeReader& includes = {});

  std::string name;
  std::vector<ShaderPass> passes;
  Keywords keywords;  // declared

  uint64_t id() const { return id_; }
  // Index of the first pass with the tag, -1 when none.
  int FindPass(std::string_view tag) const;
  // The enabled keywords this shader knows, space separated in order: the variant's name.
  std::string VariantKey(const Keywords& enabled) const;

  Shader();

 private:
  uint64_t id_;
};

}  // namespace engine
