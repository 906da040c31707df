/*
 * Turns rows of the measurement table into what the protocol grid displays, and keeps the two-way
 * mapping between table rows and grid rows. One function picks a cell's number, digits and mode;
 * the cell texts, the longest-text search and the sort keys go through it, so they agree on what a
 * cell holds. The caller first determines what the value column holds for the whole table and
 * passes that in the cell context. A sort of the grid takes its row order from those numbers and
 * hands it to the row index, which must follow each fill and sort to stay true.
 */
#include "model/protocol_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/current_values.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/switch_mode_tables.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

constexpr int kMessageMillivolts = 45;   // " мВ "
constexpr int kMessageMilliamperes = 46; // " мА "

// The outer index is the message language and the inner one the grid column, so the entries must
// stay in pcol order. Entry 10 is the header of a plan; the other two states of that column take
// theirs from the messages.
const std::array<std::array<std::string, pcol::Count>, 2> kHeaders = {{
    {"#", "A", "B", "M", "N", "изм", "проф", "Uт мВ", "K", "Ток, m\xD0\x90", "Uн мВ", "rk", "hk.%",
     "Вес"},
    {"#", "A", "B", "M", "N", "ID", "prof", "Us mV", "K", "I, mA", "Un mV", "ra", "ha, %", "Qf"},
}};

// The electrode number of a row's electrode column; absent for -1 and for anything
// that names no electrode, so that a stale row never stops a fill.
double ShownElectrodeNumber(double column, std::span<const elecrec> electrodes) {
  // The column is stored as a double, so it is rounded to an index first. The test for a negative
  // index must come before the cast to size_t, which would turn it into a huge number.
  const auto i = RoundToInt32(column);
  if (column == MissingValue || !i || *i < 0 || static_cast<std::size_t>(*i) >= electrodes.size())
    return MissingValue;
  return electrodes[static_cast<std::size_t>(*i)].label;
}

// The list current in mA, absent when the index names no entry.
double ListMilliamperes(const MeasurementRow& row, std::span<const double> currents) {
  const auto a = CurrentAmperes(currents, row[col::Current]);
  return a ? *a * 1000 : MissingValue;
}

// The row's own current in mA (RowCurrentAmperes), absent when it has none.
double RowMilliamperes(const MeasurementRow& row, std::span<const double> currents) {
  const auto a = RowCurrentAmperes(row, currents);
  return a ? *a * 1000 : MissingValue;
}

// A product of present values, absent when any is absent.
double Product(std::initializer_list<double> values) {
  // Without the early return the absent mark would be multiplied like an ordinary number and give
  // a result that no longer compares equal to MissingValue.
  double p = 1;
  for (double v : values) {
    if (v == MissingValue) return MissingValue;
    p *= v;
  }
  return p;
}

// A row whose U/I came without a voltage: the column cannot show its voltage.
bool TransferResistanceOnly(const MeasurementRow& row) {
  return row[col::U] == MissingValue && row[col::UI] != MissingValue;
}

bool AnyVoltage(const MeasurementTable& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const MeasurementRow& r) { return r[col::U] != MissingValue; });
}

// An empty table has no voltage and so counts as planned.
ProtocolValueColumn VoltageOrPlanned(const MeasurementTable& rows) {
  return AnyVoltage(rows) ? ProtocolValueColumn::Voltage : ProtocolValueColumn::Planned;
}

constexpr int kMessageTransferResistanceHeader = 4;  // "U/Iн"
constexpr int kMessageVoltageHeader = 5;             // "Uн мВ"

}  // namespace

// One row with U/I but no voltage decides for the whole table, even if the other rows have
// voltages, so that kind is looked for first.
ProtocolValueColumn ProtocolValueColumnOf(const MeasurementTable& rows) {
  if (std::any_of(rows.begin(), rows.end(), TransferResistanceOnly)) return ProtocolValueColumn::TransferResistance;
  return VoltageOrPlanned(rows);
}

