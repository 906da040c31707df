// The comparison window on the 48-electrode survey: opposing dipole-dipole rows,
// a second data set, the pole-dipole transforms, node clicks and resizing, each
// looked at while the modal window is open.
#include "display/qt/comparison_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "chart/chart_line_series.h"
#include "display/display_grid_link.h"
#include "display/qt/pseudo_section_2d.h"
#include "i18n/translator.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "widgets/split_panel.h"

namespace tarv {
namespace {

// Checks the comparison window through its three pseudosections: one set of rows, the opposing or
// second set, and their differences. The helpers build survey models whose array codes decide
// which section a row belongs to; a fill writes the row's section and node back into the model,
// where the tests read them. Since a fill shows the window modally and blocks, checks on the open
// window run from a timer queued beforehand. Clicks go the other way, from a section's grid point
// through the node's rows to a fake protocol grid. This path keeps a settings file on the machine
// out of the results.
const std::filesystem::path kNoColors = "/nonexistent-dir/attrib.ini";

// Protocol grid stand-in: grid row of measurement i is rowOf[i] (a sorted grid).
class FakeGrid : public DisplayGridLink {
 public:
  explicit FakeGrid(std::size_t rows) {
    // Grid rows start at 1 and run against the measurement order: with six rows, measurement 0
    // stands in grid row 6 and measurement 5 in grid row 1. The reversed order lets the click
    // tests notice when the two numberings are mixed up.
    for (std::size_t i = 0; i < rows; ++i) rowOf[static_cast<int>(i)] = static_cast<int>(rows - i);
  }
  int GridRowOfMeasurement(int row) const override {
    const auto it = rowOf.find(row);
    // -1 stands for a measurement the grid does not show; a test erases an entry of `rowOf` to get
    // this answer.
    return it == rowOf.end() ? -1 : it->second;
  }
  int GridRowOf(int row) const { return GridRowOfMeasurement(row); }
  int MeasurementOfGridRow(int gridRow) const override {
    // The map is keyed by measurement, so the inverse is a scan. The constructor gives out
    // distinct grid rows, so the first match is the right one.
    for (const auto& [m, g] : rowOf)
      if (g == gridRow) return m;
    return -1;
  }
  int CurrentGridRow() const override { return current; }
  void SetCurrentGridRow(int gridRow) override { current = gridRow; }
  void RefreshProtocolRow(int row) override { refreshed.push_back(row); }
  void SetStatusText(int, const std::string&) override {}
  std::string SelectionStatus() const override { return {}; }
  void TakeUndoStep() override {
    // Calling an empty std::function throws, so tests that do not watch undo steps rely on this
    // check.
    if (onUndoStep) onUndoStep();
  }
  std::function<void()> onUndoStep;
  std::map<int, int> rowOf;
  int current = 1;
  std::vector<int> refreshed;
};

// Runs `fill` (which shows the window modally), looks at the open window with
// `look`, then closes it.
void WhileOpen(TForm4& form, const std::function<void()>& fill, const std::function<void()>& look) {
  bool looked = false;
  // The zero timer is queued before the fill and fires once an event loop runs, which is the modal
  // loop inside `fill`. The callback holds references to locals of this function, so `fill` has to
  // keep that loop running until the callback is done.
  QTimer::singleShot(0, &form, [&] {
    looked = true;
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isModal());
    look();
    // Closing the window ends the modal loop; without it `fill` would not return and the test
    // would hang.
    form.reject();
  });
  fill();
  // Reports a fill that came back without opening the window; the checks in `look` would otherwise
  // be skipped in silence.
  EXPECT_TRUE(looked);
}

// The 48 electrodes with the dipole-dipole rows and the same rows reversed (source
// on the right, code 4) behind them.
SurveyModel OpposingDipoleDipole() {
  SurveyModel m = testing::Survey48();
  // Taken before the loop because push_back makes the vector longer. With 255 forward rows the
  // copy of row i lands at i + 255, so the copies fill 255..509.
  const std::size_t forward = m.Measurements.size();
  for (std::size_t i = 0; i < forward; ++i) {
    // A copy, not a reference: push_back may move the vector's storage while the row is still
    // needed.
    MeasurementRow r = m.Measurements[i];
    // Source and receiver swap: M N A B along the line.
    const double a = r[col::A], b = r[col::B];
    // Source 0, 1 with receiver 2, 3 becomes source 2, 3 with receiver 0, 1. The old source was
    // saved above because these two lines overwrite it.
    r[col::A] = r[col::M];
    r[col::B] = r[col::N];
    r[col::M] = a;
    r[col::N] = b;
    m.Measurements.push_back(r);
  }
  const double noCurrents[] = {0.0};
  // The copies still carry the geometry and code of their forward rows, so both are computed again
  // from the swapped electrodes. This comes after the append because both functions find the row
  // by its index in the model. The span has length 0, so no currents are passed; the one-element
  // array just gives it a valid pointer.
  for (std::size_t i = forward; i < m.Measurements.size(); ++i) {
    ComputeRowGeometry(i, m, std::span<const double>(noCurrents, 0));
    m.Measurements[i][col::ArrayCode] = ClassifyArray(i, m);
  }
  return m;
}

// Pole-dipole rows on the 48 electrodes: receiver (m, m + 1), source n electrodes
// to the left (forward) or to the right (reverse), n = 1..6; 1000 ohm m when the
// dipole lies in 100..140 m and n >= 3, else 100.
SurveyModel PoleDipole() {
  SurveyModel m = testing::Survey48();
  m.Measurements.clear();
  const int last = testing::kSurvey48Electrodes - 1;
  for (int n = 1; n <= 6; ++n) {
    for (int d = 0; d + 1 <= last; ++d) {
      // For n = 1 and d = 0 the left source would be electrode -1 and is skipped, while the right
      // one is electrode 2. With 48 electrodes each n keeps 47 - n sources on either side, which
      // makes 522 rows in total.
      for (int source : {d - n, d + 1 + n}) {
        if (source < 0 || source > last) continue;
        MeasurementRow r;
        // A is -1 in forward and reverse rows alike, so B is the one source electrode on the line,
        // and the side it stands on tells the two directions apart.
        r[col::A] = -1;
        r[col::B] = source;
        r[col::M] = d;
        r[col::N] = d + 1;
        r[col::Profile] = 0;
        r[col::Selected] = 0;
        // d + 0.5 is the middle of the receiver dipole, so a dipole counts as inside the block by
        // its midpoint, not by both of its electrodes.
        const double x = testing::kSurvey48Spacing * (d + 0.5);
        r[col::Rho] = (x >= 100 && x <= 140 && n >= 3) ? 1000.0 : 100.0;
        m.Measurements.push_back(r);
      }
    }
  }
  const double noCurrents[] = {0.0};
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    ComputeRowGeometry(i, m, std::span<const double>(noCurrents, 0));
    m.Measurements[i][col::ArrayCode] = ClassifyArray(i, m);
  }
  return m;
}

