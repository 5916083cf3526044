/*
 * Lets SDL's audio thread pull frames from the mixer through a static callback. open() brings up
 * the subsystem and then a paused device, resume() starts the callbacks, and close() undoes
 * whichever of the two steps succeeded.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

void SdlAudioDevice::callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  // A stereo float frame is 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
  device->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

bool SdlAudioDevice::open() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning("audio: no audio subsystem: ", SDL_GetError());
    return false;
  }
  subsystemUp_ = true;
  SDL_AudioSpec want{};
  want.freq = mixer_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The final 0 permits no changes to the requested format, which the callback's cast to float
  // relies on.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    log::warning("audio: could not open a device: ", SDL_GetError());
    // No device exists yet, so this only gives the subsystem back.
    close();
    return false;
  }
  log::info("audio: ", SDL_GetCurrentAudioDriver(), " device open at ", have.freq, " Hz");
  return true;
}

void SdlAudioDevice::resume() {
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::pause() {
  if (device_) SDL_PauseAudioDevice(device_, 1);
}

void SdlAudioDevice::close() {
  if (device_) {
    // Closing waits for a running callback, so the mixer is never used after this.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
}

}  // namespace engine
