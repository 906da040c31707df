/*
 * Builds measurement rows for one profile and puts them into the survey model, either after the
 * existing rows or in their place. Both commands at the end go through GenerateProtocol, which
 * works on local tables until all checks, index conversion, sorting and geometry are done, and
 * only then writes to the model. Rows start out naming electrodes by position in the sorted
 * profile and are turned into cable indices before anything else reads them. The Limit functions
 * are separate from this path and keep the page settings consistent with each other.
 */
#include "model/protocol_generation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/classify.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/protocol_edit.h"
#include "model/protocol_sort.h"
#include "model/undo_history.h"
#include "model/value_lists.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

// Labels of the three edits on the "General" settings page.
constexpr std::array<std::array<const char*, 2>, 3> kFieldLabels = {{
    {"Сопротивление", "Resistivity"},
    {"Минимальный сигнал, мВ", "Minimal voltage, mV"},
    {"Максимальный сигнал, мВ", "Maximal voltage, mV"},
}};

// Throws unless v lies in 0..count-1. The cast to signed in the message makes an empty list read
// "0..-1" instead of a huge wrapped number.
void CheckIndex(const char* what, int v, std::size_t count) {
  if (v < 0 || static_cast<std::size_t>(v) >= count) {
    throw std::out_of_range(std::string("Protocol generation: ") + what + " " + std::to_string(v) +
                            " (expected 0.." + std::to_string(static_cast<long>(count) - 1) + ")");
  }
}

