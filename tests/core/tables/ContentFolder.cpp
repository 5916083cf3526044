/*
 * Creates a randomly named folder under the system temp directory, fills it through the write and
 * copy calls, and deletes the whole tree when the object is destroyed.
 */
#include "ContentFolder.h"

#include <fstream>
#include <random>

ContentFolder::ContentFolder() {
  std::random_device seed;
  root_ = std::filesystem::temp_directory_path() /
          ("game_tables_" + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(root_);
}

ContentFolder::~ContentFolder() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void ContentFolder::write(const std::string& relative, const std::string& text) const {
  std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps line ends exactly as given on Windows too.
  std::ofstream out(file, std::ios::binary);
  out << text;
}

void ContentFolder::copyFrom(const std::filesystem::path& source) const {
  std::filesystem::copy(
      source, root_,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}
