/*
 * Defines plain value records for the timed items of a clip, each able to present its members by
 * name to a visitor. Clip items build on Sequence and the parts of a projectile on ProjectileSeq;
 * a derived record that adds members visits its base first, so the shared members lead. Smaller
 * records such as lerpdata and the bounds are nested in lists inside the items. Each enum that is
 * visited as an enum has an EnumNames table whose order must match its values. The records only
 * carry data: nothing here plays, loads or checks them.
 */
#pragma once
// The records of UI clips and of the authored character and effect clips: timed events,
// the sequence items they point at, and the material lerp parameters.
//
//   TransformSequence t;               // a position/rotation/scale track of a UI clip
//   t.objectpath = "panel/title";      // below the player's object unless isHierarchy
//   t.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
//
// Each record lists its stored members once, in stored order, in `fields(v)`; the XML
// documents (ClipDocuments.h) and the packaged clip asset (ClipAsset.h) both walk it, so
// the file forms cannot disagree. Run-time caches (resolved objects, loaded clips, sound
// holders) and the never-saved `check` mark are not in `fields`.
//
// The authoring links of the editor (placement markers, parent transforms, owner
// transforms) do not exist here: an EffectSequence's `localposition`, `localrotation` and
// `parentname` are what a linked marker would have given, stored.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

namespace engine {
// The records hold templates only through shared_ptr, so the forward declaration is enough here.
class Template;
}

// The value names of an enum as stored, in value order (see the specialisations below).
template <class E>
struct EnumNames;

// An event record of its own, not derived from Sequence: it has no duration and no type, just a
// moment, a function name and two numbers.
struct SequenceEvent {
  static constexpr const char* kItemName = "SequenceEvent";
  // The directions are single bits and can be combined: D | R is 1 | 4 = 5, and 5 & R is non-zero
  // while 5 & U is 0.
  enum Direction : int {
    None = 0,
    D = 1,
    RD = 2,
    R = 4,
    UR = 8,
    U = 16,
    LU = 32,
    L = 64,
    LD = 128,
    // In two's complement -1 has every bit set, so a mask test against any single direction
    // succeeds.
    All = -1
  };

  float time = 0;
  std::string function;
  int id = 0;
  // A plain int, because a combination such as 5 is not one of the enumerators.
  int direction = All;

  template <class V>
  void fields(V& v) {
    // The quoted name and the position in this list belong to the stored form; renaming a member
    // in C++ should leave both as they are.
    v("time", time);
    v("function", function);
    v("id", id);
    v("direction", direction);
  }
  // Compares all four members, with time compared exactly and without a tolerance.
  friend bool operator==(const SequenceEvent&, const SequenceEvent&) = default;
};

