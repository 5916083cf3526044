/*
 * Plays keyframed clips on a game object: timed events start tracks, and the tracks move
 * transforms, tint UI, drive material properties and play sounds. Load stores a clip under its
 * short name, Play rewinds it, and Update does the rest, so nothing moves until Update is called.
 * An Update first applies the running tracks at the current clip time, then fires the events that
 * are due, and only then advances the time. Handlers therefore add tracks to transformlerps that
 * get their first write in the next Update, or in the closing pass when the clip ends in the same
 * one.
 */
#include "ui/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "render/effects/effect.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::ui::Image;
using engine::ui::Label;
using lerptype = lerpbase::lerptype;

// Capped at 1 but not floored at 0: a track from 1 s lasting 2 s gives 0.5 at 2 s, 1 from 3 s on,
// and -0.25 at 0.5 s.
float lerpbase::progress(float clipTime) const {
  // Written as a negated test so that a NaN duration lands here too, besides 0 and negative ones.
  // Such a track is a step: 0 before its time, 1 from it on.
  if (!(duration > 0)) return clipTime < time ? 0.0f : 1.0f;
  return std::min((clipTime - time) / duration, 1.0f);
}

namespace {

// Splits at slashes and drops empty parts, so "/a//b/" gives "a" and "b". The views point into the
// caller's text, which must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A path from a root, through active objects only; a bare name is looked for anywhere.
GameObject* findActiveInScene(engine::Scene& scene, std::string_view path) {
  std::vector<std::string_view> parts = segments(path);
  if (parts.empty()) return nullptr;
  // A leading slash turns the bare-name search off: "/Menu" has one part too, but matches only a
  // root called Menu.
  if (parts.size() == 1 && path.find('/') == std::string_view::npos) return scene.FindByName(parts[0]);
  for (const auto& root : scene.roots()) {
    if (root->isDestroyed() || !root->activeInHierarchy() || root->name() != parts[0]) continue;
    GameObject* node = root.get();
    // Takes the first matching child at each level and never steps back. For "Canvas/Panel/Icon",
    // if the first active Panel has no Icon, a second Panel beside it is not tried, though another
    // root called Canvas is.
    for (size_t i = 1; node && i < parts.size(); ++i) {
      GameObject* next = nullptr;
      for (const auto& child : node->children())
        if (!child->isDestroyed() && child->activeInHierarchy() && child->name() == parts[i]) {
          next = child.get();
          break;
        }
      node = next;
    }
    if (node) return node;
  }
  return nullptr;
}

// Returns a reference, so callers can write one component and leave the other two alone.
float& axis(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// The z types have no case of their own and fall to the default, so a new x or y type must be
// listed here or it would act on z.
int axisOf(lerptype t) {
  switch (t) {
    case lerptype::positionx:
    case lerptype::rotationx:
    case lerptype::scalex:
    case lerptype::anchoredPositionX: return 0;
    case lerptype::positiony:
    case lerptype::rotationy:
    case lerptype::scaley:
    case lerptype::anchoredPositionY: return 1;
    default: return 2;
  }
}

Color blend(Color from, Color to, float k) {
  return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
          from.a + (to.a - from.a) * k};
}

// With onlyAlpha the graphic's present red, green and blue are read again at each call, so a
// colour set by other code while a fade runs is kept.
void paint(engine::ui::Graphic* g, Color c, bool onlyAlpha) {
  if (!g) return;
  if (onlyAlpha) {
    Color keep = g->color();
    keep.a = c.a;
    g->setColor(keep);
  } else {
    g->setColor(c);
  }
}

// Depth first: each child's image, then its text, then its own children.
void collectChildren(const GameObject* node, uicolorlerp& lerp) {
  for (const auto& child : node->children()) {
    if (child->isDestroyed()) continue;
    if (Image* img = child->GetComponent<Image>()) lerp.imageChild.emplace_back(img);
    if (Label* text = child->GetComponent<Label>()) lerp.textChild.emplace_back(text);
    collectChildren(child.get(), lerp);
  }
}

// Returns copies of the shared pointers, so a track keeps driving the materials its target had
// when the track started. A mesh renderer wins over an image; a target with neither gives an empty
// list and a track that changes nothing.
std::vector<std::shared_ptr<engine::Material>> materialsOf(const GameObject* target) {
  if (auto* r = target->GetComponent<engine::MeshRenderer>()) return r->materials;
  if (auto* img = target->GetComponent<Image>(); img && img->material) return {img->material};
  return {};
}

// Effect times that are negative or not a number count as 0 (a NaN delay would never fire).
float effectSeconds(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }

}  // namespace

