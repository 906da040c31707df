// Contour levels and their colours, level files and named colours.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "display/section.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/rounding.h"
#include "platform/system_errors.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

// The power of ten a level is rounded to: not coarser than its distance to the
// neighbouring level nor than the level itself, and never below the resolution of
// the level's own digits. Levels that coincide (a zero gap) are rounded at that
// finest step when snapping, so they stay where they are; a label ignores such a
// gap, as it does a gap that is undefined or negative (levels from a file).
int LevelStepExponent(double gap, double level, bool snapping) {
  const double own = std::floor(std::log10(std::fabs(level)));
  double e = own;
  if (gap > 0.0 && std::isfinite(gap)) {
    e = std::min(std::floor(std::log10(gap)), own);
  } else if (gap == 0.0 && snapping) {
    e = -std::numeric_limits<double>::infinity();
  }
  e = std::max(e, own - 15.0);
  if (!std::isfinite(e)) return 0;
  return static_cast<int>(e);
}

double SnapToStep(double level, int e) {
  const double step = std::pow(10.0, e);
  return step * RoundHalfEven(level / step);
}

// Blanks inside double quotes become "_", then every quote a blank.
std::string ApplyQuoteRule(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  bool inside = false;
  for (char ch : line) {
    if (ch == '"') {
      inside = !inside;
      out.push_back(' ');
    } else if (inside && ch == ' ') {
      out.push_back('_');
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

bool ParseWholeNumber(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// No line of a colour or level file is longer: a longer one (a binary file, one
// line of gigabytes) stops the read where it is met.
constexpr std::size_t kMaxLevelLineBytes = 64 * 1024;

// How a colour or level file's read ended: `bytes` its text (the marks and zeros
// ahead of it dropped) when it is read; otherwise the fault, or the failure of the
// read.
struct TextRead {
  TextFileCheck check{kMaxLevelLineBytes};
  FileAction action = FileAction::Read;
  int error = 0;
  bool read = false;
  std::size_t headHash = 0;  // of the first piece read: a refused file's bytes
};

TextRead ReadLevelText(const std::filesystem::path& file, std::string& bytes) {
  TextRead r;
  r.read = ReadWholeFile(file, bytes, r.action, r.error, [&r](std::string_view soFar, std::size_t from, bool atEnd) {
    if (from == 0) r.headHash = std::hash<std::string_view>{}(soFar);
    return r.check(soFar, from, atEnd);
  });
  if (r.read) bytes.erase(0, r.check.TextStart());
  return r;
}

// Why a colour or level file was not read: its name alone names it, as every other
// read names its file; `where` is its kind and name, for a fault of its text. In the
// language of the window.
std::string ReadRefusal(const TextRead& r, const std::filesystem::path& file, const std::string& where) {
  const TextFileCheck& c = r.check;
  switch (c.fault()) {
    case TextFileCheck::Fault::Utf16:
      return where + ": " + Utf16TextRefusal();
    case TextFileCheck::Fault::Empty:
      return where + std::string(InUiLanguage(": файл пуст", ": the file is empty"));
    case TextFileCheck::Fault::Zeros:
      return where + WithCounts(InUiLanguage(": в файле нет текста, только нулевые байты (их больше %1)",
                                             ": the file holds no text, only zero bytes (more than %1 of them)"),
                                {std::to_string(c.length())}, UiLanguage());
    case TextFileCheck::Fault::LongLine:
      return where + std::string(InUiLanguage(", строка ", ", line ")) + std::to_string(c.line()) + ": " +
             WithCounts(c.endRead() ? InUiLanguage("в строке %1 {%1:байт|байта|байт}, а строки этого файла не бывают "
                                                   "длиннее %2 {%2:байта|байт|байт}",
                                                   "the line holds %1 {%1:byte|bytes}, and no line of this file is "
                                                   "longer than %2 {%2:byte|bytes}")
                                    : InUiLanguage("в строке больше %1 {%1:байта|байт|байт}, а строки этого файла не "
                                                   "бывают длиннее %2 {%2:байта|байт|байт}",
                                                   "the line holds more than %1 {%1:byte|bytes}, and no line of this "
                                                   "file is longer than %2 {%2:byte|bytes}"),
                        {std::to_string(c.length()), std::to_string(kMaxLevelLineBytes)}, UiLanguage());
    case TextFileCheck::Fault::None:
      break;
  }
  return FileErrorText(r.action, file.filename(), r.error);
}

std::string ColourFileText(const std::filesystem::path& file) {
  return std::string(InUiLanguage("Файл цветов ", "Colour file ")) + file.filename().string();
}

// Every section reads the named colours when it is made, several at the program's
// start: a fault of the file is said once a run, not once a section, and again only
// when the file has other bytes.
bool FirstTimeSaid(const std::string& fileKey, const std::string& text) {
  static std::mutex guard;
  static std::set<std::string> said;
  const std::lock_guard<std::mutex> lock(guard);
  return said.insert(fileKey + '\n' + text).second;
}

std::string_view NoColourNames() {
  return InUiLanguage("; именованные цвета не используются, файлы уровней не учитываются.",
                      "; no named colours are used, and level files are ignored.");
}

}  // namespace

std::optional<std::int32_t> PseudoSectionData::ColorFromName(std::string_view token) const {
  std::string name(token);
  std::replace(name.begin(), name.end(), '_', ' ');
  for (const cref& c : FColorNames) {
    if (c.Name == name) return c.Color;
  }
  for (char& ch : name) {
    if (ch == 'R' || ch == 'G' || ch == 'B') ch = ' ';
  }
  arofintM rgb;
  SplitInts(name, 0, rgb);
  if (rgb.size() < 3) return std::nullopt;
  for (int k = 0; k < 3; ++k) {
    if (rgb[k] < 0 || rgb[k] > 255) return std::nullopt;
  }
  return RgbColor(rgb[0], rgb[1], rgb[2]);
}

namespace {

// A colour file as read: what every section made from it takes.
struct ColourFileRead {
  std::vector<cref> names;
  bool has = false;  // FHasColorNames
  std::function<std::string()> problem;
  std::string key;
};

// The file's identity: another file, or other bytes, under the same name is another.
std::optional<std::string> FileIdentity(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(file, ec);
  std::string id = (ec ? file : whole).string();
  for (const auto v : {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                       static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                       static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
                       static_cast<long long>(st.st_ctim.tv_nsec)}) {
    id += '\n' + std::to_string(v);
  }
  return id;
}

// The line holding "[Colors]" that opens the named colours.
bool HasColoursLine(std::string_view text) {
  LineReader reader(text);
  std::string_view line;
  while (reader.Next(line)) {
    if (line.find("[Colors]") != std::string_view::npos) return true;
  }
  return false;
}

std::size_t LinesOf(std::string_view text) {
  LineReader reader(text);
  std::string_view line;
  while (reader.Next(line)) {
  }
  return reader.LineNumber();
}

std::string NoColoursLineText(std::size_t lines, bool wholeFile) {
  return WithCounts(wholeFile ? InUiLanguage(": ожидалась строка \"[Colors]\" перед именованными цветами, в %1 "
                                             "{%1:строке|строках|строках} файла её нет",
                                             ": expected a line \"[Colors]\" ahead of the named colours, found none "
                                             "in its %1 {%1:line|lines}")
                              : InUiLanguage(": ожидалась строка \"[Colors]\" перед именованными цветами, в первых "
                                             "%1 {%1:строке|строках|строках} файла её нет",
                                             ": expected a line \"[Colors]\" ahead of the named colours, found none "
                                             "in its first %1 {%1:line|lines}"),
                    {std::to_string(lines)}, UiLanguage());
}

// The colour file at `file` read: its head alone first, and no further when it goes
// on past it (no colour file is that long: its names take some kilobytes).
ColourFileRead ReadColourFile(const std::filesystem::path& file) {
  ColourFileRead out;
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(file, ec);
  std::string bytes;
  TextRead read;
  bool longer = false;   // the file goes on past its head
  std::size_t headLines = 0;
  bool headHasColours = false;
  read.read = ReadWholeFile(file, bytes, read.action, read.error,
                            [&](std::string_view soFar, std::size_t from, bool atEnd) {
                              if (from == 0) read.headHash = std::hash<std::string_view>{}(soFar);
                              if (!read.check(soFar, from, atEnd)) return false;
                              if (atEnd) return true;
                              // Whole lines of the head only: the last may go on.
                              const std::string_view head =
                                  soFar.substr(read.check.TextStart(), soFar.rfind('\n') + 1 - read.check.TextStart());
                              longer = true;
                              headLines = LinesOf(head);
                              headHasColours = HasColoursLine(head);
                              return false;
                            });
  if (read.read) bytes.erase(0, read.check.TextStart());
  out.key = (ec ? file : whole).string() + '\n' + std::to_string(read.read ? std::hash<std::string>{}(bytes) : read.headHash);
  if (longer) {
    out.problem = [file, headLines, headHasColours] {
      const std::string why =
          headHasColours
              ? WithCounts(InUiLanguage(": файл длиннее %1 {%1:байта|байт|байт}, а файл цветов таким не бывает (его "
                                        "имена цветов занимают несколько килобайт)",
                                        ": the file is longer than %1 {%1:byte|bytes}, which no colour file is (its "
                                        "named colours take some kilobytes)"),
                           {std::to_string(kReadHeadBytes)}, UiLanguage())
              : NoColoursLineText(headLines, false);
      return ColourFileText(file) + why + std::string(NoColourNames());
    };
    return out;
  }
  if (!read.read) {
    // Unreadable is as good as absent: level files need the names.
    out.problem = [file, read] { return ReadRefusal(read, file, ColourFileText(file)) + std::string(NoColourNames()); };
    return out;
  }
  out.has = true;
  const std::string text = Cp1251ToUtf8(bytes);
  LineReader reader(text);
  std::string_view line;
  bool started = false;
  arofintM rgb;
  std::string firstBad;
  std::size_t firstBadLine = 0;
  int bad = 0;
  while (reader.Next(line)) {
    if (!started) {
      started = line.find("[Colors]") != std::string_view::npos;
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    SplitInts(line.substr(eq + 1), 0, rgb);
    const bool ok =
        rgb.size() >= 3 && std::all_of(rgb.begin(), rgb.begin() + 3,
                                       [](std::int32_t c) { return c >= 0 && c <= 255; });
    if (!ok) {
      // One bad line costs only its own name.
      if (bad++ == 0) {
        firstBad = std::string(line);
        firstBadLine = reader.LineNumber();
      }
      continue;
    }
    out.names.push_back({std::string(line.substr(0, eq)), RgbColor(rgb[0], rgb[1], rgb[2])});
  }
  if (!started) {
    // A file of another kind: nothing of it names a colour.
    const std::size_t lines = reader.LineNumber();
    out.problem = [file, lines] {
      return ColourFileText(file) + NoColoursLineText(lines, true) +
             std::string(InUiLanguage("; именованных цветов нет.", "; no colour is named."));
    };
  } else if (bad > 0) {
    out.problem = [file, firstBad, firstBadLine, bad] {
      std::string out =
          ColourFileText(file) + std::string(InUiLanguage(", строка ", ", line ")) + std::to_string(firstBadLine) +
          std::string(InUiLanguage(": ожидалось имя=красный зелёный синий, три целых числа 0..255, найдено ",
                                   ": expected name=red green blue with three whole numbers 0..255, found ")) +
          Quoted(firstBad);
      if (bad == 1) return out + std::string(InUiLanguage("; строка пропущена.", "; the line is skipped."));
      return out + WithCounts(InUiLanguage("; пропущены она и ещё %1 {%1:такая строка|такие строки|таких строк}.",
                                           "; it and %1 {%1:more such line are|more such lines are} skipped."),
                              {std::to_string(bad - 1)}, UiLanguage());
    };
  }
  return out;
}

}  // namespace

bool PseudoSectionData::ReadColorNames(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  // Every section reads the file as it is made, several at the program's start: it
  // is read once for them all while it stays the same file with the same bytes.
  static std::mutex guard;
  static std::optional<std::pair<std::string, ColourFileRead>> last;
  ColourFileRead read;
  const std::optional<std::string> identity = FileIdentity(file);
  {
    std::unique_lock<std::mutex> lock(guard);
    if (identity && last && last->first == *identity) {
      read = last->second;
    } else {
      lock.unlock();
      read = ReadColourFile(file);
      lock.lock();
      if (identity && FileIdentity(file) == identity) last.emplace(*identity, read);
    }
  }
  FColorNames.insert(FColorNames.end(), read.names.begin(), read.names.end());
  colourFileKey_ = read.key;
  // The messages are worded when told, in the language in force then.
  colourFileProblem_ = read.problem;
  if (colourFileProblem_ && !tellColourFileLater_) TellColourFileProblem();
  return read.has;
}

void PseudoSectionData::TellColourFileProblem() {
  if (!colourFileProblem_ || prompt_ == nullptr) return;
  const std::string text = colourFileProblem_();
  colourFileProblem_ = nullptr;
  if (FirstTimeSaid(colourFileKey_, text)) Show(text);
}

bool PseudoSectionData::ReadLevelFile() {
  const std::string where = std::string(InUiLanguage("Файл уровней ", "Level file ")) + FLevelFile.filename().string();
  const std::string keep(InUiLanguage("; действуют прежние уровни.", "; the previous levels stay in force."));
  std::string bytes;
  if (const TextRead read = ReadLevelText(FLevelFile, bytes); !read.read) {
    Show(ReadRefusal(read, FLevelFile, where) + keep);
    return false;
  }
  const std::string text = Cp1251ToUtf8(bytes);
  arofdoubleM levels;
  arofintM fills, lines;
  std::vector<std::uint8_t> flags;
  LineReader reader(text);
  std::string_view line;
  arofstrM words;
  while (reader.Next(line)) {
    if (reader.LineNumber() <= 2) continue;
    SplitWords(ApplyQuoteRule(line), 0, words);
    if (words.size() < 7) continue;
    const std::string at = where + std::string(InUiLanguage(", строка ", ", line ")) +
                           std::to_string(reader.LineNumber()) + std::string(InUiLanguage(": ожидалось ", ": expected "));
    const std::string found(InUiLanguage(", найдено ", ", found "));
    double level = 0.0;
    if (!ParseNumber(words[0], level)) {
      Show(at + std::string(InUiLanguage("значение уровня", "a level value")) + found + Quoted(words[0]) + keep);
      return false;
    }
    std::int32_t flag = 0;
    if (!ParseWholeNumber(words[1], flag)) {
      Show(at + std::string(InUiLanguage("целое число, признак изолинии", "a whole number as the isoline switch")) +
           found + Quoted(words[1]) + keep);
      return false;
    }
    const auto lineColor = ColorFromName(words[2]);
    const auto fillColor = ColorFromName(words[5]);
    if (!lineColor || !fillColor) {
      Show(at +
           std::string(InUiLanguage("имя цвета или красный, зелёный и синий 0..255",
                                    "a colour name or red, green and blue 0..255")) +
           found + Quoted(lineColor ? words[5] : words[2]) + keep);
      return false;
    }
    levels.push_back(level);
    flags.push_back((static_cast<std::uint32_t>(flag) & 0xFFu) != 0 ? 1 : 0);
    lines.push_back(*lineColor);
    fills.push_back(*fillColor);
  }
  if (levels.empty()) {
    Show(where +
         std::string(InUiLanguage(": ожидалась хотя бы одна строка уровня из семи слов после двух строк "
                                  "заголовка, не найдено ни одной",
                                  ": expected at least one level line of seven words after the two header "
                                  "lines, found none")) +
         keep);
    return false;
  }
  fills.push_back(fills.back());
  FLevels = std::move(levels);
  FFillColors = std::move(fills);
  FLineColors = std::move(lines);
  FLineFlags = std::move(flags);
  FLevelCount = static_cast<std::int32_t>(FLevels.size());
  FLevelsFromFile = true;
  return true;
}

void PseudoSectionData::AdjustNodesToLevels() {
  // No band boundary may pass exactly through a node.
  for (std::int32_t i = 1; i < FNextNode; ++i) {
    dVertex3d& node = FNodes[i];
    const double value = node.Value();
    double& z = node.z;
    const double before = z;
    for (double level : FLevels) {
      if (z == level) z = z + z / 100000 + 1e-20;
    }
    if (z != before) {
      node.zMovedFrom = value;
      node.zMovedTo = z;
    }
  }
}

void PseudoSectionData::BuildColorLevels() {
  CheckNodeStore();
  if (FTriangleCount < 3 || FNextNode < 3) return;
  std::error_code ec;
  if (FHasColorNames && !FLevelFile.empty() && std::filesystem::exists(FLevelFile, ec)) {
    ReadLevelFile();
    AdjustNodesToLevels();
    return;
  }
  // The count may come from a settings text: bounded as the settings dialog bounds it.
  const std::int32_t count = FLevelCount;
  if (count < kMinLevelCount || count > kMaxLevelCount) {
    Show(WithCounts(InUiLanguage("Число уровней должно быть не меньше %1 и не больше %2, найдено %3; "
                                 "действуют прежние уровни.",
                                 "The number of contour levels must be at least %1 and at most %2, found %3; "
                                 "the previous levels stay in force."),
                    {std::to_string(kMinLevelCount), std::to_string(kMaxLevelCount), std::to_string(count)},
                    UiLanguage()));
    AdjustNodesToLevels();
    return;
  }

  const bool logScale = FLogScale && FScaleMin > 0;
  double lo = logScale ? std::log(FScaleMin) : FScaleMin;
  double hi = logScale ? std::log(FScaleMax) : FScaleMax;
  if (std::fabs(lo - hi) < 1e-7) {
    if (logScale) {
      hi = std::log(std::exp(hi) * 10);
      lo = std::log(std::exp(lo) / 10);
    } else {
      hi = hi * 2;
      lo = lo / 2;
    }
    if (lo == hi) hi = 1;
  }
  if (lo > hi) std::swap(lo, hi);  // a narrow negative range doubles downwards

  arofdoubleM levels(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    levels[i] = lo + (hi - lo) * (i + 1) / (count + 1);
    if (logScale) levels[i] = std::exp(levels[i]);
  }

  const arofdoubleM copy = levels;
  for (std::int32_t i = 0; i < count; ++i) {
    if (levels[i] == 0) continue;
    const double gap = i + 1 < count ? copy[i + 1] - copy[i] : copy[i] - copy[i - 1];
    int e = LevelStepExponent(gap, copy[i], true);
    double snapped = SnapToStep(levels[i], e);
    if (i > 0) {
      // Two levels rounded towards each other must not meet: round this one finer.
      const int finest = LevelStepExponent(0.0, copy[i], true);
      while (!(snapped > levels[i - 1]) && e > finest) snapped = SnapToStep(levels[i], --e);
      if (!(snapped > levels[i - 1])) snapped = levels[i];
    }
    levels[i] = snapped;
  }
  for (std::int32_t i = 1; i + 1 < count; ++i) {
    if (levels[i - 1] < 0 && levels[i + 1] > 0) levels[i] = 0;
  }

  arofintM fillRamp, lineRamp;
  const auto rgb = [this](std::int32_t c) { return FColorToRGB ? FColorToRGB(c) : c; };
  const std::int32_t fillAnchors[] = {rgb(FFillMinColor), rgb(FFillMidColors[0]), rgb(FFillMidColors[1]),
                                      rgb(FFillMaxColor)};
  const std::int32_t lineAnchors[] = {rgb(FLineMinColor), rgb(FLineMaxColor)};
  ColorRamp(200, fillAnchors, fillRamp);
  ColorRamp(200, lineAnchors, lineRamp);
  arofintM fills(static_cast<std::size_t>(count) + 1);
  arofintM lines(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i <= count; ++i) {
    fills[i] = fillRamp[static_cast<std::size_t>(RoundHalfEven(200.0 * i / count))];
  }
  for (std::int32_t i = 0; i < count; ++i) {
    lines[i] = lineRamp[static_cast<std::size_t>(RoundHalfEven(200.0 * i / (count + 1)))];
  }

  FLevels = std::move(levels);
  FFillColors = std::move(fills);
  FLineColors = std::move(lines);
  FLineFlags.clear();
  FLevelsFromFile = false;
  AdjustNodesToLevels();
}

std::string PseudoSectionData::LevelLabelText(std::size_t j) const {
  if (j >= FLevels.size()) {
    throw std::out_of_range("level label: index expected below " + std::to_string(FLevels.size()) +
                            ", found " + std::to_string(j));
  }
  const double level = FLevels[j];
  int decimals = 0;
  if (level != 0) {
    double gap = std::numeric_limits<double>::quiet_NaN();
    if (j > 0) {
      gap = level - FLevels[j - 1];
    } else if (FLevels.size() > 1) {
      gap = FLevels[1] - FLevels[0];
    }
    const int d = LevelStepExponent(gap, level, false);
    decimals = d < 0 ? -d : 0;
  }
  if (!std::isfinite(level)) return FloatToStrDigits(level, 0, 0);
  std::string buf(static_cast<std::size_t>(decimals) + 340, '\0');
  auto res =
      std::to_chars(buf.data(), buf.data() + buf.size(), level, std::chars_format::fixed, decimals);
  buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
  return buf;
}

}  // namespace tarv
