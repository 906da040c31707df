// Settings files saved by other editors: a UTF-8 byte-order mark and CR-only line
// ends read as the program's own, and a write keeps one [params] section; a UTF-16
// file is refused with a message and never written over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "support/language_guard.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(p, bytes).ok()) << p;
  return bytes;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) out.push_back('\0');
    out.push_back(c);
    if (!bigEndian) out.push_back('\0');
  }
  return out;
}

TEST(IniFileEncoding, ByteOrderMarkAndCrOnlyLineEndsReadAndKeepOneSection) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[params]\r\nlang=1\r\ncommon37=2,5\r\n"},
      {"CR-only line ends", "[params]\rlang=1\rcommon37=2,5\r"},
      {"both", "\xEF\xBB\xBF[params]\rlang=1\rcommon37=2,5"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path file = dir.Write("tarvprotocol.in", c.bytes);
    {
      IniFile ini = IniFile::Buffered(file, file);
      EXPECT_TRUE(ini.ReadProblem().ok()) << c.what;
      EXPECT_EQ(ini.ReadInteger("params", "lang", 0), 1) << c.what;
      EXPECT_EQ(ini.ReadString("params", "common37", ""), "2,5") << c.what;
      ASSERT_TRUE(ini.WriteInteger("params", "lang", 0).ok()) << c.what;
      ASSERT_TRUE(ini.WriteInteger("params", "common35", 48).ok()) << c.what;
      ASSERT_TRUE(ini.UpdateFile().ok()) << c.what;
    }
    const std::string written = Slurp(file);
    EXPECT_EQ(Count(written, "[params]"), 1u) << c.what << ": " << written;
    EXPECT_EQ(written.rfind("[params]\r\n", 0), 0u) << c.what << ": the mark is gone, lines end in CR LF";
    IniFile again(file);
    EXPECT_EQ(again.ReadInteger("params", "lang", -1), 0) << c.what;
    EXPECT_EQ(again.ReadInteger("params", "common35", -1), 48) << c.what;
    EXPECT_EQ(again.ReadString("params", "common37", ""), "2,5") << c.what;
  }
}

// Another editor's UTF-8 text reads as the same letters, and is written back in the
// file's own code page.
TEST(IniFileEncoding, Utf8TextAfterTheMarkReadsAsItsLetters) {
  testing::TempDir dir;
  const fs::path file = dir.Write("s.in", "\xEF\xBB\xBF[params]\r\nname=Профиль 1\r\n");
  IniFile ini = IniFile::Buffered(file, file);
  EXPECT_EQ(ini.ReadString("params", "name", ""), "Профиль 1");
  ASSERT_TRUE(ini.WriteString("params", "lang", "1").ok());
  ASSERT_TRUE(ini.UpdateFile().ok());
  EXPECT_EQ(Slurp(file), "[params]\r\nname=" + Utf8ToCp1251("Профиль 1") + "\r\nlang=1\r\n");
}

TEST(IniFileEncoding, Utf16IsRefusedWithAMessageAndNeverWrittenOver) {
  struct Case {
    int language;
    bool bigEndian;
    const char* start;
  } cases[] = {
      {kLanguageRussian, false, "Файл настроек "},
      {kLanguageEnglish, true, "The settings file "},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope language(c.language);
    testing::TempDir dir;
    const std::string bytes = Utf16("[params]\r\nlang=1\r\n", c.bigEndian);
    const fs::path file = dir.Write("s.in", bytes);
    IniFile ini = IniFile::Buffered(file, file);
    EXPECT_TRUE(ini.Exists());
    const Status problem = ini.ReadProblem();
    ASSERT_FALSE(problem.ok());
    EXPECT_EQ(problem.message().rfind(c.start, 0), 0u) << problem.message();
    EXPECT_NE(problem.message().find("UTF-16"), std::string::npos) << problem.message();
    EXPECT_EQ(ini.ReadInteger("params", "lang", 7), 7) << "nothing is read";
    const Status write = ini.WriteInteger("params", "lang", 0);
    EXPECT_FALSE(write.ok());
    EXPECT_EQ(write.message(), problem.message());
    EXPECT_FALSE(ini.UpdateFile().ok());
    EXPECT_EQ(Slurp(file), bytes) << "the user's file stays as it was";
  }
}