// The fill writes CompareSide and CompareNode into the rows of `m`, and the tests read them there
// after the window has closed, so `m` has to outlive the fill.
ComparisonInput Input(SurveyModel& m, int parameter, bool activeProfileOnly = false,
                      int activeProfile = 0) {
  DisplayControls c;
  c.parameter = parameter;
  c.activeProfileOnly = activeProfileOnly;
  c.activeProfile = activeProfile;
  return ComparisonInput{m.Measurements, m.Electrodes, c};
}

// Title lines are joined without a separator, so a chart without a title gives an empty string.
std::string TitleOf(TPseudoSection2d& s) {
  std::string out;
  for (const std::string& line : s.Title().Text()) out += line;
  return out;
}

class Comparison : public ::testing::Test {
 protected:
  // The form has no parent and gets an explicit font, so that text sizes do not follow the
  // application's default font.
  Comparison() : form(nullptr, nullptr, kNoColors) { form.setFont(testing::FixedFont()); }
  void Shot(const char* name) { testing::SaveScreenshot(form.grab().toImage(), name); }
  TForm4 form;
};

TEST_F(Comparison, WindowLayoutAndMarkers) {
  EXPECT_EQ(form.objectName(), "TForm4");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Встречные псевдоразрезы"));
  EXPECT_EQ(form.findChild<TabcBiSplit*>("abcBiSplit1"), form.abcBiSplit1);
  EXPECT_EQ(form.abcBiSplit1->SplitVPos(), 160);
  EXPECT_EQ(form.abcBiSplit2->SplitVPos(), 166);
  for (const char* name : {"PseudoSection2d1", "PseudoSection2d2", "PseudoSection2d3"}) {
    auto* s = form.findChild<TPseudoSection2d*>(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_FALSE(s->View3D()) << name;
  }
  auto* series1 = form.findChild<chart::TPointSeries*>("Series1");
  ASSERT_EQ(series1, form.Series1);
  const struct {
    chart::TPointSeries* s;
    TPseudoSection2d* chart;
    TColor color;
  } markers[] = {{form.Series1, form.PseudoSection2d1, clLime},
                 {form.Series2, form.PseudoSection2d2, 8454016}};
  // A marker is a hollow circle kept out of both automatic axis ranges and the legend, so placing
  // it on a clicked node neither rescales the section nor adds a legend entry.
  for (const auto& m : markers) {
    EXPECT_EQ(m.s->ParentChart(), m.chart);
    EXPECT_TRUE(m.s->Locked);
    EXPECT_TRUE(m.s->ExcludeFromAutoX());
    EXPECT_TRUE(m.s->ExcludeFromAutoY());
    EXPECT_FALSE(m.s->ShowInLegend());
    EXPECT_EQ(m.s->Pointer().Style(), chart::psCircle);
    EXPECT_EQ(m.s->Pointer().Brush().Style(), chart::bsClear);
    EXPECT_EQ(m.s->Pointer().Pen().Color(), m.color);
    EXPECT_FALSE(m.s->Marks().Visible());
    EXPECT_EQ(m.s->XValues().Order(), chart::TChartListOrder::loAscending);
  }
  // The difference section has no click marker, hence one series fewer than the upper section.
  EXPECT_EQ(form.PseudoSection2d3->SeriesCount(), form.PseudoSection2d1->SeriesCount() - 1);
}

// A plain TEST, because the fixture would create its form before the test body could switch the
// language, and the caption is taken when the form is created.
TEST(ComparisonWindow, TranslatedWhenCreatedInEnglish) {
  testing::MessageLanguageScope english(kLanguageEnglish);
  TForm4 form(nullptr, nullptr, kNoColors);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Cross pseudosections"));
}

TEST_F(Comparison, OpposingDipoleDipoleOnTheFortyEightElectrodes) {
  SurveyModel m = OpposingDipoleDipole();
  // The array codes sort the rows into sections, so a wrong code here would make the later node
  // counts meaningless; the test stops at once.
  ASSERT_EQ(m.Measurements[255][col::ArrayCode], 4);
  ASSERT_EQ(m.Measurements[0][col::ArrayCode], 3);
  WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::Resistivity), false); }, [&] {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Встречные псевдоразрезы"));
    PseudoSectionData& up = form.PseudoSection2d1->Data();
    PseudoSectionData& low = form.PseudoSection2d2->Data();
    PseudoSectionData& diff = form.PseudoSection2d3->Data();
    EXPECT_EQ(up.NodeCount(), 255);
    EXPECT_EQ(low.NodeCount(), 255);
    EXPECT_TRUE(up.FLogScale);
    EXPECT_FALSE(diff.FLogScale);
    // Reversed rows plot where their forward rows do: every difference is 0.
    EXPECT_EQ(diff.NodeCount(), 255);
    // Nodes are numbered from 1, so the loop includes NodeCount itself and leaves element 0 out.
    for (std::int32_t k = 1; k <= diff.NodeCount(); ++k) EXPECT_NEAR(diff.FNodes[k].z, 0, 1e-9);
    // One colour scale; the axes of both grid series on all three.
    EXPECT_EQ(up.FScaleMin, low.FScaleMin);
    EXPECT_EQ(up.FScaleMax, low.FScaleMax);
    EXPECT_NEAR(up.FScaleMin, 100, 1e-6);
    EXPECT_NEAR(up.FScaleMax, 1000, 1e-6);
    // The axis limits of all three sections come from the upper section's grid points, so one
    // place on the line has the same coordinates range around it in each section.
    for (TPseudoSection2d* s : {form.PseudoSection2d1, form.PseudoSection2d2, form.PseudoSection2d3}) {
      EXPECT_FALSE(s->BottomAxis().Automatic());
      EXPECT_EQ(s->BottomAxis().Minimum(), form.PseudoSection2d1->FGridSeries->MinXValue());
      EXPECT_EQ(s->BottomAxis().Maximum(), form.PseudoSection2d1->FGridSeries->MaxXValue());
      EXPECT_EQ(s->LeftAxis().Minimum(), form.PseudoSection2d1->FGridSeries->MinYValue());
      EXPECT_EQ(s->LeftAxis().Maximum(), form.PseudoSection2d1->FGridSeries->MaxYValue());
      EXPECT_FALSE(s->Data().FShowIsolines);
      EXPECT_FALSE(s->FGridSeries->Active());
    }
    // Grid points stay in node order.
    EXPECT_EQ(form.PseudoSection2d2->FGridSeries->PointCount(), 255);
    // Series points count from 0 and nodes from 1, so point 4 belongs to node 5.
    EXPECT_EQ(form.PseudoSection2d2->FGridSeries->XValues().Value(4), low.FNodes[5].x0);
    // Dipole-dipole titles carry no count.
    EXPECT_EQ(TitleOf(*form.PseudoSection2d1), "Псевдоразрез кажущихся сопротивлений (прямой)");
    EXPECT_EQ(TitleOf(*form.PseudoSection2d2), "Псевдоразрез кажущихся сопротивлений (обратный)");
    EXPECT_EQ(TitleOf(*form.PseudoSection2d3), Message(89));
    form.PseudoSection2d3->Data().FShowIsolines = true;  // for the picture only
    Shot("comparison_opposing_dipole_dipole");
  });
  // The node columns stay in the model after the window closes. Forward rows 0..254 get nodes
  // 1..255, and so do the copies: row 255 gives 255 - 254 = 1 and row 509 gives 255.
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    const bool forward = i < 255;
    EXPECT_EQ(m.Measurements[i][col::CompareSide], forward ? kUpperSide : kLowerSide) << i;
    EXPECT_EQ(m.Measurements[i][col::CompareNode], static_cast<double>(forward ? i + 1 : i - 254)) << i;
  }
}

