/*
 * Carries out the user's edits of protocol rows: typed electrode numbers, the current, the
 * selection, and adding or deleting a row. A typed number is turned into an electrode index
 * through the active profile, tested against the rules for that column, and written only after the
 * user agrees to lose measured values. Geometry, array code and error flag are then brought up to
 * date. Refusals come back as a reason text or go out through the prompt, while a row index
 * outside the table in a cell, current or selection edit throws.
 */
#include "model/protocol_edit.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/classify.h"
#include "model/current_steps.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/typed_number.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

constexpr int kMessageNoCable = 15;
constexpr int kMessageNoProfile = 16;
constexpr int kZude64Mode = 2;

// `what`: the edit, Russian and English; the refusal reaches the user as a message.
void CheckRow(const SurveyModel& model, std::size_t row, const std::array<const char*, 2>& what) {
  if (row >= model.Measurements.size()) {
    const std::string r = std::to_string(row), n = std::to_string(model.Measurements.size());
    throw std::out_of_range(MessageLanguage() == kLanguageEnglish
                                ? std::string(what[1]) + ": row " + r + " outside the table of " + n + " " +
                                      std::string(CountForm(model.Measurements.size(), "row|rows", kLanguageEnglish))
                                : std::string(what[0]) + ": строка " + r + " вне таблицы из " + n + " " +
                                      std::string(CountForm(model.Measurements.size(), "строки|строк|строк",
                                                            kLanguageRussian)));
  }
}

// Recomputes row i after a change; a failure puts the saved row back, so that the
// edit leaves the row as it was.
void RecomputeOrRestore(SurveyModel& model, std::size_t i, const MeasurementRow& saved,
                        std::span<const double> currents, bool classify) {
  // `saved` has to be taken before the first write of the edit, so that cleared measurements come
  // back too. Classification is inside the block, so its failure also undoes the geometry.
  try {
    ComputeRowGeometry(i, model, currents);
    if (classify) model.Measurements[i][col::ArrayCode] = ClassifyArray(i, model);
  } catch (...) {
    model.Measurements[i] = saved;
    throw;
  }
}

// The refusals of a typed electrode number, in the current language; `typed` is
// the number as the user typed it.
std::string NoSuchElectrodeNote(std::string_view typed) {
  if (MessageLanguage() == kLanguageEnglish)
    return "The profile has no electrode numbered " + ShownTypedText(typed) + ".";
  return "В профиле нет электрода с номером " + ShownTypedText(typed) + ".";
}

std::string UnmarkedElectrodeNote(std::string_view typed) {
  if (MessageLanguage() == kLanguageEnglish)
    return "The electrode numbered " + ShownTypedText(typed) + " is not marked for the profile.";
  return "Электрод с номером " + ShownTypedText(typed) + " не отмечен для профиля.";
}

std::string RemoteReceiverNote(std::string_view typed) {
  if (MessageLanguage() == kLanguageEnglish)
    return "The electrode numbered " + ShownTypedText(typed) + " is non-switching: it can only be A or B.";
  return "Электрод с номером " + ShownTypedText(typed) + " некоммутируемый: он может быть только A или B.";
}

std::string Zude64ReceiverNote() {
  if (MessageLanguage() == kLanguageEnglish)
    return "In the ZUDe64 mode the numbers of M and N must differ by an odd number.";
  return "В режиме ZUDe64 номера M и N должны отличаться на нечётное число.";
}

}  // namespace

// True means that the command is refused and the user has been told. The cable is tested first, so
// a model with neither cable nor profile gives one message, not two.
bool RefuseWithoutCableOrProfile(const SurveyModel& model, Prompt& prompt) {
  if (model.Electrodes.empty()) {
    prompt.Message(Message(kMessageNoCable));
    return true;
  }
  if (model.Profiles.empty()) {
    prompt.Message(Message(kMessageNoProfile));
    return true;
  }
  return false;
}

// One value other than MissingValue is enough. Line resistance, self potential and weight are not
// consulted, so they alone do not make a row count as measured.
bool HasMeasuredValues(const MeasurementRow& row) {
  for (int c : {col::U, col::UI, col::Rho, col::Eta, col::CurrentRead})
    if (row[c] != MissingValue) return true;
  for (int c = col::IPFirst; c <= col::IPLast; ++c)
    if (row[c] != MissingValue) return true;
  return false;
}

