// The stage ground: the map piece reader field by field and its refusals, the copies laid for
// a view, limits and the top cap, decorations, the light, the draws, and the clip player.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "core/LzmaAlone.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/InstancedDrawQueue.h"
#include "engine/render/Light.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "stage/ByteReader.h"
#include "stage/MapPieceFile.h"
#include "stage/map.h"
#include "tests/support/SourceRoot.h"

namespace {

using engine::Vector3;
namespace fs = std::filesystem;

// The 64-byte light block, each field put at its offset by hand.
std::vector<uint8_t> lightBlock(uint8_t kind, uint8_t shadows) {
  std::vector<uint8_t> b(64, 0);
  // The fields are packed without padding, so most floats start at offsets such as 1 or 43 that
  // are not multiples of four. Copying the bytes avoids writing through a misaligned pointer.
  auto f32 = [&](std::size_t at, float v) { std::memcpy(b.data() + at, &v, 4); };
  b[0] = kind;
  f32(1, 50.0f);
  f32(5, -30.0f);
  f32(9, 10.0f);
  b[13] = 7;  // any non-zero: true
  f32(14, 5000.0f);
  f32(18, 0.9f);
  f32(22, 0.8f);
  f32(26, 0.7f);
  f32(30, 0.6f);
  f32(34, 1.25f);
  f32(38, 12.0f);
  b[42] = 2;
  f32(43, 40.0f);
  f32(47, 25.0f);
  b[51] = shadows;
  f32(52, 0.75f);
  f32(56, 0.02f);
  f32(60, 0.3f);
  return b;
}

// A piece written field by field: a quad over its bounds with one list per material.
struct Piece {
  // By default a piece is 20 wide and 40 deep about its own origin, the sizes the grid numbers in
  // the tests below are worked out from.
  float left = -10, right = 10, top = 20, bottom = -20;
  uint8_t flags[4] = {0, 0, 0, 0};  // left, right, top, bottom; 1 means a value follows
  float values[4] = {0, 0, 0, 0};
  std::vector<std::string> materials{"ground_01"};
  // Without a value the file ends after the index lists. The count is separate from the vector's
  // size so that a test can write one that disagrees with the records that follow.
  std::optional<int32_t> decorationCount;
  std::vector<MapDecoration> decorations;
  std::vector<uint8_t> tail;  // after the decorations

