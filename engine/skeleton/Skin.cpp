/*
 * Keeps attachments in an ordered map under slot index and name; setting or merging an existing
 * key replaces its pointer, and lookups leave the map unchanged.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

void Skin::SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<const RegionAttachment> a) {
  entries_[{slotIndex, name}] = std::move(a);
}

std::shared_ptr<const RegionAttachment> Skin::GetAttachment(int slotIndex, std::string_view name) const {
  auto it = entries_.find({slotIndex, std::string(name)});
  return it == entries_.end() ? nullptr : it->second;
}

void Skin::AddSkin(const Skin& other) {
  for (const auto& [key, a] : other.entries_) entries_[key] = a;
}

}  // namespace engine
