#pragma once
// The base of every fighting or blocking thing in a stage: built from its character row,
// placed, moved, knocked back and drawn once a frame through the unit registry.
//
//   auto monster = std::make_unique<MyMonster>();
//   monster->attach(stage);                               // the stage it reads (IActorStage)
//   if (!monster->init(2001, "idle", Direction::L)) return;  // no such row: logged, not created
//   monster->team = Team::TEAM_B;
//   Actor& m = units.insertActor(std::move(monster));   // the registry owns it from here
//   UnitHandle<Actor> h = m.handle();                    // what others keep
//
// The frame (`process`): with a frame time above 0 the status effects, the scripted move or
// knockback, the schedule, the class's own `ActorProcess`, the colour overlays and the
// carried effects; always, also while paused, the world-limit clamp, the renderer and the
// hit cool-down. Buffs are ticked by the player's own step (`processBuffs`).
//
// Barricades and pets are told apart by kind (set by their constructors), so the hot
// loops test a byte instead of casting.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actors/Buff.h"
#include "actors/DamageNumber.h"
#include "actors/MoveTo.h"
#include "actors/OverlayColors.h"
#include "actors/Schedule.h"
#include "actors/UnitHandle.h"
#include "actors/abnormal.h"
#include "actors/childEffect.h"
#include "actors/skill.h"
#include "core/Direction.h"
#include "core/Point.h"
#include "engine/core/BlockRecycler.h"
#include "engine/core/Color.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "render/ActorRenderer.h"

class IActorStage;
namespace SOTable {
struct CharacterInfo;
}

enum class Team : int32_t { TEAM_A = 0, TEAM_B = 1 };
enum class PlayerType : int32_t { PLAYER = 0, CPU = 1 };

class Actor {
 public:
  // "idle", "run", "dead", "hit".
  static const std::array<std::string_view, 4> baseActions;
  // At this weight or more an actor is never knocked back.
  static constexpr float kUnmovableWeight = 100.0f;

  Actor() = default;
  virtual ~Actor() = default;
  // Monsters come and go every frame: their memory is recycled (the virtual destructor
  // passes a derived class's own size).
  static void* operator new(std::size_t n) { return engine::BlockRecycler::take(n); }
  static void operator delete(void* p, std::size_t n) noexcept { engine::BlockRecycler::give(p, n); }
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

 protected:
  enum class Kind : uint8_t { Unit, Barricade, Pet, Player };

 public:
  // Kept by the unit registry: the actor's place in its list and in its spatial grid.
  struct RegistrySlot {
    uint32_t index = 0;
    int32_t cellX = 0;
    int32_t cellZ = 0;
    int32_t bucket = -1;  // -1: not filed
    uint32_t entry = 0;
  };

  // What the registry's walks, queries and contact step read of every actor several times a
  // frame, kept together at the front so that a visit reads one or two cache lines.
  engine::Vector3 position;
  float radius = 0.0f;
  float hp = 0.0f;
  Team team = Team::TEAM_B;
  float damageTime = -1.0f;  // counts down every frame; 0 or more means "just hit"
  float weight = 1.0f;
  // This frame's speed. Actors with a row recompute it from the formula (`computeSpeed`)
  // before the clamp of every frame, so the registry's contact step reads the current
  // value; actors without a row keep what their creator wrote.
  float speed = 0.0f;
  bool beRelease = false;

 private:
  Kind kind_ = Kind::Unit;

 public:
  RegistrySlot registrySlot;

