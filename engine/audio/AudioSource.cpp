/*
 * Turns calls on a component into voices of the scene's mixer, tagging them with the component's
 * owner number so that one call can reach them all. The settings live here: a setter stores its
 * value first and then pushes it to the mixer, so the value is kept for the next Play even without
 * an audio system. Starting a sound passes canPlay() and then mixer(), each of which logs its
 * refusal once per source. Enabling may start the source's own clip, while disabling and
 * destroying both end in Stop().
 */
#include "engine/audio/AudioSource.h"

#include <atomic>

#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
// Owner tags only need to be unique for the life of the process; nothing depends on
// their values, so this counter never needs resetting.
std::atomic<uint64_t> g_nextOwner{1};
}  // namespace

void AudioSource::Register(ComponentRegistry& registry) { registry.add<AudioSource>("AudioSource"); }

AudioSource::AudioSource() : owner_(g_nextOwner++) {}

// The copy draws its own owner number, so stopping or changing it never touches the original's
// voices. The main voice and both warning flags are left at their defaults.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      playOnAwake(other.playOnAwake),
      owner_(g_nextOwner++),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      group_(other.group_) {}

bool AudioSource::canPlay() const {
  if (isActiveAndEnabled()) return true;
  // As deactivating stops a source, playing an inactive one would leave a sound nothing stops.
  if (!warnedInactive_) {
    warnedInactive_ = true;
    log::warning("audio: source \"", gameObject() ? gameObject()->name() : name(),
                 "\" is inactive and cannot play");
  }
  return false;
}

AudioMixer* AudioSource::mixer() const {
  AudioSystem* system = AudioSystem::of(*this);
  if (!system && !warned_) {
    warned_ = true;
    log::warning("audio: source \"", gameObject() ? gameObject()->name() : name(), "\" has no audio system");
  }
  return system ? &system->mixer() : nullptr;
}

void AudioSource::setVolume(float volume) {
  volume_ = volume;
  if (AudioMixer* m = mixer()) m->setOwnerVolume(owner_, volume_);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = pitch;
  if (AudioMixer* m = mixer()) m->setOwnerPitch(owner_, pitch_);
}

// Only the main voice is told, since one-shots start without looping and a looped one would not
// run out.
void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (AudioMixer* m = mixer()) m->setLoop(mainVoice_, loop_);
}

void AudioSource::setOutputAudioMixerGroup(MixerGroup group) {
  group_ = group;
  if (AudioMixer* m = mixer()) m->setOwnerGroup(owner_, group_);
}

void AudioSource::Play() {
  AudioMixer* m = canPlay() ? mixer() : nullptr;
  if (!m) return;
  // Stops just the previous main voice, so one-shots keep sounding through a restart. With a
  // missing or empty clip the old voice still ends and mainVoice_ becomes 0.
  m->stop(mainVoice_);
  mainVoice_ = m->play(
      {.clip = clip, .volume = volume_, .pitch = pitch_, .loop = loop_, .group = group_, .owner = owner_});
}

// The voice's id is dropped, so a one-shot can later be reached only through the owner number.
// Volume and scale are passed apart, which lets setVolume() replace the shared part and leave this
// sound's own factor alone.
void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  AudioMixer* m = canPlay() ? mixer() : nullptr;
  if (!m) return;
  m->play({.clip = std::move(oneShot),
           .volume = volume_,
           .scale = volumeScale,
           .pitch = pitch_,
           .group = group_,
           .owner = owner_});
}

void AudioSource::Stop() {
  mainVoice_ = 0;
  // Looks the system up directly instead of through mixer(), so disabling or destroying a source
  // without an audio system logs nothing.
  if (AudioSystem* system = AudioSystem::of(*this)) system->mixer().stopOwner(owner_);
}

bool AudioSource::isPlaying() const {
  AudioSystem* system = AudioSystem::of(*this);
  return system && system->mixer().isOwnerPlaying(owner_);
}

void AudioSource::readFields(const FieldReader& fields) {
  Component::readFields(fields);
  std::string path = fields.text("clip");
  if (!path.empty() && fields.resources()) clip = fields.resources()->load<AudioClip>(path);
  // These fields are written directly rather than through the setters, so voices already playing
  // keep their old values. An absent field keeps the current one.
  volume_ = fields.number("volume", volume_);
  pitch_ = fields.number("pitch", pitch_);
  loop_ = fields.boolean("loop", loop_);
  playOnAwake = fields.boolean("playOnAwake", playOnAwake);
  // An unknown group plays as an effect rather than keeping whatever the code set.
  group_ = fields.choice(
      "output",
      {{"Master", MixerGroup::Master}, {"Music", MixerGroup::Music}, {"Effects", MixerGroup::Effects}},
      fields.has("output") ? MixerGroup::Effects : group_);
}

void AudioSource::OnEnable() {
  // This happens at each enabling, not just the first, so the clip starts over whenever the source
  // is switched back on.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
