#include "files/rud_data_import.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "files/file_texts.h"
#include "files/import_text.h"
#include "instruments/switch_modes.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr double kAbsentSwitch = 255;
constexpr double kCurrentTolerance = 0.0001;  // amperes

// Hash of doubles compared exactly: 0 and -0 are equal, so they hash alike.
std::size_t HashDouble(double v) {
  if (v == 0) v = 0;
  return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(v));
}

struct ElectrodeKey {
  std::array<double, 4> v;  // the current pair ordered, then M and N
  friend bool operator==(const ElectrodeKey&, const ElectrodeKey&) = default;
};

struct ElectrodeKeyHash {
  std::size_t operator()(const ElectrodeKey& k) const {
    std::size_t h = 0;
    for (double d : k.v) h = h * 1000003u ^ HashDouble(d);
    return h;
  }
};

ElectrodeKey MakeKey(double a, double b, double m, double n) {
  if (b < a) std::swap(a, b);
  return {{a, b, m, n}};
}

bool HasNaN(const ElectrodeKey& k) {
  return std::any_of(k.v.begin(), k.v.end(), [](double d) { return std::isnan(d); });
}

std::string CountText(std::size_t n) { return std::to_string(n); }

std::size_t SelectedRows(const MeasurementTable& rows) {
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const MeasurementRow& r) { return r[col::Selected] == 1; }));
}

// Distinct electrode indices in columns 1..4 of all rows (absent ones left out).
std::size_t UsedElectrodes(const MeasurementTable& rows) {
  std::unordered_set<double> seen;
  for (const MeasurementRow& r : rows) {
    for (int c = col::A; c <= col::N; ++c) {
      const double v = r[c];
      if (v != -1 && v != MissingValue && !std::isnan(v)) seen.insert(v == 0 ? 0.0 : v);
    }
  }
  return seen.size();
}

bool ValidChoice(const MeasurementSetWindow& w, std::size_t sets) {
  return w.ListBox1Index >= 0 && static_cast<std::size_t>(w.ListBox1Index) < sets;
}

void FillSetList(MeasurementSetWindow& w, std::span<const RecordSet> sets) {
  w.ListBox1.clear();
  w.ListBox1.reserve(sets.size());
  for (const RecordSet& s : sets) w.ListBox1.push_back(RecordSetLine(s));
  w.ListBox1Index = 0;
}

// Whether a record's current (amperes) is one: "*" and 0 (the switch's code for a
// current it does not know) are none.
bool RecordHasCurrent(double amps) { return amps != MissingValue && std::isfinite(amps) && amps > 0; }

// The current index a row gets from the current read with its record: the largest
// list index within 0.0001 A; otherwise the nearest entry (`off` is set). A record
// without a current gets no index (`none` is set): no entry of the list is its.
struct CurrentChoice {
  double index = MissingValue;
  bool off = false;
  bool none = false;
};

CurrentChoice ChooseCurrent(std::span<const double> list, double amps) {
  CurrentChoice c;
  if (!RecordHasCurrent(amps)) {
    c.none = true;  // no current: the row gets no U/I
    return c;
  }
  for (std::size_t j = list.size(); j-- > 0;) {
    if (std::fabs(list[j] - amps) < kCurrentTolerance) {
      c.index = static_cast<double>(j);
      return c;
    }
  }
  c.off = true;
  double best = 0;
  for (std::size_t j = 0; j < list.size(); ++j) {
    const double d = std::fabs(list[j] - amps);
    if (c.index == MissingValue || d <= best) {
      best = d;
      c.index = static_cast<double>(j);
    }
  }
  return c;
}

// Step 8 of both imports: the measured values of a record in row i, then the row's
// geometry, array code and re-measure flag; the row is no longer to be measured.
struct RowValues {
  double U = MissingValue;
  double weight = MissingValue;
  double eta = MissingValue;
  double currentIndex = MissingValue;
  double readCurrentA = MissingValue;  // gives U/I when the list has no such entry
  bool currentOff = false;   // a current the list does not hold
  bool currentNone = false;  // no current: the row gets no U/I
};

