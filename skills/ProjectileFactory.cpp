/*
 * Turns a class name from a script into a new projectile. The constructor first gives each listed
 * name an empty entry, then the add calls put a maker and a type into the entries, so an entry
 * without a maker means a name that is known but cannot be made. make() and classOf() read this
 * same table: the first builds an object and hands its ownership to the caller, the second builds
 * nothing and only reports the state and type.
 */
#include "skills/ProjectileFactory.h"

#include "engine/core/Log.h"
#include "skills/autoshotgun.h"
#include "skills/axe.h"
#include "skills/bladesign.h"
#include "skills/bombpager.h"
#include "skills/boss04bullet.h"
#include "skills/boss04sniper.h"
#include "skills/buringswordfirearena.h"
#include "skills/burningsword.h"
#include "skills/can.h"
#include "skills/chainsaw.h"
#include "skills/circularsaw.h"
#include "skills/doubleedgedaxe.h"
#include "skills/drumbarrel.h"
#include "skills/dummyprojectile.h"
#include "skills/electrostaticfield.h"
#include "skills/gravityfield.h"
#include "skills/hydra.h"
#include "skills/kickedtrashcan.h"
#include "skills/mastersword.h"
#include "skills/missile.h"
#include "skills/missile1.h"
#include "skills/monsterbullet.h"
#include "skills/mortar.h"
#include "skills/nuclearField.h"
#include "skills/poisonbottle.h"
#include "skills/poisonbottleground.h"
#include "skills/projectile.h"
#include "skills/prometheus.h"
#include "skills/prometheusfirearena.h"
#include "skills/revolverbullet.h"
#include "skills/rockethammerground.h"
#include "skills/rocketlauncher.h"
#include "skills/shose.h"
#include "skills/shotgun.h"
#include "skills/sign.h"
#include "skills/slash.h"
#include "skills/teslaball.h"
#include "skills/teslaspark.h"
#include "skills/trashcan.h"
#include "skills/venombottle.h"
#include "skills/venombottleground.h"
#include "skills/wrench.h"
#include "skills/zeusball.h"
#include "skills/zeusspark.h"

// The list is built on the first call and shared by every factory after that. Its views point at
// string literals, so they stay valid for the whole run.
const std::vector<std::string_view>& ProjectileFactory::classNames() {
  static const std::vector<std::string_view> names = {
      "projectile",
      // swept bullets
      "revolverbullet", "shotgun", "autoshotgun", "rocketlauncher",
      // trash cans, saws
      "trashcan", "kickedtrashcan", "kickedtrashcansub", "circularsaw", "chainsaw",
      // blades and barrels
      "slash", "prometheus", "burningsword", "mastersword", "hydra", "drumbarrel",
      // curved throws
      "missile", "missile1", "can", "axe", "doubleedgedaxe",
      // lightning
      "teslaball", "zeusball", "teslaspark", "zeusspark",
      // monster shots
      "monsterbullet", "boss04bullet", "boss04sniper",
      // lobbed bombs and pools
      "mortar", "bombpager", "poisonbottle", "poisonbottleground", "venombottle", "venombottleground",
      // arenas and fields
      "prometheusfirearena", "buringswordfirearena", "rockethammerground", "nuclearField", "shose",
      // signs, wrench, dummy
      "sign", "bladesign", "wrench", "dummyprojectile",
      // owner auras
      "gravityfield", "electrostaticfield"};
  return names;
}

ProjectileFactory::ProjectileFactory() {
  // A listed name that no add call fills keeps this empty entry, so it is reported as not built
  // instead of unknown. A new class needs its name here and in an add call, spelled the same; a
  // mismatch would leave the listed entry empty and create a second one.
  for (std::string_view name : classNames()) entries_.emplace(std::string(name), Entry{});
  // The string is the key that callers look up, and the type argument is separate from it: the
  // compiler does not notice when the two disagree.
  add<projectile>("projectile");
  // swept bullets
  add<revolverbullet>("revolverbullet");
  add<shotgun>("shotgun");
  add<autoshotgun>("autoshotgun");
  add<rocketlauncher>("rocketlauncher");
  // monster shots
  add<monsterbullet>("monsterbullet");
  add<boss04bullet>("boss04bullet");
  add<boss04sniper>("boss04sniper");
  // blades and barrels
  add<slash>("slash");
  add<prometheus>("prometheus");
  add<burningsword>("burningsword");
  add<mastersword>("mastersword");
  add<hydra>("hydra");
  add<drumbarrel>("drumbarrel");
  // curved throws
  add<missile>("missile");
  add<missile1>("missile1");
  add<can>("can");
  add<axe>("axe");
  add<doubleedgedaxe>("doubleedgedaxe");
  // lightning
  add<teslaball>("teslaball");
  add<zeusball>("zeusball");
  add<teslaspark>("teslaspark");
  add<zeusspark>("zeusspark");
  // bouncing shots
  add<trashcan>("trashcan");
  add<kickedtrashcan>("kickedtrashcan");
  add<kickedtrashcansub>("kickedtrashcansub");
  add<circularsaw>("circularsaw");
  add<chainsaw>("chainsaw");
  // lobbed bombs and pools
  add<mortar>("mortar");
  add<bombpager>("bombpager");
  add<poisonbottle>("poisonbottle");
  add<poisonbottleground>("poisonbottleground");
  add<venombottle>("venombottle");
  add<venombottleground>("venombottleground");
  // arenas and fields (the option fields are made by their creators, see skills/OptionFields)
  add<prometheusfirearena>("prometheusfirearena");
  add<buringswordfirearena>("buringswordfirearena");
  add<rockethammerground>("rockethammerground");
  add<nuclearField>("nuclearField");
  add<shose>("shose");
  // signs, wrench, dummy
  add<sign>("sign");
  add<bladesign>("bladesign");
  add<wrench>("wrench");
  add<dummyprojectile>("dummyprojectile");
  // owner auras
  add<gravityfield>("gravityfield");
  add<electrostaticfield>("electrostaticfield");
}

// Adding a name again replaces its earlier maker and type, and a name absent from classNames()
// gets an entry of its own.
void ProjectileFactory::add(const std::string& name, Make make, const std::type_info* cls) {
  entries_[name] = Entry{std::move(make), cls};
}

// Returns nullptr both for an unknown name and for one without a maker, so callers must check the
// result.
std::unique_ptr<projectile> ProjectileFactory::make(std::string_view name) {
  auto it = entries_.find(name);
  if (it != entries_.end() && it->second.make) return it->second.make();
  // insert() reports true only the first time a name goes in, so three requests for the same bad
  // name give three nullptr results but one warning from this factory.
  if (logged_.insert(std::string(name)).second) {
    if (it == entries_.end())
      engine::log::warning("CreateProjectile: no projectile class is named \"", name, "\"");
    else
      engine::log::warning("CreateProjectile: the projectile class ", name, " is not built");
  }
  return nullptr;
}

// Tells the three states apart without building an object or logging.
ProjectileFactory::Kind ProjectileFactory::classOf(std::string_view name, const std::type_info*& cls) const {
  // Cleared before the look-up, so a caller's old value never survives an Unknown or NotBuilt
  // answer.
  cls = nullptr;
  auto it = entries_.find(name);
  if (it == entries_.end()) return Kind::Unknown;
  // The same test as in make(): Built means that make() would call a maker for this name.
  if (!it->second.make) return Kind::NotBuilt;
  cls = it->second.cls;
  return Kind::Built;
}
