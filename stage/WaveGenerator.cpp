/*
 * Runs a stage's wave script as a queue with one current line, driven by process once a frame. A
 * due event line acts and is cleared; a spawn or boss line acts when waveTime is exactly zero, and
 * nextLine takes over once ElapsedTime has passed the line's end. The lock in the registry's arena
 * stops this clock: boss fights and scripted walks set it, and the script's end is not reported
 * while it holds. Draws share one random service, so adding or reordering one changes the rest of
 * a seeded run.
 */
#include "stage/WaveGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "actors/ActorClasses.h"
#include "actors/ActorStage.h"
#include "core/tables/characters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "stage/BossArena.h"
#include "stage/UnitManager.h"

using engine::Vector3;

namespace {

bool isInstant(const Wave& w) { return w.type == Wave::Type::NORMAL && w.endTime == w.startTime; }

// Event lines act when due and are then done; spawn, boss and warning lines are not events.
bool isEvent(Wave::Type t) { return t >= Wave::Type::ADDONMAP && t <= Wave::Type::DDIYONG; }

void trace(const Wave& w) {
  engine::log::info("curWave:", Wave::typeName(w.type), ",", w.startTime, "-", w.endTime);
}

}  // namespace

WaveGenerator::WaveGenerator(WaveScript script, const WaveLinks& links)
    : waves(std::move(script.waves)), links_(links) {
  if (!waves.empty()) {
    currentWave = std::move(waves.front());
    waves.pop_front();
  }
  ElapsedTime = 0.0f;
  waveTime = 0.0f;
  waveDirection = {0, 1, 2, 3};
  isEnd = false;
}

WaveGenerator::~WaveGenerator() = default;

ArenaBounds& WaveGenerator::arena() { return links_.units.arena; }
const ArenaBounds& WaveGenerator::arena() const { return links_.units.arena; }

WorldLimits WaveGenerator::limits() const { return links_.session.actorStage().limits(); }

bool WaveGenerator::hasNoneDirect() const {
  return std::find(waveDirection.begin(), waveDirection.end(), -1) != waveDirection.end();
}

bool WaveGenerator::visibleBarricade(float x, float z) const { return BossArena::visible(limits(), x, z); }

// Events are tested before the pause and lock check, so a due one fires even while the clock
// stands still; spawning and both timers wait. Once an event has cleared itself, the next line is
// fetched at the end of the same frame if nothing holds the clock.
void WaveGenerator::process(float delta) {
  if (isEnd) return;
  for (std::size_t i = mapAnimationPlayers.size(); i-- > 0;)
    if (!mapAnimationPlayers[i].process(delta)) mapAnimationPlayers.erase(mapAnimationPlayers.begin() + i);

  if (currentWave && due(*currentWave, delta)) fireEvent(delta);
  if (!currentWave && waves.empty() && !arena().isLock) {
    nextLine();  // the end, also while paused
    return;
  }
  if (delta == 0.0f || arena().isLock) return;

  if (itemboxTime == 0.0f) generateItemBox();
  // Zero in waveTime signals a step, so it is tested before delta is added. With interval 0.5 and
  // frames of 0.2 the timer reads 0, 0.2, 0.4 and wraps at 0.6: a step comes every third frame and
  // the excess is dropped.
  if (waveTime == 0.0f && currentWave && due(*currentWave, delta)) {
    if (currentWave->isBoss())
      generateBoss();
    else if (currentWave->type == Wave::Type::NORMAL)
      generateWave(false);
  }

  waveTime += delta;
  itemboxTime += delta;
  if (itemboxTime >= kItemBoxInterval) itemboxTime = 0.0f;
  ElapsedTime += delta;
  if (currentWave) {
    if (waveTime >= currentWave->waveTime) waveTime = 0.0f;
    // generateBoss has put a boss line's end one second before its start: a boss at 60 gets end
    // 59, so nextLine runs in the same frame.
    if (ElapsedTime <= currentWave->endTime) return;
  }
  nextLine();
}

void WaveGenerator::fireEvent(float /*delta*/) {
  const Wave& w = *currentWave;
  switch (w.type) {
    case Wave::Type::MONSTER_WAVE:
      if (OnWarning) OnWarning();
      waveTime = 0.0f;
      return;  // stays current
    case Wave::Type::ADDONMAP:
      engine::log::info("MapFilename:", w.mapfilename);
      links_.ground.addTopPiece(w.mapfilename);
      break;
    case Wave::Type::USEBOMB:
      links_.session.playOneShot(kBombSound, links_.camera.cameraPosition());
      links_.units.AllEnemyDead();
      break;
    case Wave::Type::USEMAGNET: links_.session.magnetPickups(); break;
    case Wave::Type::MOVETO: moveTo(w); break;
    case Wave::Type::WARPMAP: warp(w); break;
    case Wave::Type::PLAYANYMATION: playGroundAnimation(w); break;
    case Wave::Type::DDIYONG: showAlert(); break;
    default: return;  // spawn and boss lines act in their own step
  }
  currentWave.reset();
}