void PlaceValues(SurveyModel& model, std::size_t i, const RowValues& v,
                 const RemeasureLimits& limits, arofdoubleM& currents) {
  MeasurementRow& row = model.Measurements.at(i);
  row[col::U] = v.U;
  row[col::Weight] = v.weight;
  row[col::Eta] = v.eta;
  // U/I and rho_a come from this U alone, never back from an earlier rho_a.
  row[col::UI] = MissingValue;
  row[col::Rho] = MissingValue;
  row[col::Current] = v.currentIndex;
  row[col::CurrentRead] = v.readCurrentA == MissingValue ? MissingValue : v.readCurrentA * 1000;
  const std::optional<std::int32_t> j = RoundToInt32(v.currentIndex);
  const bool useRead = v.currentOff && v.readCurrentA != MissingValue && j && *j >= 0 &&
                       static_cast<std::size_t>(*j) < currents.size();
  if (useRead) {
    // U/I from the current that flowed, not from the list entry nearest to it.
    const double listed = currents[static_cast<std::size_t>(*j)];
    currents[static_cast<std::size_t>(*j)] = v.readCurrentA;
    try {
      ComputeRowGeometry(i, model, currents);
    } catch (...) {
      currents[static_cast<std::size_t>(*j)] = listed;
      throw;
    }
    currents[static_cast<std::size_t>(*j)] = listed;
  } else {
    ComputeRowGeometry(i, model, currents);
  }
  row[col::ArrayCode] = ClassifyArray(i, model);
  JudgeRow(row, limits);
  row[col::Selected] = 0;
}

// A row's A, B, M, N as the switch numbers them: an absent electrode is 255, and so
// is a far current electrode off the cable (the protocol sent it so); in switch
// mode 1 A and B of cable electrodes are channels, the electrode number less the
// first current electrode's offset. False for an index that names no electrode.
bool RowSwitchNumbers(const SurveyModel& model, const MeasurementRow& row,
                      const DataImportSettings& s, std::array<double, 4>& out) {
  const bool channels = s.tables.mode == kSwitchRudAbmn;
  for (int c = col::A; c <= col::N; ++c) {
    const double v = row[c];
    double& o = out[static_cast<std::size_t>(c - col::A)];
    if (v == -1) {
      o = kAbsentSwitch;
      continue;
    }
    const std::optional<std::int32_t> e = RoundToInt32(v);
    if (!e || *e < 0 || static_cast<std::size_t>(*e) >= model.Electrodes.size() || *e != v) return false;
    if (c <= col::B && StandsOffLine(*e, row[col::Profile], model.Electrodes, model.Profiles)) {
      o = kAbsentSwitch;
      continue;
    }
    const elecrec& el = model.Electrodes[static_cast<std::size_t>(*e)];
    o = el.label;
    if (channels && c <= col::B && !el.remote) o -= s.firstCurrentElectrode;
  }
  return true;
}

}  // namespace

std::string RecordCurrentsText(const RecordCurrents& c, int language) {
  const bool english = language == kLanguageEnglish;
  std::string s;
  if (c.off > 0) {
    const std::string amps = FloatToStrDigits(c.firstOffAmps * 1000, 2, 1);
    const std::string others = c.off > 1 ? (english ? " and others" : " и др.") : std::string();
    if (english) {
      s += "For " + CountText(c.off) + " " + std::string(CountForm(c.off, "measurement|measurements", language)) +
           " the current of the file (" + amps + " mA" + others +
           ") is not in the current list: the nearest current of the list is chosen, U/I is computed with the "
           "current of the file.";
    } else {
      s += "Для " + CountText(c.off) + " " +
           std::string(CountForm(c.off, "измерения|измерений|измерений", language)) + " ток из файла (" + amps +
           " мА" + others + ") не найден в списке токов: выбран ближайший ток списка, U/I вычислено по току из файла.";
    }
  }
  if (c.none > 0) {
    if (!s.empty()) s += ' ';
    const std::string row = CountText(c.firstNoneRow + 1);
    if (english) {
      s += "For " + CountText(c.none) + " " + std::string(CountForm(c.none, "measurement|measurements", language)) +
           " (protocol row " + row + (c.none > 1 ? " and others" : "") +
           ") the file gives no current (\"*\" or 0 mA, the switch's mark of a current it does not know): " +
           std::string(CountForm(c.none, "it has|they have", language)) +
           " no U/I and no apparent resistivity; the voltage is kept.";
    } else {
      s += "Для " + CountText(c.none) + " " +
           std::string(CountForm(c.none, "измерения|измерений|измерений", language)) + " (строка протокола " + row +
           (c.none > 1 ? " и др." : "") +
           ") файл не даёт тока («*» или 0 мА — так коммутатор отмечает неизвестный ток): U/I и кажущееся "
           "сопротивление не вычислены, напряжение сохранено.";
    }
  }
  return s;
}

