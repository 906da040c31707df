#include "files/switch_protocol_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numeric>

#include "files/column_text.h"
#include "files/import_text.h"
#include "files/writer_checks.h"
#include "files/file_texts.h"
#include "files/load_steps.h"
#include "model/number_text.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/protocol_checks.h"
#include "model/value_lists.h"
#include "platform/file_io.h"
#include "platform/long_real.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr double kAbsentNumber = 255;      // an absent electrode in a RUD protocol
constexpr double kSameX = 0.001;           // relative tolerance of positions in ".swi" files
constexpr std::size_t kSwiRowNumbers = 5;  // row number, A, B, M, N
constexpr int kMostDecimals = 10;         // of a ".swi" coordinate

// The line that opens the electrodes of a ".swi" file: "#" and "x" in any case.
bool IsSwiElectrodeHeader(std::string_view line) {
  return line.find('#') != std::string_view::npos &&
         (line.find('x') != std::string_view::npos || line.find('X') != std::string_view::npos);
}

bool IsElectrode(const SurveyModel& m, double index) {
  return index >= 0 && index < static_cast<double>(m.Electrodes.size()) &&
         index == std::trunc(index);
}

const elecrec& ElectrodeOf(const SurveyModel& m, double index) {
  return m.Electrodes[static_cast<std::size_t>(index)];
}

Status MissingElectrodeInRow(std::size_t row) {
  return Status::Error(FileTextFor(FileText::MissingElectrode) + std::to_string(row + 1));
}

// Electrode column c of a row that names no electrode: absent (-1), which the
// protocol has no field value for, or one that does not exist.
Status UnwritableElectrodeInRow(const MeasurementRow& row, int c, std::size_t i) {
  if (row[c] != -1) return MissingElectrodeInRow(i);
  static constexpr const char* kNames[] = {"A", "B", "M", "N"};
  return Status::Error(FileTextWith(FileText::AbsentSwitchElectrode, {std::to_string(i + 1), kNames[c - col::A]}));
}

// Whether electrode column c of a row is a remote electrode a data file placed off
// the line (PlacedElectrodes): none of the cable's, so no channel of a switch.
bool OffCable(const SurveyModel& m, const MeasurementRow& row, int c) {
  return StandsOffLine(RoundToInt32Or(row[c], -1), row[col::Profile], m.Electrodes, m.Profiles);
}

Status OffCableElectrodeInRow(const SurveyModel& m, const MeasurementRow& row, int c, std::size_t i) {
  static constexpr const char* kNames[] = {"A", "B", "M", "N"};
  const elecrec& e = ElectrodeOf(m, row[c]);
  return Status::Error(FileTextWith(FileText::OffCableElectrode,
                                    {std::to_string(i + 1), kNames[c - col::A], FloatToStrDigits(e.label, 0, 1),
                                     FloatToStrDigits(e.x, 0, 1)}));
}

// The current pair as a switch takes it: a pole array's far current electrode, off
// the cable, is the switch's absent one, which goes first as in every pole array.
std::array<double, 2> SwitchedCurrentPair(const SurveyModel& m, const MeasurementRow& row) {
  std::array<double, 2> ab{row[col::A], row[col::B]};
  for (int k = 0; k < 2; ++k) {
    if (OffCable(m, row, col::A + k)) ab[static_cast<std::size_t>(k)] = -1;
  }
  if (ab[1] == -1) std::swap(ab[0], ab[1]);
  return ab;
}

FileCommandResult WriteProtocol(std::filesystem::path target, std::string_view extension,
                                const Status& formatted, const std::string& bytes,
                                Prompt& prompt) {
  FileCommandResult result;
  target.replace_extension(extension);
  Status s = formatted ? WriteFileAtomic(target, bytes) : formatted;
  if (!s) {
    result.message =
        FileFailureText(FileText::CannotWrite, target, s.message());
    prompt.Message(result.message);
    return result;
  }
  result.done = true;
  result.written = target;
  return result;
}

