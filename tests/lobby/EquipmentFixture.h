#pragma once
// The lobby with an item table for the equipment screens: two weapons (one an S item), a
// necklace, an armor piece, an item of the Disable part, a design and a material stack per
// part, the level caps (10 per grade step) and the level costs (100 gold per level, one
// design per five levels plus one). Equipment arrives as the server's lists do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/ui/Dropdown.h"

namespace lobbytest {

inline constexpr int32_t kSword = 11;      // Equip, Weapon
inline constexpr int32_t kSSword = 12;     // Equip, Weapon, S item
inline constexpr int32_t kNecklace = 21;   // Equip, Necklace
inline constexpr int32_t kVest = 41;       // Equip, Armor
inline constexpr int32_t kOddity = 71;     // Equip, Disable
inline constexpr int32_t kDesigns = 101;   // + EParts slot order of the table: Weapon 101 .. Shoes 106
inline constexpr int32_t kMaterials = 201;

class EquipmentTest : public LobbyTest {
 protected:
  using Row = SOTable::ItemInfo;
  using T = Row::eType;
  using P = Row::eParts;

  EquipmentTest() {
    auto row = [](int32_t id, T type, P part, const char* icon, int32_t scount = 0) {
      Row r = fixture::itemRow(id, type, part);
      r.icon = icon;
      r.name = "item " + std::to_string(id);
      r.descript = "about " + std::to_string(id);
      r.FileName = "none";
      r.baseAction = "none";
      r.scount = scount;
      return r;
    };
    std::vector<Row> rows = {row(kSword, T::Equip, P::Weapon, "icon_weapon"),
                             row(kSSword, T::Equip, P::Weapon, "icon_weapon", 1),
                             row(kNecklace, T::Equip, P::Necklace, "icon_necklace"),
                             row(kVest, T::Equip, P::Armor, "icon_armor"),
                             row(kOddity, T::Equip, P::Disable, "icon_image")};
    const char* parts[] = {"weapon", "necklace", "gloves", "armor", "pants", "shoes"};
    for (int i = 0; i < 6; ++i) {
      rows.push_back(row(kDesigns + i, T::Design, static_cast<P>(i + 1), ("icon_scroll_" + std::string(parts[i])).c_str()));
      rows.push_back(row(kMaterials + i, T::Material, static_cast<P>(i + 1), "icon_image"));
    }
    rows_ = rows;
    data_->items.setItems(rows);
    std::vector<SOTable::EquipmentMaxLevelInfo> caps(12);
    for (int g = 0; g < 12; ++g) {
      caps[g].grade = g;
      caps[g].maxLevel = 10 * (g + 1);
    }
    data_->equipmentlevel.setItems(caps);
    std::vector<SOTable::EquipmentMaterialsInfo> costs(119);
    for (int n = 1; n < 120; ++n) {
      costs[n - 1].level = n;
      costs[n - 1].gold = 100 * n;
      costs[n - 1].scroll = 1 + n / 5;
    }
    data_->equipmentmaterials.setItems(costs);
    for (const Row& r : rows) data_->icons.add(r.icon, SpriteInfo{r.icon, "ui/icons/icons", {}, {}, {}, 100});
  }

  void replaceRow(const Row& row) {
    for (Row& r : rows_)
      if (r.id == row.id) r = row;
    data_->items.setItems(rows_);
  }

  // The server's equipment list; the weapon designs get `designs`, the epic weapon material 3.
  void serverList(const std::vector<S_EquipList::Equipitem>& items, int32_t designs = 0) {
    S_EquipList list;
    list.equipitems = items;
    list.weaponscroll = designs;
    list.epicweapon = 3;
    player().GetItemFromServer(list);
  }
  // Puts the inventory entry with this server index into its slot and rebuilds the page.
  void wear(int32_t serverIndex, EParts slot) {
    for (const auto& item : player().Inventory)
      if (item->index == serverIndex) player().Parts[PartIndex(slot)] = item;
    manager().OnEquipmentChanged.Fire();
  }

  engine::GameObject* page() const { return lobby_->pageObj[1].get(); }
  engine::GameObject* grid() const { return page()->Find(lobbymode::EquipmentInventoryPath); }
  // The grid's live cells in child order by name (the inventory position), shown ones only.
  std::vector<std::string> shownCells() const {
    std::vector<std::string> out;
    engine::GameObject* g = grid();
    for (int i = 0; g && i < g->childCount(); ++i) {
      engine::GameObject* c = g->child(i);
      if (!c->isDestroyed() && c->activeSelf()) out.push_back(c->name());
    }
    return out;
  }
  // The grid's live cell of an inventory position (a rebuilt grid's old cells linger to the
  // frame's end under the same names).
  engine::GameObject* cell(const std::string& position) const {
    engine::GameObject* g = grid();
    for (int i = 0; g && i < g->childCount(); ++i)
      if (!g->child(i)->isDestroyed() && g->child(i)->name() == position) return g->child(i);
    return nullptr;
  }
  // The live children of a list container.
  int liveChildren(const char* path) const {
    engine::GameObject* g = page()->Find(path);
    int n = 0;
    for (int i = 0; g && i < g->childCount(); ++i) n += g->child(i)->isDestroyed() ? 0 : 1;
    return n;
  }
  bool shown(engine::GameObject* root, const std::string& path) const {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
  engine::GameObject* slot(EParts part) const {
    return page()->Find(lobbymode::equipmentpath[PartIndex(part)]);
  }
  std::vector<Row> rows_;

  engine::ui::Dropdown* sortDropdown() const {
    return page()->Find(lobbymode::EquipmentSortButtonPath)->GetComponent<engine::ui::Dropdown>();
  }
};

inline S_EquipList::Equipitem item(int32_t index, int32_t itemcode, ItemGrade grade, int32_t level) {
  return fixture::equip(index, itemcode, static_cast<int32_t>(grade), level);
}

}  // namespace lobbytest
