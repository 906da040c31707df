/*
 * Checks the text, value, colour, edit rules and order of the protocol grid's cells against a
 * table of measurement rows. Rows built by Measured are altered one field at a time, then read
 * through a context that holds the electrodes, the current list, the resistivity and the quantity
 * shown in the value column. Faster answers, such as the longest text of a column or the value
 * column after one changed row, are compared with a plain pass over the table. The row index is
 * checked for its two-way mapping between grid rows, which start at 1 below a header, and table
 * rows, which start at 0. Random inputs use fixed seeds, so a failing trial can be run again.
 */
#include "model/protocol_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/number_text.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

// Currents in amperes. A row stores an index into this list, not the current itself: index 5 is
// 0.01 A, shown as 10 mA. The ten entries end at index 9, so the tests use 10 and above as indices
// that name no entry.
const std::vector<double> kRud = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};

// Electrodes numbered 1..6 at indices 0..5.
elecarray Numbered() {
  // Numbers run one ahead of indices, so code that shows an index in place of the electrode's
  // number fails the tests.
  elecarray e = testing::Line(6, 5);
  for (std::size_t i = 0; i < e.size(); ++i) e[i].label = static_cast<double>(i + 1);
  return e;
}

// Base row for the tests. A is -1, an absent electrode shown as "*", while B, M and N at indices
// 1, 2 and 3 show as "2", "3" and "4". U/I and the current read from a file stay absent, so a case
// that needs them must set them. K and InvK are set separately and are reciprocal here; a test
// that changes one has to consider the other.
MeasurementRow Measured() {
  MeasurementRow r = testing::Quad(-1, 1, 2, 3, 0);
  r[col::Current] = 5;  // 10 mA
  r[col::K] = 94.2477796;
  r[col::InvK] = 0.0106103295;
  r[col::U] = 12.345;
  r[col::Rho] = 116.3;
  r[col::Eta] = 2.5;
  r[col::Weight] = 0.95;
  r[col::Selected] = 1;
  return r;
}

// The row number is the table index plus one, so 41 gives "42". The expected voltage is |1/K|
// times resistivity times current: 0.0106103295 * 500 * 10 mA = 53.0516, shown as "53.052".
TEST(ProtocolCellText, EveryColumnOfAMeasuredRow) {
  const elecarray e = Numbered();
  const ProtocolCellContext ctx{e, kRud, 500};
  const auto t = ProtocolRowTexts(Measured(), 41, ctx);
  const std::array<std::string, pcol::Count> expected = {
      "42", "*", "2", "3", "4", "", "1", "53.052", "94.2", "10", "12.345", "116.300", "2.500", "0.950"};
  EXPECT_EQ(t, expected);
  // The whole-row call and the single-cell call must agree, since either may supply the text of a
  // cell.
  for (int c = 0; c < pcol::Count; ++c) EXPECT_EQ(ProtocolCellText(Measured(), 41, c, ctx), t[static_cast<std::size_t>(c)]);
  // Columns run from 0 to 13, so 14 is the first one past the end.
  EXPECT_THROW(ProtocolCellText(Measured(), 0, 14, ctx), std::out_of_range);
  EXPECT_THROW(ProtocolCellText(Measured(), 0, -1, ctx), std::out_of_range);
}

