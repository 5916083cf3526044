/*
 * Drives the companion's frame and its changes of looks. Each frame runs the skills, steers toward
 * the player and picks a clip. A new skill stores its skin list in tempSkin and starts a jump, or
 * goes straight on when the pet already flies; OnJumpEnd() or OnMounting() then rebuilds the
 * skeleton, puts the list on and clears it.
 */
#include "actors/Pet.h"

#include <algorithm>
#include <cmath>

#include "actors/ActorStage.h"
#include "core/gameSetting.h"
#include "core/tables/characters.h"
#include "core/tables/skills.h"
#include "engine/core/Log.h"

using engine::Vector3;

bool Pet::init(Vector3 pos, int32_t characterID, std::string_view action, Direction facing) {
  // link() has to come before this call, or rebuildSkeleton() returns early and the pet gets no
  // skeleton.
  if (!Actor::init(pos, characterID, action, facing)) return false;
  playerType = PlayerType::PLAYER;
  ReleaseAllSkill();  // the pet starts without skills whatever its row says
  rebuildSkeleton();
  setAction(action);
  return true;
}

void Pet::process(float delta) {
  Actor::process(delta);
  retired_.clear();  // the frame's sample, where events arrive, is over
}

float Pet::getAttk() const {
  Actor* hero = stage() ? stage()->player() : nullptr;
  return hero ? hero->getAttk() : 0.0f;
}

bool Pet::HasAgies() const {
  return std::any_of(skillskins.begin(), skillskins.end(), [](const std::string& s) { return s.starts_with("iggys"); });
}

void Pet::initAnim() {
  if (!skeleton_) return;
  skeleton_->onEvent = [this](std::string_view name) { HandleAnimationStateEvent(name); };
  skeleton_->setClipLayer("spark", 1, true);
}

void Pet::rebuildSkeleton() {
  if (!links_ || !info()) return;
  PetRenderer made = links_->makeSkeleton("Character/" + info()->FileName);
  if (!made.renderer || !made.skeleton) return;  // the stage has logged it; the pet keeps its looks
  // The old renderer may be the one whose event got us here: it leaves after the pet's frame.
  if (skeleton_) skeleton_->onEvent = nullptr;
  if (_Anim) {
    _Anim->Release();
    retired_.push_back(std::move(_Anim));
  }
  // _Anim owns the object that skeleton_ points into, so the two must change together.
  _Anim = std::move(made.renderer);
  skeleton_ = made.skeleton;
  // Where the old one stood, so the frame it was made in draws it in place.
  _Anim->setPosition(position + Vector3(0.0f, 0.01f, 0.0f));
  setDirection(direction);
  initAnim();
}

void Pet::play(const std::string& clip) {
  setAction(clip);
  // "jump" is the one clip played here without looping, because processAction() waits for its end.
  if (skeleton_) skeleton_->setClipLayer(clip, 0, clip != "jump");
}

bool Pet::trackEnded(int layer) const {
  if (skeleton_) return skeleton_->isEnd(layer);
  return layer == 0 && isAction("jump");  // without a skeleton a jump is over at once
}

void Pet::HandleAnimationStateEvent(std::string_view name) {
  engine::log::debug("Event fired! ", name);
  if (name == "on-mounting") {
    OnMounting();
  } else if (name == "on-receive") {
    OnReceive();
  } else if (name == "onJumpEnd") {
    OnJumpEnd();
  }
}

void Pet::OnJumpEnd() {
  // With an "iggys" part only the mounting clip starts here, and tempSkin is kept for OnMounting()
  // to put on.
  if (HasAgies()) {
    if (skeleton_) skeleton_->setClipLayer("weapon_mounting", 2, false);
    return;
  }
  if (!tempSkin) return;
  rebuildSkeleton();
  play(baseMovingAction);
  // The skin goes on after the rebuild, since it has to reach the new skeleton and not the
  // replaced one.
  if (skeleton_) skeleton_->SetSkin(*tempSkin);
  tempSkin.reset();
}

void Pet::OnMounting() {
  if (!tempSkin) return;
  rebuildSkeleton();
  if (skeleton_) skeleton_->SetSkin(*tempSkin);
  tempSkin.reset();
  play(baseMovingAction);
  if (skeleton_) skeleton_->setClipLayer("weapon_mounting", 2, false);
}

void Pet::OnReceive() {
  if (skeleton_) skeleton_->SetSkin(baseSkin);
}