// Maps the function text of a clip event to its handler. The match is exact, so the spelling here
// has to stay that of the clip data.
const std::vector<AnimationPlayer::Handler>& AnimationPlayer::handlerTable() {
  static const std::vector<Handler> table = {
      {"OnPositionX", &AnimationPlayer::OnPositionX},
      {"OnPositionY", &AnimationPlayer::OnPositionY},
      {"OnPositionZ", &AnimationPlayer::OnPositionZ},
      {"OnRotationX", &AnimationPlayer::OnRotationX},
      {"OnRotationY", &AnimationPlayer::OnRotationY},
      {"OnRotationZ", &AnimationPlayer::OnRotationZ},
      {"OnScaleX", &AnimationPlayer::OnScaleX},
      {"OnScaleY", &AnimationPlayer::OnScaleY},
      {"OnScaleZ", &AnimationPlayer::OnScaleZ},
      {"OnAnchoredPositionX", &AnimationPlayer::OnAnchoredPositionX},
      {"OnAnchoredPositionY", &AnimationPlayer::OnAnchoredPositionY},
      {"OnUIColor", &AnimationPlayer::OnUIColor},
      {"OnMaterialControl", &AnimationPlayer::OnMaterialControl},
      {"OnEffect", &AnimationPlayer::OnEffect},
      {"OnSoundEffect", &AnimationPlayer::OnSoundEffect},
      {"OnActiveObject", &AnimationPlayer::OnActiveObject},
      {"OnOnCallBack", &AnimationPlayer::OnOnCallBack},
      {"OnSpriteChangeSequence", &AnimationPlayer::OnSpriteChangeSequence},
  };
  return table;
}

void AnimationPlayer::Load(const std::string& filename) {
  std::vector<std::string_view> parts = segments(filename);
  if (parts.empty()) return;
  // The key is the last path segment: "anim/menu/open" is played as "open". A second file ending
  // in the same segment is taken as already loaded and ignored.
  std::string key(parts.back());
  if (clips.count(key)) return;
  engine::Engine* eng = engine::Engine::of(scene());
  if (!eng) {
    engine::log::warning("AnimationPlayer: no resources to load ", filename, " from");
    return;
  }
  std::shared_ptr<const AnimationSoContainer> clip = AnimationSoContainer::Load(eng->resources, filename);
  if (!clip) return;  // missing or bad: the resources have said so
  // Must come before the next line, which moves clip away and leaves nothing to read the event
  // count from.
  checkers[key].assign(clip->Events.size(), false);
  clips[key] = std::move(clip);
}

// An unknown name also ends the clip that was running, without calling its callback. A known one
// replaces the running clip at once, even when it is the same clip.
void AnimationPlayer::Play(const std::string& name, float delay, std::function<void()> callback) {
  auto it = clips.find(name);
  if (it == clips.end()) {
    engine::log::warning("AnimationPlayer: clip \"", name, "\" was never loaded");
    currentclip.clear();
    return;
  }
  endCallback = std::move(callback);
  waitdelay = delay;
  currentclip = name;
  time = 0;
  // A negative value means no clock reading yet: the next Update only records the clock, so time
  // spent between Play and that Update is not counted.
  prevTime = -1;
  // The old tracks are dropped without finish(), so their targets stay at the last value written.
  transformlerps.clear();
  removelist.clear();
  // Arms every event again; without this a second play of the clip would fire none of them.
  checkers[name].assign(it->second->Events.size(), false);
  _isPlaying = true;
}

