#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/file_io.h"

namespace tarv {
namespace {

class MapStore : public RecentFileStore {
 public:
  std::string Value(const std::string& name) const override {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
  void SetValue(const std::string& name, const std::string& value) override { values[name] = value; }
  std::map<std::string, std::string> values;
};

TEST(RecentFiles, NewestFirstKnownPathsKeepTheirPlaceOldestDropsOut) {
  MapStore store;
  EXPECT_TRUE(RecentEntries(store).empty());
  for (const char* p : {"A", "B", "C"}) EXPECT_TRUE(AddRecentFile(store, p));
  EXPECT_EQ(RecentEntries(store), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(store.Value("FileOpen1"), "C");
  EXPECT_EQ(store.Value("FileOpen3"), "A");

  EXPECT_FALSE(AddRecentFile(store, "B"));
  EXPECT_EQ(RecentEntries(store), (std::vector<std::string>{"C", "B", "A"}));

  EXPECT_TRUE(AddRecentFile(store, "b"));  // case differs: another entry
  EXPECT_EQ(RecentEntries(store), (std::vector<std::string>{"b", "C", "B", "A"}));

  for (const char* p : {"D", "E"}) EXPECT_TRUE(AddRecentFile(store, p));
  EXPECT_EQ(RecentEntries(store), (std::vector<std::string>{"E", "D", "b", "C", "B"}));
  EXPECT_EQ(store.Value("FileOpen6"), "");  // never more than five
}

// A file has one entry however it was reached (a link to it, a linked folder, its
// own path, ".." on the way): the entry is where the file lies. An entry an older
// run kept as it was reached counts as that file too; another file is another entry.
TEST(RecentFiles, AFileReachedThroughALinkHasOneEntry) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tarv_recent_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "line.qkp") << "x";
  std::ofstream(dir / "data" / "other.qkp") << "y";
  fs::create_symlink(dir / "data" / "line.qkp", dir / "link.qkp");
  fs::create_directory_symlink(dir / "data", dir / "folder");
  const std::string real = fs::canonical(dir / "data" / "line.qkp").string();
  const std::string viaLink = (dir / "link.qkp").string(), viaFolder = (dir / "folder" / "line.qkp").string(),
                    direct = (dir / "data" / "line.qkp").string(),
                    dotted = (dir / "folder" / ".." / "data" / "line.qkp").string();
  struct Case {
    const char* name;
    std::vector<std::string> kept;    // an older run's entries
    std::vector<std::string> opened;  // in order
    std::vector<std::string> entries;
  } cases[] = {
      {"through the link, then directly", {}, {viaLink, direct}, {real}},
      {"directly, then through the link", {}, {direct, viaLink}, {real}},
      {"through a linked folder and with ..", {}, {viaFolder, dotted, viaLink}, {real}},
      {"an older run's entry through the link", {viaLink}, {direct}, {viaLink}},
      {"another file beside it", {}, {viaLink, (dir / "data" / "other.qkp").string(), direct},
       {fs::canonical(dir / "data" / "other.qkp").string(), real}},
      {"a file that is gone", {}, {(dir / "gone.qkp").string(), direct}, {real, (dir / "gone.qkp").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapStore store;
    for (std::size_t i = 0; i < c.kept.size(); ++i) store.values[RecentValueName(static_cast<int>(i) + 1)] = c.kept[i];
    for (const std::string& p : c.opened) AddRecentFile(store, p);
    EXPECT_EQ(RecentEntries(store), c.entries);
  }
  fs::remove_all(dir);
}

// An entry taken off the list (one an older run kept without its folder): those
// after it move up, nothing else changes; one not listed changes nothing.
TEST(RecentFiles, AnEntryTakenOffTheListLeavesNoGap) {
  MapStore store;
  store.values = {{"FileOpen1", "/a/x.qkp"}, {"FileOpen2", "line.qkp"}, {"FileOpen3", "/b/y.qkp"},
                  {"FileOpen4", "line.qkp"}};
  EXPECT_TRUE(RemoveRecentFile(store, "line.qkp"));
  EXPECT_EQ(RecentEntries(store), (std::vector<std::string>{"/a/x.qkp", "/b/y.qkp"}));
  EXPECT_EQ(store.Value("FileOpen3"), "");
  const auto before = store.values;
  EXPECT_FALSE(RemoveRecentFile(store, "line.qkp"));
  EXPECT_FALSE(RemoveRecentFile(store, "/a/x"));
  EXPECT_EQ(store.values, before);
}

TEST(RecentFiles, EmptyValuesBetweenEntriesAreSkipped) {
  MapStore store;
  store.values = {{"FileOpen1", "X"}, {"FileOpen2", ""}, {"FileOpen4", "Y"}};
  EXPECT_EQ(RecentEntries(store), (std::vector<std::string>{"X", "Y"}));
}

TEST(FileAssociation, TheProgramIsQuotedAndGetsTheFile) {
  struct Case {
    std::string exe;
    std::string exec;
  } cases[] = {
      {"/opt/tarv/tarvprotocol", "Exec=\"/opt/tarv/tarvprotocol\" %f\n"},
      {"/home/a b/tarvprotocol", "Exec=\"/home/a b/tarvprotocol\" %f\n"},
      {"/x/$HOME\"q", "Exec=\"/x/\\\\$HOME\\\\\"q\" %f\n"},
      {"/x/100%", "Exec=\"/x/100%%\" %f\n"},
  };
  for (const Case& c : cases) {
    const std::string text = DesktopEntryText(c.exe);
    EXPECT_NE(text.find(c.exec), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/x-tarvprotocol-project;\n"), std::string::npos);
  }
  EXPECT_NE(ProjectMimeTypeXml().find("<glob pattern=\"*.qkp\"/>"), std::string::npos);
}

// The file dialogs and the desktop name the project's type in the language they
// speak: the type's name in Russian beside the English one.
TEST(FileAssociation, TheProjectTypeIsNamedInBothLanguages) {
  const std::string xml = ProjectMimeTypeXml();
  EXPECT_NE(xml.find("<comment>TarvProtocol project</comment>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<comment xml:lang=\"ru\">Проект TarvProtocol</comment>"), std::string::npos) << xml;
}

TEST(FileAssociation, WritesBothFilesUnderTheDataFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tarv_assoc_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_TRUE(RegisterFileAssociation(dir, "/opt/tarv/tarvprotocol").ok());
  std::string desktop, mime;
  EXPECT_TRUE(ReadWholeFile(dir / "applications" / "tarvprotocol-qkp.desktop", desktop).ok());
  EXPECT_TRUE(ReadWholeFile(dir / "mime" / "packages" / "tarvprotocol-qkp.xml", mime).ok());
  EXPECT_EQ(desktop, DesktopEntryText("/opt/tarv/tarvprotocol"));
  // A data folder that is a file: a failure for the record, nothing thrown.
  ASSERT_TRUE(WriteFileAtomic(dir / "plain", "x").ok());
  EXPECT_FALSE(RegisterFileAssociation(dir / "plain", "/opt/tarv/tarvprotocol").ok());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tarv
