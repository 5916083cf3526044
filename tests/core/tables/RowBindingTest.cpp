// Every stored field lands in its own property. Each row gets a fixture in which every field
// holds a value of its own (and none holds its default), read back property by property: a
// field read into a neighbour, two fields swapped or a field left out each fail here.
// The stored names and their order are written out by hand: they are the asset schema.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/tables/dailyrewards.h"
#include "core/tables/datamanager.h"

namespace {

using engine::Json;

// One field of a row's fixture. json and expected differ for enums alone, which are stored by name
// and compared by number.
template <class Row>
struct FieldCase {
  // The key in the JSON, leading underscore included. It is also compared with what storedName
  // makes of the property name.
  std::string stored;
  Json json;      // what the fixture stores
  Json expected;  // what the property holds after reading (enums as their numbers)
  // Reads one property back as Json. Hiding the member's type this way lets fields of different
  // types share one vector and one comparison.
  std::function<Json(const Row&)> property;
};

// Builds the case for a field whose stored and loaded values are the same. type_identity_t keeps
// value out of type deduction, so a literal or a braced list such as {101, -1} simply converts to
// the type of the member.
template <class Row, class T>
FieldCase<Row> bound(const char* stored, std::type_identity_t<T> value, T Row::*member) {
  // The member pointer is captured by value, since the function object is used after this call has
  // returned.
  return {stored, Json(value), Json(value), [member](const Row& r) { return Json(r.*member); }};
}

// Builds the case for an enum field: the fixture stores the name, while the check expects the
// number of value. A wrong pairing of name and value in the reader therefore fails.
template <class Row, class E>
FieldCase<Row> boundEnum(const char* stored, const char* name, E value, E Row::*member) {
  // Used for the expected value and for the value read back, so both sides have the same form.
  auto number = [](E e) { return Json(static_cast<int32_t>(e)); };
  return {stored, Json(name), number(value), [member, number](const Row& r) { return number(r.*member); }};
}

// Works in three steps: check the fixture itself, check the row's list of fields, then read the
// fixture and compare each property. With the ExpInfo values 2, "blue" and 5, reading _Exp into
// index would leave 5 where 2 is expected.
template <class Row>
void expectEveryFieldBound(const std::vector<FieldCase<Row>>& cases) {
  // The fixture itself: one value per field, none equal to another or to the field's default.
  std::vector<std::string> names;
  Json fixture = Json::object();
  for (const FieldCase<Row>& c : cases) {
    SCOPED_TRACE(c.stored);
    names.push_back(c.stored);
    for (const FieldCase<Row>& other : cases) {
      // A case is skipped by its address, not its value, because equal values in two different
      // cases are what this loop looks for.
      if (&other == &c) continue;
      // If two fields shared a value, swapping them would go unnoticed. The stored forms are
      // compared, so an enum takes part with its name and not its number.
      EXPECT_NE(c.json, other.json) << "shared with " << other.stored;
    }
    // A field that readRow leaves out keeps its default; a fixture value equal to that default
    // would hide the omission.
    EXPECT_NE(c.property(Row{}), c.expected) << "the fixture value is the default";
    fixture[c.stored] = c.json;
  }

  // The row lists exactly these fields, in this order.
  std::vector<std::string> listed;
  // fields needs a row to walk, but the callback ignores the values and collects just the names.
  const Row empty{};
  // storedName turns a property such as hudPos into _HudPos, so this also ties each property name
  // to its key in the asset.
  Row::fields(empty, [&](std::string_view property, const auto&) {
    listed.push_back(SOTable::storedName(property));
  });
  // Vector equality covers length and order. A property added to a row without a case here fails
  // at this point, as does a case placed in the wrong position.
  EXPECT_EQ(listed, names);

  Row row;
  std::vector<std::string> problems;
  // Stops on a failed read, since comparing the properties afterwards would add only noise.
  ASSERT_TRUE(SOTable::readRow(fixture, row, &problems));
  // No message may appear: each key was found and held a value of the right type.
  EXPECT_EQ(problems, std::vector<std::string>{});
  for (const FieldCase<Row>& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(c.property(row), c.expected);
  }
}

using S = std::string;
using Ints = std::vector<int32_t>;
using Floats = std::vector<float>;
using Texts = std::vector<std::string>;

TEST(RowBindingTest, CharacterInfo) {
  using R = SOTable::CharacterInfo;
  // The many float fields would accept each other's values, so each has a number of its own.
  // _Skills includes -1 to cover a negative entry. The order matters too: _Money comes before
  // _Force and _Amor.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 1000, &R::id),
      bound<R, S>("_FileName", "hero", &R::FileName),
      bound<R, int32_t>("_Hp", 11, &R::Hp),
      bound<R, float>("_Speed", 1.5f, &R::Speed),
      bound<R, float>("_Radius", 2.25f, &R::Radius),
      bound<R, float>("_Center", 3.5f, &R::Center),
      bound<R, float>("_HudPos", 4.75f, &R::hudPos),
      bound<R, float>("_Pelvis", 5.5f, &R::Pelvis),
      bound<R, float>("_Scale", 6.25f, &R::Scale),
      bound<R, float>("_Height", 7.5f, &R::Height),
      bound<R, float>("_Weight", 8.75f, &R::Weight),
      bound<R, S>("_Pattern", "Slime", &R::Pattern),
      bound<R, S>("_Explosion", "boom", &R::Explosion),
      bound<R, int32_t>("_Money", 33, &R::money),
      bound<R, int32_t>("_Force", 22, &R::force),
      bound<R, int32_t>("_Amor", 44, &R::amor),
      bound<R, Texts>("_Attack", {"bite", "claw"}, &R::attack),
      bound<R, Ints>("_Skills", {101, -1}, &R::skills),
      boundEnum<R>("_ResourceType", "sequence", R::eResourceType::sequence, &R::resourceType),
      bound<R, float>("_Baseangle", 30.5f, &R::baseangle),
      bound<R, float>("_Baseheight", 0.125f, &R::baseheight),
      bound<R, Floats>("_Basecolor", {0.25f, 0.5f, 0.75f}, &R::basecolor),
      bound<R, S>("_Appearprefab", "fx_appear", &R::appearprefab),
      bound<R, float>("_Appeartime", 9.5f, &R::appeartime),
      bound<R, int32_t>("_Phase", 2001, &R::phase),
      bound<R, float>("_Phasecondition", 0.375f, &R::phasecondition),
      bound<R, S>("_Bossbgm", "boss_theme", &R::bossbgm),
      bound<R, S>("_Bossdyingsound", "boss_die", &R::bossdyingsound),
      bound<R, S>("_Bossmovingsound", "boss_walk", &R::bossmovingsound),
  });
}

