#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
AudioSystem* g_current = nullptr;
}

AudioSystem::AudioSystem(Engine& engine, Desc desc) : engine_(engine), mixer_(desc.sampleRate) {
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
    hook_ = engine_.scene.AddHook(FrameStage::Input,
                                  [this] { null_->advance(engine_.clock.unscaledDeltaTime()); });
  }
  AudioSource::Register(engine_.scene.registry());
  previous_ = g_current;
  g_current = this;
}

AudioSystem::~AudioSystem() {
  if (hook_) engine_.scene.RemoveHook(hook_);
  if (sdl_) sdl_->close();
  if (g_current == this) g_current = previous_;
}

AudioSystem* AudioSystem::current() { return g_current; }

std::shared_ptr<const AudioClip> AudioSystem::loadClip(std::string_view path) {
  return engine_.resources.load<AudioClip>(path);
}

}  // namespace engine
