/*
 * Turns the bytes of an Ogg Vorbis or WAV file into an AudioClip. load calls decode, which picks
 * fromOgg or fromWav by the leading bytes; both hand their float samples to fromSamples, except
 * that a long Ogg sound keeps its encoded bytes instead. Failures come back as nullptr, with a
 * reason in the optional error string that load writes to the log. The sample rate stays as the
 * file has it, and AudioMixer steps through the clip at a matching pace.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/VorbisStream.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool startsWith(std::span<const uint8_t> bytes, const char* magic) {
  size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) return nullptr;
  // Five stereo samples become four, which is two frames. The channel check above also keeps this
  // remainder from dividing by zero.
  samples.resize(samples.size() - samples.size() % channels);  // whole frames only
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromOgg(std::string name, std::span<const uint8_t> bytes,
                                              std::string* error, float streamAboveSeconds) {
  // stb_vorbis takes the size as an int, so a larger one could not be passed on.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    setError(error, "file too large");
    return nullptr;
  }
  // The probe supplies channels, rate and length, which settle whether to stream before any sample
  // buffer is built.
  std::unique_ptr<VorbisStream> probe = VorbisStream::open(bytes);
  if (!probe) {
    setError(error, "not a readable Ogg Vorbis stream");
    return nullptr;
  }
  if (probe->channels() != 1 && probe->channels() != 2) {
    setError(error,
             "only mono and stereo sounds are played, this one has " + std::to_string(probe->channels()));
    return nullptr;
  }
  // Strictly longer: at 44100 Hz and a limit of 10 s, 441000 frames are decoded here and 441001
  // are streamed. A length of 0, or one too large for the int streamedFrames, also goes to the
  // full decode.
  if (probe->sampleRate() > 0 && probe->frames() > 0 && probe->frames() <= INT32_MAX &&
      static_cast<double>(probe->frames()) / probe->sampleRate() > streamAboveSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = probe->sampleRate();
    clip->channels = probe->channels();
    clip->streamedFrames = static_cast<int>(probe->frames());
    // The clip needs its own copy, since bytes is only a view. A non-empty encoded is also what
    // makes streamed() true.
    clip->encoded.assign(bytes.begin(), bytes.end());
    return clip;
  }
  int channels = 0;
  int rate = 0;
  short* pcm = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &pcm);
  if (frames < 0 || !pcm) {
    setError(error, "not a readable Ogg Vorbis stream");
    return nullptr;
  }
  if (channels != 1 && channels != 2) {
    std::free(pcm);
    setError(error, "only mono and stereo sounds are played, this one has " + std::to_string(channels));
    return nullptr;
  }
  // frames counts samples per channel, so stereo needs twice as many floats.
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  // -32768 becomes -1.0 and 32767 lands just under 1.0.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = pcm[i] / 32768.0f;
  std::free(pcm);
  return fromSamples(std::move(name), rate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string name, std::span<const uint8_t> bytes,
                                              std::string* error) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    setError(error, "file too large");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw, on failure too.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
    setError(error, std::string("not a readable WAV file: ") + SDL_GetError());
    return nullptr;
  }
  if (wav.channels != 1 && wav.channels != 2) {
    SDL_FreeWAV(buffer);
    setError(error, "only mono and stereo sounds are played, this one has " + std::to_string(wav.channels));
    return nullptr;
  }
  if (length == 0) {
    // Nothing to convert (and no buffer to copy from).
    SDL_FreeWAV(buffer);
    return fromSamples(std::move(name), wav.freq, wav.channels, {});
  }
  SDL_AudioCVT cvt;
  // Rate and channels are the same on both sides, so only the sample format changes.
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) < 0) {
    SDL_FreeWAV(buffer);
    setError(error, std::string("unsupported WAV sample format: ") + SDL_GetError());
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the grown data: 1000 bytes of 16-bit
  // samples turn into 2000 bytes of float.
  std::vector<uint8_t> work(static_cast<size_t>(length) * cvt.len_mult);
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    setError(error, std::string("WAV conversion failed: ") + SDL_GetError());
    return nullptr;
  }
  // len_cvt holds the size after a conversion; data that is already native float keeps its length.
  size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  std::vector<float> samples(outBytes / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  return fromSamples(std::move(name), wav.freq, wav.channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::decode(std::string name, std::span<const uint8_t> bytes,
                                             std::string* error, float streamAboveSeconds) {
  if (startsWith(bytes, "OggS")) return fromOgg(std::move(name), bytes, error, streamAboveSeconds);
  if (startsWith(bytes, "RIFF")) return fromWav(std::move(name), bytes, error);
  setError(error, "neither Ogg nor WAV");
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::load(const ResourceFile& file, Resources&) {
  // The clip's name is the last part of its path, as the game compares clips by name.
  std::string name = std::filesystem::path(file.path).filename().string();
  std::string error;
  auto clip = decode(name, file.bytes, &error);
  if (!clip) log::warning("sound \"", file.path, "\" not loaded: ", error);
  return clip;
}

}  // namespace engine