// Relies on `before` being right for the table as it stood before the change, and on no other row
// having changed; otherwise the shortcuts below give a wrong column. An index past the table falls
// back to the full scan.
ProtocolValueColumn ProtocolValueColumnAfterRowChange(const MeasurementTable& rows, std::size_t changed,
                                                      ProtocolValueColumn before) {
  if (changed >= rows.size()) return ProtocolValueColumnOf(rows);
  const MeasurementRow& row = rows[changed];
  if (TransferResistanceOnly(row)) return ProtocolValueColumn::TransferResistance;
  // The row may have been the last one of its kind.
  if (before == ProtocolValueColumn::TransferResistance) return ProtocolValueColumnOf(rows);
  // `before` is not TransferResistance here, so no other row is of that kind, and this row's
  // voltage settles the answer without a scan.
  if (row[col::U] != MissingValue) return ProtocolValueColumn::Voltage;
  // If the column held voltages, this row may have lost the last one, so the others are searched.
  // If it was planned, no other row had a voltage and this one has none either.
  return before == ProtocolValueColumn::Voltage ? VoltageOrPlanned(rows) : ProtocolValueColumn::Planned;
}

const std::string& ProtocolValueHeader(ProtocolValueColumn values, int language) {
  switch (values) {
    case ProtocolValueColumn::TransferResistance:
      return Message(kMessageTransferResistanceHeader, language);
    case ProtocolValueColumn::Voltage:
      return Message(kMessageVoltageHeader, language);
    case ProtocolValueColumn::Planned:
      break;
  }
  return ProtocolColumnHeaders(language)[pcol::U];
}

const std::array<std::string, pcol::Count>& ProtocolColumnHeaders(int language) {
  if (language < 0 || language > 1)
    throw std::out_of_range("protocol grid headers: language " + std::to_string(language));
  return kHeaders[static_cast<std::size_t>(language)];
}

// Works byte by byte: the bytes of a multi-byte UTF-8 character lie outside a..z and A..Z, so such
// characters pass through whole. For example "hk.%" becomes "ηκ.%".
std::string SymbolFontText(std::string_view text) {
  // The Greek letters at the places of a..z and A..Z in the symbol font.
  static const char* const kLower[26] = {"α", "β", "χ", "δ", "ε", "φ", "γ", "η", "ι", "ϕ", "κ", "λ", "μ",
                                         "ν", "ο", "π", "θ", "ρ", "σ", "τ", "υ", "ϖ", "ω", "ξ", "ψ", "ζ"};
  static const char* const kUpper[26] = {"Α", "Β", "Χ", "Δ", "Ε", "Φ", "Γ", "Η", "Ι", "ϑ", "Κ", "Λ", "Μ",
                                         "Ν", "Ο", "Π", "Θ", "Ρ", "Σ", "Τ", "Υ", "ς", "Ω", "Ξ", "Ψ", "Ζ"};
  std::string out;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') {
      out += kLower[c - 'a'];
    } else if (c >= 'A' && c <= 'Z') {
      out += kUpper[c - 'A'];
    } else {
      out += c;
    }
  }
  return out;
}

std::array<std::string, pcol::Count> ProtocolHeadersShown(int language) {
  std::array<std::string, pcol::Count> h = ProtocolColumnHeaders(language);
  // The Russian index letter "k" is Greek kappa in that font, which reads as "к"; the
  // English one ("a", apparent) stays Latin.
  for (int c : {pcol::Rho, pcol::Eta}) {
    std::string& text = h[static_cast<std::size_t>(c)];
    // The split after one byte needs an English header that starts with an ASCII letter: "ra"
    // becomes "ρa", while the Russian "rk" becomes "ρκ".
    text = language == 0 ? SymbolFontText(text) : SymbolFontText(text.substr(0, 1)) + text.substr(1);
  }
  return h;
}

