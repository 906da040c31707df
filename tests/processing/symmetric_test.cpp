/*
 * Tests two operations that combine measurement rows: making symmetric rows out of mirrored pole
 * rows, and joining adjoining receiver dipoles of one source. Hand-made tables pin down the
 * electrodes, summed values, weights, reported changes and user messages. Behind them stand plain
 * reference versions that compare every row with every other; random tables go through both the
 * real functions and these references and must come out equal. In both operations one row of a
 * pair is rewritten and the other consumed, then the remaining rows are packed and their geometry
 * computed again. An electrode number of -1 stands for an absent electrode.
 */
#include "processing/symmetric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>
#include <string>
#include <tuple>
#include <optional>

#include "fixtures.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "processing/row_values.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using testing::Currents;
using testing::LineSurvey;
using testing::Row;
using testing::With;
using testing::WithVoltage;

// The marker for a missing value, not to be confused with the column index col::M used beside it.
constexpr double M = MissingValue;

// Brings the derived columns in line with the electrodes and voltages, so that later differences
// come from the operation under test and not from geometry that had never been computed.
void Settle(SurveyModel& m) {
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, Currents());
}

std::vector<std::array<double, 4>> Electrodes(const MeasurementTable& t) {
  std::vector<std::array<double, 4>> out;
  for (const MeasurementRow& r : t) out.push_back({r[col::A], r[col::B], r[col::M], r[col::N]});
  return out;
}

// Poles 3 and 18 both lie 7.5 from 10.5, the centre of receiver 10-11, on opposite sides. The
// combined row has them in ascending order whichever row came first, and its U/I is 5 + 7 = 12.
TEST(ConvertToSymmetric, CombinesMirrorPoleRows) {
  struct Case {
    const char* name;
    MeasurementTable rows;
  } cases[] = {
      {"left pole first", {Row(-1, 3, 10, 11, 5), Row(-1, 18, 10, 11, 7)}},
      {"right pole first", {Row(-1, 18, 10, 11, 7), Row(-1, 3, 10, 11, 5)}},
  };
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(20);
    m.Measurements = c.rows;
    m.RegroupPending = false;
    EXPECT_EQ(ConvertToSymmetric(m, Currents()), ModelChanges(Change::RowSet)) << c.name;
    EXPECT_TRUE(m.RegroupPending);
    ASSERT_EQ(m.Measurements.size(), 1u) << c.name;
    const MeasurementRow& r = m.Measurements[0];
    EXPECT_EQ(Electrodes(m.Measurements)[0], (std::array<double, 4>{3, 18, 10, 11})) << c.name;
    EXPECT_EQ(r[col::UI], 12) << c.name;
    EXPECT_EQ(r[col::Rho], std::fabs(12 * r[col::K])) << "resistivity from the new K";
    EXPECT_EQ(r[col::ArrayCode], array_code::Gradient) << c.name;
  }
}

// Pole 3 lies 7.5 from the centre of 10-11 but pole 17 only 6.5, so they do not pair, and the pole
// row over 12-13 has no counterpart either. The code 77 is a marker: it shows that even a row kept
// as it was is classified again.
TEST(ConvertToSymmetric, DropsUnpairedPoleRowsAndKeepsDipoleRows) {
  SurveyModel m = LineSurvey(20);
  m.Measurements = {Row(-1, 3, 10, 11, 5), Row(2, 3, 6, 7, 9), Row(-1, 17, 10, 11, 7),
                    Row(-1, 4, 12, 13, 2)};
  for (MeasurementRow& r : m.Measurements) r[col::ArrayCode] = 77;
  ConvertToSymmetric(m, Currents());
  ASSERT_EQ(m.Measurements.size(), 1u);
  EXPECT_EQ(Electrodes(m.Measurements)[0], (std::array<double, 4>{2, 3, 6, 7}));
  EXPECT_EQ(m.Measurements[0][col::UI], 9);
  EXPECT_EQ(m.Measurements[0][col::ArrayCode], array_code::DipoleDipoleRight) << "reclassified";
}

// The rebuilt table is compacted in place: the room of many dropped rows goes
// with them, a few merged rows leave no more than a sixteenth spare.
TEST(ConvertToSymmetric, DroppedRowsLeaveNoRoomInTheTable) {
  SurveyModel m = LineSurvey(20);
  m.Measurements = {Row(2, 3, 6, 7, 9)};
  // Forty equal rows have the same pole on the same side, so none is a mirror of another and all
  // are dropped, leaving one row in a table that had room for at least 41.
  for (int k = 0; k < 40; ++k) m.Measurements.push_back(Row(-1, 3, 10, 11, 5));  // no partners
  ConvertToSymmetric(m, Currents());
  ASSERT_EQ(m.Measurements.size(), 1u);
  EXPECT_EQ(m.Measurements.capacity(), 1u);
  EXPECT_EQ(Electrodes(m.Measurements)[0], (std::array<double, 4>{2, 3, 6, 7}));
}

// The row set is the same, so the change reported is RowValues and not RowSet.
TEST(ConvertToSymmetric, WithoutPoleRowsOnlyGeometryChanges) {
  SurveyModel m = LineSurvey(20);
  m.Measurements = {Row(2, 3, 6, 7, 9), Row(5, 6, 1, 2, 3)};
  EXPECT_EQ(ConvertToSymmetric(m, Currents()), ModelChanges(Change::RowValues));
  EXPECT_EQ(m.Measurements.size(), 2u);
}

