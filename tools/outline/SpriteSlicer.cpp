/*
 * Cuts the triangle meshes of polygon sprites along horizontal lines and rebuilds each mesh with
 * fewer triangles where it can. Loading fills sheets_ from the sheet text; a cut then splits
 * triangles and sorts them into bands kept in slicedtriangle, while the plain triangle list stays
 * as it was. Combining turns the bands back into that list: it splits each band into connected
 * pieces, traces the outline of a piece and clips it into ears, or keeps the piece as it is when
 * that fails or saves nothing. Saving combines first, so pending cuts reach the file.
 */
#include "tools/outline/SpriteSlicer.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "tools/outline/SheetFile.h"

namespace outline {

using engine::Vector2;

namespace {

// Per-axis distance within which two vertices count as the same place.
constexpr float kSame = 1e-4f;
constexpr size_t kMaxVertices = 65536;  // what 16-bit indices reach

// An empty file gives an empty string; nothing is returned only when opening or reading fails.
std::optional<std::string> readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

bool inRange(const SheetData& d, std::span<const uint16_t> indices) {
  for (uint16_t i : indices)
    if (i >= d.vertices.size()) return false;
  return true;
}

using Tri = std::array<uint16_t, 3>;

// Corners are compared by place, not by index, because neighbouring triangles may hold separate
// vertices at a shared corner. The used bits let each corner of t match just once, so two corners
// of r at one place cannot both claim it. Two matches make a common edge; triangles that touch at
// one corner do not count.
bool sharesEdge(const SheetData& d, const Tri& r, const Tri& t) {
  int matched = 0;
  unsigned used = 0;
  for (uint16_t a : r) {
    for (int k = 0; k < 3; ++k) {
      if (!(used & (1u << k)) && SpriteSlicer::checkVertex(d.vertices[a], d.vertices[t[k]])) {
        used |= 1u << k;
        ++matched;
        break;
      }
    }
  }
  return matched >= 2;
}

// An outline edge: no more than one triangle edge of the faces is the same edge (itself).
bool getedge(int32_t a, int32_t b, const std::vector<int32_t>& faces, const SheetData& d) {
  if (faces.size() < 3) return true;
  Vector2 pa = d.vertices[a], pb = d.vertices[b];
  // The edge finds itself once in the faces, so a second hit means another triangle lies on it and
  // it is inside the mesh. In a square of triangles 0,1,2 and 0,2,3 the diagonal 0-2 is hit twice
  // and drops out, while the four sides stay.
  int same = 0;
  for (size_t i = 0; i + 2 < faces.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      int32_t x = faces[i + e], y = faces[i + (e + 1) % 3];
      Vector2 px = d.vertices[x], py = d.vertices[y];
      bool sameIndex = (x == a && y == b) || (x == b && y == a);
      bool samePlace = (SpriteSlicer::checkVertex(px, pa) && SpriteSlicer::checkVertex(py, pb)) ||
                       (SpriteSlicer::checkVertex(px, pb) && SpriteSlicer::checkVertex(py, pa));
      if ((sameIndex || samePlace) && ++same > 1) return false;
    }
  }
  return true;
}

// Orients the edges so that no two start or end at the same vertex where a flip avoids it.
void SortEdges(std::vector<int32_t>& edges) {
  // Edges lie in the list as flat pairs of start and end. With 1,2 followed by 1,3 both start at
  // 1, so the second becomes 3,1 and the two can be chained as 3, 1, 2. Each edge is compared with
  // the earlier ones once and is not checked again after its flip.
  for (size_t p = 0; p + 1 < edges.size(); p += 2) {
    bool clash = false;
    for (size_t q = 0; q < p && !clash; q += 2) clash = edges[q] == edges[p] || edges[q + 1] == edges[p + 1];
    if (clash) std::swap(edges[p], edges[p + 1]);
  }
}

// One link of a chain: vertex indexes the sheet's vertices, while parent and child are positions
// in Chain::nodes, with -1 for none yet.
struct Node {
  int32_t vertex = 0;
  int32_t parent = -1;
  int32_t child = -1;
};

struct Chain {
  std::vector<Node> nodes;
  std::vector<bool> used;  // list positions the chain followed
};

// The chain from the edge at list position 0: forward along edges that start where it is,
// backward along edges that end there; every edge is followed at most once.
Chain buildChain(const std::vector<int32_t>& list) {
  // The list must hold at least one edge. Its start vertex becomes node 0, which is where ringOf
  // begins its walk.
  Chain c;
  c.used.assign(list.size(), false);
  std::unordered_map<int32_t, int32_t> nodeOf;
  auto add = [&](int32_t v) {
    c.nodes.push_back({v});
    nodeOf[v] = static_cast<int32_t>(c.nodes.size() - 1);
    return static_cast<int32_t>(c.nodes.size() - 1);
  };
  auto take = [&](size_t pair) { c.used[2 * pair] = c.used[2 * pair + 1] = true; };
  size_t pairs = list.size() / 2;
  int32_t first = add(list[0]);
  take(0);
  int32_t cur = first;
  if (nodeOf.count(list[1])) {
    c.nodes[first].child = c.nodes[first].parent = first;  // an edge from a vertex to itself
  } else {
    int32_t second = add(list[1]);
    c.nodes[first].child = second;
    c.nodes[second].parent = first;
    cur = second;
  }
  while (c.nodes[cur].child < 0) {
    size_t j = 0;
    while (j < pairs && (c.used[2 * j] || list[2 * j] != c.nodes[cur].vertex)) ++j;
    if (j == pairs) break;
    take(j);
    int32_t w = list[2 * j + 1];
    // Reaching a vertex that already has a node ends the walk. With edges 0,1 then 1,2 then 2,0
    // the last one leads back to node 0, whose parent is then set, so the backward walk below has
    // nothing to do. A parent that is already set is kept.
    if (auto it = nodeOf.find(w); it != nodeOf.end()) {
      c.nodes[cur].child = it->second;
      if (c.nodes[it->second].parent < 0) c.nodes[it->second].parent = cur;
      break;
    }
    int32_t n = add(w);
    c.nodes[cur].child = n;
    c.nodes[n].parent = cur;
    cur = n;
  }
  cur = first;
  // This runs when the forward walk did not come back to the first node; it extends the chain from
  // its front over edges that are still unused.
  while (c.nodes[cur].parent < 0) {
    size_t j = 0;
    while (j < pairs && (c.used[2 * j] || list[2 * j + 1] != c.nodes[cur].vertex)) ++j;
    if (j == pairs) break;
    take(j);
    int32_t w = list[2 * j];
    if (auto it = nodeOf.find(w); it != nodeOf.end()) {
      c.nodes[cur].parent = it->second;
      if (c.nodes[it->second].child < 0) c.nodes[it->second].child = cur;
      break;
    }
    int32_t n = add(w);
    c.nodes[cur].parent = n;
    c.nodes[n].child = cur;
    cur = n;
  }
  return c;
}

// The ring of vertices from the first node along its children; empty when the chain is open
// or its children do not lead back to the first node.
std::vector<int32_t> ringOf(const Chain& c) {
  std::vector<int32_t> ring;
  for (const Node& n : c.nodes)
    if (n.parent < 0 || n.child < 0) return ring;
  int32_t at = 0;
  do {
    ring.push_back(c.nodes[at].vertex);
    at = c.nodes[at].child;
    // The children can run into a loop that does not contain node 0. More steps than nodes prove
    // that, and without this test the walk would not end.
    if (ring.size() > c.nodes.size()) return {};
  } while (at != 0);
  return ring;
}

// Removes vertices where the outline goes on in nearly the same direction, so that ear clipping
// gets fewer corners. After a removal u stays where it is, because the next vertex has to be
// tested against the same predecessor.
void dropStraightVertices(std::vector<int32_t>& ring, const SheetData& d) {
  auto straight = [&](int32_t u, int32_t v, int32_t w) {
    return SpriteSlicer::lineIsParelle(d.vertices[u], d.vertices[v], d.vertices[v], d.vertices[w]);
  };
  size_t u = 0;
  while (ring.size() > 2 && u + 1 < ring.size()) {
    size_t v = u + 1;
    if (straight(ring[u], ring[v], ring[(u + 2) % ring.size()]))
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(v));
    else
      ++u;
  }
  // The loop above never tests the first vertex, so it is done here with the last one as
  // predecessor. If 0 is straight in 0,1,2,3 the ring becomes 3,1,2, which is the same cycle with
  // a new beginning.
  if (ring.size() > 2 && straight(ring.back(), ring[0], ring[1])) {
    ring.erase(ring.begin());
    ring.insert(ring.begin(), ring.back());  // the predecessor becomes the first node
    ring.pop_back();
  }
}