TEST(RowBindingTest, SkillInfo) {
  using R = SOTable::SkillInfo;
  // _Visible has to be true, because a bool fixture that differs from its default has no other
  // choice. _Skin is a list of texts and _Skillskin a single text, and the per-level float lists
  // differ from one another in their entries.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 101, &R::id),
      bound<R, S>("_Name", "Fire Ball", &R::name),
      bound<R, Texts>("_Scriptfilename", {"Skill_101_1", "Skill_101_2"}, &R::scriptfilename),
      bound<R, Floats>("_Cooltime", {2.5f, 2.0f}, &R::cooltime),
      bound<R, Floats>("_Atkvalue", {1.25f, 1.5f}, &R::atkvalue),
      bound<R, Floats>("_Knockback", {0.5f, 0.75f}, &R::knockback),
      bound<R, Floats>("_Passivevalue", {0.125f, 0.25f}, &R::passivevalue),
      bound<R, Ints>("_Bulletcnt", {1, 2}, &R::bulletcnt),
      bound<R, Ints>("_Atkcnt", {3, 4}, &R::atkcnt),
      bound<R, Floats>("_Bulletspd", {10.5f, 11.5f}, &R::bulletspd),
      bound<R, Floats>("_Lifetime", {3.25f, 3.75f}, &R::lifetime),
      bound<R, Floats>("_Impactsize", {4.5f, 5.5f}, &R::impactsize),
      bound<R, Ints>("_RotationAngle", {30, 45}, &R::rotationAngle),
      bound<R, S>("_Icon", "icon_fire", &R::icon),
      bound<R, Ints>("_IgnoreSkill", {-1}, &R::ignoreSkill),
      bound<R, Texts>("_Skin", {"wing_l", "wing_r"}, &R::skin),
      bound<R, S>("_Skillskin", "wing", &R::skillskin),
      boundEnum<R>("_Owner", "Pet", R::eOwnerType::Pet, &R::owner),
      boundEnum<R>("_SkillType", "Passive", R::eType::Passive, &R::skillType),
      bound<R, Ints>("_Combine", {102, 307}, &R::Combine),
      bound<R, int32_t>("_OwnerWeapon", 20001, &R::OwnerWeapon),
      bound<R, Ints>("_DescriptId", {5, 6}, &R::descriptId),
      bound<R, bool>("_Visible", true, &R::visible),
  });
}

TEST(RowBindingTest, BattleExp) {
  using R = SOTable::BattleExp;
  // These property names already start with a capital, so their keys gain only the underscore.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Level", 3, &R::Level),
      bound<R, int32_t>("_Exp", 120, &R::Exp),
      bound<R, Ints>("_ExpRate", {600, 300, 100}, &R::ExpRate),
  });
}

