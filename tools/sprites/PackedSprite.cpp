/*
 * Codes pictures as runs of clear and opaque pixels, and parses and paints the records that carry
 * them. EncodeRuns produces the run section, ReadPackedSprite takes a whole record apart, and
 * BlitRuns paints its runs into an atlas. The parsed record only points at its runs, so the bytes
 * it was read from must outlive it until BlitRuns is done. ReadAtlasIndex works one level up and
 * only locates entries, without decoding them.
 */
#include "tools/sprites/PackedSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "stage/ByteReader.h"

namespace {

constexpr uint16_t kLengthMask = 0x3FFF;
constexpr uint16_t kOpaque = 0x4000;
constexpr uint16_t kRowEnd = 0x8000;

std::nullopt_t refuse(std::string_view name, std::string_view why) {
  engine::log::item(engine::LogItem::ResourceBadFormat, name, ": packed sprite ", why);
  return std::nullopt;
}

}  // namespace

uint8_t QuantiseChannel(float c) {
  if (!(c > 0.0f)) return 0;  // NaN too
  // For example, 0.5 gives 127.5, which rounds to 128.
  return static_cast<uint8_t>(engine::Mathf::Round(std::min(c, 1.0f) * 255.0f));
}

std::optional<PackedSpriteRecord> ReadPackedSprite(std::span<const uint8_t> plain, std::string_view name) {
  ByteReader r(plain);
  PackedSpriteRecord rec;
  float px = r.f32(), py = r.f32();
  rec.pivot = {px, py};
  rec.x = r.f32();
  rec.y = r.f32();
  rec.width = r.f32();
  rec.height = r.f32();
  const uint16_t nv = r.u16();
  // The count is checked against the bytes left before it sizes the reserve and the loop.
  if (!r.fits(nv, 8)) return refuse(name, "ends before its vertices");
  rec.vertices.reserve(nv);
  for (int i = 0; i < nv; ++i) {
    float vx = r.f32(), vy = r.f32();
    rec.vertices.push_back({vx, vy});
  }
  const uint16_t ni = r.u16();
  if (!r.fits(ni, 2)) return refuse(name, "ends before its indices");
  rec.triangles.reserve(ni);
  for (int i = 0; i < ni; ++i) {
    const uint16_t index = r.u16();
    // Later users can then index the vertices without a check of their own. With no vertices, any
    // index is refused.
    if (index >= nv) return refuse(name, "has an index outside its vertices");
    rec.triangles.push_back(index);
  }
  rec.runCount = r.u16();
  if (!r.ok()) return refuse(name, "ends before its run count");
  // The unread tail starts at size minus left. Its runs are not examined here; BlitRuns does that.
  rec.runs = plain.subspan(plain.size() - r.left());
  return rec;
}

std::optional<std::vector<uint8_t>> EncodeRuns(const std::vector<engine::Color32>& pixels, int width,
                                               int height) {
  ByteWriter w;
  w.u16(0);  // the count, written when known
  uint32_t runs = 0;
  for (int y = 0; y < height; ++y) {
    const engine::Color32* row = pixels.data() + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width) {
      // Any alpha above zero counts as opaque and keeps its exact colour and alpha. At alpha zero
      // the colour is dropped.
      const bool opaque = row[x].a != 0;
      int end = x;
      // A run holds at most 16,383 pixels; a longer stretch goes on in a run of its kind.
      while (end < width && (row[end].a != 0) == opaque && end - x < kLengthMask) ++end;
      // Runs never cross rows, so the last run of a row carries the row-end bit. A row of 2 clear
      // and 3 opaque pixels becomes 0x0002, then 0xC003 followed by 12 colour bytes.
      uint16_t header =
          static_cast<uint16_t>(end - x) | (opaque ? kOpaque : 0) | (end == width ? kRowEnd : 0);
      w.u16(header);
      if (opaque)
        for (int i = x; i < end; ++i) w.bytes.insert(w.bytes.end(), {row[i].r, row[i].g, row[i].b, row[i].a});
      ++runs;
      x = end;
    }
  }
  if (runs > 0xFFFF) {
    engine::log::error("packed sprite of ", width, " x ", height, " needs ", runs,
                       " runs; a record holds 65,535");
    return std::nullopt;
  }
  const uint16_t count = static_cast<uint16_t>(runs);
  std::memcpy(w.bytes.data(), &count, 2);
  return std::move(w.bytes);
}