// A cell that lacks an input shows "*" and not a zero or a stale number. The expected voltage
// needs three inputs, the listed current, the resistivity and |1/K|, and losing any one of them
// empties it.
TEST(ProtocolCellText, ValuesThatChooseOrLoseTheirCells) {
  const elecarray e = Numbered();
  struct Case {
    const char* what;
    void (*change)(MeasurementRow&);
    double resistivity;
    int column;
    const char* text;
    // Cases that leave this field out are read with the column showing voltages. There a row that
    // has only U/I shows "*", because its ohms would otherwise stand among millivolts.
    ProtocolValueColumn values = ProtocolValueColumn::Voltage;
  } cases[] = {
      {"current read from a file wins, 0 decimals", [](MeasurementRow& r) { r[col::CurrentRead] = 48.7; }, 500, pcol::Current, "48.7"},
      {"index past a shorter list", [](MeasurementRow& r) { r[col::Current] = 15; }, 500, pcol::Current, "*"},
      {"index past a shorter list: no expected voltage", [](MeasurementRow& r) { r[col::Current] = 15; }, 500, pcol::ExpectedU, "*"},
      {"absent current index", [](MeasurementRow& r) { r[col::Current] = MissingValue; }, 500, pcol::Current, "*"},
      {"malformed resistivity", [](MeasurementRow&) {}, MissingValue, pcol::ExpectedU, "*"},
      {"no |1/K|", [](MeasurementRow& r) { r[col::InvK] = MissingValue; }, 500, pcol::ExpectedU, "*"},
      {"U/I when there is no voltage", [](MeasurementRow& r) { r[col::U] = MissingValue; r[col::UI] = 3.25; }, 500, pcol::U, "3.250",
       ProtocolValueColumn::TransferResistance},
      {"a voltage beside U/I of other rows shows its U/I", [](MeasurementRow& r) { r[col::UI] = 1.25; }, 500, pcol::U,
       "1.250", ProtocolValueColumn::TransferResistance},
      {"no U/I beside U/I of other rows", [](MeasurementRow&) {}, 500, pcol::U, "*", ProtocolValueColumn::TransferResistance},
      {"U/I of a row beside voltages of others", [](MeasurementRow& r) { r[col::U] = MissingValue; r[col::UI] = 3.25; }, 500,
       pcol::U, "*"},
      {"neither voltage nor U/I", [](MeasurementRow& r) { r[col::U] = MissingValue; }, 500, pcol::U, "*"},
      {"electrode index past the cable", [](MeasurementRow& r) { r[col::N] = 6; }, 500, pcol::N, "*"},
      {"first electrode", [](MeasurementRow& r) { r[col::M] = 0; }, 500, pcol::M, "1"},
      {"absent profile", [](MeasurementRow& r) { r[col::Profile] = MissingValue; }, 500, pcol::Profile, "*"},
      {"small weight keeps its first digit", [](MeasurementRow& r) { r[col::Weight] = 0.004; }, 500, pcol::Weight, "0.00400"},
  };
  for (const auto& c : cases) {
    // A fresh row for each case keeps one case's change from leaking into the next.
    MeasurementRow r = Measured();
    c.change(r);
    EXPECT_EQ(ProtocolCellText(r, 0, c.column, {e, kRud, c.resistivity, c.values}), c.text) << c.what;
  }
  // The number is changed on a copy. Index 1 is the row's B electrode, and a fractional number has
  // to appear as it is, not rounded to a whole one.
  elecarray odd = e;
  odd[1].label = 2.5;
  EXPECT_EQ(ProtocolCellText(Measured(), 0, pcol::B, {odd, kRud, 500}), "2.5");
}

