#pragma once
// A component that plays clips through the mixer of its scene's AudioSystem.
//
//   auto* src = go->AddComponent<engine::AudioSource>();
//   src->clip = audio.loadClip("Sounds/BGM/lobby");
//   src->setLoop(true);
//   src->Play();                      // restarts the source's own clip; isPlaying() is true at once
//   src->PlayOneShot(other, 0.5f);    // overlaps, never replaces `clip`
//   src->setVolume(src->volume() * 0.8f);   // applies to everything it is playing
//   src->Stop();                      // the clip and every one-shot
//
// isPlaying() covers one-shots. Disabling the component or deactivating its object stops
// it, as does destroying it; an inactive source does not play (logged once). Sound is not positioned: every
// source plays flat in stereo. Without an AudioSystem nothing plays (logged once per source).

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();
  // A copy takes the settings, not what the original is playing.
  AudioSource(const AudioSource& other);
  ENGINE_CLONEABLE(AudioSource)

  // Makes "AudioSource" known to templates (AudioSystem does this for its engine).
  static void Register(ComponentRegistry& registry);

  std::shared_ptr<const AudioClip> clip;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  MixerGroup outputAudioMixerGroup() const { return group_; }
  void setOutputAudioMixerGroup(MixerGroup group);

  void Play();
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
  void Stop();
  bool isPlaying() const;

  // Fields: "clip" (resource path), "volume", "pitch", "loop", "playOnAwake",
  // "output" ("Master", "Music" or "Effects").
  void readFields(const FieldReader& fields) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  AudioMixer* mixer() const;
  bool canPlay() const;

  uint64_t owner_;
  uint32_t mainVoice_ = 0;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  MixerGroup group_ = MixerGroup::Effects;
  mutable bool warned_ = false;
  mutable bool warnedInactive_ = false;
};

}  // namespace engine