// Reads one edit by the number grammar (a comma for the point); empty when the text
// is no number, rather than the absent mark taken as a number.
std::optional<double> ReadNumber(const std::string& text) {
  double v = 0;
  // Infinity and NaN are refused along with text that doesn't parse, so the generators get finite
  // values.
  if (!ParseNumber(text, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The rows of the page in front, as positions of the profile copy.
// True when the rows came from the fine-tuning dialog.
bool BuildPageRows(const GenerationParams& p, const GeneratorInputs& in,
                   std::span<const elecrec> cable, std::span<const std::int32_t> profile,
                   MeasurementTable& rows) {
  bool used = false;
  // The dialog supplies the rows only if its box is ticked, a source is present and that source is
  // set to this page's array kind. Otherwise the page falls back to its generator. The answer is
  // also kept in `used`, which the caller needs to pick the right message for an empty result.
  auto manual = [&](bool ticked, int kind) {
    used = ticked && p.manual != nullptr && p.manual->ArrayKind() == kind;
    return used;
  };
  // The order stays 0 unless a pole-dipole or dipole-dipole page fills it in below. The two spans
  // only borrow the caller's lists.
  ManualRowRequest request{0, p.maxCurrentIndex, p.activeProfile, cable, profile};
  switch (p.page) {
    case kPagePoleDipole:
      if (manual(p.poleDipoleManual, kManualPoleDipole)) {
        request.order = p.poleDipole.order;
        p.manual->BuildRows(request, rows);
      } else {
        GeneratePoleDipole(in, p.poleDipole, rows);
      }
      break;
    case kPageDipoleDipole:
      if (manual(p.dipoleDipoleManual, kManualDipoleDipole)) {
        request.order = p.dipoleDipole.order;
        p.manual->BuildRows(request, rows);
      } else {
        GenerateDipoleDipole(in, p.dipoleDipole, rows);
      }
      break;
    case kPageWenner:
      GenerateWenner(in, p.wenner, rows);
      break;
    case kPageGradient:
      GenerateGradient(in, p.gradient, rows);
      break;
    case kPageVes:
      if (manual(p.vesManual, kManualSounding)) {
        p.manual->BuildRows(request, rows);
      } else {
        GenerateVes(in, p.ves, rows);
      }
      break;
    default:  // "VES-M": nothing
      break;
  }
  return used;
}

// Positions 1..n of the copy into electrode indices of the cable.
void PositionsToElectrodes(MeasurementTable& rows, const arofintM& profileElectrodes) {
  // Example: with profile electrodes {4, 7, 9}, position 2 becomes electrode 7. A throw halfway
  // leaves some rows converted, which is harmless because the caller passes a table that isn't in
  // the model yet.
  const std::size_t n = profileElectrodes.size();
  for (auto& row : rows) {
    for (int c = col::A; c <= col::N; ++c) {
      const double v = row[c];
      // -1 marks an absent electrode and must pass through unchanged, as the range test below
      // would reject it.
      if (v == -1.0) continue;
      const auto p = RoundToInt32(v);
      if (!p || *p < 1 || static_cast<std::size_t>(*p) > n) {
        throw std::out_of_range("Protocol generation: position " + std::to_string(v) +
                                " outside the profile (expected 1.." + std::to_string(n) + ")");
      }
      row[c] = profileElectrodes[static_cast<std::size_t>(*p - 1)];
    }
    row[col::Selected] = 1;
  }
}

std::vector<double> FlagColumn(const MeasurementTable& rows) {
  std::vector<double> f;
  f.reserve(rows.size());
  for (const auto& r : rows) f.push_back(r[col::Error]);
  return f;
}

// Compares only the first `count` rows, those that were in the table before. NaN against NaN
// counts as equal, since a plain != would report a change every time.
bool FlagsChanged(const std::vector<double>& before, const MeasurementTable& rows,
                  std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const double x = before[i], y = rows[i][col::Error];
    if (x != y && !(std::isnan(x) && std::isnan(y))) return true;
  }
  return false;
}

// The model steps of both toolbar commands after a generation that went ahead.
void AfterGeneration(SurveyModel& model, GenerationResult& result) {
  model.RegroupPending = true;
  model.MarkDataChanged();
  // Also on an empty table, whose class list must then be empty.
  ClassifyMNLengths(model);
  // Reported for a table with rows even if the generation added none, because the classes were
  // worked out again for the whole table.
  if (!model.Measurements.empty()) result.changes |= Change::RowValues;
}

}  // namespace

namespace {
// Applied last in each limit, so it overrides them: a cap of 0 or less still gives 1.
int SpinRange(int v) { return std::clamp(v, 1, 100); }
}  // namespace

int LimitMnStart(int start, int mnMax) { return SpinRange(start > mnMax ? mnMax : start); }
int LimitMnMax(int mnMax, int start) { return SpinRange(mnMax < start ? start : mnMax); }
int LimitSourceStep(int step, int electrodeCount) {
  return SpinRange(step > electrodeCount ? electrodeCount : step);
}
// Integer half of the electrode count: 15 electrodes allow at most 7.
int LimitDipoleLength(int ab, int electrodeCount) {
  return SpinRange(ab > electrodeCount / 2 ? electrodeCount / 2 : ab);
}
int LimitSymmetricStart(int start, int mnMax, int electrodeCount) {
  if (start > mnMax) start = mnMax;
  if (start > electrodeCount / 3) start = electrodeCount / 3;
  return SpinRange(start);
}
// The raise to `start` comes before the cap, so the cap wins: mnMax 5 with start 20 and 48
// electrodes goes to 20, then to 16.
int LimitSymmetricMax(int mnMax, int start, int electrodeCount) {
  if (mnMax < start) mnMax = start;
  if (mnMax > electrodeCount / 3) mnMax = electrodeCount / 3;
  return SpinRange(mnMax);
}
// The cap is ab - 2: with ab 10, a start of 9 becomes 8. With ab 2 the cap is 0 and the result is
// 1.
int LimitGradientStart(int start, int mnMax, int ab) {
  if (start > mnMax) start = mnMax;
  if (start > ab - 2) start = ab - 2;
  return SpinRange(start);
}
int LimitGradientMax(int mnMax, int start, int ab) {
  if (mnMax < start) mnMax = start;
  if (mnMax > ab - 2) mnMax = ab - 2;
  return SpinRange(mnMax);
}
int LimitGradientLength(int ab, int electrodeCount) {
  return SpinRange(ab > electrodeCount ? electrodeCount : ab);
}

std::string NothingGeneratedText(bool manual) {
  if (manual) {
    return std::string(InUiLanguage(
        "Не составлено ни одного измерения: в окне «Тонкая настройка» не отмечен ни один разнос. "
        "Отметьте разносы для измерения или снимите «Ручная настройка».",
        "No measurement was generated: no spacing is ticked in the \"Manual settings\" window. "
        "Tick the spacings to measure there, or untick \"Manual settings\"."));
  }
  return std::string(InUiLanguage(
      "Не составлено ни одного измерения: параметры установки, сигнала и тока не дают ни одного измерения.",
      "No measurement was generated: the array, signal and current settings give none."));
}

std::string InvalidGenerationInputText(int field, const std::string& text) {
  if (field < 0 || field > 2) throw std::out_of_range("generation input field " + std::to_string(field));
  const int lang = MessageLanguage();
  const std::string label = kFieldLabels[static_cast<std::size_t>(field)][static_cast<std::size_t>(lang)];
  if (lang == kLanguageEnglish) return "Not a number in \"" + label + "\": \"" + text + "\"";
  return "Не число в поле \"" + label + "\": \"" + text + "\"";
}

GenerationResult GenerateProtocol(SurveyModel& model, const GenerationParams& params, bool replace,
                                  Prompt& prompt) {
  GenerationResult result;
  if (RefuseWithoutCableOrProfile(model, prompt)) return result;
  // Every input is checked before anything changes.
  const std::string* texts[] = {&params.resistivityText, &params.minSignalText,
                                &params.maxSignalText};
  double values[3] = {0, 0, 0};
  // Stops at the first field that is no number, so the user sees one message at a time.
  for (int f = 0; f < 3; ++f) {
    const auto v = ReadNumber(*texts[f]);
    if (!v) {
      prompt.Message(InvalidGenerationInputText(f, *texts[f]));
      return result;
    }
    values[f] = *v;
  }
  const arofdoubleM& currents = params.switchMode.CurrentList;
  CheckIndex("page", params.page, 6);
  CheckIndex("minimal current index", params.minCurrentIndex, currents.size());
  CheckIndex("maximal current index", params.maxCurrentIndex, currents.size());
  CheckIndex("active profile", params.activeProfile, model.Profiles.size());
  arofintM sorted = model.Profiles[static_cast<std::size_t>(params.activeProfile)].electrodes;
  // Must come before the copy below, which indexes the cable with these values unchecked.
  for (std::int32_t e : sorted) CheckIndex("profile electrode", e, model.Electrodes.size());
  SortInts(sorted);

  elecarray copy;
  copy.reserve(sorted.size());
  for (std::int32_t e : sorted) copy.push_back(model.Electrodes[static_cast<std::size_t>(e)]);

  GeneratorInputs in;
  in.profile = copy;
  in.currents = currents;
  in.resistivity = values[0];
  // The fields are in millivolts, the generators get volts: 2000 becomes 2.
  in.minSignal = values[1] / 1000;
  in.maxSignal = values[2] / 1000;
  in.minCurrentIndex = params.minCurrentIndex;
  in.maxCurrentIndex = params.maxCurrentIndex;
  in.zude64 = params.switchMode.mode == 2;
  in.profileIndex = params.activeProfile;

  MeasurementTable fresh;
  const bool manual = BuildPageRows(params, in, model.Electrodes, sorted, fresh);
  // An empty result goes ahead as any other (a new protocol is then empty), but
  // never silently.
  if (fresh.empty()) prompt.Message(NothingGeneratedText(manual));
  // Has to precede sorting and geometry, which look electrodes up in the whole cable, and needs
  // the same sorted list the positions were counted in.
  PositionsToElectrodes(fresh, sorted);
  // Generated rows keep their generator's array code; only the order and geometry follow.
  SortProtocol(fresh, model.Electrodes);
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    ComputeRowGeometry(i, fresh, model.Electrodes, model.Profiles, currents);
  }

  // Commit.
  arofintM& listed = model.Profiles[static_cast<std::size_t>(params.activeProfile)].electrodes;
  // The profile keeps the ascending order from here on. `sorted` is moved away, so nothing below
  // may read it.
  if (listed != sorted) {
    listed = std::move(sorted);
    result.changes |= Change::Profiles;
  }
  // Taken before the table changes: it separates old rows from new ones. With 100 rows and 30
  // generated, kept is 100 and rowsAdded 30; with replace it is 0.
  const std::size_t kept = replace ? 0 : model.Measurements.size();
  if (replace) {
    // Replacing an empty table with an empty result is no change of rows.
    if (!model.Measurements.empty() || !fresh.empty()) result.changes |= Change::RowSet;
    model.Measurements = std::move(fresh);
  } else {
    if (!fresh.empty()) result.changes |= Change::RowSet;
    model.Measurements.insert(model.Measurements.end(), std::make_move_iterator(fresh.begin()),
                              std::make_move_iterator(fresh.end()));
  }
  result.rowsAdded = model.Measurements.size() - kept;
  const std::vector<double> before = FlagColumn(model.Measurements);
  // Marks the old rows too, since an added row can alter their flags. Only changes among the old
  // rows are reported as RowValues; new rows are covered by RowSet.
  MarkAllProtocolErrors(model.Measurements, params.errorDisplay, params.checks);
  if (FlagsChanged(before, model.Measurements, kept)) result.changes |= Change::RowValues;
  result.generated = true;
  return result;
}

GenerationResult AddArrayToProtocol(SurveyModel& model, const GenerationParams& params,
                                    Prompt& prompt) {
  GenerationResult result = GenerateProtocol(model, params, false, prompt);
  if (result.generated) AfterGeneration(model, result);
  return result;
}

GenerationResult CreateNewProtocol(SurveyModel& model, const GenerationParams& params,
                                   Prompt& prompt) {
  GenerationResult result = GenerateProtocol(model, params, true, prompt);
  if (result.generated) {
    // Reached also when the new protocol came out empty. An exception from the generation passes
    // by this point, leaving the history intact.
    ClearHistory(model, HistoryStart::NewProtocol);
    result.changes |= Change::HistoryCleared;
    AfterGeneration(model, result);
  }
  return result;
}

}  // namespace tarv
