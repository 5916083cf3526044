/*
 * Saves clip documents into a throw-away folder and loads them back, to pin down both the round
 * trip and the XML on disk. Four sample builders fill one document per container type;
 * expectRoundTrip saves a sample, looks at the raw file, loads it again and compares the two
 * through asJson. Other tests read the saved XML with pugixml, hand Load damaged or hand-written
 * text, make Save fail, or look documents up through engine::Resources. Several checks name values
 * set in the samples, so a change there has to be followed in the tests.
 */
#include "ui/ClipDocuments.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/ui/ClipTestSupport.h"
#include "ui/ClipSerializer.h"

namespace {

using cliptest::TempFolder;

// Records compare through their JSON form, which walks every stored member.
template <class T>
engine::Json asJson(T& record) {
  // Two records count as equal when their JSON is equal, so a member that fields() does not hand
  // to the writer goes unseen by the round-trip check.
  engine::Json out = engine::Json::object();
  clipio::JsonWriter w(out);
  record.fields(w);
  return out;
}

// The last key holds minus infinity, so a document that carries this curve must write a non-finite
// number as text and read the same one back.
engine::AnimationCurve bouncy() {
  engine::AnimationCurve c(
      {{0, 0, 0, 2.5f}, {0.5f, 1.3f, 0, 0}, {1, 1, -std::numeric_limits<float>::infinity(), 0}});
  c.preWrapMode = engine::CurveWrap::PingPong;
  c.postWrapMode = engine::CurveWrap::Loop;
  return c;
}

animationcontainer sampleAnimation() {
  animationcontainer doc;
  doc.isLoop = true;
  doc.Duration = 1.5f;
  doc.Events = {{0.1f, "OnPositionX", 0, SequenceEvent::All},
                {0.75f, "OnUIColor", 0, SequenceEvent::R | SequenceEvent::U}};
  TransformSequence t;
  t.type = SequenceType::PositionX;
  t.time = 0.1f, t.duration = 0.4f, t.from = -300, t.to = 12.5f, t.isLocal = true,
  t.objectpath = "panel/title";
  t.curve = bouncy();
  // The less-than sign and the ampersand are markup in XML, so Save has to escape them and Load
  // has to turn them back for the name to survive.
  t.fromParam = "a<b&c";
  doc.TransformSequences = {t};
  UIColorSequence c;
  c.from = {1, 0.5f, 0.25f, 0};
  c.to = {1, 1, 1, 1};
  c.isInflueChild = true;
  doc.UIColorSequences = {c};
  MaterialControlSequence m;
  m.objectpath = {"bg", "fg"};
  m.properties = {"_Dissolve", "_MainTex"};
  lerpdata f;
  f.from = 0, f.to = 1, f.curve = bouncy();
  lerpdata tex;
  tex.type = lerpdata::lerptype::Texture;
  tex.texturename = "splash_glow";
  m.lerps = {f, tex};
  doc.MaterialControlSequences = {m};
  EffectSequence e;
  e.localposition = {1, 2, 3}, e.localrotation = {0, 90, 0}, e.destroytime = 2, e.scale = 0.5f,
  e.parentname = "fx";
  doc.EffectSequences = {e};
  ActiveObjectSequence a;
  a.active = true, a.objectpath = "bottom";
  doc.ActiveObjectSequences = {a};
  SoundEffectSequence s;
  s.clipname = "Sounds/UI/PopUpOpen", s.position = {0, 1, 0};
  doc.SoundEffectSequences = {s};
  OnCallbackSequence cb;
  cb.func = "Done";
  doc.CallbackSequence = {cb};
  doc.UIPanelAlphaSequences.emplace_back();
  SpriteChangeSequence sc;
  sc.texturePath = "a", sc.isRevert = true;
  doc.SpriteChangeSequences = {sc};
  return doc;
}

charactercontainer sampleCharacter() {
  charactercontainer doc;
  doc.length = 2.25f;
  doc.isLoop = false;
  doc.Clipinfos = {{0, 1, 1.5f, "attack01"}};
  doc.Events = {{0.3f, "OnHit", 2, SequenceEvent::L}};
  doc.Sequences.emplace_back().type = SequenceType::HitStop;
  AttackSequence atk;
  atk.hitAction = "hit";
  atk.boundList = {{AttackBound::BoundType::Arc, {0, 1, 0}, {2, 2, 2}, 3, 120}};
  atk.camerashaketarget = ShakeTarget::Both;
  atk.camerashakepivot = ShakePivot::Character;
  atk.hiteffecttype = HitEffectType::BodyBase;
  atk.xcurve = bouncy();
  atk.hitintocolor = {0.1f, 0.2f, 0.3f, 0.4f};
  doc.AttackSequences = {atk};
  ProjecTileSequence proj;
  // A projectile item carries four inner lists and an attack record of its own, so Save and Load
  // have to follow records inside records. One item per list is enough to show a list that gets
  // dropped.
  proj.hitsequence.emplace_back().hitAndAction = HitAndAction::DontDestroyWait;
  proj.warpsequence.emplace_back().hittype = BodyPoint::Foot;
  proj.lookatsequence.emplace_back().targettype = LookTargetType::Bottom;
  proj.sequence.emplace_back().projtype = ProjectileSeq::ProjType::Moving;
  proj.atkseq.hitrange = 4;
  proj.parentname = "hand";
  doc.ProjecTileSequences = {proj};
  RayCheckSequence ray;
  // The four lists differ in length, two kinds and two distances against one direction and one
  // path, so each must be stored with its own count and not padded to match the others.
  ray.checktype = {RayCheckType::CheckGround, RayCheckType::Water};
  ray.Direction = {{0, -1, 0}};
  ray.distance = {1.5f, 3};
  ray.fromtransformpath = {"foot"};
  doc.RayCheckSequences = {ray};
  CrashBoxSequence crash;
  crash.bounds = {{BoundData::BoundDataType::Sphere, {}, {}, 2}};
  doc.CrashBoxSequences = {crash};
  doc.GlowSequences.emplace_back();
  doc.BackgroundColorSequences.emplace_back().toopacity = 0.5f;
  doc.AvartaSequences.emplace_back().properties = {"_Glow"};
  doc.ScreenEffects.emplace_back().shader = "Screen";
  doc.CameraShakeSequences.emplace_back().direction = {1, 0, 0};
  doc.SoundSequences.emplace_back().sefilename = "slash";
  doc.CameraAnimations = {bouncy(), engine::AnimationCurve::Linear(0, 0, 1, 2)};
  return doc;
}

effectcontainer sampleEffect() {
  effectcontainer doc;
  doc.character = "hero";
  doc.clip = "skill02";
  doc.CameraAnimationDuration = 0.8f;
  doc.EffectSequences.emplace_back().fadetime = 0.25f;
  doc.cameracurves = {bouncy()};
  doc.MaterialControlSequences.emplace_back().objectpath = {"body"};
  return doc;
}

sequencecontainer sampleSequence() {
  sequencecontainer doc;
  doc.CameraAnimationDuration = 3;
  doc.Events = {{0, "OnStart", 0, SequenceEvent::None}, {1.25f, "OnEnd", 7, SequenceEvent::All}};
  return doc;
}

// What the raw file must show: the root element's name, attributes the root must have, and the
// bytes it begins with. An empty bom would match any file, since the comparison covers just its
// length.
struct SavedShape {
  std::string root;
  std::vector<std::string> attributes;
  std::string bom;
};

// Returns void because the ASSERT macros leave the function with a bare return; a failure in here
// ends this helper, and the calling test goes on to its next container.
template <class Doc>
void expectRoundTrip(Doc doc, const SavedShape& shape) {
  TempFolder dir;
  std::string path = dir.file("doc.xml");
  ASSERT_TRUE(doc.Save(path));
  std::string bytes = dir.read("doc.xml");
  EXPECT_EQ(bytes.substr(0, shape.bom.size()), shape.bom);
  EXPECT_EQ(bytes.find("<check>"), std::string::npos) << "the fired mark is never saved";

  pugi::xml_document xml;
  // pugixml detects the encoding from the leading bytes and hands out UTF-8, so the checks below
  // are the same for UTF-16 and UTF-8 files.
  ASSERT_TRUE(xml.load_file(path.c_str()));
  pugi::xml_node root = xml.document_element();
  EXPECT_EQ(std::string(root.name()), shape.root);
  for (const std::string& a : shape.attributes) EXPECT_TRUE(root.attribute(a.c_str())) << a;

  std::optional<Doc> back = Doc::Load(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(asJson(*back), asJson(doc));
}

TEST(ClipDocuments, EachContainerSavesItsShapeAndLoadsBackEqual) {
  const std::string utf16 = "\xFF\xFE", utf8 = "\xEF\xBB\xBF";
  {
    SCOPED_TRACE("animationcontainer");
    expectRoundTrip(sampleAnimation(), {"AnimationSequence", {"AnimationLoop", "Duration"}, utf16});
  }
  {
    SCOPED_TRACE("charactercontainer");
    expectRoundTrip(sampleCharacter(), {"EffectSequence", {"AnimationLength", "AnimationLoop"}, utf8});
  }
  {
    SCOPED_TRACE("effectcontainer");
    // Character and effect documents share the root name EffectSequence, so the attributes tell
    // the two shapes apart.
    expectRoundTrip(sampleEffect(),
                    {"EffectSequence", {"Character", "Clip", "CameraAnimationDuration"}, utf16});
  }
  {
    SCOPED_TRACE("sequencecontainer");
    expectRoundTrip(sampleSequence(), {"EventSequenceContainer", {"CameraAnimationDuration"}, utf16});
  }
}

// A round trip would still pass if Save and Load both changed a name together, and documents
// already on disk would then no longer match. This test reads the XML directly to hold the names
// themselves.
TEST(ClipDocuments, AnimationDocumentUsesTheStoredNames) {
  TempFolder dir;
  animationcontainer doc = sampleAnimation();
  ASSERT_TRUE(doc.Save(dir.file("a.xml")));
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_file(dir.file("a.xml").c_str()));
  pugi::xml_node root = xml.document_element();
  EXPECT_STREQ(root.attribute("AnimationLoop").value(), "true");
  EXPECT_STREQ(root.attribute("Duration").value(), "1.5");
  // The list and its items bear the same element name here, hence the doubled child call: the
  // first reaches the list, the second its first item.
  pugi::xml_node t = root.child("TransformSequence").child("TransformSequence");
  EXPECT_STREQ(t.child("type").text().get(), "PositionX");
  EXPECT_STREQ(t.child("isLocal").text().get(), "true");
  EXPECT_STREQ(t.child("curve").child("postWrapMode").text().get(), "Loop");
  EXPECT_EQ(std::distance(t.child("curve").child("keys").children("Keyframe").begin(),
                          t.child("curve").child("keys").children("Keyframe").end()),
            3);
  pugi::xml_node c = root.child("UIColorSequence").child("UIColorSequence");
  EXPECT_STREQ(c.child("from").child("g").text().get(), "0.5");
  pugi::xml_node m = root.child("MaterialControlSequence").child("MaterialControlSequence");
  EXPECT_STREQ(m.child("objectpath").last_child().text().get(), "fg");
  EXPECT_STREQ(m.child("lerps").last_child().child("type").text().get(), "Texture");
  pugi::xml_node e = root.child("EffectSequence").child("EffectSequence");
  // The element is tested on its own first, because text().get() gives an empty string for a
  // missing element too.
  EXPECT_TRUE(e.child("effectfilename"));
  EXPECT_STREQ(e.child("effectfilename").text().get(), "") << "the file name reads empty";
  EXPECT_STREQ(e.child("localrotation").child("y").text().get(), "90");

  pugi::xml_document chr;
  charactercontainer cdoc = sampleCharacter();
  ASSERT_TRUE(cdoc.Save(dir.file("c.xml")));
  ASSERT_TRUE(chr.load_file(dir.file("c.xml").c_str()));
  // An XML name cannot contain a space, so the space in this one is written as _x0020_, after its
  // hexadecimal character code 20.
  pugi::xml_node cameras = chr.document_element().child("Camera_x0020_Animations");
  ASSERT_TRUE(cameras);
  EXPECT_EQ(std::distance(cameras.children("Camera_x0020_Animation").begin(),
                          cameras.children("Camera_x0020_Animation").end()),
            2);
  EXPECT_TRUE(chr.document_element().child("ClipInfo").child("ClipInfos"));
  EXPECT_TRUE(chr.document_element().child("EventSequences").child("SequenceEvent"));
}

TEST(ClipDocuments, ANewColourItemChangesOnlyAlpha) { EXPECT_TRUE(UIColorSequence().isOnlyAlpha); }

TEST(ClipDocuments, EffectFileNameLoadsNothingWithoutALayout) {
  TempFolder dir;
  animationcontainer doc = sampleAnimation();
  ASSERT_TRUE(doc.Save(dir.file("a.xml")));
  std::optional<animationcontainer> back = animationcontainer::Load(dir.file("a.xml"));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->EffectSequences[0].effectreference);