// Wraps around the end, so callers may pass a start equal to the size, as p1 + 1 can be.
int32_t nextVisible(const std::vector<bool>& visible, int32_t start) {
  int32_t n = static_cast<int32_t>(visible.size());
  for (int32_t k = 0; k < n; ++k) {
    int32_t i = (((start + k) % n) + n) % n;
    if (visible[i]) return i;
  }
  return -1;
}

// Ear clipping over the outline; nothing unless it clipped the whole outline.
std::optional<std::vector<uint16_t>> clipOutline(const SheetData& d, const std::vector<int32_t>& outline) {
  // p1, p2, p3, start and count are positions in the outline; the collected triangles hold vertex
  // indices. count grows with every wrap without an ear and every restart, and reaching n gives
  // up, which bounds the loop.
  int32_t n = static_cast<int32_t>(outline.size());
  std::vector<bool> visible(outline.size(), true);
  int32_t left = n;
  int32_t count = 0;
  int32_t start = 0;
  std::vector<uint16_t> collected;
  while (left > 2) {
    int32_t p1 = nextVisible(visible, start);
    int32_t p2 = nextVisible(visible, p1 + 1);
    int32_t p3 = nextVisible(visible, p2 + 1);
    Vector2 a = d.vertices[outline[p2]] - d.vertices[outline[p1]];
    Vector2 b = d.vertices[outline[p3]] - d.vertices[outline[p1]];
    // A negative cross product is a clockwise turn at p2 with y up: (0,0), (0,2), (2,2) gives 0*2
    // - 2*2 = -4, so p2 is a candidate ear. A convex outline running the other way has no such
    // corner and ends without a result.
    if (a.x * b.y - a.y * b.x < 0.0f) {
      if (SpriteSlicer::checkIntersect(outline, p3, p1, d)) {
        collected.insert(collected.end(), {static_cast<uint16_t>(outline[p1]), static_cast<uint16_t>(outline[p2]),
                                           static_cast<uint16_t>(outline[p3])});
        visible[p2] = false;
        --left;
        start = p3;
      } else {
        // The diagonal crosses the outline, so the ears taken so far are thrown away and clipping
        // starts afresh from another position, since a different order of ears may succeed.
        visible.assign(outline.size(), true);
        left = n;
        collected.clear();
        if (++count >= n) return std::nullopt;
        start = count;
      }
    } else {
      // p2 lying before start means the scan has wrapped past the end of the outline.
      if (p2 < start && ++count >= n) return std::nullopt;
      start = p2;
    }
  }
  return collected;
}

}  // namespace