// U/I and voltage are summed only when both rows have them; otherwise the result is missing. With
// voltages at different currents the plain sum 5 + 7 = 12 would be wrong: the U/I sum 0.5 + 0.35 =
// 0.85 is kept, and the voltage follows it at the first row's ratio of 10, giving 8.5. Weights are
// averaged when both exist, else the first row's weight stands.
TEST(ConvertToSymmetric, ValuesOfIncompletePairs) {
  const MeasurementRow left = Row(-1, 3, 10, 11, 0.5), right = Row(-1, 18, 10, 11, 0.7);
  struct Case {
    const char* name;
    MeasurementRow first, second;
    double ui, u, weight;
  } cases[] = {
      {"one U/I missing", left, With(right, col::UI, M), M, M, M},
      {"one voltage: the sum of U/I stays", WithVoltage(left, 5, 1), right, 1.2, M, M},
      {"both voltages at one current", WithVoltage(left, 5, 1), WithVoltage(right, 7, 1), 1.2, 12,
       M},
      {"voltages at different currents follow the summed U/I", WithVoltage(left, 5, 1),
       WithVoltage(With(right, col::UI, 0.35), 7, 2), 0.85, 8.5, M},
      {"weights averaged", With(left, col::Weight, 0.4), With(right, col::Weight, 0.8), 1.2, M,
       0.6000000000000001},
      {"one weight", With(left, col::Weight, 0.4), right, 1.2, M, 0.4},
  };
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(20);
    m.Measurements = {c.first, c.second};
    ConvertToSymmetric(m, Currents());
    ASSERT_EQ(m.Measurements.size(), 1u) << c.name;
    const MeasurementRow& r = m.Measurements[0];
    EXPECT_DOUBLE_EQ(r[col::UI], c.ui) << c.name;
    EXPECT_DOUBLE_EQ(r[col::U], c.u) << c.name;
    EXPECT_DOUBLE_EQ(r[col::Weight], c.weight) << c.name;
    // Resistivity must be missing along with U/I, since it is computed from it.
    if (c.ui == M) {
      EXPECT_EQ(r[col::Rho], M) << c.name;
    }
  }
}

// A partner already taken can serve again. The row with 18 is consumed by the first row, giving 5
// + 7 = 12, and is still used by the third, giving 6 + 7 = 13. The two rows with pole 3 are not
// mirrors of each other because their poles are equal.
TEST(ConvertToSymmetric, RepeatedPoleRowsAreNotCombinedWithEachOther) {
  SurveyModel m = LineSurvey(20);
  m.Measurements = {Row(-1, 3, 10, 11, 5), Row(-1, 18, 10, 11, 7), Row(-1, 3, 10, 11, 6)};
  ConvertToSymmetric(m, Currents());
  ASSERT_EQ(m.Measurements.size(), 2u);
  for (const auto& e : Electrodes(m.Measurements))
    EXPECT_EQ(e, (std::array<double, 4>{3, 18, 10, 11}));
  EXPECT_EQ(m.Measurements[0][col::UI], 12);
  EXPECT_EQ(m.Measurements[1][col::UI], 13);
}

// The first two rows would pair, so a conversion that wrote into the model's own table before it
// failed would leave a combined row behind. Comparing the whole table shows that the result
// replaces it only once everything has succeeded.
TEST(ConvertToSymmetric, FailureLeavesTheTableAlone) {
  SurveyModel m = LineSurvey(20);
  m.Measurements = {Row(-1, 3, 10, 11, 5), With(Row(-1, 18, 10, 11, 7), col::Profile, 3),
                    Row(2, 3, 4, 5, 1)};
  m.Measurements[2][col::Profile] = 9;
  const MeasurementTable before = m.Measurements;
  EXPECT_THROW(ConvertToSymmetric(m, Currents()), std::out_of_range);
  EXPECT_TRUE(testing::SameRows(m.Measurements, before));
}

// Spacing groups are set by hand here, as the graph grouping would.
MeasurementRow Spaced(MeasurementRow r, double group) { return With(r, col::SpacingGroup, group); }