// The column fit's longest text is the first of the longest texts the cells show,
// on tables whose values spread over every length: absent values, signs, sizes
// from 1e-6 to 1e9, values just below a power of ten that round up to it.
TEST(ProtocolCellText, LongestTextOfEachColumnIsTheFirstOfTheLongest) {
  // The expected text comes from formatting every cell and keeping the longest, the slow way that
  // LongestProtocolCellTexts has to match exactly, including which of several equally long texts
  // it returns.
  const elecarray e = Numbered();
  std::mt19937_64 random(108);
  std::uniform_real_distribution<double> unit(0, 1);
  // About 5% of the draws are absent and 10% lie 0.0004 below a power of ten from 1 to 100000, so
  // 999.9996 rounds up at three decimals and gains a digit. Another 10% are whole numbers up to
  // 1000. The rest spread evenly over the exponents -6 to 9, with a fifth of them negative.
  auto value = [&] {
    const double pick = unit(random);
    if (pick < 0.05) return MissingValue;
    if (pick < 0.15) return std::pow(10.0, std::floor(unit(random) * 6)) - 0.0004;
    if (pick < 0.25) return std::round(unit(random) * 1000);
    const double v = std::pow(10.0, unit(random) * 15 - 6);
    return unit(random) < 0.2 ? -v : v;
  };
  const int valueColumns[] = {col::K, col::InvK, col::U, col::UI, col::Rho, col::Eta, col::Weight, col::CurrentRead,
                              col::Profile};
  // An absent resistivity turns the whole expected-voltage column into "*", and 0.03 brings very
  // small voltages.
  for (double resistivity : {500.0, 0.03, MissingValue}) {
    const ProtocolCellContext ctx{e, kRud, resistivity};
    // With size 0 there is no cell to measure, so the longest text of every column has to be
    // empty.
    for (std::size_t size : {0, 1, 3, 7, 300}) {
      MeasurementTable rows;
      for (std::size_t k = 0; k < size; ++k) {
        MeasurementRow r = Measured();
        for (int c : valueColumns) r[c] = value();
        r[col::Current] = std::floor(unit(random) * 12);  // some name no entry of the list
        rows.push_back(r);
      }
      // The deciding value sits in the middle row, so an answer taken from the first or last row
      // fails. Comparing the raw numbers by their count of whole digits would also miss it, as
      // 9.9999996 and 5.5 both have one.
      if (size == 3) {
        // The longest text only by rounding up: 9.9999996 shows as "10.0" or "10.000".
        for (std::size_t k = 0; k < size; ++k)
          for (int c : valueColumns) rows[k][c] = k == 1 ? 9.9999996 : 5.5;
      }
      // Called with column 0, the result has to be right for every column. Called with column c
      // below, only entry c of the result is checked.
      const auto all = LongestProtocolCellTexts(rows, 0, ctx);
      for (int c = 0; c < pcol::Count; ++c) {
        std::string expected;
        for (std::size_t k = 0; k < rows.size(); ++k) {
          const std::string text = ProtocolCellText(rows[k], k, c, ctx);
          // The strict comparison keeps the first of equally long texts. Over 300 rows the number
          // column therefore gives "100", not "300".
          if (text.size() > expected.size()) expected = text;
        }
        EXPECT_EQ(LongestProtocolCellTexts(rows, c, ctx)[static_cast<std::size_t>(c)], expected) << "column " << c << ", " << size << " rows";
        EXPECT_EQ(all[static_cast<std::size_t>(c)], expected) << "column " << c << ", " << size << " rows";
      }
      // Over some of the rows only (those a command changed), each by its own
      // number: every third from the second, and none.
      std::vector<std::size_t> some;
      // Of 7 rows this picks 1 and 4, and of a single row it picks none.
      for (std::size_t k = 1; k < rows.size(); k += 3) some.push_back(k);
      for (const std::vector<std::size_t>& which : {some, std::vector<std::size_t>{}}) {
        // Row numbers come from the place in the table, not from the place in the selection. Of
        // 300 rows the number column gives "101", from row index 100, the first picked row whose
        // number has three digits.
        const auto longest = LongestProtocolCellTexts(rows, which, 0, ctx);
        for (int c = 0; c < pcol::Count; ++c) {
          std::string expected;
          for (std::size_t k : which) {
            const std::string text = ProtocolCellText(rows[k], k, c, ctx);
            if (text.size() > expected.size()) expected = text;
          }
          EXPECT_EQ(longest[static_cast<std::size_t>(c)], expected)
              << "column " << c << ", " << which.size() << " of " << size << " rows";
        }
      }
    }
  }
}

// The value column holds one quantity under its header: U/I wherever a row has U/I
// without a voltage (a file's values beside a row measured since), else voltages.
TEST(ProtocolValueColumnTest, OneQuantityForTheWholeTableNamedByTheHeader) {
  // Plan has neither value, Volts only a voltage, Ohms only U/I, and Both has the two together.
  enum Kind { Plan, Volts, Ohms, Both };
  // Both fields are written for every kind, because Measured already carries a voltage that would
  // turn a Plan row into a measured one.
  auto row = [](Kind k) {
    MeasurementRow r = Measured();
    r[col::U] = k == Volts || k == Both ? 20.0 : MissingValue;
    r[col::UI] = k == Ohms || k == Both ? 10.0 : MissingValue;
    return r;
  };
  // One Ohms row is enough to switch the whole column to U/I, whatever the other rows hold. A Both
  // row does not switch it, since it has a voltage to show. An empty table counts as planned. In
  // Russian the planned and voltage headers read the same, so only the English text tells these
  // two apart.
  struct Case {
    std::vector<Kind> rows;
    ProtocolValueColumn values;
    const char* ru;
    const char* en;
  } cases[] = {
      {{}, ProtocolValueColumn::Planned, "Uн мВ", "Un mV"},
      {{Plan, Plan}, ProtocolValueColumn::Planned, "Uн мВ", "Un mV"},
      {{Plan, Both}, ProtocolValueColumn::Voltage, "Uн мВ", "Uo mV"},
      {{Volts, Plan}, ProtocolValueColumn::Voltage, "Uн мВ", "Uo mV"},
      {{Ohms, Ohms}, ProtocolValueColumn::TransferResistance, "U/Iн", "U/Io"},
      // A row measured by the instrument among rows read with U/I only.
      {{Ohms, Both, Ohms}, ProtocolValueColumn::TransferResistance, "U/Iн", "U/Io"},
      {{Both, Both, Plan, Ohms}, ProtocolValueColumn::TransferResistance, "U/Iн", "U/Io"},
  };
  const elecarray e = Numbered();
  for (const Case& c : cases) {
    MeasurementTable rows;
    for (Kind k : c.rows) rows.push_back(row(k));
    const std::string what = ::testing::PrintToString(c.rows);
    EXPECT_EQ(ProtocolValueColumnOf(rows), c.values) << what;
    EXPECT_EQ(ProtocolValueHeader(c.values, kLanguageRussian), c.ru) << what;
    EXPECT_EQ(ProtocolValueHeader(c.values, kLanguageEnglish), c.en) << what;
    // Every text the column shows is the value of the quantity its header names.
    const ProtocolCellContext ctx{e, kRud, 500, ProtocolValueColumnOf(rows)};
    // A planned table also reads the voltage field. It is absent there, so its cells have to show
    // the text of a missing value.
    const int shown = ctx.values == ProtocolValueColumn::TransferResistance ? col::UI : col::U;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(ProtocolCellText(rows[k], k, pcol::U, ctx), FloatToStrDigits(rows[k][shown], 2, 1)) << what << " row " << k;
    }
  }
  EXPECT_THROW(ProtocolValueHeader(ProtocolValueColumn::Voltage, 2), std::out_of_range);
}