TEST_F(Comparison, PoleDipoleTitlesCountTheNodesAndKeepTheUsersPopupChoices) {
  SurveyModel m = PoleDipole();
  std::int32_t counts[3] = {};
  WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::Resistivity), true); }, [&] {
    // The counts are kept for the title checks after closing and for the U/I filling further down:
    // another parameter changes the values at the nodes, not the number of nodes.
    counts[0] = form.PseudoSection2d1->Data().NodeCount();
    counts[1] = form.PseudoSection2d2->Data().NodeCount();
    counts[2] = form.PseudoSection2d3->Data().NodeCount();
    Shot("comparison_opposing_pole_dipole");
  });
  ASSERT_GT(counts[0], 9);
  EXPECT_EQ(TitleOf(*form.PseudoSection2d1),
            "Псевдоразрез кажущихся сопротивлений (прямой)" + NodeCountSuffix(counts[0]));
  EXPECT_EQ(TitleOf(*form.PseudoSection2d2),
            "Псевдоразрез кажущихся сопротивлений (обратный)" + NodeCountSuffix(counts[1]));
  EXPECT_EQ(TitleOf(*form.PseudoSection2d3), "Псевдоразрез разниц, %" + NodeCountSuffix(counts[2]));

  // The user shows isolines and grid points through the popups: a later filling keeps them.
  form.PseudoSection2d1->PopupMenuClick(1);
  form.PseudoSection2d1->Data().FShowIsolines = true;
  WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::UI), true); }, [&] {
    EXPECT_TRUE(form.PseudoSection2d1->FGridSeries->Active());
    EXPECT_TRUE(form.PseudoSection2d1->Data().FShowIsolines);
    EXPECT_EQ(TitleOf(*form.PseudoSection2d1),
              "Псевдоразрез значений U/I (прямой)" + NodeCountSuffix(counts[0]));
  });
  // Two data sets always turn them off.
  WhileOpen(form, [&] { form.ShowTwoDataSets(Input(m, param::Resistivity)); }, [&] {
    EXPECT_FALSE(form.PseudoSection2d1->FGridSeries->Active());
    EXPECT_FALSE(form.PseudoSection2d1->Data().FShowIsolines);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Два сета данных"));
  });
}