  // Gives the uncompressed bytes in the order the reader takes them. Any change to the format has
  // to be made here and in ReadMapPieceFile together.
  std::vector<uint8_t> plain() const {
    ByteWriter w;
    for (float v : {left, right, top, bottom}) w.f32(v);
    for (int i = 0; i < 4; ++i) {
      w.u8(flags[i]);
      // Whether a value follows depends on the flag being exactly 1. Writing one after a flag of 2
      // would shift everything behind it by four bytes.
      if (flags[i] == 1) w.f32(values[i]);
    }
    w.u8(static_cast<uint8_t>(materials.size()));
    for (const std::string& m : materials) w.str8(m);
    const uint16_t v = static_cast<uint16_t>(4 * materials.size());
    w.u16(v);
    for (std::size_t s = 0; s < materials.size(); ++s) {
      // The corners run bottom left, bottom right, top right, top left. Each is five floats, a
      // position and then x and z again as the texture coordinate, so a quad takes 80 bytes.
      for (auto [x, z] : {std::pair{left, bottom}, {right, bottom}, {right, top}, {left, top}}) {
        w.f32(x);
        w.f32(0);
        w.f32(z);
        w.f32(x);
        w.f32(z);
      }
    }
    for (std::size_t s = 0; s < materials.size(); ++s) {
      // Each material has its own four vertices, so the indices of list s start at 4 x s.
      int b = static_cast<int>(4 * s);
      // A two-byte count and six four-byte indices make 26 bytes per list. The broken pieces
      // further down are cut with this size in mind.
      w.i16(6);
      for (int i : {0, 2, 1, 0, 3, 2}) w.i32(b + i);
    }
    if (decorationCount) {
      w.i32(*decorationCount);
      for (const MapDecoration& d : decorations) {
        w.str8(d.name);
        for (Vector3 p : {d.position, d.euler, d.scale}) {
          w.f32(p.x);
          w.f32(p.y);
          w.f32(p.z);
        }
      }
    }
    // The tail goes out even when there is no decoration count. A light needs the count set, to 0
    // at least, or its first bytes would be read as that count.
    w.bytes.insert(w.bytes.end(), tail.begin(), tail.end());
    return w.bytes;
  }
};

TEST(MapPieceFile, ReadsEveryBlockPresentOrAbsent) {
  struct Case {
    const char* name;
    Piece piece;
    bool decorations;
    std::size_t decorationCount;
    bool light;
  };
  // The other pieces are copies of this one, so the bounds, limits and mesh checked in the loop
  // are the same for every case.
  Piece bare;
  bare.flags[0] = 1;
  bare.values[0] = -9.5f;
  bare.flags[1] = 2;  // not 1: absent, and no value follows
  bare.flags[3] = 1;
  bare.values[3] = -19.0f;
  Piece withDecorations = bare;
  withDecorations.decorationCount = 2;
  withDecorations.decorations = {{"rock", {1, 2, 3}, {0, 90, 0}, {2, 1, 0.5f}},
                                 {"", {4, 5, 6}, {10, 20, 30}, {1, 1, 1}}};
  Piece noDecorationsThenLight = bare;
  noDecorationsThenLight.decorationCount = 0;
  noDecorationsThenLight.tail = lightBlock(1, 2);
  // No records follow the negative count. The reader is expected to give a decoration list that is
  // present but empty, the same as for a count of 0.
  Piece negativeCount = bare;
  negativeCount.decorationCount = -3;
  Piece both = withDecorations;
  both.tail = lightBlock(0, 1);
  const Case cases[] = {{"ends after the index lists", bare, false, 0, false},
                        {"decorations", withDecorations, true, 2, false},
                        {"no decorations, then a light", noDecorationsThenLight, true, 0, true},
                        {"a negative decoration count", negativeCount, true, 0, false},
                        {"decorations and a light", both, true, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<MapPieceFile> f = ReadMapPieceFile(c.piece.plain(), "test");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->left, -10);
    EXPECT_EQ(f->right, 10);
    EXPECT_EQ(f->top, 20);
    EXPECT_EQ(f->bottom, -20);
    EXPECT_EQ(f->leftLimit, std::optional<float>(-9.5f));
    EXPECT_EQ(f->rightLimit, std::nullopt);
    EXPECT_EQ(f->topLimit, std::nullopt);
    EXPECT_EQ(f->bottomLimit, std::optional<float>(-19.0f));
    EXPECT_EQ(f->materials, (std::vector<std::string>{"ground_01"}));
    ASSERT_EQ(f->positions.size(), 4u);
    // Vertex 2 is the top right corner, and its texture coordinate repeats x and z.
    EXPECT_EQ(f->positions[2], Vector3(10, 0, 20));
    EXPECT_EQ(f->uvs[2], engine::Vector2(10, 20));
    // The file stores the indices in four bytes each, but they are held in two.
    EXPECT_EQ(f->submeshes, (std::vector<std::vector<uint16_t>>{{0, 2, 1, 0, 3, 2}}));
    EXPECT_EQ(f->decorations.has_value(), c.decorations);
    if (f->decorations) ASSERT_EQ(f->decorations->size(), c.decorationCount);
    if (c.decorationCount == 2) {
      const MapDecoration& d = (*f->decorations)[0];
      EXPECT_EQ(d.name, "rock");
      EXPECT_EQ(d.position, Vector3(1, 2, 3));
      EXPECT_EQ(d.euler, Vector3(0, 90, 0));
      EXPECT_EQ(d.scale, Vector3(2, 1, 0.5f));
      EXPECT_EQ((*f->decorations)[1].name, "");
      EXPECT_EQ((*f->decorations)[1].scale, Vector3(1, 1, 1));
    }
    EXPECT_EQ(f->light.has_value(), c.light);
  }
  Piece lit = noDecorationsThenLight;
  // The loop has already read this same piece with success, so the result is used without a check.
  // The block is copied out because the file object is gone at the end of the statement.
  const MapLightBlock l = *ReadMapPieceFile(lit.plain(), "test")->light;
  EXPECT_EQ(l.kind, 1);
  EXPECT_EQ(l.euler, Vector3(50, -30, 10));
  EXPECT_TRUE(l.useColorTemperature);
  EXPECT_EQ(l.colorTemperature, 5000.0f);
  EXPECT_EQ(l.color, engine::Color(0.9f, 0.8f, 0.7f, 0.6f));
  EXPECT_EQ(l.intensity, 1.25f);
  EXPECT_EQ(l.range, 12.0f);
  EXPECT_EQ(l.spotShape, 2);
  EXPECT_EQ(l.spotAngle, 40.0f);
  EXPECT_EQ(l.innerSpotAngle, 25.0f);
  EXPECT_EQ(l.shadows, 2);
  EXPECT_EQ(l.shadowStrength, 0.75f);
  EXPECT_EQ(l.shadowBias, 0.02f);
  EXPECT_EQ(l.shadowNormalBias, 0.3f);
}

// A resources root of its own: the shipped shaders, materials, map pieces and templates, plus
// the test's pieces, put before the engine (whose resources index the folder once) is made.
class Ground : public ::testing::Test {
 protected:
  // The random suffix gives each fixture its own folder, so test processes that run side by side
  // do not write into each other's files.
  Ground() : root_(fs::temp_directory_path() / ("map-test-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_);
    for (const char* folder : {"shaders", "materials", "map"})
      fs::copy(test_support::SourceRoot() / "resources" / folder, root_ / folder,
               fs::copy_options::recursive);
    fs::create_directories(root_ / "map/prefabs");
    // The template has a child, so a test can tell a real copy of it from an empty object with the
    // same name.
    std::ofstream(root_ / "map/prefabs/rock.json") << R"({"name": "rock", "children": [{"name": "stone"}]})";
  }
  ~Ground() override {
    // The engine's services hold a plain pointer to the renderer, so it is taken out before the
    // renderer is destroyed. The folder goes last, after the engine that reads from it.
    if (eng_) eng_->services.set<engine::Renderer>(nullptr);
    renderer_.reset();
    eng_.reset();
    fs::remove_all(root_);
  }
  // Pieces are stored compressed, as the loader expects them. putBytes below takes the bytes as
  // they are, which lets a test store a damaged container.
  void put(const std::string& name, const Piece& p) { putBytes(name, LzmaAlone::Compress(p.plain())); }
  void putBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(root_ / "map" / (name + ".bytes"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  engine::Engine& eng() {
    // The engine is made on first use and not in the constructor, to leave room for the put()
    // calls. A piece put after the first eng() would not be in the index.
    if (!eng_) {
      eng_ = std::make_unique<engine::Engine>(engine::Engine::Desc{.resourcesRoot = root_});
      renderer_ = std::make_unique<engine::Renderer>(backend_);
      eng_->services.set(renderer_.get());
    }
    return *eng_;
  }
  std::span<const engine::InstancedDrawQueue::Entry> queued() {
    return renderer_->instancedDraws().entries();
  }

  fs::path root_;
  engine::NullBackend backend_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<engine::Renderer> renderer_;
  // Every map in a test gets a pointer to this one object, so a piece loaded later overwrites what
  // an earlier one set, as happens when stages change pieces.
  CameraLimits limits;
};

ViewCorners view(float x0, float x1, float z0, float z1) {
  // The corners go round from far left over far right and near right to near left, all on the
  // ground plane.
  return {{{x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0}}};
}

std::vector<std::pair<float, float>> copies(const map& m) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < m.count; ++i) {
    // A copy's matrix applied to the origin gives the place the copy was moved to. Only the first
    // count matrices belong to the current view; the rest of the array may be older.
    Vector3 p = m.matrices[i].MultiplyPoint3x4({0, 0, 0});
    out.emplace_back(p.x, p.z);
  }
  // Sorting makes the result independent of the order in which the copies are laid.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Ground, CopiesLaidForAView) {
  using XZ = std::vector<std::pair<float, float>>;
  struct Case {
    const char* name;
    Piece piece;
    ViewCorners view;
    XZ expected;
  };
  Piece centred;  // 20 x 40 about its own origin
  Piece sides = centred;
  // The limit values stay zero, which does not matter here: the flags alone hold the grid to
  // column 0.
  sides.flags[0] = sides.flags[1] = 1;
  Piece all = sides;
  all.flags[2] = all.flags[3] = 1;
  Piece ends = centred;
  ends.flags[2] = ends.flags[3] = 1;
  // Off its origin, so a column or row past the rounded last one would still be seen.
  Piece offset;
  // The copy in column 4 would be moved by 40 and cover 10 to 20, well inside the view of 0 to 25.
  // So it is the rounded last column and not the visibility test that leaves it out. Column 2
  // covers -10 to 0 and is laid because it touches the edge.
  offset.left = -30, offset.right = -20, offset.bottom = -30, offset.top = -20;
  const Case cases[] = {
      {"centred, left and right limits: column 0 only", sides, view(-30, 30, -30, 30),
       XZ{{0, -40}, {0, 0}, {0, 40}}},
      {"centred, all four limits: one copy", all, view(-30, 30, -30, 30), XZ{{0, 0}}},
      // A copy whose edge touches the view's is laid.
      {"centred, top and bottom limits: row 0 only", ends, view(-30, 30, -30, 30),
       XZ{{-40, 0}, {-20, 0}, {0, 0}, {20, 0}, {40, 0}}},
      {"no limits", centred, view(-25, 25, -30, 30),
       XZ{{-20, -40}, {-20, 0}, {-20, 40}, {0, -40}, {0, 0}, {0, 40}, {20, -40}, {20, 0}, {20, 40}}},
      // 25 / 10 = 2.5 rounds to 2: the last column and row are 3, not 4.
      {"halfway corners round to even", offset, view(0, 25, 0, 25),
       XZ{{20, 20}, {20, 30}, {30, 20}, {30, 30}}},
  };
  // All the pieces are written before the second loop makes the engine. They are named by number
  // because the case names contain spaces and punctuation.
  for (std::size_t i = 0; i < std::size(cases); ++i) put("case" + std::to_string(i), cases[i].piece);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    map ground(eng(), "case" + std::to_string(i), &limits);
    ASSERT_TRUE(ground.loaded());
    ground.ProcessScroll(cases[i].view);
    EXPECT_EQ(copies(ground), cases[i].expected);
  }
}

TEST_F(Ground, LimitsReachTheCameraRig) {
  Piece sides;
  sides.flags[0] = sides.flags[1] = sides.flags[2] = 1;
  sides.values[0] = -7, sides.values[1] = 8, sides.values[2] = 9;
  put("sides", sides);
  put("open", Piece{});
  limits.isTopLimit = limits.isBottomlimit = true;  // left by an earlier piece
  map ground(eng(), "sides", &limits);
  EXPECT_TRUE(limits.isLeftLimit);
  // The camera is held at the piece's edge, 20 / 2 = 10 from its middle, while the stored -7 goes
  // into the map's own leftlimit.
  EXPECT_EQ(limits.leftLimitPos, -10);  // half the width, not the stored value
  EXPECT_TRUE(limits.isRightLimit);
  EXPECT_EQ(limits.rightLimitPos, 10);
  EXPECT_FALSE(limits.isTopLimit);  // top and bottom flags leave the camera alone
  EXPECT_FALSE(limits.isBottomlimit);
  EXPECT_EQ(ground.leftlimit, -7);
  EXPECT_EQ(ground.rightlimit, 8);
  EXPECT_EQ(ground.toplimit, 9);
  EXPECT_TRUE(ground.isToplimit);
  EXPECT_FALSE(ground.isBottomlimit);
  EXPECT_EQ(ground.center, Vector3(0, 0, 0));
  // The rig's limits are shared, so a piece with open sides has to switch off those set by the
  // piece before it.
  map open(eng(), "open", &limits);
  EXPECT_FALSE(limits.isLeftLimit || limits.isRightLimit);
}

TEST_F(Ground, ATopCapCoversTheRowsAboveItsSlot) {
  Piece cap;
  // The cap is as wide as the base but 10 deep instead of 40, so results that mix up the two
  // depths come out wrong.
  cap.left = -10, cap.right = 10, cap.bottom = -5, cap.top = 5;  // 10 deep
  cap.materials = {"ground_02"};
  put("base", Piece{});
  put("cap", cap);
  map ground(eng(), "base", &limits);
  // 50 / 40 = 1.25: the slot row is 1.
  ground.SetSlot(std::make_unique<map>(eng(), "cap", &limits), map::Position::Top, view(-10, 10, -10, 50));
  // Row 1 is the last that the base still fills. The camera limit below lies one and a half cap
  // depths beyond 40, at 55.
  EXPECT_EQ(ground.sloty, 1);
  EXPECT_TRUE(limits.isTopLimit);
  EXPECT_EQ(limits.topLimitPos, 40 * 1 + 1.5f * 10);
  ground.ProcessScroll(view(-10, 10, -10, 100));
  using XZ = std::vector<std::pair<float, float>>;
  EXPECT_EQ(copies(ground), (XZ{{-20, 0}, {-20, 40}, {0, 0}, {0, 40}, {20, 0}, {20, 40}}));
  // One row of the cap, at height x (sloty - 1) + h + h x (row - sloty), and nothing beyond.
  EXPECT_EQ(copies(*ground.topslotmap), (XZ{{-20, 20}, {0, 20}, {20, 20}}));

  ground.Render();
  // Rendering the base also queues its cap, after itself and as an entry of its own with its own
  // mesh copies and material.
  ASSERT_EQ(queued().size(), 2u);
  EXPECT_EQ(queued()[0].matrices.size(), 6u);
  EXPECT_EQ(queued()[1].matrices.size(), 3u);
  EXPECT_EQ(queued()[1].material, engine::LoadMaterial(eng().resources, "materials/ground_02"));

  ground.release();
  // The top limit came from the cap, so it has to go with it.
  EXPECT_FALSE(limits.isTopLimit);

  // A cap that does not load is not attached: the rows above the slot stay this piece's.
  map open(eng(), "base", &limits);
  open.SetSlot(std::make_unique<map>(eng(), "nosuchcap", &limits), map::Position::Top,
               view(-10, 10, -10, 50));
  EXPECT_FALSE(open.topslotmap);
  EXPECT_FALSE(limits.isTopLimit);
  open.ProcessScroll(view(-10, 10, -10, 100));
  // 100 / 40 = 2.5 rounds to 2, and one more makes row 3 the last. It starts at exactly 100 and so
  // touches the view. Four rows of three columns are 12 copies.
  EXPECT_EQ(open.count, 12);  // rows 0 to 3, three columns
}

// A view far beyond the grid or not a number lays nothing, once logged, and never hangs.
TEST_F(Ground, AViewTooLargeOrBrokenLaysNothing) {
  Piece sliver;
  // At a width of one millionth, a view 20 wide spans 20 million columns. The size has to be
  // checked before the loops run, or a single frame would take far too long.
  sliver.left = 0, sliver.right = 1e-6f;
  put("sliver", sliver);
  put("plain", Piece{});
  map thin(eng(), "sliver", &limits);
  map ground(eng(), "plain", &limits);
  ASSERT_TRUE(thin.loaded() && ground.loaded());
  engine::LogCapture log;
  thin.ProcessScroll(view(-10, 10, -10, 10));
  EXPECT_EQ(thin.count, 0);
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  // Divided by the piece's width these give column numbers that fit no integer, or that are not
  // numbers, so they must be refused before the conversion.
  for (ViewCorners v : {view(-1e30f, 1e30f, -10, 10), view(nan, nan, nan, nan), view(-inf, inf, 0, 1)}) {
    ground.ProcessScroll(v);
    EXPECT_EQ(ground.count, 0);
  }
  // One line comes from the sliver and one from the plain piece, although the plain piece refused
  // three views.
  EXPECT_EQ(log.count("spans more of the grid"), 2);  // once per piece
  // A refused view leaves nothing behind: the next ordinary one is laid as usual.
  ground.ProcessScroll(view(-5, 5, -5, 5));
  EXPECT_EQ(ground.count, 1);
}

TEST_F(Ground, CopiesBeyondTheMatrixArrayAreLeftOutAndLoggedOnce) {
  Piece tiny;
  tiny.left = -0.5f, tiny.right = 0.5f, tiny.bottom = -0.5f, tiny.top = 0.5f;
  put("tiny", tiny);
  map ground(eng(), "tiny", &limits);
  engine::LogCapture log;
  // Pieces of 1 x 1 at -10 to 10 both ways would need 21 x 21 = 441 copies, more than the array
  // holds. The second call checks that the message is not repeated every frame.
  ground.ProcessScroll(view(-10, 10, -10, 10));
  ground.ProcessScroll(view(-10, 10, -10, 10));
  EXPECT_EQ(ground.count, map::kMatrices);
  EXPECT_EQ(log.count("ground copies"), 1);
}

// Empty and missing materials keep their slots: submesh 3 still draws with its own material.
TEST_F(Ground, EachSubmeshDrawsWithItsOwnMaterialOrNotAtAll) {
  Piece p;
  // The second name is empty and the third has no material file. Both come before a good one, so
  // dropping either slot would give submesh 3 the wrong material.
  p.materials = {"ground_01", "", "nosuch", "ground_03"};
  put("slots", p);
  engine::LogCapture log;
  map ground(eng(), "slots", &limits);
  // The list stays as long as the number of submeshes, so the submesh number can be used as the
  // index. The unusable entries are logged once each.
  ASSERT_EQ(ground.meshdata.materials->size(), 4u);
  EXPECT_EQ(log.count("Material : "), 2);
  ground.ProcessScroll(view(-5, 5, -5, 5));
  ground.Render();
  // The view takes one copy, and just the two submeshes with a material are queued.
  ASSERT_EQ(queued().size(), 2u);
  const auto& r = eng().resources;
  (void)r;
  EXPECT_EQ(queued()[0].submesh, 0);
  EXPECT_EQ(queued()[0].material, engine::LoadMaterial(eng().resources, "materials/ground_01"));
  EXPECT_EQ(queued()[1].submesh, 3);
  EXPECT_EQ(queued()[1].material, engine::LoadMaterial(eng().resources, "materials/ground_03"));
  EXPECT_TRUE(queued()[1].material->enableInstancing);
  EXPECT_TRUE(queued()[1].castShadows && queued()[1].receiveShadows);
  EXPECT_EQ(queued()[1].layer, 0);
}

TEST_F(Ground, DecorationsFollowTheCopies) {
  Piece p;
  p.decorationCount = 2;
  // A template exists for the rock but not for the shrub, so one piece covers both outcomes.
  p.decorations = {{"rock", {1, 0, 2}, {0, 90, 0}, {2, 2, 2}}, {"shrub", {-3, 0, 4}, {0, 0, 0}, {1, 1, 1}}};
  put("decorated", p);
  map ground(eng(), "decorated", &limits);
  engine::GameObject* base = ground.baseObject.get();
  ASSERT_TRUE(base);
  EXPECT_EQ(base->name(), "base");
  ASSERT_EQ(base->childCount(), 2);
  engine::GameObject* rock = base->children()[0].get();
  EXPECT_EQ(rock->name(), "rock");  // "(Clone)" taken off
  // The child comes from the template file, so the decoration is a real copy of it.
  EXPECT_TRUE(rock->Find("stone"));
  EXPECT_EQ(rock->transform()->localScale, Vector3(2, 2, 2));
  // A missing template leaves a placeholder whose name says so. The child is still there, and the
  // number of children matches the piece.
  EXPECT_EQ(base->children()[1]->name(), "shrubNot Found");

  ground.ProcessScroll(view(-25, 25, -5, 5));  // one row of three
  ASSERT_EQ(ground.objects.size(), 3u);
  std::vector<float> xs;
  // Each laid copy has a full set of decorations of its own, moved to the copy's place: columns
  // -1, 0 and 1 at a width of 20.
  for (const auto& h : ground.objects) {
    ASSERT_TRUE(h.get());
    EXPECT_TRUE(h->activeSelf());
    xs.push_back(h->transform()->position().x);
    EXPECT_EQ(h->childCount(), 2);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{-20, 0, 20}));