// After one row took new values, the quick answer is the one a whole reading of the
// table gives, on random tables and changes.
TEST(ProtocolValueColumnTest, AfterARowChangeAsAfterReadingTheTable) {
  // The generator's sequence is fixed by the C++ standard, and plain remainders are used instead
  // of a library distribution, so the trials are the same with every standard library.
  std::mt19937 random(1251);
  for (int trial = 0; trial < 4000; ++trial) {
    MeasurementTable rows(1 + random() % 6, Measured());
    // The two low bits choose the fields: 0 sets neither, 1 the voltage, 2 U/I and 3 both. All
    // four kinds of row therefore occur.
    auto set = [&](MeasurementRow& r) {
      const unsigned kind = random() % 4;
      r[col::U] = kind & 1 ? 20.0 : MissingValue;
      r[col::UI] = kind & 2 ? 10.0 : MissingValue;
    };
    for (MeasurementRow& r : rows) set(r);
    // Must be taken before the row changes, as the quick answer starts from the old one. The hard
    // case is the last row with only U/I gaining a voltage: the column goes back to voltages,
    // which the old answer and a check for new U/I would not reveal.
    const ProtocolValueColumn before = ProtocolValueColumnOf(rows);
    const std::size_t changed = random() % rows.size();
    set(rows[changed]);
    EXPECT_EQ(ProtocolValueColumnAfterRowChange(rows, changed, before), ProtocolValueColumnOf(rows)) << trial;
  }
}

TEST(ProtocolCellText, HeadersInBothLanguages) {
  // The literal positions pin the column order along with the words: in the full row of texts
  // above, position 9 holds the current and position 5 the empty selection cell.
  EXPECT_EQ(ProtocolColumnHeaders(kLanguageRussian)[9], "Ток, m\xD0\x90");
  EXPECT_EQ(ProtocolColumnHeaders(kLanguageRussian)[5], "изм");
  EXPECT_EQ(ProtocolColumnHeaders(kLanguageEnglish)[12], "ha, %");
  EXPECT_EQ(ProtocolColumnHeaders(kLanguageEnglish)[13], "Qf");
  EXPECT_THROW(ProtocolColumnHeaders(2), std::out_of_range);
}

