/*
 * Decides what kind of data a file holds from its first bytes and gives that kind a name in
 * Russian or English. TellFileContent reads up to kKindHeadBytes and hands them to TellFileHead,
 * which tries byte signatures first and then text looks in a fixed order, where the first match
 * wins. TellFileKindIn joins that answer with the wording from FileContentName. No state is kept
 * between calls. A head that no look claims ends as FileKind::Unknown, whose name is empty.
 */
#include "files/file_kinds.h"

#include <array>
#include <vector>

#include "display/section_settings.h"
#include "files/csv_import.h"
#include "files/instrument_text_import.h"
#include "files/project_file.h"
#include "files/res2dinv_import.h"
#include "files/rud_data_import.h"
#include "files/switch_protocol_files.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

// substr shortens its count to what `s` has, so a head shorter than the prefix compares unequal
// instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A picture's or a document's signature in its first bytes.
FileContent BinaryContent(std::string_view head) {
  if (StartsWith(head, "\x89PNG\r\n\x1a\n")) return {FileKind::Picture, "PNG"};
  if (StartsWith(head, "\xff\xd8\xff")) return {FileKind::Picture, "JPEG"};
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return {FileKind::Picture, "GIF"};
  // "BM", the file's size, two reserved words of zero.
  if (StartsWith(head, "BM") && head.size() >= 14 && head.substr(6, 4) == std::string_view("\0\0\0\0", 4))
    return {FileKind::Picture, "BMP"};
  // The length test comes first because substr(40, 4) throws when the head has fewer than 40
  // bytes. The signature is given with its length 4, since a plain literal would end at its first
  // zero byte and match on "\x01" alone.
  if (head.size() >= 44 && StartsWith(head, std::string_view("\x01\0\0\0", 4)) && head.substr(40, 4) == " EMF")
    return {FileKind::Picture, "EMF"};
  if (StartsWith(head, "\xd7\xcd\xc6\x9a")) return {FileKind::Picture, "WMF"};
  if (StartsWith(head, "%PDF-")) return {FileKind::PdfDocument, {}};
  if (StartsWith(head, std::string_view("\x60\x30\x57\x01VZT1", 8))) return {FileKind::ChartFile, {}};
  return {};
}

// Joins at most `most` leading words with one space between them, in lower case, so a header is
// compared without regard to its spacing or case: "C1  C2 P1 P2 R" with `most` 4 gives "c1 c2 p1
// p2".
std::string LowerWords(std::string_view line, std::size_t most) {
  std::vector<std::string_view> words;
  SplitWordViews(line, 0, words);
  std::string out;
  for (std::size_t k = 0; k < words.size() && k < most; ++k) {
    if (k > 0) out += ' ';
    out += LowerCase1251(words[k]);
  }
  return out;
}

// The first line that is not blank.
std::string_view FirstTextLine(std::string_view text) {
  LineReader reader(text);
  std::string_view line;
  while (reader.Next(line)) {
    if (line.find_first_not_of(" \t\r\f\v") != std::string_view::npos) return line;
  }
  return {};
}

bool LooksLikeRudData(std::string_view text) {
  LineReader reader(text);
  std::string_view line;
  // The identification must stand on the very first line; unlike FirstTextLine, this look passes
  // over no blank lines.
  if (!reader.Next(line) || !IsEraDataIdentification(line)) return false;
  // A record after the five opening lines: of a method the import takes or not.
  for (int k = 0; k < 4 && reader.Next(line); ++k) {
  }
  while (reader.Next(line)) {
    std::string method;
    // The record itself is not wanted, hence the nullptr. A line that fails to read still counts
    // when it named a method. A file that ends within its opening lines is not recognised here.
    if (ReadEraDataLine(line, nullptr, &method) || !method.empty()) return true;
  }
  return false;
}