// The electrodes, the chosen current and the geometry stay, so the row can be measured again as it
// is. UI2 and Eta2 are left to ClearMeasuredValues.
void ClearRowMeasurement(MeasurementRow& row) {
  for (int c : {col::U, col::UI, col::Rho, col::Eta, col::CurrentRead, col::LineResistance, col::SelfPotential,
                col::Weight})
    row[c] = MissingValue;
  for (int c = col::IPFirst; c <= col::IPLast; ++c) row[c] = MissingValue;
  // The verdict was on the values just forgotten.
  row[col::Remeasure] = 0;
}

void ClearMeasuredValues(MeasurementRow& row) {
  ClearRowMeasurement(row);
  row[col::UI2] = MissingValue;
  row[col::Eta2] = MissingValue;
  // Nothing is left to judge; the row waits to be measured, as a row read without values.
  row[col::Selected] = 1;
}

std::string MeasuredRowEditQuestion(std::size_t row) {
  // Rows are counted from 0 in the table and from 1 for the user: index 0 is shown as row 1.
  const std::string n = std::to_string(row + 1);
  if (MessageLanguage() == kLanguageEnglish)
    return "Row " + n + " is measured. Change its electrode and clear the measured values "
           "(U, I, rho, eta, IP windows)?";
  return "Строка " + n + " уже измерена. Изменить электрод и удалить измеренные значения "
         "(U, I, ρк, ηк, окна ВП)?";
}

std::string MeasuredRowMeasureQuestion(std::size_t row) {
  const std::string n = std::to_string(row + 1);
  if (MessageLanguage() == kLanguageEnglish)
    return "Row " + n + " is measured. Measure it again and replace all its measured values "
           "(U, I, rho, eta, IP windows)?";
  return "Строка " + n + " уже измерена. Измерить её заново и заменить все измеренные значения "
         "(U, I, ρк, ηк, окна ВП)?";
}

std::string_view ProtocolLockName(int language) {
  return language == kLanguageEnglish ? "Fix protocol" : "Закрепить протокол";
}

std::string ProtocolLockedNote() {
  // Short enough for the status line of a window on a 1024-pixel screen: the
  // lock's name, which its button's hint and its menu item show, comes whole.
  const std::string name(ProtocolLockName(MessageLanguage()));
  if (MessageLanguage() == kLanguageEnglish) return "The protocol is locked by the toolbar button \"" + name + "\".";
  return "Протокол закреплён кнопкой «" + name + "».";
}

// Returns an index into the model's electrodes, not a position in the profile's list, or -1 when
// the profile index is invalid or nothing matches.
std::int32_t ElectrodeIndexOfLabel(const SurveyModel& model, int activeProfile, int column,
                                   double number) {
  if (!model.IsProfileIndex(activeProfile)) return -1;
  const arofintM& list = model.Profiles[static_cast<std::size_t>(activeProfile)].electrodes;
  const bool remoteFirst = column == 1 || column == 2;
  // Two passes, because a remote and an ordinary electrode may share a label. If electrode 7 is
  // ordinary and 48 is remote, both labelled 5, then columns 1 and 2 get 48 and columns 3 and 4
  // get 7. The other kind is still found when the preferred one has no match.
  for (bool remote : {remoteFirst, !remoteFirst}) {
    for (std::int32_t e : list) {
      if (!model.IsElectrodeIndex(e)) continue;
      const elecrec& r = model.Electrodes[static_cast<std::size_t>(e)];
      // The comparison is exact: a typed 4.5 is not rounded to the electrode labelled 4.
      if ((r.remote != 0) == remote && r.label == number) return e;
    }
  }
  return -1;
}