  // The objects are kept for later views and switched off, not destroyed, so scrolling back and
  // forth does not clone the decorations again.
  ground.ProcessScroll(view(-5, 5, -5, 5));  // now one copy: the rest switch off
  EXPECT_TRUE(ground.objects[0]->activeSelf());
  EXPECT_FALSE(ground.objects[1]->activeSelf());
  EXPECT_FALSE(ground.objects[2]->activeSelf());

  ground.release();
  EXPECT_TRUE(ground.objects.empty());
  EXPECT_TRUE(ground.baseObject.gone());
}

TEST_F(Ground, TheLightBlockGoesOntoTheMainLight) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool drawn;
    engine::LightType type;
  };
  const Case cases[] = {{"directional", 1, true, engine::LightType::Directional},
                        {"point", 2, true, engine::LightType::Point},
                        {"spot", 0, false, engine::LightType::Directional},
                        {"disc", 4, false, engine::LightType::Directional}};
  // The four pieces differ in the kind byte alone, and they must exist before eng() is called
  // below.
  for (const Case& c : cases) {
    Piece p;
    p.decorationCount = 0;
    p.tail = lightBlock(c.kind, 2);
    put(c.name, p);
  }
  // The light component is put on the object of this name, which starts without one.
  engine::GameObject* holder = eng().scene.CreateObject("Main Light");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh light each time: an undrawn kind keeps the type the light had.
    if (auto* old = holder->GetComponent<engine::Light>()) eng().scene.Destroy(old);
    engine::LogCapture log;
    map ground(eng(), c.name, &limits);
    auto* light = holder->GetComponent<engine::Light>();
    ASSERT_TRUE(light);
    EXPECT_EQ(ground.mainLight().get(), light);
    // Kinds 1 and 2 can be drawn. Kinds 0 and 4 switch the light off and log it, but the colour,
    // ranges and shadow numbers checked below are copied for them as well.
    EXPECT_EQ(light->enabled(), c.drawn);
    EXPECT_EQ(log.count("is not drawn"), c.drawn ? 0 : 1);
    EXPECT_EQ(light->type, c.type);
    EXPECT_EQ(light->shadows, engine::LightShadows::Soft);
    EXPECT_EQ(light->color, engine::Color(0.9f, 0.8f, 0.7f, 0.6f));
    EXPECT_EQ(light->intensity, 1.25f);
    EXPECT_EQ(light->range, 12.0f);
    EXPECT_EQ(light->shadowStrength, 0.75f);
    EXPECT_EQ(light->shadowBias, 0.02f);
    EXPECT_EQ(light->shadowNormalBias, 0.3f);
    Vector3 e = holder->transform()->localEulerAngles();
    // The angle went through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(e.x, 50, 1e-3);
  }
}