namespace {

// The current columns of a record's row (RUD): the current of ComboBox3 when
// CheckBox2 is on, else the one read with the record.
RowValues EraRowValues(const EraDataRecord& r, const MeasurementSetWindow& w,
                       std::span<const double> list) {
  RowValues v;
  v.U = r.U;
  v.weight = r.quality == MissingValue ? 1.0 : r.quality;
  v.eta = r.ip;
  if (w.CheckBox2) {
    v.currentIndex = w.ComboBox3Index;
  } else {
    const CurrentChoice c = ChooseCurrent(list, r.currentA);
    v.currentIndex = c.index;
    v.currentOff = c.off;
    v.currentNone = c.none;
    v.readCurrentA = r.currentA;
  }
  return v;
}

// A position of the column text, exact: the shortest text that reads back as the
// same number (one significant decimal, as for display, would move electrodes).
void AppendPosition(std::string& out, double v) {
  // AppendExactPosition writes the same text for these, faster; not "-0", nor "*" for
  // the absent marker and values beyond.
  if (v != 0 && std::fabs(v) < 9007199254740992.0 && v != MissingValue) {
    AppendExactPosition(out, v);
    return;
  }
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, res.ptr);
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace

// ---- RUD data file ------------------------------------------------------------

void EraHarmonicValues(EraDataRecord& r) {
  const double u1 = r.harmonics[0], u2 = r.harmonics[1], u3 = r.harmonics[2];
  if (u1 == MissingValue || u2 == MissingValue) return;
  const double denominator = std::max(std::fabs(u1), std::fabs(3 * u2));
  if (denominator != 0) r.quality = 1 - std::fabs(u1 - 3 * u2) / denominator;
  if (u3 != MissingValue && u3 != 0) r.ip = (5 * u3 - u1) / (5 * u3) * 100;
}

namespace {

// The room a line's reading uses, kept from line to line by a file's reader.
struct EraLineRoom {
  std::string line;
  std::vector<std::string_view> words;
};

std::optional<EraDataRecord> ReadEraDataLine(std::string_view raw, bool* malformed, std::string* otherMethod,
                                             EraLineRoom& room) {
  if (malformed) *malformed = false;
  if (otherMethod) otherMethod->clear();
  std::string& line = room.line;
  UpperCase1251(Trimmed(raw), line);
  // OUT OF RANGE becomes one token, which reads as an absent value.
  if (const std::size_t p = line.find("OUT"); p != std::string::npos) {
    if (p + 3 < line.size()) line[p + 3] = '_';
    if (p + 6 < line.size()) line[p + 6] = '_';
  }
  // A current written with its unit (100mA) reads as a number.
  if (const std::size_t p = line.find("MA"); p != std::string::npos) line.replace(p, 2, "  ");

  std::vector<std::string_view>& t = room.words;
  SplitWordViews(line, 0, t);
  // A line without a word that is a number is no record.
  if (std::none_of(t.begin(), t.end(), [](std::string_view w) {
        double v = 0;
        return ParseNumber(w, v);
      })) {
    return std::nullopt;
  }
  if (t.size() < 7) {
    if (malformed) *malformed = true;
    return std::nullopt;
  }
  if (t[6] != "3" && t[6] != "4") {
    if (otherMethod) *otherMethod = t[6];
    return std::nullopt;
  }
  if (t.size() < 12) {
    if (malformed) *malformed = true;
    return std::nullopt;
  }
  EraDataRecord r;
  r.file = StrToFloatChecked(t[0]);
  r.line = StrToFloatChecked(t[1]);
  r.station = StrToFloatChecked(t[2]);
  r.U = StrToFloatChecked(t[3]);
  double mA = StrToFloatChecked(t[4]);
  if (mA == MissingValue) {
    const std::string_view c = t[4];
    mA = StrToFloatChecked(std::string_view(c).substr(0, c.size() >= 2 ? c.size() - 2 : 0));
  }
  r.currentA = mA == MissingValue ? MissingValue : mA / 1000;
  r.A = StrToFloatChecked(t[8]);
  r.B = StrToFloatChecked(t[9]);
  r.M = StrToFloatChecked(t[10]);
  r.N = StrToFloatChecked(t[11]);
  for (std::size_t k = 0; k < 4 && 12 + k < t.size(); ++k) r.harmonics[k] = StrToFloatChecked(t[12 + k]);
  EraHarmonicValues(r);
  return r;
}

}  // namespace

std::optional<EraDataRecord> ReadEraDataLine(std::string_view raw, bool* malformed, std::string* otherMethod) {
  EraLineRoom room;
  return ReadEraDataLine(raw, malformed, otherMethod, room);
}

bool IsEraDataIdentification(std::string_view firstLine) {
  const std::string first = LowerCase1251(firstLine);
  return first.find("brelvane") != std::string::npos || first.find("era") != std::string::npos;
}

namespace {

std::string_view FirstLine(std::string_view text) {
  std::string_view line;
  LineReader(text).Next(line);
  return line;
}

}  // namespace

std::optional<std::string> EraDataRefusal(std::string_view text, const std::filesystem::path& file) {
  const std::string_view first = FirstLine(text);
  if (IsEraDataIdentification(first)) return std::nullopt;
  return FileProblemWith(FileText::CannotRead, file, 1, FileText::RudDataIdentification, {QuotedFileText(first)});
}

std::optional<std::string> Meri24Refusal(std::string_view text, const std::filesystem::path& file) {
  static const std::string kTitle = Utf8ToCp1251("МЭРИ");
  const std::string_view first = FirstLine(text);
  if (UpperCase1251(first).find(kTitle) != std::string::npos) return std::nullopt;
  return FileProblemWith(FileText::CannotRead, file, 1, FileText::Zire24Title, {QuotedFileText(first)});
}

std::optional<EraDataFile> ReadEraDataFile(std::string_view bytes) {
  LineReader reader(bytes);
  std::string_view line;
  if (!reader.Next(line)) return std::nullopt;
  if (!IsEraDataIdentification(line)) return std::nullopt;
  for (int k = 0; k < 4 && reader.Next(line); ++k) {
  }
  EraDataFile f;
  // Room for a record a line, taken once: growing by doubling maps twice the pages,
  // and a fresh page costs more than the line's reading. A record line has twelve
  // words at least, which bounds the room a file of short lines asks for.
  constexpr std::size_t kShortestRecordLine = 24;
  const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  f.records.reserve(std::min(lineEnds, bytes.size() / kShortestRecordLine) + 1);
  std::unordered_set<double> numbers;
  std::string method;
  EraLineRoom room;
  while (reader.Next(line)) {
    bool malformed = false;
    std::optional<EraDataRecord> r = ReadEraDataLine(line, &malformed, &method, room);
    if (!r) {
      if (malformed && f.skippedLines++ == 0) f.firstSkippedLine = reader.LineNumber();
      if (!method.empty()) {
        ++f.otherMethodLines;
        // The file's own text of the method, in the program's text.
        method = Cp1251ToUtf8(method);
        if (std::find(f.otherMethods.begin(), f.otherMethods.end(), method) == f.otherMethods.end()) {
          f.otherMethods.push_back(method);
        }
      }
      continue;
    }
    if (RecordHasCurrent(r->currentA)) f.measuredCurrent = true;
    for (double v : {r->A, r->B, r->M, r->N}) {
      if (v == kAbsentSwitch) {
        f.absentElectrode = true;
      } else if (v != MissingValue) {
        numbers.insert(v == 0 ? 0.0 : v);
      }
    }
    f.records.push_back(*r);
  }
  f.switchNumbers = numbers.size();
  return f;
}

std::vector<RecordSet> SplitEraSets(std::span<const EraDataRecord> records) {
  std::vector<RecordSet> sets;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const EraDataRecord& r = records[i];
    if (i > 0) {
      const EraDataRecord& p = records[i - 1];
      if (r.file == p.file && r.line == p.line && std::fabs(r.station - p.station) <= 1) {
        sets.back().last = i;
        continue;
      }
    }
    sets.push_back({i, i, r.file});
  }
  return sets;
}