// Latin letters, small and capital, turn into the Greek letters that the Symbol font draws in
// their place. Digits, punctuation and Cyrillic pass through unchanged, so "1 мВ" stays as it is.
TEST(ProtocolCellText, SymbolFontHeadersShowGreekLetters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"rk", "ρκ"}, {"hk.%", "ηκ.%"}, {"hk,%", "ηκ,%"}, {"az", "αζ"}, {"AZ", "ΑΖ"},
      {"W", "Ω"}, {"", ""}, {"1 мВ", "1 мВ"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SymbolFontText(in), out) << in;
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    // Only the Rho and Eta headers are converted. In English just their first letter changes: the
    // plain "ha, %" becomes "ηa, %", while SymbolFontText over the whole header would turn the "a"
    // into "α" too. Converting every column would spoil Latin headers such as "Qf".
    const auto shown = ProtocolHeadersShown(language);
    const auto& plain = ProtocolColumnHeaders(language);
    // English: the apparent value's Latin "a", no letter that reads as Cyrillic.
    EXPECT_EQ(shown[pcol::Rho], language == kLanguageRussian ? "ρκ" : "ρa") << language;
    EXPECT_EQ(shown[pcol::Eta], language == kLanguageRussian ? "ηκ.%" : "ηa, %");
    for (int c = 0; c < pcol::Count; ++c)
      if (c != pcol::Rho && c != pcol::Eta) {
        EXPECT_EQ(shown[c], plain[c]) << c;
      }
  }
}

// The error flag sets the text colour and the remeasure flag the background, independently: flag 2
// with remeasure 1 gives blue on silver. An absent or unknown error flag, such as 7, falls back to
// the default text colour, and an absent remeasure flag leaves white. With display off, both flags
// are ignored and the cell is black on white.
TEST(ProtocolColours, ErrorFlagAndRemeasureFlag) {
  struct Case {
    double flag, remeasure;
    bool display;
    TColor text, background;
  } cases[] = {
      {0, 0, true, clBlack, clWhite},       {1, 0, true, clRed, clWhite},
      {2, 1, true, clBlue, clSilver},       {3, MissingValue, true, clGreen, clWhite},
      {MissingValue, 0, true, clDefault, clWhite}, {7, 1, true, clDefault, clSilver},
      {1, 1, false, clBlack, clWhite},      {2, 0, false, clBlack, clWhite},
  };
  for (const auto& c : cases) {
    MeasurementRow r;
    r[col::Error] = c.flag;
    r[col::Remeasure] = c.remeasure;
    const ProtocolCellColours got = ProtocolRowColours(r, c.display);
    EXPECT_EQ(got.text, c.text) << c.flag << " " << c.display;
    EXPECT_EQ(got.background, c.background) << c.remeasure << " " << c.display;
  }
}

TEST(ProtocolEditing, WhichCellsTakeEdits) {
  // The four rows differ in what was measured: nothing, a voltage with a listed current, a voltage
  // with a current read from a file, and U/I alone.
  MeasurementRow planned = testing::Quad(-1, 1, 2, 3);
  MeasurementRow measured = Measured();
  MeasurementRow readCurrent = Measured();
  readCurrent[col::CurrentRead] = 10;
  MeasurementRow uiOnly = planned;
  uiOnly[col::UI] = 4;
  for (int c = 0; c < pcol::Count; ++c) {
    // Relies on the columns A, B, M and N standing next to each other.
    const bool electrode = c >= pcol::A && c <= pcol::N;
    EXPECT_EQ(CanEditProtocolCell(measured, c, false), electrode || c == pcol::Current) << c;
    EXPECT_EQ(CanEditProtocolCell(measured, c, true), c == pcol::Current) << c;
    // The lock is what refuses the electrodes, and nothing else.
    EXPECT_EQ(ProtocolCellLocked(c, true), electrode) << c;
    EXPECT_FALSE(ProtocolCellLocked(c, false)) << c;
  }
  EXPECT_FALSE(CanEditProtocolCell(measured, pcol::Profile, false));
  EXPECT_FALSE(CanEditProtocolCell(measured, pcol::Weight, false));
  EXPECT_TRUE(CanEditProtocolCell(planned, pcol::Current, false)) << "a planned row takes its current";
  EXPECT_TRUE(CanEditProtocolCell(planned, pcol::Current, true)) << "the lock freezes electrodes, not currents";
  // A current read from a file and a row with U/I alone both refuse a new current, even with the
  // electrodes unlocked.
  EXPECT_FALSE(CanEditProtocolCell(readCurrent, pcol::Current, false));
  EXPECT_FALSE(CanEditProtocolCell(uiOnly, pcol::Current, false));

  // With false as the second argument the popup needs a measured row, and with true it also opens
  // on a planned one. Neither value opens it where the current was read from a file or only U/I is
  // known.
  struct Popup {
    const MeasurementRow* row;
    bool usual, vivIro;
  } popups[] = {{&planned, false, true}, {&measured, true, true}, {&readCurrent, false, false},
                {&uiOnly, false, false}};
  for (const auto& p : popups) {
    EXPECT_EQ(CurrentPopupAllowed(*p.row, false), p.usual);
    EXPECT_EQ(CurrentPopupAllowed(*p.row, true), p.vivIro);
  }
  EXPECT_FALSE(CanSortProtocolColumn(pcol::Selected));
  EXPECT_TRUE(CanSortProtocolColumn(pcol::K));
}

