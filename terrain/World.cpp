/*
 * Holds a tile world's corner values, sand and hill flags and object slots, and derives the cell
 * words from the corners and flags. A corner, sand or hill edit stores its value, works out the
 * keys of the 3 x 3 cells round it again and passes the results to SetBlock, which also calls
 * UpdateChunk. Loading replaces corners and objects, rebuilds the ground words and then calls
 * initchunk. Variants and hill keys are looked up in TileSpr, so tileInit comes before editing:
 * with an empty table a new key gets variant 0 and hill cells keep their words.
 */
#include "terrain/World.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "core/gameSetting.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "stage/meshmodel.h"
#include "terrain/TileWorldFile.h"

namespace {

constexpr float kTileWidth = gameSetting::tilewidth * 0.01f;                 // 0.24
constexpr float kRowStep = gameSetting::tileheight * gameSetting::zunit;     // 0.33941
constexpr int kMaxVariants = 64;  // the word's six variant bits

// Each part is masked to its own field, so a value that is too large loses its high bits instead
// of spilling into its neighbour. Key 15, variant 2, height 1 gives 0x4200000F.
uint32_t word(uint32_t key, uint32_t variant, uint32_t height) {
  return (key & World::kKeyMask) | (variant & 63u) << 24 | (height & 3u) << 30;
}

}  // namespace

World::World() = default;
World::~World() = default;

void World::OnEnable() {
  if (!msInstance) msInstance = this;
}

engine::IRandom& World::random() {
  if (randomOverride) return *randomOverride;
  if (engine::Engine* eng = engine::Engine::of(scene())) return eng->random;
  static engine::Random fallback;  // a World outside an engine (never in the program)
  return fallback;
}

// ---------------------------------------------------------------- queries

bool World::inside(int x, int y, int z) const {
  return x >= 0 && y >= 0 && z >= 0 && x < worldX && y < worldY && z < worldZ;
}

// x runs fastest, then z, then y. Layer 0 therefore comes first, and a ground cell's index is x +
// worldX * z, the form the sand and hill flags use too. Callers check inside first, because a
// negative coordinate would turn into a huge size_t.
size_t World::cellIndex(int x, int y, int z) const {
  return size_t(x) + size_t(worldX) * (size_t(z) + size_t(worldZ) * size_t(y));
}

// Gives the centre of a cell, with the whole world centred on the origin. p.y is the row, and
// higher rows lie at smaller z. With 32 columns of 0.24, column 0 is at -3.84 + 0.12 = -3.72.
engine::Vector3 World::getTilePosition(Point p) const {
  const float tw = gameSetting::tilewidth, th = gameSetting::tileheight, zu = gameSetting::zunit;
  float x = tw * -static_cast<float>(worldX) * 0.5f * 0.01f + (tw * 0.5f + tw * static_cast<float>(p.x)) * 0.01f;
  float z = zu * (th * static_cast<float>(worldZ) * 0.5f) + zu * (-(th * static_cast<float>(p.y)) - th * 0.5f);
  return {x, 0.0f, z};
}