// The 1-D IP file: two whole numbers on its first line, and the soundings' blocks
// opened by a line "{".
bool LooksLikeIP1d(std::string_view text) {
  LineReader reader(text);
  std::string_view line;
  if (!reader.Next(line)) return false;
  std::vector<std::string_view> words;
  SplitWordViews(line, 0, words);
  if (words.size() != 2) return false;
  // Digits alone are accepted, so "12 5" passes while "12.5 3" and "-1 2" do not.
  for (std::string_view w : words)
    if (w.find_first_not_of("0123456789") != std::string_view::npos) return false;
  while (reader.Next(line)) {
    SplitWordViews(line, 0, words);
    if (words.size() == 1 && words.front() == "{") return true;
  }
  return false;
}

}  // namespace

// The order of the looks is part of the result: a text that two of them would accept gets the kind
// of the earlier one. The signatures are tested on the bytes as read, before the cut to whole
// lines, because a picture need not hold a line end at all.
FileContent TellFileHead(std::string_view head, bool whole) {
  if (const FileContent binary = BinaryContent(head); binary.kind != FileKind::Unknown) return binary;
  if (!whole) {
    // Whole lines only: a line cut short would be judged by half its words.
    const std::size_t end = head.find_last_of('\n');
    // "ab\ncd" is judged as "ab\n"; a head without a line end leaves an empty text for the looks
    // below.
    head = end == std::string_view::npos ? std::string_view() : head.substr(0, end + 1);
  }
  // This look gets the head with its byte order mark still on; those below get the text without
  // it.
  if (LooksLikeProjectText(head)) return {FileKind::Project, {}};
  std::string_view text = head;
  if (StartsWith(text, "\xef\xbb\xbf")) text.remove_prefix(3);
  // A zero byte means UTF-16 or binary data, which the text looks below cannot read.
  if (text.find('\0') != std::string_view::npos) return {};
  const std::string_view first = FirstTextLine(text);
  const std::string lower = LowerCase1251(first);
  // An XML declaration opens many kinds of files, so "<svg" must also occur somewhere in the head.
  if ((StartsWith(lower, "<?xml") || StartsWith(lower, "<svg")) && LowerCase1251(text).find("<svg") != std::string::npos)
    return {FileKind::Picture, "SVG"};
  if (IsSectionXyzHead(text)) return {FileKind::SectionNodes, {}};
  const std::string opening = LowerWords(first, 4);
  if (StartsWith(opening, "times")) return {FileKind::IP2d, {}};
  if (opening == "c1 c2 p1 p2" || opening == "c1x c2x p1x p2x") return {FileKind::TarvText, {}};
  if (LooksLikeTimeWindowText(text)) return {FileKind::TimeWindowText, {}};
  // The result is a reason for refusal, so an empty one means that the Mary-24 look accepts the
  // text.
  if (!Meri24Refusal(text, {})) return {FileKind::Zire24Data, {}};
  if (LooksLikeAbemText(text)) return {FileKind::AbemText, {}};
  if (LooksLikeSyscalText(text)) return {FileKind::SyscalText, {}};
  if (LooksLikeSwiProtocol(text)) return {FileKind::SwiProtocol, {}};
  if (LooksLikeRes2dInvText(text)) return {FileKind::Res2dInv, {}};
  if (LooksLikeRudData(text)) return {FileKind::RudData, {}};
  // A header with both flags set counts as a Syscal export.
  if (const CsvHeader csv = ReadCsvHeader(first); csv.syscal || csv.positions)
    return {csv.syscal ? FileKind::SyscalText : FileKind::CsvTable, {}};
  if (LooksLikeIP1d(text)) return {FileKind::IP1d, {}};
  if (LooksLikeRudProtocol(text)) return {FileKind::RudProtocol, {}};
  return {};
}

FileContent TellFileContent(const std::filesystem::path& file) {
  std::string head;
  if (!ReadFileHead(file, kKindHeadBytes, head)) return {};
  // Fewer bytes than asked for means the file ended. A file of exactly 65536 bytes counts as cut,
  // so a last line without its line end is left out of the look.
  return TellFileHead(head, head.size() < kKindHeadBytes);
}

