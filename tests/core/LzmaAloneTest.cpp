/*
 * Checks packing to and reading from the LZMA-alone format, a 13-byte header followed by the
 * compressed stream. One set of payloads goes through the header check, the round trip through our
 * own reader, and an exchange in both directions with the xz tool. Broken containers are then made
 * by damaging a good one in a single way each, and the reader must refuse them with a log entry.
 * The reader is reused across payloads and refusals, so state left over from an earlier read would
 * show up as a wrong result.
 */
#include "core/LzmaAlone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/core/Log.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The standard fixes the generator's output for a given seed, so the bytes are the same in each
// run and on each platform.
Bytes noise(std::size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Half repeated, half noise: a stream with both matches and literals.
Bytes mixed() {
  Bytes out;
  // Records of 7 bytes, 14,000 in all. The last byte counts up and wraps after 255, so
  // neighbouring records match except for that byte.
  for (int i = 0; i < 2000; ++i)
    out.insert(out.end(), {'g', 'r', 'o', 'u', 'n', 'd', static_cast<uint8_t>(i)});
  Bytes n = noise(20000, 7);
  out.insert(out.end(), n.begin(), n.end());
  return out;
}

// Copies the result out, because the reader's buffer is used again by the next read. A refusal
// must not come back as an empty list, which is the right answer for the "empty" payload.
Bytes plainOf(LzmaAloneReader& reader, const Bytes& packed) {
  auto plain = reader.Read(packed, "test");
  if (!plain) return {0xEE};  // a marker no case expects
  return Bytes(plain->begin(), plain->end());
}

// Overwrites the plain size in bytes 5 to 12, lowest byte first: 300000 is 0x493E0 and becomes E0
// 93 04 and five zeros. Input without a full header is left alone.
void setSize(Bytes& packed, uint64_t size) {
  if (packed.size() < LzmaAlone::kHeaderSize) return;
  for (int i = 0; i < 8; ++i) packed[5 + i] = static_cast<uint8_t>(size >> (8 * i));
}

struct Payload {
  const char* name;
  Bytes bytes;
};

// From nothing at all to data that shrinks to almost nothing (zeros) and data that hardly shrinks
// (noise).
std::vector<Payload> payloads() {
  return {{"empty", {}},
          {"one byte", {0x42}},
          {"text", text("The stage's ground tiles round the camera.")},
          {"zeros", Bytes(300000, 0)},
          {"noise", noise(70000, 1)},
          {"mixed", mixed()}};
}

TEST(LzmaAlone, HeaderHoldsTheFixedPropertiesAndTheTrueSize) {
  for (const Payload& p : payloads()) {
    SCOPED_TRACE(p.name);
    Bytes packed = LzmaAlone::Compress(p.bytes);
    ASSERT_GE(packed.size(), LzmaAlone::kHeaderSize);
    // The first byte packs three settings as (pb * 5 + lp) * 9 + lc; 0x5D is 93, so pb 2, lp 0, lc
    // 3. The next four are the dictionary size, lowest byte first: 0x00200000, or 2 MiB.
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 5), (Bytes{0x5D, 0x00, 0x00, 0x20, 0x00}));
    uint64_t size = 0;
    // Reads from the highest byte down, since the size is stored lowest byte first.
    for (int i = 7; i >= 0; --i) size = (size << 8) | packed[5 + i];
    EXPECT_EQ(size, p.bytes.size());
  }
}

TEST(LzmaAlone, RoundTripsThroughOneReusedReader) {
  LzmaAloneReader reader;
  // Big first, then small: the reused buffer's old bytes must not leak into the result.
  std::vector<Payload> all = payloads();
  // In this order the run ends with 300,000 zeros, the short text, one byte and nothing, each
  // smaller than the one before.
  std::reverse(all.begin(), all.end());
  for (const Payload& p : all) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(plainOf(reader, LzmaAlone::Compress(p.bytes)), p.bytes);
  }
}

