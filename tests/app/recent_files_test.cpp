#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
