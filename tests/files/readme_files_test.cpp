// The README's table of the files the program reads and writes says what the open
// and save commands do: a file the program reads is not listed as unread.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/open_save.h"
#include "support/test_data.h"

namespace tarv {
namespace {

struct FileRow {
  std::string file;
  std::set<std::string> extensions;  // every `.ext` the first cell names
  bool read = false, written = false;
};

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The rows of the README's table headed "| File | Read | Written |".
std::vector<FileRow> ReadmeFileRows() {
  std::ifstream in(::testing::TestDataDir() / ".." / ".." / "README.md");
  std::vector<FileRow> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| File | Read | Written |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    if (line.rfind("|---", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream parts(line.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(Trimmed(cell));
    if (cells.size() < 3) continue;
    FileRow row{cells[0], {}, !cells[1].empty(), !cells[2].empty()};
    for (std::size_t at = 0; (at = row.file.find("`.", at)) != std::string::npos;) {
      const std::size_t end = row.file.find('`', at + 1);
      if (end == std::string::npos) break;
      row.extensions.insert(row.file.substr(at + 1, end - at - 1));
      at = end + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ReadmeFileTable, SaysWhatTheOpenAndSaveCommandsReadAndWrite) {
  const std::vector<FileRow> rows = ReadmeFileRows();
  ASSERT_GE(rows.size(), 5u) << "the README's file table";
  std::set<std::string> read = {".qkp"};
  for (const ExtensionRule& rule : DefaultReaderTable().byExtension) read.insert(rule.extension);
  std::set<std::string> written;
  for (const WriterEntry& writer : DefaultWriterTable().entries) written.insert(writer.extensions.begin(), writer.extensions.end());
  auto said = [&](const std::string& extension, bool FileRow::*what) {
    for (const FileRow& r : rows)
      if (r.extensions.count(extension) && r.*what) return true;
    return false;
  };
  for (const std::string& e : read) EXPECT_TRUE(said(e, &FileRow::read)) << e << " is read: no row says so";
  for (const std::string& e : written) EXPECT_TRUE(said(e, &FileRow::written)) << e << " is written: no row says so";
}

// And the other way: a row says only what a window does. The levels file is read by
// the pseudosection setup, not the open command; the ZUDe64 protocol by its filter.
TEST(ReadmeFileTable, PromisesNoFileTheProgramDoesNotReadOrWrite) {
  std::set<std::string> read = {".qkp", ".lvl"};
  for (const ExtensionRule& rule : DefaultReaderTable().byExtension) read.insert(rule.extension);
  if (DefaultReaderTable().swiProtocol) read.insert(".swi");
  std::set<std::string> written;
  for (const WriterEntry& writer : DefaultWriterTable().entries) written.insert(writer.extensions.begin(), writer.extensions.end());
  for (const FileRow& r : ReadmeFileRows()) {
    for (const std::string& e : r.extensions) {
      if (r.read) {
        EXPECT_TRUE(read.count(e)) << r.file << ": " << e << " is said to be read";
      }
      if (r.written) {
        EXPECT_TRUE(written.count(e)) << r.file << ": " << e << " is said to be written";
      }
    }
    // Picture formats no window writes (the section is saved as SVG only).
    for (const char* format : {"PNG", "JPEG", "BMP"})
      EXPECT_EQ(r.file.find(format), std::string::npos) << r.file << " names " << format;
  }
}

// The converter's paragraph names every extension it writes, and only those.
TEST(ReadmeConverter, NamesTheExtensionsItWrites) {
  std::ifstream in(::testing::TestDataDir() / ".." / ".." / "README.md");
  std::string paragraph;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "### The command-line converter") {
      inSection = true;
      continue;
    }
    if (!inSection) continue;
    if (line.rfind("`--help`", 0) == 0 || line.rfind("#", 0) == 0) break;
    paragraph += line + " ";
  }
  ASSERT_FALSE(paragraph.empty()) << "the README's converter section";
  std::set<std::string> named;
  for (std::size_t at = 0; (at = paragraph.find("`.", at)) != std::string::npos;) {
    const std::size_t end = paragraph.find('`', at + 1);
    if (end == std::string::npos) break;
    named.insert(paragraph.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  std::set<std::string> written;
  for (const WriterEntry& writer : DefaultWriterTable().entries)
    if (writer.write) written.insert(writer.extensions.begin(), writer.extensions.end());
  EXPECT_EQ(named, written);
}

// A count of the real-program classes in the README is the count the suite has: a
// figure written once goes stale as cases come.
TEST(ReadmeFigures, TheRealProgramClassesCountedAreTheSuites) {
  const std::filesystem::path source = ::testing::TestDataDir() / ".." / "..";
  std::ifstream readme(source / "README.md");
  ASSERT_TRUE(readme) << "the README";
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  std::size_t classes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source / "tests" / "real")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("test_", 0) != 0 || entry.path().extension() != ".py") continue;
    std::ifstream in(entry.path());
    // As the build registers them: a line "class Name(".
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("class ", 0) != 0) continue;
      const std::size_t open = line.find('(');
      if (open != std::string::npos && line.find_first_not_of(
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", 6) == open)
        ++classes;
    }
  }
  ASSERT_GT(classes, 0u);
  // "39 classes" and "39\nclasses" alike.
  std::string flat = text;
  for (char& c : flat) c = c == '\n' || c == '\r' ? ' ' : c;
  for (std::size_t at = flat.find(" classes"); at != std::string::npos; at = flat.find(" classes", at + 1)) {
    std::size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(flat[start - 1]))) --start;
    if (start == at) continue;
    EXPECT_EQ(flat.substr(start, at - start), std::to_string(classes))
        << "the README counts real-program classes: \"" << flat.substr(start, at + 8 - start) << "\"";
  }
}

}  // namespace
}  // namespace tarv
