#pragma once
// Loading shaders, materials and textures by resource path, cached by Resources.
//
//   auto shader = LoadShader(res, "Lit");                  // resources/shaders/Lit.shader
//   auto mat = LoadMaterial(res, "materials/Ground");      // resources/materials/Ground.json
//   auto tex = LoadTexture(res, "textures/grass");         // resources/textures/grass.png
//
// The loaded material is the shared one: writes to it reach every user (Clone() to diverge).
// A material file:
//   { "shader": "Lit", "keywords": ["_ALPHATEST_ON"], "renderQueue": 2450,
//     "blend": "Opaque|Alpha|Premultiplied|Additive|Multiply", "instancing": true,
//     "floats": {"_Cutoff": 0.5}, "colors": {"_Color": [1, 0, 0, 1]},
//     "vectors": {"_Offset": [0, 1, 0, 0]}, "textures": {"_BaseMap": "textures/grass"} }
// A missing resource yields nullptr and its name is logged once. A field of the wrong type,
// or an entry of one, gets a line naming the file and the field and keeps its default.

#include <memory>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Shader> LoadShader(Resources& resources, std::string_view name);
std::shared_ptr<Material> LoadMaterial(Resources& resources, std::string_view path);
std::shared_ptr<Texture2D> LoadTexture(Resources& resources, std::string_view path);

// A material from a parsed document; nullptr (logged) when its shader is missing.
std::shared_ptr<Material> MaterialFromJson(const Json& doc, Resources& resources, std::string_view what);

// The resource kinds behind the functions above.
struct ShaderAsset {
  static constexpr std::string_view kKind = "shader";
  static std::vector<std::string_view> extensions() { return {".shader"}; }
  static std::shared_ptr<ShaderAsset> load(const ResourceFile& file, Resources& resources);
  std::shared_ptr<Shader> shader;
};

struct MaterialAsset {
  static constexpr std::string_view kKind = "material";
  static std::vector<std::string_view> extensions() { return {".json", ".mat"}; }
  static std::shared_ptr<MaterialAsset> load(const ResourceFile& file, Resources& resources);
  std::shared_ptr<Material> material;
};

struct TextureAsset {
  static constexpr std::string_view kKind = "texture";
  static std::vector<std::string_view> extensions() { return {".png"}; }
  static std::shared_ptr<TextureAsset> load(const ResourceFile& file, Resources& resources);
  std::shared_ptr<Texture2D> texture;
};

}  // namespace engine