// Items are in milliamperes, with three decimals unless the value is whole: 0.0005 A gives "0.500"
// and 0.001 A gives "1". The list's order is kept even when it descends, so an item's position
// still matches the current index stored in a row.
TEST(ProtocolEditing, CurrentColumnItems) {
  EXPECT_EQ(CurrentColumnItems(kRud), (std::vector<std::string>{"0.500", "1", "1.500", "2", "5", "10",
                                                                "20", "50", "100", "200"}));
  EXPECT_EQ(CurrentColumnItems(std::vector<double>{0.0316, 0.0141}),
            (std::vector<std::string>{"31.600", "14.100"}));
  EXPECT_TRUE(CurrentColumnItems({}).empty());
}

TEST(RowStatus, TextOfTheCurrentRow) {
  // Calls without a language argument follow the current message language, so it is set here for
  // the expected Russian texts. English is passed explicitly further down.
  const testing::MessageLanguageScope russian(kLanguageRussian);
  // With a positive current read from a file, the voltage shown is that current times U/I: 20 *
  // 2.5 = 50. Without U/I it is "*", even though the row still holds 12.345. A read current of
  // zero or less shows the stored voltage and "*" for the current. A row with U/I alone shows it
  // as R, and an absent weight drops the W part but leaves the space after the current, which
  // belongs to the expected text.
  struct Case {
    const char* what;
    void (*change)(MeasurementRow&);
    const char* text;
  } cases[] = {
      {"voltage, list current, weight", [](MeasurementRow& r) { r[col::U] = 123.4; }, "U= 123.4 мВ I= 10 мА W= 0.95"},
      {"current read times U/I", [](MeasurementRow& r) { r[col::CurrentRead] = 20; r[col::UI] = 2.5; }, "U= 50 мВ I= 20 мА W= 0.95"},
      {"current read without U/I", [](MeasurementRow& r) { r[col::CurrentRead] = 20; }, "U= * мВ I= 20 мА W= 0.95"},
      {"only U/I", [](MeasurementRow& r) { r[col::U] = MissingValue; r[col::UI] = 7.26; r[col::Weight] = MissingValue; }, "R= 7.3 I= 10 мА "},
      {"nothing measured", [](MeasurementRow& r) { r[col::U] = MissingValue; r[col::Weight] = MissingValue; }, "I= 10 мА "},
      {"index past the list", [](MeasurementRow& r) { r[col::U] = 1; r[col::Current] = 12; }, "U= 1 мВ I= * мА W= 0.95"},
      // The file gave a current that is none: the voltage measured is shown, the
      // current absent, never the list's entry at the row's index.
      {"current read as 0 (the switch's unknown)", [](MeasurementRow& r) { r[col::U] = 30; r[col::CurrentRead] = 0; }, "U= 30 мВ I= * мА W= 0.95"},
      {"current read as 0, U/I left from a list entry", [](MeasurementRow& r) { r[col::U] = 30; r[col::CurrentRead] = 0; r[col::UI] = 60; }, "U= 30 мВ I= * мА W= 0.95"},
      {"current read as 0, no voltage", [](MeasurementRow& r) { r[col::U] = MissingValue; r[col::CurrentRead] = 0; }, "U= * мВ I= * мА W= 0.95"},
      {"current read below 0", [](MeasurementRow& r) { r[col::U] = 30; r[col::CurrentRead] = -5; }, "U= 30 мВ I= * мА W= 0.95"},
      {"no current and no index", [](MeasurementRow& r) { r[col::U] = 30; r[col::Current] = MissingValue; }, "U= 30 мВ I= * мА W= 0.95"},
  };
  for (const auto& c : cases) {
    MeasurementRow r = Measured();
    c.change(r);
    EXPECT_EQ(FormatRowStatus(r, kRud), c.text) << c.what;
  }
  MeasurementRow r = Measured();
  r[col::U] = 123.4;
  EXPECT_EQ(FormatRowStatus(r, kRud, kLanguageEnglish), "U= 123.4 mV I= 10 mA W= 0.95");
  EXPECT_THROW(FormatRowStatus(r, kRud, 2), std::out_of_range);
}

