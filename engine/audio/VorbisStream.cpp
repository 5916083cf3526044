/*
 * Wraps an stb_vorbis decoder over bytes held by the caller, reading its format once at opening
 * and closing it with the object.
 */
#include "engine/audio/VorbisStream.h"

#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

std::unique_ptr<VorbisStream> VorbisStream::open(std::span<const uint8_t> bytes) {
  // The library takes the length as an int, so larger data is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) return nullptr;
  return std::unique_ptr<VorbisStream>(new VorbisStream(v));
}

VorbisStream::VorbisStream(stb_vorbis* v) : v_(v) {
  stb_vorbis_info info = stb_vorbis_get_info(v_);
  channels_ = info.channels;
  sampleRate_ = static_cast<int>(info.sample_rate);
  frames_ = stb_vorbis_stream_length_in_samples(v_);
}

VorbisStream::~VorbisStream() { stb_vorbis_close(v_); }

int VorbisStream::read(float* out, int maxFrames) {
  if (maxFrames <= 0 || channels_ <= 0) return 0;
  // The library wants room in floats but returns frames: 1024 stereo frames pass 2048.
  return stb_vorbis_get_samples_float_interleaved(v_, channels_, out, maxFrames * channels_);
}

bool VorbisStream::rewind() { return stb_vorbis_seek_start(v_) != 0; }

}  // namespace engine