std::filesystem::path SpriteSlicer::sheetPath(std::string_view name) const {
  return dataFolder_ / ".." / (std::string(name) + ".tpsheet");
}

// The pointer goes into sheets_, so it must not be kept across a Load, which clears them.
SheetData* SpriteSlicer::find(std::string_view sprite) {
  for (SheetData& s : sheets_)
    if (s.name == sprite) return &s;
  return nullptr;
}

bool SpriteSlicer::Load(const std::string& name) {
  std::optional<std::string> text = readText(sheetPath(name));
  if (!text) {
    engine::log::warning("sprite sheet ", name, ": cannot read ", sheetPath(name).filename().string());
    return false;
  }
  // Clearing comes after the read has succeeded, so a file that cannot be read leaves the loaded
  // sprites in place.
  sheets_.clear();
  for (SheetSprite& s : ReadSheetSprites(SplitSheetLines(*text), name)) {
    if (find(s.name)) {
      engine::log::warning("sprite sheet ", name, ": sprite ", s.name, " appears twice; the first is kept");
      continue;
    }
    // The file holds the pivot as a fraction and the sheet data holds it in pixels: 0.5 on a width
    // of 64 becomes 32. Save divides by the same size again.
    Vector2 pivot(s.pivot.x * s.rect.width, s.pivot.y * s.rect.height);
    sheets_.emplace_back(s.name, name, "", pivot, s.rect, std::move(s.vertices), std::move(s.triangles));
  }
  return true;
}

