#pragma once
// Decodes an Ogg Vorbis file in memory a piece at a time, for long sounds (music) that
// would take too much memory decoded whole.
//
//   auto s = engine::VorbisStream::open(bytes);   // nullptr when the data is not Vorbis
//   int got = s->read(buffer, 1024);               // interleaved frames; 0 at the end
//   s->rewind();                                   // back to the first frame (loops)
//
// The bytes must outlive the stream (the clip that owns them is held by whoever plays it).
// After open, reading does not allocate, so the audio thread may call it.

#include <cstdint>
#include <memory>
#include <span>

struct stb_vorbis;

namespace engine {

class VorbisStream {
 public:
  static std::unique_ptr<VorbisStream> open(std::span<const uint8_t> bytes);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Frames in the whole stream, as its last page says.
  int64_t frames() const { return frames_; }

  // Reads up to `maxFrames` frames of `channels()` floats each; returns how many were read.
  int read(float* out, int maxFrames);
  bool rewind();

 private:
  explicit VorbisStream(stb_vorbis* v);
  stb_vorbis* v_;
  int channels_ = 0;
  int sampleRate_ = 0;
  int64_t frames_ = 0;
};

}  // namespace engine