// Tells whether some started track still has time left, not whether a clip is current. A clip that
// has not yet fired a track event, or has only instant ones, gives false.
bool AnimationPlayer::IsPlaying() const {
  if (!_isPlaying) return false;
  return std::any_of(transformlerps.begin(), transformlerps.end(),
                     [this](const auto& l) { return time < l->time + l->duration; });
}

float AnimationPlayer::getcliplength(const std::string& name) const {
  auto it = clips.find(name);
  return it == clips.end() ? 0.0f : it->second->duration;
}

const AnimationSoContainer* AnimationPlayer::current() const {
  if (currentclip.empty()) return nullptr;
  auto it = clips.find(currentclip);
  return it == clips.end() ? nullptr : it->second.get();
}

template <class T>
const T* AnimationPlayer::item(const std::vector<T>& list, int id, const char* handler) const {
  if (id >= 0 && static_cast<size_t>(id) < list.size()) return &list[id];
  engine::log::error("clip \"", currentclip, "\": ", handler, " event id ", id, " is outside its ",
                     list.size(), " items; skipped");
  return nullptr;
}

// An empty path means the player's own object, isHierarchy searches the whole scene, and otherwise
// the path is relative to the player's object.
GameObject* AnimationPlayer::findTarget(const std::string& path, bool isHierarchy) const {
  if (path.empty()) return gameObject();
  if (isHierarchy) return findActiveInScene(scene(), path);
  return gameObject()->Find(path);
}

void AnimationPlayer::Update() {
  if (currentclip.empty()) return;
  if (!current()) {
    currentclip.clear();
    return;
  }
  // Steps are differences between clock readings, not a frame delta. If Update is not called for 3
  // s while a clip runs, the next step is 3 s long.
  double now = scene().clock().realtimeSinceStartup();
  if (prevTime < 0) {
    prevTime = now;
    return;
  }
  float dt = static_cast<float>(now - prevTime);
  prevTime = now;
  removelist.clear();

  for (auto& lerp : transformlerps) {
    float p = lerp->progress(time);
    bool done = !apply(*lerp, p, false);
    // Comparing with exactly 1 works because progress() returns the constant 1.0f once the window
    // is over. Sound tracks are left out, since they end when apply() returns false after stopping
    // the source.
    if (done || (lerp->type != lerptype::soundeffect && p == 1.0f)) removelist.push_back(lerp.get());
  }
  // Removal waits until the loop above is over, because erasing there would invalidate its
  // iterator. finish() has to run before the erase, which frees the track.
  for (lerpbase* lerp : removelist) {
    finish(*lerp);
    std::erase_if(transformlerps, [lerp](const auto& l) { return l.get() == lerp; });
  }
  removelist.clear();  // the tracks are gone; keep no pointers to them

  processseqEvent();
  // Fetched again because a handler may have changed the current clip; the duration and loop flag
  // below must be those of the clip that is current now.
  const AnimationSoContainer* clip = current();
  if (!clip) return;  // a handler stopped the clip

  time += dt;
  if (time < clip->duration) return;
  // Tracks still open are written at their progress at this moment, not pushed to 1. In a clip of
  // 2 s, a track from 1 s lasting 2 s stops about halfway. finish() is not called, so the holder
  // object of an open sound track stays in the scene.
  for (auto& lerp : transformlerps) apply(*lerp, lerp->progress(time), true);
  transformlerps.clear();
  if (clip->isLoop) {
    // Restarts from 0 and not from the overshoot: a clip of 2 s that reached 2.03 s loses the 0.03
    // s. The empty callback replaces the one given to the first Play.
    Play(currentclip, 0, {});
    return;
  }
  // Moved to a local and the player's state cleared before the call. If the callback plays another
  // clip, clearing afterwards would wipe that clip's name and callback, and if it destroys the
  // owner, no member is touched after it returns.
  std::function<void()> callback = std::move(endCallback);
  endCallback = {};
  prevTime = -1;
  currentclip.clear();
  if (callback) callback();  // may play again or destroy the owner
}

