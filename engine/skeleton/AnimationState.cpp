#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {
// A huge delta on a tiny loop would fire its keys thousands of times in one frame.
constexpr int kMaxPassesPerApply = 64;
const std::string kNoName;
}  // namespace

const std::string& StateEvent::name() const { return data ? data->name : kNoName; }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  keyedBones_.assign(data_->bones.size(), 0);
  keyedSlots_.assign(data_->slots.size(), 0);
}

AnimationState::~AnimationState() = default;

bool AnimationState::SetAnimation(int track, std::string_view clip, bool loop) {
  if (track < 0 || track >= TrackCount) {
    log::warning("skeleton \"", data_->name, "\": no track ", track, " (0 to 3)");
    return false;
  }
  const Animation* anim = data_->findAnimation(clip);
  if (!anim) {
    log::warning("skeleton \"", data_->name, "\": no clip \"", clip, "\"");
    return false;
  }
  // Entries live in place (actors change clips all the time); a new serial tells an entry
  // from the one it replaces.
  TrackEntry& entry = tracks_[track].emplace();
  entry.animation = anim;
  entry.loop = loop;
  entry.serial = nextSerial_++;
  return true;
}

void AnimationState::ClearTrack(int track) {
  if (track >= 0 && track < TrackCount) tracks_[track].reset();
}

void AnimationState::ClearTracks() {
  for (auto& t : tracks_) t.reset();
}

const TrackEntry* AnimationState::current(int track) const {
  return track >= 0 && track < TrackCount && tracks_[track] ? &*tracks_[track] : nullptr;
}

std::string_view AnimationState::clipName(int track) const {
  const TrackEntry* e = current(track);
  return e ? std::string_view(e->clipName()) : std::string_view();
}

bool AnimationState::isComplete(int track) const {
  const TrackEntry* e = current(track);
  return !e || e->isComplete();
}

void AnimationState::Update(float delta) {
  if (!(delta > 0.0f) || !std::isfinite(delta)) return;  // time never runs backwards
  for (auto& t : tracks_)
    if (t) t->trackTime += delta;
}

void AnimationState::Apply(Skeleton& skeleton) {
  if (skeleton.data() != data_) {
    log::error("AnimationState of \"", data_->name, "\" applied to a skeleton of other data; ignored");
    return;
  }
  nowBones_.assign(keyedBones_.size(), 0);
  nowSlots_.assign(keyedSlots_.size(), 0);
  for (auto& t : tracks_)
    if (t) t->animation->CollectKeyed(nowBones_, nowSlots_);

  // What was keyed and no longer is goes back to setup (a cleared overlay lets go).
  for (size_t i = 0; i < keyedBones_.size(); ++i) {
    uint8_t released = keyedBones_[i] & ~nowBones_[i];
    if (!released) continue;
    Bone& bone = skeleton.bones()[i];
    const BoneData& d = bone.data();
    if (released & KeyRotate) bone.rotation = d.rotation;
    if (released & KeyTranslate) {
      bone.x = d.x;
      bone.y = d.y;
    }
    if (released & KeyScale) {
      bone.scaleX = d.scaleX;
      bone.scaleY = d.scaleY;
    }
  }
  for (size_t i = 0; i < keyedSlots_.size(); ++i) {
    uint8_t released = keyedSlots_[i] & ~nowSlots_[i];
    if (released & KeyAttachment) skeleton.SetSlotAttachmentToSetup(static_cast<int>(i));
    if (released & KeyColor) skeleton.slots()[i].color = skeleton.slots()[i].data().color;
  }
  keyedBones_.swap(nowBones_);
  keyedSlots_.swap(nowSlots_);

  for (int track = 0; track < TrackCount; ++track) {
    if (!tracks_[track]) continue;
    TrackEntry* e = &*tracks_[track];
    const float d = e->animation->duration;
    float clipTime;
    if (e->loop && d > 0.0f)
      clipTime = std::fmod(e->trackTime, d);
    else
      clipTime = e->trackTime < d ? e->trackTime : d;
    e->animation->Apply(skeleton, clipTime);
    QueueEvents(track, *e);
    e->lastTime = e->trackTime;
  }
}

