/*
 * Reads or computes the single number shown for a measurement row and builds the list of columns
 * it can come from. Stored parameters are returned straight from their cell, while derived ones
 * test their operands against MissingValue first and then pass the result through Computed. The
 * overloads taking a model check the row index and hand over to those taking a row. A column
 * recorded by FillIPWindowList comes back through SelectedColumn as the ipColumn that
 * ParameterValue reads. Rows are only read here.
 */
#include "display/displayed_values.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "model/current_values.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/rounding.h"

namespace tarv {

namespace {

constexpr int kMsgChargeability = 47;
constexpr int kMsgWindow = 48;

// NaN counts as present, since it compares unequal to the marker; arithmetic on it stays NaN and
// Computed then turns it into MissingValue.
bool Present(double v) { return v != MissingValue; }

// A computed value is shown only when it is a number.
double Computed(double v) { return std::isfinite(v) ? v : MissingValue; }

std::string ValueText(double v) {
  // Tested before the marker because NaN equals nothing and would otherwise reach the number
  // formatter.
  if (std::isnan(v)) return "NaN";
  if (v == MissingValue) return "123456789 (missing value)";
  return FloatToStrDigits(v, 6, 1);
}

// -1 for an absent electrode, else a valid index; throws otherwise.
int ElectrodeIndex(double v, std::size_t count) {
  // A value that cannot be rounded becomes INT32_MIN, which is neither -1 nor a valid index, so it
  // ends in the throw below.
  const int e = RoundToInt32Or(v, INT32_MIN);
  if (e == -1 || (e >= 0 && static_cast<std::size_t>(e) < count)) return e;
  std::string msg = "Electrode index " + ValueText(v) + " out of range (expected -1";
  // With no electrodes only -1 is allowed, and count - 1 would wrap around to a huge number in the
  // message.
  if (count > 0) msg += " or 0.." + std::to_string(count - 1);
  throw std::out_of_range(msg + ")");
}

// Expects a present ui; both callers test it first. For ui = 6, |MN| = 2 and |AB| = 3 the result
// is 1. A pair with an absent electrode has length 1 and so leaves the quotient unchanged.
double FieldValue(double ui, const MeasurementRow& row, std::span<const elecrec> electrodes) {
  const double mn = FieldLength(row, col::M, col::N, electrodes);
  const double ab = FieldLength(row, col::A, col::B, electrodes);
  return Computed(ui / mn / ab);
}

double ChosenChargeability(const MeasurementRow& row, int ipColumn) {
  // Must come before the range test, which would throw for kNoIPColumn.
  if (ipColumn == kNoIPColumn) return MissingValue;
  if (ipColumn != col::Eta && (ipColumn < col::IPFirst || ipColumn > col::IPLast)) {
    throw std::out_of_range("IP-window column " + std::to_string(ipColumn) +
                            " is neither the chargeability nor a window column (expected " +
                            std::to_string(col::Eta) + " or " + std::to_string(col::IPFirst) +
                            ".." + std::to_string(col::IPLast) + ")");
  }
  return row[ipColumn];
}

void CheckRow(const SurveyModel& model, std::size_t i) {
  if (i >= model.Measurements.size()) {
    throw std::out_of_range("Row index " + std::to_string(i) + " out of range (expected 0.." +
                            std::to_string(static_cast<long long>(model.Measurements.size()) - 1) +
                            ")");
  }
}

}  // namespace

double FieldLength(const MeasurementRow& row, int first, int second,
                   std::span<const elecrec> electrodes) {
  const int a = ElectrodeIndex(row[first], electrodes.size());
  const int b = ElectrodeIndex(row[second], electrodes.size());
  // Both indices are resolved before this test, so an invalid second electrode throws even when
  // the first is -1.
  if (a == -1 || b == -1) return 1.0;
  const elecrec& ea = electrodes[static_cast<std::size_t>(a)];
  const elecrec& eb = electrodes[static_cast<std::size_t>(b)];
  const double dx = ea.x - eb.x;
  const double de = ea.elevation - eb.elevation;
  // For example, electrodes 3 apart in x and 4 in elevation give 5.
  return std::sqrt(dx * dx + de * de);
}

double ParameterValue(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      const ParameterChoice& choice) {
  // The first five cases return the cell as stored: MissingValue passes through, and a NaN is not
  // converted because Computed is not applied.
  switch (choice.parameter) {
    case param::SyntheticUI:
      return row[col::InvK];
    case param::Resistivity:
      return row[col::Rho];
    case param::UI:
      return row[col::UI];
    case param::Quality:
      return row[col::Weight];
    case param::Chargeability:
      return ChosenChargeability(row, choice.ipColumn);
    case param::UIChargeability: {
      const double eta = ChosenChargeability(row, choice.ipColumn);
      const double ui = row[col::UI];
      // The marker is an ordinary finite number, so a product made from it would pass Computed; it
      // has to be caught before the arithmetic. With eta = 5 and ui = 0.2 the result is 0.01.
      if (!Present(eta) || !Present(ui)) return MissingValue;
      return Computed(eta * ui / 100);
    }
    case param::MetalFactor: {
      // Taken from the chargeability column whatever choice.ipColumn says, so picking an IP window
      // does not change this parameter.
      const double eta = row[col::Eta];
      const double rho = row[col::Rho];
      if (!Present(eta) || !Present(rho)) return MissingValue;
      return Computed(eta / rho);
    }
    case param::Voltage: {
      const double current = row[col::CurrentRead];
      const double ui = row[col::UI];
      // The stored voltage stands in when the current or U/I is not known.
      if (IsReadCurrent(current) && Present(ui)) return Computed(current * ui);
      // Reached only when an operand is unusable; a product that overflows above gives
      // MissingValue rather than this stored value.
      return row[col::U];
    }
    case param::Field: {
      const double ui = row[col::UI];
      if (!Present(ui)) return MissingValue;
      return FieldValue(ui, row, electrodes);
    }
    default:
      return MissingValue;
  }
}

double ParameterValue(const SurveyModel& model, std::size_t i, int ipColumn) {
  CheckRow(model, i);
  return ParameterValue(model.Measurements[i], model.Electrodes,
                        ParameterChoice{model.DisplayParameter, ipColumn});
}

double SecondSetValue(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      int parameter) {
  const double ui = row[col::UI2];
  const double eta = row[col::Eta2];
  switch (parameter) {
    case param::Resistivity: {
      const double k = row[col::K];
      // The second set's resistivity is derived here from U/I and K, whereas the first set's is
      // read from its own column. With ui = -0.5 and k = 20 it is 10.
      if (!Present(ui) || !IsUsableFactor(k)) return MissingValue;
      return Computed(std::fabs(ui * k));
    }
    case param::UI:
      return ui;
    case param::Chargeability:
      return eta;
    case param::UIChargeability:
      if (!Present(ui) || !Present(eta)) return MissingValue;
      return Computed(ui * eta / 100);
    case param::MetalFactor: {
      const double k = row[col::K];
      if (!Present(ui) || !Present(eta) || !IsUsableFactor(k)) return MissingValue;
      // Divides by the same derived resistivity as above: eta = 5, ui = 0.5 and k = 20 give 0.5. A
      // zero ui ends as MissingValue through Computed.
      return Computed(eta / std::fabs(ui * k));
    }
    case param::Field:
      if (!Present(ui)) return MissingValue;
      return FieldValue(ui, row, electrodes);
    default:
      return MissingValue;
  }
}

double SecondSetValue(const SurveyModel& model, std::size_t i) {
  CheckRow(model, i);
  return SecondSetValue(model.Measurements[i], model.Electrodes, model.DisplayParameter);
}

int IPWindowList::SelectedColumn() const {
  // An index past the end, such as one left over from a longer list, also counts as no selection;
  // the chargeability parameters then yield MissingValue.
  if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= items.size()) return kNoIPColumn;
  return items[static_cast<std::size_t>(itemIndex)].column;
}

