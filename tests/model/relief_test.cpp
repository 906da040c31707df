#include "model/relief.h"

#include <gtest/gtest.h>
#include <interpolation.h>

#include <cmath>
#include <optional>

#include "model/messages.h"
#include "support/survey_fixtures.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

elecarray At(std::initializer_list<double> xs, std::initializer_list<double> elevations = {}) {
  elecarray e;
  for (double x : xs) {
    elecrec r;
    r.x = x;
    e.push_back(r);
  }
  std::size_t i = 0;
  for (double z : elevations) e[i++].elevation = z;
  return e;
}

std::vector<double> Elevations(const elecarray& e) { return testing::Field(e, &elecrec::elevation); }
std::vector<double> Xs(const elecarray& e) { return testing::Field(e, &elecrec::x); }

// --- Relief file ----------------------------------------------------------

TEST(ReliefText, LinesWithExactlyTwoNumbers) {
  // A Windows-1251 header ("Рельеф"), CR LF and LF line ends, a comma as the
  // decimal point, a malformed token skipped, a last line without a line end.
  const std::string text =
      "\xD0\xE5\xEB\xFC\xE5\xF4 x z\r\n"
      "0 100\r\n"
      "5,0\t101.5\n"
      "10, 102 word\r\n"
      "two words\n"
      "1 2 3\n"
      "\n"
      "15 103";
  const std::vector<ReliefPoint> expected = {{0, 100}, {5, 101.5}, {10, 102}, {15, 103}};
  EXPECT_EQ(ParseReliefText(text), expected);
  EXPECT_TRUE(ParseReliefText("").empty());
}

TEST(ImportRelief, ExactXOnlyAndTheLastPointWins) {
  const testing::MessageLanguageScope russian(kLanguageRussian);
  SurveyModel m;
  m.Electrodes = At({0, 5.0001, 10, -0.0}, {7, 7, 7, 7});
  for (elecrec& e : m.Electrodes) e.chainage = 999;  // stale
  const std::vector<ReliefPoint> points = {{0, 100}, {5, 101}, {10, 102}, {10, 103}};
  ScriptedPrompt p;
  const ModelChanges c = ImportRelief(m, points, p, "relief.txt");
  EXPECT_EQ(c, Change::Electrodes);
  EXPECT_EQ(Elevations(m.Electrodes), (std::vector<double>{100, 7, 103, 100}));
  EXPECT_TRUE(p.Messages().empty());
  // Chainage recomputed with the new elevations: the climbs along the cable (x 0,
  // -0, 5.0001, 10) are steeper than their steps along x and add no length; the
  // electrode listed last at x -0 stands where the first does.
  EXPECT_EQ(testing::Field(m.Electrodes, &elecrec::chainage), (std::vector<double>{0, 0, 0, 0}));
}

TEST(ImportRelief, FewerPointsThanElectrodesIsReportedAndGoesOn) {
  SurveyModel m;
  m.Electrodes = At({0, 5, 10});
  const std::vector<ReliefPoint> points = {{5, 50}};
  ScriptedPrompt p;
  ImportRelief(m, points, p, "relief.txt");
  ASSERT_EQ(p.Messages().size(), 1u);
  EXPECT_EQ(p.Messages()[0], Message(97));
  EXPECT_EQ(Elevations(m.Electrodes), (std::vector<double>{0, 50, 0}));

  ScriptedPrompt q;
  EXPECT_FALSE(ImportRelief(m, {}, q, "relief.txt").Any());
  EXPECT_EQ(q.Messages().size(), 1u);
  EXPECT_EQ(Elevations(m.Electrodes), (std::vector<double>{0, 50, 0}));
}

