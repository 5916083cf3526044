/*
 * Runs the JSON settings store against real files in a temporary folder, checking what reaches the
 * disk and what survives a failure. A store reads its file when constructed, keeps values in
 * memory and writes them on Save or in its destructor, so the tests open a second store on the
 * same path to see what was really saved. Loading can already log, which is why a LogCapture is
 * created before the store it watches. When a save fails, the values still answer for the rest of
 * the run.
 */
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // The fixture only names this path. A test that does not call writeFile first also relies on the
  // store to create the folder.
  std::filesystem::path file() const { return tmp.path() / "game" / "settings.json"; }
  void writeFile(const std::string& text) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << text;
  }
  mode_t mode(const std::filesystem::path& p) const {
    struct stat st {};
    stat(p.c_str(), &st);
    // The mask drops the file type bits and keeps the permissions. If stat fails, st stays zeroed
    // and the result is 0, which matches none of the expected modes.
    return st.st_mode & 0777;
  }
  TempFolder tmp;
};

TEST_F(SettingsStoreTest, ValuesSurviveARestartAndKeepTheirType) {
  {
    SettingsStore store(file());
    EXPECT_FALSE(store.HasKey("n"));
    EXPECT_EQ(store.GetInt("n", 7), 7);
    store.SetInt("n", -3);
    store.SetString("s", "가나 \"q\"");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }  // saved by the destructor
  SettingsStore again(file());
  EXPECT_EQ(again.GetInt("n", 7), -3);
  EXPECT_EQ(again.GetString("s"), "가나 \"q\"");
  EXPECT_FALSE(again.HasKey("gone"));
  // Asking for the other type gives the default, as if absent.
  EXPECT_EQ(again.GetString("n", "d"), "d");
  EXPECT_EQ(again.GetInt("s", 5), 5);
  // Reading, even with a default or for the wrong type, leaves nothing to save.
  EXPECT_FALSE(again.dirty());
}

TEST_F(SettingsStoreTest, FileAndFolderAreOwnerOnlyAndNoTempFileStays) {
  SettingsStore store(file());
  store.SetString("uuid", "secret");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(mode(file()), 0600u);
  EXPECT_EQ(mode(file().parent_path()), 0700u);
  // A temporary file left beside the settings would make this count 2.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(file().parent_path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(SettingsStoreTest, AFileReadableByOthersIsTightenedOnLoad) {
  writeFile("{\"a\": 1}");
  // Set explicitly, because the mode of a newly created file depends on the umask of whoever runs
  // the tests.
  chmod(file().c_str(), 0644);
  engine::LogCapture log;
  SettingsStore store(file());
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(mode(file()), 0600u);
  EXPECT_TRUE(log.contains("owner-only"));
}

TEST_F(SettingsStoreTest, BadFilesAreLoggedAndTheStoreStartsEmpty) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // The first text does not parse, and the second parses but is no object. In the others the
  // object is fine but holds values that are neither strings nor 32-bit integers: 4294967296 is
  // 2^32, which would be cut to 0.
  const Case cases[] = {
      {"{not json", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {"{\"big\": 4294967296, \"f\": 1.5, \"b\": true}", "dropped"},
      {"{\"big\": 18446744073709551615}", "dropped"},  // would wrap to -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(c.text);
    engine::LogCapture log;
    SettingsStore store(file());
    EXPECT_FALSE(store.HasKey("big"));
    EXPECT_FALSE(store.HasKey("f"));
    EXPECT_TRUE(log.contains(c.logged));
    store.SetInt("ok", 1);
    EXPECT_TRUE(store.Save());  // the bad file is replaced by a good one
  }
}

TEST_F(SettingsStoreTest, AnUnwritablePlaceIsLoggedNotFatal) {
  writeFile("");
  // Using a regular file as a parent folder fails even for root, which a folder with its write
  // permission removed would not.
  std::filesystem::path blocked = file() / "sub" / "settings.json";  // a file stands where a folder must be
  engine::LogCapture log;
  SettingsStore store(blocked);
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.contains("cannot"));
  EXPECT_EQ(store.GetInt("a"), 1);  // still there for this run
}

TEST_F(SettingsStoreTest, SomethingThatIsNoFileIsLeftAlone) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a pipe", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0644); }},  // reading it would wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(file().parent_path());
    // Clears what the previous case made, since neither a folder nor a pipe can be created over
    // it.
    std::filesystem::remove_all(file());
    c.make(file());
    // A deliberately loose mode, so that any tightening by the store would show in the check
    // below.
    chmod(file().c_str(), 0755);
    engine::LogCapture log;
    {
      SettingsStore store(file());
      store.SetInt("a", 1);
      EXPECT_FALSE(store.Save());
      EXPECT_EQ(store.GetInt("a"), 1);  // kept for this run
    }
    // Checked after the store's scope has closed, so whatever its destructor tries is covered as
    // well.
    EXPECT_TRUE(log.contains("not a regular file"));
    EXPECT_EQ(mode(file()), 0755u);  // neither tightened nor replaced
    EXPECT_FALSE(std::filesystem::is_regular_file(file()));
  }
}

TEST(SettingsStorePath, FollowsTheConfigFolderConvention) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* expected;
  };
  // XDG_CONFIG_HOME wins when it has a value, and an empty one counts as unset. Next comes .config
  // under HOME, and with neither the path is empty.
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/app/settings.json"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/app/settings.json"},
      {{{"HOME", "/h"}}, "/h/.config/app/settings.json"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // The lookup is passed in, so the real environment is never read or changed. The returned
    // pointer belongs to a string in c.env, which outlives the call.
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(SettingsStore::defaultPath("app", env).string(), c.expected);
  }
}