namespace {

// The number a cell shows and how it is written.
struct CellNumber {
  double value = MissingValue;
  int digits = 0;
  int mode = 1;
};

// The one place that decides what a cell shows. A new column or a change of digits made here
// reaches the texts, the column fitting and the sort together.
CellNumber CellNumberOf(const MeasurementRow& row, std::size_t index, int column,
                        const ProtocolCellContext& ctx) {
  switch (column) {
    case pcol::Number:
      return {static_cast<double>(index) + 1, 0, 0};
    case pcol::A:
    case pcol::B:
    case pcol::M:
    case pcol::N:
      // The grid column number also serves as the index into the row, which holds because the
      // electrodes stand in columns 1 to 4 of both.
      return {ShownElectrodeNumber(row[column], ctx.electrodes), 0, 1};
    case pcol::Selected:
      // This number is never written as text; it only serves callers that ask for the cell's
      // value.
      return {ProtocolRowChecked(row) ? 1.0 : 0.0, 0, 0};
    case pcol::Profile: {
      const double p = row[col::Profile];
      // Profiles are stored from 0 and shown from 1. The absent mark is passed on unchanged, since
      // adding 1 could stop it from being recognised as absent.
      return {p == MissingValue ? p : p + 1, 0, 0};
    }
    case pcol::ExpectedU:
      // Resistivity in ohm m times mA times 1/K in 1/m gives mV: 100 ohm m, 10 mA and 0.01 1/m
      // show 10 mV.
      return {Product({ctx.resistivity, RowMilliamperes(row, ctx.currents), row[col::InvK]}), 2, 1};
    case pcol::K:
      return {row[col::K], 0, 1};
    case pcol::Current:
      // A current read with the row takes precedence over the list entry its index names, and is
      // written with 0 digits instead of 2.
      if (row[col::CurrentRead] != MissingValue) return {ShownMilliamperes(row, ctx.currents), 0, 1};
      return {ListMilliamperes(row, ctx.currents), 2, 1};
    case pcol::U:
      // The choice follows the table, not the row: in the U/I state a row that has only a voltage
      // shows as absent, so that one column never mixes ohm and mV.
      return {row[ctx.values == ProtocolValueColumn::TransferResistance ? col::UI : col::U], 2, 1};
    case pcol::Rho:
      return {row[col::Rho], 2, 1};
    case pcol::Eta:
      return {row[col::Eta], 2, 1};
    case pcol::Weight:
      return {row[col::Weight], 2, 1};
    default:
      throw std::out_of_range("protocol grid column " + std::to_string(column) +
                              " (expected 0..13)");
  }
}

}  // namespace

void AppendProtocolCellText(std::string& out, const MeasurementRow& row, std::size_t index,
                            int column, const ProtocolCellContext& ctx) {
  // The number is fetched before the check box test, so a column out of range throws before
  // anything is appended to `out`.
  const CellNumber n = CellNumberOf(row, index, column, ctx);
  if (column != pcol::Selected) AppendFloatDigits(out, n.value, n.digits, n.mode);
}

namespace {

// The longest texts so far, grown by the cells of one row.
void GrowLongest(std::array<std::string, pcol::Count>& longest, std::string& text, const MeasurementRow& row,
                 std::size_t k, int first, const ProtocolCellContext& ctx) {
  for (int c = first; c < pcol::Count; ++c) {
    if (c == pcol::Selected) continue;  // a check box, no text
    std::string& best = longest[static_cast<std::size_t>(c)];
    const CellNumber n = CellNumberOf(row, k, c, ctx);
    // Formatting is the costly part, so a cell is written out only if the upper bound on its
    // length exceeds the best so far. The bound must never be too low, or a longer text would be
    // missed.
    if (FloatDigitsLengthBound(n.value, n.digits, n.mode) <= best.size()) continue;
    text.clear();
    AppendFloatDigits(text, n.value, n.digits, n.mode);
    // The strict comparison keeps the first of several texts of equal length.
    if (text.size() > best.size()) best = text;
  }
}

}  // namespace