// A file none of whose points lies at an electrode's x sets nothing, and says so:
// how many points, where the electrodes are, that a point sets only the electrode
// at its very x. A file that sets one elevation, or one the same as before, is
// no such file.
TEST(ImportRelief, PointsOffEveryElectrodeAreSaid) {
  struct Case {
    const char* what;
    std::vector<ReliefPoint> points;
    bool said;
  };
  const std::vector<Case> cases = {
      {"between the electrodes", {{2.5, 100}, {7.5, 101}, {12.5, 102}, {17.5, 103}}, true},
      {"near but not at", {{0.0001, 100}, {5.0001, 100}, {9.9999, 100}, {-5, 100}}, true},
      {"one at an electrode", {{2.5, 100}, {10, 101}, {12.5, 102}, {17.5, 103}}, false},
      {"at the electrodes, the elevations they have", {{0, 7}, {5, 7}, {10, 7}, {15, 7}}, false},
  };
  const std::string texts[2] = {
      "Файл relief.txt: ни одна из его точек рельефа (4) не стоит в x электрода (x электродов от -2.5 до 10), и "
      "высоты не изменены: точка задаёт высоту только электроду с тем же x.",
      "File relief.txt: none of its relief points (4) lies at an electrode's x (the electrodes lie at x from -2.5 to "
      "10), and no elevation was changed: a point sets the elevation only of the electrode at its very x."};
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    const testing::MessageLanguageScope scope(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (language == kLanguageEnglish ? ", English" : ", Russian"));
      SurveyModel m;
      m.Electrodes = At({0, 5, 10, -2.5}, {7, 7, 7, 7});
      ScriptedPrompt p;
      const ModelChanges changes = ImportRelief(m, c.points, p, "relief.txt");
      EXPECT_EQ(p.Messages(), c.said ? std::vector<std::string>{texts[language]} : std::vector<std::string>{});
      if (c.said) {
        EXPECT_FALSE(changes.Any());
        EXPECT_EQ(Elevations(m.Electrodes), (std::vector<double>{7, 7, 7, 7}));
      }
    }
  }
  // One point: the noun agrees. Without electrodes there is nothing to miss.
  const testing::MessageLanguageScope russian(kLanguageRussian);
  SurveyModel one;
  one.Electrodes = At({0, 5}, {0, 0});
  ScriptedPrompt p;
  ImportRelief(one, std::vector<ReliefPoint>{{1, 100}, {2, 100}}, p, "r.txt");
  EXPECT_EQ(p.Messages(), std::vector<std::string>{"Файл r.txt: ни одна из его точек рельефа (2) не стоит в x "
                                                   "электрода (x электродов от 0 до 5), и высоты не изменены: "
                                                   "точка задаёт высоту только электроду с тем же x."});
  SurveyModel none;
  ScriptedPrompt q;
  EXPECT_FALSE(ImportRelief(none, std::vector<ReliefPoint>{{1, 100}}, q, "r.txt").Any());
  EXPECT_TRUE(q.Messages().empty());
}

// --- Elevation interpolation ----------------------------------------------

TEST(ElevationInterpolation, TwoKnotsAreLinearAndClamped) {
  SurveyModel m;
  m.Electrodes = At({0, 5, 10, 15, 20}, {0, 10, 0, 14, 0});
  EXPECT_EQ(InterpolateAllZeroElevations(m), Change::Electrodes);
  EXPECT_EQ(Elevations(m.Electrodes), (std::vector<double>{10, 10, 12, 14, 14}));
}

TEST(ElevationInterpolation, OneElectrodeOrNone) {
  SurveyModel m;
  m.Electrodes = At({0, 5, 10, 15, 20}, {0, 10, 0, 14, 0});
  EXPECT_EQ(InterpolateElevation(m, 2), Change::Electrodes);
  EXPECT_EQ(Elevations(m.Electrodes), (std::vector<double>{0, 10, 12, 14, 0}));
  EXPECT_FALSE(InterpolateElevation(m, 1).Any()) << "only a zero elevation is filled";
  EXPECT_THROW(InterpolateElevation(m, 5), std::out_of_range);

  SurveyModel flat;
  flat.Electrodes = At({0, 5, 10});
  EXPECT_FALSE(InterpolateAllZeroElevations(flat).Any());
  EXPECT_FALSE(InterpolateElevation(flat, 1).Any());
  EXPECT_EQ(Elevations(flat.Electrodes), (std::vector<double>{0, 0, 0}));
}