std::string RecordSetLine(const RecordSet& set) {
  std::string s = Message(24);
  s += FloatToStrDigits(set.number, 0, 1);
  s += Message(25);
  s += CountText(set.first + 1);
  s += '-';
  s += CountText(set.last + 1);
  s += ' ';
  s += CountText(set.size());
  return s;
}

std::string ImportTallyText(const ImportTally& t, const std::string& fileName, const std::string& kept) {
  const auto n = [](std::size_t v) { return std::to_string(v); };
  std::string text;
  if (t.lines == 0) {
    text = FileTextWith(FileText::ImportNoRecords, {fileName});
  } else if (t.taken == 0) {
    text = FileTextWith(FileText::ImportNoneTaken, {fileName, n(t.lines)});
  } else {
    text = FileTextWith(FileText::ImportTaken, {fileName, n(t.taken), n(t.lines)});
    if (t.passedOver() > 0) text += FileTextWith(FileText::ImportPassedOver, {n(t.passedOver())});
  }
  const auto reason = [&](std::size_t count, FileText id, const std::string& value = {}) {
    if (count > 0) text += "\n" + FileTextWith(id, {n(count), value});
  };
  reason(t.otherMethod, FileText::TallyOtherMethod, t.methods);
  reason(t.malformed, FileText::TallyMalformed, n(t.firstMalformed));
  reason(t.otherSets, FileText::TallyOtherSets, t.chosenSet);
  reason(t.noRow, t.firstNoRow.find(' ') != std::string::npos ? FileText::TallyNoRow : FileText::TallyNoRowNumber,
         t.firstNoRow);
  reason(t.replaced, FileText::TallyReplaced);
  reason(t.unplaced, FileText::TallyUnplaced);
  if (t.taken > 0) reason(t.noVoltage, FileText::TallyNoVoltage);
  if (!kept.empty()) text += "\n" + kept;
  return text;
}