// Every row before is counted once: a pole row with a mirror partner either makes a
// symmetric row or is taken into one, one without a partner is removed, and every
// other row stays. The counts before the conversion are those after it, and they
// match the table it leaves. Tried on random tables against a scan for partners.
TEST(ConvertToSymmetric, CountsTellWhatRemainsAndWhatWasRemoved) {
  // The fixed seed makes runs repeatable. Pole rows over neighbouring electrodes get half the
  // draws, because mirror partners need the same receiver dipole and would be rare among fully
  // random rows.
  std::mt19937 rng(61);
  std::uniform_int_distribution<int> e(-1, 9), pole(0, 9), dipole(0, 8), kind(0, 9);
  std::size_t seen[3] = {0, 0, 0};  // combined, partners, unpaired
  for (int trial = 0; trial < 200; ++trial) {
    SurveyModel m = LineSurvey(10);
    // Table sizes run from 0 to 39 rows, so empty tables are counted too.
    for (int left = trial % 40; left > 0; --left) {
      // Pole rows over a dipole of neighbours, or any two electrodes; other rows.
      const int k = kind(rng), mn = dipole(rng);
      m.Measurements.push_back(k < 5   ? Row(-1, pole(rng), mn, mn + 1, 1)
                               : k < 7 ? Row(-1, pole(rng), e(rng), e(rng), 1)
                                       : Row(e(rng), e(rng), e(rng), e(rng), 1));
    }
    // The scan below works on this copy, because the conversion rewrites the model's table.
    const MeasurementTable before = m.Measurements;
    // From here on the name means the test for a pole row and hides the distribution used above.
    const auto pole = [](const MeasurementRow& r) { return std::min(r[col::A], r[col::B]) == -1; };
    // Looks for a pole row with the same receiver dipole, in either order, whose pole is a
    // different electrode at the same distance from the centre. The caller has already checked
    // that row i is a pole row. Comparing distances with == is exact, as electrode numbers are
    // small integers and their halves have exact binary forms.
    const auto partnered = [&](std::size_t i) {
      const MeasurementRow& a = before[i];
      for (const MeasurementRow& b : before) {
        const double pa = std::max(a[col::A], a[col::B]), pb = std::max(b[col::A], b[col::B]);
        if (&a == &b || !pole(b) || pa == pb) continue;
        if (std::min(a[col::M], a[col::N]) != std::min(b[col::M], b[col::N]) ||
            std::max(a[col::M], a[col::N]) != std::max(b[col::M], b[col::N]))
          continue;
        if (std::fabs(pa - (a[col::M] + a[col::N]) / 2) == std::fabs(pb - (b[col::M] + b[col::N]) / 2)) return true;
      }
      return false;
    };
    std::size_t withPartner = 0, without = 0, others = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (!pole(before[i])) {
        ++others;
      } else if (partnered(i)) {
        ++withPartner;
      } else {
        ++without;
      }
    }
    // Has to run before the conversion: the planned counts are taken from the unconverted table
    // and compared with those the conversion reports.
    const SymmetricCounts planned = CountSymmetric(m);
    SymmetricCounts done;
    ConvertToSymmetric(m, Currents(), &done);
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(planned.rows, before.size());
    EXPECT_EQ(std::tie(planned.combined, planned.partners, planned.unpaired, planned.others),
              std::tie(done.combined, done.partners, done.unpaired, done.others));
    // Rows that have a partner end up either as the rewritten row or as one consumed by it, and
    // the split between the two depends on table order, so only their sum can be compared with the
    // scan.
    EXPECT_EQ(done.combined + done.partners, withPartner);
    EXPECT_EQ(done.unpaired, without);
    EXPECT_EQ(done.others, others);
    EXPECT_EQ(done.remain(), m.Measurements.size());
    EXPECT_EQ(done.removed(), before.size() - m.Measurements.size());
    seen[0] += done.combined, seen[1] += done.partners, seen[2] += done.unpaired;
  }
  // Guards against a test that passes without testing: each outcome must have come up more than 50
  // times over all trials.
  EXPECT_GT(std::min({seen[0], seen[1], seen[2]}), 50u) << "symmetric rows, partners, unpaired rows";

  // A partner without a current electrode at all (both absent) makes no symmetric
  // row: the pole row stays a pole row and goes as one without a partner.
  SurveyModel m = LineSurvey(20);
  // The second and third rows match as mirrors: -1 and 6 both lie 3.5 from 2.5. Joining them gives
  // -1 and 6, still a pole row, so it is dropped. The third row counts as a partner, the first and
  // second as unpaired, and only the dipole row remains.
  m.Measurements = {Row(-1, 3, 10, 11, 5), Row(-1, -1, 2, 3, 1), Row(-1, 6, 2, 3, 1), Row(2, 3, 6, 7, 9)};
  SymmetricCounts c;
  ConvertToSymmetric(m, Currents(), &c);
  EXPECT_EQ((std::array<std::size_t, 4>{c.combined, c.partners, c.unpaired, c.others}),
            (std::array<std::size_t, 4>{0, 1, 2, 1}));
  EXPECT_EQ(m.Measurements.size(), c.remain());
}