TEST_F(Comparison, NoRowsOfTheCodesShowsEmptySectionsWithZeroCounts) {
  SurveyModel m = testing::Survey48();  // dipole-dipole only
  // `true` asks for the pole-dipole codes, which this survey does not contain. The window opens
  // all the same, and a section without nodes gets no picture.
  WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::Resistivity), true); }, [&] {
    EXPECT_EQ(form.PseudoSection2d1->Data().NodeCount(), 0);
    EXPECT_EQ(form.PseudoSection2d1->FPicture, nullptr);
  });
  EXPECT_EQ(TitleOf(*form.PseudoSection2d1), Message(74) + " 0 точек");
  EXPECT_EQ(TitleOf(*form.PseudoSection2d3), Message(89) + " 0 точек");
}

TEST_F(Comparison, SecondDataSetTenPercentHigherInTheBlock) {
  SurveyModel m = testing::Survey48();
  // Rows above 500 ohm m form the block. There the second set gives 1100 against 1000, and (1000 -
  // 1100) / 1100 is -9.0909 %: the difference is relative to the second set, as the first would
  // give -10 %. Elsewhere the factor is 1.0 and the difference 0.
  for (MeasurementRow& r : m.Measurements) r[col::UI2] = r[col::UI] * (r[col::Rho] > 500 ? 1.1 : 1.0);
  WhileOpen(form, [&] { form.ShowTwoDataSets(Input(m, param::Resistivity)); }, [&] {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Два сета данных"));
    const PseudoSectionData& diff = form.PseudoSection2d3->Data();
    ASSERT_EQ(diff.NodeCount(), 255);
    int inside = 0;
    for (std::int32_t k = 1; k <= 255; ++k) {
      if (std::fabs(diff.FNodes[k].z) > 1e-9) {
        ++inside;
        EXPECT_NEAR(diff.FNodes[k].z, -9.0909, 1e-3);
      }
    }
    // Without this count the loop would also pass if the differences were 0 at every node.
    EXPECT_GT(inside, 10);
    // The 1100 of the second set tops the scale of both sections, although the first set reaches
    // 1000.
    EXPECT_NEAR(form.PseudoSection2d2->Data().FScaleMax, 1100, 1e-6);
    EXPECT_EQ(form.PseudoSection2d1->Data().FScaleMax, form.PseudoSection2d2->Data().FScaleMax);
    // Each chart says which set it shows.
    EXPECT_EQ(TitleOf(*form.PseudoSection2d1), Message(29) + " (первый сет)");
    EXPECT_EQ(TitleOf(*form.PseudoSection2d2), Message(29) + " (второй сет)");
    Shot("comparison_two_data_sets");
  });
}

