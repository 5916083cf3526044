/*
 * Gives the mixer one output and publishes the system on the engine's services, where of() finds
 * it for a scene or component. The SDL device is tried unless headless; otherwise, or if it fails
 * to open, a scene hook advances the null device.
 */
#include "engine/audio/AudioSystem.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, Desc desc)
    : engine_(engine), engineLife_(engine.scene.lifetime()), mixer_(desc.sampleRate) {
  if (!desc.headless) {
    sdl_ = std::make_unique<SdlAudioDevice>(mixer_);
    if (sdl_->open()) {
      sdl_->resume();
    } else {
      log::warning("audio: playing silently");
      sdl_.reset();
    }
  }
  if (!sdl_) {
    null_ = std::make_unique<NullAudioDevice>(mixer_);
    hook_ = engine_.scene.addHook(FrameStage::Input,
                                  [this] { null_->advance(engine_.clock.unscaledDeltaTime()); });
  }
  AudioSource::Register(engine_.scene.registry());
  engine_.services.set<AudioSystem>(this);
}

AudioSystem::~AudioSystem() {
  if (sdl_) sdl_->close();
  // With the engine gone, its scene and services must not be touched, so only the device is
  // closed.
  if (engineLife_.gone()) return;
  if (hook_) engine_.scene.removeHook(hook_);
  // Another system may have registered since, and its entry must stay.
  if (engine_.services.get<AudioSystem>() == this) engine_.services.set<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::of(const Scene& scene) { return scene.services().get<AudioSystem>(); }

AudioSystem* AudioSystem::of(const Component& component) {
  // A component without a game object has no scene to ask.
  return component.gameObject() ? of(component.scene()) : nullptr;
}

std::shared_ptr<const AudioClip> AudioSystem::loadClip(std::string_view path) {
  if (engineLife_.gone()) {
    log::warning("audio: no engine to load \"", path, "\" from");
    return nullptr;
  }
  return engine_.resources.load<AudioClip>(path);
}

}  // namespace engine