// The values are implicit, from Effect = 0 to SpriteChangeSequence = 49, and serve as positions in
// the name table below. Inserting, removing or moving an entry has to be done at the same place in
// both.
enum class SequenceType {
  Effect,
  Projectile,
  CameraShake,
  AttackInit,
  AttackMoving,
  Attack,
  AttackDirectionMix,
  TimeScale,
  CreateGlow,
  VisibleNextInput,
  PlayNextAnimation,
  BackgroundColor,
  // The table below spells it the same way; changing the string there would change the stored
  // name.
  Avartar,
  ScreenEffect,
  ComboIn,
  ActiveObject,
  CameraIn,
  CameraOut,
  BossAppear,
  BossAppearImg,
  HitStop,
  MaterialControl,
  LookTarget,
  LookBackTarget,
  LookOtherTarget,
  LookBackOtherTarget,
  StopAllEnemy,
  RayCheckEffect,
  JumpStop,
  MoveUp,
  MovingAdd,
  PositionX,
  PositionY,
  PositionZ,
  AnchoredPositionX,
  AnchoredPositionY,
  RotationX,
  RotationY,
  RotationZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  UIColor,
  TextColor,
  FontSize,
  SoundEffect,
  CrashBox,
  OnCallBack,
  UIPanelAlphaSequence,
  SpriteChangeSequence
};
// A specialisation has to be declared before anything instantiates EnumNames for its enum, which
// is why each table follows its enum directly or closely.
template <>
struct EnumNames<SequenceType> {
  // HitStop has the value 20, so values[20] is "HitStop". The size is fixed at 50: a surplus
  // string fails to compile, but a forgotten one compiles and leaves a null pointer at the end.
  static constexpr std::array<const char*, 50> values = {"Effect",
                                                         "Projectile",
                                                         "CameraShake",
                                                         "AttackInit",
                                                         "AttackMoving",
                                                         "Attack",
                                                         "AttackDirectionMix",
                                                         "TimeScale",
                                                         "CreateGlow",
                                                         "VisibleNextInput",
                                                         "PlayNextAnimation",
                                                         "BackgroundColor",
                                                         "Avartar",
                                                         "ScreenEffect",
                                                         "ComboIn",
                                                         "ActiveObject",
                                                         "CameraIn",
                                                         "CameraOut",
                                                         "BossAppear",
                                                         "BossAppearImg",
                                                         "HitStop",
                                                         "MaterialControl",
                                                         "LookTarget",
                                                         "LookBackTarget",
                                                         "LookOtherTarget",
                                                         "LookBackOtherTarget",
                                                         "StopAllEnemy",
                                                         "RayCheckEffect",
                                                         "JumpStop",
                                                         "MoveUp",
                                                         "MovingAdd",
                                                         "PositionX",
                                                         "PositionY",
                                                         "PositionZ",
                                                         "AnchoredPositionX",
                                                         "AnchoredPositionY",
                                                         "RotationX",
                                                         "RotationY",
                                                         "RotationZ",
                                                         "ScaleX",
                                                         "ScaleY",
                                                         "ScaleZ",
                                                         "UIColor",
                                                         "TextColor",
                                                         "FontSize",
                                                         "SoundEffect",
                                                         "CrashBox",
                                                         "OnCallBack",
                                                         "UIPanelAlphaSequence",
                                                         "SpriteChangeSequence"};
};

// The base of every item.
struct Sequence {
  // A derived record hides this constant with its own. The lookup goes by static type, so through
  // a Sequence reference the name is "Sequence" whatever the object is.
  static constexpr const char* kItemName = "Sequence";
  // No derived record sets this itself: a TransformSequence built in code says Effect until its
  // creator assigns another type.
  SequenceType type = SequenceType::Effect;
  float time = 0;
  float duration = 0;
  float parameta = 0;
  int id = 0;
  bool isHierarchy = false;
  int visibledirection = 0;
  bool check = false;  // run-time fired mark; never saved

  // Not virtual: called through a Sequence reference it visits just these seven members, so a
  // visitor has to be given the concrete type.
  template <class V>
  void fields(V& v) {
    v("type", type);
    v("time", time);
    v("duration", duration);
    v("parameta", parameta);
    v("id", id);
    v("isHierarchy", isHierarchy);
    v("visibledirection", visibledirection);
  }
  // A shallow member-wise copy.
  template <class T>
  static T Copy(const T& item) {
    // T comes from the static type, so an item passed as a Sequence reference loses its derived
    // members. Strings and vectors are duplicated, shared_ptr members go on pointing at the same
    // template, and the check mark is copied along.
    return item;
  }
};

// from and to are single numbers and the position, rotation and scale types are per axis, so a
// move in x and y takes two records.
struct TransformSequence : Sequence {
  static constexpr const char* kItemName = "TransformSequence";
  engine::AnimationCurve curve;
  float from = 0, to = 0;
  std::string fromParam, toParam;
  bool isfromorigin = false;
  bool isLocal = false;
  std::string objectpath;
  bool lockTransform = false;
  // Both are visited below and therefore saved with the record, unlike the check mark of the base.
  float originpos = 0, originlocalpos = 0;

  template <class V>
  void fields(V& v) {
    // The qualification matters: this fields hides the one in the base, and an unqualified call
    // would call itself without end. Moving the line would also change the stored order.
    Sequence::fields(v);
    v("curve", curve);
    v("from", from);
    v("to", to);
    v("fromParam", fromParam);
    v("toParam", toParam);
    v("isfromorigin", isfromorigin);
    v("isLocal", isLocal);
    v("objectpath", objectpath);
    v("lockTransform", lockTransform);
    v("originpos", originpos);
    v("originlocalpos", originlocalpos);
  }
};