std::string readAll(const std::filesystem::path& p) {
  // A file that cannot be opened yields an empty string, so a missing copy fails the comparison
  // with its expected text.
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  // directory_iterator gives no particular order, so the names are sorted to compare reliably.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SettingsStoreTest, ADamagedFileIsKeptBesideItselfBeforeAnythingIsWritten) {
  struct Case {
    const char* text;
  };
  const Case cases[] = {
      {"{\"uuid\": \"0f4c2a9e-1b7d-4e3a-9c51-7a2d8e6b3f10\", \"Lang"},       // cut short by a crash
      {"{\"uuid\": \"0f4c2a9e-1b7d-4e3a-9c51-7a2d8e6b3f10\", \"n\": 1.5}"},  // a value we cannot hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Removes the copy kept by the previous case too. Otherwise this one would be kept as .bad.1
    // and the .bad check would read the old text.
    std::filesystem::remove_all(file().parent_path());
    writeFile(c.text);
    engine::LogCapture log;
    {
      SettingsStore store(file());
      store.SetString("uuid", "new");
      EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(readAll(file().string() + ".bad"), c.text);
    EXPECT_EQ(mode(file().string() + ".bad"), 0600u);
    EXPECT_TRUE(log.contains("settings.json.bad"));
    EXPECT_EQ(SettingsStore(file()).GetString("uuid"), "new");
  }
}

TEST_F(SettingsStoreTest, AnEarlierKeptCopyIsNeverOverwritten) {
  writeFile("{first");
  // The unnamed store dies at the end of this statement and saves there, so the file is good again
  // before the next line damages it.
  SettingsStore(file()).SetInt("a", 1);  // keeps .bad, then saves a good file
  writeFile("{second");
  SettingsStore(file()).SetInt("a", 2);
  EXPECT_EQ(readAll(file().string() + ".bad"), "{first");
  EXPECT_EQ(readAll(file().string() + ".bad.1"), "{second");
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeKeptIsNotSavedOver) {
  writeFile("{not json");
  std::filesystem::create_directory(file().string() + ".bad");  // in the way of the copy
  // Together with .bad this takes 100 names, up to .bad.99, after which the store finds no place
  // for a copy.
  for (int n = 1; n < 100; ++n)
    std::filesystem::create_directory(file().string() + ".bad." + std::to_string(n));
  engine::LogCapture log;
  {
    SettingsStore store(file());
    store.SetString("uuid", "new");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetString("uuid"), "new");  // kept for this run
  }
  EXPECT_TRUE(log.contains("left untouched"));
  // The destructor has run by now as well, so it did not write over the damaged file either.
  EXPECT_EQ(readAll(file()), "{not json");
}

TEST_F(SettingsStoreTest, AGoodFileIsNotCopied) {
  writeFile("{\"a\": 1}");
  SettingsStore(file()).SetInt("a", 2);
  EXPECT_EQ(entriesOf(file().parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, ASaveStoppedAtAnyStepBeforeTheRenameLeavesTheOldFileWhole) {
  using Step = SettingsStore::WriteStep;
  const std::pair<Step, const char*> steps[] = {
      {Step::Create, "create"}, {Step::Write, "write"}, {Step::Sync, "sync"}, {Step::Rename, "rename"}};
  for (const auto& [step, name] : steps) {
    SCOPED_TRACE(name);
    // Each round starts from the old value again, because the previous one ended with "new" on
    // disk.
    writeFile("{\"uuid\": \"old\"}");
    const std::string before = readAll(file());
    engine::LogCapture log;
    SettingsStore store(file());
    store.SetString("uuid", "new");
    // The store asks this callback at each write step, and true makes that step fail. The capture
    // copies step, so the stored callback does not depend on the loop variable.
    store.setWriteFault([step = step](Step at) { return at == step; });
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.contains("cannot write"));
    EXPECT_EQ(readAll(file()), before);
    EXPECT_EQ(entriesOf(file().parent_path()), std::vector<std::string>{"settings.json"});  // no temp file
    store.setWriteFault({});
    // The same store tries again with the fault removed: the failed save must have kept the new
    // value in memory, still waiting to be written.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(file()).GetString("uuid"), "new");
  }
}

TEST_F(SettingsStoreTest, TheFileIsSyncedBeforeTheRenameAndTheFolderAfter) {
  using Step = SettingsStore::WriteStep;
  std::vector<Step> order;
  SettingsStore store(file());
  store.SetInt("a", 1);
  store.setWriteFault([&](Step at) {
    order.push_back(at);
    // Returning false lets each step go ahead, so the callback only records the order.
    return false;
  });
  ASSERT_TRUE(store.Save());
  // Syncing first means a crash after the rename cannot leave the real name on unwritten contents.
  // Syncing the folder afterwards makes the rename itself last.
  EXPECT_EQ(order,
            (std::vector<Step>{Step::Create, Step::Write, Step::Sync, Step::Rename, Step::SyncFolder}));

  // The rename has happened: a folder that cannot be synced is logged, the save stands.
  engine::LogCapture log;
  store.SetInt("a", 2);
  store.setWriteFault([](Step at) { return at == Step::SyncFolder; });
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(log.contains("could not be synced"));
  EXPECT_EQ(SettingsStore(file()).GetInt("a"), 2);
}

TEST(SettingsStoreMemoryOnly, WithoutAConfigFolderTheStoreSaysOnceThatNothingIsKept) {
  engine::LogCapture log;
  // Every lookup returns null, so the default path is empty and the store has nowhere to write.
  SettingsStore store(SettingsStore::defaultPath("app", [](const char*) -> const char* { return nullptr; }));
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("a"), 1);
  // Two failed saves still give a single line, so a program that saves often does not flood its
  // log.
  EXPECT_EQ(log.count("never saved"), 1);
}

}  // namespace
