/*
 * Draws a frame: gathers cameras, lights and mesh renderers from the object tree, orders the
 * cameras by depth and renders them one after another. For a camera it sets the shader values,
 * draws the shadow map, collects a list of visible things and draws them by queue, with pipeline
 * passes run in between. CollectVisible fills that list, CameraFrame picks from it and runs
 * command lists, and SubmitVisible turns an entry into a backend draw. A listener or pass may
 * render another camera meanwhile, so working lists and values are kept per nesting level.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

// One thing a camera may draw: a submesh of a mesh renderer, or a chunk of an instanced draw.
struct Renderer::Visible {
  // Drawing goes through the raw mesh and material pointers; for mesh renderers the held pointers
  // below keep both alive.
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Material* material = nullptr;
  // Points into the mesh renderer's own property block. Instanced chunks leave it null and
  // SubmitVisible finds theirs in the queue.
  const ShaderProperties* block = nullptr;
  Matrix4x4 matrix;  // a mesh renderer's transform
  // A mesh renderer's mesh and material, held for the camera's frame: a pass may give the
  // renderer others meanwhile.
  std::shared_ptr<const Mesh> heldMesh;
  std::shared_ptr<const Material> heldMaterial;
  // Instanced: the queue entry and the chunk's first instance. Its block, matrices and records
  // are looked up when drawn, as passes may queue more draws meanwhile, which moves entries.
  size_t entry = 0;
  int first = 0;
  // 1 for a mesh renderer in view, 0 for one off screen that is kept only for its shadow, or the
  // number of instances in a chunk.
  int count = 1;
  bool instanced = false;
  int layer = 0;
  int queue = RenderQueue::Geometry;
  int sortingLayer = 0;
  int sortingOrder = 0;
  // How far the centre of the bounds lies in front of the camera along its view axis, for ordering
  // draws. Instanced chunks keep 0.
  float distance = 0.0f;
  bool castShadows = false;
  bool receiveShadows = false;
};

namespace {

// Tests a box against six planes whose normals point inwards. It can keep a box that lies just
// outside a corner of the frustum, but does not drop one that reaches inside.
bool inFrustum(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box's half size measured along the plane's normal. With normal (1, 0, 0) and extents (2,
    // 1, 1) it is 2, so a centre at distance -3 is wholly outside and one at -1.5 still reaches
    // in.
    float reach = Mathf::Abs(p.normal.x) * b.extents.x + Mathf::Abs(p.normal.y) * b.extents.y +
                  Mathf::Abs(p.normal.z) * b.extents.z;
    if (p.GetDistanceToPoint(b.center) < -reach) return false;
  }
  return true;
}

// Short lists (cameras, lights, passes) sorted stably in place, with no allocation.
template <class T, class Less>
void StableInsertionSort(std::vector<T>& v, Less less) {
  // Neighbours are swapped only when one is strictly less, so equal elements keep their order. The
  // cost grows with the square of the length, which suits short lists only.
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// The range is tested before the shift, because shifting a 32-bit value by a negative amount or by
// 32 and more is undefined.
bool layerIn(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// Maps clip space [-1, 1] to texture space [0, 1].
Matrix4x4 clipToTexture() {
  // The scale applies first, then the move: -1 becomes -0.5 + 0.5 = 0, and 1 becomes 1.
  return Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
}

}  // namespace

// The camera being rendered, as its pipeline passes see it.
class Renderer::CameraFrame : public PassContext {
 public:
  // `target` is held for the whole frame: a pass or listener may give the camera another
  // target meanwhile, and the frame must finish in the one it began with.
  CameraFrame(Renderer& r, Camera& cam, std::shared_ptr<RenderTexture> target, Scratch& scratch)
      : renderer_(r),
        camera_(cam),
        held_(std::move(target)),
        cameraTarget_(*held_),
        visible_(scratch.visible),
        chosen_(scratch.chosen),
        values_(scratch.values),
        temporaries_(scratch.temporaries),
        current_(&cameraTarget_) {}

  ~CameraFrame() override {
    // Temporaries die with the camera; their textures go back to the pool, in name order.
    // The names stay for the next frame's passes, unless unusually many have piled up.
    for (Temporary& t : temporaries_)
      if (t.texture) renderer_.temporaryPool_.push_back(std::move(t.texture));
    if (temporaries_.size() > 64) temporaries_.clear();
    // Erases from the front, so the textures returned last survive: of 20 pooled, the first 4 go.
    if (renderer_.temporaryPool_.size() > 16)
      renderer_.temporaryPool_.erase(renderer_.temporaryPool_.begin(), renderer_.temporaryPool_.end() - 16);
  }

  Camera& camera() override { return camera_; }
  RenderTextureDesc cameraTargetDesc() override {
    // Format and the rest come from the target, but the size is the camera's own. A camera
    // covering half of a 1920x1080 screen reports 960x1080, so temporaries made from this match
    // what it draws.
    RenderTextureDesc d = cameraTarget_.desc();
    d.width = camera_.pixelWidth();
    d.height = camera_.pixelHeight();
    return d;
  }

  // Hands the current target to the backend. The camera's target gets the camera's viewport, any
  // other target its full area.
  void BindCurrent() {
    Rect vp = current_ == &cameraTarget_
                  ? camera_.pixelRect()
                  : Rect(0, 0, static_cast<float>(current_->width()), static_cast<float>(current_->height()));
    renderer_.backend_.SetTarget(current_, vp);
  }
  void ResetTarget() { current_ = &cameraTarget_; }

  // Commands run in list order; one whose target cannot be resolved is skipped and the rest still
  // run.
  void Execute(const CommandList& list) override {
    for (const RenderCommand& c : list.commands()) Run(c);
  }

  void DrawRenderers(const DrawRenderersSettings& s) override {
    // Bound again for each call, since blits, nested cameras or the shadow map may have left the
    // backend on another target.
    BindCurrent();
    std::vector<const Visible*>& chosen = chosen_;
    chosen.clear();
    for (const Visible& v : visible_) {
      // Both queue limits are inclusive.
      if (v.queue < s.queueMin || v.queue > s.queueMax || !layerIn(s.layerMask, v.layer)) continue;
      // The tag is looked up in the renderer's own shader even when an override material will draw
      // it, so the override does not change which renderers are chosen.
      if (v.material->shader->FindPass(s.passTag) < 0) continue;
      chosen.push_back(&v);
    }
    // Ties keep the order of collection (the pointers run in that order), without the
    // buffer a stable sort would allocate every frame.
    std::sort(chosen.begin(), chosen.end(), [&s](const Visible* a, const Visible* b) {
      // Queue, sorting layer and sorting order outrank distance, so backToFront changes the order
      // only among entries equal in all three.
      if (a->queue != b->queue) return a->queue < b->queue;
      if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
      if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
      if (a->distance != b->distance)
        return s.backToFront ? a->distance > b->distance : a->distance < b->distance;
      return a < b;
    });
    std::string_view name = camera_.gameObject() ? std::string_view(camera_.gameObject()->name()) : "";
    for (const Visible* v : chosen) {
      const Material* m = s.overrideMaterial ? s.overrideMaterial.get() : v->material;
      if (!m->shader) continue;
      // An override is drawn with the pass number given in the settings; the tag selects a pass
      // only for the renderer's own material.
      int pass = s.overrideMaterial ? s.overridePass : v->material->shader->FindPass(s.passTag);
      renderer_.SubmitVisible(*v, m, pass, values_, name, false);
    }
  }

 private:
  // Turns a target id into a texture, or nullptr when there is none. With `shared` given it also
  // passes out ownership, for callers that keep the texture beyond the command.
  RenderTexture* Resolve(const RenderTargetId& id, std::shared_ptr<RenderTexture>* shared = nullptr) {
    switch (id.kind) {
      case RenderTargetId::Kind::CameraTarget:
        if (shared) *shared = held_;
        return &cameraTarget_;
      case RenderTargetId::Kind::Texture:
        if (shared) *shared = id.texture;
        return id.texture.get();
      case RenderTargetId::Kind::Named: {
        Temporary* t = FindTemporary(id.name);
        if (!t) {
          log::error("Render target '", id.name, "' was never obtained");
          return nullptr;
        }
        if (shared) *shared = t->texture;
        return t->texture.get();
      }
    }
    return nullptr;
  }

  // The slot of that name, kept in name order; nullptr when none or not obtained now.
  Temporary* FindTemporary(const std::string& name) {
    // The list is sorted by name, so a binary search finds the slot. A released slot still has its
    // name but no texture, and counts as not found.
    auto it = std::lower_bound(temporaries_.begin(), temporaries_.end(), name,
                               [](const Temporary& t, const std::string& n) { return t.name < n; });
    return it != temporaries_.end() && it->name == name && it->texture ? &*it : nullptr;
  }

  // Gives the name a texture of this description: the one it already has, a matching one from the
  // pool, or a new one. The contents are not cleared, so a pooled texture may still show an
  // earlier picture.
  void GetTemporary(const std::string& name, const RenderTextureDesc& desc) {
    auto at = std::lower_bound(temporaries_.begin(), temporaries_.end(), name,
                               [](const Temporary& t, const std::string& n) { return t.name < n; });
    // Inserting at the lower bound keeps the list sorted, which both searches rely on.
    if (at == temporaries_.end() || at->name != name) at = temporaries_.insert(at, Temporary{name, nullptr});
    std::shared_ptr<RenderTexture>& slot = at->texture;
    // Asking again with the same description keeps the texture and its picture; a different
    // description sends the old texture to the pool.
    if (slot && slot->desc() == desc) return;
    if (slot) renderer_.temporaryPool_.push_back(std::move(slot));
    auto& pool = renderer_.temporaryPool_;
    // One still held elsewhere (published as a global texture) keeps its picture: another is made.
    auto it = std::find_if(pool.begin(), pool.end(),
                           [&](const auto& t) { return t->desc() == desc && t.use_count() == 1; });
    if (it != pool.end()) {
      // Taken out of the pool, so no other name can receive it until it is returned.
      slot = std::move(*it);
      pool.erase(it);
    } else {
      slot = std::make_shared<RenderTexture>(desc);
    }
    // A pooled texture still carries the name of its last use.
    slot->name = name;
  }

  void Run(const RenderCommand& c) {
    using T = RenderCommand::Type;
    Renderer& r = renderer_;
    switch (c.type) {
      case T::GetTemporary: GetTemporary(c.name, c.desc); break;
      case T::ReleaseTemporary:
        if (Temporary* t = FindTemporary(c.name)) {
          // Must come before the move: once pooled, the texture may be handed to another name or
          // dropped, and current_ is a plain pointer.
          if (current_ == t->texture.get()) current_ = &cameraTarget_;
          r.temporaryPool_.push_back(std::move(t->texture));
        }
        break;
      case T::Blit: {
        RenderTexture* src = Resolve(c.source);
        RenderTexture* dst = Resolve(c.destination);
        // A named target that was never obtained has already been logged by Resolve.
        if (!src || !dst) break;
        if (src == dst) {
          log::error("Blit of a target into itself skipped");
          break;
        }
        BlitItem blit{.source = src,
                      .destination = dst,
                      .material = c.material.get(),
                      .pass = c.pass,
                      .globals = &r.globals_,
                      .globalKeywords = &r.globalKeywords_};
        // The camera's target may be a screen shared with other cameras: only its viewport.
        Rect own = camera_.pixelRect();
        // The source rectangle is a fraction of the texture and the destination is in pixels. For
        // a camera on the right half of a 1920x1080 screen, pixelRect is (960, 0, 960, 1080), so
        // the source is (0.5, 0, 0.5, 1) and the destination is pixelRect itself.
        float w = static_cast<float>(cameraTarget_.width()), h = static_cast<float>(cameraTarget_.height());
        if (src == &cameraTarget_)
          blit.sourceRect = Rect(own.x / w, own.y / h, own.width / w, own.height / h);
        if (dst == &cameraTarget_) blit.destinationRect = own;
        r.backend_.Blit(blit);
        ++r.running_.blits;
        break;
      }
      case T::SetTarget:
        // Only remembers the target; BindCurrent passes it on at the next clear or draw. If it
        // cannot be resolved, the previous target stays.
        if (RenderTexture* t = Resolve(c.destination)) current_ = t;
        break;
      case T::ClearTarget:
        // Needed because an earlier SetTarget has not reached the backend yet.
        BindCurrent();
        r.backend_.Clear(c.color, c.depth, c.clearColor);
        break;
      case T::SetGlobalTexture: {
        // A texture given directly takes precedence over the source id.
        if (c.texture) {
          r.globals_.SetTexture(c.name, c.texture);
          break;
        }
        std::shared_ptr<RenderTexture> t;
        // The global shares ownership, so the picture outlives the temporary's release. The extra
        // reference also stops GetTemporary from reusing that texture while the global holds it.
        if (Resolve(c.source, &t)) r.globals_.SetTexture(c.name, t);
        break;
      }
      case T::SetGlobalFloat:
      case T::SetGlobalVector:
      case T::EnableKeyword:
      case T::DisableKeyword:
      // These touch only renderer-wide state, so they share the code used outside a camera.
      case T::SetInvertCulling: r.RunGlobalCommand(c); break;
    }
  }

  Renderer& renderer_;
  Camera& camera_;
  // Must stay declared before cameraTarget_, which is initialised from *held_: members are
  // initialised in declaration order.
  std::shared_ptr<RenderTexture> held_;
  RenderTexture& cameraTarget_;
  std::vector<Visible>& visible_;
  std::vector<const Visible*>& chosen_;
  ShaderProperties& values_;
  // Every name obtained in a frame of this nesting level, in name order; a released one has
  // no texture.
  std::vector<Temporary>& temporaries_;
  // Where draws and clears go: the camera's target or one chosen by SetTarget. It owns nothing.
  RenderTexture* current_;
};

Renderer::Renderer(RenderBackend& backend) : backend_(backend) {
  black_ = std::make_shared<Texture2D>(1, 1);
  black_->SetPixel(0, 0, Color::black());
  black_->name = "black";
  white_ = std::make_shared<Texture2D>(1, 1);
  white_->SetPixel(0, 0, Color::white());
  white_->name = "white";
  // Sized once for the deepest nesting, so references into it stay valid while a nested camera
  // uses the next element.
  scratch_.resize(MaxCameraNesting);
  // Two ready-made property sets, so a draw picks one by pointer instead of setting a value.
  receiveOn_.SetFloat("_ReceiveShadows", 1.0f);
  receiveOff_.SetFloat("_ReceiveShadows", 0.0f);
}

Renderer::~Renderer() = default;

// Counts every skip but logs once per material id, or the log would fill up each frame. All
// missing materials share key 0, so only the first user without one is named.
void Renderer::SkipMaterial(const Material* m, std::string_view user) {
  ++running_.skipped;
  uint64_t key = m ? m->id() : 0;
  if (reportedMaterials_.insert(key).second)
    log::error("'", user,
               "' is not drawn: ", m ? "its material '" + m->name + "' has no shader" : "no material");
}

// The lists hold plain pointers to components, which may be destroyed between frames, so they are
// emptied as soon as rendering ends.
void Renderer::ClearGathered() {
  frame_.cameras.clear();
  frame_.lights.clear();
  frame_.renderers.clear();
}

void Renderer::DisableKeyword(std::string_view k) {
  // Disabling a keyword that is not enabled does nothing.
  if (auto it = globalKeywords_.find(k); it != globalKeywords_.end()) globalKeywords_.erase(it);
}

// Runs a command that needs no camera. False means it was not handled, and ExecuteCommands then
// tries it as a blit or logs it.
bool Renderer::RunGlobalCommand(const RenderCommand& c) {
  using T = RenderCommand::Type;
  switch (c.type) {
    case T::SetGlobalFloat: globals_.SetFloat(c.name, c.value); return true;
    case T::SetGlobalVector: globals_.SetVector(c.name, c.vector); return true;
    case T::EnableKeyword: EnableKeyword(c.name); return true;
    case T::DisableKeyword: DisableKeyword(c.name); return true;
    // Stays in force for later passes and cameras until it is set again.
    case T::SetInvertCulling: invertCulling = c.value != 0.0f; return true;
    case T::SetGlobalTexture:
      if (c.texture) {
        globals_.SetTexture(c.name, c.texture);
        return true;
      }
      // Only a source that is a texture can be resolved here; named temporaries and the camera
      // target exist only within a camera's frame.
      if (c.source.kind == RenderTargetId::Kind::Texture && c.source.texture) {
        globals_.SetTexture(c.name, c.source.texture);
        return true;
      }
      return false;
    default: return false;
  }
}

// Runs a list outside a camera: global state and blits between two real textures work, other
// commands are logged and skipped.
void Renderer::ExecuteCommands(const CommandList& list) {
  using T = RenderCommand::Type;
  for (const RenderCommand& c : list.commands()) {
    if (RunGlobalCommand(c)) continue;
    // Both ends must be texture ids that hold a texture, as no camera is there to resolve the
    // other kinds.
    bool textures = c.source.kind == RenderTargetId::Kind::Texture && c.source.texture &&
                    c.destination.kind == RenderTargetId::Kind::Texture && c.destination.texture;
    if (c.type == T::Blit && textures) {
      if (c.source.texture == c.destination.texture) {
        log::error("Blit of a target into itself skipped");
        continue;
      }
      backend_.Blit({.source = c.source.texture.get(),
                     .destination = c.destination.texture.get(),
                     .material = c.material.get(),
                     .pass = c.pass,
                     .globals = &globals_,
                     .globalKeywords = &globalKeywords_});
      ++running_.blits;
      continue;
    }
    log::error("Commands '", list.name, "': a command that needs a camera is skipped outside one");
  }
}

// Returns the id that RemoveBeginCameraListener takes. The function sits behind a shared pointer,
// so copying the list in renderFrame is cheap and a listener that removes itself is not destroyed
// during its own call.
int Renderer::AddBeginCameraListener(std::function<void(Camera&)> listener) {
  listeners_.emplace_back(nextListener_, std::make_shared<std::function<void(Camera&)>>(std::move(listener)));
  return nextListener_++;
}

void Renderer::RemoveBeginCameraListener(int id) {
  // An unknown id removes nothing, so removing twice does no harm.
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Walks the tree parent first, so the lists follow hierarchy order. Later stable sorts and the
// choice of main light depend on that order.
void Renderer::Gather(GameObject& object, Gathered& out) {
  // Most of a stage (units, pickups, effects) draws through the batches: nothing to find there.
  if (object.renderPartsBelow() == 0 || !object.activeInHierarchy() || object.isDestroyed()) return;
  for (const auto& c : object.components()) {
    // The role is compared first; it also tells which type the static_cast below may use.
    if (c->renderRole() == RenderRole::None || c->isDestroyed() || !c->enabled()) continue;
    switch (c->renderRole()) {
      case RenderRole::Camera: out.cameras.push_back(static_cast<Camera*>(c.get())); break;
      case RenderRole::Light: out.lights.push_back(static_cast<Light*>(c.get())); break;
      case RenderRole::MeshRenderer: out.renderers.push_back(static_cast<MeshRenderer*>(c.get())); break;
      case RenderRole::None: break;
    }
  }
  for (const auto& child : object.children()) Gather(*child, out);
}

// Rebuilds the lists of cameras, lights and renderers from the roots; null roots are skipped.
void Renderer::beginFrame(std::span<GameObject* const> roots) {
  frame_.cameras.clear();
  frame_.lights.clear();
  frame_.renderers.clear();
  for (GameObject* root : roots)
    if (root) Gather(*root, frame_);
  // Cameras answer screen-point questions in update with the size they will draw at.
  std::shared_ptr<RenderTexture> screen = backend_.screen();
  for (Camera* c : frame_.cameras) c->setScreenSize(screen->width(), screen->height());
}

void Renderer::renderFrame(const std::vector<std::unique_ptr<GameObject>>& roots) {
  // Copies the owning pointers into a reused list of plain ones, the form the other overload
  // takes.
  rootScratch_.clear();
  for (const auto& r : roots) rootScratch_.push_back(r.get());
  renderFrame(std::span<GameObject* const>(rootScratch_));
}

void Renderer::renderFrame(std::span<GameObject* const> roots) {
  ENGINE_ASSERT_MAIN_THREAD();
  // Counts build up here and reach stats_ only at the end, so readers see a whole frame's figures.
  running_ = {};
  beginFrame(roots);
  inFrame_ = true;
  // Lower depth draws first, so a camera with higher depth lands on top; equal depths keep
  // hierarchy order.
  StableInsertionSort(frame_.cameras, [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Copied into handles that turn null when a camera is destroyed, which the plain pointers in
  // frame_ cannot show.
  cameraOrder_.assign(frame_.cameras.begin(), frame_.cameras.end());
  for (size_t i = 0; i < cameraOrder_.size(); ++i) {
    Camera* cam = cameraOrder_[i].get();
    if (!cam || !cam->enabled()) continue;  // a listener may have destroyed or disabled it
    // A copy: a listener may add or remove listeners. One removed meanwhile is not called,
    // since its owner may be gone.
    listenersScratch_.assign(listeners_.begin(), listeners_.end());
    for (auto& [id, fn] : listenersScratch_) {
      // A copy, because a structured binding cannot portably be captured by a lambda.
      int wanted = id;
      if (std::any_of(listeners_.begin(), listeners_.end(),
                      [wanted](const auto& l) { return l.first == wanted; }))
        (*fn)(*cam);
    }
    // Asked again, since a listener just called may have destroyed this very camera.
    if (cameraOrder_[i].get()) renderCameraNow(*cam);
  }
  listenersScratch_.clear();  // a removed listener's function goes now, not next frame
  cameraOrder_.clear();
  inFrame_ = false;
  ClearGathered();
  // Instanced draws last for one frame. They are dropped only now, because every camera above
  // reads them.
  queue_.Reset();
  backend_.EndFrame();
  stats_ = running_;
}

void Renderer::RenderCamera(Camera& camera, std::span<GameObject* const> roots) {
  ENGINE_ASSERT_MAIN_THREAD();
  // Called from a listener or pass: the frame's gathered lists and queued draws are used and
  // `roots` is ignored.
  if (inFrame_) {
    renderCameraNow(camera);
    return;
  }
  // Outside a frame the lists are gathered for this one camera and emptied again. The instanced
  // queue is not reset, so draws already queued are still there for the next renderFrame.
  beginFrame(roots);
  inFrame_ = true;
  renderCameraNow(camera);
  inFrame_ = false;
  ClearGathered();
}

void Renderer::RenderCamera(Camera& camera) {
  // Without a frame in progress nothing is gathered, so there would be nothing to draw.
  if (!inFrame_) {
    log::error("Renderer::RenderCamera without objects outside the frame; nothing drawn");
    return;
  }
  renderCameraNow(camera);
}

// Appends what the camera may draw: one entry per submesh of a mesh renderer, then the queued
// instanced draws cut into chunks. It runs once for the view and once more for the shadow map,
// into separate lists.
void Renderer::CollectVisible(Camera& camera, std::vector<Visible>& out) {
  Matrix4x4 view = camera.worldToCameraMatrix();
  auto planes = camera.CalculateFrustumPlanes();
  for (MeshRenderer* mr : frame_.renderers) {
    // Checked although Gather did so too: a listener or pass may have destroyed the object since.
    if (mr->isDestroyed() || !mr->gameObject()) continue;
    if (!mr->mesh) {
      ++running_.skipped;
      continue;
    }
    int layer = mr->gameObject()->layer;
    if (!layerIn(camera.cullingMask, layer)) continue;
    Bounds wb = mr->worldBounds();
    bool visible = inFrustum(planes, wb);
    // An off-screen renderer is kept only if it casts shadows.
    if (!visible && !mr->castShadows) continue;
    Matrix4x4 world = mr->transform()->localToWorldMatrix();
    // View space looks down -z, so the sign is flipped to make things in front positive.
    float distance = -(view.MultiplyPoint3x4(wb.center)).z;
    // A submesh needs a material and a material needs a submesh: three submeshes with two
    // materials give two entries.
    int n = std::min(mr->mesh->subMeshCount(), static_cast<int>(mr->materials.size()));
    for (int i = 0; i < n; ++i) {
      const Material* m = mr->materials[i].get();
      if (!m || !m->shader) {
        SkipMaterial(m, mr->gameObject()->name());
        continue;
      }
      Visible v;
      v.mesh = mr->mesh.get();
      v.heldMesh = mr->mesh;
      v.submesh = i;
      v.material = m;
      v.heldMaterial = mr->materials[i];
      v.block = mr->hasPropertyBlock() ? &mr->propertyBlock().properties : nullptr;
      v.matrix = world;
      v.layer = layer;
      v.queue = m->renderQueue();
      v.sortingLayer = mr->sortingLayer;
      v.sortingOrder = mr->sortingOrder;
      v.distance = distance;
      v.castShadows = mr->castShadows;
      v.receiveShadows = mr->receiveShadows;
      // Off-screen renderers still cast shadows into the view but are not drawn in it.
      v.count = visible ? 1 : 0;
      out.push_back(std::move(v));
    }
  }
  for (size_t index = 0; index < queue_.size(); ++index) {
    const InstancedDrawQueue::Entry& e = queue_.entries()[index];
    if (!layerIn(camera.cullingMask, e.layer)) continue;
    // A draw queued for one camera is left out for the others.
    if (!e.anyCamera && e.camera.get() != &camera) continue;
    if (!e.material->shader) {
      SkipMaterial(e.material.get(), e.mesh->name);
      continue;
    }
    // Checked here because drawing uses the submesh number to look up the mesh's indices.
    if (e.submesh < 0 || e.submesh >= e.mesh->subMeshCount()) {
      log::error("Instanced draw of '", e.mesh->name, "': no submesh ", e.submesh);
      continue;
    }
    int total = static_cast<int>(e.matrices.size());
    // 2500 instances become chunks starting at 0, 1023 and 2046, with 1023, 1023 and 454
    // instances. Chunks are not tested against the frustum.
    for (int first = 0; first < total; first += MaxInstancesPerDraw) {
      Visible v;
      v.mesh = e.mesh.get();
      v.submesh = e.submesh;
      v.material = e.material.get();
      v.entry = index;
      v.first = first;
      v.count = std::min(MaxInstancesPerDraw, total - first);
      v.instanced = true;
      v.layer = e.layer;
      v.queue = e.material->renderQueue();
      v.castShadows = e.castShadows;
      v.receiveShadows = e.receiveShadows;
      out.push_back(v);
    }
  }
}

// View and shadow draws both come through here, so the counts include both. 36 indices drawn with
// 10 instances add 12 * 10 = 120 triangles.
void Renderer::Submit(const DrawItem& item) {
  backend_.Draw(item);
  running_.drawCalls += 1;
  running_.instances += item.instanceCount;
  running_.triangles += item.mesh->indexCount(item.submesh) / 3 * item.instanceCount;
}

// Builds the backend's draw from a collected entry. `material` may be an override and so differ
// from the entry's own, while block, matrices and shadow flag still come from the entry.
void Renderer::SubmitVisible(const Visible& v, const Material* material, int pass,
                             ShaderProperties& cameraValues, std::string_view cameraName, bool depthOnly) {
  // An off-screen renderer, collected only for its shadow.
  if (v.count == 0) return;
  const ShaderProperties* block = v.block;
  const Matrix4x4* matrices = &v.matrix;
  const InstanceRecord* records = nullptr;
  if (v.instanced) {
    if (v.entry >= queue_.size()) return;  // the queue was emptied meanwhile
    // Looked up at this late point because passes may have queued more draws since collection; the
    // index still holds where a pointer might not.
    const InstancedDrawQueue::Entry& e = queue_.entries()[v.entry];
    block = e.hasBlock ? &e.block.properties : nullptr;
    // first selects the chunk within the entry's arrays, and the same offset applies to the
    // records.
    matrices = e.matrices.data() + v.first;
    records = e.records.empty() ? nullptr : e.records.data() + v.first;
  }
  DrawItem item;
  item.mesh = v.mesh;
  item.submesh = v.submesh;
  item.material = material;
  item.pass = pass;
  // Listed from the most specific source to the most general: block, material, renderer, camera,
  // globals.
  item.sources = {block, &material->properties, v.receiveShadows ? &receiveOn_ : &receiveOff_, &cameraValues,
                  &globals_};
  item.globalKeywords = &globalKeywords_;
  item.matrices = matrices;
  item.instanceCount = v.instanced ? v.count : 1;
  item.instanced = v.instanced;
  item.records = reinterpret_cast<const uint8_t*>(records);
  item.state = ResolveDrawState(*material, block, depthOnly, invertCulling);
  item.invertCulling = invertCulling;
  item.depthOnly = depthOnly;
  // The x of "_ShadowParams" is the shadow strength. It stays 0 unless RenderShadowMap ran for
  // this camera, so shadows are looked up only when there is a map.
  item.mainLightShadows = !depthOnly && v.receiveShadows && cameraValues.GetVector("_ShadowParams").x > 0.0f;
  item.layer = v.layer;
  item.cameraName = cameraName;
  Submit(item);
}

// Fills in the camera's light values and, if the main light casts shadows, draws its shadow map.
// The values persist from frame to frame, so each one is written every time, even when no light is
// present.
void Renderer::SetLightValues(Camera& camera, ShaderProperties& values) {
  Light* sun = nullptr;
  std::vector<Light*>& points = pointLights_;
  points.clear();
  for (Light* l : frame_.lights) {
    if (l->isDestroyed() || !l->transform()) continue;
    if (l->type == LightType::Directional) {
      // The first directional light in hierarchy order is the main one; further directional lights
      // are ignored.
      if (!sun) sun = l;
    } else {
      points.push_back(l);
    }
  }
  Color none(0, 0, 0, 0);
  if (sun) {
    Vector3 towards = -(sun->transform()->forward());
    values.SetVector("_MainLightDirection", Vector4(towards, 0.0f));
    values.SetColor("_MainLightColor", sun->color * sun->intensity);
  } else {
    values.SetVector("_MainLightDirection", Vector4(0, 1, 0, 0));
    values.SetColor("_MainLightColor", none);
  }
  values.SetColor("_AmbientColor", ambientColor);
  Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3::zero();
  // Nearest to the camera first, so the cut to MaxPointLights below drops the farthest.
  StableInsertionSort(points, [eye](Light* a, Light* b) {
    return (a->transform()->position() - eye).sqrMagnitude() <
           (b->transform()->position() - eye).sqrMagnitude();
  });
  if (points.size() > Light::MaxPointLights) points.resize(Light::MaxPointLights);
  // Zero-filled, so slots beyond the light count hold no light left from an earlier camera.
  std::array<Vector4, Light::MaxPointLights> pos{}, col{};
  for (size_t i = 0; i < points.size(); ++i) {
    // The range sits in w and is kept above zero, so dividing by it stays possible.
    pos[i] = Vector4(points[i]->transform()->position(), Mathf::Max(points[i]->range, 1e-4f));
    col[i] = (points[i]->color * points[i]->intensity).toVector4();
  }
  values.SetVectorArray("_PointLightPosition", pos);
  values.SetVectorArray("_PointLightColor", col);
  values.SetFloat("_PointLightCount", static_cast<float>(points.size()));

  // Defaults meaning no shadow. They stand whenever RenderShadowMap is not called or returns early
  // for want of casters.
  values.SetTexture("_MainLightShadowMap", white_);
  values.SetVector("_ShadowParams", Vector4(0, 0, 0, 0));
  values.SetFloat("_ShadowNormalOffset", 0.0f);
  values.SetMatrix("_MainLightShadowMatrix", Matrix4x4::identity());
  if (sun && sun->shadows != LightShadows::None && camera.renderShadows)
    RenderShadowMap(camera, *sun, values);
}

// Draws the casters' depth as seen from the light into shadowMap_, then replaces the defaults in
// cameraValues. Those are written last, so an early return leaves shadows off.
void Renderer::RenderShadowMap(Camera& camera, Light& light, ShaderProperties& cameraValues) {
  // Per-frame lists keep their storage from frame to frame, one set per nesting level.
  std::vector<Visible>& casters = scratch_[cameraDepth_ - 1].casters;
  casters.clear();
  CollectVisible(camera, casters);
  // The shader can be read without a null check, as CollectVisible leaves out materials that have
  // none.
  std::erase_if(casters, [](const Visible& v) {
    return !v.castShadows || v.material->shader->FindPass("ShadowCaster") < 0;
  });
  if (casters.empty()) return;

  int res = std::clamp(light.shadowResolution, 64, 4096);
  // The map is square, so the width alone tells whether it fits; it is made anew only when the
  // resolution changes.
  if (!shadowMap_ || shadowMap_->width() != res) {
    shadowMap_ = std::make_shared<RenderTexture>(RenderTextureDesc{.width = res,
                                                                   .height = res,
                                                                   .format = TextureFormat::Depth,
                                                                   .depthBits = 32,
                                                                   .filter = FilterMode::Point});
    shadowMap_->name = "_MainLightShadowMap";
  }

  // Fit an orthographic box around the part of the view that gets shadows.
  Quaternion rot = light.transform()->rotation();
  // Uses the light's rotation only, as a directional light's position has no meaning. The z flip
  // makes the light look down -z, like a camera.
  Matrix4x4 lightView =
      Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(Vector3::zero(), rot, Vector3::one()).inverse();
  // Shadows end at the shadow distance even if the camera sees further; a shorter range spends the
  // same texels on a smaller area.
  float far = std::min(camera.farClipPlane, light.shadowDistance);
  float h = camera.orthographicSize, w = h * camera.aspect();
  Matrix4x4 proj = camera.orthographic ? Matrix4x4::Ortho(-w, w, -h, h, camera.nearClipPlane, far)
                                       : Matrix4x4::Perspective(camera.fieldOfView, camera.aspect(),
                                                                camera.nearClipPlane, far);
  Matrix4x4 toWorld = (proj * camera.worldToCameraMatrix()).inverse();
  Vector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
  // The bits of i choose the sign on each axis, which gives the eight corners of clip space. Each
  // is taken to the world and then to light space, where mn and mx grow around it.
  for (int i = 0; i < 8; ++i) {
    Vector3 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    Vector3 p = lightView.MultiplyPoint3x4(toWorld.MultiplyPoint(ndc));
    mn = Vector3::Min(mn, p);
    mx = Vector3::Max(mx, p);
  }
  // Casters between the light and the view still throw shadows into it.
  const float behind = 30.0f;
  // Near and far are distances along -z, hence the signs. For corners with z from -45 to -5, near
  // is 5 - 30 = -25 and far is 45.
  Matrix4x4 lightProj = Matrix4x4::Ortho(mn.x, mx.x, mn.y, mx.y, -mx.z - behind, -mn.z);
  Matrix4x4 lightVP = lightProj * lightView;

  // Kept apart from the camera's values, since the casters need the light's matrices under the
  // same names.
  ShaderProperties& shadowValues = scratch_[cameraDepth_ - 1].shadowValues;
  shadowValues.SetMatrix("_MatrixV", lightView);
  shadowValues.SetMatrix("_MatrixP", lightProj);
  shadowValues.SetMatrix("_MatrixVP", lightVP);
  shadowValues.SetVector("_MainLightDirection", cameraValues.GetVector("_MainLightDirection"));

  backend_.SetTarget(shadowMap_.get(), Rect(0, 0, static_cast<float>(res), static_cast<float>(res)));
  // Clears depth only; the map has no colour.
  backend_.Clear(false, true, Color::black());
  std::string_view name = camera.gameObject() ? std::string_view(camera.gameObject()->name()) : "";
  for (Visible& v : casters) {
    // The casters are this function's own list, so the change does not make off-screen renderers
    // appear in the view.
    if (v.count == 0) v.count = 1;  // off-screen casters too
    SubmitVisible(v, v.material, v.material->shader->FindPass("ShadowCaster"), shadowValues, name, true);
  }
  cameraValues.SetTexture("_MainLightShadowMap", shadowMap_);
  // Takes a world position straight to map coordinates and depth, all in [0, 1].
  cameraValues.SetMatrix("_MainLightShadowMatrix", clipToTexture() * lightVP);
  // Biases are given in world units; the shader works in the map's depth and texels.
  float depthRange = Mathf::Max(mx.z - mn.z + behind, 1e-4f);
  // World size of one texel on the box's longer side: 40 units across 1024 texels is about 0.039.
  float texelWorld = Mathf::Max(mx.x - mn.x, mx.y - mn.y) / static_cast<float>(res);
  bool soft = light.shadows == LightShadows::Soft;
  cameraValues.SetVector("_ShadowParams", Vector4(light.shadowStrength, 1.0f / static_cast<float>(res),
                                                  light.shadowBias / depthRange, soft ? 1.0f : 0.0f));
  // Receivers look up the map a little off their surface, further for the wider soft kernel.
  cameraValues.SetFloat("_ShadowNormalOffset", texelWorld * light.shadowNormalBias * (soft ? 3.0f : 1.0f));
}

// Renders one camera from start to end. It is entered from renderFrame, and again from a listener
// or pass that renders another camera.
void Renderer::renderCameraNow(Camera& camera) {
  // Stops endless recursion, and keeps the index below within scratch_.
  if (cameraDepth_ >= MaxCameraNesting) {
    log::error("Cameras render each other too deeply; camera skipped");
    return;
  }
  ++cameraDepth_;
  ++running_.cameras;
  std::shared_ptr<RenderTexture> screen = backend_.screen();
  // Done before the matrices are read, since the aspect ratio may depend on the screen size.
  camera.setScreenSize(screen->width(), screen->height());

  Scratch& scratch = scratch_[cameraDepth_ - 1];
  ShaderProperties& values = scratch.values;
  Matrix4x4 view = camera.worldToCameraMatrix();
  Matrix4x4 proj = camera.projectionMatrix();
  values.SetMatrix("_MatrixV", view);
  values.SetMatrix("_MatrixP", proj);
  values.SetMatrix("_MatrixVP", proj * view);
  // The view matrix maps the eye to the origin, so its inverse maps the origin back to the eye.
  Vector3 eye = view.inverse().MultiplyPoint3x4(Vector3::zero());
  values.SetVector("_WorldSpaceCameraPos", Vector4(eye, 1.0f));
  values.SetVector("_ProjectionParams",
                   Vector4(1.0f, camera.nearClipPlane, camera.farClipPlane, 1.0f / camera.farClipPlane));
  // May draw the shadow map, which leaves the backend on another target, so it has to finish
  // before the camera's own target is bound.
  SetLightValues(camera, values);

  std::vector<Visible>& visible = scratch.visible;
  visible.clear();
  CollectVisible(camera, visible);

  std::vector<RenderPass*>& passes = scratch.passes;
  passes.clear();
  // The camera's own pipeline comes before the default. The shared pointer keeps the features, and
  // so their passes, alive if a pass changes the camera's pipeline meanwhile.
  std::shared_ptr<RenderPipeline> pipeline = camera.pipeline ? camera.pipeline : defaultPipeline;
  if (pipeline)
    for (const auto& f : pipeline->features()) f->AddPasses(camera, passes);
  // Passes at the same event keep the order in which their features added them.
  StableInsertionSort(passes, [](const RenderPass* a, const RenderPass* b) { return a->event < b->event; });

  {
    // The inner scope ends the frame object while cameraDepth_ still names this level, and its
    // destructor returns the temporaries to the pool.
    CameraFrame frame(*this, camera, camera.targetTexture ? camera.targetTexture : screen, scratch);
    RenderTextureDesc desc = frame.cameraTargetDesc();
    auto run = [&](RenderPassEvent e) {
      for (RenderPass* p : passes) {
        if (p->event != e) continue;
        p->Configure(frame, desc);
        p->Execute(frame);
        // A pass's SetTarget must not carry over to the next pass or to the draws that follow.
        frame.ResetTarget();
      }
    };
    run(RenderPassEvent::BeforeRendering);
    // The shadow map or a BeforeRendering pass may have left another target bound.
    frame.BindCurrent();
    if (camera.clearFlags != ClearFlags::Nothing)
      backend_.Clear(camera.clearFlags == ClearFlags::Color, true, camera.backgroundColor);
    run(RenderPassEvent::AfterPrePasses);
    // Queues up to 2500 go near to far, so hidden surfaces can fail the depth test early. From
    // 2501 on, the second call draws far to near, as blending needs.
    frame.DrawRenderers({.queueMin = 0, .queueMax = RenderQueue::GeometryLast});
    run(RenderPassEvent::AfterOpaques);
    frame.DrawRenderers({.queueMin = RenderQueue::GeometryLast + 1, .queueMax = 100000, .backToFront = true});
    run(RenderPassEvent::AfterTransparents);
    run(RenderPassEvent::AfterRendering);
    // Runs while the frame object still exists, so temporaries a pass has not released can still
    // be used here.
    for (RenderPass* p : passes) p->FrameCleanup(frame);
  }
  --cameraDepth_;
}

}  // namespace engine
