#pragma once
// The headless output: mixes on demand and throws the sound away, so voices still run
// out on time and "is playing" / "ended" behave as with a real device.
//
//   engine::NullAudioDevice device(mixer);
//   device.advance(0.25f);                  // a quarter second of mixing, remainder carried
//   std::vector<float> pcm = device.render(480);   // tests: look at what was mixed

#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

class NullAudioDevice {
 public:
  explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}

  // Mixes `seconds` worth of frames; the fraction of a frame left over is kept for next time.
  void advance(float seconds);
  // Mixes `frames` frames and returns them (interleaved stereo).
  std::vector<float> render(int frames);

  // Largest absolute sample of everything mixed so far (reset with resetPeak).
  float peak() const { return peak_; }
  void resetPeak() { peak_ = 0.0f; }

 private:
  void mixChunk(float* out, int frames);

  AudioMixer& mixer_;
  double carry_ = 0.0;
  float peak_ = 0.0f;
  std::vector<float> scratch_;
};

}  // namespace engine
