#pragma once
// Projectile classes by the names skill scripts give them, letter case counting: a factory
// and a class identity per name.
//
//   ProjectileFactory factory;                        // every name the scripts may use
//   factory.add<slash>("slash");                      // a class once it is built
//   std::unique_ptr<projectile> p = factory.make("slash");   // nullptr: unknown or not built
//   const std::type_info* cls = nullptr;
//   switch (factory.classOf("slash", cls)) { ... }   // for RemoveAllProjectileType
//
// Every name of the game's projectile classes is known from the start; a known class that
// has no factory yet makes nothing and is logged once ("not built"), an unknown name is
// logged once too. Each factory keeps its own log, so every stage and test starts clean.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class projectile;

class ProjectileFactory {
 public:
  enum class Kind { Unknown, NotBuilt, Built };
  using Make = std::function<std::unique_ptr<projectile>()>;

  // Every class name of the game; `projectile` (the plain one) is built.
  ProjectileFactory();

  // Every class name of the game, built or not.
  static const std::vector<std::string_view>& classNames();

  template <class P>
  void add(const std::string& name) {
    add(name, [] { return std::unique_ptr<projectile>(new P()); }, &typeid(P));
  }
  void add(const std::string& name, Make make, const std::type_info* cls);

  // A new instance of the class, nullptr (logged once per name) when unknown or not built.
  std::unique_ptr<projectile> make(std::string_view name);
  // Which kind the name is; `cls` is set for a built class.
  Kind classOf(std::string_view name, const std::type_info*& cls) const;
  bool isKnown(std::string_view name) const { return entries_.find(name) != entries_.end(); }

 private:
  struct Entry {
    Make make;
    const std::type_info* cls = nullptr;
  };
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> logged_;
};