// The inverse of getTilePosition. Floor, not truncation, keeps a point just outside the left or
// top edge at -1 instead of pulling it into cell 0. The result is not clamped, so it can lie
// outside the world.
Point World::getTilePoint(engine::Vector3 pos) const {
  const float tw = gameSetting::tilewidth, th = gameSetting::tileheight, zu = gameSetting::zunit;
  float x = std::floor((pos.x - tw * -static_cast<float>(worldX) * 0.5f * 0.01f) / kTileWidth);
  float y = std::floor(-(pos.z - zu * (th * static_cast<float>(worldZ) * 0.5f)) / (th * zu));
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// Turns the point by the default angle, then slides it along the turned forward axis until it
// meets the ground: p.y + t * f.y = 0 gives t = -p.y / f.y. A level axis never meets the ground,
// so in that case the height is just dropped.
engine::Vector3 World::getTilePos(engine::Vector3 localPos) {
  const engine::Quaternion q = gameSetting::defaultAngle();
  engine::Vector3 p = q * localPos;
  engine::Vector3 f = q * engine::Vector3(0, 0, 1);
  if (f.y == 0.0f) return {p.x, 0.0f, p.z};
  engine::Vector3 out = p + f * (-p.y / f.y);
  out.y = 0.0f;
  return out;
}

uint32_t World::Block(int x, int y, int z) const {
  if (!inside(x, y, z)) return 0;
  size_t i = cellIndex(x, y, z);
  return i < data.size() ? data[i] : 0;
}

// Takes slot coordinates, not cell coordinates: four per cell each way, on the ground layer only.
// With worldX 32 a slot row is 128 long, so slot (5, 0, 2) is index 261 and belongs to cell (1, 0,
// 0).
int32_t World::BlockObject(int x, int y, int z) const {
  if (y != 0 || x < 0 || z < 0 || x >= 4 * worldX || z >= 4 * worldZ) return 0;
  size_t i = size_t(x) + 4 * size_t(worldX) * size_t(z);
  return i < objectData.size() ? objectData[i] : 0;
}

// A coordinate one step outside wraps to the opposite edge, so gettile on the last column reads
// column 0 for its right-hand corners. The wrap is applied once; an index still outside the table
// is logged and reads as 0.
int World::gettransblock(int x, int, int z) const {
  if (x < 0) x += worldX;
  else if (x >= worldX) x -= worldX;
  if (z < 0) z += worldZ;
  else if (z >= worldZ) z -= worldZ;
  long long index = static_cast<long long>(x) + static_cast<long long>(worldX) * z;
  if (index < 0 || index >= static_cast<long long>(transData.size())) {
    engine::log::error("X:", x, ",Y:", z, ",Length:", transData.size(), "Idx:", index);
    return 0;
  }
  return transData[static_cast<size_t>(index)];
}

// Packs the four corners into one key, which needs corner values of 0 or 1. Only the two corners
// at x + 1 set gives 4 + 1 = 5; all four give 15, the full tile that sand and hill edits require.
int World::gettile(int x, int y, int z) const {
  int a = gettransblock(x, y, z), b = gettransblock(x + 1, y, z);
  int c = gettransblock(x, y, z + 1), d = gettransblock(x + 1, y, z + 1);
  return a << 3 | b << 2 | c << 1 | d;
}

int World::getsandtansblock(int x, int, int z) const {
  if (!inside(x, 0, z)) return 0;
  size_t i = size_t(x) + size_t(worldX) * size_t(z);
  return i < sandtransData.size() ? sandtransData[i] : 0;
}

// With flags of 0 or 1 the key is 16 to 31, one bit per edge neighbour; a lone sand cell gives 16.
// The cell's own flag is not read, so the caller checks it first. Neighbours outside the world
// count as 0.
int World::getsandtile(int x, int y, int z) const {
  return 16 + 8 * getsandtansblock(x - 1, y, z) + 4 * getsandtansblock(x, y, z + 1) +
         2 * getsandtansblock(x + 1, y, z) + getsandtansblock(x, y, z - 1);
}

int World::gethilltransblock(int x, int level, int z) const {
  if (level < 0 || level > 2 || !inside(x, 0, z)) return 0;
  const std::vector<uint8_t>& flags = hilltransData[static_cast<size_t>(level)];
  size_t i = size_t(x) + size_t(worldX) * size_t(z);
  return i < flags.size() ? flags[i] : 0;
}

// Builds a mask from all eight neighbours on the same level, starting at z - 1 and going round.
// Neighbours at (0, -1) and (1, 0) give 1 + 4 = 5, so key 37. The result is a lookup key:
// sethilltransblock takes the key to store from the row found under it.
int World::gethilltile(int x, int level, int z) const {
  auto h = [&](int dx, int dz) { return gethilltransblock(x + dx, level, z + dz); };
  int m = 1 * h(0, -1) + 2 * h(1, -1) + 4 * h(1, 0) + 8 * h(1, 1) + 16 * h(0, 1) + 32 * h(-1, 1) + 64 * h(-1, 0) +
          128 * h(-1, -1);
  return m == 0 ? 47 : 32 + m;
}

int World::gettemptransblock(int x, int, int z, std::span<const uint8_t> temp) const {
  if (!inside(x, 0, z)) return 0;
  size_t i = size_t(x) + size_t(worldX) * size_t(z);
  return i < temp.size() ? temp[i] : 0;
}

// Compares whole cell words, so tileindex must match in variant and height as well as key. y is
// the row to measure from. Squared distances are enough for ranking, and on a tie the first cell
// in row order wins.
std::optional<Point> World::GetNearTile(int x, int y, int layer, uint32_t tileindex) const {
  if (layer < 0 || layer >= worldY) return std::nullopt;
  std::optional<Point> best;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (int row = 0; row < worldZ; ++row)
    for (int column = 0; column < worldX; ++column) {
      if (Block(column, layer, row) != tileindex) continue;
      long long dx = column - x, dy = row - y;
      long long d = dx * dx + dy * dy;
      if (d < bestDistance) bestDistance = d, best = Point(column, row);
    }
  return best;
}

// Tests the 5 x 5 cells round the point. Block returns 0 outside the world, so a point within two
// cells of an edge fails, as it does in visiblesandline.
bool World::visiblegrassline(int px, int pz) const {
  for (int z = pz - 2; z <= pz + 2; ++z)
    for (int x = px - 2; x <= px + 2; ++x)
      if (uint32_t w = Block(x, 0, z); w == 0 || w == 2) return false;
  return true;
}

bool World::visiblesandline(int px, int pz) const {
  for (int z = pz - 2; z <= pz + 2; ++z)
    for (int x = px - 2; x <= px + 2; ++x)
      if (Block(x, 0, z) != 2) return false;
  return true;
}

// Looks only one cell out, so the margin at the edge is one cell here.
bool World::visiblesoilline(int px, int pz) const {
  for (int z = pz - 1; z <= pz + 1; ++z)
    for (int x = px - 1; x <= px + 1; ++x)
      if (Block(x, 0, z) != 3) return false;
  return true;
}

float World::tileturm() { return gameSetting::tileturm; }

// Takes each plane as Dot(normal, p) + distance = 0. det is the triple product of the normals and
// is 0 when the planes do not meet in a single point, so callers must pass three that do.
engine::Vector3 World::Plane3Intersect(const engine::Plane& a, const engine::Plane& b, const engine::Plane& c) {
  using engine::Vector3;
  Vector3 bc = Vector3::Cross(b.normal, c.normal), ca = Vector3::Cross(c.normal, a.normal),
          ab = Vector3::Cross(a.normal, b.normal);
  float det = Vector3::Dot(a.normal, bc);
  return (bc * -a.distance - ca * b.distance - ab * c.distance) * (1.0f / det);
}

// ---------------------------------------------------------------- editing

uint32_t World::variantFor(uint32_t current, int key) {
  // An unchanged key keeps its variant and uses up no random draw, so redrawing the cells round an
  // edit does not change the look of those whose key stays.
  if ((current & kKeyMask) == static_cast<uint32_t>(key)) return (current >> 24) & 63u;
  const TileDat* row = Find(TileSpr, key);
  if (!row || !row->othernames || row->othernames->empty()) return 0;
  // Names past the word's six bits could never be drawn back; they are left out.
  int n = std::min(static_cast<int>(row->othernames->size()), kMaxVariants);
  return static_cast<uint32_t>(random().Range(0, n));
}

void World::SetBlock(int x, int y, int z, uint32_t block) {
  if (!inside(x, y, z)) return;
  size_t i = cellIndex(x, y, z);
  // The sizes start at 32 x 1 x 32 while the tables are still empty, so a cell inside the world
  // may have no word yet.
  if (i >= data.size()) return;
  data[i] = block;
  UpdateChunk(x, y, z);
}

// A byte carries no variant or height, so both become 0 and the key is at most 255. This differs
// from SetBlock and SetBlockAtAdd in which chunk update it calls afterwards.
void World::SetBlockAt(int x, int y, int z, uint8_t block) {
  if (!inside(x, y, z) || cellIndex(x, y, z) >= data.size()) return;
  data[cellIndex(x, y, z)] = block;
  UpdateChunkAt(x, y, z);
}

void World::SetBlockAt(engine::Vector3 position, uint8_t block) {
  SetBlockAt(static_cast<int>(std::floor(position.x)), static_cast<int>(std::floor(position.y)),
             static_cast<int>(std::floor(position.z)), block);
}

void World::SetBlockAtAdd(int x, int y, int z, uint8_t block) {
  if (!inside(x, y, z) || cellIndex(x, y, z) >= data.size()) return;
  data[cellIndex(x, y, z)] = block;
  AddUpdateBlockAt(x, y, z);
}

void World::setobjectblock(int x, int y, int z, int32_t block) {
  if (y != 0 || x < 0 || z < 0 || x >= 4 * worldX || z >= 4 * worldZ) return;
  size_t i = size_t(x) + 4 * size_t(worldX) * size_t(z);
  if (i >= objectData.size()) return;
  objectData[i] = block;
  // Slot coordinates become cell coordinates for the chunk update: slot (5, 0, 9) is in cell (1,
  // 0, 2).
  UpdateChunk(x / 4, y / 4, z / 4);
}

// The corner is stored before the loop because gettile reads it back. Cells whose key stays the
// same keep their variant, but each word is written with height 0 and a corner key, which replaces
// a sand or hill tile in the 3 x 3 area.
void World::settransblock(int x, int y, int z, int block) {
  if (x < 0 || y < 0 || z < 0 || x >= worldX || z >= worldZ) return;
  size_t corner = size_t(x) + size_t(worldX) * size_t(z);
  if (corner >= transData.size()) return;
  transData[corner] = static_cast<uint8_t>(block & 0xFF);
  for (int i = z - 1; i <= z + 1; ++i)
    for (int j = x - 1; j <= x + 1; ++j) {
      if (!inside(j, 0, i)) continue;
      int k = gettile(j, 0, i);
      SetBlock(j, 0, i, word(static_cast<uint32_t>(k), variantFor(Block(j, 0, i), k), 0));
    }
}

void World::setsandtransblock(int x, int y, int z, int block) {
  // gettile looks at the corners, not at the stored word, so a cell that already shows sand still
  // counts as full ground and can be set again.
  if (x < 0 || y < 0 || z < 0 || x >= worldX || z >= worldZ || gettile(x, 0, z) != 15) return;
  size_t flag = size_t(x) + size_t(worldX) * size_t(z);
  if (flag >= sandtransData.size()) return;
  sandtransData[flag] = static_cast<uint8_t>(block & 0xFF);
  for (int i = z - 1; i <= z + 1; ++i)
    for (int j = x - 1; j <= x + 1; ++j) {
      // Only cells flagged as sand are redrawn, since a new sand cell changes the edge pattern of
      // its sand neighbours and of nothing else.
      if (getsandtansblock(j, 0, i) == 0) continue;
      int k = getsandtile(j, 0, i);
      SetBlock(j, 0, i, word(static_cast<uint32_t>(k), variantFor(Block(j, 0, i), k), 0));
    }
}

void World::sethilltransblock(int x, int y, int z, int) {
  // Three height levels carry hill flags; a level beyond them has nowhere to go.
  if (x < 0 || y < 0 || y > 2 || z < 0 || x >= worldX || z >= worldZ || gettile(x, 0, z) != 15) return;
  // Here y is a height level, not a layer. A hill can only be placed on a cell already at that
  // level, so levels are built up one at a time from 0.
  if (static_cast<int>(Block(x, 0, z) >> 30) != y) return;
  std::vector<uint8_t>& flags = hilltransData[static_cast<size_t>(y)];
  size_t flag = size_t(x) + size_t(worldX) * size_t(z);
  if (flag >= flags.size()) return;
  flags[flag] = 1;
  for (int i = z - 1; i <= z + 1; ++i)
    for (int j = x - 1; j <= x + 1; ++j) {
      if (gethilltransblock(j, y, i) == 0) continue;
      const TileDat* row = Find(TileSpr, gethilltile(j, y, i));
      if (!row) continue;
      // Swapped keys share their target's row, so the row's own key is stored, not the one looked
      // up. When that key is 15, the full tile, the cell rises a level and can carry the next
      // hill. From level 2 this gives 3, the most the two height bits hold.
      const int t = row->trans;
      const uint32_t height = static_cast<uint32_t>(y + (t == 15 ? 1 : 0));
      SetBlock(j, 0, i, word(static_cast<uint32_t>(t), variantFor(Block(j, 0, i), t), height));
    }
}

// ---------------------------------------------------------------- lifecycle and files

void World::initdata() {
  // Uses the current worldX, worldY and worldZ, so set those first. The corner table gets the
  // (X+2)*(Z+2) length the file format expects, which lets Save write it as it is. No chunks are
  // built here.
  const size_t cells = size_t(worldX) * size_t(worldY) * size_t(worldZ);
  data.assign(cells, 0);
  transData.assign(size_t(worldX + 2) * size_t(worldZ + 2), 0);
  sandtransData.assign(cells, 0);
  for (auto& level : hilltransData) level.assign(cells, 0);
  objectData.assign(16 * size_t(worldX) * size_t(worldZ), 0);
}

void World::tileInit() {
  engine::Engine* eng = engine::Engine::of(scene());
  if (!eng) {
    engine::log::error("tile world: no engine to load its tables from");
    return;
  }
  meshmodels = std::make_unique<meshmodel>(eng->resources);
  TileSpr.clear();
  objectSpr.clear();
  bool tilesWhole = true;
  if (std::optional<std::string> text = eng->resources.loadText("TileTable/TileTable")) {
    TileTableRead read = ReadTileTable(*text);
    TileSpr = std::move(read.rows);
    if (read.error) {
      engine::log::error("TileTable/TileTable ", *read.error, "; the object table is not read");
      tilesWhole = false;
    }
  } else {
    engine::log::warning("tile world: TileTable/TileTable is missing; no tiles");
  }
  // Only a bad line in the tile table skips the object table; a missing tile table does not. Tile
  // rows read before the bad line stay in use and their meshes are still loaded below.
  if (tilesWhole) {
    if (std::optional<std::string> text = eng->resources.loadText("TileTable/ObjectTable")) {
      TileTableRead read = ReadObjectTable(*text);
      objectSpr = std::move(read.rows);
      if (read.error) engine::log::error("TileTable/ObjectTable ", *read.error);
    } else {
      engine::log::warning("tile world: TileTable/ObjectTable is missing; no objects");
    }
  }
  for (const auto& [key, row] : TileSpr)
    if (row->trans == key)  // a swapped key shares its target's meshes
      for (const std::string& file : TileMeshFiles(*row)) meshmodels->LoadAndCache(file, 1.5f);
  for (const auto& [key, row] : objectSpr)
    if (!row->tilename.empty()) meshmodels->LoadAndCache("tilemesh/" + row->tilename, 1.0f);
  // Chunk meshes built from the previous tables are dropped, so they have to be built again after
  // this call.
  staticMeshData.clear();
}

bool World::LoadFromMemory(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return false;
  std::string why;
  // The bytes are parsed into a separate object before any member changes, which is what leaves
  // the current world whole when a file is refused.
  std::optional<TileWorldFile> file = ReadTileWorldFile(bytes, why);
  if (!file) {
    engine::log::error("tile world: the file is refused: ", why);
    return false;
  }
  staticMeshData.clear();
  worldX = file->X;
  worldY = file->Y;
  worldZ = file->Z;
  const size_t cells = size_t(worldX) * size_t(worldY) * size_t(worldZ);
  data.assign(cells, 0);
  // The file stores no sand or hill flags, so those of the previous world are cleared at the new
  // size.
  sandtransData.assign(cells, 0);
  for (auto& level : hilltransData) level.assign(cells, 0);
  transData = std::move(file->corners);
  objectData = std::move(file->objects);
  // Needs the new sizes and corners in place, because gettile reads both. Each ground word is a
  // bare key with variant 0 and height 0; layers above the ground stay 0.
  for (int z = 0; z < worldZ; ++z)
    for (int x = 0; x < worldX; ++x) data[cellIndex(x, 0, z)] = static_cast<uint32_t>(gettile(x, 0, z));
  initchunk();
  return true;
}

bool World::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log::error("tile world: cannot open ", path.string());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromMemory(bytes);
}

