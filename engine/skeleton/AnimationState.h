#pragma once
// Plays clips of one skeleton on four tracks, fires their events, and says when they end.
//
//   AnimationState state(data);
//   state.SetAnimation(0, "run", true);         // base track
//   state.SetAnimation(1, "attack", false);     // replaces only what "attack" keys
//   int id = state.AddListener([](const StateEvent& e) { ... });
//   state.Update(dt);                           // advance the track clocks
//   state.Apply(skeleton);                      // write the pose, queue events
//   skeleton.UpdateWorldTransform();
//   if (!state.DispatchEvents()) return;        // false: a listener freed this state
//
// Rules: track 0 applies first and each higher track replaces what it keys; there are no
// cross-fades. A property that no playing clip keys any more goes back to its setup value;
// one that no clip has ever keyed keeps what code set. A non-looping clip holds its last pose.
// A track is complete once its time reaches the clip length (for a loop, from the first pass
// on). An event key at clip time e fires when the track time passes e in (last, now], once per
// pass of a loop; the first Apply after SetAnimation includes time 0. Events still queued for
// a track entry that a listener replaced or cleared during the dispatch are dropped: that clip
// no longer plays, so its remaining keys (and its completion) are not heard.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/skeleton/Animation.h"

namespace engine {

class Skeleton;
class SkeletonData;
struct EventData;

struct TrackEntry {
  const Animation* animation = nullptr;
  bool loop = false;
  float trackTime = 0.0f;
  float lastTime = -1.0f;  // below 0 until the first Apply
  uint32_t serial = 0;     // new for every SetAnimation, so a replaced entry is told apart
  bool isComplete() const { return trackTime >= animation->duration; }
  const std::string& clipName() const { return animation->name; }
};

struct StateEvent {
  enum class Type { Event, Complete };
  Type type = Type::Event;
  int track = 0;
  std::string clip;
  const EventData* data = nullptr;  // Event only; lives as long as the skeleton data
  float time = 0.0f;                // clip time of the key
  uint32_t entry = 0;               // serial of the track entry that queued it
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  const std::string& name() const;  // the event's name ("" for Complete)
};

class AnimationState {
 public:
  static constexpr int TrackCount = 4;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Plays a clip on a track from time 0. False (logged) for an unknown clip or a track outside
  // 0..3; the track is then left as it was.
  bool SetAnimation(int track, std::string_view clip, bool loop);
  void ClearTrack(int track);
  void ClearTracks();
  // Null for an empty track (or one outside 0..3).
  const TrackEntry* current(int track) const;
  // "" for an empty track.
  std::string_view clipName(int track) const;
  // True for an empty track, or one whose entry is complete.
  bool isComplete(int track) const;

  void Update(float delta);
  void Apply(Skeleton& skeleton);

  // Listeners see events in the order they happened; they may add or remove listeners, set
  // clips, and destroy the owner (even free this state): dispatch then stops.
  int AddListener(std::function<void(const StateEvent&)> listener);
  void RemoveListener(int id);
  // Once the owner is gone, queued events are dropped instead of delivered.
  void SetOwner(GameObject* owner) {
    owner_ = Handle<GameObject>(owner);
    hasOwner_ = owner != nullptr;
  }
  // Delivers what Apply queued. False when this state was freed by a listener: touch nothing.
  bool DispatchEvents();

 private:
  void QueueEvents(int track, const TrackEntry& e);
  bool ownerGone() const { return hasOwner_ && owner_.gone(); }
  bool stillPlaying(const StateEvent& ev) const;

  std::shared_ptr<const SkeletonData> data_;
  std::array<std::optional<TrackEntry>, TrackCount> tracks_;
  std::vector<uint8_t> keyedBones_, keyedSlots_;  // what the last Apply keyed
  std::vector<uint8_t> nowBones_, nowSlots_;      // scratch for this Apply
  std::vector<StateEvent> queue_;
  std::vector<StateEvent> spare_;  // the last dispatch's storage, so a steady frame allocates none
  // By increasing id; shared so a running listener outlives its own removal.
  std::vector<std::pair<int, std::shared_ptr<std::function<void(const StateEvent&)>>>> listeners_;
  int nextListener_ = 1;
  uint32_t nextSerial_ = 1;
  Handle<GameObject> owner_;
  bool hasOwner_ = false;
  Lifetime alive_;  // ends with this state
};

}  // namespace engine
