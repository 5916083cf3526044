/*
 * Turns resource files into shaders, textures and materials. The Load functions ask Resources for
 * an asset by path and unwrap the shared object inside it; the static load methods build that
 * asset from the file. Loading a material loads its shader and textures through the same
 * Resources. A material without a usable shader fails, while other bad fields are logged and
 * skipped.
 */
#include "engine/render/RenderAssets.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Accepts three or four numbers and fills a missing fourth with 1, so [1, 0, 0] becomes (1, 0, 0,
// 1), an opaque colour. Any other length or a non-number gives no value, which the caller logs.
std::optional<Vector4> readVector(const Json& v) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return std::nullopt;
  for (const auto& x : v)
    if (!x.is_number()) return std::nullopt;
  return Vector4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                 v.size() == 4 ? v[3].get<float>() : 1.0f);
}

// Names match exactly, including case; an unknown one yields nothing, so the caller can log it and
// keep the material's blend.
std::optional<BlendMode> readBlend(std::string_view s) {
  if (s == "Opaque") return BlendMode::Opaque;
  if (s == "Alpha") return BlendMode::Alpha;
  if (s == "Premultiplied") return BlendMode::Premultiplied;
  if (s == "Additive") return BlendMode::Additive;
  if (s == "Multiply") return BlendMode::Multiply;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ShaderAsset> ShaderAsset::load(const ResourceFile& file, Resources& resources) {
  // Resolves a shader's include names to source text. Names are relative to the shaders folder and
  // carry no extension; one that is not found is reported to the parser as no value.
  auto includes = [&resources](std::string_view name) -> std::optional<std::string> {
    auto found = resources.find("shaders/" + std::string(name), {".glsl"});
    if (!found) return std::nullopt;
    std::ifstream in(*found, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // Cuts the 8 characters of the folder prefix, so "shaders/Lit" is parsed under the name "Lit",
  // the form LoadShader takes.
  std::string name = file.path.substr(file.path.rfind("shaders/") == 0 ? 8 : 0);
  auto shader = Shader::Parse(name, file.text(), includes);
  if (!shader) return nullptr;
  auto asset = std::make_shared<ShaderAsset>();
  asset->shader = std::move(shader);
  return asset;
}

std::shared_ptr<TextureAsset> TextureAsset::load(const ResourceFile& file, Resources&) {
  // Decoding needs the real file on disk, while the texture is named after its resource path.
  auto tex = Texture2D::LoadPng(file.file.string());
  if (!tex) return nullptr;
  tex->name = file.path;
  auto asset = std::make_shared<TextureAsset>();
  asset->texture = std::move(tex);
  return asset;
}

namespace {

// One line per field of the wrong type; the material keeps its default for it.
void wrongType(std::string_view what, std::string_view field, std::string_view wanted) {
  log::error("Material '", what, "': \"", field, "\" is not ", wanted, "; left at its default");
}

// The field when present with the wanted type; nullptr (and a line if present) otherwise.
const Json* field(const Json& doc, std::string_view what, const char* name, bool (Json::*is)() const,
                  std::string_view wanted) {
  // An absent field is normal and stays silent; only a present one of the wrong type is logged.
  // The returned pointer refers into the document, so it must not outlive it.
  auto it = doc.find(name);
  if (it == doc.end()) return nullptr;
  if (!((*it).*is)()) {
    wrongType(what, name, wanted);
    return nullptr;
  }
  return &*it;
}

}  // namespace

std::shared_ptr<Material> MaterialFromJson(const Json& doc, Resources& resources, std::string_view what) {
  // The tests run in this order because contains and the lookup only make sense on an object.
  if (!doc.is_object() || !doc.contains("shader") || !doc["shader"].is_string()) {
    log::error("Material '", what, "' names no shader");
    return nullptr;
  }
  // The shader is the one part a material cannot do without, so it is loaded before anything is
  // created.
  auto shader = LoadShader(resources, doc["shader"].get<std::string>());
  if (!shader) return nullptr;
  auto m = std::make_shared<Material>(shader);
  m->name = std::string(what);
  // From here on each field is optional, and a bad entry is skipped on its own: one wrong keyword
  // does not cost the others.
  if (const Json* k = field(doc, what, "keywords", &Json::is_array, "a list of names"))
    for (const auto& w : *k) {
      if (w.is_string())
        m->EnableKeyword(w.get<std::string>());
      else
        wrongType(what, "keywords", "a list of names: an entry");
    }
  // Only integers pass: 2450 is accepted, while 2450.0 and "2450" are logged and ignored.
  if (const Json* q = field(doc, what, "renderQueue", &Json::is_number_integer, "a whole number"))
    m->setRenderQueue(q->get<int>());
  if (const Json* b = field(doc, what, "blend", &Json::is_string, "a blend name")) {
    if (auto mode = readBlend(b->get<std::string>()))
      m->blend = *mode;
    else
      log::error("Material '", what, "': unknown blend '", b->get<std::string>(), "'");
  }
  if (const Json* i = field(doc, what, "instancing", &Json::is_boolean, "true or false"))
    m->enableInstancing = i->get<bool>();
  if (const Json* f = field(doc, what, "floats", &Json::is_object, "an object of numbers"))
    for (const auto& [name, v] : f->items()) {
      if (v.is_number())
        m->SetFloat(name, v.get<float>());
      else
        wrongType(what, "floats." + name, "a number");
    }
  // Both groups are stored the same way, as plain vectors, so colours get no conversion here. The
  // split serves the reader of the file.
  for (const char* group : {"colors", "vectors"}) {
    if (const Json* g = field(doc, what, group, &Json::is_object, "an object of three or four numbers")) {
      for (const auto& [name, v] : g->items()) {
        if (auto vec = readVector(v))
          m->SetVector(name, *vec);
        else
          wrongType(what, std::string(group) + "." + name, "three or four numbers");
      }
    }
  }
  // A path that fails to load still reaches SetTexture, with a null texture.
  if (const Json* t = field(doc, what, "textures", &Json::is_object, "an object of texture paths"))
    for (const auto& [name, v] : t->items()) {
      if (v.is_string())
        m->SetTexture(name, LoadTexture(resources, v.get<std::string>()));
      else
        wrongType(what, "textures." + name, "a texture path");
    }
  return m;
}

std::shared_ptr<MaterialAsset> MaterialAsset::load(const ResourceFile& file, Resources& resources) {
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value, tested next.
  Json doc = Json::parse(file.text(), nullptr, false);
  if (doc.is_discarded()) {
    log::error("Material '", file.path, "' is not JSON");
    return nullptr;
  }
  // The resource path doubles as the material's name and as the label in its log lines.
  auto m = MaterialFromJson(doc, resources, file.path);
  if (!m) return nullptr;
  auto asset = std::make_shared<MaterialAsset>();
  asset->material = std::move(m);
  return asset;
}

// Adds the folder itself, so callers pass "Lit", unlike the material and texture loaders, which
// take the whole path.
std::shared_ptr<Shader> LoadShader(Resources& resources, std::string_view name) {
  auto a = resources.load<ShaderAsset>("shaders/" + std::string(name));
  return a ? a->shader : nullptr;
}

std::shared_ptr<Material> LoadMaterial(Resources& resources, std::string_view path) {
  auto a = resources.load<MaterialAsset>(path);
  // The asset's own pointer is returned, not a clone, so changes show up for everyone who loaded
  // the same asset.
  return a ? a->material : nullptr;
}

std::shared_ptr<Texture2D> LoadTexture(Resources& resources, std::string_view path) {
  auto a = resources.load<TextureAsset>(path);
  return a ? a->texture : nullptr;
}

}  // namespace engine