TEST_F(Comparison, TransformsOfThePoleDipoleForwardAndReverseRows) {
  SurveyModel m = PoleDipole();
  // Node columns of an earlier filling: after the transforms a click finds nothing.
  WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::Resistivity), true); }, [] {});
  const auto pairs = FindTransformPairs(m.Measurements, m.Electrodes);
  ASSERT_FALSE(pairs.empty());
  WhileOpen(form, [&] { form.ShowTransforms(m.Measurements, m.Electrodes); }, [&] {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Трансформанты"));
    // The transforms need two sections, so the third is hidden while they are shown and has to
    // come back once the window closes.
    EXPECT_FALSE(form.PseudoSection2d3->isVisible());
    EXPECT_TRUE(form.PseudoSection2d1->isVisible());
    EXPECT_EQ(TitleOf(*form.PseudoSection2d1), "Симметричная установка");
    EXPECT_EQ(TitleOf(*form.PseudoSection2d2), "Аномальная установка");
    EXPECT_EQ(TitleOf(*form.PseudoSection2d3), "");
    EXPECT_GT(form.PseudoSection2d1->Data().NodeCount(), 100);
    EXPECT_EQ(form.PseudoSection2d1->Data().FScaleMax, form.PseudoSection2d2->Data().FScaleMax);
    // Both transforms are apparent resistivities: on the uniform ground at the
    // left end they give its 100 ohm m.
    EXPECT_NEAR(form.PseudoSection2d1->Data().FNodes[1].z, 100, 1e-6);
    EXPECT_NEAR(form.PseudoSection2d2->Data().FNodes[1].z, 100, 1e-6);
    Shot("comparison_transforms");
  });
  // isVisibleTo asks whether the section would show if the form did; plain isVisible is false for
  // a child of a closed window.
  EXPECT_TRUE(form.PseudoSection2d3->isVisibleTo(&form));
  for (const MeasurementRow& r : m.Measurements) EXPECT_EQ(r[col::CompareNode], MissingValue);
  EXPECT_TRUE(form.NodeRows().Rows(kUpperSide, 1).empty());
}