// Has the members of TransformSequence except isLocal and originlocalpos. The two are not related
// by inheritance, so a member both should have must be added to each struct and to each fields
// list.
struct UITransformSequence : Sequence {
  static constexpr const char* kItemName = "UITransformSequence";
  engine::AnimationCurve curve;
  float from = 0, to = 0;
  std::string fromParam, toParam;
  bool isfromorigin = false;
  std::string objectpath;
  bool lockTransform = false;
  float originpos = 0;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("curve", curve);
    v("from", from);
    v("to", to);
    v("fromParam", fromParam);
    v("toParam", toParam);
    v("isfromorigin", isfromorigin);
    v("objectpath", objectpath);
    v("lockTransform", lockTransform);
    v("originpos", originpos);
  }
};

// Colour ends instead of numbers, with the same curve and path scheme as the transform tracks.
// Both ends start as white, so an untouched record describes no change of colour.
struct UIColorSequence : Sequence {
  static constexpr const char* kItemName = "UIColorSequence";
  engine::AnimationCurve curve;
  engine::Color from = engine::Color::white(), to = engine::Color::white();
  bool isfromorigin = false;
  bool isInflueChild = false;
  // Starts as true, so an item meant to change the hue as well has to clear it.
  bool isOnlyAlpha = true;
  std::string objectpath;
  bool lockColor = false;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("curve", curve);
    v("from", from);
    v("to", to);
    v("isfromorigin", isfromorigin);
    v("isInflueChild", isInflueChild);
    v("isOnlyAlpha", isOnlyAlpha);
    v("objectpath", objectpath);
    v("lockColor", lockColor);
  }
};

// The numeric counterpart of UIColorSequence, without its child and alpha-only switches. Its ends
// start at 0 rather than at white, so a record built in code has to set at least one of them to
// describe a change.
struct UIPanelAlphaSequence : Sequence {
  static constexpr const char* kItemName = "UIPanelAlphaSequence";
  engine::AnimationCurve curve;
  float from = 0, to = 0;
  bool isfromorigin = false;
  std::string objectpath;
  // Named as in UIColorSequence although this record holds no colour; the stored name is the same
  // too.
  bool lockColor = false;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("curve", curve);
    v("from", from);
    v("to", to);
    v("isfromorigin", isfromorigin);
    v("objectpath", objectpath);
    v("lockColor", lockColor);
  }
};

// One record for three kinds of value, told apart by type. Every member is visited whatever the
// type is, so switching the type and back loses no values.
struct lerpdata {
  static constexpr const char* kItemName = "lerpdata";
  enum class lerptype { Float, Color, Texture };
  lerptype type = lerptype::Float;
  engine::AnimationCurve curve;
  float from = 0, to = 0;
  engine::Color fromcolor = engine::Color::white(), tocolor = engine::Color::white();
  std::string texturename;

  template <class V>
  void fields(V& v) {
    v("type", type);
    v("curve", curve);
    v("from", from);
    v("to", to);
    v("fromcolor", fromcolor);
    v("tocolor", tocolor);
    v("texturename", texturename);
  }
};
// Stands outside the struct because the nested enum can be named from here only once lerpdata has
// been declared, and the table is a template at namespace scope.
template <>
struct EnumNames<lerpdata::lerptype> {
  static constexpr std::array<const char*, 3> values = {"Float", "Color", "Texture"};
};

struct MaterialControlSequence : Sequence {
  static constexpr const char* kItemName = "MaterialControlSequence";
  std::string shader;
  // A list, where the transform and colour items have a single path: one item can name several
  // objects.
  std::vector<std::string> objectpath;
  // The names have to live here, since lerpdata has no member for the property it belongs to.
  std::vector<std::string> properties;
  std::vector<lerpdata> lerps;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("shader", shader);
    v("objectpath", objectpath);
    v("properties", properties);
    v("lerps", lerps);
  }
};

