#include "actors/Chicken.h"

#include "actors/ActorStage.h"
#include "actors/MonsterStage.h"

using engine::Vector3;

bool Chicken::init(Point pos, int32_t characterID, std::string_view action, Direction facing) {
  if (!Actor::init(pos, characterID, action, facing)) return false;
  playerType = PlayerType::PLAYER;
  attkTime = 0.0f;
  setAction(action);
  return true;
}

void Chicken::ActorProcess(float delta) {
  processAction(delta);
  if (!_Anim) return;
  _Anim->setScaleX(scaleX);
  _Anim->setScaleY(scaleY);
  _Anim->setPosition(position + Vector3(0.0f, 0.01f, 0.0f));
}

void Chicken::processAction(float delta) {
  // Deliberate: the chicken's own frame would stand a dead chicken up again and never
  // release it, so a dead one shrinks away like a monster.
  if (isAction(baseActions[2])) {
    if (deathTime < 0.0f) deathTime = 0.0f;
    deathShrink(delta);
    return;
  }
  chaseSetUp();
  IMonsterStage* ms = monsterStage();
  if (attkTime == 0.0f && ms) {
    if (Actor* other = ms->collisioncheck(*this)) {
      if (other == hero()) {
        moving = 0.0f;
        other->OnDamage(atk, std::nullopt, engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0, false);
        attkTime = kPeckPause;
        return;
      }
      viewdirection = position - other->position;
    }
  }
  attkTime -= delta;
  if (attkTime > 0.0f)
    moving = 0.0f;
  else
    attkTime = 0.0f;
  faceAndChase(delta, kZStep);
}
