#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/BlockRecycler.h"

using namespace engine;

namespace {

// Whether this build keeps blocks at all (the sanitizer build gives every block back).
bool keeping() {
  void* p = BlockRecycler::take(48);
  const int before = BlockRecycler::kept(48);
  BlockRecycler::give(p, 48);
  const bool keeps = BlockRecycler::kept(48) == before + 1;
  BlockRecycler::give(BlockRecycler::take(48), 48);  // leave the count as it was
  return keeps;
}

struct Base {
  static void* operator new(std::size_t size) { return BlockRecycler::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockRecycler::give(p, size); }
  virtual ~Base() = default;
  int32_t a = 1;
};
struct Large : Base {
  char payload[200] = {};
};

}  // namespace

TEST(BlockRecycler, AFreedBlockServesTheNextRequestOfItsSizeClassOnly) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  struct Case {
    std::size_t freed, asked;
    bool reused;
  };
  const Case cases[] = {
      {24, 24, true},     // the same size
      {17, 32, true},     // one class: 17..32
      {32, 17, true},
      {32, 33, false},    // the next class up
      {64, 48, false},    // the class below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freed << " freed, " << c.asked << " asked");
    void* freed = BlockRecycler::take(c.freed);
    std::memset(freed, 0xAB, c.freed);  // the whole request is usable
    BlockRecycler::give(freed, c.freed);
    void* next = BlockRecycler::take(c.asked);
    std::memset(next, 0xCD, c.asked);
    EXPECT_EQ(next == freed, c.reused);
    BlockRecycler::give(next, c.asked);
  }
  // Too large to keep: it goes back to the heap (which may well hand it out again).
  void* large = BlockRecycler::take(5000);
  BlockRecycler::give(large, 5000);
  EXPECT_EQ(BlockRecycler::kept(5000), 0);
}

TEST(BlockRecycler, ADerivedObjectReturnsItsOwnSizeThroughTheBaseDelete) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  const int smallBefore = BlockRecycler::kept(sizeof(Base));
  const int largeBefore = BlockRecycler::kept(sizeof(Large));
  std::unique_ptr<Base> large = std::make_unique<Large>();
  Base* where = large.get();
  large.reset();
  EXPECT_EQ(BlockRecycler::kept(sizeof(Large)), largeBefore + 1);
  EXPECT_EQ(BlockRecycler::kept(sizeof(Base)), smallBefore);
  auto again = std::make_unique<Large>();
  EXPECT_EQ(again.get(), where);
  EXPECT_EQ(again->a, 1);
}

TEST(BlockRecycler, KeepsAtMostItsLimitPerSizeAndNeverMoreThanWereFreed) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  constexpr std::size_t kSize = 1000;
  std::vector<void*> blocks;
  for (int i = 0; i < BlockRecycler::kMaxKept + 10; ++i) blocks.push_back(BlockRecycler::take(kSize));
  const int before = BlockRecycler::kept(kSize);
  EXPECT_EQ(before, 0);
  for (void* b : blocks) BlockRecycler::give(b, kSize);
  EXPECT_EQ(BlockRecycler::kept(kSize), BlockRecycler::kMaxKept);
  for (int i = 0; i < BlockRecycler::kMaxKept; ++i) blocks[static_cast<size_t>(i)] = BlockRecycler::take(kSize);
  EXPECT_EQ(BlockRecycler::kept(kSize), 0);
  for (int i = 0; i < BlockRecycler::kMaxKept; ++i) BlockRecycler::give(blocks[static_cast<size_t>(i)], kSize);
}

TEST(BlockRecycler, ABlockFreedOnAnotherThreadStaysWithThatThread) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  constexpr std::size_t kSize = 720;
  void* made = BlockRecycler::take(kSize);
  const int here = BlockRecycler::kept(kSize);
  int there = -1;
  std::thread([&] {
    BlockRecycler::give(made, kSize);
    there = BlockRecycler::kept(kSize);
  }).join();  // that thread's blocks are freed as it ends
  EXPECT_EQ(there, 1);
  EXPECT_EQ(BlockRecycler::kept(kSize), here);
}