std::array<std::string, pcol::Count> LongestProtocolCellTexts(const MeasurementTable& rows, int first,
                                                              const ProtocolCellContext& ctx) {
  std::array<std::string, pcol::Count> longest;
  std::string text;
  // A negative start would index before the array of columns.
  first = std::max(first, 0);
  for (std::size_t k = 0; k < rows.size(); ++k) GrowLongest(longest, text, rows[k], k, first, ctx);
  return longest;
}

std::array<std::string, pcol::Count> LongestProtocolCellTexts(const MeasurementTable& rows,
                                                              std::span<const std::size_t> which, int first,
                                                              const ProtocolCellContext& ctx) {
  std::array<std::string, pcol::Count> longest;
  std::string text;
  first = std::max(first, 0);
  // Unlike the pass over the whole table, the indices come from the caller, so at() rejects one
  // past the table with std::out_of_range. A repeated index changes nothing.
  for (std::size_t k : which) GrowLongest(longest, text, rows.at(k), k, first, ctx);
  return longest;
}

double ProtocolCellValue(const MeasurementRow& row, std::size_t index, int column,
                         const ProtocolCellContext& ctx) {
  const double v = CellNumberOf(row, index, column, ctx).value;
  // Infinities and NaN become absent. The sort depends on this, since a NaN key would break the
  // strict ordering that std::stable_sort requires.
  return std::isfinite(v) ? v : MissingValue;
}