  float deathTime = -1.0f;
  std::optional<Schedule> _schedule;
  std::optional<MoveTo> _moveTo;  // while set it replaces knockback
  bool AttackChecker = true;
  std::vector<Buff> buffList;
  float damageAnimationTime = -1.0f;
  PlayerType playerType = PlayerType::CPU;
  int32_t _id = 0;
  std::unique_ptr<ActorRenderer> _Anim;  // null for actors that draw themselves
  float skillAngle = 0.0f;
  float baseAngle = 0.0f;
  float baseHeight = 0.0f;
  float pelvispos = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  engine::Quaternion direction;  // facing: direction * (0, 0, 1); set through setDirection
  float maxhp = 0.0f;
  float atk = 0.0f;
  float attack = 0.0f;  // the row's Force
  float height = 0.0f;
  Point tileposition;
  ActorColors colors = {0.1844f, 0.1844f, 0.1844f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f};
  // Summed into colors[4..7] every frame. This list and the status effects are recycled
  // memory: every hit adds to them, and the crowd is renewed every frame.
  std::vector<OverlayColors, engine::RecyclingAllocator<OverlayColors>> overlaycolors;
  std::vector<childEffect> effects;
  std::vector<abnormal, engine::RecyclingAllocator<abnormal>> abnormals;
  float speedupOptionValue = 0.0f;
  float speedMultiply = 1.0f;
  float moving = 0.0f;
  engine::Vector3 movingDir;
  engine::Vector3 knockbackDir;
  float knockbackTime = -1.0f;  // a hit sets 1; counts down twice as fast as the clock
  float knockbackRange = 0.0f;
  engine::Vector3 firstPosition;
  // The actor's skill slots, in the order gained (recycled memory, as the overlays).
  std::vector<std::unique_ptr<skill>, engine::RecyclingAllocator<std::unique_ptr<skill>>> skills;

  // The stage the actor reads; set before `init`. Actors without one (the registry's own
  // tests) have no row, no clamp and no knockback curve.
  void attach(IActorStage& stage) { stage_ = &stage; }
  IActorStage* stage() const { return stage_; }
  // The character row, nullptr before a successful `init`.
  const SOTable::CharacterInfo* info() const { return info_; }

  // The common set-up from a character row. False, with a log line naming the id, when the
  // row (or the stage) is missing: the creator then drops the actor. Registering in the
  // registry is the creator's (it owns the actor until then). The row's skills above 0 are
  // equipped at level 1 last.
  bool init(int32_t characterID, std::string_view action, Direction facing);
  virtual bool init(Point pos, int32_t characterID, std::string_view action, Direction facing);
  virtual bool init(engine::Vector3 pos, int32_t characterID, std::string_view action, Direction facing);

  // The per-frame update (delta 0 while paused), called by the registry.
  virtual void process(float delta);

