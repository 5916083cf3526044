/*
 * Mixes playing clips into blocks of interleaved stereo floats. play adds a Voice to voices_ and
 * returns its id; mix then resamples the voices to the output rate, scales them by voice, group
 * and master volume and sums them. mutex_ guards the voices and group levels, so mix can run on
 * another thread than the calls that control it. mix does not remove a finished voice but sets its
 * id to 0; play, stop and stopOwner erase such voices through dropEnded. Streamed clips are
 * decoded chunk by chunk, others are read straight from their samples.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// The step computations divide by the rate, so it must not be 0.
AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {}

float AudioMixer::safeVolume(float volume) {
  // A NaN volume would turn the whole mix into NaN noise.
  return std::isnan(volume) ? 0.0f : volume;
}

float AudioMixer::safePitch(float pitch) {
  // Playing backwards is not supported; NaN would freeze the voice forever, and an infinite
  // step leaves no position in the clip to read.
  if (std::isnan(pitch) || pitch == std::numeric_limits<float>::infinity()) return 1.0f;
  return std::max(pitch, 0.0f);
}

namespace {
constexpr int kStreamChunkFrames = 1024;
}

uint32_t AudioMixer::play(const VoiceDesc& desc) {
  // An empty clip has no frame to read, and the loop wrap would take a remainder by 0.
  if (!desc.clip || desc.clip->frames() == 0) return 0;
  Voice v;
  v.desc = desc;
  v.desc.pitch = safePitch(desc.pitch);
  v.desc.volume = safeVolume(desc.volume);
  v.desc.scale = safeVolume(desc.scale);
  if (desc.clip->streamed()) {
    // Opened here, on the caller's thread: opening allocates, reading later does not.
    v.stream = VorbisStream::open(desc.clip->encoded);
    if (!v.stream) return 0;
    // One frame more than a read delivers, for the frame refill carries over: 1025 frames, or 2050
    // floats in stereo.
    v.chunk.resize(static_cast<size_t>(kStreamChunkFrames + 1) * desc.clip->channels);
  }
  std::lock_guard lock(mutex_);
  dropEnded();
  v.id = nextId_++;
  // 0 means no voice, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  uint32_t id = v.id;
  voices_.push_back(std::move(v));
  return id;
}

void AudioMixer::stop(uint32_t voice) {
  std::lock_guard lock(mutex_);
  dropEnded();
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

// Call with mutex_ held. Erasing releases a voice's stream and chunk, work that mix leaves to the
// controlling calls.
void AudioMixer::dropEnded() {
  std::erase_if(voices_, [](const Voice& v) { return v.id == 0; });
}

bool AudioMixer::isPlaying(uint32_t voice) const {
  if (voice == 0) return false;
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

// Clearing loop lets the current pass play to its end, since the mixing code stops a voice only
// when the clip runs out.
void AudioMixer::setLoop(uint32_t voice, bool loop) {
  if (voice == 0) return;  // 0 also marks ended voices
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.id == voice) v.desc.loop = loop;
}

void AudioMixer::stopOwner(uint64_t owner) {
  if (owner == 0) return;
  std::lock_guard lock(mutex_);
  dropEnded();
  std::erase_if(voices_, [owner](const Voice& v) { return v.desc.owner == owner; });
}

bool AudioMixer::isOwnerPlaying(uint64_t owner) const {
  if (owner == 0) return false;
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(),
                     [owner](const Voice& v) { return v.id != 0 && v.desc.owner == owner; });
}

// Only voices present now change; one played later brings its own volume. The voice's scale stays
// untouched.
void AudioMixer::setOwnerVolume(uint64_t owner, float volume) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (owner != 0 && v.desc.owner == owner) v.desc.volume = safeVolume(volume);
}

void AudioMixer::setOwnerPitch(uint64_t owner, float pitch) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (owner != 0 && v.desc.owner == owner) v.desc.pitch = safePitch(pitch);
}

void AudioMixer::setOwnerGroup(uint64_t owner, MixerGroup group) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (owner != 0 && v.desc.owner == owner) v.desc.group = group;
}

void AudioMixer::setGroupVolumeDb(MixerGroup group, float db) {
  if (group == MixerGroup::Count || std::isnan(db)) return;
  std::lock_guard lock(mutex_);
  groupDb_[static_cast<size_t>(group)] = db;
}

float AudioMixer::groupVolumeDb(MixerGroup group) const {
  if (group == MixerGroup::Count) return 0.0f;
  std::lock_guard lock(mutex_);
  return groupDb_[static_cast<size_t>(group)];
}

// -20 dB gives 0.1 and 0 dB gives 1. At kSilentDb and below the gain is exactly 0, not merely
// tiny.
float AudioMixer::dbToGain(float db) {
  if (db <= kSilentDb) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

int AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

// With chunkFrames at 0 the next refill carries no old frame into the new pass. The caller sets
// the position itself.
void AudioMixer::restart(Voice& voice) {
  if (!voice.stream) return;
  voice.stream->rewind();
  voice.chunkStart = 0;
  voice.chunkFrames = 0;
}

// After a full read, a chunk of frames 0 to 1023 becomes 1023 to 2047: chunkStart goes from 0 to
// 1023 and chunkFrames from 1024 to 1025. At the end of the stream just the carried frame is left.
bool AudioMixer::refill(Voice& voice) {
  const int channels = voice.desc.clip->channels;
  float* data = voice.chunk.data();
  int kept = 0;
  if (voice.chunkFrames > 0) {
    // The last frame stays, so the frame before the next chunk can still be interpolated from.
    std::copy(data + (voice.chunkFrames - 1) * channels, data + voice.chunkFrames * channels, data);
    voice.chunkStart += voice.chunkFrames - 1;
    kept = 1;
  }
  int got = voice.stream->read(data + kept * channels, kStreamChunkFrames);
  voice.chunkFrames = kept + got;
  return got > 0;
}

// Reads one frame, decoding ahead as far as needed. Reading only moves forward, so a frame before
// chunkStart is out of reach until restart; mixStreamed therefore asks for i0 before i1.
bool AudioMixer::frameAt(Voice& voice, int64_t index, float& left, float& right) {
  const int channels = voice.desc.clip->channels;
  if (index < voice.chunkStart) return false;
  while (index >= voice.chunkStart + voice.chunkFrames)
    if (!refill(voice)) return false;
  const float* frame = voice.chunk.data() + (index - voice.chunkStart) * channels;
  left = frame[0];
  // For mono this is index 0 again, so both sides get the same sample.
  right = frame[channels - 1];
  return true;
}

bool AudioMixer::mixVoice(Voice& voice, float gain, float* out, int frames) const {
  return voice.stream ? mixStreamed(voice, gain, out, frames) : mixDecoded(voice, gain, out, frames);
}

bool AudioMixer::mixDecoded(Voice& voice, float gain, float* out, int frames) const {
  const AudioClip& clip = *voice.desc.clip;
  const int clipFrames = clip.frames();
  const int channels = clip.channels;
  // Clip frames per output frame: a 22050 Hz clip at pitch 1 steps by 0.5 in a 44100 Hz mix. Pitch
  // 0 gives a step of 0, so the voice holds its place and does not end.
  const double step = static_cast<double>(voice.desc.pitch) * clip.sampleRate / sampleRate_;
  const float* data = clip.samples.data();
  for (int i = 0; i < frames; ++i) {
    if (voice.position >= clipFrames) {
      if (!voice.desc.loop) return false;
      // The remainder keeps the overshoot: with 1000 frames, position 1000.5 goes on at 0.5, so
      // loops do not drift.
      voice.position = std::fmod(voice.position, static_cast<double>(clipFrames));
    }
    int i0 = static_cast<int>(voice.position);
    int i1 = i0 + 1;
    // A loop blends the last frame into the first; otherwise the last frame is held.
    if (i1 >= clipFrames) i1 = voice.desc.loop ? 0 : i0;
    float frac = static_cast<float>(voice.position - i0);
    float l0 = data[i0 * channels];
    float l1 = data[i1 * channels];
    float r0 = data[i0 * channels + channels - 1];
    float r1 = data[i1 * channels + channels - 1];
    out[2 * i] += gain * (l0 + (l1 - l0) * frac);
    out[2 * i + 1] += gain * (r0 + (r1 - r0) * frac);
    voice.position += step;
  }
  // A voice that reached its end exactly on the last frame is over now, not one buffer later.
  return voice.desc.loop || voice.position < clipFrames;
}

bool AudioMixer::mixStreamed(Voice& voice, float gain, float* out, int frames) const {
  const AudioClip& clip = *voice.desc.clip;
  const int clipFrames = clip.frames();
  const double step = static_cast<double>(voice.desc.pitch) * clip.sampleRate / sampleRate_;
  for (int i = 0; i < frames; ++i) {
    if (voice.position >= clipFrames) {
      if (!voice.desc.loop) return false;
      voice.position = std::fmod(voice.position, static_cast<double>(clipFrames));
      restart(voice);
    }
    int64_t i0 = static_cast<int64_t>(voice.position);
    // Past the last frame a stream holds it (even when looping: the decoder is not rewound yet).
    int64_t i1 = std::min<int64_t>(i0 + 1, clipFrames - 1);
    float l0, r0, l1, r1;
    if (!frameAt(voice, i0, l0, r0)) {
      // The stream ran out before the length its header gave: the sound is over there.
      if (!voice.desc.loop) return false;
      // Puts the position at the end, so the next output frame wraps and restarts the stream; this
      // one adds nothing.
      voice.position = static_cast<double>(clipFrames);
      continue;
    }
    if (!frameAt(voice, i1, l1, r1)) {
      l1 = l0;
      r1 = r0;
    }
    float frac = static_cast<float>(voice.position - static_cast<double>(i0));
    out[2 * i] += gain * (l0 + (l1 - l0) * frac);
    out[2 * i + 1] += gain * (r0 + (r1 - r0) * frac);
    voice.position += step;
  }
  return voice.desc.loop || voice.position < clipFrames;
}

void AudioMixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  std::lock_guard lock(mutex_);
  const float master = dbToGain(groupDb_[static_cast<size_t>(MixerGroup::Master)]);
  for (Voice& v : voices_) {
    if (v.id == 0) continue;  // ended; let go of by the game's side (dropEnded)
    // A voice in the Master group would otherwise have the master gain applied twice.
    float group =
        v.desc.group == MixerGroup::Master ? 1.0f : dbToGain(groupDb_[static_cast<size_t>(v.desc.group)]);
    float gain = v.desc.volume * v.desc.scale * group * master;
    if (!std::isfinite(gain)) gain = 0.0f;  // infinity times a silent sample is NaN
    if (!mixVoice(v, gain, out, frames)) v.id = 0;
  }
  // Huge finite gains can still sum to inf - inf; a NaN sent on would be noise.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::isnan(out[i]) ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