void AnimationPlayer::processseqEvent() {
  const AnimationSoContainer* clip = current();
  if (!clip || clip->Events.empty()) return;
  // A copy, because a handler may change currentclip; the loop condition compares against it and
  // stops firing this clip's events once another clip is current.
  const std::string key = currentclip;
  std::vector<bool>& fired = checkers[key];
  fired.resize(clip->Events.size(), false);
  for (size_t i = 0; i < clip->Events.size() && currentclip == key; ++i) {
    const SequenceEvent& e = clip->Events[i];
    // Events may be stored in any order, since each is tested on its own. After a long step, all
    // those passed fire in the same Update, in list order.
    if (fired[i] || e.time > time) continue;
    // Set before the handler runs, so an event fires once per play. An event with no handler is
    // marked too, and so is logged once and not each frame.
    fired[i] = true;
    const auto& table = handlerTable();
    auto h = std::find_if(table.begin(), table.end(), [&](const Handler& x) { return x.name == e.function; });
    if (h == table.end()) {
      engine::log::debug("clip \"", key, "\": no handler \"", e.function, "\"; skipped");
      continue;
    }
    (this->*(h->method))(e.id);
  }
}

// Writes one track's value for progress p. False means the track is finished and should be
// removed; only a sound stopped past its window returns it. A track whose target is gone returns
// true and simply runs out its time.
bool AnimationPlayer::apply(lerpbase& lerp, float p, bool atEnd) {
  switch (lerp.type) {
    case lerptype::positionx:
    case lerptype::positiony:
    case lerptype::positionz:
    case lerptype::rotationx:
    case lerptype::rotationy:
    case lerptype::rotationz:
    case lerptype::scalex:
    case lerptype::scaley:
    case lerptype::scalez: {
      auto& t = static_cast<transformlerp&>(lerp);
      engine::Transform* tr = t.target.get();
      if (!tr) return true;
      // The curve value is not clamped here, so a curve may overshoot: from 0 to 100 with a curve
      // value of 1.2 gives 120. The colour and material tracks below clamp it to 0..1.
      float v = t.from + t.curve.Evaluate(p) * (t.to - t.from);
      int a = axisOf(t.type);
      // These comparisons need the enum to list the position types before the rotation types, and
      // those before the scale types.
      if (t.type <= lerptype::positionz) {
        // The whole vector is read back at each write and one axis replaced, so separate X, Y and
        // Z tracks can run on one object together.
        Vector3 pos = t.isLocal ? tr->localPosition : tr->position();
        axis(pos, a) = v;
        if (t.isLocal)
          tr->localPosition = pos;
        else
          tr->setPosition(pos);
      } else if (t.type <= lerptype::rotationz) {
        Vector3 e = t.isLocal ? tr->localEulerAngles() : tr->eulerAngles();
        axis(e, a) = v;
        if (t.isLocal)
          tr->setLocalEulerAngles(e);
        else
          tr->setEulerAngles(e);
      } else {
        // Scale is written locally whatever isLocal says.
        axis(tr->localScale, a) = v;
      }
      return true;
    }
    case lerptype::anchoredPositionX:
    case lerptype::anchoredPositionY: {
      auto& t = static_cast<UITransformLerp&>(lerp);
      engine::ui::RectTransform* rt = t.rect.get();
      if (!rt) return true;
      engine::Vector2 pos = rt->anchoredPosition();
      float v = t.from + t.curve.Evaluate(p) * (t.to - t.from);
      (t.type == lerptype::anchoredPositionX ? pos.x : pos.y) = v;
      rt->setAnchoredPosition(pos);
      return true;
    }
    case lerptype::uicolor: {
      auto& t = static_cast<uicolorlerp&>(lerp);
      // One colour is worked out and given to the widget and all collected children, so they share
      // the same tint whatever they had before.
      Color c = blend(t.from, t.to, std::clamp(t.curve.Evaluate(p), 0.0f, 1.0f));
      paint(t.widget.get(), c, t.isOnlyAlpha);
      for (auto& img : t.imageChild) paint(img.get(), c, t.isOnlyAlpha);
      for (auto& text : t.textChild) paint(text.get(), c, t.isOnlyAlpha);
      return true;
    }
    case lerptype::materialfloat: {
      auto& t = static_cast<floatlerp&>(lerp);
      float v = t.from + std::clamp(t.curve.Evaluate(p), 0.0f, 1.0f) * (t.to - t.from);
      for (auto& m : t.materials)
        if (m) m->SetFloat(t.propertie, v);
      return true;
    }
    case lerptype::materialcolor: {
      auto& t = static_cast<colorlerp&>(lerp);
      Color c = blend(t.from, t.to, std::clamp(t.curve.Evaluate(p), 0.0f, 1.0f));
      for (auto& m : t.materials)
        if (m) m->SetColor(t.propertie, c);
      return true;
    }
    case lerptype::soundeffect: {
      auto& t = static_cast<soundlerp&>(lerp);
      engine::AudioSource* src = t.audio.get();
      if (!src) return true;
      // Stops a sound that outlasts its window. During play this returns false, so Update calls
      // finish() and removes the track; in the closing pass it returns true, and Update clears all
      // the tracks itself.
      if (time > t.time + t.duration && src->isPlaying()) {
        src->Stop();
        return atEnd;
      }
      // Also after its window: a sound that ended early plays again while its track runs.
      if (t.time <= time && !src->isPlaying()) src->Play();
      return true;
    }
    default: return true;
  }
}