// The menu command says what remains and what was removed. Where nothing pairs it
// asks before it removes rows, saying whether the table would be left empty: No
// (the default) keeps the table as it was, Yes removes them without another word.
// An empty table is neither asked about nor told of.
TEST(TransformToSymmetric, SaysWhatItRemovesAndAsksWhereNothingPairs) {
  // left and right are mirrors about 10.5; lone lies over another receiver and pairs with neither.
  // In the first case five rows become two: one combined row and the dipole row, with one partner
  // and two lone rows removed.
  const MeasurementRow left = Row(-1, 3, 10, 11, 5), right = Row(-1, 18, 10, 11, 7),
                       lone = Row(-1, 4, 12, 13, 2), dipole = Row(2, 3, 6, 7, 9);
  struct Case {
    const char* name;
    MeasurementTable rows;
    // Without a value the case expects no question, and any text given must then appear as a
    // message. With a value, the same text field holds the question instead, and a null there
    // skips the comparison.
    std::optional<bool> answer;  // the question's, none where nothing is asked
    std::size_t after;
    const char* english;
  } cases[] = {
      {"pairs, a lone pole row and a dipole row", {left, lone, right, dipole, lone}, std::nullopt, 2,
       "Transform to symmetrical: 2 of the 5 rows remain. Symmetrical: 1 (each made of a pole row and its "
       "mirror partner: the same receiver dipole, the other pole as many electrodes from its centre on the other "
       "side); of other arrays, as they were: 1. Removed: pole rows without a mirror partner: 2; partners taken "
       "into the symmetrical rows: 1. \"Undo the last change\" brings the rows back."},
      {"no pole rows", {dipole, dipole}, std::nullopt, 2,
       "Transform to symmetrical: 2 of the 2 rows remain. Symmetrical: 0 (each made of a pole row and its "
       "mirror partner: the same receiver dipole, the other pole as many electrodes from its centre on the other "
       "side); of other arrays, as they were: 2. Removed: pole rows without a mirror partner: 0; partners taken "
       "into the symmetrical rows: 0. \"Undo the last change\" brings the rows back."},
      {"nothing pairs, No", {lone, dipole, left}, false, 3,
       "Transform to symmetrical: no pole row has a mirror partner (the same receiver dipole, the other pole as "
       "many electrodes from its centre on the other side), so no symmetrical row can be made: the transform would "
       "only remove the pole rows (2), leaving the rows of other arrays (1). Remove them? (No: the table stays as it "
       "is)"},
      {"nothing pairs, Yes", {lone, dipole, left}, true, 1, nullptr},
      {"pole rows alone, none pairs, No", {lone, left, left}, false, 3,
       "Transform to symmetrical: no pole row has a mirror partner (the same receiver dipole, the other pole as "
       "many electrodes from its centre on the other side), so no symmetrical row can be made: the transform would "
       "only remove the pole rows (3), leaving the table empty. Remove them? (No: the table stays as it is)"},
      {"pole rows alone, none pairs, Yes", {lone, left, left}, true, 0, nullptr},
      {"an empty table", {}, std::nullopt, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected texts are English, so the language is set here. The object needs its name: an
    // unnamed one would be destroyed at the end of the statement, before the transform runs.
    testing::MessageLanguageScope english(kLanguageEnglish);
    SurveyModel m = LineSurvey(20);
    m.Measurements = c.rows;
    Settle(m);
    const MeasurementTable before = m.Measurements;
    ScriptedPrompt prompt;
    // The answer must be queued before the call, since the transform asks while it runs.
    if (c.answer) (*c.answer ? prompt.AnswerYes() : prompt.AnswerNo());
    const ModelChanges changes = TransformToSymmetric(m, Currents(), prompt);
    EXPECT_TRUE(prompt.unexpected().empty());
    EXPECT_EQ(m.Measurements.size(), c.after);
    if (c.answer) {
      ASSERT_EQ(prompt.asked().size(), 1u);
      EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
      EXPECT_TRUE(prompt.asked()[0].noByDefault);
      if (c.english != nullptr) EXPECT_EQ(prompt.asked()[0].text, c.english);
      // After a question no message follows, whether the answer was Yes or No.
      EXPECT_TRUE(prompt.Messages().empty());
      if (!*c.answer) {
        EXPECT_FALSE(changes.Any());
        EXPECT_TRUE(testing::SameRows(m.Measurements, before));
      }
    } else if (c.english != nullptr) {
      EXPECT_EQ(prompt.Messages(), std::vector<std::string>{c.english});
    } else {
      EXPECT_TRUE(prompt.asked().empty());
    }
  }
}

// The texts in Russian.
TEST(TransformToSymmetric, TextsInRussian) {
  // The text functions take counts and a language directly, so the numbers are set by hand without
  // a table. Rows remaining are the combined ones plus the others, 1 + 1 = 2.
  SymmetricCounts c;
  c.rows = 1151, c.combined = 1, c.partners = 1, c.unpaired = 1149, c.others = 1;
  EXPECT_EQ(SymmetricDoneText(c, kLanguageRussian),
            "Преобразование в симметричную: осталось строк: 2 из 1151; симметричных: 1 (каждая из полюсной строки и её "
            "зеркальной пары: тот же приёмный диполь, другой полюс на столько же электродов от его центра с другой "
            "стороны), других установок, без изменений: 1. Удалено полюсных строк без зеркальной пары: 1149; пар, "
            "вошедших в симметричные строки: 1. «Отменить последнее изменение» возвращает строки.");
  // With no pairs the question replaces the report. Its ending depends on whether other rows
  // remain, hence the second call with none.
  c.combined = c.partners = 0;
  EXPECT_EQ(NoMirrorPartnerQuestion(c, kLanguageRussian),
            "Преобразование в симметричную: ни у одной из полюсных строк (1149) нет зеркальной пары (тот же приёмный "
            "диполь, другой полюс на столько же электродов от его центра с другой стороны), и ни одной симметричной "
            "строки не получится: преобразование только удалило бы их, оставив строки других установок (1). Удалить "
            "их? (Нет: таблица остаётся как есть)");
  c.others = 0;
  EXPECT_NE(NoMirrorPartnerQuestion(c, kLanguageRussian).find("и таблица осталась бы пустой. Удалить их?"),
            std::string::npos);
}

// Receivers 5-6 and 6-7 of one source adjoin at 6 and become 5-7. The third row has the merged
// spacing too, but its source is 3-4 and no other row shares it, so it stays. Both voltages are at
// the same current, so they add to 7.
TEST(MergeSpacingWithNext, FourAndThreeMillivoltsMakeSeven) {
  SurveyModel m = LineSurvey(10);
  m.Measurements = {Spaced(WithVoltage(Row(1, 2, 5, 6), 4, 1), 2),
                    Spaced(WithVoltage(Row(1, 2, 6, 7), 3, 1), 3),
                    Spaced(WithVoltage(Row(3, 4, 8, 9), 3, 1), 2)};
  Settle(m);
  // Set after the geometry is computed, as a marker that tells reclassified rows from untouched
  // ones.
  for (MeasurementRow& r : m.Measurements) r[col::ArrayCode] = 77;
  // Read before the merge, which overwrites the first row and removes the second.
  const double ui = m.Measurements[0][col::UI] + m.Measurements[1][col::UI];
  m.RegroupPending = false;
  EXPECT_EQ(MergeSpacingWithNext(m, 2, Currents()), ModelChanges(Change::RowSet));
  EXPECT_TRUE(m.RegroupPending);
  ASSERT_EQ(m.Measurements.size(), 2u);
  const MeasurementRow& r = m.Measurements[0];
  EXPECT_EQ(Electrodes(m.Measurements)[0], (std::array<double, 4>{1, 2, 5, 7}));
  EXPECT_DOUBLE_EQ(r[col::U], 7);
  EXPECT_EQ(r[col::UI], ui);
  EXPECT_EQ(r[col::Rho], std::fabs(ui * r[col::K]));
  EXPECT_EQ(r[col::ArrayCode], ClassifyArray(0, m)) << "the merged row is classified again";
  EXPECT_NE(r[col::ArrayCode], 77);
  EXPECT_EQ(m.Measurements[1][col::ArrayCode], 77) << "other rows keep their code";
}

// A pole-dipole row whose C2 a data file placed off the line (remote, in no
// profile) merges its receiver with its neighbour's as any row does, and stays the
// pole-dipole row it was, C2 where it stood; pole-pole rows, whose far P2 all share,
// have no receivers that adjoin.
TEST(MergeSpacingWithNext, RemoteElectrodesOffTheLineStayOffIt) {
  // The ten line electrodes have numbers 0 to 9, so the two added below become 10 and 11.
  SurveyModel m = LineSurvey(10);
  for (const double x : {-25.0, 60.0}) {
    elecrec e;
    e.x = x;
    e.remote = 1;
    m.Electrodes.push_back(e);
  }
  m.Measurements = {Spaced(WithVoltage(Row(1, 10, 5, 6), 4, 1), 2), Spaced(WithVoltage(Row(1, 10, 6, 7), 3, 1), 3),
                    Spaced(WithVoltage(Row(1, 10, 3, 11), 4, 1), 1), Spaced(WithVoltage(Row(1, 10, 4, 11), 3, 1), 1)};
  Settle(m);
  const MeasurementTable before = m.Measurements;
  EXPECT_EQ(MergeSpacingWithNext(m, 2, Currents()), ModelChanges(Change::RowSet));
  EXPECT_EQ(Electrodes(m.Measurements),
            (std::vector<std::array<double, 4>>{{1, 10, 5, 7}, {1, 10, 3, 11}, {1, 10, 4, 11}}));
  const MeasurementRow& r = m.Measurements[0];
  EXPECT_EQ(r[col::ArrayCode], array_code::PoleDipoleRight);
  EXPECT_EQ(r[col::PositionX], 6) << "between M and N";
  // The receivers lie 4 and 6 from electrode 1, and (4 + 6) / 2 = 5.
  EXPECT_EQ(r[col::Depth], 5) << "(BM + BN) / 2 from C1";
  EXPECT_EQ(r[col::K], GeometricFactor(m.Electrodes, 1, 10, 5, 7, false)) << "C2 where it stands";
  // Receivers 3-11 and 4-11 share their far end but overlap instead of meeting end to end, so
  // nothing merges and only RowValues is reported.
  EXPECT_EQ(MergeSpacingWithNext(m, 1, Currents()), ModelChanges(Change::RowValues));
  // The first merge removed the second row, so row i now corresponds to row i + 1 of the copy.
  for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(m.Measurements[i][col::UI], before[i + 1][col::UI]);
}

// A neighbour of larger spacing is looked for first, and then the row keeps its own weight; only
// when there is none may any unconsumed neighbour serve, and then the weights are averaged: (0.8 +
// 0.4) / 2. A larger neighbour may be used twice: in the last case 6-7 joins 5-6 into 5-7 with 1 +
// 2 = 3, and then 7-8 into 6-8 with 4 + 2 = 6. The rewritten row keeps its source order, such as
// 2, 1, while its receiver is put in ascending order.
TEST(MergeSpacingWithNext, Cases) {
  struct Case {
    const char* name;
    MeasurementTable rows;
    int s;
    std::vector<std::array<double, 4>> electrodes;
    std::vector<double> ui, weight;
  } cases[] = {
      {"a smaller neighbour merges by the fallback rule",
       {Spaced(With(Row(1, 2, 5, 6, 1), col::Weight, 0.4), 1),
        Spaced(With(Row(2, 1, 6, 7, 2), col::Weight, 0.8), 2)},
       2,
       {{2, 1, 5, 7}},
       {3},
       {0.6000000000000001}},
      {"the larger spacing keeps the weight",
       {Spaced(With(Row(1, 2, 5, 6, 1), col::Weight, 0.4), 2),
        Spaced(With(Row(2, 1, 6, 7, 2), col::Weight, 0.8), 3)},
       2,
       {{1, 2, 5, 7}},
       {3},
       {0.4}},
      {"no neighbour of the same source",
       {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 3, 6, 7, 2), 3)},
       2,
       {{1, 2, 5, 6}, {1, 3, 6, 7}},
       {1, 2},
       {M, M}},
      {"a missing U/I makes the sum missing",
       {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 2, 6, 7, M), 3)},
       2,
       {{1, 2, 5, 7}},
       {M},
       {M}},
      // A receiver inside the other one shares its M but does not adjoin it: summing
      // the two would count the inner dipole's voltage twice.
      {"a nested receiver is no neighbour",
       {Spaced(Row(1, 2, 4, 9, 1), 2), Spaced(Row(1, 2, 4, 6, 2), 3)},
       2,
       {{1, 2, 4, 9}, {1, 2, 4, 6}},
       {1, 2},
       {M, M}},
      {"nor is the same dipole the other way round",
       {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 2, 6, 5, 2), 3)},
       2,
       {{1, 2, 5, 6}, {1, 2, 6, 5}},
       {1, 2},
       {M, M}},
      {"a nested receiver is passed over for an adjoining one",
       {Spaced(Row(1, 2, 5, 8, 1), 2), Spaced(Row(1, 2, 5, 6, 2), 3), Spaced(Row(1, 2, 8, 9, 4), 3)},
       2,
       {{1, 2, 5, 9}, {1, 2, 5, 6}},
       {5, 2},
       {M, M}},
      {"a larger neighbour is taken even when already merged",
       {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 2, 6, 7, 2), 3),
        Spaced(Row(1, 2, 7, 8, 4), 2)},
       2,
       {{1, 2, 5, 7}, {1, 2, 6, 8}},
       {3, 6},
       {M, M}},
  };
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(10);
    m.Measurements = c.rows;
    MergeSpacingWithNext(m, c.s, Currents());
    EXPECT_EQ(Electrodes(m.Measurements), c.electrodes) << c.name;
    // The smaller of the two sizes bounds the loop, so a wrong row count is reported by the
    // electrode comparison and does not lead to reading past the end.
    for (std::size_t i = 0; i < std::min(m.Measurements.size(), c.ui.size()); ++i) {
      EXPECT_EQ(m.Measurements[i][col::UI], c.ui[i]) << c.name << ", row " << i;
      EXPECT_EQ(m.Measurements[i][col::Weight], c.weight[i]) << c.name << ", row " << i;
    }
  }
}