bool World::LoadFromResource(std::string_view path) {
  engine::Engine* eng = engine::Engine::of(scene());
  // Having no engine is treated like a missing resource: it is logged and the world stays as it
  // was.
  std::optional<std::vector<uint8_t>> bytes = eng ? eng->resources.loadBytes(path) : std::nullopt;
  if (!bytes) {
    engine::log::error("tile world: no resource ", path);
    return false;
  }
  return LoadFromMemory(*bytes);
}

bool World::Save(const std::filesystem::path& path) const {
  TileWorldFile file{.X = worldX, .Y = worldY, .Z = worldZ, .corners = transData, .objects = objectData};
  std::vector<uint8_t> bytes = WriteTileWorldFile(file);
  // Written beside the target and renamed over it, so a failed write keeps the old file.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    // The stream lives in its own scope so that it is closed before the rename; Windows refuses to
    // rename a file that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      engine::log::error("tile world: cannot write ", temporary.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    engine::log::error("tile world: cannot replace ", path.string(), ": ", ec.message());
    return false;
  }
  return true;
}

// The cell count comes from the world's own sizes, not from the arguments. Bytes are taken in
// cellIndex order and each becomes a bare key; surplus bytes are ignored.
int World::setData(int, int, int, std::span<const uint8_t> bytes, int offset) {
  const size_t cells = size_t(worldX) * size_t(worldY) * size_t(worldZ);
  if (bytes.size() < cells)
    engine::log::warning("tile world: ", bytes.size(), " cell bytes for ", cells, " cells; the rest are 0");
  data.assign(cells, 0);
  for (size_t i = 0; i < cells && i < bytes.size(); ++i) data[i] = bytes[i];
  initchunk();
  return offset;
}

// ---------------------------------------------------------------- the placed objects' view

void World::Tiles::LoadAndCache(std::string_view fileName, float scale) {
  // Lets a placed object load its mesh before tileInit has run. tileInit later puts a new
  // meshmodel in place of this one.
  if (!w_.meshmodels) {
    engine::Engine* eng = engine::Engine::of(w_.scene());
    if (!eng) return;
    w_.meshmodels = std::make_unique<meshmodel>(eng->resources);
  }
  w_.meshmodels->LoadAndCache(fileName, scale);
}

const MeshData* World::Tiles::GetMesh(std::string_view name) const {
  return w_.meshmodels ? w_.meshmodels->GetMesh(name) : nullptr;
}