class NodeClicks : public Comparison {
 protected:
  // The grid starts empty and `Fill` assigns the real one into the same object, so its address
  // stays the same. The assignment also replaces `onUndoStep`, so a test has to set that hook
  // after calling `Fill`.
  NodeClicks() : grid(0) {}
  // Upper node 1 gets rows 0 and 2 (same place), node 2 row 1; lower node 1 row 3.
  void Fill() {
    // Columns are position, depth and array code; code 1 goes to the upper section and 2 to the
    // lower. Geometry is written by hand, so no electrodes are needed. Rows start selected, which
    // makes a first right click untick.
    const double pos[][3] = {{10, 5, 1}, {20, 5, 1}, {10, 5, 1}, {10, 5, 2}, {30, 5, 1}, {20, 9, 1}};
    for (const auto& p : pos) {
      MeasurementRow r;
      r[col::PositionX] = p[0];
      r[col::Depth] = p[1];
      r[col::ArrayCode] = p[2];
      r[col::Rho] = 100;
      r[col::Selected] = 1;
      rows.Measurements.push_back(r);
    }
    grid = FakeGrid(rows.Measurements.size());
    form.SetGridLink(&grid);
    WhileOpen(form, [&] { form.ShowOpposingArrays(Input(rows, param::Resistivity), true); }, [] {});
  }
  SurveyModel rows;
  FakeGrid grid;
};

TEST_F(NodeClicks, LeftClicksWalkTheNodesMeasurements) {
  Fill();
  chart::PanelSeries& points = *form.PseudoSection2d1->FGridSeries;
  // The grid starts at row 1, which is measurement 5 and not part of node 1, so the first click
  // goes to the node's first measurement: 0, in grid row 6. The next clicks go to measurement 2 in
  // grid row 4 and back to grid row 6.
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbLeft, 0);
  EXPECT_EQ(grid.current, grid.GridRowOf(0));
  ASSERT_EQ(form.Series1->PointCount(), 1);
  EXPECT_EQ(form.Series1->XValues().Value(0), 10);
  // The first measurement is current: on to the next one, then back.
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbLeft, 0);
  EXPECT_EQ(grid.current, grid.GridRowOf(2));
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbLeft, 0);
  EXPECT_EQ(grid.current, grid.GridRowOf(0));
  EXPECT_TRUE(grid.refreshed.empty());
  // Lower section: its own rows and marker.
  form.PseudoSection2d2ClickSeries(*form.PseudoSection2d2->FGridSeries, 0, chart::mbLeft, 0);
  EXPECT_EQ(grid.current, grid.GridRowOf(3));
  EXPECT_EQ(form.Series2->PointCount(), 1);
  // Another series than the grid points, or Shift: nothing.
  const int before = grid.current;
  form.PseudoSection2d1ClickSeries(*form.Series1, 0, chart::mbLeft, 0);
  form.PseudoSection2d1ClickSeries(points, 1, chart::mbLeft, chart::ssShift);
  EXPECT_EQ(grid.current, before);
  // A measurement the grid does not show is passed over.
  grid.rowOf.erase(0);
  // The current row is still measurement 3 from the lower section. Node 1 holds measurements 0 and
  // 2, and 0 now has no grid row, so the click lands on 2.
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbLeft, 0);
  EXPECT_EQ(grid.current, grid.GridRowOf(2));
}