namespace {

// The A B M N of a record as the file gives them.
std::string RecordElectrodes(const EraDataRecord& r) {
  std::string s;
  for (const double v : {r.A, r.B, r.M, r.N}) {
    if (!s.empty()) s += ' ';
    s += v == MissingValue ? std::string("*") : FloatToStrDigits(v, 0, 1);
  }
  return s;
}

// The import's end: nothing taken fails with the tally (the survey is left as it
// was); records passed over, or rows left without a voltage, are told of.
void EndWithTally(DataImportResult& result, const DataImportCall& call) {
  if (result.tally.taken == 0) {
    result.status = DataImportStatus::Failed;
    result.message = ImportTallyText(result.tally, call.fileName, call.kept);
    result.changes = {};
    return;
  }
  if (result.tally.worthSaying()) call.prompt.Message(ImportTallyText(result.tally, call.fileName, call.kept));
}

}  // namespace

DataImportResult ImportEraData(DataImportCall& call) {
  SurveyModel& model = call.model;
  MeasurementSetWindow& w = call.window;
  const DataImportSettings& s = call.settings;
  const bool newSet = call.newDataSet || model.Measurements.empty();

  w.caption = Message(20) + call.fileName;
  w.Label3 = Message(21) + CountText(model.Measurements.size());
  w.Label4 = Message(22) + CountText(SelectedRows(model.Measurements));
  w.Label7.clear();

  std::optional<EraDataFile> file = ReadEraDataFile(call.bytes);
  if (!file) {
    return {DataImportStatus::Failed, EraDataRefusal(call.bytes, call.fileName).value_or(""), {}, 0, {}, {}};
  }
  DataImportResult result;
  ImportTally& tally = result.tally;
  tally.otherMethod = file->otherMethodLines;
  for (const std::string& m : file->otherMethods) tally.methods += (tally.methods.empty() ? "" : ", ") + m;
  tally.malformed = file->skippedLines;
  tally.firstMalformed = file->firstSkippedLine;
  tally.lines = file->records.size() + tally.otherMethod + tally.malformed;
  const std::vector<RecordSet> sets = SplitEraSets(file->records);
  if (sets.empty()) {
    EndWithTally(result, call);
    return result;
  }

  w.Label2Visible = w.Label5Visible = w.Label6Visible = false;
  w.SpinEdit1Visible = w.SpinEdit2Visible = w.CheckBox1Visible = false;
  // The set current takes the place of the measured ones only as the user's choice:
  // offered ticked only where the records hold none.
  w.CheckBox2 = file->absentElectrode && !file->measuredCurrent;
  w.CheckBox2Click();
  w.Label8 = Message(23) + CountText(UsedElectrodes(model.Measurements)) + "/" +
             CountText(file->switchNumbers);
  FillSetList(w, sets);
  if (!call.chooser.ShowModal(w) || !ValidChoice(w, sets.size())) return {};
  const RecordSet set = sets[static_cast<std::size_t>(w.ListBox1Index)];
  const auto& records = file->records;
  tally.otherSets = records.size() - set.size();
  if (tally.otherSets > 0) tally.chosenSet = RecordSetLine(set);

  arofdoubleM currents = s.tables.CurrentList;
  const double offset = s.tables.mode == kSwitchRudAbmn ? s.firstCurrentElectrode : 0;
  // What the record that gave each row its values said of its current, by row (a
  // later record for the same row replaces it): the message counts the rows.
  enum : std::uint8_t { kNotPlaced, kListed, kOff, kNone };
  std::vector<std::uint8_t> rowCurrent;
  std::vector<double> rowAmps;
  // The limits' texts read once, not for every row.
  const RemeasureLimits limits = ReadRemeasureLimits(s.limits);
  auto place = [&](std::size_t row, const EraDataRecord& r) {
    const RowValues v = EraRowValues(r, w, s.tables.CurrentList);
    if (rowCurrent.size() <= row) {
      rowCurrent.resize(std::max(row + 1, model.Measurements.size()), kNotPlaced);
      rowAmps.resize(rowCurrent.size(), MissingValue);
    }
    rowCurrent[row] = v.currentNone ? kNone : v.currentOff ? kOff : kListed;
    rowAmps[row] = r.currentA;
    PlaceValues(model, row, v, limits, currents);
    ++result.rowsFilled;
    ++tally.taken;
    if (r.U == MissingValue) ++tally.noVoltage;
  };

  if (!newSet) {
    if (set.size() != model.Measurements.size() && !call.prompt.YesNo(Message(26))) {
      return {DataImportStatus::Declined, {}, {}, 0, {}, {}};
    }
    // A protocol may hold an electrode combination more than once, and the switch
    // measures every row it was sent: a record fills the next row of its combination,
    // in table order, that this import has not filled yet. Rows of one combination
    // are chained in table order; `next` holds each combination's row to fill.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t count = model.Measurements.size();
    std::unordered_map<ElectrodeKey, std::size_t, ElectrodeKeyHash> next;
    next.reserve(count);
    std::vector<std::size_t> sameAfter(count, kNone);
    for (std::size_t i = count; i-- > 0;) {
      std::array<double, 4> n{};
      if (!RowSwitchNumbers(model, model.Measurements[i], s, n)) continue;
      auto [it, added] = next.try_emplace(MakeKey(n[0], n[1], n[2], n[3]), i);
      if (!added) {
        sameAfter[i] = it->second;
        it->second = i;
      }
    }
    // A record beyond its combination's rows replaces the values of the last of them.
    std::vector<char> filled(count, 0);
    for (std::size_t k = set.first; k <= set.last; ++k) {
      const EraDataRecord& r = records[k];
      const ElectrodeKey key = MakeKey(r.A, r.B, r.M, r.N);
      const auto it = HasNaN(key) ? next.end() : next.find(key);
      if (it == next.end()) {
        if (tally.noRow++ == 0) tally.firstNoRow = RecordElectrodes(r);
        continue;
      }
      const std::size_t row = it->second;
      if (filled[row] != 0) {
        ++tally.replaced;
        --tally.taken;
        if (model.Measurements[row][col::U] == MissingValue) --tally.noVoltage;
      }
      filled[row] = 1;
      if (sameAfter[row] != kNone) it->second = sameAfter[row];
      place(row, r);
    }
    result.changes = Change::RowValues;
  } else {
    const double spacing = StrToFloatChecked(s.spacingText);
    if (spacing == MissingValue) {
      return {DataImportStatus::Failed, FileTextWith(FileText::ImportBadSpacing, {call.fileName, s.spacingText}),
              {}, 0, {}, {}};
    }
    std::string text = "c1 c2 p1 p2 res\r\n";
    // Records of the set written as a line, by their place in the set.
    std::vector<char> written(set.size());
    for (std::size_t k = set.first; k <= set.last; ++k) {
      const EraDataRecord& r = records[k];
      const double numbers[4] = {r.A, r.B, r.M, r.N};
      // An electrode that is no number cannot be placed.
      if (std::find(std::begin(numbers), std::end(numbers), MissingValue) != std::end(numbers)) {
        ++tally.unplaced;
        continue;
      }
      for (int e = 0; e < 4; ++e) {
        const double n = numbers[e];
        if (n == kAbsentSwitch) {
          text += '*';
        } else {
          AppendPosition(text, (e < 2 ? n + offset : n) * spacing);
        }
        text += ' ';
      }
      text += CountText(k);
      text += "\r\n";
      written[k - set.first] = 1;
      // Room for the whole text in proportion to its first lines, taken once: growing
      // by doubling maps twice the pages.
      constexpr std::size_t kSample = 256;
      if (k == set.first + kSample && set.size() > 2 * kSample) {
        text.reserve(text.size() / kSample * set.size() * 9 / 8 + 256);
      }
    }
    if (tally.unplaced == set.size()) {
      EndWithTally(result, call);
      return result;
    }
    if (!call.loadColumnText) return {DataImportStatus::Failed, "no column text reader", {}, 0, {}, {}};
    if (Status st = call.loadColumnText(text); !st) {
      return {DataImportStatus::Failed, st.message(), {}, 0, {}, {}};
    }
    // The first row whose res is the number k of a record of the set, by k's place in
    // the set; none where no row has it.
    constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
    std::vector<std::size_t> byIndex(set.size(), kNoRow);
    const auto first = static_cast<double>(set.first), last = static_cast<double>(set.last);
    for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
      const double v = model.Measurements[i][col::UI];
      if (!(v >= first && v <= last) || v != std::floor(v) || v == MissingValue) continue;
      std::size_t& row = byIndex[static_cast<std::size_t>(v) - set.first];
      if (row == kNoRow) row = i;
    }
    for (std::size_t k = set.first; k <= set.last; ++k) {
      if (const std::size_t row = byIndex[k - set.first]; row != kNoRow) {
        place(row, records[k]);
      } else if (written[k - set.first] != 0) {
        ++tally.unplaced;  // a line the column text did not take
      }
    }
    result.changes = Change::Electrodes | Change::Profiles | Change::RowSet;
  }
  result.status = DataImportStatus::Imported;
  EndWithTally(result, call);
  // Told in the order of the rows, where the grid shows them.
  for (std::size_t row = 0; row < rowCurrent.size(); ++row) {
    RecordCurrents& c = result.currents;
    if (rowCurrent[row] == kOff && c.off++ == 0) c.firstOffAmps = rowAmps[row];
    if (rowCurrent[row] == kNone && c.none++ == 0) c.firstNoneRow = row;
  }
  if (result.imported() && result.currents.any()) {
    call.prompt.Message(RecordCurrentsText(result.currents, MessageLanguage()));
  }
  return result;
}