// Beyond plain members this record needs a visitor with an effectFile function, because the effect
// is held in two forms, a loaded template and a path.
struct EffectSequence : Sequence {
  static constexpr const char* kItemName = "EffectSequence";
  // The layout to spawn, and its resource path (the packaged asset names it by path).
  std::shared_ptr<const engine::Template> effectreference;
  std::string effectpath;
  float fadetime = 0, byetime = 0, destroytime = 0;
  float scale = 1;
  // The initialiser belongs to localscale alone; localposition and localrotation are
  // default-constructed.
  engine::Vector3 localposition, localrotation, localscale = engine::Vector3::one();
  std::string parentname;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("fadetime", fadetime);
    v("byetime", byetime);
    v("destroytime", destroytime);
    v("scale", scale);
    v("localposition", localposition);
    v("localrotation", localrotation);
    v("localscale", localscale);
    // Passes the whole record rather than one member, so the visitor can reach effectreference as
    // well as effectpath. The stored name differs from both, and its place is between localscale
    // and parentname.
    v.effectFile("effectfilename", *this, "prefab/Effect/");
    v("parentname", parentname);
  }
};

struct ActiveObjectSequence : Sequence {
  static constexpr const char* kItemName = "ActiveObjectSequence";
  // Starts as false, so an item that should switch its object on has to set it.
  bool active = false;
  std::string objectpath;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("active", active);
    v("objectpath", objectpath);
  }
};

// The holder is mutable so that a player given the item as const can still fill it in. It is not
// visited and so not saved, but a copy of the record carries it along and refers to the same
// holder.
struct SoundEffectSequence : Sequence {
  static constexpr const char* kItemName = "SoundEffectSequence";
  engine::Vector3 position;
  bool isLocal = false;
  std::string clipname;
  std::string objectpath;
  // Run-time cache: the object that plays this item's sound, kept across plays of a shared
  // clip asset (one holder per item).
  mutable engine::Handle<engine::GameObject> holder;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("position", position);
    v("isLocal", isLocal);
    v("clipname", clipname);
    v("objectpath", objectpath);
  }
};

// Adds only the name; the moment comes from time in the base. The spelling here differs in one
// capital from the type name "OnCallBack", and each is stored as it stands.
struct OnCallbackSequence : Sequence {
  static constexpr const char* kItemName = "OnCallbackSequence";
  std::string func;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("func", func);
  }
};

struct SpriteChangeSequence : Sequence {
  static constexpr const char* kItemName = "SpriteChangeSequence";
  // The two texture paths are stored side by side, so the earlier picture is named in the record
  // itself and need not be asked from the object.
  std::string objectpath, texturePath, originTexturePath;
  bool isRevert = false;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("objectpath", objectpath);
    v("texturePath", texturePath);
    v("originTexturePath", originTexturePath);
    v("isRevert", isRevert);
  }
};

// ---- Character and effect items (authoring files only) ----

struct AttackBound {
  static constexpr const char* kItemName = "AttackBound";
  // Sphere is 2 here but 1 in BoundData::BoundDataType, which has no Arc. The names agree and the
  // numbers do not, so a value must not be cast from one enum to the other.
  enum class BoundType { Box, Arc, Sphere };
  BoundType type = BoundType::Box;
  engine::Vector3 center, size;
  // Stored for every shape, as are center and size; a box simply carries a radius and an angle as
  // well.
  float radius = 0, angle = 0;

  template <class V>
  void fields(V& v) {
    v("type", type);
    v("center", center);
    v("size", size);
    v("radius", radius);
    v("angle", angle);
  }
};
template <>
struct EnumNames<AttackBound::BoundType> {
  static constexpr std::array<const char*, 3> values = {"Box", "Arc", "Sphere"};
};

// This enum and the two after it are declared before ShakeAndGlow and AttackSequence, which use
// them as member types.
enum class ShakeTarget { Camera, Target, Both };
enum class ShakePivot { ViewPort, World, Character };
enum class HitEffectType { PositionBase, BodyBase };
template <>
struct EnumNames<ShakeTarget> {
  static constexpr std::array<const char*, 3> values = {"Camera", "Target", "Both"};
};
template <>
struct EnumNames<ShakePivot> {
  static constexpr std::array<const char*, 3> values = {"ViewPort", "World", "Character"};
};
template <>
struct EnumNames<HitEffectType> {
  static constexpr std::array<const char*, 2> values = {"PositionBase", "BodyBase"};
};

