/*
 * Holds the name tables that parseEnum() and enumName() search, and the token helpers parseEnum()
 * uses. An enumNames() overload is picked by the type of its argument and ignores the value, so
 * template code passes E{} to reach the right table. Both searches take the first match in table
 * order; a member without a row can be neither parsed nor printed by name.
 */
#include "skills/SkillScriptEnums.h"

namespace {

constexpr EnumName<DirectionType> kDirectionTypes[] = {
    {"NearDirection", DirectionType::NearDirection},
    {"ViewDirection", DirectionType::ViewDirection},
    {"RandomDirection", DirectionType::RandomDirection},
    {"PrevDirection", DirectionType::PrevDirection},
    {"ImageDirection", DirectionType::ImageDirection},
    {"SkillRotate", DirectionType::SkillRotate},
    {"RandomTarget", DirectionType::RandomTarget},
    {"ViewNearDirection", DirectionType::ViewNearDirection},
};

constexpr EnumName<LookType> kLookTypes[] = {{"Target", LookType::Target}, {"Random", LookType::Random}};

constexpr EnumName<SkillCommand> kCommands[] = {
    {"CreateProjectile", SkillCommand::CreateProjectile},
    {"CreateFx", SkillCommand::CreateFx},
    {"Action", SkillCommand::Action},
    {"AegisAction", SkillCommand::AegisAction},
    {"PlaySound", SkillCommand::PlaySound},
    {"RemoveAllProjectileType", SkillCommand::RemoveAllProjectileType},
    {"CreateFxChild", SkillCommand::CreateFxChild},
    {"Moving", SkillCommand::Moving},
    {"EndSkill", SkillCommand::EndSkill},
    {"StartSkill", SkillCommand::StartSkill},
    {"Look", SkillCommand::Look},
    {"SetPosition", SkillCommand::SetPosition},
    {"ChangeWeponSlot", SkillCommand::ChangeWeponSlot},
    {"LockOn", SkillCommand::LockOn},
    {"LockOff", SkillCommand::LockOff},
    {"CreateIndicator", SkillCommand::CreateIndicator},
    {"DestroyIndicator", SkillCommand::DestroyIndicator},
    {"DestroyChildFx", SkillCommand::DestroyChildFx},
    {"MaxCommand", SkillCommand::MaxCommand},
};

// The range from tab to CR covers the codes 9 to 13: tab, line feed, vertical tab, form feed and
// CR.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::span<const EnumName<DirectionType>> enumNames(DirectionType) { return kDirectionTypes; }
std::span<const EnumName<LookType>> enumNames(LookType) { return kLookTypes; }
std::span<const EnumName<SkillCommand>> enumNames(SkillCommand) { return kCommands; }

std::string_view trimWhite(std::string_view token) {
  while (!token.empty() && isWhite(token.front())) token.remove_prefix(1);
  while (!token.empty() && isWhite(token.back())) token.remove_suffix(1);
  return token;
}

// Looks at the first character alone, so the token must be trimmed first: "3" and "3abc" count, "
// 3" does not. parseEnum() never tries such a token as a name, so no member name may start with a
// digit or sign.
bool looksNumeric(std::string_view token) {
  if (token.empty()) return false;
  char first = token.front();
  return (first >= '0' && first <= '9') || first == '-' || first == '+';
}
