#pragma once
// A set of attachments keyed by (slot index, attachment name).
//
//   auto combined = std::make_shared<Skin>("newSkin");
//   combined->AddSkin(*data->findSkin("default"));
//   combined->AddSkin(*data->findSkin("cannon01"));   // later ones win on the same key
//   skeleton.SetSkin(combined);
//
// Attachments are shared, never copied: a skin made at run time costs a map of pointers.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/skeleton/RegionAttachment.h"

namespace engine {

class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<const RegionAttachment> a);
  // nullptr when this skin has nothing for that key.
  std::shared_ptr<const RegionAttachment> GetAttachment(int slotIndex, std::string_view name) const;
  // Copies every entry of `other` into this skin, replacing entries with the same key.
  void AddSkin(const Skin& other);
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  using Key = std::pair<int, std::string>;
  std::string name_;
  std::map<Key, std::shared_ptr<const RegionAttachment>> entries_;
};

}  // namespace engine
