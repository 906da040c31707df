// Files made to hurt, through every reader the open command and the project menu
// reach: a pipe, a device or a folder behind the name, a line no record can be, a
// binary file. Each is refused at once with one message that names the file once
// and quotes printable text only; the open survey stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/file_context.h"
#include "files/file_texts.h"
#include "files/project_file.h"
#include "files/relief_file.h"
#include "files_fixture.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "support/same_draft.h"
#include "support/bytes_read.h"

namespace tarv {
namespace {

using HostileFiles = testing::FilesTest;

// One way into a reader: switch mode, open-dialog filter, extension of the name.
struct Entry {
  const char* name;
  int mode;
  int filter;
  const char* extension;
};

constexpr Entry kEntries[] = {
    {"project", kSwitchUniversal, 1, ".qkp"},
    {"column text .q2d", kSwitchUniversal, 2, ".q2d"},
    {"column text .cht", kSwitchUniversal, 2, ".cht"},
    {"column text, other extension", kSwitchUniversal, 2, ".xyz"},
    {"comma-separated", kSwitchUniversal, 2, ".csv"},
    {"ABEM, then Syscal", kSwitchUniversal, 2, ".txt"},
    {"IP time windows, then Res2dInv", kSwitchUniversal, 2, ".dat"},
    {"RUD data", kSwitchRudMn, 2, ".txt"},
    {"RUD protocol", kSwitchRudMn, 3, ".txt"},
    {"RUD protocol with data", kSwitchRudAbmn, 4, ".txt"},
    {"RUD generic filter", kSwitchRudMn, 5, ".dat"},
    {"ZUDe64 protocol", kSwitchZude64, 2, ".swi"},
    {"ZIRE-24 data", kSwitchZude64, 3, ".txt"},
    {"ZUDe64 generic filter", kSwitchZude64, 4, ".csv"},
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Valid UTF-8 without control characters.
void ExpectPrintable(const std::string& message) {
  for (std::size_t i = 0; i < message.size();) {
    const char32_t cp = NextUtf8CodePoint(message, i);
    ASSERT_NE(cp, kInvalidCodePoint) << message;
    ASSERT_GE(cp, U' ') << message;
    ASSERT_NE(cp, U'\x7F') << message;
  }
}

class HostileOpen : public HostileFiles {
 protected:
  // Opens `file` through `e` with a small survey open; the survey must stay.
  std::string OpenRefused(const Entry& e, const std::filesystem::path& file) {
    SetMode(e.mode);
    model = SurveyModel();
    model.Electrodes = testing::Line(4, 5);
    model.Measurements = {testing::Quad(0, 1, 2, 3)};
    const SurveyModel before = model;
    prompt = ScriptedPrompt();
    FileContext ctx = Context();
    const FileCommandResult r = OpenCommand(ctx, file, e.filter);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(Field(model.Electrodes, &elecrec::x), Field(before.Electrodes, &elecrec::x));
    EXPECT_EQ(model.Measurements.size(), before.Measurements.size());
    const std::vector<std::string> shown = prompt.Messages();
    EXPECT_EQ(shown.size(), 1u);
    return shown.empty() ? std::string() : shown.front();
  }
  static std::vector<double> Field(const elecarray& e, double elecrec::*f) { return testing::Field(e, f); }
};

TEST_F(HostileOpen, OnlyRegularFilesAreReadWithOnePrefix) {
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.name);
    const std::filesystem::path base = dir / (std::string("in") + std::to_string(&e - kEntries));
    std::filesystem::create_directories(base);
    const std::string ext = e.extension;
    const std::filesystem::path folder = base / ("folder" + ext);
    const std::filesystem::path fifo = base / ("pipe" + ext);
    const std::filesystem::path device = base / ("zero" + ext);
    const std::filesystem::path missing = base / ("missing" + ext);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", device);
    struct Case {
      std::filesystem::path file;
      const char* reason;
    } cases[] = {{folder, "it is a folder"},
                 {fifo, "not a regular file (a pipe, a device or a socket)"},
                 {device, "not a regular file (a pipe, a device or a socket)"},
                 {missing, "there is no such file or folder"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file.filename().string());
      const std::string message = OpenRefused(e, c.file);
      EXPECT_EQ(message, "Cannot read file " + c.file.filename().string() + ": " + c.reason);
      EXPECT_EQ(Count(message, "Cannot"), 1u);
    }
  }
}

TEST_F(HostileOpen, MessagesSpeakRussianWithOnePrefixToo) {
  SetMessageLanguage(kLanguageRussian);
  const std::filesystem::path folder = dir / "dir.qkp";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(OpenRefused(kEntries[0], folder), "Не удалось прочитать файл dir.qkp: это каталог");
}

// No record line is that long: the line is refused before it is split, so that its
// words cost nothing; with a header in front it used to load as one row.
TEST_F(HostileOpen, ALineLongerThanAnyRecordIsRefused) {
  const std::string longLine(kMaxInputLineBytes + 1, '1');
  std::string words;
  while (words.size() <= kMaxInputLineBytes) words += "0 ";
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.name);
    for (const std::string& line : {longLine, words}) {
      const std::filesystem::path file = WriteFile(std::string("long") + e.extension, "c1 c2 p1 p2 res\r\n" + line + "\r\n");
      const std::string message = OpenRefused(e, file);
      EXPECT_EQ(message, "Cannot read file " + file.filename().string() + ": line 2: the line holds " +
                             std::to_string(line.size()) + " bytes: no record line is longer than 65536 bytes");
    }
  }
  // A line of exactly the most bytes, with its CR LF, is no longer than a record may be.
  SetMode(kSwitchUniversal);
  std::string longest = "0 5 10 15 1";
  longest += std::string(kMaxInputLineBytes - longest.size(), ' ');
  const std::filesystem::path file = WriteFile("longest.q2d", "c1 c2 p1 p2 res\r\n" + longest + "\r\n5 10 15 20 2\r\n");
  FileContext ctx = Context();
  EXPECT_TRUE(OpenCommand(ctx, file, 2).done);
}