TEST(BlockRecycler, SharedRecordsMadeWithTheAllocatorAreReused) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  auto first = std::allocate_shared<bool>(RecyclingAllocator<bool>{}, true);
  const bool* where = first.get();
  std::weak_ptr<bool> watch = first;
  first.reset();
  EXPECT_TRUE(watch.expired());
  watch.reset();  // the record goes back with the last weak reference
  auto second = std::allocate_shared<bool>(RecyclingAllocator<bool>{}, false);
  EXPECT_EQ(second.get(), where);
  EXPECT_FALSE(*second);
}

TEST(BlockRecycler, FreedBlocksComeBackNewestFirstBeforeNewOnesAreCut) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  constexpr std::size_t kSize = 1040;
  std::vector<void*> first;
  for (int i = 0; i < 5; ++i) first.push_back(BlockRecycler::take(kSize));
  for (void* b : first) BlockRecycler::give(b, kSize);
  for (size_t i = first.size(); i-- > 0;) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BlockRecycler::take(kSize), first[i]);
  }
  void* next = BlockRecycler::take(kSize);  // all five are out again: another block
  EXPECT_EQ(std::count(first.begin(), first.end(), next), 0);
  BlockRecycler::give(next, kSize);
  for (void* b : first) BlockRecycler::give(b, kSize);
}

TEST(BlockRecycler, BlocksCutFromSlabsAreWholeAlignedAndApart) {
  if (!keeping()) GTEST_SKIP() << "blocks go straight back to the heap in this build";
  struct Case {
    std::size_t size;
  };
  const Case cases[] = {{1}, {136}, {1424}, {4096}};  // 1424: a slab filled to its last byte
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes");
    const std::size_t perSlab = BlockRecycler::blocksPerSlab(c.size);
    ASSERT_GE(perSlab, 2u);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 3 * perSlab + 1; ++i) {  // across several slabs
      void* b = BlockRecycler::take(c.size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
      std::memset(b, static_cast<int>(i & 0xFF), c.size);
      blocks.push_back(b);
    }
    // Each block still holds what was written to it: none overlaps another.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
      EXPECT_EQ(bytes[0], i & 0xFF);
      EXPECT_EQ(bytes[c.size - 1], i & 0xFF);
    }
    for (void* b : blocks) BlockRecycler::give(b, c.size);
  }
}

namespace {
// Given back in its destructor, which runs after the recycler's own thread state has gone
// when it was first touched before it.
struct GivenAtThreadEnd {
  std::vector<std::pair<void*, std::size_t>> blocks;
  ~GivenAtThreadEnd() {
    for (auto [b, n] : blocks) {
      std::memset(b, 0x5A, n);  // still the thread's memory until given back
      BlockRecycler::give(b, n);
    }
    // Made and given while the thread ends: the heap's again once given.
    void* late = BlockRecycler::take(64);
    std::memset(late, 0x5A, 64);
    BlockRecycler::give(late, 64);
  }
};
}  // namespace

TEST(BlockRecycler, BlocksOutlivingTheirThreadOrItsRecyclerAreSafeToUseAndGiveBack) {
  // Blocks cut on a thread that then ends, used and given back here; and blocks given back
  // by a thread's own last destructors. A slab returned to the heap too early, or a slab
  // block handed to the heap on its own, breaks the heap here (or under a heap checker).
  void* survivor = nullptr;
  std::thread([&] {
    static thread_local GivenAtThreadEnd late;
    late.blocks = {};
    for (std::size_t n : {48u, 720u}) late.blocks.push_back({BlockRecycler::take(n), n});
    survivor = BlockRecycler::take(200);
    std::memset(survivor, 0x11, 200);
  }).join();
  ASSERT_NE(survivor, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(survivor)[199], 0x11);
  std::memset(survivor, 0x22, 200);
  const int before = BlockRecycler::kept(200);
  BlockRecycler::give(survivor, 200);  // joins this thread's blocks
  if (keeping()) EXPECT_EQ(BlockRecycler::kept(200), before + 1);
  void* again = BlockRecycler::take(200);
  std::memset(again, 0x33, 200);
  BlockRecycler::give(again, 200);
}