// Two decimals as the switch's loader reads them (12.50), more where two would put
// the electrode elsewhere: the file read back gives every position within 1e-10.
void AppendCoordinate(std::string& out, double v) {
  if (v == 0) v = 0;  // no "-0.00"
  std::array<char, 400> buf;
  int n = 0;
  for (int decimals = 2; decimals <= kMostDecimals; ++decimals) {
    n = std::clamp(std::snprintf(buf.data(), buf.size(), "%.*f", decimals, v), 0, 399);
    double back = 0;
    std::from_chars(buf.data(), buf.data() + n, back);
    if (back == v) break;
  }
  out.append(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace

Status FormatEraProtocol(const SurveyModel& model, int switchMode, int channelOffset,
                         std::string& out) {
  out.clear();
  const MeasurementTable& rows = model.Measurements;
  std::string line;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& row = rows[i];
    if (row[col::Selected] != 1) continue;
    line.clear();
    const bool rud = switchMode == kSwitchRudMn || switchMode == kSwitchRudAbmn;
    if (rud) {
      for (int c : {col::A, col::B}) {
        if (row[c] != -1 && !IsElectrode(model, row[c])) return MissingElectrodeInRow(i);
      }
    }
    // The switch has no field value for an absent receiver electrode, nor a channel
    // for one off its cable.
    for (int c : {col::M, col::N}) {
      if (!IsElectrode(model, row[c])) return UnwritableElectrodeInRow(row, c, i);
    }
    for (int c : {col::M, col::N}) {
      if (OffCable(model, row, c)) return OffCableElectrodeInRow(model, row, c, i);
    }
    if (rud) {
      for (const double e : SwitchedCurrentPair(model, row)) {
        if (e == -1) {
          line += "255";
        } else {
          const elecrec& el = ElectrodeOf(model, e);
          const double shift = switchMode == kSwitchRudAbmn && el.remote == 0 ? channelOffset : 0;
          AppendFloatDigits(line, el.label - shift, 0, 1);
        }
        line += ' ';
      }
    }
    for (int c : {col::M, col::N}) {
      AppendFloatDigits(line, ElectrodeOf(model, row[c]).label, 0, 1);
      line += ' ';
    }
    out += line;
    out += "\r\n";
  }
  return Status::Ok();
}

namespace {

// No electrode in a row's numbers: apart from every number, -1 included, which a
// remote electrode before a RUD cable has.
constexpr double kNoNumber = -std::numeric_limits<double>::infinity();

// The numbers of a row's electrodes A, B, M, N as the user sees them, kNoNumber for
// an absent one; an index that names no electrode is taken for absent, and so is a
// far current electrode off the cable, which the switch takes so.
std::array<double, 4> RowNumbers(const SurveyModel& m, const MeasurementRow& row) {
  const std::array<double, 2> ab = SwitchedCurrentPair(m, row);
  const std::array<double, 4> e{ab[0], ab[1], row[col::M], row[col::N]};
  std::array<double, 4> out{};
  for (std::size_t k = 0; k < 4; ++k) out[k] = IsElectrode(m, e[k]) ? ElectrodeOf(m, e[k]).label : kNoNumber;
  return out;
}

std::string NumbersText(const std::array<double, 4>& numbers) {
  std::string s;
  for (double n : numbers) {
    if (!s.empty()) s += ' ';
    s += n == kNoNumber ? std::string("*") : FloatToStrDigits(n, 0, 1);
  }
  return s;
}

// A row as the reader gives it back whatever its order: the current pair either way
// round, an absent receiver electrode in M.
std::array<double, 4> Canonical(std::array<double, 4> n) {
  if (n[0] > n[1]) std::swap(n[0], n[1]);
  if (n[3] == kNoNumber) std::swap(n[2], n[3]);
  return n;
}

// The rows of RUD protocol bytes as the file reads back, each as its numbers, with
// positions equal to the numbers, so that only the numbers count.
std::vector<std::array<double, 4>> ReadBackNumbers(const SurveyModel& model, const FileControls& controls,
                                                   const FileSettings& settings, std::string_view bytes) {
  SurveyDraft draft = StartDraft(model, controls, false);
  draft.controls.spacingText = "1";
  ScriptedPrompt quiet;
  ReaderCall call{"check.txt", draft, model, quiet, settings};
  ColumnTextOptions options;
  options.labelsFromSpacing = true;
  std::vector<std::array<double, 4>> rows;
  if (!LoadColumnTextBytes(call, EraProtocolColumnText(bytes, 1), call.file, options).loaded()) return rows;
  rows.reserve(draft.model.Measurements.size());
  for (const MeasurementRow& r : draft.model.Measurements) rows.push_back(RowNumbers(draft.model, r));
  return rows;
}

// The electrodes a row's line of the file names, with their numbers: far current
// electrodes go as the switch's absent one and are none of them.
std::vector<std::pair<double, int>> NumberedElectrodes(const SurveyModel& model, const MeasurementRow& row) {
  std::vector<std::pair<double, int>> out;
  const std::array<double, 2> ab = SwitchedCurrentPair(model, row);
  for (const double e : {ab[0], ab[1], row[col::M], row[col::N]}) {
    if (IsElectrode(model, e)) out.emplace_back(ElectrodeOf(model, e).label, static_cast<int>(e));
  }
  return out;
}

// Why row `i` reads back otherwise where the file, which knows electrodes by their
// numbers alone, carries two of one number: ": two electrodes have the number n
// (their places)", for the first such electrode of the row; empty where every
// number of the row is one electrode's.
std::string NumberedAlikeReason(const SurveyModel& model, std::size_t i) {
  std::map<double, std::vector<int>> holders;  // each number's electrodes, each once
  for (const MeasurementRow& row : model.Measurements) {
    if (row[col::Selected] != 1) continue;
    for (const auto& [number, e] : NumberedElectrodes(model, row)) {
      std::vector<int>& held = holders[number];
      if (std::find(held.begin(), held.end(), e) == held.end()) held.push_back(e);
    }
  }
  for (const auto& [number, mine] : NumberedElectrodes(model, model.Measurements[i])) {
    for (const int other : holders.at(number)) {
      if (other == mine) continue;
      const int pair[2] = {mine, other};
      return FileTextWith(FileText::RudNumberedAlike,
                          {FloatToStrDigits(number, 0, 1), RemoteElectrodesText(model.Electrodes, pair)});
    }
  }
  return {};
}

// The question before a RUD protocol that would not read back as the rows it was
// written from (the selected ones, which are all the file carries), or none. The
// reader sorts the rows it reads: they are compared as a set, and the first row
// missing from it is named with what its own line reads back as, and why where the
// file knows two of its electrodes by one number. A number whose place, the number
// times the spacing of the box, passes the largest number is none when the file is
// read.
std::optional<std::string> EraReadBackQuestion(const SurveyModel& model, const FileControls& controls,
                                               const FileSettings& settings, std::string_view bytes) {
  const int mode = controls.switchMode.Mode();
  if (bytes.empty()) return std::nullopt;
  if (mode != kSwitchRudMn && mode != kSwitchRudAbmn) {
    return FileTextWith(FileText::RudProtocolMnOnly,
                        {SwitchModeItemText(mode, MessageLanguage(), settings.vivIroVariant)});
  }
  std::map<std::array<double, 4>, std::size_t> back;
  for (const auto& numbers : ReadBackNumbers(model, controls, settings, bytes)) ++back[Canonical(numbers)];
  const double spacing = StrToFloatChecked(controls.spacingText);
  const bool placed = spacing != MissingValue && std::isfinite(spacing);
  LineReader lines(bytes);
  std::string_view line;
  arofdoubleM fields;
  const MeasurementTable& rows = model.Measurements;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][col::Selected] != 1) continue;
    // The file's line of this row: one a row, in table order.
    std::array<double, 4> inFile{kNoNumber, kNoNumber, kNoNumber, kNoNumber};
    bool beyond = false;
    const bool lined = lines.Next(line);
    if (lined) {
      SplitFloats(line, 0, fields);
      for (std::size_t k = 0; k < fields.size() && k < 4; ++k) {
        const bool none = fields[k] == kAbsentNumber || (placed && !std::isfinite(fields[k] * spacing));
        beyond = beyond || (none && fields[k] != kAbsentNumber);
        inFile[k] = none ? kNoNumber : fields[k];
      }
    }
    const std::array<double, 4> numbers = RowNumbers(model, rows[i]);
    const auto found = back.find(Canonical(numbers));
    if (beyond || found == back.end() || found->second == 0) {
      // What the row's own line reads back as: the reader may put its electrodes in
      // another order, by the places their numbers give them.
      std::array<double, 4> readBack = inFile;
      if (lined && !beyond) {
        const auto alone = ReadBackNumbers(model, controls, settings, std::string(line) + "\r\n");
        if (alone.size() == 1) readBack = alone.front();
      }
      return FileTextWith(FileText::RudProtocolReadsBackOtherwise,
                          {std::to_string(i + 1), NumbersText(numbers), NumbersText(readBack),
                           NumberedAlikeReason(model, i)});
    }
    --found->second;
  }
  return std::nullopt;
}

}  // namespace

