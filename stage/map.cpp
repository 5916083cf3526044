/*
 * Repeats one loaded ground piece in a grid under the view and draws the copies with one instanced
 * draw per submesh. The constructor reads, unpacks and checks the piece, and build turns it into
 * mesh, materials, decorations and light. Each frame ProcessScroll empties the matrix list and
 * refills it through layCell and Put, and Render draws what the list then holds, so scrolling has
 * to come first. A top cap is a second map whose list is filled by the ground's scroll, not by its
 * own. Decoration objects follow the same cells from a pool that grows on demand.
 */
#include "stage/map.h"

#include <cmath>

#include "core/LzmaAlone.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Template.h"
#include "engine/render/InstancedDrawQueue.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace {

constexpr std::string_view kClone = "(Clone)";

// Erases every occurrence, so "door(Clone)(Clone)" becomes "door"; each pass shortens the name,
// which ends the loop.
std::string withoutClone(std::string name) {
  for (std::size_t at; (at = name.find(kClone)) != std::string::npos;) name.erase(at, kClone.size());
  return name;
}

LzmaAloneReader& reader() {
  // Only a reused buffer: nothing of one piece is seen by the next.
  static LzmaAloneReader r;
  return r;
}

}  // namespace

// A failure at any step returns with loaded_ false and the sizes at 0, and ProcessScroll checks
// both. limits_ is written only from build on, so a piece that fails here leaves the camera's
// limits as they were.
map::map(engine::Engine& engine, std::string_view fileName, CameraLimits* limits)
    : engine_(engine), limits_(limits), name_("map/" + std::string(fileName)) {
  engine::log::info("Load Map:", fileName);
  std::optional<std::vector<uint8_t>> bytes = engine_.resources.loadBytes(name_);
  if (!bytes) {
    engine::log::error(name_, ": the ground piece is missing; the stage has no ground");
    return;
  }
  auto plain = reader().Read(*bytes, name_);
  if (!plain) return;
  std::optional<MapPieceFile> file = ReadMapPieceFile(*plain, name_);
  if (!file) return;
  // Copies are laid a width and a height apart: both must be real, positive sizes.
  const float w = file->right - file->left, h = file->top - file->bottom;
  if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) {
    engine::log::item(engine::LogItem::ResourceBadFormat, name_, ": map piece bounds hold no area");
    return;
  }
  build(*file, name_);
  loaded_ = true;
}

// Taking the decorations out of the scene is left to release, which the destructor does not call;
// the owner has to call it first.
map::~map() = default;

void map::build(const MapPieceFile& f, std::string_view name) {
  left = f.left;
  right = f.right;
  top = f.top;
  bottom = f.bottom;
  width = right - left;
  height = top - bottom;
  center = {(left + right) / 2, 0, (bottom + top) / 2};

  // Cleared first, so a piece without limits does not inherit the flags of a piece built earlier
  // with the same object.
  if (limits_) {
    limits_->isLeftLimit = limits_->isRightLimit = limits_->isTopLimit = limits_->isBottomlimit = false;
  }
  if (f.leftLimit) {
    isLeftlimit = true;
    leftlimit = *f.leftLimit;
    // The camera limit comes from half the width: a piece from -5 to 5 is 10 wide and gives -5
    // here and 5 on the right.
    if (limits_) limits_->isLeftLimit = true, limits_->leftLimitPos = -width / 2;
  }
  if (f.rightLimit) {
    isRightlimit = true;
    rightlimit = *f.rightLimit;
    if (limits_) limits_->isRightLimit = true, limits_->rightLimitPos = width / 2;
  }
  // Unlike left and right, these two are not passed on to limits_; they only stop rows in
  // ProcessScroll. SetSlot is what gives the camera a top limit.
  if (f.topLimit) isToplimit = true, toplimit = *f.topLimit;
  if (f.bottomLimit) isBottomlimit = true, bottomlimit = *f.bottomLimit;

  // Every submesh keeps its slot: an empty or missing material is a slot left undrawn, so
  // the submeshes after it keep their own materials.
  meshdata.materials.emplace();
  for (const std::string& m : f.materials) {
    std::shared_ptr<engine::Material> material;
    if (!m.empty()) material = engine::LoadMaterial(engine_.resources, "materials/" + m);
    if (material) {
      // draw submits through the instanced queue, so the material has to allow instancing.
      material->enableInstancing = true;
    } else {
      engine::log::warning("Material : ", m, " (", name, ", submesh ", meshdata.materials->size(),
                           " is not drawn)");
    }
    meshdata.materials->push_back(std::move(material));
  }

  auto mesh = std::make_shared<engine::Mesh>(std::string(name));
  mesh->SetVertices(f.positions);
  mesh->SetUVs(0, f.uvs);
  mesh->SetSubMeshCount(static_cast<int>(f.submeshes.size()));
  for (std::size_t s = 0; s < f.submeshes.size(); ++s)
    mesh->SetTriangles(f.submeshes[s], static_cast<int>(s));

  if (f.decorations && !f.decorations->empty()) placeDecorations(*f.decorations);
  if (f.light) applyLight(*f.light);

  // These need the final vertices and triangles, and tangents build on normals and UVs, so they
  // come last.
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  meshdata.mesh = std::move(mesh);
}