TEST(RowBindingTest, ExpInfo) {
  using R = SOTable::ExpInfo;
  // Not the same row as expInfo further down: the two names differ in case alone, and this one has
  // a colour.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Index", 2, &R::index),
      bound<R, S>("_Color", "blue", &R::Color),
      bound<R, int32_t>("_Exp", 5, &R::Exp),
  });
}

TEST(RowBindingTest, StageInfo) {
  using R = SOTable::StageInfo;
  // Eight of the fields are plain text, so only the values can show a swap, as between
  // "wave_desert" and "wave_desert_hard". In _Stagepack_color the letter after the inner
  // underscore stays lower case.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 4, &R::id),
      bound<R, S>("_Name", "Desert", &R::name),
      bound<R, S>("_FileName", "map_desert", &R::FileName),
      bound<R, S>("_WaveName", "wave_desert", &R::WaveName),
      bound<R, S>("_Icon", "stage_desert", &R::icon),
      bound<R, S>("_Maptype", "sand", &R::Maptype),
      bound<R, S>("_Descript", "Hot sand", &R::descript),
      bound<R, Ints>("_Rewards", {0, 1}, &R::rewards),
      bound<R, Ints>("_Values", {50, 60}, &R::values),
      bound<R, Floats>("_Challenge", {0.5f, 0.25f, 0.75f, 1.5f, 6.5f, 0.125f}, &R::challenge),
      bound<R, S>("_Disaster", "wave_desert_hard", &R::disaster),
      bound<R, S>("_Bgm", "bgm_desert", &R::bgm),
      bound<R, Floats>("_Stagepack_color", {1.0f, 0.5f, 0.0f}, &R::stagepack_color),
  });
}

TEST(RowBindingTest, ItemInfo) {
  using R = SOTable::ItemInfo;
  // The numbered columns are told apart by their values: _Optionvalue holds fractions below 1,
  // _Optionvalue1 starts at 1 and _Optionvalue2 at 2. In the same way _Values uses 10 and 11,
  // _Values2 20 and 21.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 20001, &R::id),
      bound<R, S>("_Name", "Sword", &R::name),
      bound<R, S>("_FileName", "sword", &R::FileName),
      boundEnum<R>("_Type", "Design", R::eType::Design, &R::Type),
      bound<R, S>("_BaseAction", "slash", &R::baseAction),
      bound<R, int32_t>("_BaseSkill", 101, &R::baseSkill),
      bound<R, S>("_Icon", "icon_sword", &R::icon),
      boundEnum<R>("_Parts", "Gloves", R::eParts::Gloves, &R::parts),
      bound<R, S>("_Descript", "Sharp", &R::descript),
      bound<R, int32_t>("_Scount", 1, &R::scount),
      bound<R, Ints>("_Values", {10, 11}, &R::values),
      bound<R, Ints>("_Values2", {20, 21}, &R::values2),
      bound<R, Ints>("_Options", {7, 8}, &R::options),
      bound<R, Floats>("_Optionvalue", {0.5f, 0.25f}, &R::optionvalue),
      bound<R, Floats>("_Optionvalue1", {1.5f, 1.25f}, &R::optionvalue1),
      bound<R, Floats>("_Optionvalue2", {2.5f, 2.25f}, &R::optionvalue2),
      bound<R, Ints>("_Optiondescript", {30, 31}, &R::optiondescript),
  });
}

TEST(RowBindingTest, EquipmentMaxLevelInfo) {
  using R = SOTable::EquipmentMaxLevelInfo;
  // Both fields are int32, so a swap would compile; it would show as grade 30 and maxLevel 2.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Grade", 2, &R::grade),
      bound<R, int32_t>("_MaxLevel", 30, &R::maxLevel),
  });
}

TEST(RowBindingTest, EquipmentMaterialsInfo) {
  using R = SOTable::EquipmentMaterialsInfo;
  // Three int32 fields again, kept apart by value alone.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Level", 5, &R::level),
      bound<R, int32_t>("_Gold", 1500, &R::gold),
      bound<R, int32_t>("_Scroll", 3, &R::scroll),
  });
}

TEST(RowBindingTest, ArtifactInfo) {
  using R = SOTable::ArtifactInfo;
  // _Options and _Materials are both int lists of four, with no entry in common.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 8, &R::id),
      bound<R, Ints>("_Options", {1, 2, 3, 4}, &R::options),
      bound<R, Floats>("_Values", {0.5f, 10.0f, 0.25f, 2.0f}, &R::values),
      bound<R, Ints>("_Materials", {5, 6, 7, 9}, &R::materials),
  });
}