using testing::ProcessBytesRead;

// `head` followed by zero bytes up to `size` (sparse: no room on the disk).
std::filesystem::path SparseFile(const std::filesystem::path& path, std::string_view head, std::uint64_t size) {
  std::ofstream(path, std::ios::binary) << head;
  std::filesystem::resize_file(path, size);
  return path;
}

// The head every read takes first, read once or twice (the look, then the
// reader's), and what else the process reads meanwhile (/proc/self/io itself).
constexpr std::uint64_t kReadEarly = 2 * (kReadHeadBytes + 1) + (64u << 10);

// A wrong file is refused where it goes wrong, by every reader: what was read up to
// there is all that is read (counted as the bytes the process reads through the
// system, /proc/self/io), however large the file. An empty file is said to be empty.
TEST_F(HostileOpen, AWrongFileIsRefusedWhereItGoesWrongWithoutBeingReadWhole) {
  constexpr std::uint64_t kGigabytes = std::uint64_t{4} << 30;
  const std::string header = "c1 c2 p1 p2 res\r\n";
  std::mt19937 random(7);
  std::string junk;
  while (junk.size() < 60000) {
    const char c = static_cast<char>(random() & 0xFF);
    junk += c == '\n' ? 'x' : c;
    if (junk.size() % 300 == 0) junk += '\n';  // lines, so that a reader gets past the first
  }
  junk[0] = 'x';  // not a UTF-16 byte-order mark
  const std::string moreThan = "the line holds more than ";
  const std::string noRecord = " bytes: no record line is longer than 65536 bytes";
  struct Case {
    const char* name;
    std::string head;
    std::uint64_t size;  // zeros after the head up to it; 0: the head alone
    std::string said;    // after "Cannot read file <name>: "; empty: any refusal
  } cases[] = {
      {"empty", "", 0, "the file is empty"},
      {"blank lines", "\r\n \t\r\n\n\r\n", 0, "the file is empty"},
      {"zero bytes", "", kGigabytes, "the file holds no text, only zero bytes (more than 262144 of them)"},
      {"a UTF-8 mark, then zero bytes", "\xEF\xBB\xBF", kGigabytes,
       "the file holds no text, only zero bytes (more than 262144 of them)"},
      {"a header, then a line of zeros", header, kGigabytes,
       "line 2: " + moreThan + std::to_string(kReadHeadBytes - header.size()) + noRecord},
      {"a header, then a line of megabytes", header + std::string(8u << 20, '1') + "\r\n", 0,
       "line 2: " + moreThan + std::to_string(kReadHeadBytes - header.size()) + noRecord},
      {"binary, then zeros", junk, kGigabytes, ""},
  };
  for (const Entry& e : kEntries) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ", " + c.name);
      const std::filesystem::path file = dir / (std::string("wrong") + e.extension);
      SparseFile(file, c.head, std::max<std::uint64_t>(c.size, c.head.size()));
      const std::uint64_t before = ProcessBytesRead();
      const std::string message = OpenRefused(e, file);
      const std::uint64_t read = ProcessBytesRead() - before;
      const std::string prefix = "Cannot read file " + file.filename().string() + ": ";
      if (c.said.empty()) {
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        ExpectPrintable(message);
      } else {
        EXPECT_EQ(message, prefix + c.said);
      }
      EXPECT_LE(read, kReadEarly) << "bytes read of a file of " << std::filesystem::file_size(file);
      std::filesystem::remove(file);
    }
  }
  // The Russian texts.
  SetMessageLanguage(kLanguageRussian);
  const std::filesystem::path empty = WriteFile("empty.q2d", "");
  EXPECT_EQ(OpenRefused(kEntries[1], empty), "Не удалось прочитать файл empty.q2d: файл пуст");
  const std::filesystem::path zeros = SparseFile(dir / "zeros.dat", "", kGigabytes);
  EXPECT_EQ(OpenRefused(kEntries[6], zeros),
            "Не удалось прочитать файл zeros.dat: в файле нет текста, только нулевые байты (их больше 262144)");
}