FileCommandResult SaveEraProtocol(const std::filesystem::path& file, const SurveyModel& model,
                                  const FileControls& controls, const FileSettings& settings,
                                  Prompt& prompt) {
  // The file carries the rows ticked for measuring and nothing else: without one it
  // would be empty, a protocol the switch would run as nothing to measure.
  bool ticked = false;
  for (const MeasurementRow& r : model.Measurements) ticked = ticked || r[col::Selected] == 1;
  if (!ticked) {
    std::filesystem::path target = file;
    target.replace_extension(".txt");
    return RefuseEmptyFile(prompt,
                           model.Measurements.empty() ? FileText::NoRowsToWrite : FileText::NothingSelected,
                           target);
  }
  std::string bytes;
  const Status s = FormatEraProtocol(model, controls.switchMode.Mode(),
                                     controls.firstCurrentElectrode, bytes);
  // A file that would not read back as this protocol is written only when the user
  // wants it so, as the switch takes it.
  if (s) {
    if (const auto question = EraReadBackQuestion(model, controls, settings, bytes);
        question && !prompt.YesNo(*question)) {
      return {};
    }
  }
  return WriteProtocol(file, ".txt", s, bytes, prompt);
}

namespace {

// The refusal of a text none of whose lines `fits`: `problem` with the lines looked
// at and the first of them with a number (else the first that is not blank).
template <typename Fits>
std::optional<std::string> NoLineFits(std::string_view text, const std::filesystem::path& file, FileText problem,
                                      Fits fits) {
  LineReader reader(text);
  std::string_view line, firstNumber, firstText;
  bool numberSeen = false, textSeen = false;
  arofdoubleM v;
  while (reader.Next(line)) {
    if (fits(line, v)) return std::nullopt;
    if (!numberSeen && !v.empty()) {
      numberSeen = true;
      firstNumber = line;
    }
    if (!textSeen && line.find_first_not_of(" \t\r\f\v") != std::string_view::npos) {
      textSeen = true;
      firstText = line;
    }
  }
  return FileProblemWith(FileText::CannotRead, file, 0, problem,
                         {std::to_string(reader.LineNumber()), QuotedFileText(numberSeen ? firstNumber : firstText)});
}

}  // namespace

