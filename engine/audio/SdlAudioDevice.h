#pragma once
// The real output: an SDL audio device whose callback pulls from our mixer.
//
//   engine::SdlAudioDevice device(mixer);
//   if (!device.open()) ...        // no device: logged; use the null device instead
//   device.resume();               // the device starts paused, so a first sound starts clean
//   device.close();                // also done by the destructor
//
// The device always asks SDL for float stereo at the mixer's rate; SDL converts to what
// the hardware wants. With SDL_AUDIODRIVER=disk the mix goes to the file named by
// SDL_DISKAUDIOFILE, in that same format (raw 32-bit float, stereo).

#include <cstdint>

#include "engine/audio/AudioMixer.h"

namespace engine {

class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  ~SdlAudioDevice() { close(); }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool open();
  void close();
  bool isOpen() const { return device_ != 0; }
  void resume();
  void pause();

 private:
  static void callback(void* self, uint8_t* stream, int bytes);

  AudioMixer& mixer_;
  uint32_t device_ = 0;
  bool subsystemUp_ = false;
};

}  // namespace engine
