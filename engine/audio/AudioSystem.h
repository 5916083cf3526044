#pragma once
// The game's sound: one mixer, one output (a real SDL device or the null device), and
// clips loaded by path through the engine's resources.
//
//   engine::AudioSystem audio(engine, {.headless = true});   // before any AudioSource plays
//   auto clip = audio.loadClip("Sounds/BGM/lobby");           // cached by the resources
//   audio.mixer().setGroupVolumeDb(engine::MixerGroup::Music, -10);
//   source->Play();                                            // sources find AudioSystem::current()
//
// Headless (or when no device opens) the null device is advanced once a frame by the
// frame's unscaled delta, so sounds end on the game's clock and a paused game (time scale
// 0) still hears its sounds run out, as with a real device.
// AudioSystem::current() is the one most recently made and still alive (main thread only).
// Make it after its Engine and destroy it first: it hooks the engine's frame.

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"

namespace engine {

class Engine;

class AudioSystem {
 public:
  struct Desc {
    bool headless = true;
    int sampleRate = 48000;
  };

  AudioSystem(Engine& engine, Desc desc);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem* current();

  AudioMixer& mixer() { return mixer_; }
  // nullptr for a missing or unreadable clip (logged once by the resources).
  std::shared_ptr<const AudioClip> loadClip(std::string_view path);

  // The null device when running without a real one, else nullptr.
  NullAudioDevice* nullDevice() { return null_.get(); }
  bool hasRealDevice() const { return sdl_ != nullptr; }

 private:
  Engine& engine_;
  AudioMixer mixer_;
  std::unique_ptr<SdlAudioDevice> sdl_;
  std::unique_ptr<NullAudioDevice> null_;
  int hook_ = 0;
};

}  // namespace engine