ProtocolCellEditResult ValidateProtocolCell(SurveyModel& model, std::size_t row, int column,
                                    std::string_view text, const ProtocolEditContext& ctx,
                                    Prompt& prompt, const BeforeChange& beforeChange) {
  CheckRow(model, row, {"Ячейка протокола", "Protocol cell"});
  ProtocolCellEditResult result;
  MeasurementRow& r = model.Measurements[row];
  // Nothing is written and the text is not read for this column; the answer is only whether the
  // row's current may be adjusted. ChooseRowCurrent applies the same condition when it stores a
  // choice.
  if (column == 9) {
    result.accepted = IsCurrentAdjustable(r);
    return result;
  }
  if (column < 1 || column > 4) return result;
  if (ctx.locked) {
    result.reason = ProtocolLockedNote();
    return result;
  }
  const TypedNumber typed = ReadTypedNumber(text);
  if (!typed.Read()) {
    result.reason = TypedNumberNote(typed, text, TypedQuantity::ElectrodeNumber);
    return result;
  }
  const double number = typed.value;
  if (!model.IsProfileIndex(ctx.activeProfile)) {
    prompt.Message(Message(kMessageNoProfile));
    return result;
  }
  const std::int32_t e = ElectrodeIndexOfLabel(model, ctx.activeProfile, column, number);
  if (e < 0) {
    result.reason = NoSuchElectrodeNote(text);
    return result;
  }
  const elecrec& found = model.Electrodes[static_cast<std::size_t>(e)];
  const bool receiver = column == 3 || column == 4;
  // An electrode can be in the profile's list and yet be unmarked, because ToggleElectrodeMark
  // changes the mark without touching the list.
  if (found.inProfile == 0) {
    result.reason = UnmarkedElectrodeNote(text);
    return result;
  }
  if (receiver && found.remote != 0) {
    result.reason = RemoteReceiverNote(text);
    return result;
  }
  if (ctx.switchMode == kZude64Mode && receiver) {
    // M and N of a ZUDe64 row differ by an odd number; an absent partner has no number.
    const double other = r[column == 3 ? col::N : col::M];
    const auto o = RoundToInt32(other);
    if (other != MissingValue && o && model.IsElectrodeIndex(*o)) {
      const double d = RoundHalfEven(std::fabs(number - model.Electrodes[static_cast<std::size_t>(*o)].label));
      // With a partner labelled 4, a typed 7 gives 3 and passes, while 8 gives 4 and is refused.
      // The partner's own number gives 0 and is refused as well.
      if (std::fmod(d, 2.0) == 0) {
        result.reason = Zude64ReceiverNote();
        return result;
      }
    }
  }
  // This stands before the question and the hook, so confirming a cell without altering it neither
  // costs the measured values nor announces a change.
  if (r[column] == e) {
    // The electrode the row has: nothing changes.
    result.accepted = true;
    return result;
  }
  // Values measured with the old electrode would stand for the new one.
  const bool measured = HasMeasuredValues(r);
  if (measured && !prompt.YesNoKeepByDefault(MeasuredRowEditQuestion(row))) {
    result.declined = true;
    return result;
  }
  // Called after the last possible refusal and before the first write, so the hook still sees the
  // old row. It must not resize the table, because `r` refers into it.
  if (beforeChange) beforeChange();
  const MeasurementRow saved = r;
  if (measured) ClearMeasuredValues(r);
  // Stores the electrode index, not the typed number; the two differ whenever labels do not match
  // positions.
  r[column] = e;
  RecomputeOrRestore(model, row, saved, ctx.currents, true);
  const auto i = static_cast<std::ptrdiff_t>(row);
  // A range of one row resets only this row's flag, while the ticked tests still run over the
  // whole table, since the new electrode may pair this row with another.
  MarkProtocolErrors(i, i, model.Measurements, ctx.errorDisplay, ctx.checks);
  model.MarkDataChanged();
  result.accepted = true;
  result.changes = Change::RowValues;
  return result;
}

ProtocolCellEditResult ChooseRowCurrent(SurveyModel& model, std::size_t row, int item,
                                std::span<const double> currents, const BeforeChange& beforeChange) {
  CheckRow(model, row, {"Выбор тока", "Current choice"});
  ProtocolCellEditResult result;
  MeasurementRow& r = model.Measurements[row];
  if (item < 0 || static_cast<std::size_t>(item) >= currents.size() || !IsCurrentAdjustable(r)) return result;
  // Choosing the current the row already has does not call the hook, though the row is still
  // recomputed and reported as changed.
  if (beforeChange && r[col::Current] != item) beforeChange();
  const MeasurementRow saved = r;
  r[col::Current] = item;
  // The array code is left alone because ClassifyArray takes no currents; only the geometry step
  // uses them.
  RecomputeOrRestore(model, row, saved, currents, false);
  model.MarkDataChanged();
  result.accepted = true;
  result.changes = Change::RowValues;
  return result;
}