  virtual float GetMaxHp() const;
  virtual float getAttk() const { return attack; }
  virtual void Release();
  // Fires the on-kill options (65 and 33 for foes of the player; 30, 70 and 23 for any
  // death that reaches here), plays the death effect (when asked) and "dead"; subclasses
  // add loot and release.
  virtual void Ondead(bool hasEffect);
  // Ignored while hp is 0 or less or the action is "hit" or "dead". Otherwise the damage is
  // raised by the player's options (for anyone but the player), shown as a number, flashed
  // toward `color` for half a second and taken through setHp, which may start the death;
  // "hit" plays unless ignored or dead.
  virtual void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color,
                        int32_t skillId, bool IgnoreAction);
  // Sets hp; at 0 or below it stays 0 and the actor dies, once, unless already "dead".
  void setHp(float value);
  // A floating number for the damage at the body centre.
  void SetDamageFx(EDamageFxType kind, float damage);
  // The on-kill options of the player's equipment that an elite's, boss's or sequence
  // boss's death fires: brave buffs (20, 40, 62) and the circular waves (50, with 51).
  void EliteBossBossDeadCheck();
  // Bosses call it on every hit: with a next phase in the row the arena is locked at once,
  // and at or below the row's share of hit points the next phase appears. True when it did.
  bool checkPhase(float hpRate);
  virtual bool lookatTarget(bool /*isCheck*/) { return false; }
  virtual bool RotateAroundTarget() { return false; }
  virtual bool HasAgies() const { return false; }
  // Empties the skill slots (their aim indicators go with them).
  virtual void ReleaseAllSkill();
  // Gains a skill or a level of it. A row that excludes nothing (IgnoreSkill starting below
  // 0) raises the first slot of that id to `level`, or adds one; a row with exclusions takes
  // off every slot it names and always adds a new one. A skill without a row is logged and
  // not equipped; an empty IgnoreSkill counts as no exclusions (logged once).
  virtual void EquipmentSkill(int32_t skillID, int32_t level);

  // Faces the rotation: the renderer is told R for a yaw up to 180 degrees, L above.
  void setDirection(engine::Quaternion facing);
  // The same for the rotation of `yaw` degrees about the vertical axis, whose side is read
  // from the yaw itself unless it lies within a hair of a half turn.
  void faceYaw(float yaw);
  // The speed formula: the player's and pet's with options, passives and the DNA bonus;
  // any other actor's from its row and the stage's enemy rate; 0 without a row.
  float computeSpeed() const;
  // Seconds to reach the point at `rate` times the current speed.
  float caculateTime(engine::Vector3 point, float rate) const;
  void SetSchedule(Schedule schedule) { _schedule = std::move(schedule); }

  // A new buff, except that a brave type (above 65535) merges into the first brave buff
  // there is: its type gains the bits, the value goes to the new kind's index (with the
  // heal's interval), and with option 63 it also gains CoolTimeDown at the same value.
  void insertBuff(int32_t type, float term, float duration, float value);
  // Every buff whose low 8 type bits equal `type`, in list order.
  void FindBuff(int32_t type, const std::function<void(Buff&)>& action);
  // Takes off the first brave buff.
  void RemoveBrave();
  // One frame of every buff; those that ran out leave.
  void processBuffs(float delta);
  // The overlay colour: the sum of the live tweens, newest first; spent ones leave.
  void processColor(float delta);

  // The renderer's clip when there is one; actors that draw themselves keep the name here.
  bool isAction(std::string_view name) const;
  void setAction(std::string_view name);
  const std::string& action() const { return _Anim ? _Anim->clipname : action_; }

  bool isBarricade() const { return kind_ == Kind::Barricade; }
  bool isPet() const { return kind_ == Kind::Pet; }
  // The player and the pet move by the player's speed formula.
  bool usesPlayerSpeed() const { return kind_ == Kind::Player || kind_ == Kind::Pet; }

  UnitHandle<Actor> handle() const { return {const_cast<Actor*>(this), life_.token()}; }
  // Handles report gone from now on; the registry calls it when the actor leaves its list.
  void endLifetime() { life_.end(); }

 protected:
  explicit Actor(Kind kind) : kind_(kind) {}
  virtual void ActorProcess(float /*delta*/) {}

 private:
  void processMoveTo(float delta);
  void processKnockback(float delta);
  void clampToWorld();
  void drawFrame(float delta);
  float raiseDamage(float damage, EDamageFxType& kind);
  void processAbnormals(float delta);
  void applyKillOptions();
  // Whether the kill count is a multiple of the option's whole value 0; a value below 1
  // (or beyond an int) is bad table data: logged once, never fires.
  bool everyKills(int32_t option, float every);

  std::string action_ = "idle";
  IActorStage* stage_ = nullptr;
  const SOTable::CharacterInfo* info_ = nullptr;
  bool phaseProblemLogged_ = false;
  bool tweenCurveLogged_ = false;
  engine::Lifetime life_;
};

// The facing yaw in degrees of a ground direction (x, z): 0 faces +z, 90 faces +x.
float facingYaw(float x, float z);
// (x, y, z) turned by `degrees` about the vertical axis.
engine::Vector3 turnAboutY(engine::Vector3 v, float degrees);
// R for a yaw (any range) up to 180 degrees once brought into [0, 360), L above.
Direction facingSide(float yaw);
// The side `setDirection` tells for `rotation`, the turn of `yaw` degrees about the vertical
// axis, read from the yaw when that gives the same answer (see the definition).
Direction facingSideOfYaw(float yaw, const engine::Quaternion& rotation);