TEST(ElevationInterpolation, KnotsSortedByXWithRepeatsMerged) {
  // Index order is not x order; x = 10 twice (the smaller index wins).
  const elecarray e = At({20, 0, 10, 30, 10, 5, 40, 7}, {2, 1, 3, 4, 99, 0, 5, 0});
  const ElevationInterpolator f(e);
  EXPECT_EQ(f.KnotX(), (std::vector<double>{0, 10, 20, 30, 40}));
  EXPECT_EQ(f.KnotElevation(), (std::vector<double>{1, 3, 2, 4, 5}));
  EXPECT_FALSE(f.UsesSpline()) << "five distinct knots: linear";
  EXPECT_DOUBLE_EQ(f(5), 2);
  EXPECT_DOUBLE_EQ(f(-100), 1);
  EXPECT_DOUBLE_EQ(f(100), 5);
}

TEST(ElevationInterpolation, SixKnotsBuildTheAkimaSpline) {
  // Knots in shuffled index order with one repeated x; the spline must equal
  // ALGLIB's Akima spline through the sorted, merged knots.
  SurveyModel m;
  m.Electrodes = At({25, 0, 10, 5, 20, 10, 15, 12.5, 2.5, 30},
                    {104, 100, 101, 103, 100, 50, 102, 0, 0, 0});
  const ElevationInterpolator f(m.Electrodes);
  ASSERT_TRUE(f.UsesSpline());
  EXPECT_EQ(f.KnotCount(), 6u);

  alglib::real_1d_array x, y;
  const double kx[] = {0, 5, 10, 15, 20, 25};
  const double ky[] = {100, 103, 101, 102, 100, 104};
  x.setcontent(6, kx);
  y.setcontent(6, ky);
  alglib::spline1dinterpolant s;
  alglib::spline1dbuildakima(x, y, s);

  InterpolateAllZeroElevations(m);
  EXPECT_DOUBLE_EQ(m.Electrodes[7].elevation, alglib::spline1dcalc(s, 12.5));
  EXPECT_DOUBLE_EQ(m.Electrodes[8].elevation, alglib::spline1dcalc(s, 2.5));
  EXPECT_DOUBLE_EQ(m.Electrodes[9].elevation, alglib::spline1dcalc(s, 30));
  EXPECT_NE(m.Electrodes[7].elevation, 101.5) << "not the straight line between the knots";
  EXPECT_EQ(m.Electrodes[5].elevation, 50) << "knots keep their elevations";
}