std::vector<std::size_t> SetRowSelection(SurveyModel& model, std::size_t row, bool state,
                                         bool shift) {
  CheckRow(model, row, {"Выбор строки", "Row selection"});
  MeasurementTable& rows = model.Measurements;
  const double v = state ? 1 : 0;
  std::vector<std::size_t> written;
  if (!shift) {
    rows[row][col::Selected] = v;
    written.push_back(row);
    return written;
  }
  const double a = rows[row][col::A], b = rows[row][col::B];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A and B must match in the same order: shift on a row with A=1, B=2 leaves a row with A=2,
    // B=1 alone.
    if (rows[i][col::A] == a && rows[i][col::B] == b) {
      rows[i][col::Selected] = v;
      written.push_back(i);
    }
  }
  return written;
}

ModelChanges SetAllRowsSelection(SurveyModel& model, bool leftButton) {
  const double v = leftButton ? 1 : 0;
  bool changed = false;
  for (auto& r : model.Measurements) {
    // Written as a negated equality so that a NaN also counts as a change. Each row is written
    // either way; the result only tells whether a view has something to redraw.
    changed = changed || !(r[col::Selected] == v);
    r[col::Selected] = v;
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

RowCommandResult AddMeasurement(SurveyModel& model, std::int64_t currentRow,
                                const AddRowContext& ctx, Prompt& prompt) {
  RowCommandResult result;
  // The lock is tested first, so a locked protocol refuses silently, without the cable or profile
  // message.
  if (ctx.locked || RefuseWithoutCableOrProfile(model, prompt)) return result;
  MeasurementTable& rows = model.Measurements;
  // An empty table accepts a current row of 0 or below, since its first row has no existing row to
  // refer to. In a table with rows, a negative value passes and is treated as 0 below.
  if (currentRow >= static_cast<std::int64_t>(rows.size()) && !(rows.empty() && currentRow <= 0)) {
    throw std::out_of_range("Add measurement: current row " + std::to_string(currentRow) +
                            " outside the table of " + std::to_string(rows.size()) + " rows");
  }
  const std::size_t c = currentRow < 0 ? 0 : static_cast<std::size_t>(currentRow);
  // The new row copies row p - 1 and goes in at index p. Current row 3 copies row 2 into index 3,
  // while 0 and 1 both copy row 0 into index 1.
  const std::size_t p = c == 0 ? 1 : c;
  MeasurementRow fresh;
  if (rows.empty()) {
    // All four positions start at electrode index 0, so with the error display on the first row
    // carries flag 1 until its electrodes are edited apart.
    for (int k = col::A; k <= col::N; ++k) fresh[k] = 0;
    fresh[col::Profile] = ctx.activeProfile;
    fresh[col::Selected] = 1;
    fresh[col::Current] = ctx.minCurrentIndex;
  } else {
    fresh = rows[p - 1];
  }
  // Tested before the insertion, so a throw leaves the table as it was.
  if (RowGeometryFails(fresh, model.Electrodes, model.Profiles)) {
    throw std::out_of_range("Add measurement: the row's profile " + std::to_string(fresh[col::Profile]) +
                            " names no profile");
  }
  if (rows.empty()) {
    rows.push_back(fresh);
  } else {
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(p), fresh);
  }
  ComputeRowGeometry(p - 1, model, ctx.currents);
  const auto i = static_cast<std::ptrdiff_t>(p - 1);
  MarkProtocolErrors(i, i, rows, ctx.errorDisplay, ctx.checks);
  model.MarkDataChanged();
  result.done = true;
  result.changes = Change::RowSet | Change::RowValues;
  // The size is 1 only when the table was empty before, and then the new row is at 0 rather than
  // at p.
  result.row = rows.size() == 1 ? 0 : p;
  return result;
}

RowCommandResult DeleteMeasurement(SurveyModel& model, std::int64_t currentRow, bool locked,
                                   Prompt& prompt) {
  RowCommandResult result;
  // A locked protocol returns before any model state is touched and without a message.
  if (locked) return result;
  model.RegroupPending = true;
  if (model.Electrodes.empty()) {
    prompt.Message(Message(kMessageNoCable));
    return result;
  }
  model.MarkDataChanged();
  MeasurementTable& rows = model.Measurements;
  if (currentRow < 0 || currentRow >= static_cast<std::int64_t>(rows.size())) return result;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(currentRow));
  result.done = true;
  result.changes = Change::RowSet;
  // After the erase this index names the row that followed the deleted one. Deleting row 4 of five
  // returns 4, which is then one past the last row.
  result.row = static_cast<std::size_t>(currentRow);
  return result;
}

}  // namespace tarv