std::string FileContentName(const FileContent& content, int language, bool listed) {
  // The language becomes an index into two-element arrays below, so other values leave here with
  // an empty name.
  if (language != kLanguageRussian && language != kLanguageEnglish) return {};
  const bool english = language == kLanguageEnglish;
  if (content.kind == FileKind::Picture) {
    const std::string format(content.format);
    if (english) {
      if (listed) return format + " picture";
      // The article follows the sound of the first letter's name: "an SVG", "an EMF", but "a PNG",
      // "a WMF".
      const bool vowel = format == "SVG" || format == "EMF";
      return (vowel ? "an " : "a ") + format + " picture";
    }
    return (listed ? "Рисунок " : "рисунок ") + format;
  }
  struct Names {
    FileKind kind;
    std::string_view sentence[2];  // Russian, English
    std::string_view listed[2];
  };
  // The size is written out: a new kind needs its row and a larger number here. Rows are found by
  // their kind, so their order is free, and a kind without a row gets an empty name.
  static constexpr std::array<Names, 17> kNames = {{
      {FileKind::Project, {"проект TarvProtocol", "a TarvProtocol project"},
       {"Проект TarvProtocol", "TarvProtocol project"}},
      {FileKind::TarvText, {"файл программы Tarv (данные для инверсии)", "a Tarv file (data for the inversion)"},
       {"Файл программы Tarv", "Tarv file"}},
      {FileKind::Res2dInv, {"файл программы Res2dInv", "a Res2dInv file"}, {"Файл программы Res2dInv", "Res2dInv file"}},
      {FileKind::IP2d, {"файл программы TarvIP2d", "a TarvIP2d file"}, {"Файл программы TarvIP2d", "TarvIP2d file"}},
      {FileKind::IP1d, {"файл программы TarvIP1d", "a TarvIP1d file"}, {"Файл программы TarvIP1d", "TarvIP1d file"}},
      {FileKind::TimeWindowText, {"данные ВП по окнам (TQIP)", "IP time-window data (TQIP)"},
       {"Данные ВП по окнам (TQIP)", "IP time-window data (TQIP)"}},
      {FileKind::SyscalText, {"экспорт данных прибора Syscal", "a Syscal instrument export"},
       {"Данные Syscal", "Syscal data"}},
      {FileKind::AbemText, {"экспорт данных прибора ABEM", "an ABEM instrument export"}, {"Данные ABEM", "ABEM data"}},
      {FileKind::CsvTable, {"таблица измерений CSV", "a CSV table of measurements"},
       {"Таблица измерений CSV", "CSV table of measurements"}},
      {FileKind::RudProtocol, {"протокол коммутатора Brelvane", "a Brelvane switch protocol"},
       {"Файл протокола Brelvane", "Protocol Brelvane"}},
      {FileKind::RudData, {"данные коммутатора Brelvane (VERIZADAZIZ)", "Brelvane switch data (VERIZADAZIZ)"},
       {"Данные VERIZADAZIZ", "VERIZADAZIZ data"}},
      {FileKind::Zire24Data, {"данные МЭРИ-24", "Mary-24 data"}, {"Данные МЭРИ-24", "Mary-24 data"}},
      {FileKind::SwiProtocol, {"протокол коммутатора COM64", "a COM64 switch protocol"},
       {"Файл протокола COM64", "COM64 protocol file"}},
      {FileKind::SectionNodes, {"файл узлов XYZ псевдоразреза", "an XYZ node file of a pseudosection"},
       {"Файл узлов XYZ", "XYZ node file"}},
      {FileKind::PdfDocument, {"документ PDF", "a PDF document"}, {"Документ PDF", "PDF document"}},
      {FileKind::ChartFile, {"файл графика", "a chart file"}, {"Файл графика", "Chart file"}},
      {FileKind::Unknown, {"", ""}, {"", ""}},
  }};
  for (const Names& n : kNames) {
    if (n.kind == content.kind) return std::string(listed ? n.listed[language] : n.sentence[language]);
  }
  return {};
}

ToldFileKind TellFileKindIn(const std::filesystem::path& file, int language) {
  const FileContent content = TellFileContent(file);
  return {content.kind, FileContentName(content, language)};
}

}  // namespace tarv