// ---- ZIRE-24 ------------------------------------------------------------------

double Meri24Quality(double Ua, double Ub) {
  if (Ua == 0 && Ub == 0) return MissingValue;
  const double q = 1 - std::fabs(Ua - Ub) / std::fabs(std::max(Ua, Ub));
  return std::isnan(q) ? MissingValue : std::max(0.0, q);
}

std::optional<Meri24File> ReadMeri24File(std::string_view bytes) {
  static const std::string kTitle = Utf8ToCp1251("МЭРИ");
  static const std::string kOn = Utf8ToCp1251("ВКЛ");
  LineReader reader(bytes);
  std::string_view line;
  if (!reader.Next(line) || UpperCase1251(line).find(kTitle) == std::string::npos) return std::nullopt;
  reader.Next(line);

  struct KeyHash {
    std::size_t operator()(const std::pair<double, double>& k) const {
      return HashDouble(k.first) * 1000003u ^ HashDouble(k.second);
    }
  };
  std::unordered_map<std::pair<double, double>, std::size_t, KeyHash> index;
  Meri24File f;
  bool fromZero = false;
  arofstrM words;
  arofdoubleM numbers;
  while (reader.Next(line)) {
    std::string text = UpperCase1251(line);
    std::replace(text.begin(), text.end(), ';', ' ');
    SplitWords(text, 0, words);
    SplitFloats(text, 0, numbers);
    if (!fromZero && f.records.empty() && numbers.size() > 4 && numbers[1] == 0) fromZero = true;
    if (fromZero && numbers.size() >= 2) numbers[1] += 1;
    if (words.empty() || words.back().find(kOn) == std::string::npos) continue;
    if (numbers.size() < 8) {
      if (f.skippedLines++ == 0) f.firstSkippedLine = reader.LineNumber();
      continue;
    }
    Meri24Record r;
    r.number = numbers[1];
    r.profile = numbers[2];
    r.Ua = numbers[6];
    r.Ub = numbers[7];
    r.quality = Meri24Quality(r.Ua, r.Ub);
    const std::pair<double, double> key{r.profile == 0 ? 0.0 : r.profile, r.number == 0 ? 0.0 : r.number};
    auto [it, added] = index.emplace(key, f.records.size());
    if (added) {
      f.records.push_back(r);
    } else {
      f.records[it->second] = r;
      ++f.repeats;
    }
  }
  return f;
}