// Hangs all decorations under one "base" object, so that ProcessScroll can move, copy or hide a
// whole cell's set at once.
void map::placeDecorations(const std::vector<MapDecoration>& decorations) {
  engine::Scene& scene = engine_.scene;
  engine::GameObject* base = scene.CreateObject("base");
  for (const MapDecoration& d : decorations) {
    engine::GameObject* o = nullptr;
    if (auto t = engine_.resources.load<engine::Template>("map/prefabs/" + d.name))
      o = t->Instantiate(scene, base);
    // A prefab that does not load is replaced by an empty object with a telling name, so the
    // placing below needs no special case.
    if (!o) o = scene.CreateObject(d.name + "Not Found", base);
    o->setName(withoutClone(o->name()));
    o->transform()->setPosition(d.position);
    o->transform()->setRotation(engine::Quaternion::Euler(d.euler));
    o->transform()->localScale = d.scale;
  }
  baseObject = base;
  objects.push_back(baseObject);
}

// The light belongs to the scene, not to the piece: each piece with a light block, a cap included,
// overwrites the same one, and release does not restore it.
void map::applyLight(const MapLightBlock& b) {
  engine::GameObject* holder = engine_.scene.FindByName("Main Light");
  if (!holder) {
    engine::log::error(name_,
                       ": the piece has a light but the scene has no \"Main Light\"; its light is left out");
    return;
  }
  auto* light = holder->GetComponent<engine::Light>();
  if (!light) light = holder->AddComponent<engine::Light>();
  holder->transform()->localRotation = engine::Quaternion::Euler(b.euler);
  light->color = b.color;
  light->intensity = b.intensity;
  light->range = b.range;
  light->shadowStrength = b.shadowStrength;
  light->shadowBias = b.shadowBias;
  light->shadowNormalBias = b.shadowNormalBias;
  switch (b.shadows) {
    case 1: light->shadows = engine::LightShadows::Hard; break;
    case 2: light->shadows = engine::LightShadows::Soft; break;
    default: light->shadows = engine::LightShadows::None; break;
  }
  switch (b.kind) {
    case 1: light->type = engine::LightType::Directional; break;
    case 2: light->type = engine::LightType::Point; break;
    default:
      // The renderer draws directional and point lights only; the rest would light wrongly.
      engine::log::warning(name_, ": light kind ", int(b.kind), " (spot, rectangle or disc) is not drawn");
      light->setEnabled(false);
      break;
  }
  mainLight_ = light;
}

