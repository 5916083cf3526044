/*
 * Describes one unit as a row of plain fields and wraps such rows in a table looked up by id. The
 * row lists its own fields through a visitor, so code that walks a row needs no field list of its
 * own. datamanager::loadTable fetches the document at kPath, reads its list into rows and hands
 * them to the table; the getters then serve them. Lookups belong after that load, because until
 * then the table is empty.
 */
#pragma once
// Every unit: the hero (1000), the pet (1100), monsters, elites and bosses.
//
//   const SOTable::CharacterInfo* row = tables.characters.GetCharacterInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.characters.GetCharacterInfoAll()) ...      // stored order
//
// Stored as "Tables/characters": {"mVersion": 1, "_CharacterInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct CharacterInfo : TableRow<CharacterInfo> {
  static constexpr const char* kName = "CharacterInfo";

  // Values are written out, so moving a name does not change its number. A new value also needs an
  // entry in enumNames below.
  enum class eResourceType : int32_t { Default = 0, spine = 1, sequence = 2 };

  int32_t id = 0;
  std::string FileName;
  int32_t Hp = 0;
  float Speed = 0.0f;
  float Radius = 0.0f;
  float Center = 0.0f;
  float hudPos = 0.0f;
  float Pelvis = 0.0f;
  float Scale = 0.0f;
  float Height = 0.0f;
  float Weight = 0.0f;
  std::string Pattern;
  std::string Explosion;
  int32_t money = 0;
  int32_t force = 0;
  int32_t amor = 0;
  std::vector<std::string> attack;
  std::vector<int32_t> skills;
  eResourceType resourceType = eResourceType::Default;
  float baseangle = 0.0f;
  float baseheight = 0.0f;
  std::vector<float> basecolor;
  std::string appearprefab;
  float appeartime = 0.0f;
  int32_t phase = 0;
  float phasecondition = 0.0f;
  std::string bossbgm;
  std::string bossdyingsound;
  std::string bossmovingsound;

  // The key field's type matches the int32_t given to Table below; change both together.
  static constexpr auto kKey = &CharacterInfo::id;

  // Self is deduced, so the same list works on const and mutable rows. A field left out here is
  // never visited and keeps its default. Names differ from the stored form: "id" here is "_Id" in
  // the document.
  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("FileName", r.FileName);
    visit("Hp", r.Hp);
    visit("Speed", r.Speed);
    visit("Radius", r.Radius);
    visit("Center", r.Center);
    visit("hudPos", r.hudPos);
    visit("Pelvis", r.Pelvis);
    visit("Scale", r.Scale);
    visit("Height", r.Height);
    visit("Weight", r.Weight);
    visit("Pattern", r.Pattern);
    visit("Explosion", r.Explosion);
    visit("money", r.money);
    visit("force", r.force);
    visit("amor", r.amor);
    visit("attack", r.attack);
    visit("skills", r.skills);
    visit("resourceType", r.resourceType);
    visit("baseangle", r.baseangle);
    visit("baseheight", r.baseheight);
    visit("basecolor", r.basecolor);
    visit("appearprefab", r.appearprefab);
    visit("appeartime", r.appeartime);
    visit("phase", r.phase);
    visit("phasecondition", r.phasecondition);
    visit("bossbgm", r.bossbgm);
    visit("bossdyingsound", r.bossdyingsound);
    visit("bossmovingsound", r.bossmovingsound);
  }
};

// The unnamed argument only selects this overload by its type; its value is ignored.
inline std::span<const EnumName<CharacterInfo::eResourceType>> enumNames(CharacterInfo::eResourceType) {
  using E = CharacterInfo::eResourceType;
  // Static storage keeps the returned span valid after the call.
  static constexpr std::array<EnumName<E>, 3> kNames{
      {{"Default", E::Default}, {"spine", E::spine}, {"sequence", E::sequence}}};
  return kNames;
}

class characters : public Table<CharacterInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/characters";

  const CharacterInfo* GetCharacterInfo(int32_t id) { return find(id); }
  const Dic& GetCharacterInfoAll() { return all(); }
  void SetDicCharacterInfo() { setDic(); }
};

}  // namespace SOTable
