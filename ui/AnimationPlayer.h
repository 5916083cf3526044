#pragma once
// Plays UI clips (AnimationSoContainer) on the object it is attached to, on the clock's
// real time, so clips keep running while the game is paused.
//
//   auto* player = popupRoot->AddComponent<AnimationPlayer>();
//   player->Load("ui/Animations/popupintro");              // key "popupintro"
//   player->Play("popupintro", 0, [this] { ... });          // the callback runs once, at the end
//
// The first frame after Play only reads the clock. Then each frame: running tracks are
// applied (finished ones once more at their end), due events call their handler by name
// with the event's id, the clip time advances, and at the clip's duration every track is
// applied a last time and the clip loops or ends (calling the end callback; a looping clip
// never calls it). Paths name objects below the owner (inactive ones too; "" is the owner),
// or scene-wide among active objects when the item's isHierarchy is set.
//
// Content faults never stop a clip: an event whose id is outside its list, or whose
// function names no handler, is skipped and logged; a clip asset that is missing or bad is
// not registered, and Play of its key leaves the player idle.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "ui/AnimationSoContainer.h"
#include "ui/ClipLerps.h"

class AnimationPlayer : public engine::Component {
 public:
  void Load(const std::string& filename);
  void Play(const std::string& name, float delay = 0, std::function<void()> endCallback = {});
  void Stop() { currentclip.clear(); }
  bool IsPlaying() const;
  float getcliplength(const std::string& name) const;
  void processseqEvent();

  void Update() override;

  // Event handlers, found by name through handlerTable().
  void OnPositionX(int id) { OnPosition(lerpbase::lerptype::positionx, id); }
  void OnPositionY(int id) { OnPosition(lerpbase::lerptype::positiony, id); }
  void OnPositionZ(int id) { OnPosition(lerpbase::lerptype::positionz, id); }
  void OnRotationX(int id) { OnRotation(lerpbase::lerptype::rotationx, id); }
  void OnRotationY(int id) { OnRotation(lerpbase::lerptype::rotationy, id); }
  void OnRotationZ(int id) { OnRotation(lerpbase::lerptype::rotationz, id); }
  void OnScaleX(int id) { OnScale(lerpbase::lerptype::scalex, id); }
  void OnScaleY(int id) { OnScale(lerpbase::lerptype::scaley, id); }
  void OnScaleZ(int id) { OnScale(lerpbase::lerptype::scalez, id); }
  void OnAnchoredPositionX(int id) { OnAnchoredPosition(lerpbase::lerptype::anchoredPositionX, id); }
  void OnAnchoredPositionY(int id) { OnAnchoredPosition(lerpbase::lerptype::anchoredPositionY, id); }
  void OnUIColor(int id);
  void OnMaterialControl(int id);
  void OnEffect(int id);
  void OnSoundEffect(int id);
  void OnActiveObject(int id);
  // The one handler a screen may override; does nothing here.
  virtual void OnOnCallBack(int) {}
  void OnSpriteChangeSequence(int) {}

  struct Handler {
    std::string_view name;
    void (AnimationPlayer::*method)(int);
  };
  // Every handler name a clip's events may use.
  static const std::vector<Handler>& handlerTable();

  // State, readable by tests and screens.
  std::map<std::string, std::shared_ptr<const AnimationSoContainer>> clips;
  std::map<std::string, std::vector<bool>> checkers;
  std::string currentclip;
  float time = 0;
  double prevTime = -1;
  std::vector<std::unique_ptr<lerpbase>> transformlerps;
  std::vector<lerpbase*> removelist;
  bool _isPlaying = false;
  float waitdelay = 0;
  std::function<void()> endCallback;

 private:
  void OnPosition(lerpbase::lerptype type, int id);
  void OnRotation(lerpbase::lerptype type, int id);
  void OnScale(lerpbase::lerptype type, int id);
  void OnAnchoredPosition(lerpbase::lerptype type, int id);
  void startTransformTrack(lerpbase::lerptype type, int id);

  const AnimationSoContainer* current() const;
  // The item at id of a list of the current clip; nullptr (logged) when id is outside it.
  template <class T>
  const T* item(const std::vector<T>& list, int id, const char* handler) const;
  engine::GameObject* findTarget(const std::string& path, bool isHierarchy) const;

  // step 2 for one track: false when it should leave the running list.
  bool apply(lerpbase& lerp, float p, bool atEnd);
  void finish(lerpbase& lerp);
};
