/*
 * Checks reading and writing of settings text at three levels: functions over a plain string,
 * edits held in memory over a parsed document, and a file on disk. The string functions are pinned
 * by tables first, then serve as the reference for the held edits in a randomised comparison. The
 * disk tests share a fixture that gives each one an empty folder and clears it afterwards. A plain
 * IniFile puts a successful write on disk at once, while a buffered one keeps its writes in
 * memory, where reads see them, until UpdateFile. Results are mostly compared as raw bytes, so
 * line ends, comments and key spelling count too.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/ini_document.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

// One lookup in a text given as Windows-1251 bytes; the Cyrillic rows are converted from the UTF-8
// source first.
struct ReadCase {
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  bool found;
  // Compared only when found is true; the rows that expect no key leave it empty.
  std::string value;
};

TEST(IniText, ReadsByTheProfileRules) {
  const std::vector<ReadCase> cases = {
      {"plain", "[params]\r\nlang=1\r\n", "params", "lang", true, "1"},
      {"names ignore case", "[Params]\r\nLang = 1\r\n", "params", "LANG", true, "1"},
      {"blanks around names and values", "  [ params ]  \r\n\t key \t=\t v a l \t\r\n", "params", "key",
       true, "v a l"},
      {"LF only", "[a]\nk=v\n", "a", "k", true, "v"},
      {"no line end at the end", "[a]\r\nk=v", "a", "k", true, "v"},
      {"double quotes dropped", "[a]\r\nk=\" x \"\r\n", "a", "k", true, " x "},
      {"single quotes dropped", "[a]\r\nk='x'\r\n", "a", "k", true, "x"},
      {"unmatched quotes kept", "[a]\r\nk=\"x'\r\n", "a", "k", true, "\"x'"},
      {"a lone quote kept", "[a]\r\nk=\"\r\n", "a", "k", true, "\""},
      {"first key wins", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", true, "1"},
      {"first section wins", "[a]\r\nx=0\r\n[A]\r\nk=2\r\n", "a", "k", false, ""},
      {"first section wins when both have it", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", true, "1"},
      {"empty value is present", "[a]\r\nk=\r\n", "a", "k", true, ""},
      {"key without =", "[a]\r\nk\r\n", "a", "k", true, ""},
      {"= inside the value", "[a]\r\nk=x=y\r\n", "a", "k", true, "x=y"},
      {"comment is not a key", "[a]\r\n;k=1\r\nk=2\r\n", "a", "k", true, "2"},
      {"key of another section", "[a]\r\nk=1\r\n[b]\r\n", "b", "k", false, ""},
      {"key before any section", "k=1\r\n[a]\r\n", "a", "k", false, ""},
      {"missing section", "[a]\r\nk=1\r\n", "b", "k", false, ""},
      {"empty text", "", "a", "k", false, ""},
      {"text after the bracket ignored", "[a] ; note\r\nk=1\r\n", "a", "k", true, "1"},
      {"Cyrillic names ignore case", Utf8ToCp1251("[Параметры]\r\nЯзык=ru\r\n"),
       Utf8ToCp1251("пАРАМЕТРЫ"), Utf8ToCp1251("ЯЗЫК"), true, "ru"},
      {"Ё and ё match", Utf8ToCp1251("[Ёж]\r\nk=1\r\n"), Utf8ToCp1251("ёЖ"), "k", true, "1"},
  };
  for (const auto& c : cases) {
    // The preset tells a value that was set to empty from one never set: the row "empty value is
    // present" expects "" and would see "unset" if Find returned true without storing anything.
    std::string value = "unset";
    EXPECT_EQ(ini_text::Find(c.text, c.section, c.key, &value), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
}

// One write: the whole text before and the whole text expected after, so a change to a
// neighbouring line fails the row as well.
struct SetCase {
  const char* name;
  std::string before;
  std::string section, key, value;
  std::string after;
};

// A rewritten line keeps its indent and key spelling but loses the blanks around "=" and after the
// value: "  Lang = 0 " becomes "  Lang=1". Added lines end in CR LF here, and a last line without
// a full line end gets one first, so "x=1\r" turns into "x=1\r\n" before the blank line and the
// new section.
TEST(IniText, AWriteTouchesOnlyItsLine) {
  const std::vector<SetCase> cases = {
      {"into an empty text", "", "params", "lang", "1", "[params]\r\nlang=1\r\n"},
      {"replaces the value in place, keeping the key's spelling and the comments",
       "; top\r\n[Params]\r\n  Lang = 0 \r\n; after\r\nx=2\r\n", "params", "LANG", "1",
       "; top\r\n[Params]\r\n  Lang=1\r\n; after\r\nx=2\r\n"},
      {"only the first of equal keys", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3", "[a]\r\nk=3\r\nk=2\r\n"},
      {"a new key ends its section, before the blank lines",
       "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
      {"a new key after a trailing comment of its section", "[a]\r\nx=1\r\n; c\r\n\r\n", "a", "k",
       "v", "[a]\r\nx=1\r\n; c\r\nk=v\r\n\r\n"},
      {"a new key into an empty section", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
      {"a new key when the last line has no line end", "[a]\r\nx=1", "a", "k", "v",
       "[a]\r\nx=1\r\nk=v\r\n"},
      {"a new section ends the file after one blank line", "[a]\r\nx=1\r\n", "b", "k", "v",
       "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
      {"no second blank line", "[a]\r\nx=1\r\n\r\n", "b", "k", "v", "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
      {"a file ending in a bare CR", "[a]\r\nx=1\r", "b", "k", "v",
       "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
      {"LF lines stay LF", "[a]\nx=1\ny=2\n", "a", "x", "5", "[a]\nx=5\ny=2\n"},
      {"names are trimmed", "", " s ", " k ", "v", "[s]\r\nk=v\r\n"},
      {"the first matching section gets the key", "[a]\r\n[A]\r\n", "A", "k", "v",
       "[a]\r\nk=v\r\n[A]\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini_text::Set(c.before, c.section, c.key, c.value), c.after) << c.name;
    std::string value;
    // Reads the expected text back with the untrimmed names of the row, so the table itself is
    // held to the reading rules: " s " and " k " must find what was stored as [s] and k.
    EXPECT_TRUE(ini_text::Find(c.after, c.section, c.key, &value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

// Many writes held in memory and written out at once give the text that writing
// them one at a time gives, and every read between them sees the writes before it.
TEST(IniText, WritesHeldTogetherEqualWritesOneAtATime) {
  // Several names are meant to meet: "a" and "A" are one section, " b " matches the line "[b]
  // note", and the key \xE0 matches \xC0, the small and capital forms of one Cyrillic letter in
  // Windows-1251. "new" and "NEW2" match no line below, so a write to them has to add a section.
  const std::vector<std::string> sections = {"a", "A", " b ", "params", "new", "NEW2", "\xC0\xE1"};
  const std::vector<std::string> keys = {"k", "K", "x", " common1 ", "\xE0", "z"};
  const std::vector<std::string> lines = {"[a]",  "[A]",  "[params]", "k=1",     " K = 2 ", "x",
                                          "; c",  "",     "  ",       "z='q'",   "[\xC0\xE1]",
                                          "\xC0=3", "common1=5", "[b] note", "k"};
  // A fixed seed repeats the same rounds on each run with the same standard library, so a failing
  // round number can be run again.
  std::mt19937 random(61);
  // The list must not be empty, since size() - 1 would wrap round to the largest value.
  auto pick = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int n = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < n; ++i) {
      text += pick(lines);
      // Out of ten draws one gives no line end, one LF, one a bare CR and seven CR LF. Without a
      // line end the next piece joins the same line, so "[a]" and "k=1" become "[a]k=1", a heading
      // with text after it.
      const int end = std::uniform_int_distribution<int>(0, 9)(random);
      text += end == 0 ? "" : end == 1 ? "\n" : end == 2 ? "\r" : "\r\n";
    }
    // Parsed once per round and const: the edits stay apart from it, which is why each call on
    // them takes the document again.
    const IniDocument doc(text);
    IniEdits edits;
    std::string oneAtATime = text;
    const int writes = std::uniform_int_distribution<int>(1, 8)(random);
    for (int w = 0; w < writes; ++w) {
      const std::string section = pick(sections), key = pick(keys);
      // Writes 0, 3 and 6 store an empty value, which must still count as present; the others
      // carry their number, as in "v4", so a later write to the same key can be told from an
      // earlier one.
      const std::string value = w % 3 == 0 ? "" : "v" + std::to_string(w);
      edits.Set(doc, section, key, value);
      // The reference: each write works on the full text the previous one produced, so nothing is
      // held between them.
      oneAtATime = ini_text::Set(oneAtATime, section, key, value);
      // Reads all 42 pairs of section and key after each write, not just the pair written, so an
      // edit that leaks into another key shows at the write that caused it.
      for (const std::string& rs : sections) {
        for (const std::string& rk : keys) {
          // Both start alike, so when the key is absent the comparison below also catches one side
          // changing the output while the other leaves it.
          std::string held = "-", single = "-";
          ASSERT_EQ(edits.Find(doc, rs, rk, &held), ini_text::Find(oneAtATime, rs, rk, &single))
              << "round " << round << " text [" << text << "] " << rs << "/" << rk;
          EXPECT_EQ(held, single) << "round " << round << " " << rs << "/" << rk;
        }
        // Looked at apart from the keys because a heading with nothing under it is a section that
        // no key lookup can reveal.
        EXPECT_EQ(edits.HasSection(doc, rs), ini_text::HasSection(oneAtATime, rs)) << rs;
      }
    }
    // Equal lookups are not enough: the bytes must match too, which covers the place of new keys,
    // the order of new sections and the line ends.
    ASSERT_EQ(edits.Apply(doc), oneAtATime) << "round " << round << " text [" << text << "]";
  }
}

// Gives each disk test a folder of its own, so tests may count its entries and change its
// permissions freely.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes running side by side out of
    // each other's folders.
    dir_ = fs::temp_directory_path() / ("tarv_ini_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have died before its clean-up; its leftovers would
    // upset the tests that count entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Must come before remove_all: a test that stops while the folder is read-only would otherwise
    // leave files that cannot be deleted.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    // The redirection outlives the fixture object, so it is cleared here even if a test stopped
    // before doing so itself.
    RedirectSettingsFile({});
    fs::remove_all(dir_);
  }
  // Reads past IniFile, so a mistake made alike in its writing and reading cannot hide. A failed
  // read marks the test as failed but does not stop it.
  std::string Bytes(const fs::path& p) const {
    std::string b;
    EXPECT_TRUE(ReadWholeFile(p, b).ok());
    return b;
  }
  // Counts the direct entries of the folder, subfolders included but not their contents. Tests use
  // it to show that a write, refused or done, leaves no extra file beside the settings file.
  int FilesIn() const {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  fs::path dir_;
};

TEST_F(IniFileTest, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
  // Neither the file nor its folder "sub" exists, so the first write has to create both; the reads
  // before it must get by with their defaults.
  IniFile ini(dir_ / "sub" / "prog.in");
  EXPECT_FALSE(ini.Exists());
  EXPECT_EQ(ini.ReadString("params", "lang", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("params", "lang", 7), 7);
  EXPECT_FALSE(ini.SectionExists("params"));
  ASSERT_TRUE(ini.WriteInteger("params", "lang", 1).ok());
  ASSERT_TRUE(ini.WriteBool("params", "common9", true).ok());
  ASSERT_TRUE(ini.WriteString("params", "common5", "5").ok());
  EXPECT_TRUE(ini.Exists());
  EXPECT_EQ(Bytes(ini.Path()), "[params]\r\nlang=1\r\ncommon9=1\r\ncommon5=5\r\n");
  EXPECT_TRUE(ini.KeyExists("PARAMS", "Common9"));
  EXPECT_TRUE(ini.ReadBool("params", "common9", false));
}

// The default -1 is the value of no row, so it shows plainly that a text was rejected. "$1F" is
// hexadecimal, 1 * 16 + 15 = 31, and "0x10" is 16; blanks and quotes go before the number is
// parsed. 99999999999 does not fit 32 bits and gives the default, not a clamped number.
TEST_F(IniFileTest, TypedReadsFallBackOnMalformedValues) {
  fs::path p = dir_ / "t.in";
  ASSERT_TRUE(WriteFileAtomic(p, "[p]\r\na=12\r\nb=x1\r\nc=$1F\r\nd=0x10\r\ne=\r\nf= -4 \r\ng=0\r\n"
                                 "h=99999999999\r\ni=\"3\"\r\n")
                  .ok());
  IniFile ini(p);
  struct {
    const char* key;
    std::int32_t expected;
  } cases[] = {{"a", 12}, {"b", -1}, {"c", 31}, {"d", 16}, {"e", -1},
               {"f", -4}, {"g", 0},  {"h", -1}, {"i", 3},  {"missing", -1}};
  for (auto& c : cases) EXPECT_EQ(ini.ReadInteger("p", c.key, -1), c.expected) << c.key;
  EXPECT_FALSE(ini.ReadBool("p", "g", true));
  // Asked with both defaults, because one answer alone could also come from "x1" being taken as a
  // fixed true or false.
  EXPECT_TRUE(ini.ReadBool("p", "b", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("p", "b", false));
}

TEST_F(IniFileTest, TextsAreWindows1251OnDisk) {
  IniFile ini(dir_ / "c.in");
  ASSERT_TRUE(ini.WriteString("grdser_serie", "ser_Линия", "Точка 1").ok());
  std::string bytes = Bytes(ini.Path());
  // Five Cyrillic letters take five bytes on disk, whereas the UTF-8 strings passed in use ten.
  EXPECT_NE(bytes.find("ser_\xCB\xE8\xED\xE8\xFF=\xD2\xEE\xF7\xEA\xE0 1\r\n"), std::string::npos);
  EXPECT_EQ(ini.ReadString("GRDSER_SERIE", "SER_ЛИНИЯ", ""), "Точка 1");
  // The same key in another case is the same key: rewritten in place.
  ASSERT_TRUE(ini.WriteString("grdser_serie", "SER_линия", "2").ok());
  // The key keeps the spelling of its first write, and there is still a single line for it.
  EXPECT_EQ(Bytes(ini.Path()), "[grdser_serie]\r\nser_\xCB\xE8\xED\xE8\xFF=2\r\n");
}

TEST_F(IniFileTest, CommentsAndForeignLinesSurviveWrites) {
  fs::path p = dir_ / "k.in";
  const std::string before =
      "; settings\r\n[params]\r\nlang=0\r\n; keep me\r\n\r\n[psaxi_axes]\r\nleft=~1~2\r\n";
  ASSERT_TRUE(WriteFileAtomic(p, before).ok());
  IniFile ini(p);
  ASSERT_TRUE(ini.WriteInteger("params", "lang", 1).ok());
  ASSERT_TRUE(ini.WriteString("params", "common1", "3").ok());
  ASSERT_TRUE(ini.WriteString("psaxi_axes", "right", "~x").ok());
  EXPECT_EQ(Bytes(p),
            "; settings\r\n[params]\r\nlang=1\r\n; keep me\r\ncommon1=3\r\n\r\n[psaxi_axes]\r\n"
            "left=~1~2\r\nright=~x\r\n");
}

// Each of these would read back as something else. "Horizontal\rBar" would split into k=Horizontal
// and a key Bar, and the key "k=z" with value 1 would give the line "k=z=1", which is key k with
// value "z=1".
TEST_F(IniFileTest, RefusedWritesFailAndLeaveTheFileAlone) {
  fs::path p = dir_ / "r.in";
  const std::string before = "[a]\r\nk=1\r\n";
  ASSERT_TRUE(WriteFileAtomic(p, before).ok());
  IniFile ini(p);
  struct {
    const char* name;
    std::string section, key, value;
  } cases[] = {
      {"CR in the value", "a", "k", "Horizontal\rBar"},
      {"LF in the value", "a", "k", "x\ny"},
      {"CR LF in the key", "a", "k\r\nz", "1"},
      {"LF in the section", "a\nb", "k", "1"},
      {"empty key", "a", "  ", "1"},
      {"empty section", "", "k", "1"},
      {"= in the key", "a", "k=z", "1"},
      {"] in the section", "a]b", "k", "1"},
      {"key that reads as a section", "a", "[x", "1"},
      {"key that reads as a comment", "a", ";x", "1"},
  };
  for (auto& c : cases) {
    Status s = ini.WriteString(c.section, c.key, c.value);
    EXPECT_FALSE(s.ok()) << c.name;
    // The message has to name the file, so that the user can tell which one was not saved.
    EXPECT_NE(s.message().find("r.in"), std::string::npos) << c.name << ": " << s.message();
    EXPECT_EQ(Bytes(p), before) << c.name;
  }
  EXPECT_EQ(FilesIn(), 1);
}

TEST_F(IniFileTest, AnUnwritableFolderIsAFailureNotALoss) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  fs::path p = dir_ / "w.in";
  ASSERT_TRUE(WriteFileAtomic(p, "[a]\r\nk=1\r\n").ok());
  // Creating or renaming a file needs write permission on its folder; the file's own permissions
  // stay as they were.
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  IniFile ini(p);
  EXPECT_FALSE(ini.WriteString("a", "k", "2").ok());
  EXPECT_FALSE(ini.WriteString("b", "k", "2").ok());
  // Storing the value already there needs no write, so it succeeds even in a folder that would
  // refuse one.
  EXPECT_TRUE(ini.WriteString("a", "k", "1").ok());  // nothing to change
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Bytes(p), "[a]\r\nk=1\r\n");
}

// These refusals do not hang on the permissions of the user, so unlike the tests that skip for
// root this one runs for everybody.
TEST_F(IniFileTest, WritesThatCannotBeSavedFailWhoeverRuns) {
  // A folder that is a file, a read-only system file, and a "file" that is a folder.
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plain", "x").ok());
  EXPECT_FALSE(IniFile(dir_ / "plain" / "x.in").WriteString("a", "k", "1").ok());
  EXPECT_EQ(Bytes(dir_ / "plain"), "x");
  if (fs::exists("/proc/version")) {
    EXPECT_FALSE(IniFile("/proc/version").WriteString("a", "k", "1").ok());
  }
  // The inner folder is there to show at the end that nothing was cleared away to make room for a
  // file.
  fs::create_directories(dir_ / "folder.in" / "inside");
  IniFile folder(dir_ / "folder.in");
  EXPECT_FALSE(folder.Exists());
  EXPECT_EQ(folder.ReadString("a", "k", "d"), "d");
  EXPECT_FALSE(folder.WriteString("a", "k", "1").ok());
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.in" / "inside"));
}

TEST_F(IniFileTest, AnUnreadableFileIsNeverOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads anything";
  fs::path p = dir_ / "u.in";
  ASSERT_TRUE(WriteFileAtomic(p, "[a]\r\nk=1\r\nother=keep\r\n").ok());
  // Only reading is taken away; the file and its folder stay writable. A writer that took the
  // unreadable file for an empty one could therefore save, and would lose the line other=keep.
  fs::permissions(p, fs::perms::owner_read, fs::perm_options::remove);
  IniFile ini(p);
  EXPECT_EQ(ini.ReadString("a", "k", "d"), "d");
  EXPECT_FALSE(ini.WriteString("a", "k", "2").ok());
  fs::permissions(p, fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(Bytes(p), "[a]\r\nk=1\r\nother=keep\r\n");
}

// A settings file whose links lead round in a loop or to nothing is no file: it
// reads as empty, the reason is said, in the language of the texts shown, as of a
// pipe there, and a save is refused, worded as a write, the links left as they were
// (the save followed the link to nothing and made its file).
TEST_F(IniFileTest, ASettingsFileWhoseLinksLeadNowhereIsSaidAndLeftAlone) {
  // Targets are relative to the folder of the link. Each row runs once in each language, and both
  // links are made anew every time.
  const struct {
    const char* what;
    const char* target;  // of s.in; "s.in" beside it as s.back: a loop
    const char* russian;
    const char* english;
  } cases[] = {{"a loop", "s.back", "слишком много уровней символических ссылок",
                "its symbolic links lead too deep or round in a loop"},
               {"a link to nothing", "s.nowhere", "это ссылка на несуществующий файл",
                "a link to a file that does not exist"}};
  for (const auto& c : cases) {
    for (const int language : {kLanguageRussian, kLanguageEnglish}) {
      SCOPED_TRACE(std::string(c.what) + (language == kLanguageEnglish ? ", English" : ", Russian"));
      testing::MessageLanguageScope scope(language);
      const fs::path path = dir_ / "s.in";
      fs::create_symlink(c.target, path);
      // Closes the loop: s.in points to s.back, which points back to s.in.
      if (std::string(c.target) == "s.back") fs::create_symlink("s.in", dir_ / "s.back");
      IniFile ini = IniFile::Buffered(path, path);
      EXPECT_FALSE(ini.Exists());
      EXPECT_EQ(ini.ReadString("a", "k", "d"), "d");
      const bool en = language == kLanguageEnglish;
      EXPECT_EQ(ini.ReadProblem().message(), (en ? "Cannot read file " : "Не удалось прочитать файл ") +
                                                 path.string() + ": " + (en ? c.english : c.russian));
      // Compared by its beginning, unlike the read message above, so the write message may go on
      // after the reason.
      EXPECT_TRUE(ini.WriteString("a", "k", "2").message().starts_with(
          (en ? "Cannot write file " : "Не удалось записать файл ") + path.string() + ": " +
          (en ? c.english : c.russian)));
      EXPECT_FALSE(ini.UpdateFile().ok());
      EXPECT_EQ(fs::read_symlink(path), c.target);
      // If the save had followed the link, the file it names would exist now.
      EXPECT_FALSE(fs::exists(dir_ / "s.nowhere"));
      // Removes the links themselves, not what they point to; creating them again next time would
      // throw if they were still there. Removing s.back when the row made none is no error.
      fs::remove(path);
      fs::remove(dir_ / "s.back");
    }
  }
}

TEST_F(IniFileTest, TheSettingsFileIsNamedAfterTheExecutable) {
  fs::path exe = ExecutablePath();
  fs::path named = SettingsFilePath();
  EXPECT_EQ(named.filename(), exe.stem().string() + ".in");
  // The place beside the program is expected only if this user can write there; a read-only build
  // folder must not fail the test.
  if (::access(exe.parent_path().c_str(), W_OK) == 0) {
    EXPECT_EQ(named.parent_path(), exe.parent_path());
  }

  RedirectSettingsFile(dir_ / "x.in");
  EXPECT_EQ(SettingsFilePath(), dir_ / "x.in");
  // An empty path ends the redirection, and the path found at the start must come back.
  RedirectSettingsFile({});
  EXPECT_EQ(SettingsFilePath(), named);
}

TEST_F(IniFileTest, ABufferedFileIsReadOnceAndWrittenOnceAtItsUpdate) {
  const fs::path p = dir_ / "b.in";
  ASSERT_TRUE(WriteFileAtomic(p, "; mine\r\n[params]\r\nlang=0\r\n[other]\r\nkeep=1\r\n").ok());
  IniFile ini = IniFile::Buffered(p, p);
  // Swaps the file after the object was made. The read below still gives 0, not 1, which shows
  // that the text was taken at construction.
  ASSERT_TRUE(WriteFileAtomic(p, "[params]\r\nlang=1\r\n").ok());  // read already
  EXPECT_EQ(ini.ReadInteger("params", "lang", -1), 0);
  ASSERT_TRUE(WriteFileAtomic(p, "; mine\r\n[params]\r\nlang=0\r\n[other]\r\nkeep=1\r\n").ok());

  // The inode number serves as the sign of a write: an atomic save puts a new file in place of the
  // old one, so an unchanged number means no save happened.
  struct stat before {};
  ASSERT_EQ(::stat(p.c_str(), &before), 0);
  for (int k = 1; k <= 40; ++k) ASSERT_TRUE(ini.WriteInteger("params", "common" + std::to_string(k), k).ok());
  ASSERT_TRUE(ini.WriteInteger("params", "lang", 1).ok());
  ASSERT_TRUE(ini.WriteString("new", "key", "value").ok());
  EXPECT_EQ(ini.ReadInteger("params", "common40", -1), 40);
  EXPECT_EQ(ini.ReadInteger("params", "lang", -1), 1);
  EXPECT_TRUE(ini.SectionExists("new"));
  struct stat during {};
  ASSERT_EQ(::stat(p.c_str(), &during), 0);
  EXPECT_EQ(during.st_ino, before.st_ino) << "written before the update";

  ASSERT_TRUE(ini.UpdateFile().ok());
  const std::string written = Bytes(p);
  EXPECT_EQ(written.rfind("; mine\r\n[params]\r\nlang=1\r\ncommon1=1\r\n", 0), 0u) << written;
  // The forty new keys end their own section, ahead of [other], and the new section comes last
  // after one blank line.
  EXPECT_NE(written.find("common40=40\r\n[other]\r\nkeep=1\r\n\r\n[new]\r\nkey=value\r\n"),
            std::string::npos)
      << written;
  EXPECT_EQ(FilesIn(), 1);

  // Nothing changed: nothing is written.
  struct stat saved {};
  ASSERT_EQ(::stat(p.c_str(), &saved), 0);
  IniFile again = IniFile::Buffered(p, p);
  // Writes the value already stored, so the update has no difference to save and the inode must
  // stay.
  ASSERT_TRUE(again.WriteInteger("params", "lang", 1).ok());
  ASSERT_TRUE(again.UpdateFile().ok());
  struct stat after {};
  ASSERT_EQ(::stat(p.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, saved.st_ino);
}

// The object reads from the first path and saves to the second, whose folder does not exist yet.
// The saved file holds the whole text, not just the edits: common35 and [psaxi_axes] are carried
// over though the test never writes them, and the installed file keeps its bytes.
TEST_F(IniFileTest, WhatIsReadFromOneFileIsWrittenToAnother) {
  const fs::path installed = dir_ / "program" / "tarv.in";
  const fs::path own = dir_ / "user" / "tarv.in";
  const std::string text = "[params]\r\ncommon35=48\r\n[psaxi_axes]\r\nleft=~1\r\n";
  fs::create_directories(installed.parent_path());
  ASSERT_TRUE(WriteFileAtomic(installed, text).ok());
  IniFile ini = IniFile::Buffered(installed, own);
  EXPECT_TRUE(ini.Exists());
  EXPECT_EQ(ini.ReadInteger("params", "common35", 24), 48);
  EXPECT_EQ(ini.Path(), own);
  ASSERT_TRUE(ini.WriteInteger("params", "lang", 1).ok());
  ASSERT_TRUE(ini.UpdateFile().ok());
  EXPECT_EQ(Bytes(installed), text);
  EXPECT_EQ(Bytes(own), "[params]\r\ncommon35=48\r\nlang=1\r\n[psaxi_axes]\r\nleft=~1\r\n");
}

TEST_F(IniFileTest, ASettingsFileBesideAReadOnlyProgramIsReadAndTheUsersCopyWritten) {
  const fs::path program = dir_ / "program";
  const fs::path user = dir_ / "config";
  const fs::path exe = program / "tarvprotocol";
  fs::create_directories(program);
  fs::create_directories(user);
  const fs::path beside = program / "tarvprotocol.in";
  const fs::path own = user / "tarvprotocol.in";
  // Sets the time by hand, since two files written moments apart could not be relied on to differ
  // in age.
  auto age = [](const fs::path& p, int seconds) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
  };
  // An age matters only if its file is present. Whether the folder is writable is passed as a
  // flag, so no permissions are changed. With ages 10 and 100 the installed file is newer and is
  // the one read, yet the write still goes to the user's copy.
  struct Case {
    const char* name;
    bool writable, installed, users;
    int installedAge, usersAge;  // seconds ago
    fs::path read, write;
  } cases[] = {
      {"writable program folder", true, true, true, 100, 10, beside, beside},
      {"read-only folder, installation's file only", false, true, false, 10, 0, beside, own},
      {"read-only folder, the user's copy is newer", false, true, true, 100, 10, own, own},
      {"read-only folder, the installation's file is newer", false, true, true, 10, 100, beside, own},
      {"read-only folder without a file", false, false, true, 0, 10, own, own},
      {"nothing anywhere", false, false, false, 0, 0, own, own},
  };
  for (const Case& c : cases) {
    // Each row starts with neither file, or one left by the row before would be found.
    fs::remove(beside);
    fs::remove(own);
    if (c.installed) {
      ASSERT_TRUE(WriteFileAtomic(beside, "[params]\r\nlang=1\r\n").ok());
      age(beside, c.installedAge);
    }
    if (c.users) {
      ASSERT_TRUE(WriteFileAtomic(own, "[params]\r\nlang=0\r\n").ok());
      age(own, c.usersAge);
    }
    const SettingsFiles f = LocateSettingsFiles(exe, c.writable, user);
    EXPECT_EQ(f.read, c.read) << c.name;
    EXPECT_EQ(f.write, c.write) << c.name;
  }
}

TEST_F(IniFileTest, AReadOnlySettingsFileIsNotReplaced) {
  const fs::path p = dir_ / "ro.in";
  const std::string before = "[params]\r\nlang=0\r\n";
  ASSERT_TRUE(WriteFileAtomic(p, before).ok());
  // The folder stays writable, so a rename over the file would go through; the refusal has to come
  // from the mode of the file itself.
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  EXPECT_FALSE(IniFile(p).WriteInteger("params", "lang", 1).ok());
  IniFile buffered = IniFile::Buffered(p, p);
  // Succeeds because it changes memory only; the read-only file is met at UpdateFile, whose status
  // must therefore be checked.
  ASSERT_TRUE(buffered.WriteInteger("params", "lang", 1).ok());
  const Status s = buffered.UpdateFile();
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("ro.in"), std::string::npos) << s.message();
  EXPECT_EQ(Bytes(p), before);
  EXPECT_EQ(FilesIn(), 1);
  // The refused edit is kept: once the file may be written, the next update writes it.
  EXPECT_EQ(buffered.ReadInteger("params", "lang", -1), 1);
  ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
  ASSERT_TRUE(buffered.UpdateFile().ok());
  EXPECT_EQ(IniFile(p).ReadInteger("params", "lang", -1), 1);
}

}  // namespace
}  // namespace tarv
