/*
 * Keeps the settings in a map that the constructor fills from the file and Save writes back whole.
 * Setters only change the map and mark it dirty; the destructor saves what is still dirty. When
 * load has to discard content and no copy of the file can be kept, saveRefused_ blocks every later
 * save of this object. Each step of the atomic write first asks fails(), through which a test can
 * inject an error.
 */
#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "nlohmann/json.hpp"

namespace engine {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// A variable set to an empty text counts as unset, so an empty XDG_CONFIG_HOME falls through to
// HOME.
const char* lookup(const SettingsStore::EnvLookup& env, const char* name) {
  const char* value = env ? env(name) : std::getenv(name);
  return value && *value ? value : nullptr;
}

// Creates the game's own folder owner-only; its parents get the usual modes.
bool ensureFolder(const std::filesystem::path& folder) {
  // A bare file name has no parent path: it lies in the current folder, and there is nothing to
  // create.
  if (folder.empty()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder.parent_path(), ec);
  // An error from creating the parents is not read, since mkdir then fails too and reports it.
  // EEXIST is accepted because another process may have made the folder since the check above.
  if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    log::error("settings: cannot create folder ", folder.string(), ": ", std::strerror(errno));
    return false;
  }
  return true;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than it was given, so the loop goes on from `done`; a call
    // interrupted by a signal is simply repeated.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// An unsigned number above 2^63 would wrap when read as int64, so it is checked as unsigned.
bool fitsInt32(const nlohmann::json& value) {
  // The parser holds numbers without a minus sign as unsigned: 2147483647 passes here, 2147483648
  // does not. A number written as 3.0 is a float, so it fails both tests.
  if (value.is_number_unsigned()) {
    return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  }
  return value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
         value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
}

// True when nothing, or a regular file, stands at the path. Reading a pipe would wait for
// ever, and tightening or renaming over a device (say /dev/null) harms the whole machine.
bool isFileOrAbsent(const std::filesystem::path& file) {
  struct stat st {};
  // stat follows links, so a link to a regular file passes.
  if (::stat(file.c_str(), &st) != 0) return true;
  if (S_ISREG(st.st_mode)) return true;
  log::error("settings: ", file.string(), " is not a regular file; settings are kept for this run only");
  return false;
}

}  // namespace

std::filesystem::path SettingsStore::defaultPath(std::string_view appFolder, const EnvLookup& env) {
  std::filesystem::path base;
  if (const char* xdg = lookup(env, "XDG_CONFIG_HOME")) {
    base = xdg;
  } else if (const char* home = lookup(env, "HOME")) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return base / std::string(appFolder) / "settings.json";
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty())
    log::warning(
        "settings: no config folder (neither XDG_CONFIG_HOME nor HOME is set); settings are kept "
        "for this run only and never saved");
  load();
}

SettingsStore::~SettingsStore() {
  // A failure here is only logged; a caller that needs the result must call Save itself.
  if (dirty_) Save();
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int32_t SettingsStore::GetInt(const std::string& key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int32_t value) {
  // Assigning also switches the type: a key that held a string holds the integer from now on. The
  // store becomes dirty even when the value is unchanged.
  values_[key] = value;
  dirty_ = true;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void SettingsStore::DeleteAll() {
  // Tested before the clear, so emptying an already empty store causes no save.
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

void SettingsStore::load() {
  if (file_.empty() || !isFileOrAbsent(file_)) return;
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) return;  // first run: nothing stored yet
  // The mask picks the permission bits of group and others: 0644 & 077 is 044, so the file is
  // tightened, while 0600 gives 0 and is left alone.
  if ((st.st_mode & 077) != 0) {
    log::warning("settings: ", file_.string(), " was readable by others; made owner-only");
    ::chmod(file_.c_str(), kFileMode);
  }
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off: malformed text, an empty file included, comes back as
  // a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::error("settings: ", file_.string(), " is not a JSON object; starting with no stored settings");
    keepDamagedFile();
    return;
  }
  // One bad value does not stop the rest from loading, and the file is copied once after the loop,
  // however many were dropped. Values go straight into the map without marking it dirty, so
  // loading alone never leads to a rewrite.
  bool dropped = false;
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values_[key] = value.get<std::string>();
    } else if (fitsInt32(value)) {
      values_[key] = static_cast<int32_t>(value.get<int64_t>());
    } else {
      log::warning("settings: key ", key, " holds neither a 32-bit integer nor a string; dropped");
      dropped = true;
    }
  }
  if (dropped) keepDamagedFile();
}

