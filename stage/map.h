#pragma once
// The endless ground: one map piece laid in a grid under the camera and drawn instanced,
// with its scroll limits, decorations, light and an optional top cap.
//
//   map ground(engine, "map_01", &limits);     // reads "map/map_01"; limits may be null
//   each frame:  ground.ProcessScroll(corners);  ground.Render();
//   wave event:  ground.SetSlot(std::make_unique<map>(engine, "map_01_top", &limits),
//                               map::Position::Top, corners);
//   end:         ground.release();
//
// A piece that does not load (missing, or refused by its reader) is logged by name and is
// empty: it lays and draws nothing, and the stage goes on. A material that is missing or
// named empty keeps its slot, so its submesh alone is not drawn. Copies beyond the 100
// matrices are ignored, logged once per piece. Light kinds the renderer does not draw (spot,
// rectangle, disc) are kept with the fields the light has, switched off, and logged once.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "render/MeshData.h"
#include "stage/CameraLimits.h"
#include "stage/MapPieceFile.h"

namespace engine {
class Engine;
class TransformClip;
}  // namespace engine

class map {
 public:
  enum class Position { Top = 0, Bottom = 1, Left = 2, Right = 3 };
  static constexpr int kMatrices = 100;

  map(engine::Engine& engine, std::string_view fileName, CameraLimits* limits);
  ~map();
  map(const map&) = delete;
  map& operator=(const map&) = delete;

  void ProcessScroll(const ViewCorners& view);
  void Render();
  // False (logged once per piece) when the matrices are used up.
  bool Put(engine::Vector3 position, engine::Vector3 scale, engine::Quaternion rotation);
  void SetSlot(std::unique_ptr<map> cap, Position side, const ViewCorners& view);
  void release();

  bool loaded() const { return loaded_; }
  // The light the piece set up ("Main Light"), for the stage session; empty without one.
  engine::Handle<engine::Light> mainLight() const { return mainLight_; }

  float left = 0, right = 0, top = 0, bottom = 0;
  float leftlimit = 0, rightlimit = 0, toplimit = 0, bottomlimit = 0;
  bool isLeftlimit = false, isRightlimit = false, isToplimit = false, isBottomlimit = false;
  engine::Vector3 center;
  float width = 0, height = 0;
  MeshData meshdata;
  engine::Handle<engine::GameObject> baseObject;
  std::vector<engine::Handle<engine::GameObject>> objects;  // entry 0 is baseObject
  int count = 0;
  std::array<engine::Matrix4x4, kMatrices> matrices;
  engine::MaterialPropertyBlock mpb;
  int sloty = 0;
  std::unique_ptr<map> topslotmap;

 private:
  void build(const MapPieceFile& file, std::string_view name);
  void placeDecorations(const std::vector<MapDecoration>& decorations);
  void applyLight(const MapLightBlock& block);
  void layCell(float x, float z, int row, int& k, bool& capUsed);
  void draw();

  engine::Engine& engine_;
  CameraLimits* limits_;
  std::string name_;
  bool loaded_ = false;
  bool overflowLogged_ = false;
  bool spanLogged_ = false;
  engine::Handle<engine::Light> mainLight_;
};

// Plays a transform clip on a decoration over a given time, for the wave generator.
//
//   MapAnimationPlayer p(door, clip, 2.0f);   // clip from "map/Animations/<name>"
//   each frame: if (!p.process(dt)) drop it;
class MapAnimationPlayer {
 public:
  static constexpr std::string_view kFolder = "map/Animations/";

  MapAnimationPlayer(engine::GameObject* o, std::shared_ptr<const engine::TransformClip> clip,
                     float duration);
  // Whether the clip is still playing; samples before advancing.
  bool process(float delta);

  engine::Handle<engine::GameObject> o;
  std::shared_ptr<const engine::TransformClip> clip;
  float t = 0.0f;
  float duration = 0.0f;
};
