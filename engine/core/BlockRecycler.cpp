#include "engine/core/BlockRecycler.h"

#include <array>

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

// A kept block holds the link to the next one of its size.
struct FreeBlock {
  FreeBlock* next;
};

struct Kept {
  std::array<FreeBlock*, kSizes> head{};
  std::array<int, kSizes> count{};
  ~Kept();
};

// Trivially destructible, so it can still be read while the thread's other objects go.
thread_local bool t_ended = false;
thread_local Kept t_kept;

Kept::~Kept() {
  t_ended = true;
  for (FreeBlock*& h : head) {
    while (h) {
      FreeBlock* next = h->next;
      ::operator delete(h);
      h = next;
    }
  }
}

// The size class of a block, or kSizes for a block that is not kept.
std::size_t classOf(std::size_t size) {
  if (size == 0) size = 1;
  return size > kLargest ? kSizes : (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* take(std::size_t size) {
  const std::size_t c = classOf(size);
  if (!kKeep || c == kSizes || t_ended) return ::operator new(size);
  if (FreeBlock* b = t_kept.head[c]) {
    t_kept.head[c] = b->next;
    --t_kept.count[c];
    return b;
  }
  // The whole class size, so any block of the class serves any request of it.
  return ::operator new((c + 1) * kGranule);
}

void give(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = classOf(size);
  if (!kKeep || c == kSizes || t_ended || t_kept.count[c] >= kMaxKept) {
    ::operator delete(block);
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