std::vector<std::int32_t> ProtocolSortOrder(const MeasurementTable& rows, int column,
                                            bool descending, const ProtocolCellContext& ctx) {
  // Leaves room for the grid row number, which is one more than the table index, in 32 bits.
  if (rows.size() > static_cast<std::size_t>(INT32_MAX) - 1) throw std::length_error("Too many protocol rows");
  std::vector<double> keys(rows.size());
  // Each key is computed once per row here rather than anew in every comparison.
  for (std::size_t k = 0; k < rows.size(); ++k) keys[k] = ProtocolCellValue(rows[k], k, column, ctx);
  std::vector<std::int32_t> order(rows.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::int32_t>(k);
  // Absent values count as the smallest.
  auto less = [&](std::int32_t x, std::int32_t y) {
    const double a = keys[static_cast<std::size_t>(x)], b = keys[static_cast<std::size_t>(y)];
    // Two absent values compare as equal, so they keep table order among themselves.
    if (a == MissingValue || b == MissingValue) return a == MissingValue && b != MissingValue;
    return a < b;
  };
  if (descending) {
    // Swapping the arguments, rather than reversing an ascending result, keeps equal values in
    // table order. Keys 5, absent, 5 give rows 1, 0, 2 ascending and 0, 2, 1 descending.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) { return less(y, x); });
  } else {
    std::stable_sort(order.begin(), order.end(), less);
  }
  return order;
}

std::string ProtocolCellText(const MeasurementRow& row, std::size_t index, int column,
                             const ProtocolCellContext& ctx) {
  std::string s;
  AppendProtocolCellText(s, row, index, column, ctx);
  return s;
}

std::array<std::string, pcol::Count> ProtocolRowTexts(const MeasurementRow& row, std::size_t index,
                                                      const ProtocolCellContext& ctx) {
  std::array<std::string, pcol::Count> t;
  for (int c = 0; c < pcol::Count; ++c) AppendProtocolCellText(t[static_cast<std::size_t>(c)], row, index, c, ctx);
  return t;
}

// An exact comparison: an absent mark or any other number counts as unchecked.
bool ProtocolRowChecked(const MeasurementRow& row) { return row[col::Selected] == 1.0; }

ProtocolCellColours ProtocolRowColours(const MeasurementRow& row, bool errorDisplay) {
  ProtocolCellColours c;
  if (!errorDisplay) return c;
  const double flag = row[col::Error];
  if (flag == 0) {
    c.text = clBlack;
  } else if (flag == 1) {
    c.text = clRed;
  } else if (flag == 2) {
    c.text = clBlue;
  } else if (flag == 3) {
    c.text = clGreen;
  } else {
    c.text = clDefault;
  }
  c.background = row[col::Remeasure] == 1.0 ? clSilver : clWhite;
  return c;
}

bool ProtocolCellLocked(int column, bool locked) { return locked && column >= pcol::A && column <= pcol::N; }

// The lock touches only the electrode cells; a current cell that qualifies stays editable in a
// locked protocol.
bool CanEditProtocolCell(const MeasurementRow& row, int column, bool locked) {
  if (column >= pcol::A && column <= pcol::N) return !locked;
  // A planned row takes a current as a measured one does; a row with U/I but no
  // voltage has none to change, nor has a row whose current was read with it.
  if (column == pcol::Current)
    return row[col::CurrentRead] == MissingValue && (row[col::U] != MissingValue || row[col::UI] == MissingValue);
  return false;
}

bool CurrentPopupAllowed(const MeasurementRow& row, bool vivIroVariant) {
  if (row[col::CurrentRead] != MissingValue) return false;
  // Narrower than the edit rule for the usual program: a planned row, with neither voltage nor
  // U/I, takes a typed current but opens the menu only in the VIV-IRO variant.
  return vivIroVariant ? row[col::UI] == MissingValue : row[col::U] != MissingValue;
}

std::vector<std::string> CurrentColumnItems(std::span<const double> currents) {
  std::vector<std::string> items;
  items.reserve(currents.size());
  for (double a : currents) items.push_back(FloatToStrDigits(a * 1000, 2, 1));
  return items;
}

std::string FormatRowStatus(const MeasurementRow& row, std::span<const double> currents) {
  return FormatRowStatus(row, currents, MessageLanguage());
}

std::string FormatRowStatus(const MeasurementRow& row, std::span<const double> currents,
                            int language) {
  const std::string& mv = Message(kMessageMillivolts, language);
  const std::string& ma = Message(kMessageMilliamperes, language);
  const double read = row[col::CurrentRead];
  std::string s;
  // A current read with the row that is none (the switch's 0 mA) gives no voltage:
  // the row's own voltage is shown, as where no current was read.
  if (IsReadCurrent(read)) {
    s += "U= ";
    // Without U/I the product would be the absent mark times a current.
    AppendFloatDigits(s, Product({read, row[col::UI]}), 0, 1);
    s += mv;
  } else if (row[col::U] != MissingValue) {
    s += "U= ";
    AppendFloatDigits(s, row[col::U], 0, 1);
    s += mv;
  } else if (read != MissingValue) {
    s += "U= ";
    // Writes the absent mark on purpose: a read current that is none, in a row without a voltage,
    // must not fall through to the "R= " branch.
    AppendFloatDigits(s, MissingValue, 0, 1);
    s += mv;
  } else if (row[col::UI] != MissingValue) {
    s += "R= ";
    AppendFloatDigits(s, row[col::UI], 0, 1);
    // The mV and mA messages bring their own trailing space; this branch has no unit text and adds
    // the separator itself.
    s += ' ';
  }
  s += "I= ";
  AppendFloatDigits(s, ShownMilliamperes(row, currents), 0, 1);
  s += ma;
  if (row[col::Weight] != MissingValue) {
    s += "W= ";
    AppendFloatDigits(s, row[col::Weight], 1, 1);
  }
  return s;
}

// ---- ProtocolRowIndex

void ProtocolRowIndex::Reset(std::size_t rows) {
  // Checked before either vector is resized, so a refusal leaves the index as it was.
  if (rows > static_cast<std::size_t>(INT32_MAX) - 1) throw std::length_error("Too many protocol rows");
  tableOfGrid_.resize(rows);
  gridOfTable_.resize(rows);
  for (std::size_t k = 0; k < rows; ++k) {
    tableOfGrid_[k] = static_cast<std::int32_t>(k);
    gridOfTable_[k] = static_cast<std::int32_t>(k + 1);
  }
}

void ProtocolRowIndex::ApplyGridPermutation(std::span<const int> previous) {
  const std::size_t n = tableOfGrid_.size();
  // The permutation counts the header, hence n + 1 entries with entry 0 fixed at 0.
  if (previous.size() != n + 1 || previous[0] != 0)
    throw std::invalid_argument("Grid permutation does not cover the protocol grid");
  // The new order is built aside, so an exception during the checks leaves the members untouched.
  std::vector<std::int32_t> order(n);
  std::vector<std::uint8_t> seen(n, 0);
  for (std::size_t p = 1; p <= n; ++p) {
    const int q = previous[p];
    // With n entries, each within 1..n and none repeated, every data row is covered; no separate
    // test for gaps is needed.
    if (q < 1 || static_cast<std::size_t>(q) > n || seen[static_cast<std::size_t>(q - 1)])
      throw std::invalid_argument("Grid permutation is not a permutation of the data rows");
    seen[static_cast<std::size_t>(q - 1)] = 1;
    // Composes with the order already held instead of replacing it. If grid rows 1..3 show table
    // rows 2, 0, 1 and `previous` is 0, 3, 1, 2, they then show 1, 2, 0.
    order[p - 1] = tableOfGrid_[static_cast<std::size_t>(q - 1)];
  }
  tableOfGrid_ = std::move(order);
  // The inverse is rewritten in place; since the order is a permutation, each of its entries is
  // set again.
  for (std::size_t p = 0; p < n; ++p)
    gridOfTable_[static_cast<std::size_t>(tableOfGrid_[p])] = static_cast<std::int32_t>(p + 1);
}

// Replaces whatever order was held, and also the number of rows, so no Reset is needed first.
void ProtocolRowIndex::SetOrder(std::span<const std::int32_t> order) {
  const std::size_t n = order.size();
  if (n > static_cast<std::size_t>(INT32_MAX) - 1) throw std::length_error("Too many protocol rows");
  // The inverse doubles as the duplicate check: grid rows start at 1, so an entry still at kNone
  // has not been named yet.
  std::vector<std::int32_t> grid(n, kNone);
  for (std::size_t p = 0; p < n; ++p) {
    const std::int32_t t = order[p];
    if (t < 0 || static_cast<std::size_t>(t) >= n || grid[static_cast<std::size_t>(t)] != kNone)
      throw std::invalid_argument("Grid order is not a permutation of the table rows");
    grid[static_cast<std::size_t>(t)] = static_cast<std::int32_t>(p + 1);
  }
  tableOfGrid_.assign(order.begin(), order.end());
  gridOfTable_ = std::move(grid);
}

std::int32_t ProtocolRowIndex::TableRowOf(std::int64_t gridRow) const {
  // The lower bound is tested first because the cast to unsigned would turn a negative row into a
  // huge one.
  if (gridRow < 1 || static_cast<std::uint64_t>(gridRow) > tableOfGrid_.size()) return kNone;
  return tableOfGrid_[static_cast<std::size_t>(gridRow - 1)];
}

std::int32_t ProtocolRowIndex::GridRowOf(std::int64_t tableRow) const {
  // Table rows count from 0 and grid data rows from 1, so the bounds differ from those in
  // TableRowOf.
  if (tableRow < 0 || static_cast<std::uint64_t>(tableRow) >= gridOfTable_.size()) return kNone;
  return gridOfTable_[static_cast<std::size_t>(tableRow)];
}

// The result is a view into the index, not a copy: Reset, ApplyGridPermutation or SetOrder makes
// it stale, so use it before calling any of them.
std::span<const std::int32_t> ProtocolRowIndex::TableRowsOfGridRows(std::int64_t first,
                                                                    std::int64_t last) const {
  const auto n = static_cast<std::int64_t>(tableOfGrid_.size());
  if (first < 1) first = 1;
  if (last > n) last = n;
  // Covers an empty table, a reversed range and one wholly outside the grid. With 5 rows, asking
  // for 4..9 clips to 4..5 and gives two entries from offset 3.
  if (last < first) return {};
  return std::span<const std::int32_t>(tableOfGrid_).subspan(static_cast<std::size_t>(first - 1),
                                                             static_cast<std::size_t>(last - first + 1));
}

}  // namespace tarv