// The first lines of another kind of file, then lines that could be of any: each
// reader that tells its kind by its first lines refuses the file at them, or passes
// it on to the next reader, without reading it whole; the message is the one the
// whole file gets.
TEST_F(HostileOpen, FirstLinesOfAnotherKindAreRefusedWithoutTheRest) {
  std::string rest;
  while (rest.size() < (4u << 20)) rest += "0 1 2 3 4\r\n";
  struct Case {
    const char* name;
    int mode;
    int filter;
    const char* extension;
    std::string first;
  } cases[] = {
      {"column text", kSwitchUniversal, 2, ".q2d", "%PDF-1.4 x y z\r\n"},
      {"column text of another name", kSwitchUniversal, 2, ".xyz", "<?xml version=\"1.0\"?>\r\n"},
      {"IP time windows, then Res2dInv", kSwitchUniversal, 2, ".dat", "title\r\n1 2 3\r\n"},
      {"ABEM, then Syscal", kSwitchUniversal, 2, ".txt", "%PDF-1.4\r\n"},
      {"2-D IP, then column text", kSwitchUniversal, 2, ".ip2", "MZ\x90\r\n"},
      {"comma-separated", kSwitchUniversal, 2, ".csv", "Name,Date,Amount\r\n"},
      {"comma-separated in the ZUDe64 mode", kSwitchZude64, 4, ".csv", "x;y;z\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Entry e{c.name, c.mode, c.filter, c.extension};
    // The message of the short file, which is read whole.
    const std::string whole = OpenRefused(e, WriteFile(std::string("short") + c.extension, c.first + "0 1 2 3 4\r\n"));
    const std::filesystem::path file = WriteFile(std::string("long") + c.extension, c.first + rest);
    const std::uint64_t before = ProcessBytesRead();
    const std::string message = OpenRefused(e, file);
    const std::uint64_t read = ProcessBytesRead() - before;
    EXPECT_EQ(message, std::regex_replace(whole, std::regex("short"), "long"));
    EXPECT_LE(read, kReadEarly) << "bytes read of a file of " << std::filesystem::file_size(file);
  }
}

// The readers that tell their kind by their first lines, every way into each: the
// open's filters, the File menu's own readers and the relief import.
struct FirstLinesReader {
  const char* name;
  int mode;
  int filter;  // 0: a command of the File menu's own
  const char* extension;
  const char* format;  // the format it reads, of those below
};

constexpr FirstLinesReader kFirstLinesReaders[] = {
    {"project", kSwitchRudMn, 1, ".qkp", "project"},
    {"RUD data", kSwitchRudMn, 2, ".txt", "RUD data"},
    {"RUD protocol", kSwitchRudMn, 3, ".txt", "RUD protocol"},
    {"RUD protocol with data", kSwitchRudAbmn, 4, ".txt", "RUD data"},
    {"ZUDe64 protocol", kSwitchZude64, 2, ".swi", "ZUDe64 protocol"},
    {"ZIRE-24 data", kSwitchZude64, 3, ".txt", "ZIRE-24 data"},
    {"second set", kSwitchUniversal, 0, ".qkp", "project"},
    {"add to project", kSwitchUniversal, 0, ".qkp", "project"},
    {"relief", kSwitchUniversal, 0, ".txt", "relief"},
};

// A file of `format` of more than `bytes` bytes: its first lines, then lines of its
// body.
std::string FileOf(std::string_view format, std::size_t bytes) {
  std::string head, line;
  if (format == "lines") {
    line = "12.5 101.3\r\n";
  } else if (format == "project") {
    head = "0 3 0  n\r\n5\r\n";
    for (int k = 0; k < 5; ++k) head += " " + std::to_string(5 * k) + " 0 0 0 " + std::to_string(k + 1) + " 0 0 0 #\r\n";
    head += "1\r\n 0 0 0 0 20\r\n0 1 2 3 4\r\n";
    line = "0 0 1 2 3";
    for (int c = 5; c < 70; ++c) line += " 1";
    line += "\r\n";
  } else if (format == "column text") {
    head = "c1 c2 p1 p2 res\r\n";
    line = "0 5 10 15 21.5\r\n";
  } else if (format == "RUD protocol") {
    line = "1 2 3 4 \r\n";
  } else if (format == "RUD data") {
    head = "Brelvane 1\r\nfile\r\nline\r\nstation\r\nU I\r\n";
    line = "1 1 1 100 20mA x 3 8 1 2 3 4\r\n";
  } else if (format == "ZUDe64 protocol") {
    head = "# X Y Z\r\n1 0.00 0.00 0.00\r\n2 5.00 0.00 0.00\r\n# A B M N\r\n";
    line = "1 0 1 2 2\r\n";
  }
  std::string text = head;
  text.reserve(bytes + line.size() + 1);
  while (text.size() <= bytes) text += line;
  // The project's rows as many as its count says.
  if (format == "project") {
    const std::size_t rows = (text.size() - head.size()) / line.size();
    text.insert(head.size(), std::to_string(rows) + "\r\n");
  }
  return text;
}

class FirstLines : public HostileOpen {
 protected:
  // `file` read by `r` with the small survey open; its one message (the survey kept).
  std::string Refused(const FirstLinesReader& r, const std::filesystem::path& file) {
    if (r.filter > 0) return OpenRefused({r.name, r.mode, r.filter, r.extension}, file);
    SetMode(r.mode);
    model = SurveyModel();
    model.Electrodes = testing::Line(4, 5);
    model.Measurements = {testing::Quad(0, 1, 2, 3)};
    const SurveyModel before = model;
    prompt = ScriptedPrompt();
    std::string message;
    if (std::string_view(r.name) == "relief") {
      std::vector<ReliefPoint> points = {{1, 2}};
      const Status s = ReadReliefFile(file, model.Electrodes.size(), points);
      EXPECT_FALSE(s.ok());
      EXPECT_EQ(points, (std::vector<ReliefPoint>{{1, 2}}));
      message = s.message();
    } else {
      const FileCommandResult res = std::string_view(r.name) == "second set"
                                        ? LoadSecondSet(file, model, prompt)
                                        : AddProjectFile(file, model, controls, prompt, settings);
      EXPECT_FALSE(res.done);
      EXPECT_EQ(prompt.asked().size(), 1u) << "nothing asked before the refusal";
      message = res.message;
    }
    EXPECT_TRUE(testing::SameElectrodes(model.Electrodes, before.Electrodes));
    EXPECT_EQ(model.Measurements.size(), before.Measurements.size());
    return message;
  }
};

// A long file of another kind is refused at its first lines by every such reader,
// however it is reached, with the reason: what was expected, what was found. What is
// read is the head alone (the bytes the process reads), however long the file.
TEST_F(FirstLines, ALongFileOfAnotherKindIsRefusedAtItsFirstLines) {
  constexpr std::size_t kLong = 4u << 20;
  const char* formats[] = {"lines", "project", "column text", "RUD protocol", "RUD data", "ZUDe64 protocol"};
  for (const FirstLinesReader& r : kFirstLinesReaders) {
    for (const char* format : formats) {
      if (std::string_view(format) == r.format) continue;
      // The electrode lines of a ".swi" file hold four numbers: lines of a RUD protocol.
      if (std::string_view(r.format) == "RUD protocol" && std::string_view(format) == "ZUDe64 protocol") continue;
      // A project opens as a project under every filter of the open dialog.
      if (std::string_view(format) == "project" && r.filter > 1) continue;
      SCOPED_TRACE(std::string(r.name) + ", a file of " + format);
      const std::filesystem::path file = WriteFile(std::string("long") + r.extension, FileOf(format, kLong));
      const std::uint64_t before = ProcessBytesRead();
      const std::string message = Refused(r, file);
      const std::uint64_t read = ProcessBytesRead() - before;
      EXPECT_EQ(message.rfind("Cannot read file " + file.filename().string() + ": ", 0), 0u) << message;
      ExpectPrintable(message);
      EXPECT_LE(read, kReadEarly) << "bytes read of a file of " << std::filesystem::file_size(file);
    }
  }
}

// The short file of such lines is refused for the same reason, read whole.
TEST_F(FirstLines, TheReasonInBothLanguages) {
  const std::string q = "\"12.5 101.3\"";
  struct Said {
    const char* reader;
    std::string english, russian;
  } said[] = {
      {"project", "line 1: the header line needs three numbers, found " + q,
       "строка 1: в строке заголовка должно быть три числа, найдено " + q},
      {"RUD data",
       "line 1: expected the switch's identification, a line holding \"brelvane\" or \"era\", found " + q,
       "строка 1: ожидалась идентификация коммутатора, строка со словом \"brelvane\" или \"era\", найдено " + q},
      {"RUD protocol", "expected lines of four electrode numbers A B M N, found none in %1 lines; the first: " + q,
       "ожидались строки из четырёх номеров электродов A B M N, в %1 строках нет ни одной; первая: " + q},
      {"RUD protocol with data",
       "line 1: expected the switch's identification, a line holding \"brelvane\" or \"era\", found " + q,
       "строка 1: ожидалась идентификация коммутатора, строка со словом \"brelvane\" или \"era\", найдено " + q},
      {"ZUDe64 protocol", "expected the line \"# X Y Z\" ahead of the electrodes, found none in %1 lines; the first: " + q,
       "ожидалась строка \"# X Y Z\" перед списком электродов, в %1 строках её нет; первая: " + q},
      {"ZIRE-24 data", "line 1: expected the title of a Mary-24 data file, a line holding \"МЭРИ\", found " + q,
       "строка 1: ожидался заголовок файла данных МЭРИ-24, строка со словом \"МЭРИ\", найдено " + q},
      {"second set", "line 2: a count (a whole number) is expected, found " + q,
       "строка 2: ожидается количество записей (целое число), найдено " + q},
      {"add to project", "line 2: a count (a whole number) is expected, found " + q,
       "строка 2: ожидается количество записей (целое число), найдено " + q},
      {"relief",
       "its first 262144 bytes hold %1 relief points, more than the survey's 4 electrodes, and the file goes on: "
       "no relief file is that long",
       "в первых 262144 байтах файла уже %1 точек рельефа - больше, чем электродов в съёмке (4), а файл "
       "продолжается: файл рельефа не бывает таким длинным"},
  };
  const std::string shortText = FileOf("lines", 60);
  const std::string longText = FileOf("lines", 1u << 20);
  const std::string headLines = std::to_string((kReadHeadBytes + 1) / 12);
  for (const int language : {kLanguageEnglish, kLanguageRussian}) {
    SetMessageLanguage(language);
    const std::string prefix = language == kLanguageEnglish ? "Cannot read file " : "Не удалось прочитать файл ";
    for (const FirstLinesReader& r : kFirstLinesReaders) {
      const Said& s = *std::find_if(std::begin(said), std::end(said),
                                    [&](const Said& x) { return std::string_view(x.reader) == r.name; });
      const std::string reason = language == kLanguageEnglish ? s.english : s.russian;
      for (const bool isLong : {false, true}) {
        SCOPED_TRACE(std::string(r.name) + (isLong ? ", long" : ", short"));
        // The relief of six points is one for more electrodes than the survey has:
        // it is read, and passes the electrodes it has no point for.
        if (!isLong && std::string_view(r.name) == "relief") continue;
        const std::filesystem::path file = WriteFile(std::string("wrong") + r.extension, isLong ? longText : shortText);
        const std::string lines = isLong ? headLines : "6";
        EXPECT_EQ(Refused(r, file), prefix + "wrong" + r.extension + ": " +
                                        std::regex_replace(reason, std::regex("%1"), lines));
      }
    }
  }
}

// An empty file, one of blank lines and one of zero bytes, each said as what it is,
// by the readers of the File menu's own too; ZIRE-24 data without the rows they
// complete are not read at all, and the user is told why.
TEST_F(FirstLines, EmptyFilesZerosAndNoProtocol) {
  const struct {
    const char* name;
    std::string head;
    std::uint64_t size;
    std::string said;
  } files[] = {
      {"empty", "", 0, "the file is empty"},
      {"blank lines", " \r\n\t\n", 0, "the file is empty"},
      {"zero bytes", "", std::uint64_t{3} << 30, "the file holds no text, only zero bytes (more than 262144 of them)"},
      {"a mark, then zero bytes", "\xEF\xBB\xBF", std::uint64_t{3} << 30,
       "the file holds no text, only zero bytes (more than 262144 of them)"},
  };
  for (const FirstLinesReader& r : kFirstLinesReaders) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(r.name) + ", " + f.name);
      const std::filesystem::path file = SparseFile(dir / (std::string("odd") + r.extension), f.head,
                                                    std::max<std::uint64_t>(f.size, f.head.size()));
      const std::uint64_t before = ProcessBytesRead();
      EXPECT_EQ(Refused(r, file), "Cannot read file " + file.filename().string() + ": " + f.said);
      EXPECT_LE(ProcessBytesRead() - before, kReadEarly);
    }
  }
  // ZIRE-24 data into a survey of no rows: the file is not read.
  const std::string meri = Utf8ToCp1251("МЭРИ-24\r\nheader\r\n1;1;1;0;0;0;10;9;ВКЛ\r\n");
  for (const int language : {kLanguageEnglish, kLanguageRussian}) {
    SetMessageLanguage(language);
    SetMode(kSwitchZude64);
    model = SurveyModel();
    prompt = ScriptedPrompt();
    FileContext ctx = Context();
    const std::uint64_t before = ProcessBytesRead();
    const FileCommandResult r = OpenCommand(ctx, WriteFile("meri.txt", meri), 3);
    EXPECT_LE(ProcessBytesRead() - before, 4096u) << "the file read beyond its first lines";
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, language == kLanguageEnglish
                             ? "Nothing was imported from the file meri.txt: Mary-24 data complete the rows of the "
                               "protocol open, and it has none; open or make the protocol first."
                             : "Ничего не импортировано из файла meri.txt: данные МЭРИ-24 дополняют строки открытого "
                               "протокола, а в нём нет строк; сначала откройте или создайте протокол.");
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message});
  }
}

