#pragma once
// The back end's copy of a resource on the graphics card.
//
// A mesh, texture or render target owns its GpuResource (made lazily by the back end on
// first use), so the card's copy dies with the resource. The back end compares `version`
// with the resource's own version to know when to upload again.

#include <cstdint>

namespace engine {

struct GpuResource {
  virtual ~GpuResource() = default;
  uint64_t version = 0;
};

// Every resource gets a unique id at creation; the back ends key their caches with it.
uint64_t NextResourceId();

}  // namespace engine
