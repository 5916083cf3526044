/*
 * Turns a JSON index and the picture of the same path into an atlas of named sprites, and finds or
 * builds single sprites for callers. SpriteAtlas::load() gives up on the whole atlas when the
 * index or the picture cannot be read, but leaves out only the entries that are malformed, with a
 * warning. An atlas's sprites share its texture pointer, so any one of them keeps the picture
 * alive after the atlas is gone.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"

namespace engine::ui {
namespace {

// Fills out only when j is an array of exactly n numbers.
bool readNumbers(const Json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  // Types are checked in a pass of their own before anything is written, so a failed read leaves
  // the caller's defaults whole.
  for (size_t i = 0; i < n; ++i)
    if (!j[i].is_number()) return false;
  for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
  return true;
}

}  // namespace

Rect Sprite::uvRect() const {
  // Without a usable size there is nothing to divide by, so the whole unit square is returned.
  // Otherwise x 64 and width 32 in a texture 256 pixels wide give 0.25 and 0.125.
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, std::string name) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // Comes after the size is read, since the move leaves the texture parameter null.
  s->texture = std::move(texture);
  return s;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::load(const ResourceFile& f, Resources& resources) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests for.
  Json doc = Json::parse(f.text(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
    return nullptr;
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture_ = LoadTexture(resources, f.path);
  if (!atlas->texture_) return nullptr;
  float ppu = 100.0f;
  if (doc.contains("pixelsPerUnit")) {
    if (doc["pixelsPerUnit"].is_number())
      ppu = doc["pixelsPerUnit"].get<float>();
    else
      log::warning("Sprite atlas ", f.path, ": pixelsPerUnit is not a number; 100 is used");
  }
  float tw = static_cast<float>(atlas->texture_->width()), th = static_cast<float>(atlas->texture_->height());
  for (const Json& sj : doc["sprites"]) {
    auto s = std::make_shared<Sprite>();
    float r[4] = {};
    if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || !sj.contains("rect") ||
        !readNumbers(sj["rect"], r, 4)) {
      log::warning("Sprite atlas ", f.path, ": a sprite without a name or rect is left out");
      continue;
    }
    s->name = sj["name"].get<std::string>();
    // A rect reaching outside the picture would sample the neighbours' pixels.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > tw || r[1] + r[3] > th) {
      log::warning("Sprite atlas ", f.path, ": sprite ", s->name, " lies outside the picture; left out");
      continue;
    }
    s->rect = {r[0], r[1], r[2], r[3]};
    float p[2] = {0.5f, 0.5f};
    if (sj.contains("pivot") && !readNumbers(sj["pivot"], p, 2))
      log::warning("Sprite atlas ", f.path, ": sprite ", s->name, " has a bad pivot; the centre is used");
    s->pivot = {p[0], p[1]};
    float b[4] = {};
    if (sj.contains("border") && !readNumbers(sj["border"], b, 4))
      log::warning("Sprite atlas ", f.path, ": sprite ", s->name, " has a bad border; none is used");
    s->border = {b[0], b[1], b[2], b[3]};
    // Zero and negative values fall back to 100 as well, so the stored figure can be divided by.
    s->pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
    s->texture = atlas->texture_;
    atlas->sprites_.emplace(s->name, s);  // the first of a name wins
  }
  return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// The whole-picture sprite is built anew on each call, while find() hands out the atlas's own
// object, so a change to that one is seen by everyone who holds it.
std::shared_ptr<Sprite> LoadSprite(Resources& resources, std::string_view atlas, std::string_view name) {
  if (name.empty()) return Sprite::FromTexture(LoadTexture(resources, atlas), std::string(atlas));
  auto a = resources.load<SpriteAtlas>(atlas);
  if (!a) return nullptr;
  auto s = a->find(name);
  if (!s) log::warning("Sprite ", name, " is not in atlas ", atlas);
  return s;
}

}  // namespace engine::ui
