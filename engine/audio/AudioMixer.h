#pragma once
// Our own mixer: voices summed into interleaved stereo float, through mixer groups.
//
//   engine::AudioMixer mixer(48000);
//   uint32_t v = mixer.play({.clip = clip, .pitch = 2.0f, .group = engine::MixerGroup::Music});
//   mixer.setGroupVolumeDb(engine::MixerGroup::Effects, -6.0f);
//   mixer.mix(out, frames);         // the device's callback (or the null device) calls this
//   if (!mixer.isPlaying(v)) ...    // a voice is gone once its clip ran out
//
// Groups: Music and Effects feed Master; a voice's gain is its volume x its group's gain x
// the master gain. -80 dB or less is silence. Pitch resamples (linear), so pitch 2 ends in
// half the clip's length. Voices may carry an owner tag (an audio source) so all of one
// owner's voices can be stopped, re-volumed or asked about at once. A streamed clip gets a
// decoder of its own per voice, opened by play() on the caller's thread.
// Thread-safe: the audio thread mixes while the main thread plays and stops.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VorbisStream.h"

namespace engine {

enum class MixerGroup { Master, Music, Effects, Count };

class AudioMixer {
 public:
  static constexpr float kSilentDb = -80.0f;

  struct VoiceDesc {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // the owner's volume, shared by all its voices
    float scale = 1.0f;   // this voice's own factor (a one-shot's volume scale)
    float pitch = 1.0f;
    bool loop = false;
    MixerGroup group = MixerGroup::Effects;
    uint64_t owner = 0;  // 0: none
  };

  explicit AudioMixer(int sampleRate = 48000);

  int sampleRate() const { return sampleRate_; }

  // Starts a voice; returns its id, or 0 when the clip is missing or empty.
  uint32_t play(const VoiceDesc& desc);
  void stop(uint32_t voice);
  bool isPlaying(uint32_t voice) const;
  void setLoop(uint32_t voice, bool loop);

  void stopOwner(uint64_t owner);
  bool isOwnerPlaying(uint64_t owner) const;
  void setOwnerVolume(uint64_t owner, float volume);
  void setOwnerPitch(uint64_t owner, float pitch);
  void setOwnerGroup(uint64_t owner, MixerGroup group);

  void setGroupVolumeDb(MixerGroup group, float db);
  float groupVolumeDb(MixerGroup group) const;
  static float dbToGain(float db);

  // Adds every voice into `out` (frames x 2 floats, overwritten), advances them and marks
  // the ones that ended; their clips and decoders are let go of by the next play or stop,
  // so the audio thread never frees memory. Output is clipped to [-1, 1].
  void mix(float* out, int frames);

  int voiceCount() const;

 private:
  struct Voice {
    uint32_t id = 0;
    VoiceDesc desc;
    double position = 0.0;  // in clip frames
    // Streamed clips: the decoder and the frames decoded last, [chunkStart, chunkStart + chunkFrames).
    std::unique_ptr<VorbisStream> stream;
    std::vector<float> chunk;
    int64_t chunkStart = 0;
    int chunkFrames = 0;
  };
  static float safePitch(float pitch);
  static float safeVolume(float volume);
  // Mixes one voice; false once it ended.
  bool mixVoice(Voice& voice, float gain, float* out, int frames) const;
  bool mixDecoded(Voice& voice, float gain, float* out, int frames) const;
  bool mixStreamed(Voice& voice, float gain, float* out, int frames) const;
  // Left and right of one frame of a stream; false when it has no such frame.
  static bool frameAt(Voice& voice, int64_t index, float& left, float& right);
  static bool refill(Voice& voice);
  static void restart(Voice& voice);
  // Erases the voices mix() marked ended (id 0). Called with the lock held, from the game's
  // side only: mix() runs on the audio thread and frees nothing there.
  void dropEnded();

  int sampleRate_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  uint32_t nextId_ = 1;
  std::array<float, static_cast<size_t>(MixerGroup::Count)> groupDb_{};
};

}  // namespace engine