bool map::Put(engine::Vector3 position, engine::Vector3 scale, engine::Quaternion rotation) {
  if (count >= kMatrices) {
    if (!overflowLogged_) {
      engine::log::warning(name_, ": the view needs more than ", kMatrices,
                           " ground copies; the rest are left out");
      overflowLogged_ = true;
    }
    return false;
  }
  matrices[count++] = engine::Matrix4x4::TRS(position, rotation, scale);
  return true;
}

// Lays one cell, either on the cap or on the ground. k counts the ground cells laid so far and is
// also the index of the next decoration set in objects; cap cells and refused copies do not
// advance it.
void map::layCell(float x, float z, int row, int& k, bool& capUsed) {
  const engine::Vector3 one{1, 1, 1};
  if (topslotmap && row > sloty) {
    const float h = topslotmap->height;
    // With both heights 10 and sloty 3, row 4 lands at 20 + 10 + 10 = 40, directly after ground
    // row 3 at 30.
    topslotmap->Put({x, 0, height * (sloty - 1) + h + h * (row - sloty)}, one,
                    engine::Quaternion::identity());
    capUsed = true;
    return;
  }
  if (!Put({x, 0, z}, one, engine::Quaternion::identity())) return;
  if (engine::GameObject* base = baseObject.get()) {
    // The first cell uses the base itself, later ones copies of it. A copy is made only when more
    // cells are laid than in any frame before.
    if (k >= static_cast<int>(objects.size())) objects.push_back(engine::Instantiate(*base));
    if (engine::GameObject* o = objects[k].get()) {
      // An earlier frame with fewer cells may have switched this set off.
      o->SetActive(true);
      o->transform()->setPosition({x, 0, z});
      o->transform()->setRotation(engine::Quaternion::identity());
      o->transform()->localScale = one;
    }
  }
  ++k;
}

void map::ProcessScroll(const ViewCorners& v) {
  count = 0;
  // layCell adds to the cap's list from here, so it has to be emptied along with the ground's.
  if (topslotmap) topslotmap->count = 0;
  if (!loaded_ || width <= 0 || height <= 0) return;
  // A deliberately wide range, trimmed by the tests in the loops. For a piece from -5 to 5 and a
  // view from -12 to 12 it gives columns -3 to 2, of which -1 to 1 are laid.
  const float fj0 = std::floor(v[0].x / width) - 1, fj1 = engine::Mathf::Round(v[1].x / width) + 1;
  const float fi0 = std::floor(v[2].z / height) - 1, fi1 = engine::Mathf::Round(v[0].z / height) + 1;
  // A grid of more cells than this cannot be laid with 100 copies anyway; a huge or broken
  // view (or a sliver of a piece) would otherwise loop for ever or overflow the indices.
  constexpr float kMaxSpan = 10000.0f;
  // Written as a negated "all in range", so a NaN, which fails every comparison, also ends here
  // and never reaches the integer casts.
  if (!(std::fabs(fj0) < 1e7f && std::fabs(fj1) < 1e7f && std::fabs(fi0) < 1e7f && std::fabs(fi1) < 1e7f &&
        fj1 - fj0 <= kMaxSpan && fi1 - fi0 <= kMaxSpan)) {
    if (!spanLogged_) {
      engine::log::warning(name_, ": the view spans more of the grid than can be laid; no copies this frame");
      spanLogged_ = true;
    }
    return;
  }
  const int j0 = static_cast<int>(fj0), j1 = static_cast<int>(fj1);
  const int i0 = static_cast<int>(fi0), i1 = static_cast<int>(fi1);
  int k = 0;
  for (int i = i0; i <= i1; ++i) {
    const float z = height * i;
    if (z + top < v[2].z || z + bottom > v[0].z) continue;
    // A limit closes the grid at the origin piece: with top at 5 and height 10, row 0 stays and
    // row 1, at z 10, is skipped.
    if ((isToplimit && z >= top) || (isBottomlimit && z <= bottom)) continue;
    bool capUsed = false;
    for (int j = j0; j <= j1; ++j) {
      const float x = width * j;
      if (x + right < v[0].x || x + left > v[1].x) continue;
      if ((isLeftlimit && x + left + width <= left) || (isRightlimit && x >= right)) continue;
      layCell(x, z, i, k, capUsed);
    }
    // Rows run upward, so the first row that reaches the cap is the last one laid.
    if (capUsed) break;
  }
  // Sets beyond the cells laid this frame are hidden and kept for later frames.
  for (std::size_t e = static_cast<std::size_t>(k); e < objects.size(); ++e)
    if (engine::GameObject* o = objects[e].get()) o->SetActive(false);
}

