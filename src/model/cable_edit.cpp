/*
 * Applies edits made in the cable grid to the electrodes: typed cells, the remote check box and
 * right-clicks that fill or renumber a column. Grid row r stands for electrode r - 1 throughout.
 * Typed values and column runs are worked out on copies and stored only once they pass their
 * checks, so a refused number leaves the electrodes as they were. Typed cells and right-click
 * changes then recompute the chainage, and each edit reports what to refresh through its returned
 * changes.
 */
#include "model/cable_edit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/messages.h"
#include "model/number_text.h"
#include "model/typed_number.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

constexpr int kRemoteMayReceive = 55;
constexpr int kIncrementCaption = 14;

void CheckEditSwitchMode(int switchMode) {
  if (switchMode < 0 || switchMode > 3) {
    throw std::out_of_range("switch mode must be 0..3, got " + std::to_string(switchMode));
  }
}

// The reference points into the model's vector, so it holds only while no electrode is added or
// removed.
elecrec& ElectrodeOfRow(SurveyModel& model, int gridRow) {
  if (gridRow < 1 || static_cast<std::size_t>(gridRow) > model.Electrodes.size()) {
    throw std::out_of_range("cable grid row " + std::to_string(gridRow) + " has no electrode (rows 1.." +
                            std::to_string(model.Electrodes.size()) + ")");
  }
  return model.Electrodes[static_cast<std::size_t>(gridRow) - 1];
}

// The label a remote electrode gets from its x, when the spacing allows it.
void RelabelRemoteFromX(elecrec& e, const CableEditControls& c) {
  // Only modes 0 and 2 derive the label from x. With spacing 5, x = -10 gives -2 in mode 0 and -1
  // in mode 2.
  if (!e.remote || (c.switchMode != 0 && c.switchMode != 2)) return;
  const double spacing = StrToFloatChecked(c.spacingText);
  if (spacing == MissingValue || spacing == 0.0) return;
  const double label = e.x / spacing + (c.switchMode == 2 ? 1.0 : 0.0);
  // A tiny spacing can push the quotient to infinity; the old label then stays.
  if (!std::isfinite(label)) return;
  e.label = label;
}

// Why a typed label is refused; empty when it is allowed.
std::string LabelRefusal(const elecrec& e, double value, int switchMode) {
  // A remote electrode may carry a fractional or negative label, so neither check below applies to
  // it.
  if (e.remote) return {};
  const bool english = MessageLanguage() == kLanguageEnglish;
  if (value != std::trunc(value))
    return english ? "A switched electrode's number must be whole." : "Номер коммутируемого электрода должен быть целым.";
  const std::optional<int> smallest = SmallestTypedLabel(switchMode);
  if (smallest && value < *smallest) {
    const std::string n = std::to_string(*smallest);
    return english ? "A switched electrode's number must be at least " + n + "."
                   : "Номер коммутируемого электрода должен быть не меньше " + n + ".";
  }
  return {};
}

TypedQuantity QuantityOfColumn(int realColumn) {
  switch (realColumn) {
    case cablecol::X:
      return TypedQuantity::X;
    case cablecol::Y:
      return TypedQuantity::Y;
    case cablecol::Z:
      return TypedQuantity::Depth;
    case cablecol::Elevation:
      return TypedQuantity::Elevation;
    default:
      return TypedQuantity::ElectrodeNumber;
  }
}

// Asks for an increment; empty when cancelled, or when the answer is no number a
// cell would take (said why, as a refused cell says it).
std::optional<double> AskIncrement(Prompt& prompt, std::string_view initial, TypedQuantity quantity) {
  const auto answer = prompt.InputText(Message(kIncrementCaption), "", initial);
  if (!answer) return std::nullopt;
  const TypedNumber typed = ReadTypedNumber(*answer);
  // The caller sees the same empty result as for a cancel, because the user has already been told
  // the reason here.
  if (!typed.Read()) {
    prompt.Message(TypedNumberNote(typed, *answer, quantity));
    return std::nullopt;
  }
  return typed.value;
}

}  // namespace

// The remote column passes here, yet ValidateCableCell takes no text for it; its flag is set by
// SetElectrodeRemote.
bool CanEditCableCell(int realColumn, int surveyType) {
  if (realColumn <= cablecol::Number || realColumn >= cablecol::Count) return false;
  if (realColumn == cablecol::Y) return SurveyTypeHasY(surveyType);
  return true;
}