std::optional<std::string> EraProtocolRefusal(std::string_view text, const std::filesystem::path& file) {
  return NoLineFits(text, file, FileText::RudProtocolNoLines, [](std::string_view line, arofdoubleM& v) {
    SplitFloats(line, 0, v);
    return v.size() == 4;
  });
}

std::optional<std::string> SwiProtocolRefusal(std::string_view text, const std::filesystem::path& file) {
  return NoLineFits(text, file, FileText::SwiNoElectrodeHeader, [](std::string_view line, arofdoubleM& v) {
    if (IsSwiElectrodeHeader(line)) return true;
    SplitFloats(line, 0, v);
    return false;
  });
}

bool LooksLikeRudProtocol(std::string_view head) {
  LineReader reader(head);
  std::string_view line;
  arofdoubleM v;
  bool any = false;
  while (reader.Next(line)) {
    if (line.find_first_not_of(" \t\r\f\v") == std::string_view::npos) continue;
    SplitFloats(line, 0, v);
    if (v.size() != 4 || line.find('#') != std::string_view::npos) return false;
    any = true;
  }
  return any;
}

bool LooksLikeSwiProtocol(std::string_view head) {
  LineReader reader(head);
  std::string_view line;
  while (reader.Next(line)) {
    if (line.find_first_not_of(" \t\r\f\v") != std::string_view::npos) return IsSwiElectrodeHeader(line);
  }
  return false;
}

namespace {

// The column text of RUD protocol bytes in `out` (EraProtocolColumnText). With
// `file`, a line that starts with a number but holds other than four (a word among
// them is none) is refused, naming it; without, it is passed over as other lines
// are (headers, comments).
std::optional<std::string> MakeEraProtocolColumnText(std::string_view bytes, double spacing,
                                                     const std::filesystem::path* file, std::string& out) {
  // Positions only: a protocol holds no measured value, so its rows come back
  // planned and ticked for measurement.
  out = "c1 c2 p1 p2\r\n";
  LineReader reader(bytes);
  std::string_view line;
  std::vector<std::string_view> words;
  arofdoubleM v;
  while (reader.Next(line)) {
    SplitFloats(line, 0, v);
    if (v.size() != 4) {
      if (file == nullptr) continue;
      SplitWordViews(line, 0, words);
      if (!ReadsAsDataRow(words)) continue;
      return FileProblemWith(FileText::CannotRead, *file, reader.LineNumber(), FileText::NumbersExpected,
                             {std::to_string(v.size()), "4", FileTextFor(FileText::RudProtocolLineNumbers)});
    }
    for (double n : v) {
      if (n == kAbsentNumber) {
        out += '*';
      } else {
        AppendLongReal(out, n * spacing);
      }
      out += ' ';
    }
    out += "\r\n";
  }
  return std::nullopt;
}

}  // namespace

