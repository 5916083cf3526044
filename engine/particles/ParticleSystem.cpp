#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// A tiny duration with a long frame would otherwise loop many times in one step.
constexpr int kMaxCyclesPerStep = 16;
}  // namespace

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  // An effect shown again after it finished (a pooled hit, say) plays again, as a new one
  // would; one hidden while still playing goes on from where it was.
  if (playOnAwake && !isPlaying()) Play();
}

void ParticleSystem::Play() {
  if (!seeded_) {
    random_.Seed(randomSeed);
    seeded_ = true;
  }
  if (emitting_) return;
  emitting_ = true;
  delayLeft_ = std::max(0.0f, startDelay);
  time_ = 0.0f;
  rateCarry_ = 0.0f;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Rewind() {
  particles_.clear();
  random_ = Random{1};
  emitting_ = false;
  seeded_ = false;
  delayLeft_ = 0.0f;
  time_ = 0.0f;
  rateCarry_ = 0.0f;
  if (playOnAwake) Play();
  // A new component enabled while the frame's updates run gets its first one next frame.
  rewoundInFrame_ = gameObject() ? scene().clock().frameCount() : -1;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out.assign(particles_.begin(), particles_.end());
  return particleCount();
}

void ParticleSystem::Update() {
  if (rewoundInFrame_ == scene().clock().frameCount()) return;
  rewoundInFrame_ = -1;
  Simulate(scene().clock().deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  float step = dt * std::max(0.0f, simulationSpeed);
  if (step <= 0.0f) return;
  Age(step);
  if (emitting_) RunEmission(step);
  RefreshLooks();
}

void ParticleSystem::Age(float dt) {
  const Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleSystem::RefreshLooks() {
  for (Particle& p : particles_) {
    float life = p.startLifetime > 0.0f ? Mathf::Clamp01(p.age() / p.startLifetime) : 0.0f;
    Color c = p.startColor;
    if (useColorOverLifetime) c = c * colorOverLifetime.Evaluate(life);
    p.color = c.toColor32();
    p.size = p.startSize * (useSizeOverLifetime ? sizeOverLifetime.Evaluate(life) : 1.0f);
  }
}

void ParticleSystem::RunEmission(float dt) {
  if (delayLeft_ > 0.0f) {
    float used = std::min(delayLeft_, dt);
    delayLeft_ -= used;
    dt -= used;
    if (dt <= 0.0f) return;
  }
  const float cycle = duration > 0.0f ? duration : 0.0f;
  float left = dt;
  // Walk the step cycle by cycle: bursts in [from, to) of each, then the rate.
  for (int cycles = 0; left > 0.0f && cycles < kMaxCyclesPerStep; ++cycles) {
    float from = time_;
    float to = std::min(cycle, from + left);
    float used = to - from;
    // `left` after this segment is how long ago (before now) its end lies.
    float endAge = left - used;
    for (const ParticleBurst& b : bursts)
      if (b.time >= from && (b.time < to || (cycle == 0.0f && from == 0.0f))) {
        int n = std::min(std::max(0, b.count), room());
        for (int i = 0; i < n; ++i) EmitOne(endAge + (to - b.time));
      }
    if (rateOverTime > 0.0f) {
      const float carried = rateCarry_;
      rateCarry_ += rateOverTime * used;
      const float whole = std::floor(rateCarry_);
      rateCarry_ -= whole;
      if (!std::isfinite(rateCarry_)) rateCarry_ = 0.0f;
      // More than fits is dropped; the compare also keeps a huge count out of the int cast.
      const int n = whole < static_cast<float>(room()) ? static_cast<int>(whole) : room();
      EmitSpread(n, from, carried, from + left);
    }
    time_ = to;
    left -= used;
    if (time_ >= cycle) {
      if (!looping) {
        emitting_ = false;
        return;
      }
      time_ = 0.0f;
      if (cycle == 0.0f) break;  // a zero-length loop emits its bursts once per step
    }
  }
}

void ParticleSystem::EmitSpread(int count, float stepStart, float carried, float now) {
  // The i-th is born where the running count rateOverTime x t, started at `carried`, reaches
  // i + 1: the same instants however the frames cut the time.
  for (int i = 0; i < count; ++i) {
    float born = stepStart + (static_cast<float>(i + 1) - carried) / rateOverTime;
    EmitOne(std::max(0.0f, now - born));
  }
}

int ParticleSystem::room() const { return std::max(0, maxParticles - particleCount()); }

void ParticleSystem::Emit(int count) {
  count = std::min(count, room());
  for (int i = 0; i < count; ++i) EmitOne(0.0f);
}

void ParticleSystem::EmitOne(float age) {
  if (particleCount() >= maxParticles) return;
  const float lifetime = startLifetime;
  if (age >= lifetime) return;  // already over
  Vector3 dir;
  if (shape == EmitShape::Sphere) {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform around it.
    float z = random_.Range(-1.0f, 1.0f);
    float a = random_.Range(0.0f, 2.0f * Mathf::PI);
    float r = Mathf::Sqrt(std::max(0.0f, 1.0f - z * z));
    dir = {r * Mathf::Cos(a), r * Mathf::Sin(a), z};
  } else {
    float spread = Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad;
    float cosMax = Mathf::Cos(spread);
    float z = random_.Range(cosMax, 1.0f);
    float a = random_.Range(0.0f, 2.0f * Mathf::PI);
    float r = Mathf::Sqrt(std::max(0.0f, 1.0f - z * z));
    dir = {r * Mathf::Cos(a), r * Mathf::Sin(a), z};
  }
  Particle p;
  p.position = dir * (shapeRadius > 0.0f ? random_.Range(0.0f, shapeRadius) : 0.0f);
  p.velocity = dir * startSpeed;
  if (simulationSpace == SimulationSpace::World && transform()) {
    p.position = transform()->TransformPoint(p.position);
    p.velocity = transform()->TransformDirection(p.velocity);
  }
  p.startLifetime = lifetime;
  p.remainingLifetime = lifetime - age;
  p.position += p.velocity * age;
  p.startSize = startSize * startSizeMultiplier;
  p.size = p.startSize;
  p.rotation = startRotation;
  p.startColor = startColor;
  p.color = startColor.toColor32();
  particles_.push_back(p);
}

void ParticleSystem::readFields(const FieldReader& f) {
  Component::readFields(f);
  duration = f.number("duration", duration);
  looping = f.boolean("looping", looping);
  startDelay = f.number("startDelay", startDelay);
  startLifetime = f.number("startLifetime", startLifetime);
  startSpeed = f.number("startSpeed", startSpeed);
  startSize = f.number("startSize", startSize);
  startRotation = f.number("startRotation", startRotation);
  startColor = f.color("startColor", startColor);
  gravityModifier = f.number("gravityModifier", gravityModifier);
  simulationSpeed = f.number("simulationSpeed", simulationSpeed);
  simulationSpace =
      f.choice("simulationSpace", {{"local", SimulationSpace::Local}, {"world", SimulationSpace::World}},
               simulationSpace);
  playOnAwake = f.boolean("playOnAwake", playOnAwake);
  maxParticles = f.integer("maxParticles", maxParticles);
  rateOverTime = f.number("rateOverTime", rateOverTime);
  shape = f.choice("shape", {{"sphere", EmitShape::Sphere}, {"cone", EmitShape::Cone}}, shape);
  shapeAngle = f.number("shapeAngle", shapeAngle);
  shapeRadius = f.number("shapeRadius", shapeRadius);
  randomSeed = static_cast<uint64_t>(f.integer("seed", static_cast<int>(randomSeed)));
  const Json& j = f.json();
  if (auto b = j.find("bursts"); b != j.end() && !b->is_array()) {
    f.bad("bursts");
  } else if (b != j.end()) {
    bursts.clear();
    for (const Json& burst : *b) {
      if (!burst.is_object()) {
        f.bad("bursts");
        continue;
      }
      FieldReader fields = f.with(burst);  // logs and falls back on bad values
      bursts.push_back({fields.number("time", 0.0f), fields.integer("count", 0)});
    }
  }
  if (auto c = j.find("colorOverLifetime"); c != j.end()) {
    if (auto g = ColorGradient::FromJson(*c)) {
      colorOverLifetime = *g;
      useColorOverLifetime = true;
    } else {
      f.bad("colorOverLifetime");
    }
  }
  if (auto s = j.find("sizeOverLifetime"); s != j.end()) {
    std::string why;
    if (auto curve = AnimationCurve::fromJson(*s, &why)) {
      sizeOverLifetime = *curve;
      useSizeOverLifetime = true;
    } else {
      f.bad("sizeOverLifetime", why);
    }
  }
}

}  // namespace engine
