#include "engine/render/GpuResource.h"

#include <atomic>

namespace engine {

uint64_t NextResourceId() {
  // Ids only need to be unique; resources are made on the main thread, but counting
  // atomically costs nothing.
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace engine