// A refused merge leaves the table as it was: the same storage (no copy made and
// swapped in, which a user saw as memory a refusal kept) and the same values, even
// where a recomputed geometry would differ.
TEST(MergeSpacingWithNext, RefusedMergeKeepsTheTableAndItsStorage) {
  struct Case {
    const char* name;
    MeasurementTable rows;
    int s;
  } cases[] = {
      {"no neighbour of the same source", {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 3, 6, 7, 2), 3)}, 2},
      {"a nested receiver", {Spaced(Row(1, 2, 4, 9, 1), 2), Spaced(Row(1, 2, 4, 6, 2), 3)}, 2},
      {"no row of the spacing", {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 2, 6, 7, 2), 3)}, 5},
      {"an empty table", {}, 0},
  };
  for (const Case& c : cases) {
    SurveyModel m = LineSurvey(10);
    m.Measurements = c.rows;
    // If a refused merge recomputed the geometry, this value would be replaced and the comparison
    // below would show it.
    for (MeasurementRow& r : m.Measurements) r[col::Rho] = 12345;  // no geometry would give it
    const MeasurementTable before = m.Measurements;
    // Rows may be compared equal after a copy is swapped in, so the address of the storage is
    // compared as well.
    const MeasurementRow* storage = m.Measurements.data();
    EXPECT_EQ(MergeSpacingWithNext(m, c.s, Currents()), ModelChanges(Change::RowValues)) << c.name;
    EXPECT_EQ(m.Measurements.data(), storage) << c.name;
    EXPECT_EQ(testing::FirstDifference(m.Measurements, before), -1) << c.name;
  }
}