void Pet::EquipmentSkill(int32_t skillID, int32_t level) {
  SOTable::skills* table = skill::services().table;
  const SOTable::SkillInfo* row = table ? table->GetSkillInfo(skillID) : nullptr;
  Actor::EquipmentSkill(skillID, level);
  // The base class equips the skill in either case; only a known skill at level 1 or below changes
  // the looks.
  if (!row || level > 1) return;
  rebuildSkeleton();
  for (const std::string& s : row->skin) {
    if (std::find(skillskins.begin(), skillskins.end(), s) == skillskins.end()) skillskins.push_back(s);
  }
  bool jumped = false;
  if (baseMovingAction != "fly") {
    play("jump");
    jumped = true;
  }
  if (HasAgies()) {
    std::erase_if(skillskins, [](const std::string& s) { return s == "antenna01" || s == "cannon01"; });
    // baseSkin is left as it was in this branch, and OnReceive() puts that earlier list back on.
    tempSkin = skillskins;
  } else {
    baseSkin = skillskins;
    tempSkin = skillskins;
  }
  if (skeleton_) skeleton_->SetSkin({"truster01"});
  baseMovingAction = baseIdleAction = "fly";
  if (skeleton_) {
    skeleton_->setClipLayer("none-iggys", 1, true);
    skeleton_->setClipLayer("spark", 1, true);
  }
  // Added after the lists above were copied, so this part is not in the skin about to be shown but
  // joins the one a later new skill builds. HasAgies() already sees it in the call below.
  if (!row->skillskin.empty() && row->skillskin != "default" &&
      std::find(skillskins.begin(), skillskins.end(), row->skillskin) == skillskins.end()) {
    skillskins.push_back(row->skillskin);
  }
  // A pet that already flies plays no jump, so no event would follow and the step is taken
  // directly.
  if (!jumped) OnJumpEnd();
}

void Pet::Ondead(bool hasEffect) {
  engine::log::debug("Dead");
  // Without a stage the kind is 0, so the code past the next test can rely on links_.
  const int32_t kind = links_ ? links_->rollBolt() : 0;
  if (kind <= 0) return;  // nothing dropped: the pet keeps following at 0 hit points
  links_->dropBolt(kind, position);
  Actor::Ondead(hasEffect);
}

void Pet::ActorProcess(float delta) {
  processAction(delta);
  if (_Anim) {
    _Anim->setScaleX(1.0f);
    _Anim->setScaleY(1.0f);
    _Anim->setPosition(position + Vector3(0.0f, 0.01f, 0.0f));
  }
  // 80 degrees per second make a full turn in 4.5 s.
  skillAngle += 80.0f * delta;
  if (skillAngle >= 360.0f) skillAngle = 0.0f;
}

void Pet::processAction(float delta) {
  // Skills and following pause until the jump has ended.
  if (isAction("jump")) {
    if (trackEnded(0)) play(baseMovingAction);
    return;
  }
  const float rate = stage() ? stage()->passiveValue(307) : 0.0f;
  for (size_t i = 0; i < skills.size(); ++i) {
    skills[i]->castTimeRate = rate;
    skills[i]->process(*this, delta, false);
  }
  if (skeleton_) {
    // These one-shot clips are cleared once they end; layer 2 is cleared only if it still holds
    // the mounting clip.
    if (skeleton_->isEnd(3)) skeleton_->setClipLayer("", 3, false);
    if (skeleton_->getClipName(2) == "weapon_mounting" && skeleton_->isEnd(2)) skeleton_->setClipLayer("", 2, false);
  }
  Actor* hero = stage() ? stage()->player() : nullptr;
  prevPos = position;
  if (!hero) {
    moving = 0.0f;
  } else {
    viewdirection = hero->position - position;
    const float ground = std::sqrt(viewdirection.x * viewdirection.x + viewdirection.z * viewdirection.z);
    if (ground < hero->radius + kStopReach) {
      // Coasting takes at most 0.2 s, as moving falls from 1 to 0 at 5 per second; outside the
      // reach it is back at 1 at once.
      moving = std::max(0.0f, moving - 5.0f * delta);
    } else {
      moving = 1.0f;
    }
    const float length = viewdirection.magnitude();
    // Standing on the hero's point gives a zero direction instead of a division by nearly zero.
    viewdirection = length > 0.00001f ? viewdirection * (1.0f / length) : Vector3::zero();
    const float yaw = facingYaw(viewdirection.x, viewdirection.z);
    setDirection(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    movingDir = turnAboutY(Vector3(0.0f, 0.0f, 1.0f), yaw);
    // Only the z step is scaled, after the yaw was taken, so the path can differ from the straight
    // line to the hero. The facing set below while moving follows this scaled direction; a pet at
    // rest keeps the one toward the hero.
    movingDir.z *= gameSetting::zunit * 100.0f;
  }
  if (moving > 0.0f) {
    if (!isAction(baseMovingAction) || trackEnded(0)) play(baseMovingAction);
    position = position + movingDir * (delta * speed * moving);
    setDirection(engine::Quaternion::Euler(0.0f, facingYaw(movingDir.x, movingDir.z), 0.0f));
  } else if (!isAction(baseIdleAction) || trackEnded(0)) {
    play(baseIdleAction);
  }
}