TEST_F(NodeClicks, RightClickTogglesTheSelectionOfTheFirstMeasurement) {
  Fill();
  // Each toggle is an undo step of its own, taken before the row changes.
  std::vector<double> selectedAtStep;
  // Stores the value found when the step is taken: 1 before the first toggle and 0 before the
  // second. A step taken after the change would give 0 and 1.
  grid.onUndoStep = [&] { selectedAtStep.push_back(rows.Measurements[0][col::Selected]); };
  chart::PanelSeries& points = *form.PseudoSection2d1->FGridSeries;
  grid.current = grid.GridRowOf(0);
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbRight, 0);
  EXPECT_EQ(rows.Measurements[0][col::Selected], 0);
  EXPECT_EQ(rows.Measurements[2][col::Selected], 1);
  EXPECT_EQ(grid.refreshed, std::vector<int>{0});
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbRight, 0);
  EXPECT_EQ(rows.Measurements[0][col::Selected], 1);
  EXPECT_EQ(selectedAtStep, (std::vector<double>{1, 0}));
  form.PseudoSection2d1ClickSeries(points, 1, chart::mbRight, chart::ssShift);
  EXPECT_EQ(rows.Measurements[1][col::Selected], 1);
  form.PseudoSection2d1ClickSeries(points, 0, chart::mbLeft, 0);
  EXPECT_EQ(selectedAtStep.size(), 2u) << "Shift and the left button tick nothing";
}

TEST_F(NodeClicks, ThroughTheMouseOnAShownGridPoint) {
  Fill();
  // The user shows the grid points; then a right press on node 2's point.
  form.PseudoSection2d1->FGridSeries->SetActive(true);
  form.show();
  QApplication::processEvents();
  form.PseudoSection2d1->repaint();
  QApplication::processEvents();
  auto& s = *form.PseudoSection2d1;
  // Node 2 lies at position 20, depth 5. The pixel is read from the axes after the repaint, so it
  // matches what is on the screen.
  const QPoint at(s.BottomAxis().ValueToPixel(20), s.LeftAxis().ValueToPixel(5));
  QTest::mouseClick(&s, Qt::RightButton, Qt::NoModifier, at);
  EXPECT_EQ(rows.Measurements[1][col::Selected], 0);
  EXPECT_EQ(grid.current, grid.GridRowOf(1));
  EXPECT_EQ(form.Series1->XValues().Value(0), 20);
  Shot("comparison_node_click");
}

TEST_F(Comparison, ActiveProfileOnly) {
  SurveyModel m = OpposingDipoleDipole();
  // Even rows move to profile 1. Of forward rows 0..254 the odd ones remain, 1 to 253, which are
  // 127 nodes. Row 0 gets no node, and row 1 becomes node 1.
  for (std::size_t i = 0; i < m.Measurements.size(); i += 2) m.Measurements[i][col::Profile] = 1;
  WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::Resistivity, true, 0), false); }, [&] {
    EXPECT_EQ(form.PseudoSection2d1->Data().NodeCount(), 127);
  });
  EXPECT_EQ(m.Measurements[0][col::CompareNode], MissingValue);
  EXPECT_EQ(m.Measurements[1][col::CompareNode], 1);
}