IPWindowList FillIPWindowList(const MeasurementTable& rows, int language) {
  IPWindowList list;
  // Leaves the defaults: no items, nothing selected, disabled.
  if (rows.empty()) return list;
  bool chargeability = false;
  std::array<bool, kListedIPWindows> window{};
  // The whole table is read whenever a window is absent: without branches the loop
  // runs at the speed the rows come from memory.
  static_assert(col::IPFirst + kListedIPWindows <= kRowColumns);
  for (const MeasurementRow& row : rows) {
    // Cells are read through a raw pointer, so the static_assert above is what keeps the window
    // reads inside the row.
    const double* v = row.values().data();
    chargeability |= Present(v[col::Eta]);
    for (std::size_t w = 0; w < window.size(); ++w) window[w] |= Present(v[col::IPFirst + w]);
  }
  if (chargeability) list.items.push_back({Message(kMsgChargeability, language), col::Eta});
  // With chargeability and the first and third windows filled, the labels end in 1 and 2 while the
  // columns are IPFirst and IPFirst + 2. Without chargeability the numbering starts at 0. The
  // column therefore has to be taken from the item, never worked out from its text.
  for (int w = 0; w < kListedIPWindows; ++w) {
    if (!window[static_cast<std::size_t>(w)]) continue;
    // Numbered by the items listed so far, as the list has always shown them.
    list.items.push_back(
        {Message(kMsgWindow, language) + std::to_string(list.items.size()), col::IPFirst + w});
  }
  if (!list.items.empty()) list.itemIndex = 0;
  // A lone item is still selected, but the list stays disabled as there is nothing to choose.
  list.enabled = list.items.size() > 1;
  return list;
}

