#pragma once
// The game's sound: one mixer, one output (a real SDL device or the null device), and
// clips loaded by path through the engine's resources.
//
//   engine::AudioSystem audio(engine, {.headless = true});   // before any AudioSource plays
//   auto clip = audio.loadClip("Sounds/BGM/lobby");           // cached by the resources
//   audio.mixer().setGroupVolumeDb(engine::MixerGroup::Music, -10);
//   source->Play();                             // sources find the AudioSystem of their scene
//
// Headless (or when no device opens) the null device is advanced once a frame by the
// frame's unscaled delta, so sounds end on the game's clock and a paused game (time scale
// 0) still hears its sounds run out, as with a real device.
// It registers on its engine's services (main thread only); the engine and this system may
// be destroyed in either order. The device thread reaches the mixer by the reference it was
// made with, never through the engine.

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Lifetime.h"

namespace engine {

class Engine;
class Scene;
class Component;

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

  // The audio system of that scene's engine, or of the component's; nullptr when none.
  static AudioSystem* of(const Scene& scene);
  static AudioSystem* of(const Component& component);

  AudioMixer& mixer() { return mixer_; }
  // nullptr for a missing or unreadable clip (logged once by the resources).
  std::shared_ptr<const AudioClip> loadClip(std::string_view path);

  // The null device when running without a real one, else nullptr.
  NullAudioDevice* nullDevice() { return null_.get(); }
  bool hasRealDevice() const { return sdl_ != nullptr; }

 private:
  Engine& engine_;
  LifeToken engineLife_;  // the engine may go first
  AudioMixer mixer_;
  std::unique_ptr<SdlAudioDevice> sdl_;
  std::unique_ptr<NullAudioDevice> null_;
  int hook_ = 0;
};

}  // namespace engine
