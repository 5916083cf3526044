/*
 * Describes a skill as one flat row and offers lookup by id through the table class, which
 * forwards to its Table base. fields passes the members to a visitor, and the two enumNames
 * overloads give the texts for the row's two enums. A new member therefore has to be added to
 * fields, and a new enumerator to its name list.
 */
#pragma once
// Every skill, active or passive; arrays marked per level hold five entries, level n at n - 1.
//
//   const SOTable::SkillInfo* row = tables.skills.GetSkillInfo(key);   // nullptr: no such row
//   for (const auto& [key, row] : tables.skills.GetSkillInfoAll()) ...      // stored order
//
// Stored as "Tables/skills": {"mVersion": 1, "_SkillInfoItems": [ {"_Id": ...}, ... ]}.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/tables/Table.h"
#include "core/tables/TableRow.h"

namespace SOTable {

struct SkillInfo : TableRow<SkillInfo> {
  static constexpr const char* kName = "SkillInfo";

  // Both has a number of its own, so a comparison with Player or Pet alone does not match a row
  // owned by Both. The name list repeats these spellings exactly, the lower-case monster included.
  enum class eOwnerType : int32_t { Default = 0, Player = 1, Pet = 2, Both = 3, monster = 4 };
  enum class eType : int32_t { Default = 0, Active = 1, Passive = 2 };

  int32_t id = 0;
  std::string name;
  std::vector<std::string> scriptfilename;
  // The lists start out empty and nothing in the row ties their lengths together, so check the
  // size of the list at hand before indexing it by level.
  std::vector<float> cooltime;
  std::vector<float> atkvalue;
  std::vector<float> knockback;
  std::vector<float> passivevalue;
  std::vector<int32_t> bulletcnt;
  std::vector<int32_t> atkcnt;
  std::vector<float> bulletspd;
  std::vector<float> lifetime;
  std::vector<float> impactsize;
  std::vector<int32_t> rotationAngle;
  std::string icon;
  std::vector<int32_t> ignoreSkill;
  std::vector<std::string> skin;
  std::string skillskin;
  eOwnerType owner = eOwnerType::Default;
  eType skillType = eType::Default;
  std::vector<int32_t> Combine;
  int32_t OwnerWeapon = 0;
  std::vector<int32_t> descriptId;
  bool visible = false;

  static constexpr auto kKey = &SkillInfo::id;

  // Each call pairs a text name with a reference to the member, so a visitor can read a const row
  // or fill a mutable one through the same list.
  template <class Self, class Visit>
  static void fields(Self& r, Visit&& visit) {
    visit("id", r.id);
    visit("name", r.name);
    visit("scriptfilename", r.scriptfilename);
    visit("cooltime", r.cooltime);
    visit("atkvalue", r.atkvalue);
    visit("knockback", r.knockback);
    visit("passivevalue", r.passivevalue);
    visit("bulletcnt", r.bulletcnt);
    visit("atkcnt", r.atkcnt);
    visit("bulletspd", r.bulletspd);
    visit("lifetime", r.lifetime);
    visit("impactsize", r.impactsize);
    visit("rotationAngle", r.rotationAngle);
    visit("icon", r.icon);
    visit("ignoreSkill", r.ignoreSkill);
    visit("skin", r.skin);
    visit("skillskin", r.skillskin);
    visit("owner", r.owner);
    visit("skillType", r.skillType);
    visit("Combine", r.Combine);
    visit("OwnerWeapon", r.OwnerWeapon);
    visit("descriptId", r.descriptId);
    visit("visible", r.visible);
  }
};

// Both enums have a Default, but the overloads stay apart because the parameter's enum type
// selects between them; its value is not read.
inline std::span<const EnumName<SkillInfo::eOwnerType>> enumNames(SkillInfo::eOwnerType) {
  using E = SkillInfo::eOwnerType;
  static constexpr std::array<EnumName<E>, 5> kNames{{{"Default", E::Default},
                                                      {"Player", E::Player},
                                                      {"Pet", E::Pet},
                                                      {"Both", E::Both},
                                                      {"monster", E::monster}}};
  return kNames;
}

inline std::span<const EnumName<SkillInfo::eType>> enumNames(SkillInfo::eType) {
  using E = SkillInfo::eType;
  // The span refers to this array, which is static and so outlives the call.
  static constexpr std::array<EnumName<E>, 3> kNames{
      {{"Default", E::Default}, {"Active", E::Active}, {"Passive", E::Passive}}};
  return kNames;
}

class skills : public Table<SkillInfo, int32_t> {
 public:
  static constexpr const char* kPath = "Tables/skills";

  const SkillInfo* GetSkillInfo(int32_t id) { return find(id); }
  const Dic& GetSkillInfoAll() { return all(); }
  void SetDicSkillInfo() { setDic(); }
};

}  // namespace SOTable