// Under a lock the end is only put off: process comes back here once the lock clears. isEnd is set
// before the callback, so a process call made from OnStageClear returns at once.
void WaveGenerator::reportEnd() {
  currentWave.reset();
  if (arena().isLock) return;
  isEnd = true;
  if (OnStageClear) OnStageClear();
}

// Takes lines off the queue until one has to wait. Instant lines in a row all spawn within this
// call; a spawn, event or boss line becomes current and ends the loop.
void WaveGenerator::nextLine() {
  if (waves.empty()) return reportEnd();
  while (!waves.empty()) {
    Wave w = std::move(waves.front());
    waves.pop_front();
    if (isInstant(w)) {
      currentWave = std::move(w);
      generateWave(true);
      if (waves.empty()) return reportEnd();
      continue;
    }
    if (w.type == Wave::Type::NORMAL) {
      trace(w);
      currentWave = std::move(w);
      waveTime = 0.0f;
      return;
    }
    // isEvent is a range test on the enum, 5 to 11, so a new type's number decides whether it is
    // kept here.
    if (isEvent(w.type)) {
      currentWave = std::move(w);
      return;
    }
    if (w.type == Wave::Type::MONSTER_WAVE) {
      // Dropped: the line that was current stays current for one more frame.
      if (OnWarning) OnWarning();
      waveTime = 0.0f;
      return;
    }
    // A boss line.
    w.endTime = w.startTime;
    trace(w);
    currentWave = std::move(w);
    waveTime = 0.0f;
    return;
  }
}

int32_t WaveGenerator::drawSide() {
  return waveDirection[static_cast<std::size_t>(links_.random.Range(0, 4))];
}

// With far corners at x -12 and 12 and z 20, and the near edge at z -8, side 1 draws x from 12 to
// 17 and z from -8 to 20.
Vector3 WaveGenerator::bandPoint(int32_t side, const ViewCorners& v, engine::IRandom& random) {
  float x0, x1, z0, z1;
  switch (side) {
    case 0: x0 = v[0].x - kBand, x1 = v[0].x, z0 = v[2].z, z1 = v[0].z; break;
    case 1: x0 = v[1].x, x1 = v[1].x + kBand, z0 = v[2].z, z1 = v[0].z; break;
    case 2: x0 = v[0].x, x1 = v[1].x, z0 = v[0].z, z1 = v[0].z + kBand; break;
    default:
      // The near corners run right to left: draw between the smaller and the larger x.
      x0 = std::min(v[2].x, v[3].x), x1 = std::max(v[2].x, v[3].x), z0 = v[2].z - kBand, z1 = v[2].z;
      break;
  }
  const float x = random.Range(x0, x1);
  const float z = random.Range(z0, z1);
  return {x, 0.0f, z};
}