// A settings file with zero bytes that is no UTF-16 (what a power cut leaves, or one
// stray byte) is read: a run at the end is dropped, one elsewhere ends its line; the
// next save writes the values without it. UTF-16 without a mark is still refused.
TEST(IniFileEncoding, ZeroBytesThatAreNoUtf16AreReadPast) {
  using namespace std::string_literals;
  const std::string text = "[params]\r\nlang=1\r\ncommon37=2,5\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a run at the end", text + std::string(4096, '\0')},
      {"one at the end", text + "\0"s},
      {"one alone on its line", "[params]\r\nlang=1\r\n\0\r\ncommon37=2,5\r\n"s},
      {"a run between lines", "[params]\r\nlang=1\r\n"s + std::string(100, '\0') + "common37=2,5\r\n"},
      {"a run for a line end", "[params]\r\nlang=1"s + std::string(3, '\0') + "common37=2,5"},
      {"after a UTF-8 mark", "\xEF\xBB\xBF"s + text + std::string(16, '\0')},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path file = dir.Write("tarvprotocol.in", c.bytes);
    {
      IniFile ini = IniFile::Buffered(file, file);
      EXPECT_TRUE(ini.ReadProblem().ok()) << c.what << ": " << ini.ReadProblem().message();
      EXPECT_EQ(ini.ReadInteger("params", "lang", 0), 1) << c.what;
      EXPECT_EQ(ini.ReadString("params", "common37", ""), "2,5") << c.what;
      ASSERT_TRUE(ini.WriteInteger("params", "common35", 48).ok()) << c.what;
      ASSERT_TRUE(ini.UpdateFile().ok()) << c.what;
    }
    const std::string written = Slurp(file);
    EXPECT_EQ(written.find('\0'), std::string::npos) << c.what;
    EXPECT_EQ(Count(written, "[params]"), 1u) << c.what;
    IniFile again(file);
    EXPECT_EQ(again.ReadInteger("params", "lang", -1), 1) << c.what;
    EXPECT_EQ(again.ReadString("params", "common37", ""), "2,5") << c.what;
    EXPECT_EQ(again.ReadInteger("params", "common35", -1), 48) << c.what;
  }
  for (bool bigEndian : {false, true}) {
    testing::TempDir dir;
    const std::string bytes = Utf16("[params]\r\nlang=1\r\n", bigEndian).substr(2);  // no mark
    const fs::path file = dir.Write("s.in", bytes);
    IniFile ini = IniFile::Buffered(file, file);
    EXPECT_NE(ini.ReadProblem().message().find("UTF-16"), std::string::npos) << bigEndian;
    EXPECT_FALSE(ini.UpdateFile().ok());
    EXPECT_EQ(Slurp(file), bytes);
  }
}

// A value with a zero byte inside it is not taken (its default is), and the file
// says which; values whose line end a zero run replaced are read as before.
TEST(IniFileEncoding, AValueWithAZeroByteIsRefusedAndNamed) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::string common37;  // "" when refused
    std::string notice;    // the names ReadNotice gives
  } cases[] = {
      {"[params]\r\nlang=1\r\ncommon37=1\0 3\r\n"s, "", "[params] common37"},
      // A zero at the very end is what a power cut leaves: the value stands.
      {"[params]\r\nlang=1\r\ncommon37=1\0"s, "1", ""},
      {"[params]\r\nlang=1\r\ncommon37=1\0\r\n[other]\r\nk=\0x\r\n"s, "", "[params] common37, [other] k"},
      {"[params]\r\nlang=1\0\0\0common37=2,5"s, "2,5", ""},
      {"[params]\r\nlang=1\0[other]\r\ncommon37=2,5"s, "", ""},
      {"[params]\r\n;comment=\0x\r\nlang=1\r\n"s, "", ""},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope english(kLanguageEnglish);
    testing::TempDir dir;
    const fs::path file = dir.Write("s.in", c.bytes);
    IniFile ini = IniFile::Buffered(file, file);
    EXPECT_TRUE(ini.ReadProblem().ok()) << c.bytes;
    EXPECT_EQ(ini.ReadInteger("params", "lang", 0), 1) << c.bytes;
    EXPECT_EQ(ini.ReadString("params", "common37", ""), c.common37) << c.bytes;
    if (c.notice.empty()) {
      EXPECT_EQ(ini.ReadNotice(), "") << c.bytes;
    } else {
      const bool one = c.notice.find(',') == std::string::npos;
      EXPECT_NE(ini.ReadNotice().find(file.string() + (one ? ": the value of " : ": the values of ") + c.notice +
                                      (one ? " holds a zero byte" : " hold zero bytes")),
                std::string::npos)
          << ini.ReadNotice();
    }
    // Nothing changed, yet the save writes the file clean, and it reads back.
    ASSERT_TRUE(ini.UpdateFile().ok());
    const std::string written = Slurp(file);
    EXPECT_EQ(written.find('\0'), std::string::npos) << c.bytes;
    IniFile again = IniFile::Buffered(file, file);
    EXPECT_EQ(again.ReadNotice(), "");
    EXPECT_EQ(again.ReadInteger("params", "lang", 0), 1) << c.bytes;
    ASSERT_TRUE(again.UpdateFile().ok());
    EXPECT_EQ(Slurp(file), written) << "write, read, write";
  }
}

// Marks before the text: every one is dropped, FE FF or FF FE followed by no zero
// at every other place included, and the save writes the text without them.
TEST(IniFileEncoding, EveryLeadingMarkIsDroppedAndTheSaveReadsBack) {
  using namespace std::string_literals;
  const std::string text = "[params]\r\nlang=1\r\n";
  for (const std::string& head : {"\xEF\xBB\xBF\xEF\xBB\xBF"s, "\xEF\xBB\xBF\xFE\xFF"s, "\xFE\xFF"s, "\xFF\xFE"s,
                                  "\xEF\xBB\xBF\xFF\xFE\xEF\xBB\xBF"s, "\0\xEF\xBB\xBF"s}) {
    testing::TempDir dir;
    const fs::path file = dir.Write("s.in", head + text);
    {
      IniFile ini = IniFile::Buffered(file, file);
      EXPECT_TRUE(ini.ReadProblem().ok()) << ini.ReadProblem().message();
      EXPECT_EQ(ini.ReadInteger("params", "lang", 0), 1);
      ASSERT_TRUE(ini.WriteInteger("params", "lang", 1).ok());
      ASSERT_TRUE(ini.UpdateFile().ok());
    }
    EXPECT_EQ(Slurp(file), text);
  }
}


}  // namespace
}  // namespace tarv