std::string EraProtocolColumnText(std::string_view bytes, double spacing) {
  std::string out;
  MakeEraProtocolColumnText(bytes, spacing, nullptr, out);
  return out;
}

namespace {

HeadLook LookBy(std::optional<std::string> (*refusal)(std::string_view, const std::filesystem::path&),
                const std::filesystem::path& file) {
  return [refusal, &file](std::string_view head) {
    const std::optional<std::string> r = refusal(head, file);
    return r ? Status::Error(*r) : Status::Ok();
  };
}

}  // namespace

ReadResult ImportEraProtocol(ReaderCall& call) {
  // First lines none of which is a protocol line: the file is not read whole.
  std::string_view bytes;
  if (Status s = ReadCallFileLooked(call, bytes, LookBy(EraProtocolRefusal, call.file)); !s) {
    return ReadResult::Failed(s.message());
  }
  return ImportEraProtocolText(call, bytes);
}

ReadResult ImportEraProtocolText(ReaderCall& call, std::string_view bytes) {
  if (const std::optional<std::string> refusal = EraProtocolRefusal(bytes, call.file)) {
    return ReadResult::Failed(*refusal);
  }
  const std::string& spacingText = call.draft.controls.spacingText;
  const double spacing = StrToFloatChecked(spacingText);
  const bool spaced = spacing != MissingValue && std::isfinite(spacing);
  // A line the file cannot hold is told before the spacing box: the text made with
  // a spacing of 1 for a box without a number is not used.
  std::string text;
  if (const std::optional<std::string> refusal =
          MakeEraProtocolColumnText(bytes, spaced ? spacing : 1, &call.file, text)) {
    return ReadResult::Failed(*refusal);
  }
  if (!spaced) {
    return ReadResult::Failed(
        FileProblem(FileText::CannotRead, call.file, 0, FileText::NumberExpected, spacingText));
  }
  std::filesystem::path temp;
  if (Status s = WriteWorkFile(call.settings, "ertemp.tmp", text, temp); !s) {
    return ReadResult::Failed(FileFailureText(FileText::CannotWrite, temp, s.message()));
  }
  ColumnTextOptions options;
  options.labelsFromSpacing = true;
  return LoadColumnTextBytes(call, text, call.file, options);
}

Status FormatSwiProtocol(const SurveyModel& model, std::string& out) {
  out = "# X Y Z\r\n";
  int k = 0;
  for (std::size_t i = 0; i < model.Electrodes.size(); ++i) {
    const elecrec& e = model.Electrodes[i];
    if (e.remote != 0) continue;
    out += std::to_string(++k);
    const double coordinates[] = {e.x, e.y, e.z};
    for (int c = 0; c < 3; ++c) {
      const double v = coordinates[c];
      // The switch's loader takes a number, never "inf" or "nan".
      if (!std::isfinite(v)) {
        const std::string quantity = c == 2 ? OfElectrode(FileText::QuantityDepth, i) : OfElectrode(c == 0 ? "x" : "y", i);
        return Status::Error(UnwritableValue(quantity, v, FileTextFor(FileText::NotFiniteValue)).what());
      }
      out += ' ';
      AppendCoordinate(out, v);
    }
    out += "\r\n";
  }
  out += "# A B M N\r\n";
  const MeasurementTable& rows = model.Measurements;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& row = rows[i];
    for (int c = col::A; c <= col::N; ++c) {
      if (!(c == col::A && row[c] == -1) && !IsElectrode(model, row[c])) return UnwritableElectrodeInRow(row, c, i);
    }
    // A far current electrode off the cable is the absent A of a pole array; the
    // file has no absent B, nor a place for a receiver off the cable.
    const std::array<double, 2> ab = SwitchedCurrentPair(model, row);
    for (int c = col::B; c <= col::N; ++c) {
      if (OffCable(model, row, c) && (c != col::B || ab[1] == -1)) return OffCableElectrodeInRow(model, row, c, i);
    }
    std::string line = std::to_string(i + 1);
    const double e[] = {ab[0], ab[1], row[col::M], row[col::N]};
    for (int k = 0; k < 4; ++k) {
      line += ' ';
      if (e[k] == -1) {
        line += '0';
      } else {
        AppendFloatDigits(line, ElectrodeOf(model, e[k]).label, 0, 1);
      }
    }
    out += line;
    out += "\r\n";
  }
  return Status::Ok();
}

