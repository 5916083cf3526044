#pragma once
// The stage session as the monster classes see it (`IMonsterStage`): the registry's contact
// queries, arena and view corners, the progression's kill rewards, the shell's music and
// sounds, the appear template and the camera rig's "root", the session's mesh models and the
// hit and death curves, the pickups and skill boxes, the player's kill shield, the HUD's boss
// gauge and the wave queue. Read at each call, like the other session adapters.

#include "actors/MonsterStage.h"

class ingamemanager;

class SessionMonsterStage final : public IMonsterStage {
 public:
  explicit SessionMonsterStage(ingamemanager& session) : session_(session) {}

  std::array<engine::Vector3, 4> viewCorners() const override;
  bool collisionCheck(const Actor& actor, const Actor& other) const override;
  Actor* collisioncheck(Actor& actor) override;
  void AllBarricadeDead() override;
  bool arenaLocked() const override;
  void unlockArena() override;
  size_t wavesLeft() const override;
  void addKill() override;
  void addBossKill() override;
  void rollEquipDrop() override;
  void rollScrollDrop() override;
  int32_t dropGold() override;
  int32_t dropBoltKind() override;
  std::vector<int32_t> boxFormGold() const override;
  int32_t difficulty() const override;
  void generateShield() override;
  void dropBolt(int32_t kind, engine::Vector3 at, int32_t gold) override;
  void dropSkillBox(int32_t kind, engine::Vector3 at) override;
  void SetBossHp(float rate) override;
  void SetBossHpVisible(bool visible) override;
  void PlayBgm(std::string_view name) override;
  void PlayOneShot(std::string_view name, engine::Vector3 at, float pitch) override;
  std::string stageBgm() const override;
  void placeEffect(std::string_view name, engine::Vector3 at, float life) override;
  std::unique_ptr<IAppearEffect> placeAppear(std::string_view name, engine::Vector3 at) override;
  void moveCameraRoot(engine::Vector3 at) override;
  void restoreCamera() override;
  const TransformAnimationData* hitAnimation() const override;
  const TransformAnimationData* deadAnimation() const override;
  const MeshData* GetMesh(std::string_view name) override;

 private:
  ingamemanager& session_;
};
