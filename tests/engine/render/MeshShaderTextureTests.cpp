// Meshes, shader text and textures: the checks on outside data.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Checks what meshes, shader text and textures do with data from outside: good input is taken, and
// bad input is refused or ignored while the earlier state stays. The tests share no objects; each
// builds its own, changes it and looks at both the result and what is left behind. Where a log
// capture is used it is opened after the valid setup, so the lines it counts come from the
// refusals.
TEST(MeshData, RefusesIndicesOutsideItsVerticesAndTooManyVertices) {
  Mesh m("m");
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  ASSERT_TRUE(m.SetTriangles({0, 1, 2}, 0));
  LogCapture log;
  EXPECT_FALSE(m.SetTriangles({0, 1, 3}, 0));
  EXPECT_EQ(m.triangles(0), (std::vector<uint16_t>{0, 1, 2}));  // the old list stays
  EXPECT_FALSE(m.SetTriangles({0, 1, 2}, -1));
  EXPECT_FALSE(m.SetVertices(std::vector<Vector3>(Mesh::MaxVertices + 1)));
  EXPECT_EQ(m.vertexCount(), 3);
  EXPECT_TRUE(m.triangles(7).empty());  // no such submesh: nothing, not a crash
  // One line for each of the three refused setters; asking for a missing submesh logs nothing.
  EXPECT_EQ(log.lines().size(), 3u);
  // The limit itself is allowed, and only one more than it is refused.
  EXPECT_TRUE(m.SetVertices(std::vector<Vector3>(Mesh::MaxVertices)));
}

TEST(MeshData, FewerVerticesThanTheTrianglesUseAreRefused) {
  Mesh m("m");
  ASSERT_TRUE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));
  ASSERT_TRUE(m.SetTriangles({0, 1, 2, 2, 1, 3}, 0));
  LogCapture log;
  // Index 3 would point past the new list: normals, bounds and the card would read beyond it.
  EXPECT_FALSE(m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  EXPECT_EQ(m.vertexCount(), 4);
  EXPECT_EQ(log.lines().size(), 1u);
  // The refused call must leave vertices and triangles in step: index 3 is still in use, so the
  // normals are rebuilt over all four vertices.
  m.RecalculateNormals();
  EXPECT_EQ(m.normals().size(), 4u);
  // Cleared first, as rebuilt meshes are, any count goes.
  m.Clear();
  EXPECT_TRUE(m.SetVertices({{0, 0, 0}}));
}

// A swap is all or nothing. When taken, the mesh gets the new lists and the caller's geometry
// receives the old ones; when refused, both sides keep what they had, version included.
TEST(MeshData, SwapGeometryTradesListsOrRefusesWholeAndKeepsTheMesh) {
  struct Case {
    const char* what;
    size_t vertices;
    std::vector<std::vector<uint16_t>> submeshes;
    bool taken;
  };
  // The refused cases each break one rule: index 3 with only vertices 0 to 2, an empty submesh
  // list, and one vertex above the limit.
  const Case cases[] = {
      {"a quad", 4, {{0, 1, 2, 2, 3, 0}}, true},
      {"two submeshes", 4, {{0, 1, 2}, {2, 3, 0}}, true},
      {"an index outside", 3, {{0, 1, 3}}, false},
      {"no submesh", 4, {}, false},
      {"too many vertices", Mesh::MaxVertices + 1, {{0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh mesh("m");
    ASSERT_TRUE(mesh.SetVertices({{0, 0, 0}, {1, 0, 0}}));
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 0}, 0));
    // Read after the setup, because the setters move the version too.
    const uint64_t version = mesh.version();
    MeshGeometry g;
    g.vertices.assign(c.vertices, Vector3(1, 2, 3));
    g.colors.assign(c.vertices, Color::white());
    g.submeshes = c.submeshes;
    EXPECT_EQ(mesh.SwapGeometry(g), c.taken);
    if (c.taken) {
      EXPECT_EQ(mesh.vertexCount(), static_cast<int>(c.vertices));
      EXPECT_EQ(mesh.subMeshCount(), static_cast<int>(c.submeshes.size()));
      EXPECT_GT(mesh.version(), version);
      EXPECT_EQ(g.vertices.size(), 2u);  // the mesh's old lists come back
    } else {
      EXPECT_EQ(mesh.vertexCount(), 2);
      EXPECT_EQ(mesh.indexCount(0), 3);
      EXPECT_EQ(mesh.version(), version);
      EXPECT_EQ(g.vertices.size(), c.vertices);
    }
  }
}

TEST(MeshData, SettersMoveTheVersionSoTheCardCopyIsRefreshed) {
  Mesh m;
  uint64_t v = m.version();
  m.SetVertices({{0, 0, 0}});
  EXPECT_GT(m.version(), v);
  // Read again so that SetColors is judged alone and not on the step SetVertices made.
  v = m.version();
  m.SetColors({Color::red()});
  EXPECT_GT(m.version(), v);
}

