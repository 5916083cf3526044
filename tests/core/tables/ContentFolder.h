#pragma once
// A throw-away resources folder for tests: write files, load them, remove it all at the end.
//
//   ContentFolder folder;
//   folder.write("Tables/skills.json", R"({"_SkillInfoItems": []})");
//   engine::Resources res(folder.root());

#include <filesystem>
#include <string>

class ContentFolder {
 public:
  ContentFolder();
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& relative, const std::string& text) const;
  // Copies every file of another folder in, keeping the layout.
  void copyFrom(const std::filesystem::path& source) const;

 private:
  std::filesystem::path root_;
};