void map::draw() {
  if (!meshdata.mesh || !meshdata.materials || count == 0) return;
  engine::Renderer* renderer = engine_.services.get<engine::Renderer>();
  if (!renderer) return;
  // The smaller count keeps s valid for both the mesh and the material list.
  const int submeshes =
      std::min<int>(meshdata.mesh->subMeshCount(), static_cast<int>(meshdata.materials->size()));
  for (int s = 0; s < submeshes; ++s) {
    const auto& material = (*meshdata.materials)[s];
    if (!material) continue;
    engine::InstancedDraw d{.mesh = meshdata.mesh,
                            .submesh = s,
                            .material = material,
                            .block = &mpb,
                            .castShadows = true,
                            .receiveShadows = true,
                            .layer = 0};
    renderer->instancedDraws().Add(d, std::span<const engine::Matrix4x4>(matrices.data(), count));
  }
}

void map::Render() {
  draw();
  for (map* cap = topslotmap.get(); cap; cap = cap->topslotmap.get()) cap->draw();
}

// Fixes the cap above the row nearest the view's top edge: a top edge at z 34 with height 10 gives
// sloty 3, so the cap starts at row 4. Takes ownership of the cap, and a rejected one is destroyed
// on return.
void map::SetSlot(std::unique_ptr<map> cap, Position side, const ViewCorners& view) {
  (void)side;  // only a top cap is ever attached
  if (!cap || !cap->loaded()) {
    // A cap that did not load would close the ground above the slot row with nothing drawn.
    engine::log::error(name_, ": the top cap did not load; the ground stays open");
    return;
  }
  sloty = height > 0 ? engine::Mathf::ToIntClamped(engine::Mathf::Round(view[0].z / height)) : 0;
  if (limits_) {
    limits_->isTopLimit = true;
    // With both heights 10 and sloty 3 this is 45, the far edge of the cap row centred at 40.
    limits_->topLimitPos = height * sloty + 1.5f * cap->height;
  }
  if (topslotmap) topslotmap->release();
  topslotmap = std::move(cap);
}

// Removes the scene objects but keeps the mesh and loaded_. With baseObject reset, a later
// ProcessScroll would lay matrices without decorations.
void map::release() {
  if (engine::GameObject* base = baseObject.get()) engine_.scene.Destroy(base);
  for (const auto& h : objects)
    if (engine::GameObject* o = h.get()) engine_.scene.Destroy(o);
  objects.clear();
  baseObject.reset();
  if (limits_) limits_->isTopLimit = false;
  // The cap's own decorations would otherwise stay where it loaded them.
  if (topslotmap) topslotmap->release();
}

MapAnimationPlayer::MapAnimationPlayer(engine::GameObject* object,
                                       std::shared_ptr<const engine::TransformClip> c, float d)
    : o(object), clip(std::move(c)), duration(d) {}

// Stretches the clip over duration: a clip of length 3 played over 2 is sampled at 0.75 when t is
// 0.5. If the object is gone, time still advances, so the player ends as usual.
bool MapAnimationPlayer::process(float delta) {
  if (!clip) return false;
  // A duration of zero or less plays the clip's end once.
  const float at = duration > 0 ? clip->length * t / duration : clip->length;
  if (engine::GameObject* target = o.get()) clip->SampleAnimation(target, at);
  t += delta;
  if (t >= duration) {
    // Rewound, so another call after the end plays the clip from its start.
    t = 0;
    return false;
  }
  return true;
}