// The camera-shake and glow members that attacks and projectile hits share.
struct ShakeAndGlow {
  // These members have no fields function of their own: AttackSequence and ProjectileHitSequence
  // list them separately and in different orders. A member added here is not saved until both
  // lists name it.
  ShakeTarget camerashaketarget = ShakeTarget::Camera;
  ShakePivot camerashakepivot = ShakePivot::ViewPort;
  engine::Vector3 cameradirection, cameratargetdirection;
  engine::AnimationCurve xcurve, ycurve, zcurve, targetxcurve, targetycurve, targetzcurve;
  engine::AnimationCurve hitglowcurve, hitincolorcurve;
  float camerashakeduration = 0;
  engine::Color hitglowfromcolor, hitglowtocolor, hitinfromcolor, hitintocolor;
  float hitglowduration = 0, hitincolorduration = 0;
};

// Of the two bases only Sequence has fields and kItemName, so neither name is ambiguous. The shake
// and glow members are reached directly, as if they were declared here.
struct AttackSequence : Sequence, ShakeAndGlow {
  static constexpr const char* kItemName = "AttackSequence";
  std::string hitAction;
  std::vector<AttackBound> boundList;
  engine::Vector3 hitpos;
  // The spelling of hiteffetsizemax is also its stored name, and two other records repeat it; a
  // change to the string would change the file form.
  float hitrange = 0, hittime = 0, hiteffectsizemin = 0, hiteffetsizemax = 0, enemyhittime = 0;
  engine::AnimationCurve upcurve;
  float uprange = 0;
  engine::AnimationCurve pushcurve;
  float pushrange = 0;
  std::string effectpath;
  HitEffectType hiteffecttype = HitEffectType::PositionBase;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("hitAction", hitAction);
    v("boundList", boundList);
    v("hitpos", hitpos);
    v("hitrange", hitrange);
    v("hittime", hittime);
    v("hiteffectsizemin", hiteffectsizemin);
    v("hiteffetsizemax", hiteffetsizemax);
    v("enemyhittime", enemyhittime);
    v("upcurve", upcurve);
    v("uprange", uprange);
    v("pushcurve", pushcurve);
    v("pushrange", pushrange);
    v("effectpath", effectpath);
    // The duration leads the shake members here, while ProjectileHitSequence has it after zcurve.
    // The stored orders differ, so the two lists cannot be merged into one shared function.
    v("camerashakeduration", camerashakeduration);
    v("camerashaketarget", camerashaketarget);
    v("camerashakepivot", camerashakepivot);
    v("cameradirection", cameradirection);
    v("xcurve", xcurve);
    v("ycurve", ycurve);
    v("zcurve", zcurve);
    v("cameratargetdirection", cameratargetdirection);
    v("targetxcurve", targetxcurve);
    v("targetycurve", targetycurve);
    v("targetzcurve", targetzcurve);
    v("hitglowcurve", hitglowcurve);
    v("hitincolorcurve", hitincolorcurve);
    // Stored between the curves and the glow colours although it is declared last; the order of
    // this list counts, not that of the declarations.
    v("hiteffecttype", hiteffecttype);
    v("hitglowfromcolor", hitglowfromcolor);
    v("hitglowtocolor", hitglowtocolor);
    v("hitinfromcolor", hitinfromcolor);
    v("hitintocolor", hitintocolor);
    v("hitglowduration", hitglowduration);
    v("hitincolorduration", hitincolorduration);
  }
};

// AvartaSequence and ScreenEffect carry the same members.
struct MaterialLerpSequence : Sequence {
  // MaterialControlSequence has the same three members but stores objectpath between shader and
  // properties, so deriving it from this struct would change its order.
  std::string shader;
  std::vector<std::string> properties;
  std::vector<lerpdata> lerps;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("shader", shader);
    v("properties", properties);
    v("lerps", lerps);
  }
};
// Inherits fields unchanged and adds only its item name. Being a type of its own, it can be told
// from ScreenEffect by a visitor or a container.
struct AvartaSequence : MaterialLerpSequence {
  static constexpr const char* kItemName = "AvartaSequence";
};
struct ScreenEffect : MaterialLerpSequence {
  static constexpr const char* kItemName = "ScreenEffect";
};