bool SpriteSlicer::Save(const std::string& name) {
  std::filesystem::path path = sheetPath(name);
  std::optional<std::string> text = readText(path);
  if (!text) {
    engine::log::warning("sprite sheet ", name, ": cannot read ", path.filename().string(), "; not saved");
    return false;
  }
  std::vector<std::string> lines = SplitSheetLines(*text);
  // Sixteen lines of the existing file plus one empty line make up the header, so the first sprite
  // lands at index 17, where ReadSheetSprites starts. A shorter file is padded with empty lines.
  lines.resize(kSheetHeaderLines - 1);
  lines.emplace_back();
  // Has to run before the lines are built, because they are written from the triangle list and not
  // from the bands.
  Combine();
  for (const SheetData& s : sheets_) {
    SheetSprite out{s.name, s.size, Vector2(s.pivot.x / s.size.width, s.pivot.y / s.size.height), s.vertices,
                    s.triangle};
    lines.push_back(WriteSheetSprite(out));
  }
  std::string body;
  for (const std::string& l : lines) body += l + "\n";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << body;
  // Flushing here brings out write errors that would otherwise show up only when the file closes,
  // too late to report.
  if (!file.flush()) {
    engine::log::error("sprite sheet ", name, ": writing ", path.filename().string(), " failed");
    return false;
  }
  return true;
}

// Leaves the bands uncombined, unlike the overload with a list of cuts, so triangle changes only
// at a later Combine. An unknown sprite gives false.
bool SpriteSlicer::SheetSlice(const std::string& sprite, int y) {
  SheetData* s = find(sprite);
  return s && SheetSlice(*s, y);
}

bool SpriteSlicer::SheetSlice(SheetData& sheet, const std::vector<int>& cuts) {
  bool all = true;
  // The cut stands before && so that it is still made after an earlier one was refused; the result
  // is true only if every cut was made.
  for (int y : cuts) all = SheetSlice(sheet, y) && all;
  Combine(sheet);
  return all;
}

