/*
 * Parses sprite-frame clip bytes into plain structs and writes such structs back to bytes. The
 * reading side goes front to back through ClipReader, whose failure flag stays set, so several
 * fields can be read before one check. The first fault ends the read with no partial result. The
 * writer puts the fields out in the order the reader takes them, so the two must change together.
 */
#include "render/SequenceClipFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Fields read front to back; the first short read fails the reader and later reads give zeros.
class ClipReader {
 public:
  explicit ClipReader(std::span<const uint8_t> b) : b_(b) {}
  bool ok() const { return ok_; }
  // Reads check the length before they move pos_, so it never passes the end and this subtraction
  // cannot wrap.
  size_t left() const { return b_.size() - pos_; }
  // Whether `count` records of at least `each` bytes can still follow.
  bool fits(int64_t count, size_t each) const { return ok_ && count >= 0 && static_cast<uint64_t>(count) <= left() / each; }

  uint8_t u8() {
    if (!ok_ || left() < 1) return fail(), 0;
    return b_[pos_++];
  }
  int32_t i32() {
    if (!ok_ || left() < 4) return fail(), 0;
    // Built byte by byte, so the result does not depend on the machine's byte order or on
    // alignment.
    uint32_t v = uint32_t(b_[pos_]) | uint32_t(b_[pos_ + 1]) << 8 | uint32_t(b_[pos_ + 2]) << 16 |
                 uint32_t(b_[pos_ + 3]) << 24;
    pos_ += 4;
    int32_t s;
    // Copies the bits unchanged: four FF bytes come out as -1.
    std::memcpy(&s, &v, 4);
    return s;
  }
  std::string str() {
    int32_t n = i32();
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    if (!ok_ || n < 0 || static_cast<size_t>(n) > left()) return fail(), std::string();
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return s;
  }

 private:
  void fail() { ok_ = false; }
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  bool ok_ = true;
};

std::optional<SequenceClipFile> refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return std::nullopt;
}

// Smallest encodings, used to bound counts: a name is its 4-byte count at least.
constexpr size_t NameBytes = 4;
// The direction and the clip count, one byte each.
constexpr size_t BlockBytes = 2;
constexpr size_t ClipBytes = NameBytes + 4;
constexpr size_t FrameBytes = 4;
// 16 bytes in version 1 and 17 from version 2, counting an empty sprite name. With 40 bytes left,
// a count of 3 is refused.
size_t placementBytes(int version) { return 4 + NameBytes + 4 + 4 + (version >= 2 ? 1 : 0); }

bool readPlacement(ClipReader& r, int version, ClipFilePlacement& p) {
  p.layer = r.i32();
  p.sprite = r.str();
  p.x = r.i32();
  p.y = r.i32();
  if (version >= 2) p.flip = r.u8() != 0;
  // One check is enough for all fields, because a short read makes the later ones fail as well.
  return r.ok();
}

}  // namespace

std::optional<SequenceClipFile> ReadSequenceClipFile(std::span<const uint8_t> bytes, std::string* why) {
  ClipReader r(bytes);
  SequenceClipFile f;
  uint8_t v = r.u8();
  if (!r.ok()) return refuse(why, "no version byte");
  // The clamped value is what is kept, so a file that began with 0 is written back with 1.
  f.version = v < 2 ? 1 : v > 3 ? 3 : v;
  if (f.version == 3) {
    int32_t sheets = r.i32();
    if (!r.fits(sheets, NameBytes)) return refuse(why, "sheet count beyond the file");
    f.sheets.reserve(static_cast<size_t>(sheets));
    for (int32_t i = 0; i < sheets; ++i) {
      f.sheets.push_back(r.str());
      if (!r.ok()) return refuse(why, "sheet name cut short");
    }
  }
  int32_t directions = r.i32();
  if (!r.ok()) return refuse(why, "no direction count");
  // A file without blocks is valid, and its sheet list is still returned.
  if (directions <= 0) return f;
  if (!r.fits(directions, BlockBytes)) return refuse(why, "direction count beyond the file");
  f.blocks.reserve(static_cast<size_t>(directions));
  for (int32_t d = 0; d < directions; ++d) {
    ClipFileBlock& block = f.blocks.emplace_back();
    block.direction = r.u8();
    uint8_t clips = r.u8();
    // fits also fails after a short read, so a missing direction or clip count byte is caught
    // here.
    if (!r.fits(clips, ClipBytes)) return refuse(why, "clip count beyond the file");
    block.clips.reserve(clips);
    for (int c = 0; c < clips; ++c) {
      ClipFileClip& clip = block.clips.emplace_back();
      clip.name = r.str();
      int32_t frames = r.i32();
      if (!r.ok()) return refuse(why, "clip cut short");
      // The clip stays in the block under its name, with no frames.
      if (frames <= 0) continue;
      if (!r.fits(frames, FrameBytes)) return refuse(why, "frame count beyond the file");
      clip.frames.resize(static_cast<size_t>(frames));
      for (ClipFileFrame& frame : clip.frames) {
        int32_t placements = r.i32();
        // A negative count is refused here, while a negative frame count above just means an empty
        // clip.
        if (!r.fits(placements, placementBytes(f.version))) return refuse(why, "placement count beyond the file");
        frame.resize(static_cast<size_t>(placements));
        for (ClipFilePlacement& p : frame)
          if (!readPlacement(r, f.version, p)) return refuse(why, "placement cut short");
      }
    }
  }
  // Bytes after the last block are ignored.
  return f;
}

namespace {

void putI32(std::vector<uint8_t>& out, int32_t v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  // Lowest byte first: 300 goes out as 2C 01 00 00, the order i32 puts together again.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void putStr(std::vector<uint8_t>& out, const std::string& s) {
  putI32(out, static_cast<int32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

std::vector<uint8_t> WriteSequenceClipFile(const SequenceClipFile& f) {
  std::vector<uint8_t> out;
  out.push_back(f.version);
  if (f.version >= 3) {
    putI32(out, static_cast<int32_t>(f.sheets.size()));
    for (const std::string& s : f.sheets) putStr(out, s);
  }
  putI32(out, static_cast<int32_t>(f.blocks.size()));
  for (const ClipFileBlock& b : f.blocks) {
    out.push_back(b.direction);
    // The count is one byte: a block holds at most 255 clips.
    const size_t clips = std::min<size_t>(b.clips.size(), 255);
    out.push_back(static_cast<uint8_t>(clips));
    for (size_t c = 0; c < clips; ++c) {
      const ClipFileClip& clip = b.clips[c];
      putStr(out, clip.name);
      putI32(out, static_cast<int32_t>(clip.frames.size()));
      for (const ClipFileFrame& frame : clip.frames) {
        putI32(out, static_cast<int32_t>(frame.size()));
        for (const ClipFilePlacement& p : frame) {
          putI32(out, p.layer);
          putStr(out, p.sprite);
          putI32(out, p.x);
          putI32(out, p.y);
          // Must match the test in readPlacement: a byte written but not read would shift every
          // field after it.
          if (f.version >= 2) out.push_back(p.flip ? 1 : 0);
        }
      }
    }
  }
  return out;
}