// The second argument counts grid rows with the header and the third counts table rows, so 11
// matches 10 and a lone header matches an empty table. A nonzero first argument forces the fill
// even when the counts match.
TEST(ProtocolFill, FullFillOnlyWhenTheRowsDoNotMatch) {
  EXPECT_FALSE(NeedsFullProtocolFill(0, 11, 10));
  EXPECT_TRUE(NeedsFullProtocolFill(1, 11, 10));
  EXPECT_TRUE(NeedsFullProtocolFill(0, 10, 10));
  EXPECT_TRUE(NeedsFullProtocolFill(0, 2, 0));
  EXPECT_FALSE(NeedsFullProtocolFill(0, 1, 0));
}

// Sorts the grid rows 1..n by a key the way a grid would and returns its permutation
// (entry p: where the row now at p stood before).
std::vector<int> GridSort(const std::vector<int>& keysOfGridRows) {
  // Entry 0 stands for the header and is left out of the sort. Keys are numbered from 0 and grid
  // rows from 1, hence the x - 1. Keys {30, 10, 50, 20, 40} give {0, 2, 4, 1, 5, 3}: the row now
  // first stood second before.
  std::vector<int> previous(keysOfGridRows.size() + 1);
  std::iota(previous.begin(), previous.end(), 0);
  std::stable_sort(previous.begin() + 1, previous.end(),
                   [&](int x, int y) { return keysOfGridRows[x - 1] < keysOfGridRows[y - 1]; });
  return previous;
}

TEST(ProtocolRowIndexTest, FollowsRefillsAndSorts) {
  ProtocolRowIndex index;
  index.Reset(5);
  EXPECT_EQ(index.GridRowCount(), 6u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(index.TableRowOf(k + 1), k);
    EXPECT_EQ(index.GridRowOf(k), k + 1);
  }
  // Keys of table rows 0..4; a sort by them, then a second sort of the sorted grid.
  const std::vector<int> key = {30, 10, 50, 20, 40};
  // The permutation speaks of grid rows, so the index has to subtract one to reach table rows: {2,
  // 4, 1, 5, 3} becomes {1, 3, 0, 4, 2}.
  index.ApplyGridPermutation(GridSort(key));
  const std::vector<std::int32_t> byKey = {1, 3, 0, 4, 2};
  for (std::size_t p = 0; p < byKey.size(); ++p) {
    EXPECT_EQ(index.TableRowOf(static_cast<std::int64_t>(p) + 1), byKey[p]);
    EXPECT_EQ(index.GridRowOf(byKey[p]), static_cast<std::int32_t>(p) + 1);
  }
  std::vector<int> shown;  // descending table index, as a sort on "#" would give
  for (std::int32_t t : byKey) shown.push_back(-t);
  // This permutation refers to the grid as already sorted, not to the table. The index must
  // combine it with the order it holds; applied to the original order it would give {3, 1, 4, 0,
  // 2} instead of {4, 3, 2, 1, 0}.
  index.ApplyGridPermutation(GridSort(shown));
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(index.TableRowOf(p), 5 - p);
  // A range is cut to the rows that exist, and its table rows come back in grid order: grid rows 4
  // and 5 hold table rows 1 and 0. The range from -3 to 1 yields one row, as the header is not a
  // table row.
  const auto below = index.TableRowsOfGridRows(4, 99);
  EXPECT_EQ(std::vector<std::int32_t>(below.begin(), below.end()), (std::vector<std::int32_t>{1, 0}));
  EXPECT_TRUE(index.TableRowsOfGridRows(6, 9).empty());
  EXPECT_EQ(index.TableRowsOfGridRows(-3, 1).size(), 1u);

  // Grid row 0 is the header and maps to no table row. In the other direction 0 is a valid table
  // row, so there the first value past the end is 5.
  for (std::int64_t outside : {-1LL, 0LL, 6LL, 1LL << 40}) EXPECT_EQ(index.TableRowOf(outside), ProtocolRowIndex::kNone);
  for (std::int64_t outside : {-1LL, 5LL}) EXPECT_EQ(index.GridRowOf(outside), ProtocolRowIndex::kNone);

  // A reset drops the sorted order along with the old size, so grid row 2 is table row 1 again and
  // row 3 no longer exists.
  index.Reset(2);
  EXPECT_EQ(index.TableRowOf(2), 1);
  EXPECT_EQ(index.TableRowOf(3), ProtocolRowIndex::kNone);
}