bool SpriteSlicer::SheetSlice(SheetData& sheet, int y) {
  // The cut is given relative to the sprite's height: y = -10 on a sprite 64 high cuts at 54.
  // Vertices and bands are changed in copies and stored at the end, so a refused cut leaves the
  // sheet as it was.
  float slicePos = static_cast<float>(y) + std::trunc(sheet.size.height);
  std::vector<Vector2> verts = sheet.vertices;
  std::vector<std::vector<uint16_t>> bands = sheet.slicedtriangle;
  auto refuse = [&](const char* why) {
    engine::log::warning("sprite ", sheet.name, ": ", why, "; cut at ", y, " not made");
    return false;
  };
  for (const auto& band : bands)
    if (band.size() % 3 != 0 || !inRange(sheet, band)) return refuse("a triangle outside its vertices");
  SheetData probe = sheet;  // InsertTriangle reads the vertices, the new ones included
  size_t i = 0;
  while (i < bands.size()) {
    std::vector<uint16_t> up, down;
    const std::vector<uint16_t> band = bands[i];
    for (size_t t = 0; t + 2 < band.size(); t += 3) {
      uint16_t c[3] = {band[t], band[t + 1], band[t + 2]};
      uint16_t cut[3] = {0, 0, 0};
      int flags = 0;
      for (int e = 0; e < 3; ++e) {
        Vector2 p = verts[c[e]], q = verts[c[(e + 1) % 3]];
        // Only an edge with its ends strictly on opposite sides is cut. A corner on the line needs
        // no new vertex, and skipping it also keeps a triangle from being cut again when its band
        // is visited a second time.
        if (p.y == slicePos || q.y == slicePos || (slicePos < p.y) == (slicePos < q.y)) continue;
        if (verts.size() >= kMaxVertices) return refuse("more vertices than 16-bit indices reach");
        // From (0,0) to (4,8) with the line at 6, x is 0 + 4 * 6 / 8 = 3. y is set to slicePos
        // itself rather than computed, because the test above compares for equality. Triangles
        // sharing an edge each add their own vertex here; Combine merges them later.
        verts.emplace_back(p.x + (q.x - p.x) * (slicePos - p.y) / (q.y - p.y), slicePos);
        cut[e] = static_cast<uint16_t>(verts.size() - 1);
        flags |= 1 << e;
      }
      probe.vertices = verts;
      uint16_t A = cut[0], B = cut[1], C = cut[2];
      auto put = [&](uint16_t a, uint16_t b, uint16_t cc) { InsertTriangle(up, down, a, b, cc, probe, slicePos); };
      // Bits 1, 2 and 4 stand for the edges c0-c1, c1-c2 and c2-c0. Two cut edges leave one
      // triangle at the corner between them and a four-sided rest, which is split in two. A single
      // bit means the line also passes through the opposite corner. The corners are listed so that
      // every new triangle keeps the winding of the old one.
      switch (flags) {
        case 1 | 2: put(c[0], A, c[2]), put(c[2], A, B), put(A, c[1], B); break;
        case 1 | 4: put(c[0], A, C), put(A, c[1], C), put(c[1], c[2], C); break;
        case 2 | 4: put(c[1], B, c[0]), put(B, C, c[0]), put(B, c[2], C); break;
        case 1: put(c[0], A, c[2]), put(A, c[1], c[2]); break;
        case 2: put(c[0], c[1], B), put(c[0], B, c[2]); break;
        case 4: put(c[0], c[1], C), put(c[1], c[2], C); break;
        default: put(c[0], c[1], c[2]); break;
      }
    }
    if (down.empty()) {
      if (!up.empty()) bands[i] = std::move(up);
      ++i;
    } else if (up.empty()) {
      bands[i] = std::move(down);
      ++i;
    } else {
      // Both halves go to the end of the list and are visited again by this loop. Nothing in them
      // crosses the line any more, so they pass through one of the branches above unchanged. i
      // stays put because the erase moved the next band into its place.
      bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(i));
      bands.push_back(std::move(down));
      bands.push_back(std::move(up));
    }
  }
  sheet.vertices = std::move(verts);
  sheet.slicedtriangle = std::move(bands);
  return true;
}

void SpriteSlicer::InsertTriangle(std::vector<uint16_t>& up, std::vector<uint16_t>& down, uint16_t a, uint16_t b,
                                  uint16_t c, const SheetData& sheet, float slicePos) {
  // A corner on the line counts as above. With the line at 54, heights 54, 54, 60 go up and 54,
  // 54, 40 go down; after the cut no triangle has corners strictly on both sides.
  bool above = sheet.vertices[a].y >= slicePos && sheet.vertices[b].y >= slicePos && sheet.vertices[c].y >= slicePos;
  (above ? up : down).insert((above ? up : down).end(), {a, b, c});
}

void SpriteSlicer::Combine() {
  for (SheetData& s : sheets_) Combine(s);
}

