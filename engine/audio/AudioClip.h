#pragma once
// Decoded sound: interleaved float samples (mono or stereo) at the file's own rate.
//
//   auto clip = resources.load<engine::AudioClip>("Sounds/sfx/coinacq");  // .ogg or .wav
//   auto tone = engine::AudioClip::fromSamples("tone", 8000, 1, samples);  // tests, tools
//   float seconds = clip->length();
//
// OGG is decoded with stb_vorbis, WAV with SDL; the format is told by the file's first
// bytes, not its extension. A file that fails to decode gives nothing and a log line.
// An OGG sound longer than kStreamAboveSeconds (music) stays encoded and is decoded while it
// plays: a few minutes of float stereo would otherwise take tens of megabytes per track.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;
struct ResourceFile;

struct AudioClip {
  static constexpr std::string_view kKind = "audio";
  static std::vector<std::string_view> extensions() { return {".ogg", ".wav"}; }
  static std::shared_ptr<AudioClip> load(const ResourceFile& file, Resources& resources);

  static constexpr float kStreamAboveSeconds = 10.0f;

  static std::shared_ptr<AudioClip> decode(std::string name, std::span<const uint8_t> bytes,
                                           std::string* error = nullptr,
                                           float streamAboveSeconds = kStreamAboveSeconds);
  static std::shared_ptr<AudioClip> fromOgg(std::string name, std::span<const uint8_t> bytes,
                                            std::string* error = nullptr,
                                            float streamAboveSeconds = kStreamAboveSeconds);
  static std::shared_ptr<AudioClip> fromWav(std::string name, std::span<const uint8_t> bytes,
                                            std::string* error = nullptr);
  // Channels must be 1 or 2 and the rate positive; otherwise nullptr.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples);

  std::string name;
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;    // frames x channels; empty when streamed
  std::vector<uint8_t> encoded;  // a streamed clip's file
  int streamedFrames = 0;

  bool streamed() const { return !encoded.empty(); }
  int frames() const {
    if (streamed()) return streamedFrames;
    return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
  }
  float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
};

}  // namespace engine