TEST(RowBindingTest, MailInfo) {
  using R = SOTable::MailInfo;
  // The dates are stored as int lists. The two share their first entry and differ in the others,
  // which is enough to show a swap.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 9, &R::id),
      bound<R, S>("_Title", "Welcome", &R::title),
      bound<R, S>("_Content", "A gift", &R::content),
      bound<R, Ints>("_SentDate", {2026, 1, 2}, &R::sentDate),
      bound<R, Ints>("_ExpirationDate", {2026, 2, 3}, &R::expirationDate),
      bound<R, Ints>("_Rewards", {1, 0}, &R::rewards),
      bound<R, Ints>("_Values", {100, 5}, &R::values),
  });
}

TEST(RowBindingTest, PlayerInfo) {
  using R = SOTable::PlayerInfo;
  // Here _Force comes before _Hp, the reverse of CharacterInfo, and the property is hp where that
  // row has Hp. Both spellings give the key _Hp.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 1, &R::id),
      bound<R, int32_t>("_Exp", 200, &R::exp),
      bound<R, int32_t>("_Force", 15, &R::force),
      bound<R, int32_t>("_Hp", 120, &R::hp),
      bound<R, Ints>("_Rewards", {0, 2}, &R::rewards),
      bound<R, Ints>("_Values", {10, 20}, &R::values),
  });
}

TEST(RowBindingTest, expInfo) {
  using R = SOTable::expInfo;
  // The properties are lower case here, yet the keys equal those of the first two BattleExp
  // fields.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Level", 6, &R::level),
      bound<R, int32_t>("_Exp", 700, &R::exp),
  });
}

TEST(RowBindingTest, DailyRewardsInfo) {
  using R = SOTable::DailyRewardsInfo;
  // _Type is a list of numbers in this row and not an enum name as in ItemInfo, so it goes through
  // bound.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 3, &R::id),
      bound<R, Ints>("_Type", {1, 2}, &R::type),
      bound<R, Ints>("_Grade", {0, 4}, &R::grade),
      bound<R, Ints>("_Itemcode", {20001, 20002}, &R::itemcode),
      bound<R, Ints>("_Amount", {5, 50}, &R::amount),
  });
}

TEST(RowBindingTest, LanguageInfo) {
  using R = SOTable::LanguageInfo;
  // Text outside ASCII has to come back unchanged. The _CN_T and _CN_S texts differ in a single
  // character, which is enough to catch a swap. KR is listed first, before EN.
  expectEveryFieldBound<R>({
      bound<R, S>("_KR", "다시 하기", &R::KR),
      bound<R, S>("_EN", "Try Again", &R::EN),
      bound<R, S>("_CN_T", "再試一次", &R::CN_T),
      bound<R, S>("_CN_S", "再试一次", &R::CN_S),
      bound<R, S>("_VN", "Thử lại", &R::VN),
  });
}

TEST(RowBindingTest, skillstringinfo) {
  using R = SOTable::skillstringinfo;
  // The <0> mark and the percent sign are ordinary text to the reader and are kept as they are.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 5, &R::id),
      bound<R, S>("_Descript", "Damage +<0>%", &R::descript),
  });
}

TEST(RowBindingTest, ItemOptionStringInfo) {
  using R = SOTable::ItemOptionStringInfo;
  // Several marks in one text are kept too.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 30, &R::id),
      bound<R, S>("_Descript", "Attack <0> <1> <2>", &R::descript),
  });
}

TEST(RowBindingTest, ArtifactStringInfo) {
  using R = SOTable::ArtifactStringInfo;
  // Three text fields in a row, so each needs its own wording.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 4, &R::id),
      bound<R, S>("_Name", "Eyesight", &R::name),
      bound<R, S>("_Icon", "icon_eye", &R::icon),
      bound<R, S>("_Descript", "Sight +<0>", &R::descript),
  });
}

TEST(RowBindingTest, QuestString) {
  using R = SOTable::QuestString;
  // The enum is stored by name, after the text.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 12, &R::id),
      bound<R, S>("_Descript", "Clear <0> stages", &R::descript),
      boundEnum<R>("_Type", "WeaponsMerge", R::eType::WeaponsMerge, &R::type),
  });
}

TEST(RowBindingTest, ChallengOptionStringInfo) {
  using R = SOTable::ChallengOptionStringInfo;
  // The misspelt class name is the one the code uses.
  expectEveryFieldBound<R>({
      bound<R, int32_t>("_Id", 2, &R::id),
      bound<R, S>("_Descript", "Enemies are faster", &R::descript),
  });
}

}  // namespace