void AnimationPlayer::finish(lerpbase& lerp) {
  if (lerp.type != lerptype::soundeffect) {
    // Lands on the curve's value at 1, which is not always the end value: from 10 to 30 with a
    // curve that returns to 0 ends at 10.
    apply(lerp, 1.0f, true);
    return;
  }
  auto& t = static_cast<soundlerp&>(lerp);
  if (engine::AudioSource* src = t.audio.get()) src->Stop();
  // Destroys the object that carried the source, so a later play of the item has to create a new
  // one.
  if (GameObject* holder = t.holder.get()) scene().Destroy(holder);
}

void AnimationPlayer::OnPosition(lerptype type, int id) { startTransformTrack(type, id); }
void AnimationPlayer::OnRotation(lerptype type, int id) { startTransformTrack(type, id); }
void AnimationPlayer::OnScale(lerptype type, int id) { startTransformTrack(type, id); }

void AnimationPlayer::startTransformTrack(lerptype type, int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const TransformSequence* seq = item(clip->TransformSequences, id, "transform");
  if (!seq) return;
  GameObject* target = findTarget(seq->objectpath, seq->isHierarchy);
  if (!target) return;
  auto lerp = std::make_unique<transformlerp>();
  lerp->type = type;
  // The window comes from the item, on the clip's clock; the event only decides when the track is
  // created. If the window opens at 1 s for 2 s and the event fires at 1.5 s, the track begins a
  // quarter of the way in or later.
  lerp->time = seq->time;
  lerp->duration = seq->duration;
  lerp->curve = seq->curve;
  lerp->target = target->transform();
  lerp->isLocal = seq->isLocal;
  lerp->to = seq->to;
  lerp->from = seq->from;
  // The start is read when the event fires, in the same space apply() writes to. An object then at
  // local x 40 with a target of 100 passes 70 when the curve gives 0.5.
  if (seq->isfromorigin) {
    engine::Transform* tr = target->transform();
    Vector3 now = type <= lerptype::positionz   ? (seq->isLocal ? tr->localPosition : tr->position())
                  : type <= lerptype::rotationz ? (seq->isLocal ? tr->localEulerAngles() : tr->eulerAngles())
                                                : tr->localScale;
    lerp->from = axis(now, axisOf(type));
  }
  transformlerps.push_back(std::move(lerp));
}