// Absent values sort below every number, even -3, so they come first ascending and last
// descending. Descending order is not the ascending one reversed: table rows 0 and 3 both have K =
// 5 and keep their table order both ways.
TEST(ProtocolSortOrderTest, ByTheNumbersTheCellsShow) {
  const elecarray e = Numbered();
  const ProtocolCellContext ctx{e, kRud, 500};
  MeasurementTable rows;
  const double ks[] = {5, MissingValue, -3, 5, 10};
  const double bs[] = {2, -1, 0, 5, 1};  // numbers 3, *, 1, 6, 2
  for (int k = 0; k < 5; ++k) {
    MeasurementRow r = Measured();
    r[col::K] = ks[k];
    r[col::B] = bs[k];
    rows.push_back(r);
  }
  struct Case {
    int column;
    bool descending;
    std::vector<std::int32_t> order;
  } cases[] = {
      {pcol::K, false, {1, 2, 0, 3, 4}},  {pcol::K, true, {4, 0, 3, 2, 1}},
      {pcol::B, false, {1, 2, 4, 0, 3}},  {pcol::Number, true, {4, 3, 2, 1, 0}},
      {pcol::Rho, false, {0, 1, 2, 3, 4}},  // equal values keep table order
  };
  for (const auto& c : cases) {
    const std::vector<std::int32_t> order = ProtocolSortOrder(rows, c.column, c.descending, ctx);
    EXPECT_EQ(order, c.order) << c.column << " " << c.descending;
    ProtocolRowIndex index;
    // SetOrder takes table rows listed in grid order, without a header entry, unlike the
    // permutation that ApplyGridPermutation takes. The loop below checks the reverse mapping that
    // it builds.
    index.SetOrder(order);
    for (std::size_t p = 0; p < order.size(); ++p) EXPECT_EQ(index.GridRowOf(order[p]), static_cast<std::int32_t>(p) + 1);
  }
  EXPECT_EQ(ProtocolCellValue(rows[1], 1, pcol::B, ctx), MissingValue);
  // Values are the numbers shown, not the stored indices: electrode index 5 gives 6, and current
  // index 5 gives 10 mA.
  EXPECT_EQ(ProtocolCellValue(rows[3], 3, pcol::B, ctx), 6);
  EXPECT_EQ(ProtocolCellValue(rows[0], 0, pcol::Current, ctx), 10);
  EXPECT_THROW(ProtocolSortOrder(rows, 14, false, ctx), std::out_of_range);
}

TEST(ProtocolRowIndexTest, RefusesWhatIsNoPermutation) {
  ProtocolRowIndex index;
  index.Reset(3);
  // Starts from an order other than the plain one, so that a refused call which had reset or
  // partly rewritten the index would show.
  index.SetOrder(std::vector<std::int32_t>{2, 0, 1});
  // For three table rows a permutation needs four entries with the header first. In turn these are
  // too short, move the header, repeat row 1, name row 4 that does not exist, and repeat the
  // header in place of row 1.
  const std::vector<std::vector<int>> bad = {{0, 1, 2}, {1, 0, 2, 3}, {0, 1, 1, 3}, {0, 1, 2, 4}, {0, 0, 2, 3}};
  for (const auto& p : bad) {
    EXPECT_THROW(index.ApplyGridPermutation(p), std::invalid_argument);
    EXPECT_EQ(index.TableRowOf(1), 2) << "index left as it was";
    EXPECT_EQ(index.GridRowOf(2), 1);
  }
  // Table rows are checked the same way: a repeated row, one past the end and a negative one are
  // refused, and the earlier order survives all three.
  EXPECT_THROW(index.SetOrder(std::vector<std::int32_t>{0, 0, 1}), std::invalid_argument);
  EXPECT_THROW(index.SetOrder(std::vector<std::int32_t>{0, 3, 1}), std::invalid_argument);
  EXPECT_THROW(index.SetOrder(std::vector<std::int32_t>{-1, 0, 1}), std::invalid_argument);
  EXPECT_EQ(index.TableRowOf(3), 1);
  // An empty order is valid and shrinks the index to nothing, so SetOrder takes its size from the
  // list it is given and not from the last reset.
  index.SetOrder(std::vector<std::int32_t>{});
  EXPECT_EQ(index.size(), 0u);
}

}  // namespace
}  // namespace tarv