std::optional<int> SmallestTypedLabel(int switchMode) {
  CheckEditSwitchMode(switchMode);
  if (switchMode == 2) return std::nullopt;
  // Also in the RUD modes, whose layout numbers the first switched electrode 0.
  return 1;
}

// Differs from the typed limit: a run counting down stops at 0 in the RUD modes, where typing
// stops at 1, and at 1 in mode 2, where typing has no lower limit.
int SmallestIncrementLabel(int switchMode) {
  CheckEditSwitchMode(switchMode);
  return IsRudSwitchMode(switchMode) ? 0 : 1;
}

std::string NegativeDepthNote() {
  if (MessageLanguage() == kLanguageEnglish) return "The depth Z cannot be negative.";
  return "Глубина Z не может быть отрицательной.";
}

// Checks the mode and row first, so a bad one throws before anything is touched. A refusal returns
// with accepted false and a reason; the number and remote columns return without one.
CellEditResult ValidateCableCell(SurveyModel& model, int gridRow, int realColumn, std::string_view text,
                                 const CableEditControls& controls, const BeforeChange& beforeChange) {
  CheckEditSwitchMode(controls.switchMode);
  elecrec& e = ElectrodeOfRow(model, gridRow);
  CellEditResult result;
  // Set ahead of the checks, so a refused label asks for the refill too.
  if (realColumn == cablecol::Label) result.refillProtocolGrid = true;
  if (realColumn <= cablecol::Number || realColumn >= cablecol::Count || realColumn == cablecol::Remote)
    return result;
  const TypedNumber typed = ReadTypedNumber(text);
  const double value = typed.value;
  // Must precede the general check below, which would answer with the note about the limit
  // instead.
  if (realColumn == cablecol::Z && value < 0 && typed.fault == TypedNumberFault::BeyondLimit) {
    // "-1e99": negative before it is large.
    result.reason = NegativeDepthNote();
    return result;
  }
  if (!typed.Read()) {
    result.reason = TypedNumberNote(typed, text, QuantityOfColumn(realColumn));
    return result;
  }
  // Worked on a copy: the electrode changes only when the value is taken.
  elecrec next = e;
  switch (realColumn) {
    case cablecol::X:
      next.x = value;
      // Runs after x is stored, since the label is worked out from the new x.
      RelabelRemoteFromX(next, controls);
      break;
    case cablecol::Y:
      next.y = value;
      break;
    case cablecol::Z:
      if (value < 0) {
        result.reason = NegativeDepthNote();
        return result;
      }
      next.SetDepth(value);
      break;
    case cablecol::Elevation:
      next.elevation = value;
      break;
    case cablecol::Label:
      model.MarkDataChanged();
      result.reason = LabelRefusal(e, value, controls.switchMode);
      if (!result.reason.empty()) return result;
      next.label = value;
      break;
  }
  // The callback runs only for a real difference and while the model still holds the old values.
  // It must not resize the electrodes, because e still refers into them. Retyping the same value
  // skips it but is still accepted.
  if (!(next == e)) {
    if (beforeChange) beforeChange();
    e = std::move(next);
  }
  ComputeChainage(model.Electrodes, model.Profiles);
  model.MarkDataChanged();
  result.accepted = true;
  result.changes = Change::Electrodes;
  return result;
}

ModelChanges SetElectrodeRemote(SurveyModel& model, int gridRow, bool remote, Prompt& prompt) {
  elecrec& e = ElectrodeOfRow(model, gridRow);
  e.remote = remote ? 1 : 0;
  if (remote) {
    // A label below 1 is raised, so 0 becomes 1; clearing the flag later does not bring the old
    // label back.
    e.label = std::max(1.0, e.label);
    if (!model.Measurements.empty()) prompt.Message(Message(kRemoteMayReceive));
  }
  model.MarkDataChanged();
  return Change::Electrodes;
}