void AnimationPlayer::OnAnchoredPosition(lerptype type, int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const UITransformSequence* seq = item(clip->UITransformSequences, id, "anchored position");
  if (!seq) return;
  GameObject* target = findTarget(seq->objectpath, seq->isHierarchy);
  // The cast gives null for an object with a plain transform, and the event is then ignored
  // without a log line.
  auto* rt = target ? dynamic_cast<engine::ui::RectTransform*>(target->transform()) : nullptr;
  if (!rt) return;
  auto lerp = std::make_unique<UITransformLerp>();
  lerp->type = type;
  lerp->time = seq->time;
  lerp->duration = seq->duration;
  lerp->curve = seq->curve;
  lerp->target = target->transform();
  lerp->rect = rt;
  lerp->to = seq->to;
  engine::Vector2 now = rt->anchoredPosition();
  lerp->from = seq->isfromorigin ? (type == lerptype::anchoredPositionX ? now.x : now.y) : seq->from;
  transformlerps.push_back(std::move(lerp));
}

void AnimationPlayer::OnUIColor(int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const UIColorSequence* seq = item(clip->UIColorSequences, id, "OnUIColor");
  if (!seq) return;
  GameObject* target = findTarget(seq->objectpath, seq->isHierarchy);
  if (!target) return;
  auto lerp = std::make_unique<uicolorlerp>();
  lerp->type = lerptype::uicolor;
  lerp->time = seq->time;
  lerp->duration = seq->duration;
  lerp->curve = seq->curve;
  lerp->target = target->transform();
  lerp->from = seq->from;
  lerp->to = seq->to;
  lerp->isOnlyAlpha = seq->isOnlyAlpha;
  // An image on the target becomes the widget, and a label beside it on the same object is not
  // tinted. Without an image, isInflueChild tints only the children, and the target's own label is
  // used only when that flag is off.
  if (Image* img = target->GetComponent<Image>()) {
    lerp->widget = img;
    // Only an image can supply the start colour; in the other branches the item's own value stays.
    // Children then start from this colour too, not from their own.
    if (seq->isfromorigin) lerp->from = img->color();
    if (seq->isInflueChild) collectChildren(target, *lerp);
  } else if (seq->isInflueChild) {
    collectChildren(target, *lerp);
  } else if (Label* text = target->GetComponent<Label>()) {
    lerp->textChild.emplace_back(text);
  }
  transformlerps.push_back(std::move(lerp));
}

void AnimationPlayer::OnMaterialControl(int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const MaterialControlSequence* seq = item(clip->MaterialControlSequences, id, "OnMaterialControl");
  if (!seq) return;
  if (seq->properties.size() < seq->lerps.size())
    engine::log::error("clip \"", currentclip, "\": material item ", id,
                       " has fewer property names than lerps");
  // Property k belongs to lerp k, so the longer list is cut: 3 lerps with 2 names run only the
  // first 2.
  size_t count = std::min(seq->properties.size(), seq->lerps.size());
  for (const std::string& path : seq->objectpath) {
    GameObject* target = findTarget(path, seq->isHierarchy);
    if (!target) continue;
    for (size_t k = 0; k < count; ++k) {
      const lerpdata& data = seq->lerps[k];
      const std::string& name = seq->properties[k];
      // Textures are changed at once and make no track, so the item's time and duration have no
      // effect on them.
      if (data.type == lerpdata::lerptype::Texture) {
        engine::log::info("POPTH:", path, ",", seq->isHierarchy ? "true" : "false");
        auto* renderer = target->GetComponent<engine::MeshRenderer>();
        std::shared_ptr<engine::Material> material = renderer ? renderer->sharedMaterial() : nullptr;
        if (data.texturename.empty()) {
          // Ending the item here skips the remaining lerps and also the remaining paths, while
          // tracks already added keep running.
          if (material) material->properties.Remove(name);
          return;  // an empty name ends the item
        }
        engine::Engine* eng = engine::Engine::of(scene());
        if (material && eng)
          material->SetTexture(name, engine::LoadTexture(eng->resources, "Textures/" + data.texturename));
        continue;
      }
      if (data.type == lerpdata::lerptype::Float) {
        auto lerp = std::make_unique<floatlerp>();
        lerp->type = lerptype::materialfloat;
        lerp->from = data.from;
        lerp->to = data.to;
        // All tracks of an item share its time window, but each has its own curve and its own list
        // of materials.
        lerp->materials = materialsOf(target);
        lerp->propertie = name;
        lerp->time = seq->time, lerp->duration = seq->duration, lerp->curve = data.curve;
        lerp->target = target->transform();
        transformlerps.push_back(std::move(lerp));
      } else {
        auto lerp = std::make_unique<colorlerp>();
        lerp->type = lerptype::materialcolor;
        lerp->from = data.fromcolor;
        lerp->to = data.tocolor;
        lerp->materials = materialsOf(target);
        lerp->propertie = name;
        lerp->time = seq->time, lerp->duration = seq->duration, lerp->curve = data.curve;
        lerp->target = target->transform();
        transformlerps.push_back(std::move(lerp));
      }
    }
  }
}

