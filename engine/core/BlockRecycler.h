#pragma once
// Memory for small objects made and freed every few frames (shots, pickups, the life records
// behind handles): a freed block is kept by its size and handed out again, so once the
// counts have peaked a steady frame makes no heap allocation for them.
//
//   class Shot {
//    public:
//     static void* operator new(std::size_t n) { return engine::BlockRecycler::take(n); }
//     static void operator delete(void* p, std::size_t n) noexcept { engine::BlockRecycler::give(p, n); }
//     virtual ~Shot() = default;   // a derived class's own size reaches operator delete
//   };
//   auto record = std::allocate_shared<bool>(engine::RecyclingAllocator<bool>{}, true);
//
// New blocks are cut from slabs (one heap allocation holding many blocks of one size), so a
// growing population costs one allocation per slab; a freed block is handed out again before
// a new one is cut. Blocks are kept per thread (one freed on another thread joins that
// thread's blocks) and at most kMaxKept per size; a block beyond that, or one given back
// after its thread ended, is let go, and a slab goes back to the heap once all its blocks
// are let go (a thread that ends lets go of all it keeps). Larger objects use the
// heap directly. Types aligned beyond the heap's own alignment must not use it. Built with
// the address sanitizer, every block is its own heap allocation and goes straight back, so
// a use after free is still caught.

#include <cstddef>
#include <new>

namespace engine {

namespace BlockRecycler {
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargest = 4096;  // larger blocks are not kept
inline constexpr int kMaxKept = 4096;          // per size and thread
inline constexpr std::size_t kSlabBytes = 32 * 1024;  // also the slab's alignment

void* take(std::size_t size);
void give(void* block, std::size_t size) noexcept;
// Blocks of that size this thread keeps for reuse now (0 for sizes not kept).
int kept(std::size_t size);
// Blocks of that size a slab holds (0 for sizes not kept, and in the sanitizer build).
std::size_t blocksPerSlab(std::size_t size);
}  // namespace BlockRecycler

template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockRecycler::take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockRecycler::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const {
    return true;
  }
};

}  // namespace engine
