#include "engine/core/BlockRecycler.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace engine::BlockRecycler {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeep = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeep = false;
#else
constexpr bool kKeep = true;
#endif
#else
constexpr bool kKeep = true;
#endif

constexpr std::size_t kSizes = kLargest / kGranule;
constexpr std::size_t kHeader = kGranule;  // the blocks after it keep the heap's alignment
static_assert((kSlabBytes & (kSlabBytes - 1)) == 0, "a block finds its slab by masking its address");
static_assert(kHeader + kLargest <= kSlabBytes, "a slab holds at least one block of every size");

// The head of a slab. `held` counts its blocks not yet let go: in use, kept, or not cut yet.
// Blocks of one slab may be let go on different threads.
struct Slab {
  std::atomic<int> held;
};

// A kept block holds the link to the next one of its size.
struct FreeBlock {
  FreeBlock* next;
};

struct Kept {
  std::array<FreeBlock*, kSizes> head{};
  std::array<int, kSizes> count{};
  // The slab blocks of each size are being cut from: the next block and the slab's end.
  std::array<char*, kSizes> cut{};
  std::array<char*, kSizes> cutEnd{};
  ~Kept();
};

// Trivially destructible, so it can still be read while the thread's other objects go.
thread_local bool t_ended = false;
thread_local Kept t_kept;

std::size_t blockBytes(std::size_t c) { return (c + 1) * kGranule; }

Slab* slabOf(void* block) {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

// The slab goes back to the heap with the last of its blocks.
void letGo(Slab* slab, int blocks) {
  if (slab->held.fetch_sub(blocks, std::memory_order_acq_rel) != blocks) return;
  slab->~Slab();
  ::operator delete(static_cast<void*>(slab), std::align_val_t{kSlabBytes});
}

// A new slab of `blocks` blocks of size class c; returns its first block.
char* newSlab(std::size_t c, std::size_t blocks) {
  void* raw = ::operator new(kHeader + blocks * blockBytes(c), std::align_val_t{kSlabBytes});
  new (raw) Slab{static_cast<int>(blocks)};
  return static_cast<char*>(raw) + kHeader;
}

Kept::~Kept() {
  t_ended = true;
  for (std::size_t c = 0; c < kSizes; ++c) {
    while (FreeBlock* b = head[c]) {
      head[c] = b->next;
      letGo(slabOf(b), 1);
    }
    count[c] = 0;
    if (cut[c] != cutEnd[c])
      letGo(slabOf(cut[c]), static_cast<int>(static_cast<std::size_t>(cutEnd[c] - cut[c]) / blockBytes(c)));
    cut[c] = cutEnd[c] = nullptr;
  }
}

// The size class of a block, or kSizes for a block that is not kept.
std::size_t classOf(std::size_t size) {
  if (size == 0) size = 1;
  return size > kLargest ? kSizes : (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

std::size_t blocksPerSlab(std::size_t size) {
  const std::size_t c = classOf(size);
  return (!kKeep || c == kSizes) ? 0 : (kSlabBytes - kHeader) / blockBytes(c);
}

void* take(std::size_t size) {
  const std::size_t c = classOf(size);
  if (!kKeep || c == kSizes) return ::operator new(size);
  // The thread's slabs were let go: a slab of one block, so that giving it back is the same.
  if (t_ended) return newSlab(c, 1);
  if (FreeBlock* b = t_kept.head[c]) {
    t_kept.head[c] = b->next;
    --t_kept.count[c];
    return b;
  }
  if (t_kept.cut[c] == t_kept.cutEnd[c]) {
    const std::size_t blocks = blocksPerSlab(size);
    t_kept.cut[c] = newSlab(c, blocks);
    t_kept.cutEnd[c] = t_kept.cut[c] + blocks * blockBytes(c);
  }
  // Every block is the whole class size, so any block of the class serves any request of it.
  void* b = t_kept.cut[c];
  t_kept.cut[c] += blockBytes(c);
  return b;
}

void give(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = classOf(size);
  if (!kKeep || c == kSizes) {
    ::operator delete(block);
    return;
  }
  if (t_ended || t_kept.count[c] >= kMaxKept) {
    letGo(slabOf(block), 1);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = t_kept.head[c];
  t_kept.head[c] = b;
  ++t_kept.count[c];
}

int kept(std::size_t size) {
  const std::size_t c = classOf(size);
  return (!kKeep || c == kSizes || t_ended) ? 0 : t_kept.count[c];
}

}  // namespace engine::BlockRecycler