void AnimationState::QueueEvents(int track, const TrackEntry& e) {
  const Animation& anim = *e.animation;
  const float d = anim.duration;
  const float last = e.lastTime, now = e.trackTime;
  if (now <= last) return;
  auto fire = [&](const EventKey& k) {
    StateEvent ev;
    ev.type = StateEvent::Type::Event;
    ev.track = track;
    ev.clip = anim.name;
    ev.data = k.data;
    ev.time = k.time;
    ev.intValue = k.intValue;
    ev.floatValue = k.floatValue;
    ev.stringValue = k.stringValue;
    ev.entry = e.serial;
    queue_.push_back(std::move(ev));
  };
  auto complete = [&] {
    StateEvent ev;
    ev.type = StateEvent::Type::Complete;
    ev.track = track;
    ev.clip = anim.name;
    ev.entry = e.serial;
    queue_.push_back(std::move(ev));
  };
  if (!e.loop || d <= 0.0f) {
    for (const EventKey& k : anim.events)
      if (k.time > last && k.time <= now) fire(k);
    if (last < d && now >= d) complete();
    return;
  }
  // Pass p covers track times [p d, (p + 1) d); a key at e fires at every p d + e in (last, now].
  // The window test below decides; the pass range only bounds it, one wider on each side
  // because t / d can round to the other side of a pass start that p x d rounded to.
  auto passOf = [d](float t) {
    return static_cast<long>(std::min(std::floor(static_cast<double>(t) / d), 1e15));  // tiny d
  };
  const long firstPass = last < 0.0f ? 0 : std::max(0L, passOf(last) - 1);
  long lastPass = passOf(now) + 1;
  if (lastPass - firstPass >= kMaxPassesPerApply) lastPass = firstPass + kMaxPassesPerApply - 1;
  for (long p = firstPass; p <= lastPass; ++p) {
    const float lo = last - static_cast<float>(p) * d, hi = now - static_cast<float>(p) * d;
    for (const EventKey& k : anim.events)
      if (k.time > lo && k.time <= hi) fire(k);
    // The end of pass p is reached at (p + 1) d.
    const float end = static_cast<float>(p + 1) * d;
    if (end > last && end <= now) complete();
  }
}

int AnimationState::AddListener(std::function<void(const StateEvent&)> listener) {
  listeners_.emplace_back(nextListener_,
                          std::make_shared<std::function<void(const StateEvent&)>>(std::move(listener)));
  return nextListener_++;
}

void AnimationState::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool AnimationState::stillPlaying(const StateEvent& ev) const {
  const TrackEntry* e = current(ev.track);
  return e && e->serial == ev.entry;
}

bool AnimationState::DispatchEvents() {
  if (queue_.empty()) return true;
  // Everything the loop needs is local: a listener may free this state.
  std::vector<StateEvent> events = std::move(queue_);
  queue_ = std::move(spare_);
  queue_.clear();
  LifeToken alive = alive_.token();
  std::shared_ptr<const SkeletonData> keep = data_;  // event data stays valid meanwhile
  for (const StateEvent& ev : events) {
    if (ownerGone()) return true;
    if (!stillPlaying(ev)) continue;
    // The listeners present now, in order, looked up again after each call: one added
    // meanwhile hears the next event, one removed by an earlier listener hears nothing more.
    const int added = nextListener_;
    int lastId = 0;
    for (;;) {
      auto next = std::find_if(listeners_.begin(), listeners_.end(),
                               [lastId](const auto& l) { return l.first > lastId; });
      if (next == listeners_.end() || next->first >= added) break;
      lastId = next->first;
      std::shared_ptr<std::function<void(const StateEvent&)>> fn = next->second;
      (*fn)(ev);
      if (alive.gone()) return false;
      if (ownerGone()) return true;
    }
  }
  events.clear();
  spare_ = std::move(events);
  return true;
}

}  // namespace engine