  // A named layout that does not exist leaves the reference empty too.
  engine::Resources res(dir.path());
  std::string text =
      "<AnimationSequence><EffectSequence><EffectSequence><effectfilename>Assets/fx/nothing.prefab"
      "</effectfilename></EffectSequence></EffectSequence></AnimationSequence>";
  dir.write("named.xml", text);
  back = animationcontainer::Load(dir.file("named.xml"), &res);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->EffectSequences[0].effectreference);
  // The path is worked out from the stored name: folder and extension are dropped and the rest
  // goes behind prefab/Effect/, so Assets/fx/nothing.prefab becomes prefab/Effect/nothing. It is
  // kept even though the lookup found no layout.
  EXPECT_EQ(back->EffectSequences[0].effectpath, "prefab/Effect/nothing");
}

TEST(ClipDocuments, BadFilesLoadNothing) {
  TempFolder dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool logged;
  };
  // The first two break as XML. The next three are well-formed but hold a number, an enum name or
  // a bool that does not convert; the last is a sound document of another class.
  const Case cases[] = {
      {"cut short", cliptest::utf16le("<AnimationSequence Duration=\"1\"><Events>"), true},
      {"not xml", "just some words", true},
      {"bad number", "<AnimationSequence Duration=\"fast\"/>", true},
      {"bad enum",
       "<AnimationSequence><TransformSequence><TransformSequence><type>Sideways</type>"
       "</TransformSequence></TransformSequence></AnimationSequence>",
       true},
      {"bad bool", "<AnimationSequence AnimationLoop=\"yes\"/>", true},
      {"other root", "<EventSequenceContainer CameraAnimationDuration=\"1\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("bad.xml", c.bytes);
    engine::LogCapture log;
    EXPECT_FALSE(animationcontainer::Load(dir.file("bad.xml")));
    if (c.logged) {
      EXPECT_EQ(log.count("bad.xml"), 1) << "one line naming the file";
    }
  }
  engine::LogCapture log;
  EXPECT_FALSE(charactercontainer::Load(dir.file("missing.xml")));
  EXPECT_TRUE(log.lines().empty()) << "a missing file is not an error";
}