// The first row's 4 at current number 1 gives a U/I of 0.4, and 0.4 + 0.5 = 0.9. The second row
// has no voltage, and half of a sum would be a false reading for the longer dipole, so the voltage
// becomes missing while the U/I stays.
TEST(MergeSpacingWithNext, HalfAVoltageIsDropped) {
  SurveyModel m = LineSurvey(10);
  m.Measurements = {Spaced(WithVoltage(Row(1, 2, 5, 6), 4, 1), 2), Spaced(Row(1, 2, 6, 7, 0.5), 3)};
  Settle(m);
  MergeSpacingWithNext(m, 2, Currents());
  ASSERT_EQ(m.Measurements.size(), 1u);
  EXPECT_EQ(m.Measurements[0][col::U], M);
  EXPECT_DOUBLE_EQ(m.Measurements[0][col::UI], 0.9);
}

TEST(MergeSpacingWithNext, OldResistivityGivesNoUIForTheLongerDipole) {
  // The short dipole's resistivity would turn into a U/I of the merged row when the
  // sum of the U/I values is missing.
  SurveyModel m = LineSurvey(10);
  m.Measurements = {Spaced(Row(1, 2, 5, 6, 1), 2), Spaced(Row(1, 2, 6, 7, M), 3)};
  Settle(m);
  // Makes sure that there is an old resistivity to be carried over; without one the checks below
  // would prove nothing.
  ASSERT_NE(m.Measurements[0][col::Rho], M);
  MergeSpacingWithNext(m, 2, Currents());
  ASSERT_EQ(m.Measurements.size(), 1u);
  EXPECT_EQ(m.Measurements[0][col::UI], M);
  EXPECT_EQ(m.Measurements[0][col::Rho], M);
}