void SettingsStore::keepDamagedFile() {
  // A copy kept by an earlier run is never overwritten: it may be the only one.
  std::error_code ec = std::make_error_code(std::errc::file_exists);
  std::filesystem::path kept;
  // Tries ".bad", then ".bad.1" up to ".bad.99". `ec` starts out as file_exists, so when every
  // name is taken it is still set and the refusal below applies.
  for (int n = 0; n < 100; ++n) {
    std::string name = file_.string();
    name += ".bad";
    if (n > 0) name += '.';
    if (n > 0) name += std::to_string(n);
    kept = name;
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as taken. Only ENOENT proves a
    // name free; after another error the next name is tried.
    if (::lstat(kept.c_str(), &st) != 0 && errno == ENOENT) {
      ec.clear();
      break;
    }
  }
  // Without an overwrite option copy_file fails on an existing target, so a name taken since the
  // lstat ends as an error and not as a lost copy.
  if (!ec) std::filesystem::copy_file(file_, kept, ec);
  if (!ec && ::chmod(kept.c_str(), kFileMode) != 0) ec.assign(errno, std::generic_category());
  if (ec) {
    log::error("settings: cannot keep a copy of ", file_.string(), " (", ec.message(),
               "); it is left untouched and settings are kept for this run only");
    saveRefused_ = true;
    return;
  }
  log::warning("settings: the unreadable file is kept as ", kept.string());
}

bool SettingsStore::Save() {
  if (file_.empty() || saveRefused_) {
    // Clearing the flag also keeps the destructor from trying again.
    dirty_ = false;  // nowhere to keep it: the run goes on with what it has in memory
    return false;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      doc[key] = *i;
    } else {
      doc[key] = std::get<std::string>(value);
    }
  }
  // Replace invalid UTF-8 rather than throw: a stored name must never stop a save.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // On failure dirty_ stays set, so a later Save or the destructor tries again.
  if (!isFileOrAbsent(file_) || !ensureFolder(file_.parent_path()) || !writeAtomically(text)) return false;
  dirty_ = false;
  return true;
}

bool SettingsStore::writeAtomically(const std::string& text) {
  // The temporary file sits beside the real one because rename is atomic only within one file
  // system. mkstemp fills in the X's in place, hence the writable, terminated buffer.
  std::string pattern = file_.string() + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = fails(WriteStep::Create) ? -1 : ::mkstemp(name.data());  // created 0600
  if (fd < 0) {
    log::error("settings: cannot write ", file_.string(), ": ", std::strerror(errno));
    return false;
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the real name on
  // an incomplete file. The first step that fails skips the rest.
  bool ok = ::fchmod(fd, kFileMode) == 0 && !fails(WriteStep::Write) && writeAll(fd, text) &&
            !fails(WriteStep::Sync) && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even after a failed step; its own error
  // counts as well.
  ok = (::close(fd) == 0) && ok;
  if (ok && (fails(WriteStep::Rename) || ::rename(name.data(), file_.c_str()) != 0)) ok = false;
  if (!ok) {
    // Logged before the unlink, which could change errno.
    log::error("settings: cannot write ", file_.string(), ": ", std::strerror(errno));
    ::unlink(name.data());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  // The new file is already in place here, so a failed sync is only a warning and the save still
  // counts as done.
  if (dir >= 0) {
    if (fails(WriteStep::SyncFolder) || ::fsync(dir) != 0)
      log::warning("settings: the folder of ", file_.string(), " could not be synced; the save may not last");
    ::close(dir);
  }
  return true;
}

bool SettingsStore::fails(WriteStep step) const {
  if (!writeFault_ || !writeFault_(step)) return false;
  // Gives the caller's log message a cause, as the real call would have done.
  errno = EIO;
  return true;
}

}  // namespace engine
