#pragma once
// A small particle system: emission over time and in bursts, straight-line motion, colour and
// size over each particle's life. It runs on the scaled clock.
//
//   auto* ps = go->AddComponent<ParticleSystem>();
//   ps->looping = false; ps->duration = 1; ps->rateOverTime = 0;
//   ps->bursts = {{.time = 0, .count = 10}};
//   ps->startLifetime = 1;
//   ps->Play();                          // also at Awake when playOnAwake, and when shown
//                                        // again after it finished (a pooled effect)
//   ... frames pass ...
//   for (const Particle& p : ps->particles()) use(p.position, p.color, p.size);
//   ps->Stop();                          // emission ends, live particles run out
//   ps->Clear();                         // every live particle goes now
//
// Each Update advances it by the scaled frame delta x simulationSpeed; Simulate(dt) does the
// same by hand. A particle made at playback time te inside a step starts aged (now - te), so
// lifetimes are exact whatever the frame rate. Particles keep their birth order.
// Draw it with a ParticleSystemRenderer on the same object. Template fields: the names of the
// fields below ("duration", "looping", "startDelay", "startLifetime", "startSpeed", "startSize",
// "startRotation" in radians, "startColor", "gravityModifier", "simulationSpeed", "playOnAwake",
// "maxParticles", "rateOverTime", "shapeAngle", "shapeRadius"), plus "simulationSpace"
// ("local" | "world"), "shape" ("cone" | "sphere"), "seed", "bursts" ([{"time", "count"}]),
// "colorOverLifetime" (gradient keys) and "sizeOverLifetime" (a curve); the last two switch
// their module on.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ColorGradient.h"

namespace engine {

struct Particle {
  Vector3 position;  // world space, or the system's local space (simulationSpace)
  Vector3 velocity;
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  float startSize = 1.0f;
  float size = 1.0f;      // startSize x size over lifetime
  float rotation = 0.0f;  // radians, about the view axis
  Color startColor;
  Color32 color;  // startColor x colour over lifetime
  float age() const { return startLifetime - remainingLifetime; }
};

struct ParticleBurst {
  float time = 0.0f;  // playback time of the cycle
  int count = 0;
};

enum class SimulationSpace { Local, World };
enum class EmitShape { Sphere, Cone };

class ParticleSystem : public Component {
 public:
  ENGINE_CLONEABLE(ParticleSystem)

  // Main values.
  float duration = 5.0f;
  bool looping = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  float startSizeMultiplier = 1.0f;  // for code that scales an effect
  float startRotation = 0.0f;        // radians
  Color startColor = Color::white();
  float gravityModifier = 0.0f;  // x 9.81 down
  float simulationSpeed = 1.0f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool playOnAwake = true;
  int maxParticles = 1000;
  // Emission.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  // Shape: a sphere of directions, or a cone about local +z; emitted from within radius.
  EmitShape shape = EmitShape::Cone;
  float shapeAngle = 25.0f;  // degrees
  float shapeRadius = 0.0f;
  // Over lifetime (fraction of life 0..1).
  bool useColorOverLifetime = false;
  ColorGradient colorOverLifetime;
  bool useSizeOverLifetime = false;
  AnimationCurve sizeOverLifetime;
  uint64_t randomSeed = 1;

  void Play();
  void Stop();
  void Clear();
  // Back to the state a new instance of the same settings has after its Awake (no particles,
  // its seed again, playing from the start when it plays on awake), for an object used again.
  // Like a new one, it waits for the next frame when this happens during the Update stage.
  void Rewind();
  // Emits now, at playback time "now", whatever the emission settings.
  void Emit(int count);
  void Simulate(float dt);

  // Emitting, or still showing particles.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  // Seconds into the current cycle (after the start delay).
  float time() const { return time_; }
  // Start delay plus duration: one cycle from Play.
  float totalLength() const { return startDelay + duration; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  // Copies the live particles into `out` (resized); returns the count.
  int GetParticles(std::vector<Particle>& out) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void readFields(const FieldReader& fields) override;

 private:
  void Age(float dt);
  void RefreshLooks();
  void RunEmission(float dt);
  // Emits the `count` rate particles of a segment that began at `stepStart` with the fraction
  // `carried` already counted; `now` is the playback time at the end of the whole step.
  void EmitSpread(int count, float stepStart, float carried, float now);
  // How many more particles fit under maxParticles.
  int room() const;
  void EmitOne(float age);

  std::vector<Particle> particles_;
  Random random_{1};
  bool emitting_ = false;
  bool seeded_ = false;
  float delayLeft_ = 0.0f;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
  int64_t rewoundInFrame_ = -1;  // Update skips the frame of a rewind
};

}  // namespace engine