// The searches taken literally: every row against every other row.
bool SameDipole(double a, double b, double c, double d) {
  return std::min(a, b) == std::min(c, d) && std::max(a, b) == std::max(c, d);
}
bool IsPole(const MeasurementRow& r) { return std::min(r[col::A], r[col::B]) == -1; }

// Last step of both references: packs the rows not consumed, then computes geometry on the packed
// table. The flags are packed in parallel, because a row's index shifts once rows before it are
// gone. It returns a new table and leaves the model alone, so the caller decides when to replace
// the old one.
MeasurementTable Finish(const SurveyModel& model, const MeasurementTable& work,
                        const std::vector<bool>& consumed, const std::vector<bool>& changed,
                        bool classifyAll) {
  MeasurementTable out;
  std::vector<bool> was;
  for (std::size_t i = 0; i < work.size(); ++i) {
    if (consumed[i]) continue;
    out.push_back(work[i]);
    was.push_back(changed[i]);
  }
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Read before the geometry call and handed back afterwards for rewritten rows: their summed
    // U/I must win over one derived from a summed voltage, as when the two voltages were taken at
    // different currents.
    const double ui = out[k][col::UI];
    ComputeRowGeometry(k, out, model.Electrodes, model.Profiles, Currents());
    if (was[k]) processing_detail::KeepTransferResistance(out[k], ui, Currents());
    // The symmetric conversion classifies all remaining rows, the merge only those it rewrote.
    if (classifyAll || was[k])
      out[k][col::ArrayCode] = ClassifyArray(k, out, model.Electrodes, model.Profiles);
  }
  return out;
}

// Reads from the untouched table and writes to a copy, so a sum never includes an earlier sum. A
// consumed row is not rewritten itself, yet a later row may still take it as partner.
void ReferenceSymmetric(SurveyModel& model) {
  const MeasurementTable& before = model.Measurements;
  MeasurementTable work = before;
  const std::size_t n = work.size();
  std::vector<bool> consumed(n, false), changed(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const MeasurementRow& ri = before[i];
    if (consumed[i] || !IsPole(ri)) continue;
    // The loop does not stop at the first partner. All of them are consumed, and the last one's
    // values remain: a row with 5 facing partners with 7 and 9 first becomes 12, then 5 + 9 = 14.
    for (std::size_t j = 0; j < n; ++j) {
      const MeasurementRow& rj = before[j];
      if (j == i || !IsPole(rj) || !SameDipole(ri[col::M], ri[col::N], rj[col::M], rj[col::N]))
        continue;
      const double pi = std::max(ri[col::A], ri[col::B]), pj = std::max(rj[col::A], rj[col::B]);
      if (std::fabs(pi - (ri[col::M] + ri[col::N]) / 2) !=
          std::fabs(pj - (rj[col::M] + rj[col::N]) / 2))
        continue;
      // Equal poles are repeated measurements, not mirrors.
      if (pi == pj) continue;
      MeasurementRow& o = work[i];
      o[col::A] = pi;
      o[col::B] = pj;
      if (o[col::A] > o[col::B]) std::swap(o[col::A], o[col::B]);
      // Cleared so that the old resistivity cannot be turned into a U/I for the new electrodes.
      o[col::Rho] = M;
      o[col::UI] = ri[col::UI] != M && rj[col::UI] != M ? ri[col::UI] + rj[col::UI] : M;
      o[col::U] = ri[col::U] != M && rj[col::U] != M ? ri[col::U] + rj[col::U] : M;
      o[col::Weight] = ri[col::Weight] != M && rj[col::Weight] != M
                           ? (ri[col::Weight] + rj[col::Weight]) * 0.5
                           : ri[col::Weight];
      changed[i] = true;
      consumed[j] = true;
    }
  }
  // Drops whatever is still a pole row: those without a partner, and those whose partner had no
  // current electrode and so still hold a -1.
  for (std::size_t i = 0; i < n; ++i) {
    if (IsPole(work[i])) consumed[i] = true;
  }
  model.Measurements = Finish(model, work, consumed, changed, true);
}

// Same source; the receiver dipoles follow each other, the end of one the start of
// the other.
bool Neighbours(const MeasurementRow& x, const MeasurementRow& y) {
  const double xLo = std::min(x[col::M], x[col::N]), xHi = std::max(x[col::M], x[col::N]);
  const double yLo = std::min(y[col::M], y[col::N]), yHi = std::max(y[col::M], y[col::N]);
  const bool shared = x[col::M] == y[col::M] || x[col::M] == y[col::N] || x[col::N] == y[col::N] ||
                      x[col::N] == y[col::M];
  return SameDipole(x[col::A], x[col::B], y[col::A], y[col::B]) && shared && (xHi == yLo || yHi == xLo);
}