TEST(MeshData, CubeNormalsPointOutOfItsFacesAndBoundsHoldIt) {
  auto cube = Primitives::Cube(2.0f);
  // Six faces with four vertices each: corners are not shared between faces, because each face
  // needs its own normal. The 36 indices below are six faces of two triangles.
  ASSERT_EQ(cube->normals().size(), 24u);
  for (int i = 0; i < cube->vertexCount(); ++i) {
    Vector3 p = cube->vertices()[i], n = cube->normals()[i];
    // With side 2 the faces lie at distance 1 from the centre, so the corner (1, 1, 1) with normal
    // (0, 0, 1) gives 1. A normal pointing inwards would give -1.
    EXPECT_FLOAT_EQ(Vector3::Dot(p, n), 1.0f) << i;  // a face centre is one unit out
  }
  EXPECT_EQ(cube->bounds().extents, Vector3(1, 1, 1));
  EXPECT_EQ(cube->subMeshCount(), 1);
  EXPECT_EQ(cube->indexCount(0), 36);
  for (const Vector4& t : cube->tangents()) EXPECT_NEAR(Vector3(t.x, t.y, t.z).magnitude(), 1.0f, 1e-5f);
}

TEST(ShaderText, PassesTagsAndVariantKeys) {
  // Stands in for the include files. "Loop" returns text that includes "Loop" again, and a name it
  // does not know gives nullopt.
  auto includes = [](std::string_view name) -> std::optional<std::string> {
    if (name == "Common") return "float common_value;\n";
    if (name == "Loop") return "#include Loop\n";
    return std::nullopt;
  };
  auto s = Shader::Parse("S",
                         "#keywords _B _A\n#pass Forward\n#vertex\n#include Common\nvoid main(){}\n"
                         "#fragment\nvoid main(){}\n#pass Fog Render\n#vertex\nv\n#fragment\nf\n",
                         includes);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->passes.size(), 2u);
  // A pass tag may contain a space, and the result is the position in the passes list, with -1 for
  // a tag no pass has.
  EXPECT_EQ(s->FindPass("Fog Render"), 1);
  EXPECT_EQ(s->FindPass("ShadowCaster"), -1);
  EXPECT_NE(s->passes[0].vertex.find("common_value"), std::string::npos);
  // Only declared keywords make variants, in one order whatever the enabling order.
  EXPECT_EQ(s->VariantKey({"_A", "_B", "_OTHER"}), "_A _B");
  // With no declared keyword enabled the key is empty, and that is still a valid variant.
  EXPECT_EQ(s->VariantKey({"_OTHER"}), "");

  LogCapture log;
  EXPECT_FALSE(Shader::Parse("NoFragment", "#vertex\nvoid main(){}\n"));
  EXPECT_FALSE(Shader::Parse("Empty", ""));
  // An include that includes itself stops instead of looping.
  EXPECT_TRUE(Shader::Parse("Loops", "#vertex\n#include Loop\nv\n#fragment\nf\n", includes));
}

TEST(TextureData, TexelWritesStayInsideAndFollowTheFormat) {
  Texture2D mask(4, 2, TextureFormat::R8);
  EXPECT_EQ(mask.bytes().size(), 8u);
  // R8 keeps one byte per texel, taken from red. Texel (3, 1) in a width of 4 is byte 1 * 4 + 3 =
  // 7, the last of the eight.
  mask.SetPixel(3, 1, Color(1, 0, 0));
  // Without a range check, x 4 on row 0 would land on byte 4, which is the first texel of row 1.
  mask.SetPixel(4, 0, Color(1, 1, 1));   // outside: ignored
  mask.SetPixel(-1, 0, Color(1, 1, 1));  // outside: ignored
  EXPECT_EQ(mask.bytes()[7], 255);
  EXPECT_EQ(mask.GetPixel(9, 9), Color::clear());
  Texture2D hdr(1, 1, TextureFormat::RGBA16F);
  hdr.SetPixel(0, 0, Color(4, 2, 1, 1));
  EXPECT_EQ(hdr.GetPixel(0, 0), Color(4, 2, 1, 1));  // above 1 is kept
  Texture3D volume(2, 2, 2);
  volume.SetPixel(1, 1, 1, Color::red());
  EXPECT_EQ(volume.GetPixel(1, 1, 1).toColor32(), Color::red().toColor32());
  EXPECT_EQ(volume.GetPixel(2, 0, 0), Color::clear());
}

TEST(TextureData, PngRowZeroIsTheBottom) {
  std::string path = ::testing::TempDir() + "/origin.png";
  // Bottom row first: the first row written is the bottom of the picture.
  std::vector<Color32> pixels = {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
  ASSERT_TRUE(writePng(path, 2, 2, pixels));
  auto tex = Texture2D::LoadPng(path);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->GetPixel(0, 0).toColor32(), (Color32{255, 0, 0, 255}));
  // Row 1 is the upper row, so the blue pixels passed last to the writer come back here.
  EXPECT_EQ(tex->GetPixel(0, 1).toColor32(), (Color32{0, 0, 255, 255}));
  LogCapture log;
  EXPECT_FALSE(Texture2D::LoadPng(::testing::TempDir() + "/missing.png"));
  EXPECT_EQ(log.lines().size(), 1u);
  std::filesystem::remove(path);
}

TEST(TextureData, PngLargerThanATextureMayBeIsRefused) {
  std::string path = ::testing::TempDir() + "/too_wide.png";
  const int width = 16385;  // one more than the largest texture side
  // The writer accepts this width, so the refusal below comes from loading. A height of 1 keeps
  // the picture small.
  ASSERT_TRUE(writePng(path, width, 1, std::vector<Color32>(width, Color32{1, 2, 3, 255})));
  LogCapture log;
  EXPECT_FALSE(Texture2D::LoadPng(path));
  EXPECT_EQ(log.lines().size(), 1u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