// Bytes of no text at all: whatever a reader says of them is printable and quotes
// at most 60 characters of the file.
// The fuzz targets take their bytes as a file's text through TakeTextBytes: it
// keeps and refuses what the read of a file keeps and refuses, with its message.
TEST_F(HostileOpen, BytesAreTakenAsTheReadOfAFileTakesThem) {
  const std::string longLine(kMaxInputLineBytes + 1, 'x');
  const std::string texts[] = {"",
                               " \r\n\t\r\n",
                               std::string("\xEF\xBB\xBF") + "c1 c2\r\n1 2\r\n",
                               std::string(5, '\0') + "c1 c2\n1 2\n",
                               std::string("\xFF\xFE", 2) + std::string("c\0" "1\0", 4),
                               "c1 c2\r\n" + longLine + "\r\n",
                               "c1 c2\r\n1 2",
                               std::string(3, '\0')};
  for (const std::string& t : texts) {
    const std::filesystem::path p = WriteFile("taken.txt", t);
    std::string read;
    const Status fromFile = ReadInputFile(p, read);
    std::string_view taken = t;
    const Status fromBytes = TakeTextBytes(taken, p);
    ASSERT_EQ(fromBytes.ok(), fromFile.ok()) << ::testing::PrintToString(t.substr(0, 20)) << ": " << fromFile.message();
    if (fromFile.ok()) {
      EXPECT_EQ(taken, read);
    } else {
      EXPECT_EQ(fromBytes.message(), fromFile.message());
    }
  }
}

