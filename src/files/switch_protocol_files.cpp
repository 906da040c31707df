#include "files/switch_protocol_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "files/column_text.h"
#include "files/file_texts.h"
#include "files/load_steps.h"
#include "model/number_text.h"
#include "model/geometry.h"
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
    if (switchMode == kSwitchRudMn || switchMode == kSwitchRudAbmn) {
      for (int c : {col::A, col::B}) {
        const double e = row[c];
        if (e == -1) {
          line += "255";
        } else if (!IsElectrode(model, e)) {
          return MissingElectrodeInRow(i);
        } else {
          const elecrec& el = ElectrodeOf(model, e);
          const double shift = switchMode == kSwitchRudAbmn && el.remote == 0 ? channelOffset : 0;
          AppendFloatDigits(line, el.label - shift, 0, 1);
        }
        line += ' ';
      }
    }
    // The switch has no field value for an absent receiver electrode.
    for (int c : {col::M, col::N}) {
      if (!IsElectrode(model, row[c])) return MissingElectrodeInRow(i);
      AppendFloatDigits(line, ElectrodeOf(model, row[c]).label, 0, 1);
      line += ' ';
    }
    out += line;
    out += "\r\n";
  }
  return Status::Ok();
}

FileCommandResult SaveEraProtocol(const std::filesystem::path& file, const SurveyModel& model,
                                  const FileControls& controls, Prompt& prompt) {
  std::string bytes;
  const Status s = FormatEraProtocol(model, controls.switchMode.Mode(),
                                     controls.firstCurrentElectrode, bytes);
  return WriteProtocol(file, ".txt", s, bytes, prompt);
}

std::string EraProtocolColumnText(std::string_view bytes, double spacing) {
  std::string out = "c1 c2 p1 p2 ro_a\r\n";
  LineReader reader(bytes);
  std::string_view line;
  arofdoubleM v;
  while (reader.Next(line)) {
    SplitFloats(line, 0, v);
    if (v.size() != 4) continue;
    for (double n : v) {
      if (n == kAbsentNumber) {
        out += '*';
      } else {
        AppendLongReal(out, n * spacing);
      }
      out += ' ';
    }
    out += "1\r\n";
  }
  return out;
}

ReadResult ImportEraProtocol(ReaderCall& call) {
  std::string bytes;
  if (Status s = ReadInputFile(call.file, bytes); !s) return ReadResult::Failed(s.message());
  return ImportEraProtocolText(call, bytes);
}

ReadResult ImportEraProtocolText(ReaderCall& call, std::string_view bytes) {
  const std::string& spacingText = call.draft.controls.spacingText;
  const double spacing = StrToFloatChecked(spacingText);
  if (spacing == MissingValue || !std::isfinite(spacing)) {
    return ReadResult::Failed(
        FileProblem(FileText::CannotRead, call.file, 0, FileText::NumberExpected, spacingText));
  }
  const std::string text = EraProtocolColumnText(bytes, spacing);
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
  for (const elecrec& e : model.Electrodes) {
    if (e.remote != 0) continue;
    out += std::to_string(++k);
    for (double v : {e.x, e.y, e.z}) {
      out += ' ';
      AppendCoordinate(out, v);
    }
    out += "\r\n";
  }
  out += "# A B M N\r\n";
  const MeasurementTable& rows = model.Measurements;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& row = rows[i];
    std::string line = std::to_string(i + 1);
    for (int c = col::A; c <= col::N; ++c) {
      line += ' ';
      if (c == col::A && row[c] == -1) {
        line += '0';
      } else if (!IsElectrode(model, row[c])) {
        return MissingElectrodeInRow(i);
      } else {
        AppendFloatDigits(line, ElectrodeOf(model, row[c]).label, 0, 1);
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

FileCommandResult SaveSwiProtocol(const std::filesystem::path& file, const SurveyModel& model,
                                  Prompt& prompt) {
  std::string bytes;
  const Status s = FormatSwiProtocol(model, bytes);
  FileCommandResult result = WriteProtocol(file, ".swi", s, bytes, prompt);
  // Written as asked; the user learns that the switch will take other electrodes.
  if (result.done) {
    if (const std::optional<std::string> warning = SwiNumberingWarning(model)) prompt.Message(*warning);
  }
  return result;
}

ReadResult ImportSwiProtocol(ReaderCall& call) {
  std::string bytes;
  if (Status s = ReadInputFile(call.file, bytes); !s) return ReadResult::Failed(s.message());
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
    while (reader.Next(line)) {
      const bool hash = line.find('#') != std::string_view::npos;
      if (section == 0) {
        if (hash && (line.find('x') != std::string_view::npos ||
                     line.find('X') != std::string_view::npos)) {
          section = 1;
        }
        continue;
      }
      if (section == 1 && hash &&
          (line.find('a') != std::string_view::npos || line.find('A') != std::string_view::npos)) {
        section = 2;
        continue;
      }
      SplitFloats(line, 0, v);
      if (section == 1 && v.size() >= 2) xs.push_back(v[1]);
      if (section == 2 && v.size() >= kSwiRowNumbers) {
        lines.push_back({reader.LineNumber(), v[1], v[2], v[3], v[4]});
      }
    }
  }

  // Everything is checked before the draft changes.
  const std::size_t n = xs.size();
  auto fail = [&](std::size_t line, FileText problem, std::string detail = {}) {
    return ReadResult::Failed(FileProblem(FileText::CannotRead, call.file, line, problem, detail));
  };
  if (n < 2) return fail(0, FileText::NoElectrodes);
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