TEST(ClipDocuments, EntitiesAreNeverExpanded) {
  TempFolder dir;
  dir.write("e.xml",
            "<?xml version=\"1.0\"?><!DOCTYPE EventSequenceContainer [<!ENTITY boom \"BOOMBOOMBOOM\">]>"
            "<EventSequenceContainer><EventSequences><SequenceEvent><function>&boom;&amp;</function>"
            "</SequenceEvent></EventSequences></EventSequenceContainer>");
  std::optional<sequencecontainer> doc = sequencecontainer::Load(dir.file("e.xml"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->Events.size(), 1u);
  // The reference may stay in the text as it stands, in lower case, since find is case-sensitive;
  // what must not appear is the declared replacement. The file as a whole still has to load.
  EXPECT_EQ(doc->Events[0].function.find("BOOM"), std::string::npos);
}

TEST(ClipDocuments, AFailedSaveKeepsTheOldFile) {
  TempFolder dir;
  std::string path = dir.file("keep.xml");
  sequencecontainer first = sampleSequence();
  ASSERT_TRUE(first.Save(path));
  std::string before = dir.read("keep.xml");

  // The temporary file cannot be made: the save fails and the old document stays whole.
  std::filesystem::create_directory(path + ".saving");
  // With something inside it, the directory can neither be opened as a file nor cleared by a plain
  // remove, so Save has no way to its temporary file.
  std::filesystem::create_directory(path + ".saving/x");
  sequencecontainer second;
  second.CameraAnimationDuration = 9;
  EXPECT_FALSE(second.Save(path));
  // Byte equality shows that the old file was left as it was; loading it then gives 3, not the 9
  // of the second document.
  EXPECT_EQ(dir.read("keep.xml"), before);
  ASSERT_TRUE(sequencecontainer::Load(path));
  EXPECT_EQ(sequencecontainer::Load(path)->CameraAnimationDuration, 3);

  // A save into a folder that does not exist fails too, and says so.
  EXPECT_FALSE(second.Save(dir.file("nowhere/doc.xml")));
}

TEST(ClipDocuments, ResourcesFindDocumentsWithOrWithoutTheSuffixByKind) {
  TempFolder dir;
  std::filesystem::create_directories(dir.file("ED"));
  ASSERT_TRUE(sampleAnimation().Save(dir.file("ED/anim.xml")));
  ASSERT_TRUE(sampleCharacter().Save(dir.file("ED/char.xml")));
  ASSERT_TRUE(sampleEffect().Save(dir.file("ED/fx.xml")));
  ASSERT_TRUE(sampleSequence().Save(dir.file("ED/seq.xml")));
  engine::Resources res(dir.path());
  for (const char* suffix : {"", ".xml"}) {
    SCOPED_TRACE(std::string("suffix \"") + suffix + "\"");
    EXPECT_TRUE(animationcontainer::LoadFromResource(res, std::string("ED/anim") + suffix));
    EXPECT_TRUE(charactercontainer::LoadFromResource(res, std::string("ED/char") + suffix));
    EXPECT_TRUE(sequencecontainer::LoadFromResource(res, std::string("ED/seq") + suffix));
  }
  EXPECT_TRUE(effectcontainer::LoadFromResource(res, "ED/fx"));
  // An effect document is found by its bare name alone, unlike the other three kinds, which accept
  // both forms.
  EXPECT_FALSE(effectcontainer::LoadFromResource(res, "ED/fx.xml"));
  // A document named anim does exist, but its root is AnimationSequence, so finding the file is
  // not enough: the root has to fit the class asked for.
  EXPECT_FALSE(sequencecontainer::LoadFromResource(res, "ED/anim")) << "a root of another class";
  EXPECT_FALSE(sequencecontainer::LoadFromResource(res, "ED/none"));
}

}  // namespace