void SpriteSlicer::Combine(SheetData& data) {
  data.triangle.clear();
  // A single band is taken over as it stands: no clipping, and the vertices are not renumbered.
  if (data.slicedtriangle.size() == 1) {
    data.triangle = data.slicedtriangle[0];
    return;
  }
  std::vector<std::vector<uint16_t>> bands;
  for (auto& band : data.slicedtriangle) {
    if (band.size() % 3 != 0 || !inRange(data, band)) {
      engine::log::warning("sprite ", data.name, ": a band indexes outside its vertices; left out");
      continue;
    }
    bands.push_back(band);
  }
  // Duplicates merge onto the first vertex at the same place.
  std::vector<uint16_t> first(data.vertices.size());
  for (size_t i = 0; i < data.vertices.size(); ++i)
    first[i] = static_cast<uint16_t>(getvertexindex(data.vertices, data.vertices[i]));
  for (auto& band : bands)
    for (uint16_t& idx : band) idx = first[idx];

  // Each band is rebuilt on its own, so triangles are never joined across a cut.
  for (const auto& band : bands) {
    for (const std::vector<uint16_t>& piece : getpiece(data, band)) {
      std::vector<int32_t> ring = EdgeDetect(data, piece);
      Vector2 ringBound = getbound(std::span<const int32_t>(ring), data);
      Vector2 pieceBound = getbound(std::span<const uint16_t>(piece), data);
      // The ring must reach as far as the piece does. One that runs round a hole, for example, is
      // smaller, and clipping it would lose the rest of the piece.
      bool spans = ring.size() > 2 && std::fabs(ringBound.x - pieceBound.x) <= kSame &&
                   std::fabs(ringBound.y - pieceBound.y) <= kSame;
      std::optional<std::vector<uint16_t>> clipped = spans ? clipOutline(data, ring) : std::nullopt;
      // The clipped triangles are used only if they need fewer indices; otherwise the piece keeps
      // its own.
      const std::vector<uint16_t>& use =
          clipped && !clipped->empty() && clipped->size() < piece.size() ? *clipped : piece;
      data.triangle.insert(data.triangle.end(), use.begin(), use.end());
    }
  }
  // Must come last, since it renumbers the vertices that the bands and pieces above still index.
  vertexoptimize(data);
  // The bands index the vertices as they were; the combined mesh is the one band now.
  data.ResetSlice();
}

bool SpriteSlicer::GetIntersectPoint(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& ip) {
  Vector2 d = a2 - a1, e = b2 - b1;
  float den = d.x * e.y - d.y * e.x;
  if (den == 0.0f) return false;
  // s is the position along b1-b2 and t along a1-a2, both from 0 to 1. For (0,0)-(4,4) and
  // (0,4)-(4,0) den is -32 and ns and nt are -16, so both are 0.5 and ip is (2,2). Both numerators
  // are zero when the segments start at the same point, which is not counted as a crossing.
  float ns = d.x * (a1.y - b1.y) - d.y * (a1.x - b1.x);
  float nt = (a1.y - b1.y) * e.x - (a1.x - b1.x) * e.y;
  float s = ns / den, t = nt / den;
  if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f) return false;
  if (ns == 0.0f && nt == 0.0f) return false;
  ip = a1 + d * t;
  return true;
}

bool SpriteSlicer::checkVertex(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame;
}

// a and b are positions in points, not vertex indices; a position outside gives false. Meeting the
// outline at a vertex is allowed, as the diagonal itself begins and ends on one.
bool SpriteSlicer::checkIntersect(std::span<const int32_t> points, int32_t a, int32_t b, const SheetData& sheet) {
  size_t n = points.size();
  if (a < 0 || b < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n) return false;
  Vector2 pa = sheet.vertices[points[a]], pb = sheet.vertices[points[b]];
  // The closing segment is tested too: a diagonal across it would cut outside the sprite.
  for (size_t i = 0; i < n && n > 1; ++i) {
    Vector2 s = sheet.vertices[points[i]], e = sheet.vertices[points[(i + 1) % n]];
    Vector2 ip;
    if (GetIntersectPoint(pa, pb, s, e, ip) && !checkVertex(ip, s) && !checkVertex(ip, e)) return false;
  }
  return true;
}

// Returning the first match gives vertices at one place a common index, which lets Combine and
// EdgeDetect compare them by number.
int32_t SpriteSlicer::getvertexindex(std::span<const Vector2> list, Vector2 v) {
  for (size_t i = 0; i < list.size(); ++i)
    if (checkVertex(list[i], v)) return static_cast<int32_t>(i);
  return -1;
}

namespace {
template <typename Index>
Vector2 boundOf(std::span<const Index> points, const SheetData& data) {
  if (points.empty()) return Vector2::zero();
  Vector2 lo = data.vertices[points[0]], hi = lo;
  for (Index i : points) {
    Vector2 p = data.vertices[i];
    lo = Vector2(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y));
    hi = Vector2(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y));
  }
  // Half the width and height, not a centre: two shapes of equal size at different places give the
  // same result.
  return (hi - lo) * 0.5f;
}
}  // namespace

Vector2 SpriteSlicer::getbound(std::span<const uint16_t> points, const SheetData& data) {
  return boundOf(points, data);
}

