#pragma once
// The running tracks of a UI clip: made by the clip player's handlers, owned by its running
// list, dropped when done. Targets are handles, so a track whose object went away does nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {
class AudioSource;
class GameObject;
class Material;
namespace ui {
class Image;
class Label;
class RectTransform;
}  // namespace ui
}  // namespace engine

struct lerpbase {
  enum class lerptype {
    positionx,
    positiony,
    positionz,
    anchoredPositionX,
    anchoredPositionY,
    rotationx,
    rotationy,
    rotationz,
    scalex,
    scaley,
    scalez,
    uicolor,
    materialfloat,
    materialcolor,
    uipanelalpha,
    soundeffect,
    spritechange
  };
  virtual ~lerpbase() = default;

  lerptype type = lerptype::positionx;
  float time = 0;  // start, clip seconds
  float duration = 0;
  engine::AnimationCurve curve;
  engine::Handle<engine::Transform> target;

  // (clip time - start) / duration, capped at 1 and with no lower bound; a zero-length track
  // is 0 before its start and 1 from it.
  float progress(float clipTime) const;
};

struct transformlerp : lerpbase {
  bool isLocal = false;
  float from = 0, to = 0;
};

struct UITransformLerp : lerpbase {
  engine::Handle<engine::ui::RectTransform> rect;
  float from = 0, to = 0;
};

struct colorlerp : lerpbase {
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::string propertie;
  engine::Color from, to;
};

struct floatlerp : lerpbase {
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::string propertie;
  float from = 0, to = 0;
};

struct uicolorlerp : lerpbase {
  engine::Handle<engine::ui::Image> widget;
  engine::Color from, to;
  bool isOnlyAlpha = true;
  std::vector<engine::Handle<engine::ui::Image>> imageChild;
  std::vector<engine::Handle<engine::ui::Label>> textChild;
};

struct soundlerp : lerpbase {
  engine::Handle<engine::AudioSource> audio;
  engine::Handle<engine::GameObject> holder;
};