std::optional<std::string> SwiNumberingWarning(const SurveyModel& model) {
  int k = 0;
  for (const elecrec& e : model.Electrodes) {
    if (e.remote != 0) continue;
    ++k;
    if (e.label != k) {
      return FileTextWith(FileText::SwiNumbering, {std::to_string(k), FloatToStrDigits(e.label, 0, 1)});
    }
  }
  return std::nullopt;
}

namespace {

// The position along the line of row electrode column c as the switch takes the
// row (a far current electrode off the cable absent); MissingValue when absent.
double RowPlace(const SurveyModel& m, const MeasurementRow& row, int c) {
  const double e = c <= col::B ? SwitchedCurrentPair(m, row)[static_cast<std::size_t>(c - col::A)] : row[c];
  return e < 0 ? MissingValue : m.Electrodes[static_cast<std::size_t>(e)].x;
}

// The first row (0-based) that the reader of `bytes` gives other electrodes than
// `model` has (by their places along the line), or the row count when every row
// comes back; a text the reader refuses gives row 0.
std::size_t FirstRowReadOtherwise(const SurveyModel& model, const FileControls& controls,
                                  const FileSettings& settings, const std::string& bytes) {
  SurveyDraft draft = StartDraft(model, controls, false);
  ScriptedPrompt quiet;
  ReaderCall call{"check.swi", draft, model, quiet, settings};
  if (!ImportSwiProtocolText(call, bytes).loaded()) return 0;
  const MeasurementTable& before = model.Measurements;
  const MeasurementTable& after = draft.model.Measurements;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i >= after.size()) return i;
    for (int c = col::A; c <= col::N; ++c) {
      const double x = RowPlace(model, before[i], c);
      const double y = RowPlace(draft.model, after[i], c);
      if ((x == MissingValue) != (y == MissingValue)) return i;
      if (std::fabs(x - y) > 1e-6 * (std::fabs(x) + 1)) return i;
    }
  }
  return before.size();
}

}  // namespace

FileCommandResult SaveSwiProtocol(const std::filesystem::path& file, SurveyModel& model,
                                  const FileControls& controls, const FileSettings& settings,
                                  Prompt& prompt) {
  std::filesystem::path target = file;
  target.replace_extension(".swi");
  // Every row goes to the switch, ticked or not; a protocol without rows is none.
  if (model.Measurements.empty()) return RefuseEmptyFile(prompt, FileText::NoRowsToWrite, target);
  FileCommandResult result;
  // The switch numbers its cable 1..n in the list's order and a remote electrode by
  // its place on the line's continuation, one step per cable spacing (the reader's
  // rule): a survey numbered otherwise (the RUD modes number from 0) is numbered so
  // first, or nothing is written.
  std::size_t cable = 0;
  double step = 0;
  const elecrec* first = nullptr;
  for (const elecrec& e : model.Electrodes) {
    if (e.remote != 0) continue;
    ++cable;
    if (first == nullptr) {
      first = &e;
    } else if (step == 0) {
      step = std::fabs(e.x - first->x);
    }
  }
  // A remote electrode off every line goes to the switch as no number at all.
  const std::vector<std::uint8_t> offLine = OffLineRemotes(model.Electrodes, model.Profiles);
  std::vector<double> numbers;
  int k = 0;
  for (std::size_t i = 0; i < model.Electrodes.size(); ++i) {
    const elecrec& e = model.Electrodes[i];
    if (e.remote == 0) {
      numbers.push_back(++k);
    } else if (offLine[i] != 0) {
      numbers.push_back(e.label);
    } else {
      const double place = step > 0 ? RoundHalfEven(e.x / step) + 1 : e.label;
      numbers.push_back(std::isfinite(place) ? place : e.label);
    }
  }
  // The question names the first cable electrode out of step, else the first remote one.
  std::vector<std::size_t> order;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if ((model.Electrodes[i].remote == 0) == (pass == 0)) order.push_back(i);
    }
  }
  for (const std::size_t i : order) {
    if (model.Electrodes[i].label == numbers[i]) continue;
    if (!prompt.YesNo(FileTextWith(FileText::SwiNumberingQuestion,
                                   {std::to_string(cable), std::to_string(i + 1),
                                    FloatToStrDigits(model.Electrodes[i].label, 0, 1)}))) {
      return result;
    }
    for (std::size_t j = 0; j < numbers.size(); ++j) model.Electrodes[j].label = numbers[j];
    result.changes = Change::Electrodes;
    break;
  }
  std::string bytes;
  Status s = FormatSwiProtocol(model, bytes);
  if (s) {
    const std::size_t row = FirstRowReadOtherwise(model, controls, settings, bytes);
    if (row < model.Measurements.size()) {
      s = Status::Error(FileTextWith(FileText::SwiReadsBackOtherwise, {std::to_string(row + 1)}));
    }
  }
  FileCommandResult written = WriteProtocol(target, ".swi", s, bytes, prompt);
  written.changes = result.changes;
  return written;
}