// Colour and opacity each have their own ends and their own curve, so the opacity can follow
// another course than the colour over the same duration.
struct BackgroundColorSequence : Sequence {
  static constexpr const char* kItemName = "BackgroundColorSequence";
  engine::Color fromcolor, tocolor;
  engine::AnimationCurve curve;
  float fromopacity = 0, toopacity = 0;
  engine::AnimationCurve opacitycurve;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("fromcolor", fromcolor);
    v("tocolor", tocolor);
    v("curve", curve);
    v("fromopacity", fromopacity);
    v("toopacity", toopacity);
    v("opacitycurve", opacitycurve);
  }
};

// Carries its own direction and three curves instead of using ShakeAndGlow: the length of the
// shake is the base's duration, and the stored name is direction, not cameradirection.
struct CameraShakeSequence : Sequence {
  static constexpr const char* kItemName = "CameraShakeSequence";
  engine::Vector3 direction;
  engine::AnimationCurve xcurve, ycurve, zcurve;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("direction", direction);
    v("xcurve", xcurve);
    v("ycurve", ycurve);
    v("zcurve", zcurve);
  }
};

// Close to AttackBound but without the arc and its angle. It is a separate type, so a change to
// one leaves the stored form of the other alone.
struct BoundData {
  static constexpr const char* kItemName = "BoundData";
  enum class BoundDataType { Box, Sphere };
  BoundDataType type = BoundDataType::Box;
  engine::Vector3 center, size;
  float radius = 0;

  template <class V>
  void fields(V& v) {
    v("type", type);
    v("center", center);
    v("size", size);
    v("radius", radius);
  }
};
template <>
struct EnumNames<BoundData::BoundDataType> {
  static constexpr std::array<const char*, 2> values = {"Box", "Sphere"};
};

struct CrashBoxSequence : Sequence {
  static constexpr const char* kItemName = "CrashBoxSequence";
  // Held by value: copying the item copies its bounds, and an empty list is a valid item without
  // any.
  std::vector<BoundData> bounds;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("bounds", bounds);
  }
};

struct GlowSequence : Sequence {
  static constexpr const char* kItemName = "GlowSequence";
  // Shared and const: several records can point at one template, and none of them can alter it
  // through this pointer.
  std::shared_ptr<const engine::Template> effectreference;
  std::string effectpath;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    // A different visitor function from effectFile, without a folder argument, though the stored
    // name is the same. A visitor that walks every item needs both functions.
    v.glowFile("effectfilename", *this);
  }
};

enum class RayCheckType { Water, CheckGround };
template <>
struct EnumNames<RayCheckType> {
  static constexpr std::array<const char*, 2> values = {"Water", "CheckGround"};
};

// The settings lie in five separate lists, not in one list of records. Removing entry 1 from
// checktype alone moves its entry 2 down while Direction and the others stay, so edits should
// treat the lists together.
struct RayCheckSequence : Sequence {
  static constexpr const char* kItemName = "RayCheckSequence";
  std::vector<RayCheckType> checktype;
  // The capital is part of the stored name too.
  std::vector<engine::Vector3> Direction;
  std::vector<float> distance;
  std::vector<std::string> fromtransformpath, lookattransformpath;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("checktype", checktype);
    v("Direction", Direction);
    v("distance", distance);
    v("fromtransformpath", fromtransformpath);
    v("lookattransformpath", lookattransformpath);
  }
};

// Simpler than SoundEffectSequence: a switch and a file name, with no position, object path or
// cached holder.
struct SoundSequence : Sequence {
  static constexpr const char* kItemName = "SoundSequence";
  bool active = false;
  std::string sefilename;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("active", active);
    v("sefilename", sefilename);
  }
};

// ---- Projectile sub-items ----

struct ProjectileSeq {
  // The base of the projectile parts, unrelated to Sequence. It has its own kind enum, stored as
  // projtype, and no hierarchy or direction members.
  enum class ProjType { Effect, Moving, LookAt, HitCheck, WarpTo };
  ProjType projtype = ProjType::Effect;
  int id = 0;
  float time = 0, duration = 0, parameta = 0;
  bool check = false;  // never saved

