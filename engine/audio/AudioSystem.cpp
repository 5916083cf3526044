#include "engine/audio/AudioSystem.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Live systems, newest last; a stack so that any destruction order leaves a live one current.
std::vector<AudioSystem*>& liveSystems() {
  static std::vector<AudioSystem*> systems;
  return systems;
}
}  // namespace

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
  liveSystems().push_back(this);
}

AudioSystem::~AudioSystem() {
  if (hook_) engine_.scene.RemoveHook(hook_);
  if (sdl_) sdl_->close();
  std::erase(liveSystems(), this);
}

AudioSystem* AudioSystem::current() { return liveSystems().empty() ? nullptr : liveSystems().back(); }

std::shared_ptr<const AudioClip> AudioSystem::loadClip(std::string_view path) {
  return engine_.resources.load<AudioClip>(path);
}

}  // namespace engine