TEST_F(Ground, BrokenPiecesAreRefusedByNameAndTheStageGoesOn) {
  struct Case {
    const char* name;
    std::vector<uint8_t> plain;
  };
  std::vector<Case> cases;
  auto cut = [](std::vector<uint8_t> b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  Piece good;
  // The index list takes the last 26 bytes, so cutting 60 also removes 34 of the 80 bytes of
  // vertices.
  cases.push_back({"cut inside the vertices", cut(good.plain(), 60)});
  cases.push_back({"cut inside an index list", cut(good.plain(), 5)});
  {
    auto b = good.plain();
    // This takes off the whole index list, 24 bytes of indices and its two-byte count, so that a
    // count of -3 can stand in its place.
    b.resize(b.size() - 24 - 2);
    ByteWriter w;
    w.i16(-3);
    b.insert(b.end(), w.bytes.begin(), w.bytes.end());
    cases.push_back({"negative index count", b});
  }
  {
    auto b = good.plain();
    // The piece has four vertices, so 3 is the highest valid index and 4 is just outside. It
    // overwrites the last index of the list.
    int32_t bad = 4;
    std::memcpy(b.data() + b.size() - 4, &bad, 4);
    cases.push_back({"index outside the vertices", b});
  }
  {
    Piece p;
    // No record follows the count. It has to be held against the bytes that remain before room is
    // reserved for a million decorations.
    p.decorationCount = 1000000;
    cases.push_back({"more decorations than bytes", p.plain()});
  }
  {
    Piece p;
    p.decorationCount = 0;
    // One byte short of the 64-byte block, so a light that begins but does not end is refused and
    // not taken as absent.
    p.tail = std::vector<uint8_t>(63, 0);
    cases.push_back({"light block cut short", p.plain()});
  }
  {
    auto b = good.plain();
    b.push_back(1);  // one byte of a decoration count
    cases.push_back({"decoration count cut short", b});
  }
  // The width is not a number, infinite, or zero. The grid divides by it, so none of the three may
  // get through.
  for (float bound : {std::nanf(""), std::numeric_limits<float>::infinity(), 10.0f}) {
    Piece p;
    p.left = 10.0f;  // with right 10, a width of zero when the bound is 10
    p.right = bound == 10.0f ? 10.0f : bound;
    cases.push_back({"bounds holding no area", p.plain()});
  }
  for (std::size_t i = 0; i < cases.size(); ++i)
    putBytes("bad" + std::to_string(i), LzmaAlone::Compress(cases[i].plain));
  putBytes("notlzma", cut(LzmaAlone::Compress(good.plain()), 3));
  // Added after the loop that stores the pieces, because its file is already written under a name
  // of its own. Being last in the list is what the name choice below relies on.
  cases.push_back({"truncated container", {}});

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string name = i + 1 == cases.size() ? "notlzma" : "bad" + std::to_string(i);
    engine::LogCapture log;
    map ground(eng(), name, &limits);
    EXPECT_FALSE(ground.loaded());
    // One message per refused piece: the reader and the loader must not both report it.
    EXPECT_EQ(log.count(engine::LogItem::ResourceBadFormat), 1);
    EXPECT_TRUE(log.contains("map/" + name));
    // The stage goes on calling these for a piece that was refused, so they have to do nothing and
    // not fail.
    ground.ProcessScroll(view(-30, 30, -30, 30));
    ground.Render();
    EXPECT_EQ(ground.count, 0);
    EXPECT_TRUE(queued().empty());
  }
  engine::LogCapture log;
  // A file that is absent is refused too, and the log names the path that was asked for.
  map missing(eng(), "nosuchpiece", &limits);
  EXPECT_FALSE(missing.loaded());
  EXPECT_TRUE(log.contains("map/nosuchpiece"));
}