TEST_F(HostileOpen, BinaryFilesAreQuotedAsPrintableTextOnly) {
  std::mt19937 random(94);
  std::string binary;
  for (int k = 0; k < 6000; ++k) {
    char c = static_cast<char>(random() & 0xFF);
    if (k % 500 == 499) c = '\n';  // lines, so that readers get past the first
    binary += c;
  }
  binary[0] = 'x';  // not a UTF-16 byte-order mark
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.name);
    SetMode(e.mode);
    prompt = ScriptedPrompt();
    const std::filesystem::path file = WriteFile(std::string("blob") + e.extension, binary);
    FileContext ctx = Context();
    OpenCommand(ctx, file, e.filter);
    for (const std::string& m : prompt.Messages()) {
      ExpectPrintable(m);
      EXPECT_LE(m.size(), 400u) << m;
    }
  }
  // Where a reader quotes the file: its words, cut at 60 characters.
  const std::string junk = std::string("\x89PNG\x01\x02") + std::string(100, 'Z') + "\x00\x7F" + "\xC0";
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    std::string quoted;
  } cases[] = {
      {"Res2dInv number", "quote.dat", "line\r\n" + junk + "\r\n1\r\n", "?PNG?" + std::string(55, 'Z') + "..."},
      {"window word", "quote.q2d", "c1 c2 p1 p2 ipi\x01\x02\r\n", "ipi?"},
      {"comma-separated header", "quote.csv", "X,\x01\x02junk\x03,Rho\r\n1,2,3\r\n", "X, ?junk?, Rho"},
  };
  SetMode(kSwitchUniversal);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt = ScriptedPrompt();
    FileContext ctx = Context();
    EXPECT_FALSE(OpenCommand(ctx, WriteFile(c.file, c.bytes), 2).done);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    const std::string m = prompt.Messages()[0];
    ExpectPrintable(m);
    EXPECT_EQ(m.substr(m.size() - c.quoted.size()), c.quoted) << m;
  }
}