// The outside check: xz's own LZMA-alone reader and writer.
class LzmaAloneWithXz : public ::testing::Test {
 protected:
  void SetUp() override {
    // After a skip dir_ is still empty, which TearDown checks before it removes anything.
    if (std::system("xz --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xz is not installed";
    dir_ = std::filesystem::temp_directory_path() /
           ("lzma-alone-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const Bytes& b) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // xz opens it.
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  Bytes read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Runs inside the test's folder, so the arguments can use bare file names. The result is 0 only
  // if both the cd and xz succeed.
  int xz(const std::string& args) {
    return std::system(("cd '" + dir_.string() + "' && xz --format=lzma " + args + " 2>/dev/null").c_str());
  }
  std::filesystem::path dir_;
};

TEST_F(LzmaAloneWithXz, ReadsWhatWeWrite) {
  for (const Payload& p : payloads()) {
    SCOPED_TRACE(p.name);
    write("ours.lzma", LzmaAlone::Compress(p.bytes));
    ASSERT_EQ(xz("-d -c ours.lzma > ours.out"), 0);
    EXPECT_EQ(read("ours.out"), p.bytes);
  }
}

TEST_F(LzmaAloneWithXz, WeReadWhatItWritesWithAnEndMarker) {
  LzmaAloneReader reader;
  for (const Payload& p : payloads()) {
    SCOPED_TRACE(p.name);
    write("plain", p.bytes);
    ASSERT_EQ(xz("-z -c plain > theirs.lzma"), 0);
    Bytes theirs = read("theirs.lzma");
    // xz leaves the size unknown (all ones) and ends with a marker.
    EXPECT_EQ(plainOf(reader, theirs), p.bytes);
    // The shipped map pieces: the true size written in, the marker kept.
    setSize(theirs, p.bytes.size());
    // Here the size and the marker both tell where the data ends, and the reader must accept the
    // two together.
    EXPECT_EQ(plainOf(reader, theirs), p.bytes);
  }
}

TEST(LzmaAlone, RefusesBrokenContainersByName) {
  const Bytes plain = mixed();
  const Bytes good = LzmaAlone::Compress(plain);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing", {}});
  // One byte short of the header; the next case has the whole header and no stream.
  cases.push_back({"header cut short", Bytes(good.begin(), good.begin() + 12)});
  cases.push_back({"header only", Bytes(good.begin(), good.begin() + 13)});
  cases.push_back({"stream cut in half", Bytes(good.begin(), good.begin() + good.size() / 2)});
  cases.push_back({"last byte missing", Bytes(good.begin(), good.end() - 1)});
  {
    Bytes b = good;
    // These bytes lie beyond the 13-byte header, so the header stays valid and only the stream is
    // damaged.
    for (std::size_t i = 40; i < 60; ++i) b[i] ^= 0x5A;
    cases.push_back({"corrupt stream", b});
  }
  {
    Bytes b = good;
    setSize(b, plain.size() + 1);
    cases.push_back({"size beyond the stream", b});
  }
  {
    Bytes b = good;
    setSize(b, LzmaAlone::kMaxPlainSize + 1);
    cases.push_back({"unreasonable size", b});
  }
  {
    Bytes b = good;
    // All ones means that the size is unknown. Without a marker nothing then tells the reader
    // where the data ends.
    setSize(b, ~uint64_t{0});
    cases.push_back({"unknown size without an end marker", b});
  }
  {
    Bytes b = good;
    // The largest valid value is (4 * 5 + 4) * 9 + 8 = 224, so 225 is the first one out of range.
    b[0] = 225;  // pb, lp, lc beyond their ranges
    cases.push_back({"bad properties", b});
  }
  {
    Bytes b = good;
    b[1] = 0;
    b[2] = 0;
    b[3] = 0;
    b[4] = 0xC0;  // a 3 GiB dictionary
    cases.push_back({"huge dictionary", b});
  }
  LzmaAloneReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_FALSE(reader.Read(c.bytes, "map/broken_piece").has_value());
    // Exactly one entry, and it must carry the name passed to Read, so a bad file can be found
    // from the log.
    EXPECT_EQ(log.count(engine::LogItem::ResourceBadFormat), 1);
    EXPECT_TRUE(log.contains("map/broken_piece"));
    // A refusal leaves the reader fit for the next file.
    EXPECT_EQ(plainOf(reader, good), plain);
  }
}

}  // namespace