TEST(ElevationInterpolation, KnotsTooCloseForTheSplineAreMerged) {
  // Distinct doubles that the spline builder cannot tell apart on the scale of the
  // whole range count as one knot (the smaller x is kept), like repeated x.
  struct Case {
    const char* what;
    std::vector<double> x, elevation;
    std::vector<double> knots;  // x of the knots used
  } cases[] = {
      {"0.1 + 0.1 + 0.1 beside 0.3",
       {0, 0.1 + 0.1 + 0.1, 0.3, 10, 20, 30, 40, 5},
       {100, 101, 102, 103, 104, 105, 106, 0},
       {0, 0.3, 10, 20, 30, 40}},
      {"the last knot next to its neighbour",
       {0, 10, 20, 30, 40, std::nextafter(50.0, 60.0), 50, 5},
       {100, 101, 102, 103, 104, 105, 106, 0},
       {0, 10, 20, 30, 40, 50}},
      {"five knots left: a straight line",
       {0, 1e-17, 10, 20, 30, 40, 5},
       {100, 101, 102, 103, 104, 105, 0},
       {0, 10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    SurveyModel m;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      elecrec e;
      e.x = c.x[i];
      e.elevation = c.elevation[i];
      m.Electrodes.push_back(e);
    }
    std::optional<ElevationInterpolator> f;
    ASSERT_NO_THROW(f.emplace(m.Electrodes)) << c.what;
    EXPECT_EQ(f->KnotX(), c.knots) << c.what;
    EXPECT_EQ(f->UsesSpline(), c.knots.size() >= 6) << c.what;
    ASSERT_NO_THROW(InterpolateAllZeroElevations(m)) << c.what;
    EXPECT_TRUE(std::isfinite(m.Electrodes.back().elevation)) << c.what;
    EXPECT_NE(m.Electrodes.back().elevation, 0) << c.what;
  }
}

TEST(ElevationInterpolation, AkimaReproducesAStraightLine) {
  SurveyModel m;
  m.Electrodes = At({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (auto& e : m.Electrodes) e.elevation = e.x == 3 || e.x == 7 ? 0 : 2 * e.x + 100;
  ASSERT_TRUE(ElevationInterpolator(m.Electrodes).UsesSpline());
  InterpolateAllZeroElevations(m);
  EXPECT_NEAR(m.Electrodes[3].elevation, 106, 1e-9);
  EXPECT_NEAR(m.Electrodes[7].elevation, 114, 1e-9);
}

// --- Slope distances ------------------------------------------------------

TEST(SlopeDistance, HorizontalPositionsOfEqualSlopeSteps) {
  SurveyModel m;
  m.Electrodes = At({0, 4, 7, 12, 16.8}, {0, 3, 7, 7, 8.4});
  m.TopoHeader = "topo";
  EXPECT_EQ(ConvertToSlopeDistance(m, 0), Change::Electrodes);
  EXPECT_EQ(Xs(m.Electrodes), (std::vector<double>{0, 5, 10, 15, 20}));
  EXPECT_EQ(m.TopoHeader, "topo^");
}

TEST(SlopeDistance, CasesThatChangeNothing) {
  struct Case {
    const char* what;
    elecarray electrodes;
    int surveyType;
  } cases[] = {
      {"flat cable at equal spacing", At({0, 5, 10, 15}), 0},
      {"not surface 2-D", At({0, 4, 7, 12, 16.8}, {0, 3, 7, 7, 8.4}), 1},
      {"cross-hole", At({0, 4, 7, 12, 16.8}, {0, 3, 7, 7, 8.4}), 2},
      {"a single point", At({3, 3.001}), 0},
      {"no electrodes", {}, 0},
      // Steps whose squares pass the largest number: the far electrode's step is one
      // of its own, not an infinity that passes for the others.
      {"a far electrode", At({100, 105, 110, 1e200}), 0},
      {"the farthest electrodes", At({-1.7976931348623157e308, 100, 105, 110, 1.7976931348623157e308}), 0},
  };
  for (Case& c : cases) {
    SurveyModel m;
    m.Electrodes = c.electrodes;
    m.TopoHeader = "topo";
    EXPECT_FALSE(ConvertToSlopeDistance(m, c.surveyType).Any()) << c.what;
    EXPECT_EQ(Xs(m.Electrodes), Xs(c.electrodes)) << c.what;
    EXPECT_EQ(m.TopoHeader, "topo") << c.what;
  }
}

TEST(SlopeDistance, HeaderMarkAndMergedPoints) {
  SurveyModel m;
  // Electrode 5 lies within 0.01 of electrode 1 and shares its slope distance;
  // index order is not x order.
  m.Electrodes = At({16.8, 4, 7, 0, 12, 4.004}, {8.4, 3, 7, 0, 7, 3.001});
  m.TopoHeader = "topo^ 1";
  ConvertToSlopeDistance(m, 0);
  EXPECT_EQ(Xs(m.Electrodes), (std::vector<double>{20, 5, 10, 0, 15, 5}));
  EXPECT_EQ(m.TopoHeader, "topo^ 1") << "a single ^";

  SurveyModel noHeader;
  noHeader.Electrodes = At({0, 4, 7, 12, 16.8}, {0, 3, 7, 7, 8.4});
  noHeader.TopoHeader = "";
  ConvertToSlopeDistance(noHeader, 0);
  EXPECT_EQ(noHeader.TopoHeader, "") << "only a topo header is marked";
  EXPECT_EQ(noHeader.Electrodes[4].x, 20);
}

TEST(SlopeDistance, Rounding) {
  struct Case {
    double in, out;
  } cases[] = {
      {5e-8, 0},       {-5e-8, 0},      {4.9999999, 5},  {12.34, 12.3},
      {0.123, 0.12},   {0.5, 0.5},      {0.456, 0.5},    {-7.25, -7.2},  // halves to even
      {0.013, 0.01},   {1.04, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundSlopeDistance(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tarv