Vector2 SpriteSlicer::getbound(std::span<const int32_t> points, const SheetData& data) {
  return boundOf(points, data);
}

// True only for nearly the same direction, within about 3.6 degrees; opposite directions have a
// dot product near -1 and fail.
bool SpriteSlicer::lineIsParelle(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
  return Vector2::Dot((p2 - p1).normalized(), (p4 - p3).normalized()) >= 0.998f;
}

std::vector<std::vector<uint16_t>> SpriteSlicer::getpiece(const SheetData& data, std::span<const uint16_t> triangles) {
  std::vector<Tri> tris;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) tris.push_back({triangles[i], triangles[i + 1], triangles[i + 2]});
  std::vector<bool> taken(tris.size(), false);
  std::vector<std::vector<uint16_t>> pieces;
  for (size_t seed = 0; seed < tris.size(); ++seed) {
    if (taken[seed]) continue;
    std::vector<uint16_t> piece(tris[seed].begin(), tris[seed].end());
    taken[seed] = true;
    // Each triangle takes all its untaken neighbours in list order, then each of those is
    // flooded in turn (depth first), as a recursion would.
    struct Frame {
      std::vector<size_t> next;
      size_t at = 0;
    };
    auto neighbours = [&](size_t t) {
      Frame f;
      for (size_t r = 0; r < tris.size(); ++r) {
        if (taken[r] || !sharesEdge(data, tris[r], tris[t])) continue;
        // Marked as soon as it is found, so a triangle bordering several others enters the piece
        // once.
        taken[r] = true;
        piece.insert(piece.end(), tris[r].begin(), tris[r].end());
        f.next.push_back(r);
      }
      return f;
    };
    std::vector<Frame> stack{neighbours(seed)};
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.at == top.next.size()) {
        stack.pop_back();
        continue;
      }
      // The index is copied and the counter advanced before the push, which may move the stack's
      // storage and leave top dangling.
      size_t t = top.next[top.at++];
      stack.push_back(neighbours(t));
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<int32_t> SpriteSlicer::EdgeDetect(const SheetData& data, std::span<const uint16_t> triangles) {
  std::vector<int32_t> faces;
  for (uint16_t i : triangles) {
    if (i >= data.vertices.size()) return {};
    faces.push_back(getvertexindex(data.vertices, data.vertices[i]));
  }
  faces.resize(faces.size() / 3 * 3);
  std::vector<int32_t> list;
  for (size_t i = 0; i + 2 < faces.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      int32_t a = faces[i + e], b = faces[i + (e + 1) % 3];
      // Edges of no length are skipped, as they would chain a vertex to itself.
      if (!checkVertex(data.vertices[a], data.vertices[b]) && getedge(a, b, faces, data))
        list.insert(list.end(), {a, b});
    }
  }
  std::vector<int32_t> result;
  // buildChain uses up at least the first edge, so the list shrinks each time and the loop ends.
  // Every closed ring replaces the one before it, so the last one found is returned; open chains
  // leave the result alone.
  while (!list.empty()) {
    SortEdges(list);
    Chain chain = buildChain(list);
    std::vector<int32_t> ring = ringOf(chain);
    if (!ring.empty()) {
      dropStraightVertices(ring, data);
      result.clear();
      for (int32_t v : ring)
        if (result.empty() || result.back() != v) result.push_back(v);
    }
    std::vector<int32_t> rest;
    for (size_t p = 0; p < list.size(); ++p)
      if (!chain.used[p]) rest.push_back(list[p]);
    list = std::move(rest);
  }
  return result;
}

// Rebuilds the vertices in order of first use, so those that no triangle needs disappear. Indices
// 7, 4, 7 become 0, 1, 0 if the two places differ.
void SpriteSlicer::vertexoptimize(SheetData& data) {
  std::vector<Vector2> kept;
  for (uint16_t& idx : data.triangle) {
    Vector2 p = data.vertices[idx];
    int32_t j = getvertexindex(kept, p);
    if (j < 0) {
      kept.push_back(p);
      j = static_cast<int32_t>(kept.size() - 1);
    }
    idx = static_cast<uint16_t>(j);
  }
  data.vertices = std::move(kept);
}

}  // namespace outline