bool BlitRuns(const PackedSpriteRecord& rec, std::vector<uint8_t>& raw, int size, std::string_view name) {
  auto bad = [&](std::string_view why) {
    engine::log::item(engine::LogItem::ResourceBadFormat, name, ": packed sprite ", why);
    return false;
  };
  if (size <= 0 || raw.size() != static_cast<std::size_t>(size) * size * 4)
    return bad("has no atlas to go into");
  // Written as a positive test so that a NaN position fails too, which also keeps the integer
  // conversions below in range.
  if (!(rec.x >= 0 && rec.y >= 0 && rec.x < size && rec.y < size)) return bad("lies outside its atlas");
  const int x0 = static_cast<int>(rec.x);
  // Two passes: every run is checked before one byte of the atlas changes.
  for (int pass = 0; pass < 2; ++pass) {
    // Both passes start from the same reader, column and row, so the second replays exactly what
    // the first checked.
    ByteReader r(rec.runs);
    int column = x0;
    int row = static_cast<int>(rec.y);
    for (int i = 0; i < rec.runCount; ++i) {
      const uint16_t header = r.u16();
      const int length = header & kLengthMask;
      if (!r.ok()) return bad("ends inside its runs");
      if (length == 0) return bad("has an empty run");
      if (header & kOpaque) {
        if (!r.fits(static_cast<uint64_t>(length), 4)) return bad("ends inside a run's colours");
        // Only opaque runs are held to the atlas bounds. A clear run writes nothing, so it may
        // pass the edge, and the atlas keeps what it had there.
        if (row >= size || column + length > size) return bad("has a run outside its atlas");
        // In an atlas of side 4, row 2 and column 1 give (2 x 4 + 1) x 4 = byte 36.
        const std::size_t at = (static_cast<std::size_t>(row) * size + column) * 4;
        std::span<const uint8_t> colours = rec.runs.subspan(rec.runs.size() - r.left(), length * 4u);
        if (pass == 1) std::memcpy(raw.data() + at, colours.data(), colours.size());
        r.skip(colours.size());
      }
      if (header & kRowEnd) {
        ++row;
        column = x0;
      } else {
        column += length;
      }
    }
  }
  return true;
}

namespace packed {

std::optional<AtlasIndex> ReadAtlasIndex(std::span<const uint8_t> bytes, std::string_view name) {
  ByteReader r(bytes);
  AtlasIndex index;
  index.size = r.i16();
  const int16_t n = r.i16();
  if (!r.ok() || index.size <= 0 || index.size > kMaxAtlasSize) {
    engine::log::item(engine::LogItem::ResourceBadFormat, name, ": atlas side ", index.size,
                      " is not usable");
    return std::nullopt;
  }
  // A zero or negative count skips the loop and yields an index without entries.
  for (int i = 0; i < n; ++i) {
    const int32_t hash = r.i32();
    const int32_t length = r.i32();
    // The sign is tested before the cast, which would turn a negative length into a huge one. A
    // bad entry ends the loop, but those before it are kept.
    if (!r.ok() || length < 0 || static_cast<std::size_t>(length) > r.left()) {
      engine::log::item(engine::LogItem::ResourceBadFormat, name, ": entry ", i, " runs past the resource; ",
                        i, " of ", n, " entries loaded");
      break;
    }
    // The start is taken after the hash and length are read: the first entry's is 4 + 8 = 12.
    index.entries.push_back({hash, bytes.size() - r.left(), static_cast<std::size_t>(length)});
    r.skip(static_cast<std::size_t>(length));
  }
  return index;
}

}  // namespace packed