  template <class V>
  void fields(V& v) {
    v("projtype", projtype);
    // The id comes second here but after parameta in Sequence, so the two lists are not
    // interchangeable.
    v("id", id);
    v("time", time);
    v("duration", duration);
    v("parameta", parameta);
  }
};
template <>
struct EnumNames<ProjectileSeq::ProjType> {
  static constexpr std::array<const char*, 5> values = {"Effect", "Moving", "LookAt", "HitCheck", "WarpTo"};
};

// Adds no members, and its item name is that of the base, not of the struct. It exists as a
// concrete type for the list in ProjecTileSequence.
struct ProjectileMoveSequence : ProjectileSeq {
  static constexpr const char* kItemName = "ProjectileSeq";
};

enum class BodyPoint { Head, Breast, Foot };
template <>
struct EnumNames<BodyPoint> {
  static constexpr std::array<const char*, 3> values = {"Head", "Breast", "Foot"};
};

struct ProjectileWarpSequence : ProjectileSeq {
  static constexpr const char* kItemName = "ProjectileWarpSequence";
  // ProjectileHitSequence has a member of the same name but of type HitType, so the stored name
  // alone does not tell which enum applies.
  BodyPoint hittype = BodyPoint::Head;
  template <class V>
  void fields(V& v) {
    ProjectileSeq::fields(v);
    v("hittype", hittype);
  }
};

enum class LookTargetType { Top, Center, Bottom };
template <>
struct EnumNames<LookTargetType> {
  static constexpr std::array<const char*, 3> values = {"Top", "Center", "Bottom"};
};

struct ProjectileLookatSequence : ProjectileSeq {
  static constexpr const char* kItemName = "ProjectileLookatSequence";
  // Starts as Top, the value 0, which is also what a record keeps if nothing assigns it.
  LookTargetType targettype = LookTargetType::Top;
  template <class V>
  void fields(V& v) {
    ProjectileSeq::fields(v);
    v("targettype", targettype);
  }
};

struct ProjectileEffectSequence : ProjectileSeq {
  static constexpr const char* kItemName = "ProjectileEffectSequence";
  std::shared_ptr<const engine::Template> effectreference;
  std::string effectpath;
  template <class V>
  void fields(V& v) {
    ProjectileSeq::fields(v);
    // Same call as in EffectSequence but with the folder "fx/", so the same file name stands for a
    // different path in the two records.
    v.effectFile("effectfilename", *this, "fx/");
  }
};

// The first three values match BodyPoint in name and number; Wall = 3 and Floor = 4 have no
// counterpart there.
enum class HitType { Head, Breast, Foot, Wall, Floor };
enum class HitAndAction { DestroyProjectile, DestroyAndCreateProjectile, DontDestroyWait };
enum class CheckType { RayType, SphereType };
template <>
struct EnumNames<HitType> {
  static constexpr std::array<const char*, 5> values = {"Head", "Breast", "Foot", "Wall", "Floor"};
};
template <>
struct EnumNames<HitAndAction> {
  static constexpr std::array<const char*, 3> values = {"DestroyProjectile", "DestroyAndCreateProjectile",
                                                        "DontDestroyWait"};
};
template <>
struct EnumNames<CheckType> {
  static constexpr std::array<const char*, 2> values = {"RayType", "SphereType"};
};

// Combines the projectile timing with the shake and glow members. Many names recur from
// AttackSequence, but the order is its own, so the lists have to be maintained one by one.
struct ProjectileHitSequence : ProjectileSeq, ShakeAndGlow {
  static constexpr const char* kItemName = "ProjectileHitSequence";
  HitType hittype = HitType::Head;
  HitAndAction hitAndAction = HitAndAction::DestroyProjectile;
  CheckType checktype = CheckType::RayType;
  float range = 0, pushrange = 0;
  engine::AnimationCurve pushcurve;
  float hittime = 0, enemyhittime = 0;
  HitEffectType hiteffecttype = HitEffectType::PositionBase;
  std::string effectpath;
  engine::Vector3 hitpos;
  float hitrange = 0, hiteffectsizemin = 0, hiteffetsizemax = 0;

