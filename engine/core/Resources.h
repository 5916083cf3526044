#pragma once
// Packaged content under one root folder ("resources/"), found by a path without extension.
//
//   engine::Resources res("resources");
//   auto text = res.loadText("skills/fireball");          // std::optional<std::string>
//   auto doc  = res.loadJson("Tables/characters");         // shared_ptr<const Json>
//   auto tmpl = res.load<engine::Template>("ui/prefab/popup");
//
// Lookup is case-insensitive and keyed by (path, kind), so "ui/icons/icons" can be both a
// sprite sheet image and its index. Loaded things are cached. A missing resource gives
// nothing and logs its name once.
//
// A kind is any type T with:
//   static constexpr std::string_view kKind = "...";
//   static std::vector<std::string_view> extensions();          // in order of preference
//   static std::shared_ptr<T> load(const ResourceFile& file, Resources& resources);

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace engine {

struct ResourceFile {
  std::string path;            // as asked for
  std::filesystem::path file;  // the file found
  std::vector<uint8_t> bytes;
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // The file for a path, trying the extensions in order ("" matches any). Missing: nullopt, no log.
  std::optional<std::filesystem::path> find(std::string_view path,
                                            const std::vector<std::string_view>& extensions) const;
  bool exists(std::string_view path) const { return find(path, {""}).has_value(); }
  // Paths (without extension, as stored) of every file below a folder, sorted.
  std::vector<std::string> list(std::string_view folder) const;

  std::optional<std::string> loadText(std::string_view path);
  std::optional<std::vector<uint8_t>> loadBytes(std::string_view path);
  std::shared_ptr<const Json> loadJson(std::string_view path);

  template <class T>
  std::shared_ptr<const T> load(std::string_view path) {
    std::string key;
    {
      // A hit builds its key in the kept buffer: shots load their templates as they are made.
      std::lock_guard lock(mutex_);
      writeCacheKey(T::kKind, path, keyBuffer_);
      auto it = cache_.find(keyBuffer_);
      if (it != cache_.end()) return std::static_pointer_cast<const T>(it->second);
      key = keyBuffer_;
    }
    std::optional<ResourceFile> file = read(path, T::extensions(), T::kKind);
    std::shared_ptr<T> loaded = file ? T::load(*file, *this) : nullptr;
    if (file && !loaded) reportBad(path, T::kKind);
    std::lock_guard lock(mutex_);
    cache_[key] = loaded;  // a failed load is remembered too: one log line per name
    return loaded;
  }

  // Drops the cache (tests that rewrite files, or a content reload).
  void clearCache();

 private:
  static std::string cacheKey(std::string_view kind, std::string_view path);
  // The same key written into `out`, reusing its memory.
  static void writeCacheKey(std::string_view kind, std::string_view path, std::string& out);
  std::optional<ResourceFile> read(std::string_view path, const std::vector<std::string_view>& extensions,
                                   std::string_view kind);
  void reportMissing(std::string_view path, std::string_view kind);
  void reportBad(std::string_view path, std::string_view kind);
  void buildIndex();

  std::filesystem::path root_;
  // lower-case path without extension -> files (relative to root) with that stem
  std::map<std::string, std::vector<std::filesystem::path>> index_;
  mutable std::mutex mutex_;  // guards index_, cache_ and reported_
  std::map<std::string, std::shared_ptr<const void>> cache_;
  std::string keyBuffer_;  // guarded by mutex_
  std::set<std::string> reported_;
};

// The plain kinds.
struct TextAsset {
  static constexpr std::string_view kKind = "text";
  static std::vector<std::string_view> extensions() {
    return {".txt", ".json", ".xml", ".csv", ".bytes", ""};
  }
  static std::shared_ptr<TextAsset> load(const ResourceFile& f, Resources&);
  std::string text;
};

struct BytesAsset {
  static constexpr std::string_view kKind = "bytes";
  static std::vector<std::string_view> extensions() { return {".bytes", ".bin", ""}; }
  static std::shared_ptr<BytesAsset> load(const ResourceFile& f, Resources&);
  std::vector<uint8_t> bytes;
};

struct JsonAsset {
  static constexpr std::string_view kKind = "json";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<JsonAsset> load(const ResourceFile& f, Resources&);
  Json json;
};

}  // namespace engine
