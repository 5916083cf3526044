/*
 * Finds files by a path without extension or regard to case, through an index built from the
 * folder tree, and reads them whole into memory. A requested path is normalised to the form of the
 * index keys, and the caller's extension list then picks among files sharing that key. The asset
 * load functions at the end turn the bytes into text, raw bytes or JSON for loadText, loadBytes
 * and loadJson.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, so each char passes through unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Appends the path as the index keys it: lower case, forward slashes, no leading slash.
void appendNormalised(std::string_view path, std::string& out) {
  // The path may follow text already in out, such as the kind in a cache key, so leading slashes
  // are judged from here: "\UI\Icon" becomes "ui/icon".
  const size_t start = out.size();
  for (unsigned char c : path) {
    const char n = c == '\\' ? '/' : static_cast<char>(std::tolower(c));
    if (n == '/' && out.size() == start) continue;
    out += n;
  }
}

std::string normalise(std::string_view path) {
  std::string p;
  appendNormalised(path, p);
  return p;
}

bool readFile(const std::filesystem::path& file, std::vector<uint8_t>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg gives -1 on failure, which would turn into a huge size in resize.
  if (size < 0) return false;
  in.seekg(0);
  out.resize(static_cast<size_t>(size));
  if (size > 0) in.read(reinterpret_cast<char*>(out.data()), size);
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) { buildIndex(); }

void Resources::buildIndex() {
  std::error_code ec;
  // Without the folder the index stays empty and each lookup finds nothing.
  if (!std::filesystem::is_directory(root_, ec)) {
    log::error("resources folder not found: ", root_.string());
    return;
  }
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::filesystem::path rel = std::filesystem::relative(it->path(), root_, ec);
    std::string stem = (rel.parent_path() / rel.stem()).generic_string();
    // Icons/Gold.png and icons/gold.json share the key "icons/gold"; the stored paths keep their
    // case for opening the file.
    index_[lower(stem)].push_back(rel);
  }
  // Directory order is unspecified, so sorting keeps the choice among files with one key stable.
  for (auto& [key, files] : index_) std::sort(files.begin(), files.end());
}

std::optional<std::filesystem::path> Resources::find(std::string_view path,
                                                     const std::vector<std::string_view>& extensions) const {
  std::lock_guard lock(mutex_);  // clearCache rebuilds the index
  auto it = index_.find(normalise(path));
  if (it == index_.end()) return std::nullopt;
  // The order of extensions decides first, then the sorted file order. Extensions must be lower
  // case with their dot, as they are compared with the lowered one of the file; an empty one
  // accepts the first file.
  for (std::string_view ext : extensions)
    for (const auto& f : it->second)
      if (ext.empty() || lower(f.extension().string()) == ext) return root_ / f;
  return std::nullopt;
}

std::vector<std::string> Resources::list(std::string_view folder) const {
  std::string prefix = normalise(folder);
  // The closing slash keeps "ui" from matching "uikit/a"; an empty folder lists everything.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::set<std::string> out;
  std::lock_guard lock(mutex_);
  for (const auto& [key, files] : index_) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    // The set merges files that differ only in extension and sorts the result.
    for (const auto& f : files) out.insert((f.parent_path() / f.stem()).generic_string());
  }
  return {out.begin(), out.end()};
}

std::string Resources::cacheKey(std::string_view kind, std::string_view path) {
  std::string key;
  writeCacheKey(kind, path, key);
  return key;
}

void Resources::writeCacheKey(std::string_view kind, std::string_view path, std::string& out) {
  out.assign(kind);
  out += ':';
  appendNormalised(path, out);
}

std::optional<ResourceFile> Resources::read(std::string_view path,
                                            const std::vector<std::string_view>& extensions,
                                            std::string_view kind) {
  std::optional<std::filesystem::path> file = find(path, extensions);
  ResourceFile f;
  // A file that is found but cannot be read is also reported as missing.
  if (!file || !readFile(*file, f.bytes)) {
    reportMissing(path, kind);
    return std::nullopt;
  }
  f.path = std::string(path);
  f.file = *file;
  return f;
}

void Resources::reportMissing(std::string_view path, std::string_view kind) {
  std::lock_guard lock(mutex_);
  // insert succeeds only the first time, so a kind and path asked for every frame logs once.
  if (reported_.insert(cacheKey(kind, path)).second)
    log::item(LogItem::ResourceMissing, path, " (", kind, ")");
}

void Resources::reportBad(std::string_view path, std::string_view kind) {
  std::lock_guard lock(mutex_);
  // The set is shared with reportMissing, so whichever problem comes first for a kind and path
  // silences the other until clearCache.
  if (reported_.insert(cacheKey(kind, path)).second)
    log::item(LogItem::ResourceBadFormat, path, " (", kind, ")");
}

std::optional<std::string> Resources::loadText(std::string_view path) {
  auto t = load<TextAsset>(path);
  if (!t) return std::nullopt;
  return t->text;
}

std::optional<std::vector<uint8_t>> Resources::loadBytes(std::string_view path) {
  auto b = load<BytesAsset>(path);
  if (!b) return std::nullopt;
  return b->bytes;
}

std::shared_ptr<const Json> Resources::loadJson(std::string_view path) {
  auto j = load<JsonAsset>(path);
  if (!j) return nullptr;
  // The pointer aims at the json member but shares ownership of the whole asset, keeping it alive
  // for the caller.
  return std::shared_ptr<const Json>(j, &j->json);
}

void Resources::clearCache() {
  // Held through the rebuild so find and list never see a half-filled index; buildIndex takes no
  // lock itself.
  std::lock_guard lock(mutex_);
  cache_.clear();
  reported_.clear();
  index_.clear();
  buildIndex();
}

std::shared_ptr<TextAsset> TextAsset::load(const ResourceFile& f, Resources&) {
  auto t = std::make_shared<TextAsset>();
  t->text.assign(f.text());
  // A UTF-8 byte-order mark is not part of the text.
  if (t->text.size() >= 3 && t->text.compare(0, 3, "\xEF\xBB\xBF") == 0) t->text.erase(0, 3);
  return t;
}

std::shared_ptr<BytesAsset> BytesAsset::load(const ResourceFile& f, Resources&) {
  auto b = std::make_shared<BytesAsset>();
  b->bytes = f.bytes;
  return b;
}

std::shared_ptr<JsonAsset> JsonAsset::load(const ResourceFile& f, Resources&) {
  auto j = std::make_shared<JsonAsset>();
  // With exceptions turned off, bad input yields a discarded value, tested next.
  j->json = Json::parse(f.text(), nullptr, false);
  if (j->json.is_discarded()) {
    log::error("bad JSON in ", f.file.filename().string());
    return nullptr;
  }
  return j;
}

}  // namespace engine
