// Feeds arbitrary decoded bytes to the mesh-model reader. A file it accepts must write
// again, and the written file must read back to the same model.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/core/Log.h"
#include "stage/MeshModelFile.h"

namespace {

bool same(const MeshModelFile& a, const MeshModelFile& b) {
  if (a.materials != b.materials || a.submeshes != b.submeshes || a.positions.size() != b.positions.size())
    return false;
  for (std::size_t i = 0; i < a.positions.size(); ++i) {
    // Compared as bits: a NaN in the file must come back as the same NaN.
    const engine::Vector3 p = a.positions[i], q = b.positions[i];
    const engine::Vector2 u = a.uvs[i], v = b.uvs[i];
    if (std::memcmp(&p, &q, sizeof p) != 0 || std::memcmp(&u, &v, sizeof u) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::setEnabled(false), true);
  (void)quiet;
  std::optional<MeshModelFile> model = ReadMeshModelFile(std::span<const uint8_t>(data, size), "fuzz");
  if (!model) return 0;
  std::optional<std::vector<uint8_t>> written = WriteMeshModelFile(*model, "fuzz");
  if (!written) std::abort();  // whatever reads must fit the file again
  std::optional<MeshModelFile> again = ReadMeshModelFile(*written, "fuzz again");
  if (!again || !same(*model, *again)) std::abort();
  return 0;
}