// Spawns the effect at once and adds no track, so neither the end of the clip nor a new Play
// removes it; its own delayed destroy does.
void AnimationPlayer::OnEffect(int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const EffectSequence* seq = item(clip->EffectSequences, id, "OnEffect");
  if (!seq) return;
  engine::log::info("OnEffectSequence:", gameObject()->name());
  if (!seq->effectreference) return;
  GameObject* parent = gameObject();
  if (!seq->parentname.empty())
    if (GameObject* found = gameObject()->Find(seq->parentname)) parent = found;
  GameObject* spawned = seq->effectreference->Instantiate(scene(), parent);
  if (!spawned) return;
  // Set after Instantiate, so the item's pose replaces the one the new object came with.
  spawned->transform()->setLocalEulerAngles(seq->localrotation);
  spawned->transform()->localPosition = seq->localposition;
  spawned->AddComponent<effect>(effectSeconds(seq->fadetime), effectSeconds(seq->byetime));
  for (auto* ps : spawned->GetComponentsInChildren<engine::ParticleSystem>(false))
    ps->startSizeMultiplier *= seq->scale;
  scene().Destroy(spawned, effectSeconds(seq->destroytime));
}

// Only prepares the source; apply() starts it in a later pass, once the clip time has reached the
// item's time.
void AnimationPlayer::OnSoundEffect(int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const SoundEffectSequence* seq = item(clip->SoundEffectSequences, id, "OnSoundEffect");
  if (!seq) return;
  engine::log::info("OnSoundEffect");
  auto lerp = std::make_unique<soundlerp>();
  lerp->type = lerptype::soundeffect;
  lerp->time = seq->time;
  lerp->duration = seq->duration;
  GameObject* holder = seq->holder.get();
  if (holder) {
    // The item's holder from an earlier play: its source starts again with this track.
    if (auto* src = holder->GetComponent<engine::AudioSource>()) {
      // Stopped so that apply() finds it silent and starts it from its Play call; a source still
      // playing would just run on.
      if (src->isPlaying()) src->Stop();
      lerp->audio = src;
    }
  } else {
    std::vector<std::string_view> parts = segments(seq->clipname);
    // "sfx/ui/click" gives an object called "click_Sound"; an empty clip name gives "_Sound".
    std::string name = (parts.empty() ? std::string() : std::string(parts.back())) + "_Sound";
    holder = scene().CreateObject(name);
    holder->transform()->setPosition(Vector3());
    auto* src = holder->AddComponent<engine::AudioSource>();
    if (engine::AudioSystem* audio = engine::AudioSystem::of(*this))
      src->clip = audio->loadClip(seq->clipname);
    // Kept on the clip's item, not only on the track, so the next play can find the object again.
    seq->holder = holder;
    lerp->audio = src;
  }
  lerp->holder = holder;
  lerp->target = holder->transform();
  transformlerps.push_back(std::move(lerp));
}

// Takes effect at once and adds no track, so the state stays after the clip ends. With
// isHierarchy, a path containing a slash matches active objects only.
void AnimationPlayer::OnActiveObject(int id) {
  const AnimationSoContainer* clip = current();
  if (!clip) return;
  const ActiveObjectSequence* seq = item(clip->ActiveObjectSequences, id, "OnActiveObject");
  if (!seq) return;
  if (GameObject* target = findTarget(seq->objectpath, seq->isHierarchy)) target->SetActive(seq->active);
}
