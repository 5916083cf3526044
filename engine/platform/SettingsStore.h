#pragma once
// Stored settings: integer and string values by key, kept across runs in one JSON file.
//
//   engine::SettingsStore store(engine::SettingsStore::defaultPath("mygame"));  // or any file
//   int music = store.GetInt("Music", 1);     // the default when the key is absent
//   store.SetString("Name", "abc");
//   store.Save();                             // also done by the destructor when something changed
//
// The file lives in the user's config folder ($XDG_CONFIG_HOME, else ~/.config), in a folder
// the game names. It may hold credentials, so it is created owner-only (0600, its folder
// 0700) and replaced atomically: a crash mid-save leaves the old file whole.
// An unreadable or malformed file is logged and the store starts empty; values of the
// wrong type are logged and dropped. Either way the file is first kept beside itself as
// "settings.json.bad" (".bad.1", ... when that exists), so a save cannot destroy what it
// held (the guest id names the player's account); when it cannot be kept, nothing is saved
// over it this run. Without a file (no config folder) the store is memory-only, logged once.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
 public:
  // Reads an environment variable; nullptr when unset. Tests pass their own.
  using EnvLookup = std::function<const char*(const char*)>;

  // <config folder>/<appFolder>/settings.json; empty when neither variable is set.
  static std::filesystem::path defaultPath(std::string_view appFolder, const EnvLookup& env = {});

  explicit SettingsStore(std::filesystem::path file);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool HasKey(const std::string& key) const;
  // The stored integer, or the default when the key is absent or holds a string.
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  // The stored string, or the default when the key is absent or holds an integer.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int32_t value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file now (temp file, fsync, rename, fsync of the folder). False, logged, when
  // it cannot be written; the old file is then whole.
  bool Save();

  // The steps of a save, in order, for tests that make one of them fail.
  enum class WriteStep { Create, Write, Sync, Rename, SyncFolder };
  // Asked before each step; true makes that step fail as the system would.
  void setWriteFault(std::function<bool(WriteStep)> fails) { writeFault_ = std::move(fails); }
  // True when something changed since the last load or save.
  bool dirty() const { return dirty_; }
  const std::filesystem::path& path() const { return file_; }

 private:
  using Value = std::variant<int32_t, std::string>;

  void load();
  void keepDamagedFile();
  bool writeAtomically(const std::string& text);
  bool fails(WriteStep step) const;

  std::filesystem::path file_;
  bool saveRefused_ = false;  // a damaged file that could not be kept stays untouched
  std::function<bool(WriteStep)> writeFault_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