// One side is drawn for the whole step, even when the line has a fixed point. A step can end with
// some monsters already inserted: at the cap, on an empty slot, or when a row, a class or init
// fails.
void WaveGenerator::generateWave(bool ignoreCap) {
  if (!currentWave) return;
  const Wave& w = *currentWave;
  IActorStage& stage = links_.session.actorStage();
  const int32_t side = drawSide();
  for (int32_t k = 0; k < w.waveCount; ++k) {
    if (!ignoreCap && links_.units.actors().size() > kActorCap) return;
    // An id filling 30 of the 100 slots is picked by 30 of the 100 possible draws; a slot holding
    // -1 ends the step without a warning.
    const int32_t id = w.enemyRate[static_cast<std::size_t>(links_.random.Range(0, Wave::kRateSlots))];
    const SOTable::CharacterInfo* row = id < 0 ? nullptr : stage.characterRow(id);
    if (!row) {
      if (id >= 0)
        once_.warn("Wave line " + std::to_string(w.sourceLine) + ": no character row " + std::to_string(id) +
                   "; its spawn steps end there");
      return;
    }
    std::unique_ptr<Actor> monster = links_.classes.create(row->Pattern);
    if (!monster) return;
    monster->attach(stage);
    if (!monster->init(id, "idle", Direction::L)) return;

    Vector3 at;
    if (w.isPositionUse) {
      // A spread of 4 around x 10, z 6 gives x from 8 to 12 and z from 4 to 8.
      const float half = w.position.z / 2.0f;
      const float u = links_.random.Range(-half, half);
      const float v = links_.random.Range(-half, half);
      at = Vector3(w.position.x + u, 0.0f, w.position.y + v);
    } else {
      at = bandPoint(side, links_.camera.worldCorners(), links_.random);
      const WorldLimits l = limits();
      // Points past an enabled limit are pulled back onto it: with a right limit of 14, a draw of
      // 16 becomes 14. Item boxes are skipped in that case instead.
      if (l.isLeftlimit && at.x < l.leftlimit) at.x = l.leftlimit;
      if (l.isRightlimit && at.x > l.rightlimit) at.x = l.rightlimit;
      if (l.isToplimit && at.z > l.toplimit) at.z = l.toplimit;
      if (l.isBottomlimit && at.z < l.bottomlimit) at.z = l.bottomlimit;
    }
    monster->position = Vector3(at.x, 0.0f, at.z);
    monster->team = Team::TEAM_B;
    monster->playerType = PlayerType::CPU;
    links_.units.insertActor(std::move(monster));
  }
}

// Up to two boxes share one side, fewer when a point lies beyond a ground limit. At a difficulty
// other than 0 an extra draw must come out at 0.3 or below; at 0 that draw is not made.
void WaveGenerator::generateItemBox() {
  const int n = links_.random.Range(0, 3);
  if (n == 0) return;
  if (links_.session.difficulty() != 0 && links_.random.Value() > 0.3f) return;
  const int32_t side = drawSide();
  const ViewCorners view = links_.camera.worldCorners();
  for (int k = 0; k < n; ++k) {
    const Vector3 at = bandPoint(side, view, links_.random);
    if (!visibleBarricade(at.x, at.z)) continue;
    links_.session.addItemBox(at);
  }
}

// The field is cleared before the walls and the boss are inserted, so AllEnemyDead cannot reach
// them. An empty slot, an unknown row or class and a failed init all lead to the same early end.
void WaveGenerator::generateBoss() {
  if (!currentWave) return;
  Wave& w = *currentWave;
  ArenaBounds& a = arena();
  a.isLock = true;
  a.useBarricade = true;
  links_.units.AllEnemyDead();

  // Where the camera looks at the ground.
  const Vector3 eye = links_.camera.cameraPosition();
  const Vector3 forward = links_.camera.cameraForward().normalized();
  Vector3 centre(eye.x, 0.0f, eye.z);
  // Follows the view ray down to y 0: an eye at height 10 looking along (0, -0.8, 0.6) goes 12.5
  // units and lands 7.5 ahead in z. For a nearly level view the point under the eye is used, which
  // avoids dividing by almost zero.
  if (std::fabs(forward.y) > 1e-6f) centre = eye + forward * (-eye.y / forward.y);

  const WorldLimits l = limits();
  BossArena ring = BossArena::build(w.width, w.height, centre, l);
  a.barricadeLeft = ring.left;
  a.barricadeRight = ring.right;
  a.barricadeTop = ring.top;
  a.barricadeBottom = ring.bottom;
  for (std::unique_ptr<barricade>& wall : ring.barricades) {
    wall->attach(links_.session.actorStage());
    wall->init(0, wall->position);  // its mesh and drop sound
    links_.units.insertActor(std::move(wall));
  }

  // The line moves on in this frame while the lock holds the clock.
  w.endTime -= 1.0f;

  IActorStage& stage = links_.session.actorStage();
  const int32_t id = w.enemyRate[static_cast<std::size_t>(links_.random.Range(0, Wave::kRateSlots))];
  const SOTable::CharacterInfo* row = id < 0 ? nullptr : stage.characterRow(id);
  std::unique_ptr<Actor> boss = row ? links_.classes.create(row->Pattern) : nullptr;
  bool made = false;
  if (boss) {
    boss->attach(stage);
    made = boss->init(Vector3(ring.cx, 0.0f, ring.cz), id, "appear", Direction::L);
  }
  if (!made) {
    // Nothing would ever die to free the lock: the fight ends here.
    engine::log::warning("Wave line ", w.sourceLine, ": the boss draw gave ", id,
                         ", which makes no boss; the fight ends at once");
    a.isLock = false;
    links_.units.AllBarricadeDead();
    return;
  }
  boss->team = Team::TEAM_B;
  boss->playerType = PlayerType::CPU;
  links_.units.insertActor(std::move(boss));
  if (OnBoss) OnBoss();
}