TEST_F(Ground, ShippedPiecesLoad) {
  for (const std::string& path : eng().resources.list("map")) {
    // Templates and clips lie in folders below the pieces and have other formats, so they are
    // passed over.
    if (path.rfind("map/prefabs", 0) == 0 || path.rfind("map/Animations", 0) == 0) continue;
    SCOPED_TRACE(path);
    engine::LogCapture log;
    // Dropping the first four characters removes the folder "map/", because the constructor takes
    // the bare piece name.
    map ground(eng(), path.substr(4), &limits);
    EXPECT_TRUE(ground.loaded());
    EXPECT_FALSE(log.contains("Material : "));
    EXPECT_FALSE(log.contains("Not Found"));
    if (engine::GameObject* base = ground.baseObject.get())
      for (const auto& child : base->children())
        EXPECT_EQ(child->name().find("Not Found"), std::string::npos);
  }
}

TEST(MapAnimationPlayer, SamplesAtZeroPointFourAndPointEightThenEnds) {
  engine::Engine eng({.resourcesRoot = "resources"});
  engine::GameObject* door = eng.scene.CreateObject("door");
  auto clip = std::make_shared<engine::TransformClip>();
  clip->length = 2.0f;
  // The position rises by 5 per second, so the x read back tells at which clip time it was
  // sampled.
  clip->SetCurve("", engine::TransformProperty::PositionX, engine::AnimationCurve::Linear(0, 0, 2, 10));
  MapAnimationPlayer player(door, clip, 1.0f);
  std::vector<float> xs;
  std::vector<bool> playing;
  for (int i = 0; i < 3; ++i) {
    // Each call samples first and then moves on, so the first call shows time 0 and not 0.4. The
    // third samples at 0.8, passes 1 on moving on, and therefore reports the end by returning
    // false.
    playing.push_back(player.process(0.4f));
    xs.push_back(door->transform()->localPosition.x);
  }
  EXPECT_EQ(playing, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[0], 0.0f, 1e-4);
  EXPECT_NEAR(xs[1], 4.0f, 1e-4);  // 0.4 of a 2 s clip is 0.8 s
  EXPECT_NEAR(xs[2], 8.0f, 1e-4);
  EXPECT_EQ(player.t, 0.0f);  // restarts
  // Without a clip there is nothing to play, so the first call already reports the end.
  EXPECT_FALSE(MapAnimationPlayer(door, nullptr, 1.0f).process(0.1f));
}

}  // namespace
