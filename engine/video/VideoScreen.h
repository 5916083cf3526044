#pragma once
// Shows a VideoPlayer's pictures on a quad just beyond a camera's near plane, over
// everything that camera sees.
//
//   GameObject* movie = scene.CreateObject("movie");
//   auto* player = movie->AddComponent<engine::VideoPlayer>();
//   player->clip = "movies/Opening";
//   auto* screen = movie->AddComponent<engine::VideoScreen>();
//   screen->targetCamera = mainCamera;          // a handle: the screen hides if the camera goes
//
// The quad is a child of the player's object, placed every LateUpdate to face the camera,
// so it follows the camera and dies with the movie. FitInside keeps the picture's shape
// (the camera's clear colour shows around it); Stretch fills the view. Nothing is drawn
// until the first picture is decoded.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

class VideoPlayer;

class VideoScreen : public Component {
 public:
  enum class Aspect { FitInside, Stretch };

  Handle<Camera> targetCamera;
  Aspect aspect = Aspect::FitInside;

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  // Fields: "targetCamera" (path of a node with a camera), "aspect" ("FitInside", "Stretch").
  void readFields(const FieldReader& fields) override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool build();
  void upload(const VideoPlayer& player);
  void place(const Camera& camera);

  Handle<GameObject> quad_;
  Handle<MeshRenderer> renderer_;  // on quad_
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture2D> texture_;
  uint64_t shownSerial_ = 0;
  bool failed_ = false;
};

}  // namespace engine