TEST(QuotedFileText, PrintableCharactersUpToSixty) {
  struct Case {
    std::string bytes;
    std::string quoted;
  } cases[] = {
      {"c1 c2", "c1 c2"},
      {"\x01\x02\x03", "?"},
      {"a\x01\x02" "b\x7F", "a?b?"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8 \xB9", "Привет Ёё №"},
      {"\x98\x81\x90", "?"},  // no letters of the code page
      {std::string(60, 'x'), std::string(60, 'x')},
      {std::string(61, 'x'), std::string(60, 'x') + "..."},
      {std::string(60, 'x') + "\x01", std::string(60, 'x') + "..."},
      {std::string(59, 'x') + "\x01" "y", std::string(59, 'x') + "?..."},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedFileText(c.bytes), c.quoted) << c.bytes;
}

// A writer whose target cannot be written names the file once too.
TEST_F(HostileFiles, WritersNameTheFileOnce) {
  model.Electrodes = testing::Line(6, 5);
  for (std::size_t k = 0; k < model.Electrodes.size(); ++k) model.Electrodes[k].label = static_cast<double>(k + 1);
  MeasurementRow row = testing::Quad(0, 1, 2, 3);
  row[col::Selected] = 1;
  row[col::UI] = 2;
  model.Measurements = {row};
  const struct {
    int filter;
    const char* name;
  } cases[] = {{1, "taken.qkp"}, {2, "taken.q2d"}, {3, "taken.swi"}, {4, "taken.txt"}, {5, "taken.dat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(dir / c.name / "inside");
    prompt = ScriptedPrompt();
    // In the universal mode the RUD protocol holds M and N only: written all the same.
    if (c.filter == 4) prompt.AnswerYes();
    FileContext ctx = Context();
    const FileCommandResult r = SaveCommand(ctx, dir / c.name, c.filter);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message.rfind(std::string("Cannot write file ") + c.name + ": ", 0), 0u) << r.message;
    EXPECT_EQ(Count(r.message, "Cannot"), 1u) << r.message;
    EXPECT_EQ(Count(r.message, c.name), 1u) << r.message;
  }
}

// Every writer of the save command and of the exports renames its finished file
// over the name it is given: onto a folder, a pipe or a device (itself or through a
// link) it is refused as a write with the readers' reason, writes nothing and leaves
// the node as it was.
TEST_F(HostileFiles, WritersRefuseAPipeOrADeviceAndWriteNothing) {
  model.Electrodes = testing::Line(6, 5);
  for (std::size_t k = 0; k < model.Electrodes.size(); ++k) model.Electrodes[k].label = static_cast<double>(k + 1);
  model.Profiles = {testing::ProfileFrom(model.Electrodes, 0)};
  MeasurementRow row = testing::Quad(0, 1, 2, 3);
  row[col::Selected] = 1;
  row[col::UI] = 2;
  row[col::U] = 20;
  row[col::Rho] = 2 * 94.2477796;
  model.Measurements = {row};
  const struct {
    int filter;  // 0: by the extension, as the exports are
    const char* extension;
    int surveyType;  // the inversion file's extension follows it
  } writers[] = {{1, ".qkp", 0}, {2, ".q2d", 0}, {0, ".q3d", 1}, {0, ".cht", 2}, {3, ".swi", 0},
                 {4, ".txt", 0}, {5, ".dat", 0}, {0, ".ip2", 0}, {0, ".qlf", 0}};
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.extension);
    const std::string ext = w.extension;
    controls.surveyType = w.surveyType;
    bool appendAnswered = false;
    auto save = [&](const std::filesystem::path& file) {
      prompt = ScriptedPrompt();
      // The inversion exports ask whether to append to a file that exists: the
      // answer Yes is refused as a save too.
      // In the universal mode the RUD protocol holds M and N only: written all the same.
      if (w.filter == 4) prompt.AnswerYes();
      if (appendAnswered) prompt.AnswerInput("0").AnswerYes();
      FileContext ctx = Context();
      return w.filter > 0 ? SaveCommand(ctx, file, w.filter) : SaveByExtension(ctx, file);
    };
    // The writer writes this survey to a plain name.
    const std::filesystem::path plain = dir / ("plain" + ext);
    const FileCommandResult written = save(plain);
    ASSERT_TRUE(written.done) << written.message;
    std::filesystem::remove(plain);

    const std::filesystem::path pipe = dir / ("pipe" + ext), null = dir / ("null" + ext),
                                toPipe = dir / ("to-pipe" + ext), folder = dir / ("folder" + ext);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/dev/null", null);
    std::filesystem::create_symlink("fifo", toPipe);
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir)) before.insert(e.path().filename().string());
    for (const bool yes : {false, true}) {
      appendAnswered = yes;
      for (const std::filesystem::path& target : {pipe, null, toPipe, folder}) {
        const FileCommandResult r = save(target);
        EXPECT_FALSE(r.done) << target << (yes ? " (append answered)" : "");
        EXPECT_EQ(r.message, "Cannot write file " + target.filename().string() + ": " +
                                 (target == folder ? "it is a folder" : "not a regular file (a pipe, a device or a socket)"))
            << (yes ? "append answered" : "");
      }
    }
    std::set<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir)) after.insert(e.path().filename().string());
    EXPECT_EQ(after, before) << "a temporary file was left behind or a name replaced";
    struct stat st {};
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat((dir / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(null));
    EXPECT_TRUE(std::filesystem::is_symlink(toPipe));
    ASSERT_EQ(::stat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    for (const auto& p : {pipe, null, toPipe, folder}) std::filesystem::remove(p);
  }
}