std::vector<RecordSet> SplitMeri24Sets(std::span<const Meri24Record> records) {
  std::vector<RecordSet> sets;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0 && records[i].profile == records[i - 1].profile) {
      sets.back().last = i;
    } else {
      sets.push_back({i, i, records[i].profile});
    }
  }
  return sets;
}

DataImportResult ImportMeri24Data(DataImportCall& call) {
  SurveyModel& model = call.model;
  if (model.Measurements.empty()) {
    return {DataImportStatus::Failed, FileTextWith(FileText::Zire24NoRows, {call.fileName}), {}, 0, {}, {}};
  }
  MeasurementSetWindow& w = call.window;
  const DataImportSettings& s = call.settings;

  w.caption = Message(20) + call.fileName;
  w.Label3 = Message(27) + CountText(model.Measurements.size());
  w.Label4 = Message(22) + CountText(SelectedRows(model.Measurements));

  std::optional<Meri24File> file = ReadMeri24File(call.bytes);
  if (!file) {
    return {DataImportStatus::Failed, Meri24Refusal(call.bytes, call.fileName).value_or(""), {}, 0, {}, {}};
  }
  DataImportResult result;
  ImportTally& tally = result.tally;
  tally.malformed = file->skippedLines;
  tally.firstMalformed = file->firstSkippedLine;
  tally.replaced = file->repeats;
  tally.lines = file->records.size() + tally.malformed + tally.replaced;
  w.Label7 = Message(22) + CountText(file->repeats);
  const std::vector<RecordSet> sets = SplitMeri24Sets(file->records);
  if (sets.empty()) {
    EndWithTally(result, call);
    return result;
  }
  // This import needs the re-measurement box that the RUD import hides.
  w.CheckBox1Visible = true;
  FillSetList(w, sets);
  if (!call.chooser.ShowModal(w) || !ValidChoice(w, sets.size())) return {};
  const RecordSet set = sets[static_cast<std::size_t>(w.ListBox1Index)];

  std::vector<std::size_t> targets;
  targets.reserve(model.Measurements.size());
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
    if (!w.CheckBox1 || model.Measurements[i][col::Selected] == 1) targets.push_back(i);
  }
  if (set.size() != targets.size() && !call.prompt.YesNo(Message(26))) {
    return {DataImportStatus::Declined, {}, {}, 0, {}, {}};
  }

  arofdoubleM currents = s.tables.CurrentList;
  const RemeasureLimits limits = ReadRemeasureLimits(s.limits);
  for (const Meri24Record& r : file->records) {
    if (r.profile != set.number) {
      ++tally.otherSets;
      continue;
    }
    const double n = r.number - 1;
    if (!(n >= 0 && n < static_cast<double>(targets.size())) || n != std::floor(n)) {
      if (tally.noRow++ == 0) tally.firstNoRow = FloatToStrDigits(r.number, 0, 1);
      continue;
    }
    RowValues v;
    v.U = r.Ua;
    v.weight = r.quality;
    v.currentIndex = w.CheckBox2 ? w.ComboBox3Index : s.tables.DefaultCurrentIndex;
    const std::size_t row = targets[static_cast<std::size_t>(n)];
    // The import does not touch the row's IP value.
    v.eta = model.Measurements[row][col::Eta];
    v.readCurrentA = MissingValue;
    const double keptRead = model.Measurements[row][col::CurrentRead];
    PlaceValues(model, row, v, limits, currents);
    model.Measurements[row][col::CurrentRead] = keptRead;
    ++result.rowsFilled;
    ++tally.taken;
  }
  if (tally.otherSets > 0) tally.chosenSet = RecordSetLine(set);
  result.status = DataImportStatus::Imported;
  result.changes = Change::RowValues;
  EndWithTally(result, call);
  return result;
}

}  // namespace tarv