ReadResult ImportSwiProtocol(ReaderCall& call) {
  // First lines without the electrodes' heading: the file is not read whole.
  std::string_view bytes;
  if (Status s = ReadCallFileLooked(call, bytes, LookBy(SwiProtocolRefusal, call.file)); !s) {
    return ReadResult::Failed(s.message());
  }
  return ImportSwiProtocolText(call, bytes);
}

namespace {

struct SwiLine {
  std::size_t line;
  double a, b, m, n;
};

}  // namespace

ReadResult ImportSwiProtocolText(ReaderCall& call, std::string_view bytes) {
  // The two sections.
  arofdoubleM xs;
  std::vector<SwiLine> lines;
  {
    LineReader reader(bytes);
    std::string_view line;
    int section = 0;  // 0 before "# X", 1 electrodes, 2 protocol
    arofdoubleM v;
    std::vector<std::string_view> words;
    while (reader.Next(line)) {
      const bool hash = line.find('#') != std::string_view::npos;
      if (section == 0) {
        if (IsSwiElectrodeHeader(line)) section = 1;
        continue;
      }
      if (section == 1 && hash &&
          (line.find('a') != std::string_view::npos || line.find('A') != std::string_view::npos)) {
        section = 2;
        continue;
      }
      // A line that starts with a number is an electrode's (its number, x, ...) or a
      // row's (its number, A, B, M, N): the numbers read must all stand there, or the
      // ones after a word that is none would take its place. Other lines are
      // headings or comments.
      SplitWordViews(line, 0, words);
      if (section == 1) {
        // The number, then X Y Z: a place that is no finite number would be passed
        // over and the next number taken for it.
        for (std::size_t k = 1; k < words.size() && k <= 3; ++k) {
          if (SpellsNonFiniteNumber(words[k])) {
            return ReadResult::Failed(PlaceNotFiniteProblem(call.file, reader.LineNumber(), words[k]));
          }
        }
      }
      if (!ReadsAsDataRow(words)) continue;
      const std::size_t needed = section == 1 ? 2 : kSwiRowNumbers;
      v.clear();
      for (std::size_t k = 0; k < needed && k < LineFieldCount(words); ++k) {
        double number = 0;
        if (!ParseNumber(words[k], number)) {
          return ReadResult::Failed(FileProblem(FileText::CannotRead, call.file, reader.LineNumber(),
                                                FileText::NumberExpected, QuotedFileText(words[k])));
        }
        v.push_back(number);
      }
      if (v.size() < needed) {
        return ReadResult::Failed(FileProblemWith(
            FileText::CannotRead, call.file, reader.LineNumber(), FileText::NumbersExpected,
            {std::to_string(v.size()), FileTextWith(FileText::AtLeast, {std::to_string(needed)}),
             FileTextFor(section == 1 ? FileText::SwiElectrodeLineNumbers : FileText::SwiRowLineNumbers)}));
      }
      if (section == 1) xs.push_back(v[1]);
      if (section == 2) lines.push_back({reader.LineNumber(), v[1], v[2], v[3], v[4]});
    }
  }

  // Everything is checked before the draft changes.
  const std::size_t n = xs.size();
  auto fail = [&](std::size_t line, FileText problem, std::string detail = {}) {
    return ReadResult::Failed(FileProblem(FileText::CannotRead, call.file, line, problem, detail));
  };
  if (n < 2) {
    if (const std::optional<std::string> refusal = SwiProtocolRefusal(bytes, call.file)) {
      return ReadResult::Failed(*refusal);
    }
    return fail(0, FileText::NoElectrodes);
  }
  const double s = std::fabs(xs[1] - xs[0]);
  if (s == 0 || !std::isfinite(s)) return fail(0, FileText::BadSurvey, "0");
  auto cableIndex = [&](double v) -> int {
    const double r = RoundHalfEven(v);
    return r >= 1 && r <= static_cast<double>(n) ? static_cast<int>(r) - 1 : -1;
  };
  for (const SwiLine& l : lines) {
    for (double v : {l.m, l.n}) {
      if (cableIndex(v) < 0) return fail(l.line, FileText::UnknownElectrode, FloatToStrDigits(v, 0, 1));
    }
  }
  // Positions of A and B; those off the cable become remote electrodes. The writer
  // gives an absent A the number 0, so 0 is an absent A in every row: a protocol
  // mixing pole and four-electrode rows reads back as it was written.
  auto position = [&](double v, bool isA) {
    if (const int k = cableIndex(v); k >= 0) return xs[static_cast<std::size_t>(k)];
    if (isA && v == 0) return MissingValue;
    return (v - 1) * s;
  };
  std::vector<std::array<double, 2>> ab(lines.size());
  arofdoubleM remote;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ab[i] = {position(lines[i].a, true), position(lines[i].b, false)};
    for (double p : ab[i]) {
      if (p != MissingValue && IndexOfValueRel(xs, p, kSameX) < 0) {
        AddUniqueValueRel(remote, p, kSameX);
      }
    }
  }
  std::sort(remote.begin(), remote.end());

  SurveyDraft& d = call.draft;
  SurveyModel& m = d.model;
  m.Electrodes.clear();
  for (std::size_t k = 0; k < n; ++k) {
    elecrec e;
    e.x = xs[k];
    e.label = static_cast<double>(k + 1);
    m.Electrodes.push_back(e);
  }
  for (double p : remote) {
    elecrec e;
    e.x = p;
    e.label = RoundHalfEven(p / s + 1);
    e.remote = 1;
    m.Electrodes.push_back(e);
  }
  arofdoubleM allX;
  for (const elecrec& e : m.Electrodes) allX.push_back(e.x);

  const double currentIndex = d.controls.switchMode.Tables().DefaultCurrentIndex;
  m.Measurements.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    MeasurementRow row;
    row[col::Profile] = 0;
    row[col::Current] = currentIndex;
    row[col::Selected] = 1;
    row[col::A] = ab[i][0] == MissingValue ? -1 : IndexOfValueRel(allX, ab[i][0], kSameX);
    row[col::B] = ab[i][1] == MissingValue ? -1 : IndexOfValueRel(allX, ab[i][1], kSameX);
    row[col::M] = cableIndex(lines[i].m);
    row[col::N] = cableIndex(lines[i].n);
    m.Measurements.push_back(row);
  }

  // Electrodes by depth, then y, then x; equal ones keep their order.
  std::vector<std::size_t> order(m.Electrodes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const elecrec& ea = m.Electrodes[a];
    const elecrec& eb = m.Electrodes[b];
    if (ea.z != eb.z) return ea.z < eb.z;
    if (ea.y != eb.y) return ea.y < eb.y;
    return ea.x < eb.x;
  });
  std::vector<double> newIndex(order.size());
  elecarray sorted;
  for (std::size_t k = 0; k < order.size(); ++k) {
    newIndex[order[k]] = static_cast<double>(k);
    sorted.push_back(m.Electrodes[order[k]]);
  }
  m.Electrodes = std::move(sorted);
  for (MeasurementRow& row : m.Measurements) {
    for (int c = col::A; c <= col::N; ++c) {
      if (row[c] >= 0) row[c] = newIndex[static_cast<std::size_t>(row[c])];
    }
    if (row[col::B] == -1) std::swap(row[col::A], row[col::B]);
  }

  m.Profiles.clear();
  if (!m.Measurements.empty()) {
    // Every electrode a row uses belongs to the profile, its current electrodes too.
    apr profile;
    for (const MeasurementRow& row : m.Measurements) {
      for (int c = col::A; c <= col::N; ++c) {
        if (row[c] >= 0) profile.electrodes.push_back(static_cast<std::int32_t>(row[c]));
      }
    }
    std::sort(profile.electrodes.begin(), profile.electrodes.end());
    profile.electrodes.erase(std::unique(profile.electrodes.begin(), profile.electrodes.end()),
                             profile.electrodes.end());
    m.Profiles.push_back(std::move(profile));
  }
  FindProfileOrigins(m);

  FileControls& controls = d.controls;
  controls.spacingText = SpacingText(s);
  SetElectrodeCountBoxes(m.Electrodes, controls);
  controls.electrodeCount = std::max(static_cast<int>(n), 4);

  ComputeAllRowGeometry(d);
  ClassifyAndJudgeRows(m, call.settings.remeasureLimits);
  d.rowsJudged = true;  // nothing below moves a row or changes its electrodes
  GroupGraphsAfterLoad(d, call.settings);
  MarkAllProtocolErrors(m.Measurements, true, call.settings.protocolChecks);
  SelectFirstProfile(d);
  m.PseudoSectionDirty = true;
  controls.locked = true;
  return ReadResult::Loaded();
}

}  // namespace tarv