  template <class V>
  void fields(V& v) {
    ProjectileSeq::fields(v);
    v("hittype", hittype);
    v("hitAndAction", hitAndAction);
    v("checktype", checktype);
    v("range", range);
    v("pushrange", pushrange);
    v("pushcurve", pushcurve);
    v("hittime", hittime);
    v("enemyhittime", enemyhittime);
    v("camerashaketarget", camerashaketarget);
    v("camerashakepivot", camerashakepivot);
    v("cameradirection", cameradirection);
    v("cameratargetdirection", cameratargetdirection);
    v("xcurve", xcurve);
    v("ycurve", ycurve);
    v("zcurve", zcurve);
    v("camerashakeduration", camerashakeduration);
    v("targetxcurve", targetxcurve);
    v("targetycurve", targetycurve);
    v("targetzcurve", targetzcurve);
    v("hitglowcurve", hitglowcurve);
    v("hitincolorcurve", hitincolorcurve);
    v("hitglowfromcolor", hitglowfromcolor);
    v("hitglowtocolor", hitglowtocolor);
    v("hitinfromcolor", hitinfromcolor);
    v("hitintocolor", hitintocolor);
    v("hitglowduration", hitglowduration);
    v("hitincolorduration", hitincolorduration);
    v("hiteffecttype", hiteffecttype);
    v("effectpath", effectpath);
    v("hitpos", hitpos);
    v("hitrange", hitrange);
    v("hiteffectsizemin", hiteffectsizemin);
    v("hiteffetsizemax", hiteffetsizemax);
  }
};

// The hit-effect members of AttackSequence as a record of their own, with a switch in front. use
// starts as false, so a default record is turned off.
struct HitEffectData {
  static constexpr const char* kItemName = "HitEffectData";
  bool use = false;
  HitEffectType hiteffecttype = HitEffectType::PositionBase;
  std::string effectpath;
  engine::Vector3 hitpos;
  float hitrange = 0, hittime = 0, hiteffectsizemin = 0, hiteffetsizemax = 0;

  template <class V>
  void fields(V& v) {
    v("use", use);
    v("hiteffecttype", hiteffecttype);
    v("effectpath", effectpath);
    v("hitpos", hitpos);
    v("hitrange", hitrange);
    v("hittime", hittime);
    v("hiteffectsizemin", hiteffectsizemin);
    v("hiteffetsizemax", hiteffetsizemax);
  }
};

// Keeps one list per concrete part type, because a single vector of ProjectileSeq values would cut
// off the derived members. A part's place in a list says nothing about the other kinds; the timing
// is in each part's own time and duration.
struct ProjecTileSequence : Sequence {
  static constexpr const char* kItemName = "ProjecTileSequence";
  std::vector<ProjectileMoveSequence> sequence;
  std::vector<ProjectileWarpSequence> warpsequence;
  std::vector<ProjectileHitSequence> hitsequence;
  std::vector<ProjectileEffectSequence> effectsequence;
  std::vector<ProjectileLookatSequence> lookatsequence;
  // A complete attack item held by value, with a type, time and duration separate from those of
  // the projectile around it.
  AttackSequence atkseq;
  engine::Vector3 localposition, localrotation;
  std::string parentname;

  template <class V>
  void fields(V& v) {
    Sequence::fields(v);
    v("sequence", sequence);
    v("warpsequence", warpsequence);
    v("hitsequence", hitsequence);
    v("effectsequence", effectsequence);
    v("lookatsequence", lookatsequence);
    // Hands the visitor a whole record, as the lists above hand it vectors of records, so it has
    // to descend into the record's own fields.
    v("atkseq", atkseq);
    v("localposition", localposition);
    v("localrotation", localrotation);
    v("parentname", parentname);
  }
};

// Has a time and a duration but no Sequence base, so it carries no type, id or fired mark. rate
// starts at 0, not 1.
struct ClipInfo {
  static constexpr const char* kItemName = "ClipInfo";
  float time = 0, duration = 0, rate = 0;
  std::string clipname;

  template <class V>
  void fields(V& v) {
    v("time", time);
    v("duration", duration);
    v("rate", rate);
    v("clipname", clipname);
  }
};