// Works on one table in place, unlike the symmetric reference, so later rows see earlier merges.
// With 5-6, 6-7 and 7-8 all of spacing s and U/I values 1, 2 and 4, the first row becomes 5-7 with
// 3; the third then finds that row as its neighbour, becomes 5-8 with 7, and the first is
// consumed.
void ReferenceMerge(SurveyModel& model, int s) {
  MeasurementTable work = model.Measurements;
  const std::size_t n = work.size();
  std::vector<bool> consumed(n, false), changed(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (consumed[i] || work[i][col::SpacingGroup] != s) continue;
    std::size_t j = n;
    bool larger = true;
    // Takes the first larger neighbour in table order, even one already consumed.
    for (std::size_t k = 0; k < n && j == n; ++k) {
      if (k != i && Neighbours(work[i], work[k]) && work[k][col::SpacingGroup] > s) j = k;
    }
    if (j == n) {
      larger = false;
      // The fallback accepts any spacing, but a consumed row no longer counts; otherwise its value
      // could enter a second sum.
      for (std::size_t k = 0; k < n && j == n; ++k) {
        if (k != i && !consumed[k] && Neighbours(work[i], work[k])) j = k;
      }
    }
    if (j == n) continue;
    MeasurementRow &a = work[i], &b = work[j];
    // Both ends must be found before either is written, as the row's own receiver is part of the
    // search.
    const double lo = std::min(std::min(a[col::M], a[col::N]), std::min(b[col::M], b[col::N]));
    const double hi = std::max(std::max(a[col::M], a[col::N]), std::max(b[col::M], b[col::N]));
    a[col::M] = lo;
    a[col::N] = hi;
    a[col::U] = a[col::U] != M && b[col::U] != M ? a[col::U] + b[col::U] : M;
    a[col::UI] = a[col::UI] != M && b[col::UI] != M ? a[col::UI] + b[col::UI] : M;
    a[col::Rho] = M;
    if (!larger && a[col::Weight] != M && b[col::Weight] != M)
      a[col::Weight] = (a[col::Weight] + b[col::Weight]) * 0.5;
    changed[i] = true;
    consumed[j] = true;
  }
  // Nothing merged: the table stays as it was, geometry and all.
  if (std::find(changed.begin(), changed.end(), true) == changed.end()) return;
  model.Measurements = Finish(model, work, consumed, changed, false);
}

// Few electrodes make shared dipoles and mirror poles likely. About six rows in ten are pole rows,
// and -1 can turn up in every electrode place. One row in ten keeps no U/I, and voltages and
// weights are often left out, so the rules for missing values are exercised. Spacing groups run
// from 0 to 3.
MeasurementTable RandomRows(std::mt19937& rng, int count, int electrodes) {
  std::uniform_int_distribution<int> e(-1, electrodes - 1), pick(0, 9), current(0, 5);
  std::uniform_real_distribution<double> value(0.5, 20);
  MeasurementTable t;
  for (int k = 0; k < count; ++k) {
    MeasurementRow r =
        pick(rng) < 6 ? Row(-1, e(rng), e(rng), e(rng)) : Row(e(rng), e(rng), e(rng), e(rng));
    if (pick(rng) > 0) r[col::UI] = value(rng);
    if (pick(rng) < 4) r = WithVoltage(r, value(rng), current(rng));
    if (pick(rng) < 5) r[col::Weight] = pick(rng) / 9.0;
    r[col::SpacingGroup] = pick(rng) % 4;
    t.push_back(r);
  }
  return t;
}

// The same table goes through the real function and the reference, and the rows must match in
// content and order. Lines of 6 and 12 electrodes alternate, and sizes run from 0 to 59 rows.
TEST(SymmetricAndMerge, HashedSearchesMatchTheLiteralScans) {
  std::mt19937 rng(29);
  std::size_t removed[2] = {0, 0};
  for (int trial = 0; trial < 300; ++trial) {
    SurveyModel fast = LineSurvey(trial % 2 ? 6 : 12);
    fast.Measurements = RandomRows(rng, trial % 60, static_cast<int>(fast.Electrodes.size()));
    // Copied before the conversion, so both sides start from the same rows.
    SurveyModel slow = fast;
    const std::size_t before = fast.Measurements.size();
    ConvertToSymmetric(fast, Currents());
    ReferenceSymmetric(slow);
    ASSERT_EQ(testing::FirstDifference(fast.Measurements, slow.Measurements), -1)
        << "symmetric, trial " << trial;

    // Group 3 is the largest that occurs, so with s = 3 no larger neighbour exists and the
    // fallback alone is tested.
    const int s = trial % 4;
    // Only the line is taken over from the earlier model; the rows are replaced at once by new
    // ones.
    SurveyModel a = slow;
    a.Measurements = RandomRows(rng, trial % 60, static_cast<int>(a.Electrodes.size()));
    SurveyModel b = a;
    const std::size_t rows = a.Measurements.size();
    MergeSpacingWithNext(a, s, Currents());
    ReferenceMerge(b, s);
    ASSERT_EQ(testing::FirstDifference(a.Measurements, b.Measurements), -1)
        << "merge, trial " << trial;
    removed[0] += before - fast.Measurements.size();
    removed[1] += rows - a.Measurements.size();
  }
  // Equal results would mean little if nothing had been combined, so both operations must have
  // removed more than 200 rows in all.
  EXPECT_GT(removed[0], 200u) << "rows combined or dropped";
  EXPECT_GT(removed[1], 200u) << "rows merged";
}

}  // namespace
}  // namespace tarv