// The lock set here is released by the schedule at the end, after the computed duration, so any
// early return has to come before the lock.
void WaveGenerator::moveTo(const Wave& w) {
  UnitManager& units = links_.units;
  if (units.actors().empty()) {
    engine::log::warning("Wave line ", w.sourceLine, ": a walk with no player; skipped");
    return;
  }
  Actor* player = &units.actors()[0];
  Actor* pet = units.actors().size() > 1 && units.actors()[1].isPet() ? &units.actors()[1] : nullptr;
  ArenaBounds& a = arena();
  a.isLock = true;
  a.useBarricade = false;

  const float groundWidth = links_.ground.width();
  const float rigX = links_.camera.rigPosition().x;
  // Rounds the rig's x down to a multiple of the ground width: width 20 and rig x 47 give 40, so a
  // scripted x of 5 means 45.
  const float cellX = groundWidth > 0.0f ? std::floor(rigX / groundWidth) * groundWidth : 0.0f;
  const Vector3 target(cellX + w.position.x, 0.0f,
                       w.position.z + links_.camera.topLimitPos() - links_.ground.topPieceHeight() / 2.0f);
  const float duration = player->caculateTime(target, w.rate);
  if (pet) pet->speedMultiply = w.rate;

  player->_moveTo = MoveTo(player->position, target, duration);
  player->setAction("run");
  const Vector3 d = target - player->position;
  const float dx = d.x, dz = d.z;
  Vector3 view(dx, 0.0f, dz);
  const float length = view.magnitude();
  view = length < 1e-5f ? Vector3() : view * (1.0f / length);
  links_.session.setPlayerViewDirection(view);
  // Turns an angle measured from +x into a yaw: walking along +z gives 0, along +x gives 90.
  const float yaw = 90.0f - std::atan2(dz, dx) * engine::Mathf::Rad2Deg;
  player->setDirection(engine::Quaternion::AngleAxis(yaw, Vector3::up()));

  engine::LifeToken alive = life_.token();
  UnitHandle<Actor> me = player->handle();
  UnitHandle<Actor> companion = pet ? pet->handle() : UnitHandle<Actor>();
  // Nothing of w is captured, as fireEvent clears the line right after moveTo returns. The token
  // guards access to the generator, and the handles are looked up again because either actor may
  // be gone.
  player->SetSchedule(Schedule(duration, [this, alive, me, companion] {
    if (alive.alive()) arena().isLock = false;
    if (Actor* p = me.get()) {
      p->setAction("idle");
      p->_schedule.reset();
    }
    if (Actor* q = companion.get()) q->speedMultiply = 1.0f;
  }));
}

// Actors are released first, so only those kept are moved to the origin, where the camera position
// goes too. A lock held at this moment does not outlast the warp.
void WaveGenerator::warp(const Wave& w) {
  UnitManager& units = links_.units;
  units.releaseActorsAbove(2);
  units.releaseAllPrjectile();
  units.clearIngameObjects();
  links_.ground.warp(w.mapfilename);
  links_.camera.switchTopLimitOff();
  links_.session.setCameraPosition(Vector3());
  units.forEachActor([&](Actor& a) {
    a.position = Vector3();
    units.moved(a);
  });
  links_.session.refreshPlayerEquipment();
  arena().isLock = false;
}

// Each matching child gets its own player on the one shared clip; a line from 10 to 14 passes a
// duration of 4. process drops a player once it returns false.
void WaveGenerator::playGroundAnimation(const Wave& w) {
  std::shared_ptr<const engine::TransformClip> clip = links_.ground.clip(w.clipName);
  if (!clip) {
    engine::log::warning("Wave line ", w.sourceLine, ": no ground clip ", MapAnimationPlayer::kFolder,
                         w.clipName, "; nothing animates");
    return;
  }
  const float duration = w.endTime - w.startTime;
  for (engine::GameObject* object : links_.ground.objects()) {
    if (!object) continue;
    // An object without the named child is skipped; the others still animate.
    if (engine::GameObject* child = object->Find(w.prefabName))
      mapAnimationPlayers.emplace_back(child, clip, duration);
  }
}

void WaveGenerator::showAlert() {
  if (links_.units.actors().empty()) return;
  const Vector3 at = links_.units.actors()[0].position;
  links_.session.actorStage().playEffect(kAlertEffect, at, kAlertLife);
}