IPWindowList FillIPWindowList(const MeasurementTable& rows) {
  return FillIPWindowList(rows, MessageLanguage());
}

const std::array<std::string_view, kDisplayParameterCount>& DisplayParameterNames(int language) {
  // Entries are indexed by parameter number, so their order must follow the param constants.
  // Raising kDisplayParameterCount without adding a text compiles and leaves an empty name at the
  // end.
  static const std::array<std::string_view, kDisplayParameterCount> russian = {
      "синтетические значения U/I", "кажущиеся сопротивления", "значения U/I",
      "дисперсии",                  "кажущиеся поляризуемости", "U/I поляризуемости",
      "MF",                         "Напряжение",               "E(mn)"};
  static const std::array<std::string_view, kDisplayParameterCount> english = {
      "synthetic U/I", "apparent resistivity",      "observed U/I",
      "QF",            "apparent polarizability",   "U/I polarizability",
      "MF",            "voltage",                   "E(mn)"};
  if (language == kLanguageRussian) return russian;
  if (language == kLanguageEnglish) return english;
  throw std::out_of_range("Language " + std::to_string(language) + " out of range (expected 0..1)");
}

// Each item carries its own parameter number, so callers need not rely on its position in the
// menu.
const std::array<ParameterMenuItem, kDisplayParameterCount>& ParameterMenuItems() {
  static const std::array<ParameterMenuItem, kDisplayParameterCount> items = {{
      {"CUI1", "Cинтетические U/I", "", param::SyntheticUI},
      {"N80", "Кажущиеся сопротивления", "Ctrl+Z", param::Resistivity},
      {"UI1", "Наблюденные U/I", "Ctrl+X", param::UI},
      {"N81", "Параметр QF", "", param::Quality},
      {"N82", "Кажущиеся поляризуемости", "", param::Chargeability},
      {"UI2", "U/I кажущиеся поляризуемости", "", param::UIChargeability},
      {"N83", "Металл-фактор", "", param::MetalFactor},
      {"N84", "Напряжение", "", param::Voltage},
      {"N85", "Значение поля", "Ctrl+C", param::Field},
  }};
  return items;
}

}  // namespace tarv