// The readers of the File menu's own commands: the second set, "add to project" and
// the relief import. Each refuses what the open command's readers refuse, with the
// same one message naming the file by its name, before it asks anything; the
// survey and the relief points stay as they were.
TEST_F(HostileFiles, TheMenusOwnReadersRefuseAsTheOpenCommandDoes) {
  const std::string utf16 = std::string("\xFF\xFE") + std::string("0\0 \0" "1\0\r\0\n\0", 10);
  std::string longLine = "0 1\r\n" + std::string(kMaxInputLineBytes + 1, '1') + "\r\n";
  const std::filesystem::path folder = dir / "folder.txt";
  std::filesystem::create_directory(folder);
  const std::filesystem::path fifo = dir / "pipe.qkp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path device = dir / "zero.txt";
  std::filesystem::create_symlink("/dev/zero", device);
  const struct {
    std::filesystem::path file;
    const char* reason;
  } files[] = {
      {folder, "it is a folder"},
      {fifo, "not a regular file (a pipe, a device or a socket)"},
      {device, "not a regular file (a pipe, a device or a socket)"},
      {dir / "missing.qkp", "there is no such file or folder"},
      {WriteFile("utf16.txt", utf16), "the file is UTF-16 text; save it as Windows-1251 (ANSI) or UTF-8 text"},
      {WriteFile("long.txt", longLine),
       "line 2: the line holds 65537 bytes: no record line is longer than 65536 bytes"},
  };
  // What the relief import reads: a UTF-8 byte-order mark is no part of the first point.
  std::vector<ReliefPoint> read;
  ASSERT_TRUE(ReadReliefFile(WriteFile("relief.txt", "\xEF\xBB\xBF" "0 100\r\n5 101.5\n"), 2, read).ok());
  EXPECT_EQ(read, (std::vector<ReliefPoint>{{0, 100}, {5, 101.5}}));
  model.Electrodes = testing::Line(4, 5);
  model.Measurements = {testing::Quad(0, 1, 2, 3)};
  const SurveyModel before = model;
  for (const char* reader : {"second set", "add to project", "relief"}) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(reader) + ", " + f.file.filename().string());
      prompt = ScriptedPrompt();
      std::string message;
      if (std::string_view(reader) == "relief") {
        std::vector<ReliefPoint> points = {{1, 2}};
        const Status s = ReadReliefFile(f.file, model.Electrodes.size(), points);
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(points, (std::vector<ReliefPoint>{{1, 2}}));
        message = s.message();
        prompt.Message(message);  // as the window shows it
      } else {
        const FileCommandResult r = std::string_view(reader) == "second set"
                                        ? LoadSecondSet(f.file, model, prompt)
                                        : AddProjectFile(f.file, model, controls, prompt, settings);
        EXPECT_FALSE(r.done);
        message = r.message;
      }
      EXPECT_EQ(message, "Cannot read file " + f.file.filename().string() + ": " + f.reason);
      ASSERT_EQ(prompt.asked().size(), 1u) << "nothing asked before the refusal";
      EXPECT_EQ(prompt.asked()[0].text, message);
      EXPECT_TRUE(testing::SameElectrodes(model.Electrodes, before.Electrodes));
      EXPECT_EQ(model.Measurements.size(), before.Measurements.size());
    }
  }
}

}  // namespace
}  // namespace tarv