TEST_F(Comparison, ResizingKeepsTheProportions) {
  form.show();
  QApplication::processEvents();
  // The ratios are read after the window has been shown and laid out. Splitter positions are whole
  // pixels, so the comparison below allows 0.01.
  const double upper = form.abcBiSplit1->SplitVPos() / static_cast<double>(form.abcBiSplit1->height());
  const double lower = form.abcBiSplit2->SplitVPos() / static_cast<double>(form.abcBiSplit2->height());
  form.resize(form.width(), form.height() * 2);
  QApplication::processEvents();
  EXPECT_NEAR(form.abcBiSplit1->SplitVPos() / static_cast<double>(form.abcBiSplit1->height()), upper, 0.01);
  EXPECT_NEAR(form.abcBiSplit2->SplitVPos() / static_cast<double>(form.abcBiSplit2->height()), lower, 0.01);
  EXPECT_GT(form.PseudoSection2d3->height(), 200);
}

// The bottom axis of each section at the window's designed size (and smaller and
// larger): at least three labels, each whole inside its section (which lies inside
// the window), none over its neighbour. The sections keep no label band of their
// own: the labels stand in the section's bottom margin.
TEST_F(Comparison, BottomAxisLabelsFitInsideEverySectionAtTheDesignedSizeAndOthers) {
  SurveyModel m = OpposingDipoleDipole();
  for (const QSize size : {QSize(786, 490), QSize(600, 380), QSize(1200, 800)}) {
    WhileOpen(form, [&] { form.ShowOpposingArrays(Input(m, param::Resistivity), false); }, [&] {
      // Holds for the first opening alone, before any resize; the same form is used again for the
      // other two sizes.
      if (size == QSize(786, 490)) EXPECT_EQ(form.size(), size) << "the designed client size";
      form.resize(size);
      QApplication::processEvents();
      testing::SaveScreenshot(form.grab().toImage(), QString("comparison_labels_%1").arg(size.width()));
      for (TPseudoSection2d* s : {form.PseudoSection2d1, form.PseudoSection2d2, form.PseudoSection2d3}) {
        const std::string where = s->objectName().toStdString() + " at " + std::to_string(size.width());
        const QRect placed(s->mapTo(&form, QPoint(0, 0)), s->size());
        EXPECT_TRUE(form.rect().contains(placed)) << where;
        (void)s->grab();
        chart::TChartAxis& axis = s->BottomAxis();
        chart::QPainterCanvas& canvas = s->Canvas();
        // The axis font has to be set on the canvas before FontHeight and TextWidth, which measure
        // with the current font.
        canvas.UseFont(axis.LabelsFont());
        const int height = canvas.FontHeight();
        EXPECT_GE(axis.LabelsFont().Size(), 7) << where;
        EXPECT_GE(axis.LabelsPos(), s->ChartRect().Bottom) << where;
        EXPECT_LE(axis.LabelsPos() + height, s->height()) << where;
        std::vector<chart::AxisLabel> labels = axis.CalcLabels();
        ASSERT_GE(labels.size(), 3u) << where;
        // Sorted by pixel so that each label is compared with its neighbour on the screen,
        // whatever order CalcLabels returns.
        std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.pixel < b.pixel; });
        // Starting at -1 lets the first label begin at pixel 0.
        int previousRight = -1;
        for (const chart::AxisLabel& l : labels) {
          const int w = canvas.TextWidth(l.text);
          // A label is centred on its tick: at pixel 100 with width 25 it covers 88 to 113, and
          // the next label has to start at 114 or later.
          const int left = l.pixel - w / 2, right = left + w;
          EXPECT_GE(left, 0) << where << ": " << l.text;
          EXPECT_LE(right, s->width()) << where << ": " << l.text;
          EXPECT_GT(left, previousRight) << where << ": " << l.text;
          previousRight = right;
        }
      }
    });
  }
}

}  // namespace
}  // namespace tarv
