/*
 * Pulls sound from the mixer in place of hardware, keeping only the peak unless render() returns
 * the samples.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kChunkFrames = 1024;
}

void NullAudioDevice::mixChunk(float* out, int frames) {
  mixer_.mix(out, frames);
  for (int i = 0; i < 2 * frames; ++i) peak_ = std::max(peak_, std::fabs(out[i]));
}

void NullAudioDevice::advance(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0.0f)) return;
  double exact = carry_ + static_cast<double>(seconds) * mixer_.sampleRate();
  double whole = std::floor(exact);
  // At 44100 Hz, 0.015625 s is 689.0625 frames: 689 are mixed and 0.0625 is carried.
  carry_ = exact - whole;
  int64_t frames = static_cast<int64_t>(whole);
  scratch_.resize(2 * kChunkFrames);
  while (frames > 0) {
    int n = static_cast<int>(std::min<int64_t>(frames, kChunkFrames));
    mixChunk(scratch_.data(), n);
    frames -= n;
  }
}

std::vector<float> NullAudioDevice::render(int frames) {
  std::vector<float> out(2 * static_cast<size_t>(std::max(frames, 0)));
  if (frames > 0) mixChunk(out.data(), frames);
  return out;
}

}  // namespace engine