// Acts by column and row: a data row in X, Y, Z or label fills downwards, the label header
// renumbers, and elevation opens a popup or, with shift, interpolates. A locked grid returns
// unhandled.
RightClickResult CableGridRightClick(SurveyModel& model, int gridRow, int realColumn, bool shift,
                                     const CableEditControls& controls, Prompt& prompt) {
  CheckEditSwitchMode(controls.switchMode);
  RightClickResult result;
  if (controls.locked) return result;
  result.handled = true;
  elecarray& el = model.Electrodes;
  const std::size_t count = el.size();
  const bool dataRow = gridRow >= 1;
  const bool electrodeRow = dataRow && static_cast<std::size_t>(gridRow) <= count;

  // Returns before the electrode count is set, as the popup itself changes nothing yet. A row past
  // the last electrode is handled without a popup.
  if (realColumn == cablecol::Elevation && !shift && dataRow) {
    if (electrodeRow) {
      result.openElevationPopup = true;
      result.popupElectrode = static_cast<std::size_t>(gridRow) - 1;
    }
    return result;
  }

  bool changed = false;
  // Electrodes after the clicked one follow it by the increment.
  const std::size_t first = dataRow ? static_cast<std::size_t>(gridRow) : count;
  // The run is worked on a copy: a value past what a cell takes leaves every
  // electrode as it was.
  auto increment = [&](std::string_view initial, TypedQuantity quantity, auto&& step, auto&& field) {
    const auto d = AskIncrement(prompt, initial, quantity);
    if (!d) return;
    elecarray after = el;
    for (std::size_t k = first; k < count; ++k) {
      // Each step reads its predecessor from the copy, so values accumulate: from x = 5 with
      // increment 5 the following electrodes get 10, 15, 20.
      step(after[k - 1], after[k], *d);
      // Written as a negated <= so that NaN is refused as well.
      if (!(std::fabs(field(after[k])) <= kTypedNumberLimit)) {
        TypedNumber beyond;
        beyond.fault = TypedNumberFault::BeyondLimit;
        prompt.Message(TypedNumberNote(beyond, "", quantity));
        return;
      }
    }
    // Nothing follows the last electrode, so the model is not marked as changed.
    if (first >= count) return;
    el = std::move(after);
    changed = true;
  };
  auto x = [](const elecrec& e) { return e.x; };
  auto y = [](const elecrec& e) { return e.y; };
  auto z = [](const elecrec& e) { return e.z; };
  auto label = [](const elecrec& e) { return e.label; };

  if (realColumn == cablecol::X && dataRow) {
    increment(controls.spacingText, TypedQuantity::X, [](const elecrec& prev, elecrec& e, double d) { e.x = prev.x + d; },
              x);
  } else if (realColumn == cablecol::Y && dataRow && SurveyTypeHasY(controls.surveyType)) {
    increment("0", TypedQuantity::Y, [](const elecrec& prev, elecrec& e, double d) { e.y = prev.y + d; }, y);
  } else if (realColumn == cablecol::Z && dataRow) {
    increment(
        "0", TypedQuantity::Depth,
        [](const elecrec& prev, elecrec& e, double d) { e.SetDepth(std::max(0.0, prev.z + d)); }, z);
  } else if (realColumn == cablecol::Label && dataRow) {
    const double smallest = SmallestIncrementLabel(controls.switchMode);
    increment(
        "1", TypedQuantity::ElectrodeNumber,
        [smallest](const elecrec& prev, elecrec& e, double d) {
          // The rounded label is carried on, so an increment of 0.4 from 1 never advances.
          e.label = RoundHalfEven(prev.label + d);
          if (!e.remote) e.label = std::max(smallest, e.label);
        },
        label);
  } else if (realColumn == cablecol::Label && gridRow == 0) {
    // Remote electrodes keep their labels and use up no number: remote, switched, switched, remote
    // in mode 3 numbers the middle two 1 and 2.
    double next = FirstElectrodeLabel(controls.switchMode);
    for (elecrec& e : el) {
      if (e.remote) continue;
      e.label = next++;
      changed = true;
    }
  } else if (realColumn == cablecol::Elevation && shift && gridRow > 1 &&
             static_cast<std::size_t>(gridRow) < count) {
    // Electrode r - 1 between its neighbours r - 2 and r.
    const std::size_t i = static_cast<std::size_t>(gridRow) - 1;
    // A plain mean that ignores the x distances: neighbours at 10 and 14 give 12.
    el[i].elevation = (el[i - 1].elevation + el[i + 1].elevation) / 2;
    changed = true;
  }

  if (changed) {
    // Chainage depends on x and elevation, so it must be brought up to date before the chart is
    // redrawn.
    ComputeChainage(el, model.Profiles);
    model.MarkDataChanged();
    result.changes = Change::Electrodes;
  }
  result.electrodeCount = static_cast<int>(count);
  return result;
}

}  // namespace tarv
