// The graph view on the display chart: curve sets and their settings, the graphics
// setup dialog, the graph build on the 48-electrode survey, selection by
// rectangle, brush and clicks, and the wheel over legend and plot.
#include "display/qt/graph_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <unordered_set>

#include "chart/chart_line_series.h"
#include "chart/chart_popups.h"
#include "chart/chart_series_styles.h"
#include "chart/legend_scroll_bar.h"
#include "display/display_grid_link.h"
#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "display/qt/multigraph.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/setup_mg.h"
#include "platform/qt/window_frame.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "widgets/color_combo_box.h"
#include "widgets/super_label.h"

namespace tarv {
namespace {

using chart::TLineSeries;

// The protocol grid shows measurement r in grid row r + 1.
struct FakeGrid final : DisplayGridLink {
  int GridRowOfMeasurement(int row) const override { return row + 1; }
  int MeasurementOfGridRow(int gridRow) const override { return gridRow - 1; }
  int CurrentGridRow() const override { return current; }
  void SetCurrentGridRow(int gridRow) override { current = gridRow; }
  void RefreshProtocolRow(int row) override { refreshed.push_back(static_cast<std::size_t>(row)); }
  // A batch is kept as one entry and its rows also join the flat list, so a test can ask which
  // rows were refreshed and in how many calls.
  void RefreshProtocolRows(const std::vector<std::size_t>& rows) override {
    batches.push_back(rows);
    refreshed.insert(refreshed.end(), rows.begin(), rows.end());
  }
  void SetStatusText(int panel, const std::string& text) override {
    // Text for other panels is dropped, so `status` holds what was last written to panel 0.
    if (panel == 0) status = text;
  }
  std::string SelectionStatus() const override { return "status"; }
  void TakeUndoStep() override {
    if (onUndoStep) onUndoStep();
  }
  std::function<void()> onUndoStep;
  int current = 1;
  std::vector<std::size_t> refreshed;
  std::vector<std::vector<std::size_t>> batches;  // rows refreshed together
  std::string status;
};

// Owns everything a graph view needs and connects it. The member order matters: `view` takes the
// section, the model and both curve sets by name in its constructor and points to `grid`, so it is
// declared after them, built last of these and destroyed before them.
struct Fixture {
  Fixture()
      : section(nullptr, nullptr, "/nonexistent-dir/attrib.ini"),
        view(section, model, observed, second) {
    section.resize(900, 420);
    section.setFont(testing::FixedFont());
    model = testing::Survey48();
    // View mode 2 is the graph view. Tests that need the scheme set the mode to 0 themselves,
    // after building if they need curves.
    model.ViewMode = 2;
    view.Link = &grid;
  }
  // The two flags tell the view what has changed since the last build; hidden curves, for
  // instance, come back when the parameter has changed. The legend is placed and the section
  // painted at once, so that pixel positions are valid when a test asks for them.
  void Build(int parameter, int grouping, bool paramChanged = true, bool groupingChanged = true) {
    DisplayControls c;
    c.viewMode = 2;
    c.parameter = parameter;
    c.grouping = grouping;
    view.BuildGraphs(c, {paramChanged, groupingChanged}, false);
    section.PlaceLegend();
    Paint();
  }
  void Paint() { image = section.grab().toImage(); }
  // The section as its base type, through which tests call MouseDown, MouseMove and MouseUp
  // directly instead of sending Qt events.
  chart::TCustomAxisPanel& panel() { return section; }
  TLineSeries& Curve(int i) { return *view.ObservedGraphs.Curves[i]; }
  TLineSeries& Twin(int i) { return *view.SecondSetGraphs.Curves[i]; }
  // Counts rows ticked with exactly 1; a test compares this number before and after a gesture.
  int Selected() const {
    int n = 0;
    for (const auto& r : model.Measurements) n += r[col::Selected] == 1;
    return n;
  }
  // The result holds for the current axis scales, so it has to be taken again after a build, a
  // zoom or a resize.
  QPoint PixelOf(TLineSeries& c, int j) {
    return {c.XValueToScreen(c.XValue(j)), c.YValueToScreen(c.YValue(j))};
  }

  SurveyModel model;
  multigraph observed, second;
  TPseudoSection2d section;
  FakeGrid grid;
  GraphView view;
  // References into `grid`, so a test that sets the current row here changes what the view reads
  // through its link.
  int& currentGridRow = grid.current;
  std::vector<std::size_t>& refreshed = grid.refreshed;
  QImage image;
};

// ---- Curve sets.

TEST(CurveSets, RebuildMakesTitledCurvesWithRowListsAndKeepsThemWhileTheCountStays) {
  Fixture f;
  multigraph& set = f.view.ObservedGraphs;
  // A count of 0 is valid input and leaves neither curves nor colours behind.
  set.CurveCount = 0;
  RebuildCurves(set);
  EXPECT_TRUE(set.Curves.empty());
  EXPECT_TRUE(set.CurveColors.empty());
  set.CurveCount = 3;
  RebuildCurves(set);
  ASSERT_EQ(set.Curves.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(set.Curves[i]->Title(), std::to_string(i + 1));
    ASSERT_NE(multigraph::RowList(*set.Curves[i]), nullptr);
    EXPECT_EQ(multigraph::RowList(*set.Curves[i])->Name(), "mgo" + std::to_string(i));
    EXPECT_TRUE(set.Curves[i]->Locked);
    EXPECT_EQ(set.Curves[i]->ParentChart(), &f.section);
  }
  // Palette colours as lines, white pointers (the pointer's single colour).
  EXPECT_EQ(set.Curves[1]->GetSeriesColor(), set.PaletteThird);
  EXPECT_EQ(set.Curves[1]->Pointer().Color(), clWhite);
  EXPECT_EQ(set.Curves[1]->Pointer().Pen().Color(), set.PaletteThird);
  TLineSeries* first = set.Curves[0];
  // The temporary value is stored with the next point added, so it has to be set before
  // AddXYValue. This ties point 0 to measurement 12, which PointRow reads back below.
  multigraph::RowList(*first)->SetTempValue(12);
  first->AddXYValue(1, 2);
  set.LineOneColor = 1;
  set.LineColor = 0x00AA00;
  RebuildCurves(set);
  // With the count still 3 the same series object stays, along with its point and row number; just
  // the look is applied again, here the single line colour.
  EXPECT_EQ(set.Curves[0].data(), first);
  EXPECT_EQ(first->PointCount(), 1);
  EXPECT_EQ(multigraph::PointRow(*first, 0), 12);
  EXPECT_EQ(first->GetSeriesColor(), 0x00AA00);
  // A kept curve keeps the name the view gave it; new curves are numbered.
  first->SetTitle("1 2");
  RebuildCurves(set);
  EXPECT_EQ(first->Title(), "1 2");
  // A changed count replaces the curves instead of trimming the list, so the point and the title
  // "1 2" of the first curve are gone.
  set.CurveCount = 2;
  RebuildCurves(set);
  EXPECT_EQ(set.Curves.size(), 2u);
  EXPECT_EQ(set.Curves[0]->PointCount(), 0);  // new series
  EXPECT_EQ(set.Curves[0]->Title(), "1");
  EXPECT_EQ(set.Curves[1]->Title(), "2");
}

// A section that counts the searches for a free series colour.
struct CountingSection final : TPseudoSection2d {
  CountingSection() : TPseudoSection2d(nullptr, nullptr, "/nonexistent-dir/attrib.ini") {}
  // Counts the call and passes it on, so the section behaves as usual while the test learns
  // whether a colour search took place.
  void TakenSeriesColors(bool checkBackground, const chart::PanelSeries* series,
                         std::unordered_set<TColor>& taken) override {
    ++searches;
    TPseudoSection2d::TakenSeriesColors(checkBackground, series, taken);
  }
  int searches = 0;
};

// Curves take the set's colours without the chart seeking a free one for each
// (a search over every series per curve made hundreds of curves slow), in every
// colour mode, when made and when their count changes (a deletion).
TEST(CurveSets, CurvesTakeTheSetsColoursWithoutSeekingFreeOnes) {
  struct Case {
    std::int32_t mode;
    std::uint8_t lineOne, pointerOne, borderOne;
  };
  const Case cases[] = {{colormode::Interpolate, 0, 1, 0}, {colormode::Interpolate, 1, 0, 1},
                        {colormode::Constant, 0, 0, 0},    {colormode::Random, 0, 1, 1},
                        {colormode::Random, 1, 1, 0}};
  for (const Case& c : cases) {
    for (const int n : {1, 7, 400}) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " line " << int{c.lineOne} << " n " << n);
      CountingSection section;
      multigraph set;
      // The section has to be known before the curves are made, since RebuildCurves puts them on
      // it.
      set.Section = &section;
      InitMultigraph(set);
      set.ColorMode = c.mode;
      set.LineOneColor = c.lineOne;
      set.PointerOneColor = c.pointerOne;
      set.BorderOneColor = c.borderOne;
      set.LineColor = 0x123456;
      set.BorderColor = 0x654321;
      set.PointerColor = 0x00FF80;
      // Goes down and back up, so curves are made again in both directions: 7 gives 7, 4, 7 and
      // 400 gives 400, 201, 400. For 1 the count stays 1, which covers the kept curve.
      for (const int count : {n, n / 2 + 1, n}) {
        set.CurveCount = count;
        RebuildCurves(set);
        ASSERT_EQ(set.Curves.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
          // The expected colours come from the set's own rule for curve i, so one check serves the
          // palette, the constant and the random mode with any mix of single-colour flags.
          const CurveLook look = CurveLookOf(set, set.CurveColors[i]);
          ASSERT_EQ(set.Curves[i]->GetSeriesColor(), look.line) << i;
          ASSERT_EQ(set.Curves[i]->Pointer().Pen().Color(), look.border) << i;
          ASSERT_EQ(set.Curves[i]->Pointer().Color(), look.pointer) << i;
          ASSERT_EQ(set.Curves[i]->ParentChart(), &section);
        }
      }
      // One search would already fail the test, whatever the number of curves.
      EXPECT_EQ(section.searches, 0);
    }
  }
}

// Each curve's lists hold its points and no more: grown a value at a time a list
// starts at a thousand, and the thousands of short curves of a joint grouping took
// a hundred megabytes. Every grouping, both sets, every list of a curve.
TEST(CurveSets, ValueListsAreSizedToTheirCurves) {
  for (int g : {grouping::IsoSpacing, grouping::IsoSource, grouping::JointIsoSource, grouping::IsoReceiver,
                grouping::JointIsoReceiver}) {
    Fixture f;
    f.Build(param::Resistivity, g);
    int points = 0;
    // The second set is included because its curves are filled along with the observed ones and
    // take the same memory.
    for (const multigraph* set : {&f.view.ObservedGraphs, &f.view.SecondSetGraphs}) {
      for (const auto& c : set->Curves) {
        ASSERT_FALSE(c.isNull());
        points += c->PointCount();
        // Goes through all lists of the curve, not just X and Y, because the row numbers are
        // stored with the points too.
        for (int k = 0; k < c->ValueLists().Count(); ++k)
          EXPECT_LE(c->ValueLists().GetList(k).Capacity(), c->PointCount()) << "grouping " << g << ", list " << k;
      }
    }
    // Guards against an empty build, for which the capacity check would hold without saying
    // anything.
    EXPECT_GT(points, 0) << "grouping " << g;
  }
}

// New curves in the set's starting look take it from the template, not from its
// record: the same look as the record read back, item for item and pixel for
// pixel, in every grouping and in both languages (the record names the series
// type in the chart's language).
TEST(CurveSets, NewCurvesLookAsTheStartingRecordMakesThem) {
  for (const int language : {0, 1}) {
    testing::MessageLanguageScope scope(language);
    for (int g : {grouping::IsoSpacing, grouping::IsoSource, grouping::JointIsoSource, grouping::IsoReceiver,
                  grouping::JointIsoReceiver}) {
      SCOPED_TRACE(::testing::Message() << "language " << language << ", grouping " << g);
      // Two equal builds: `made` keeps the look its curves were created with, while `read` is
      // restyled from the stored record and serves as the reference.
      Fixture made, read;
      made.Build(param::Resistivity, g);
      read.Build(param::Resistivity, g);
      // The kept curves restyled from the record, the twins dotted again as the
      // build dots them.
      RestoreDefaultCurveStyle(read.view.ObservedGraphs);
      RestoreDefaultCurveStyle(read.view.SecondSetGraphs);
      // Restoring the record also resets what the build had set on the twins, so their dotted line
      // and their absence from the legend are applied again before comparing.
      for (auto& twin : read.view.SecondSetGraphs.Curves) {
        twin->SetShowInLegend(false);
        twin->LinePen().SetVisible(true);
        twin->LinePen().SetStyle(chart::psDot);
      }
      // The image taken by `Build` is older than the restyling, so the section has to be painted
      // again.
      read.Paint();
      ASSERT_GT(made.view.ObservedGraphs.Curves.size(), 0u);
      for (const multigraph* set : {&made.view.ObservedGraphs, &made.view.SecondSetGraphs}) {
        const multigraph& other =
            set == &made.view.ObservedGraphs ? read.view.ObservedGraphs : read.view.SecondSetGraphs;
        ASSERT_EQ(set->Curves.size(), other.Curves.size());
        for (std::size_t i = 0; i < set->Curves.size(); ++i) {
          // Comparing the written styles names the item that differs; the image comparison below
          // also covers what the text does not hold.
          EXPECT_EQ(chart::WriteSeriesStyle(*set->Curves[i]), chart::WriteSeriesStyle(*other.Curves[i])) << i;
          EXPECT_EQ(set->Curves[i]->Locked, other.Curves[i]->Locked) << i;
        }
      }
      EXPECT_TRUE(made.image == read.image);
    }
  }
}

TEST(CurveSets, SchemeGoesToTheSettingsFileUnderItsPrefix) {
  testing::TempDir dir;
  IniFile ini(dir.path() / "t.in");
  Fixture f;
  multigraph& set = f.view.ObservedGraphs;
  EXPECT_EQ(set.DefaultParams, "255 65535 32768 16711680 0 0 1 0 0 0 16777215 0");
  ASSERT_TRUE(SaveMultigraph(set, ini, "obsgr").ok());
  EXPECT_EQ(ini.ReadString("obsgr_multigraph", "mgparams", ""),
            "255 65535 32768 16711680 0 0 1 0 0 0 16777215 0");
  EXPECT_EQ(ini.ReadString("obsgr_multigraph", "seroptions", ""), set.DefaultSeriesOptions);
  // Eleven numbers instead of twelve: none of them is taken over, and the set still writes its
  // default text.
  ASSERT_TRUE(ini.WriteString("obsgr_multigraph", "mgparams", "1 2 3 4 5 6 7 8 9 10 11").ok());
  LoadMultigraph(set, ini, "obsgr");
  EXPECT_EQ(MultigraphParamsToText(set), set.DefaultParams);
  // Twelve numbers are accepted. The seventh, 0, becomes PointerOneColor, and the twelfth, 2,
  // becomes the colour mode.
  ASSERT_TRUE(ini.WriteString("obsgr_multigraph", "mgparams", "1 2 3 4 5 1 0 1 9 10 11 2").ok());
  LoadMultigraph(set, ini, "obsgr");
  EXPECT_EQ(set.ColorMode, 2);
  EXPECT_EQ(set.PointerOneColor, 0);
  // The second set keeps its defaults and its own random table.
  EXPECT_EQ(MultigraphParamsToText(f.view.SecondSetGraphs), set.DefaultParams);
}

// ---- The setup dialog.

struct Dialog {
  explicit Dialog(multigraph& set) {
    // Replaces the way the setup dialog is run: it is shown without blocking and its address kept,
    // so the test can work on the open dialog after ShowGraphicsSetup has returned.
    SetGraphicsSetupRunner([this](TsetMG& d) {
      dialog = &d;
      d.show();
      return 0;
    });
    ShowGraphicsSetup(set, &host);
  }
  // The runner is global and its lambda holds `this`, so it has to be removed before this object
  // is gone; a later test would otherwise call into a dead helper.
  ~Dialog() { SetGraphicsSetupRunner({}); }
  QWidget host;
  TsetMG* dialog = nullptr;
};

TEST(GraphicsSetup, ModesShowAndGreyThePaletteRows) {
  testing::MessageLanguageScope english(kLanguageEnglish);  // the captions checked are the English
  Fixture f;
  Dialog d(f.view.ObservedGraphs);
  TsetMG& g = *d.dialog;
  EXPECT_EQ(g.size(), QSize(330, 231));
  EXPECT_EQ(g.windowTitle(), "Graphics setup");
  auto box = [&](int k) { return g.findChild<TabcColorComboBox*>(QString("abcColorComboBox%1").arg(k)); };
  EXPECT_EQ(box(1)->count(), 42);
  // The handler is called by hand after the index is set, so the test does not depend on which
  // signal of the combo box is connected. The constant mode hides the four palette boxes and
  // leaves one colour row.
  g.ComboBox1->setCurrentIndex(1);
  g.ComboBox1Change();
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(box(k)->isVisible()) << k;
  EXPECT_TRUE(box(8)->isVisible());
  EXPECT_EQ(g.abcSuperLabel33->Caption(), "  Color");
  EXPECT_FALSE(g.abcSuperLabel35->isVisible());
  EXPECT_EQ(f.view.ObservedGraphs.ColorMode, 1);  // live
  // The random mode keeps the palette rows in sight but greys them, unlike the constant mode,
  // which hides them.
  g.ComboBox1->setCurrentIndex(2);
  g.ComboBox1Change();
  EXPECT_FALSE(g.GroupBox9->isEnabled());
  EXPECT_TRUE(box(1)->isVisible());
  EXPECT_FALSE(box(1)->isEnabled());
  EXPECT_EQ(g.abcSuperLabel33->Caption(), "  Min color");
  // Back to the interpolated palette: what the other two modes hid or greyed has to be usable
  // again.
  g.ComboBox1->setCurrentIndex(0);
  g.ComboBox1Change();
  EXPECT_TRUE(g.GroupBox9->isEnabled());
  EXPECT_TRUE(box(1)->isEnabled());
  testing::SaveScreenshot(g.grab().toImage(), "graphics_setup");
}

// The dialog previews on the graph view itself: it opens beside the view, not over
// it, the left side first (over the protocol grid of the main window); where every
// side would cover some, the one that covers least.
TEST(GraphicsSetup, OpensBesideTheViewItPreviews) {
  QDialog probe;
  probe.resize(330, 231);
  // Before its first show the frame is an estimate, larger than the dialog.
  const QSize d = WindowFrameSize(probe);
  ASSERT_GT(d.width(), 330);
  ASSERT_GT(d.height(), 231);
  struct Case {
    const char* name;
    QRect view, screen;
    QPoint expected;
  };
  // Screens are 800 x 600. In the first case there is room on the left, so the dialog ends where
  // the view begins, at 400 minus the frame width. In the second the view starts at 10 and ends at
  // 390, so the dialog starts at 390. In the third the view ends at 310, and the dialog goes
  // there.
  const Case cases[] = {
      {"room on the left", {400, 50, 380, 300}, {0, 0, 800, 600}, {400 - d.width(), 50}},
      {"room on the right only", {10, 50, 380, 300}, {0, 0, 800, 600}, {390, 50}},
      {"room below only", {10, 10, 780, 300}, {0, 0, 800, 600}, {10, 310}},
      {"room above only", {10, 300, 780, 300}, {0, 0, 800, 600}, {10, 300 - d.height()}},
      {"no room: the least covered", {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget view;
    view.setGeometry(c.view);
    QDialog dialog;
    dialog.resize(330, 231);
    PlaceBesideView(dialog, view, c.screen);
    EXPECT_EQ(dialog.pos(), c.expected);
    // pos() is the corner of the frame, so the rectangle is made with the frame size.
    const QRect placed(dialog.pos(), d);
    EXPECT_TRUE(c.screen.contains(placed));
    // Names that start with "room" must leave the view uncovered. "no room" does not match, since
    // there the view fills the screen and an overlap cannot be avoided.
    if (QString(c.name).startsWith("room")) {
      EXPECT_FALSE(placed.intersects(c.view));
    }
  }
  // The button beside "Параметры графиков" opens it so, and a change shows on the
  // uncovered curves at once.
  Fixture f;
  f.section.setGeometry(420, 40, 370, 300);
  // Two curves without points are enough here, as just their colours are looked at.
  f.view.ObservedGraphs.CurveCount = 2;
  RebuildCurves(f.view.ObservedGraphs);
  TsetMG* opened = nullptr;
  // The checks run inside the runner, while the dialog is open; it hides the dialog itself before
  // returning.
  SetGraphicsSetupRunner([&](TsetMG& d) {
    opened = &d;
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(d.frameGeometry().intersects(QRect(f.section.mapToGlobal(QPoint(0, 0)), f.section.size())))
        << d.frameGeometry().x() << "," << d.frameGeometry().y() << " " << d.frameGeometry().width() << "x"
        << d.frameGeometry().height() << " view " << f.section.mapToGlobal(QPoint(0, 0)).x();
    QTest::mouseClick(d.findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
    EXPECT_EQ(f.view.ObservedGraphs.Curves[1]->GetSeriesColor(), 0) << "live";
    d.hide();
    return 0;
  });
  f.view.SpeedButton26Click();
  // Removed before the test ends, because the lambda refers to locals of this test.
  SetGraphicsSetupRunner({});
  // Shows that the button did reach the runner; otherwise the checks inside it would not have run.
  EXPECT_NE(opened, nullptr);
}

TEST(GraphicsSetup, LineFlagGreysItsBoxAndDefaultRestoresTheFlags) {
  Fixture f;
  f.view.ObservedGraphs.CurveCount = 2;
  RebuildCurves(f.view.ObservedGraphs);
  Dialog d(f.view.ObservedGraphs);
  TsetMG& g = *d.dialog;
  auto* line = g.findChild<QCheckBox*>("CheckBox1");
  auto* box5 = g.findChild<TabcColorComboBox*>("abcColorComboBox5");
  EXPECT_FALSE(box5->isEnabled());
  QTest::mouseClick(line, Qt::LeftButton);
  EXPECT_TRUE(box5->isEnabled());
  EXPECT_EQ(f.view.ObservedGraphs.LineOneColor, 1);
  // Every line now black (box 5 shows the line colour 0).
  EXPECT_EQ(f.view.ObservedGraphs.Curves[1]->GetSeriesColor(), 0);
  // Without the flag the curve goes back to its palette colour, so the single colour covers the
  // palette without replacing it.
  QTest::mouseClick(line, Qt::LeftButton);
  EXPECT_FALSE(box5->isEnabled());
  EXPECT_EQ(f.view.ObservedGraphs.Curves[1]->GetSeriesColor(), f.view.ObservedGraphs.PaletteThird);
  // The flag is set once more so that the default button has something to undo.
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::mouseClick(g.findChild<QPushButton*>("Button2"), Qt::LeftButton);
  const multigraph& s = f.view.ObservedGraphs;
  EXPECT_EQ(s.LineOneColor, 0);
  EXPECT_EQ(s.PointerOneColor, 1);
  EXPECT_EQ(s.BorderOneColor, 0);
  EXPECT_FALSE(line->isChecked());
  EXPECT_TRUE(g.CheckBox2->isChecked());
  EXPECT_FALSE(box5->isEnabled());
}

TEST(GraphicsSetup, OptionsColourOutsideTheListJoinsItsBoxAndIsKept) {
  Fixture f;
  multigraph& set = f.view.ObservedGraphs;
  Dialog d0(set);
  // With no curves there is nothing to hand to an editor, so the button has to return without
  // doing anything.
  d0.dialog->Button1Click();  // no curves yet: nothing
  set.CurveCount = 2;
  RebuildCurves(set);
  Dialog d(set);
  TsetMG& g = *d.dialog;
  // The dialog's own hook stands in for the graphic editor and recolours the curve it is given;
  // the dialog then reads the colour back into the set.
  g.ShowGraphicEditor = [](chart::TChartSeries& s) { s.SetSeriesColor(0x123456); };
  g.Button1Click();
  EXPECT_EQ(set.LineColor, 0x123456);
  auto* box5 = g.findChild<TabcColorComboBox*>("abcColorComboBox5");
  // The list starts with 42 colours. The new one is not among them, so it is added as entry 43 and
  // selected.
  EXPECT_EQ(box5->count(), 43);
  EXPECT_EQ(box5->GetSelectedColor(), 0x123456);
  // Another change stores the dialog: the colour stays instead of turning black.
  g.CheckBox3->click();
  EXPECT_EQ(set.LineColor, 0x123456);
}

TEST(GraphicsSetup, OptionsOpensTheChartsGraphicEditorOnTheFirstCurve) {
  Fixture f;
  multigraph& set = f.view.ObservedGraphs;
  set.CurveCount = 2;
  RebuildCurves(set);
  chart::PanelSeries* edited = nullptr;
  // This time the chart's global hook is replaced and the dialog's own is left alone, so the test
  // follows the path the button takes by default.
  chart::ChartEditors().ShowGraphicEditor = [&](chart::PanelSeries& s) {
    edited = &s;
    dynamic_cast<chart::TLineSeries&>(s).SetSeriesColor(0x00ABCDEF);
  };
  Dialog d(set);
  d.dialog->Button1Click();
  // Reset before the assertion below, because a failing ASSERT leaves the test and the global hook
  // would keep a reference to `edited`.
  chart::ChartEditors().ShowGraphicEditor = nullptr;
  ASSERT_FALSE(set.Curves.empty());
  EXPECT_EQ(edited, static_cast<chart::PanelSeries*>(set.Curves[0].data()));
  // The graph view takes curve 0's style.
  EXPECT_EQ(set.LineColor, 0x00ABCDEF);
}

// ---- Graph build.

TEST(GraphBuild, Survey48IsoSpacingGivesSixCurvesWithTwinsAndLinks) {
  Fixture f;
  // The second set is the first times 1.1, so each twin's value can be computed from its main
  // curve.
  for (auto& r : f.model.Measurements) r[col::UI2] = r[col::UI] * 1.1;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  ASSERT_EQ(f.view.ObservedGraphs.Curves.size(), 6u);
  int points = 0;
  for (int i = 0; i < 6; ++i) {
    TLineSeries& c = f.Curve(i);
    points += c.PointCount();
    EXPECT_EQ(c.Title(), std::to_string(i + 1));
    EXPECT_TRUE(c.ShowInLegend());
    EXPECT_EQ(c.LinkedSeries.data(), &f.Twin(i));
    EXPECT_FALSE(f.Twin(i).ShowInLegend());
    EXPECT_EQ(f.Twin(i).LinePen().Style(), chart::psDot);
    EXPECT_EQ(f.Twin(i).PointCount(), c.PointCount());
    // PointRow leads from a plotted point back to its measurement. The build stores the plotted
    // coordinates in that row, so both directions have to agree.
    const std::int32_t r = multigraph::PointRow(c, 0);
    EXPECT_EQ(f.model.Measurements[r][col::GraphX], c.XValue(0));
    EXPECT_EQ(f.model.Measurements[r][col::GraphY], c.YValue(0));
    EXPECT_DOUBLE_EQ(f.Twin(i).YValue(0), 1.1 * c.YValue(0));
  }
  // The point counts add up to the number of survey rows, so the grouping neither loses a row nor
  // plots one twice.
  EXPECT_EQ(points, testing::kSurvey48Rows);
  EXPECT_EQ(f.section.Title().Text().at(0), "Графики кажущихся сопротивлений");
  EXPECT_TRUE(f.section.LeftAxis().Logarithmic());
  EXPECT_FALSE(f.section.LeftAxis().Inverted());
  EXPECT_TRUE(f.section.Legend().Visible());
  // The marker series has to stay last in the list after the curves have been added.
  EXPECT_EQ(f.section.SeriesList().back(), f.section.FMarkerSeries);
  testing::SaveScreenshot(f.image, "graphs_iso_spacing");
}

TEST(GraphBuild, IsoSourcesAndNormalisedJointIsoSources) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSource);
  // With this grouping there is one curve for each source pair of the model, named after the pair,
  // as "1 2" shows.
  EXPECT_EQ(static_cast<std::size_t>(f.view.ObservedGraphs.CurveCount), f.model.AbPairs.size());
  EXPECT_EQ(f.Curve(0).Title(), "1 2");
  testing::SaveScreenshot(f.image, "graphs_iso_sources");
  // Both flags ask for the groups to be worked out again; the parameter stays the same, so just
  // the grouping is passed as changed.
  f.model.RegroupPending = true;
  f.model.PseudoSectionDirty = true;
  f.Build(param::Resistivity, grouping::JointIsoSource, false, true);
  ASSERT_EQ(f.view.CurveFactors.size(), f.model.AbPairs.size());
  // Plotted against the source midpoint, times the curve's factor.
  const std::int32_t r = multigraph::PointRow(f.Curve(3), 0);
  const MeasurementRow& row = f.model.Measurements[r];
  const double mid = SourceMidpoint(row, f.model.Electrodes, f.model.Profiles);
  EXPECT_DOUBLE_EQ(f.Curve(3).XValue(0), row[col::ReceiverX] - mid);
  EXPECT_DOUBLE_EQ(f.Curve(3).YValue(0), row[col::Rho] * f.view.CurveFactors[3]);
  // The build sets the bottom axis range itself in this grouping.
  EXPECT_FALSE(f.section.BottomAxis().Automatic());
  testing::SaveScreenshot(f.image, "graphs_joint_iso_sources");
}

TEST(GraphBuild, AxisByParameterAndHiddenCurvesStayUntilTheParameterChanges) {
  Fixture f;
  f.Build(param::Quality, grouping::IsoSpacing);
  EXPECT_FALSE(f.section.LeftAxis().Logarithmic());
  f.Build(param::Resistivity, grouping::IsoSpacing);
  EXPECT_TRUE(f.section.LeftAxis().Logarithmic());
  // Hidden by the user. The next build has nothing changed and keeps the curve hidden; the one
  // after it changes the parameter and shows it again.
  f.Curve(2).SetActive(false);
  f.Build(param::Resistivity, grouping::IsoSpacing, false, false);
  EXPECT_FALSE(f.Curve(2).Active());
  f.Build(param::UI, grouping::IsoSpacing, true, false);
  EXPECT_TRUE(f.Curve(2).Active());
}

TEST(GraphBuild, ACurveDeletedElsewhereIsMadeAgainWithItsTwinLink) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  // The set holds guarded pointers, so a curve destroyed elsewhere turns null in the list instead
  // of dangling, and the next build can see the gap.
  delete &f.Curve(2);
  f.Build(param::Resistivity, grouping::IsoSpacing, false, false);
  ASSERT_FALSE(f.view.ObservedGraphs.Curves[2].isNull());
  EXPECT_GT(f.Curve(2).PointCount(), 0);
  EXPECT_EQ(f.Curve(2).LinkedSeries.data(), &f.Twin(2));
  // The pointer style callback is checked as well: without it the new curve would not show which
  // of its rows are selected.
  EXPECT_TRUE(static_cast<bool>(f.Curve(2).OnGetPointerStyle));
}

TEST(GraphBuild, RandomModeHasAColourForCurvesPastItsFirstTable) {
  Fixture f;
  multigraph& set = f.view.ObservedGraphs;
  set.ColorMode = colormode::Random;
  // Four colours for ten curves: the table has to grow before curves 4..9 can take an entry.
  set.RandomColors = RandomColorTable(4);  // as if 10001 curves were few
  set.CurveCount = 10;
  RebuildCurves(set);
  ASSERT_EQ(set.Curves.size(), 10u);
  EXPECT_EQ(set.RandomColors.size(), 10u);
  EXPECT_EQ(set.Curves[9]->GetSeriesColor(), set.RandomColors.At(9));
}

// ---- Selection.

TEST(GraphSelection, CtrlDragSelectsStrictlyInsideAndNeverZooms) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  TLineSeries& c = f.Curve(0);
  for (int i = 1; i < 6; ++i) f.Curve(i).SetActive(false);  // only active curves count
  const QPoint a = f.PixelOf(c, 2), b = f.PixelOf(c, 6);
  const double minBefore = f.section.BottomAxis().Minimum();
  // The rectangle starts 2 px left of point 2 and ends 2 px left of point 6, so points 2 to 5 lie
  // inside and 6 outside: four rows. The 40 px above and below give it height.
  f.panel().MouseDown(chart::mbLeft, chart::ssLeft | chart::ssCtrl, a.x() - 2, a.y() - 40);
  f.panel().MouseMove(chart::ssLeft | chart::ssCtrl, b.x() - 2, b.y() + 40);
  f.panel().MouseUp(chart::mbLeft, chart::ssCtrl, b.x() - 2, b.y() + 40);
  // The same mouse path zooms when Ctrl is not held, so the axis has to be shown unchanged and not
  // just the selection correct.
  EXPECT_EQ(f.section.BottomAxis().Minimum(), minBefore);
  EXPECT_FALSE(f.section.IsZoomed);
  // Points 2..5 of curve 0 lie inside; point 6 sits right of the rectangle.
  EXPECT_EQ(f.Selected(), 4);
  EXPECT_EQ(f.model.Measurements[multigraph::PointRow(c, 2)][col::Selected], 1);
  EXPECT_EQ(f.model.Measurements[multigraph::PointRow(c, 6)][col::Selected], 0);
  EXPECT_EQ(f.refreshed.size(), 4u);
  // One refresh of the grid for the rectangle: per row, 20,000 rows refitted the
  // grid's columns 20,000 times while the user waited.
  EXPECT_EQ(f.grid.batches.size(), 1u);
  // Without Ctrl the drag zooms.
  f.panel().MouseDown(chart::mbLeft, chart::ssLeft, a.x(), a.y() - 40);
  f.panel().MouseMove(chart::ssLeft, b.x(), b.y() + 40);
  f.panel().MouseUp(chart::mbLeft, 0, b.x(), b.y() + 40);
  EXPECT_TRUE(f.section.IsZoomed);
}

TEST(GraphSelection, AltInTheSchemeNeitherZoomsNorSelects) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  // The curves are built first and the mode is switched afterwards, so there are points within
  // reach that the gesture must leave alone.
  f.model.ViewMode = 0;
  const QPoint a = f.PixelOf(f.Curve(0), 2);
  f.panel().MouseDown(chart::mbLeft, chart::ssLeft | chart::ssAlt, a.x() - 30, a.y() - 40);
  f.panel().MouseMove(chart::ssLeft | chart::ssAlt, a.x() + 60, a.y() + 40);
  f.panel().MouseUp(chart::mbLeft, chart::ssAlt, a.x() + 60, a.y() + 40);
  EXPECT_FALSE(f.section.IsZoomed);
  EXPECT_EQ(f.Selected(), 0);
  EXPECT_FALSE(f.view.BrushCursorShown());
}

TEST(GraphSelection, BrushSelectsWithLeftDeselectsWithRightAndMissesAtTheRadius) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  TLineSeries& c = f.Curve(0);
  const QPoint p = f.PixelOf(c, 10);
  const std::size_t row = static_cast<std::size_t>(multigraph::PointRow(c, 10));
  // 7 px away with radius 7: missed.
  f.view.PseudoSection2d1MouseDown(chart::mbLeft, chart::ssAlt, p.x() + 7, p.y());
  EXPECT_EQ(f.model.Measurements[row][col::Selected], 0);
  // One pixel nearer is a hit: the distance has to be smaller than the radius, so 6 counts and 7
  // does not.
  f.view.PseudoSection2d1MouseDown(chart::mbLeft, chart::ssAlt, p.x() + 6, p.y());
  EXPECT_EQ(f.model.Measurements[row][col::Selected], 1);
  EXPECT_TRUE(f.view.BrushCursorShown());
  EXPECT_EQ(f.view.BrushCursorCenter(), QPoint(p.x() + 6, p.y()));
  f.Paint();
  testing::SaveScreenshot(f.image, "graphs_brush");
  // The cursor is drawn over the picture, not into it.
  EXPECT_EQ(f.image.pixel(p.x() + 6, p.y() - 7), QColor(Qt::black).rgb());
  // The right button uses the same brush but clears the selection.
  f.view.PseudoSection2d1MouseDown(chart::mbRight, chart::ssAlt, p.x(), p.y());
  EXPECT_EQ(f.model.Measurements[row][col::Selected], 0);
  // Releasing Alt clears the cursor.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(&f.section, &release);
  EXPECT_FALSE(f.view.BrushCursorShown());
}

TEST(GraphSelection, PressedCurveShowsAloneWithItsTwinUntilRelease) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  // Curve 4 is hidden beforehand together with its twin, to show that the release restores the
  // earlier state and does not simply show every curve.
  f.Curve(4).SetActive(false);
  f.Twin(4).SetActive(false);
  f.view.PseudoSection2d1ClickSeries(f.Curve(1), 3, chart::mbLeft, chart::ssLeft, 0, 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(f.Curve(i).Active(), i == 1) << i;
    EXPECT_EQ(f.Twin(i).Active(), i == 1) << i;
  }
  // Hiding the other curves would rescale an automatic axis and move the pressed curve, so the
  // scale is held until the release.
  EXPECT_TRUE(f.section.LeftAxis().ScaleFrozen());
  // The grid's current row moved to the clicked point's row.
  EXPECT_EQ(f.currentGridRow, multigraph::PointRow(f.Curve(1), 3) + 1);
  // The release ends the solo view, and each press in this test needs one before the next.
  f.view.PseudoSection2d1MouseUp();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Curve(i).Active(), i != 4) << i;
  EXPECT_FALSE(f.section.LeftAxis().ScaleFrozen());
  EXPECT_EQ(f.Selected(), 0);
  // The right button also toggles the row's selection.
  f.view.PseudoSection2d1ClickSeries(f.Curve(1), 3, chart::mbRight, chart::ssRight, 0, 0);
  f.view.PseudoSection2d1MouseUp();
  EXPECT_EQ(f.Selected(), 1);
}

TEST(GraphSelection, SchemeClicksStepThroughCoincidentRowsAndRightClicksToggle) {
  Fixture f;
  f.model.ViewMode = 0;
  // Three rows at one scheme position.
  for (int k : {5, 9, 20}) {
    f.model.Measurements[k][col::PositionX] = 50;
    f.model.Measurements[k][col::Depth] = 4;
  }
  // No row has a node number, so the clicked point finds its rows by position 50 and depth 4
  // alone.
  for (auto& r : f.model.Measurements) r[col::Node] = 0;
  f.section.FGridSeries->AddXYValue(50, 4);
  // Grid row 1 is measurement 0, which is not among the three, so the first click starts with
  // measurement 5. Each further click takes the next one, and after 20 it begins again at 5.
  f.currentGridRow = 1;
  std::vector<int> visited;
  for (int k = 0; k < 4; ++k) {
    f.view.PseudoSection2d1ClickSeries(*f.section.FGridSeries, 0, chart::mbLeft, chart::ssLeft, 0, 0);
    visited.push_back(f.currentGridRow - 1);
  }
  EXPECT_EQ(visited, (std::vector<int>{5, 9, 20, 5}));
  // The fourth click has left measurement 5 current, and that is the row the right button toggles.
  f.view.PseudoSection2d1ClickSeries(*f.section.FGridSeries, 0, chart::mbRight, chart::ssRight, 0, 0);
  EXPECT_EQ(f.model.Measurements[5][col::Selected], 1);
  f.view.PseudoSection2d1ClickSeries(*f.section.FGridSeries, 0, chart::mbRight, chart::ssRight, 0, 0);
  EXPECT_EQ(f.model.Measurements[5][col::Selected], 0);
}

// A gesture that ticks or unticks rows is an undo step of its own: the step is
// taken once, before the first row changes; a click that only moves to a row
// takes none.
TEST(GraphSelection, AGestureThatTicksRowsTakesItsUndoStepFirst) {
  struct Gesture {
    const char* name;
    std::function<void(Fixture&)> make;
    bool ticks;
  };
  // Sets up one scheme point with measurement 5 under it. It runs after the graph build, inside
  // the gesture, so the scheme cases share the loop below.
  const auto scheme = [](Fixture& f) {
    f.model.ViewMode = 0;
    f.model.Measurements[5][col::PositionX] = 50;
    f.model.Measurements[5][col::Depth] = 4;
    for (auto& r : f.model.Measurements) r[col::Node] = 0;
    f.section.FGridSeries->AddXYValue(50, 4);
  };
  const Gesture gestures[] = {
      {"a Ctrl rectangle over the graphs",
       [](Fixture& f) {
         const QPoint a = f.PixelOf(f.Curve(0), 2), b = f.PixelOf(f.Curve(0), 6);
         f.panel().MouseDown(chart::mbLeft, chart::ssLeft | chart::ssCtrl, a.x() - 2, a.y() - 40);
         f.panel().MouseMove(chart::ssLeft | chart::ssCtrl, b.x() - 2, b.y() + 40);
         f.panel().MouseUp(chart::mbLeft, chart::ssCtrl, b.x() - 2, b.y() + 40);
       },
       true},
      {"the brush",
       [](Fixture& f) {
         const QPoint p = f.PixelOf(f.Curve(0), 10);
         f.view.PseudoSection2d1MouseDown(chart::mbLeft, chart::ssAlt, p.x(), p.y());
       },
       true},
      {"the brush beside every point",
       [](Fixture& f) {
         const QPoint p = f.PixelOf(f.Curve(0), 10);
         // 300 px above the point the brush reaches nothing, so no undo step may be taken although
         // the gesture itself is a brush stroke.
         f.view.PseudoSection2d1MouseDown(chart::mbLeft, chart::ssAlt, p.x(), p.y() - 300);
       },
       false},
      {"a right click on a curve's point",
       [](Fixture& f) {
         f.view.PseudoSection2d1ClickSeries(f.Curve(1), 3, chart::mbRight, chart::ssRight, 0, 0);
         f.view.PseudoSection2d1MouseUp();
       },
       true},
      {"Ctrl and a right click on a curve",
       [](Fixture& f) {
         f.view.PseudoSection2d1ClickSeries(f.Curve(1), 3, chart::mbRight, chart::ssRight | chart::ssCtrl, 0, 0);
         f.view.PseudoSection2d1MouseUp();
       },
       true},
      {"a left click on a curve's point",
       [](Fixture& f) {
         f.view.PseudoSection2d1ClickSeries(f.Curve(1), 3, chart::mbLeft, chart::ssLeft, 0, 0);
         f.view.PseudoSection2d1MouseUp();
       },
       false},
      {"a right click in the scheme",
       [scheme](Fixture& f) {
         scheme(f);
         f.view.PseudoSection2d1ClickSeries(*f.section.FGridSeries, 0, chart::mbRight, chart::ssRight, 0, 0);
       },
       true},
      {"a left click in the scheme",
       [scheme](Fixture& f) {
         scheme(f);
         f.view.PseudoSection2d1ClickSeries(*f.section.FGridSeries, 0, chart::mbLeft, chart::ssLeft, 0, 0);
       },
       false},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    // A new fixture for each gesture: ticked rows and a changed view mode would otherwise carry
    // over to the next.
    Fixture f;
    f.Build(param::Resistivity, grouping::IsoSpacing);
    std::vector<int> selectedAtStep;
    // Stores how many rows are ticked when the step is taken. The expected {0} says two things:
    // there was one step, and it came before the first change.
    f.grid.onUndoStep = [&] { selectedAtStep.push_back(f.Selected()); };
    g.make(f);
    if (g.ticks) {
      EXPECT_EQ(selectedAtStep, std::vector<int>{0}) << "one step, before any row was ticked";
      EXPECT_GT(f.Selected(), 0) << "the gesture ticked rows";
    } else {
      EXPECT_TRUE(selectedAtStep.empty());
      EXPECT_EQ(f.Selected(), 0);
    }
  }
}

TEST(GraphSelection, HighlightModeOneDrawsUnselectedFramesTwiceAsWide) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  QMenu protocol;
  f.view.AddHighlightMenu(protocol);
  // One selected point and one unselected neighbour on the same curve, so both widths can be read
  // from the same pointer.
  f.model.Measurements[multigraph::PointRow(f.Curve(0), 0)][col::Selected] = 1;
  protocol.findChild<QAction*>("N58")->trigger();
  EXPECT_EQ(f.model.HighlightMode, 1);
  EXPECT_TRUE(protocol.findChild<QAction*>("N58")->isChecked());
  EXPECT_FALSE(protocol.findChild<QAction*>("N57")->isChecked());
  // CurvePointStyle sets the curve's shared pointer for the given point, so the width has to be
  // read before the next point is styled.
  f.view.CurvePointStyle(f.Curve(0), 0);
  EXPECT_EQ(f.Curve(0).Pointer().Pen().Width(), 1);
  f.view.CurvePointStyle(f.Curve(0), 1);
  EXPECT_EQ(f.Curve(0).Pointer().Pen().Width(), 2);
  // The merge dialog at spin 3 marks spacing group 2 with right triangles.
  f.view.MergeDialogSpin = [] { return std::optional<int>(3); };
  EXPECT_EQ(f.view.CurvePointStyle(f.Curve(2), 0), chart::psRightTriangle);
  EXPECT_EQ(f.view.CurvePointStyle(f.Curve(1), 0), chart::psCircle);
}

// A chart draws a point's marker with the pen its pointer prepared and the point's
// style then set: a selected point's wide frame must not take the narrow frame's
// ends and joins of the point styled before it, nor the other way round.
TEST(GraphSelection, APointsFramePenOwesNothingToThePointStyledBeforeIt) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  TLineSeries& curve = f.Curve(0);
  f.model.Measurements[multigraph::PointRow(curve, 1)][col::Selected] = 1;
  chart::TCanvas3D& canvas = f.section.Canvas();
  // First index: the point styled before; second index: the point being drawn. Equal columns mean
  // that the earlier point left nothing behind.
  chart::PenState pens[2][2];
  for (int before : {0, 1}) {
    for (int point : {0, 1}) {
      f.view.CurvePointStyle(curve, before);
      // Puts the pen of the earlier point on the canvas, as drawing its marker would, before the
      // pointer is styled for the next one.
      curve.Pointer().PrepareCanvas(canvas, clRed);
      f.view.CurvePointStyle(curve, point);
      pens[before][point] = canvas.Pen();
    }
  }
  for (int point : {0, 1}) EXPECT_TRUE(pens[0][point] == pens[1][point]) << "point " << point;
  EXPECT_EQ(pens[0][0].width, 1);
  // Without highlight mode one the selected point has the wide frame, the reverse of that mode.
  EXPECT_EQ(pens[0][1].width, 2);
  EXPECT_EQ(pens[0][1].color, curve.Pointer().Pen().Color());
}

// ---- Wheel.

void Wheel(Fixture& f, QPoint at, int delta, Qt::KeyboardModifiers mods, bool* accepted) {
  // The angle goes into the vertical delta, where Qt reports 120 for one notch of a common wheel;
  // negative turns towards the user.
  QWheelEvent e(at, f.section.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  // The event starts as not accepted, so an accepted one afterwards shows that a handler took it.
  e.setAccepted(false);
  QCoreApplication::sendEvent(&f.section, &e);
  if (accepted) *accepted = e.isAccepted();
}

TEST(GraphWheel, LegendSlidesTheActiveCurvesAndTheScrollBar) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSource);
  const int n = f.view.ObservedGraphs.CurveCount;
  // At least ten curves leave room to slide the window of five.
  ASSERT_GE(n, 10);
  for (int i = 0; i < n; ++i) f.Curve(i).SetActive(i < 5);
  // Painting brings the legend bounds and the scroll bar up to date before they are read.
  f.Paint();
  const chart::TRect l = f.section.Legend().ShapeBounds;
  const QPoint inLegend((l.Left + l.Right) / 2, (l.Top + l.Bottom) / 2);
  ASSERT_EQ(f.view.PointInPseudoSection(inLegend.x(), inLegend.y()), 1);
  const int position = f.section.FLegendScrollBar->GetPosition();
  bool accepted = false;
  // One notch down moves the active curves from 0..4 to 1..5, the twins with them, and the scroll
  // bar by one.
  Wheel(f, inLegend, -120, Qt::NoModifier, &accepted);
  EXPECT_TRUE(accepted);
  for (int i = 0; i < n; ++i) EXPECT_EQ(f.Curve(i).Active(), i >= 1 && i <= 5) << i;
  for (int i = 0; i < n; ++i) EXPECT_EQ(f.Twin(i).Active(), i >= 1 && i <= 5) << i;
  EXPECT_EQ(f.section.FLegendScrollBar->GetPosition(), position + 1);
  Wheel(f, inLegend, 120, Qt::NoModifier, &accepted);
  for (int i = 0; i < n; ++i) EXPECT_EQ(f.Curve(i).Active(), i < 5) << i;
  // With the last curve active the wheel is not handled.
  for (int i = 0; i < n; ++i) f.Curve(i).SetActive(i == n - 1);
  Wheel(f, inLegend, -120, Qt::NoModifier, &accepted);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(f.Curve(n - 1).Active());
}

TEST(GraphWheel, AltWheelSizesTheBrushOverTheGraphPlotOnly) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  const SectionRect p = f.section.PlotRect();
  const QPoint inPlot((p.left + p.right) / 2, (p.top + p.bottom) / 2);
  bool accepted = false;
  // More notches than needed, to run into the upper limit of 30; the way back ends at the lower
  // limit of 3.
  for (int k = 0; k < 40; ++k) Wheel(f, inPlot, 120, Qt::AltModifier, &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(f.view.BrushRadius, 30);
  EXPECT_TRUE(f.view.BrushCursorShown());
  for (int k = 0; k < 40; ++k) Wheel(f, inPlot, -120, Qt::AltModifier, &accepted);
  EXPECT_EQ(f.view.BrushRadius, 3);
  // In another view mode the radius stays as it is, but the event is still accepted.
  f.model.ViewMode = 1;
  Wheel(f, inPlot, 120, Qt::AltModifier, &accepted);
  EXPECT_EQ(f.view.BrushRadius, 3);
  EXPECT_TRUE(accepted);
}

// ---- The curves' look from the chart.

// The first point of the legend whose item is the given one.
QPoint LegendItemPoint(Fixture& f, int item) {
  // Goes down the middle of the legend and asks the chart itself what lies there, so the test does
  // not need the height of an item. (-1, -1) means the item is not shown, and callers have to
  // check for it.
  const chart::TRect l = f.section.Legend().ShapeBounds;
  const int x = (l.Left + l.Right) / 2;
  for (int y = l.Top; y <= l.Bottom; ++y) {
    const chart::TChartClickedPart part = f.section.FindClickedPart(x, y, false);
    if (part.Part == chart::cpLegend && part.PointIndex == item) return {x, y};
  }
  return {-1, -1};
}

TEST(GraphEditing, ShiftRightOnACurvePointEditsOrRestoresTheLookOfEveryCurve) {
  Fixture f;
  for (auto& r : f.model.Measurements) r[col::UI2] = r[col::UI] * 1.1;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  multigraph& set = f.view.ObservedGraphs;
  const int defaultSize = f.Curve(0).Pointer().HorizSize();
  std::vector<QString> captions;
  QString pick = "Options";
  // Replaces the running of the popup menu: it notes the captions and returns the action named in
  // `pick`. A null result, when nothing matches, stands for a menu closed without a choice.
  f.section.PopupExec = [&](QMenu& menu) -> QAction* {
    captions.clear();
    QAction* chosen = nullptr;
    for (QAction* a : menu.actions()) {
      captions.push_back(a->text());
      if (a->text() == pick) chosen = a;
    }
    return chosen;
  };
  chart::PanelSeries* edited = nullptr;
  chart::ChartEditors().ShowGraphicEditor = [&](chart::PanelSeries& s) {
    edited = &s;
    dynamic_cast<TLineSeries&>(s).Pointer().SetHorizSize(defaultSize + 3);
  };
  const int selected = f.Selected();
  // On a twin's point too: the main curve is edited.
  for (bool twin : {false, true}) {
    edited = nullptr;
    TLineSeries& pressed = twin ? f.Twin(3) : f.Curve(2);
    ASSERT_GT(pressed.PointCount(), 1);
    const QPoint p = f.PixelOf(pressed, 1);
    // The curve the chart finds there (curves may meet at a point), as its main curve.
    const chart::TChartClickedPart part = f.section.FindClickedPart(p.x(), p.y(), false);
    ASSERT_EQ(part.Part, chart::cpSeries);
    TLineSeries* expected = nullptr;
    // A hit on a twin counts for the main curve with the same index, since that is the one offered
    // for editing.
    for (int i = 0; i < set.CurveCount; ++i)
      if (part.ASeries == static_cast<chart::PanelSeries*>(&f.Curve(i)) ||
          part.ASeries == static_cast<chart::PanelSeries*>(&f.Twin(i)))
        expected = &f.Curve(i);
    ASSERT_NE(expected, nullptr);
    QTest::mousePress(&f.section, Qt::RightButton, Qt::ShiftModifier, p);
    QTest::mouseRelease(&f.section, Qt::RightButton, Qt::ShiftModifier, p);
    EXPECT_EQ(captions, (std::vector<QString>{"Options", "Default"}));
    EXPECT_EQ(edited, expected);
    // The edited look goes from one curve to the whole set, not just to the one pressed.
    for (int i = 0; i < set.CurveCount; ++i) EXPECT_EQ(f.Curve(i).Pointer().HorizSize(), defaultSize + 3) << i;
    // The press was the menu's: no row changed its selection.
    EXPECT_EQ(f.Selected(), selected);
  }
  // The look stays through the next build and goes to the settings file.
  f.Build(param::Resistivity, grouping::IsoSpacing, false, false);
  EXPECT_EQ(f.Curve(5).Pointer().HorizSize(), defaultSize + 3);
  EXPECT_NE(set.SeriesOptions, set.DefaultSeriesOptions);
  pick = "Default";
  edited = nullptr;
  const QPoint p = f.PixelOf(f.Curve(1), 0);
  QTest::mousePress(&f.section, Qt::RightButton, Qt::ShiftModifier, p);
  // Default restores the starting look directly, without opening an editor.
  EXPECT_EQ(edited, nullptr);
  EXPECT_EQ(set.SeriesOptions, set.DefaultSeriesOptions);
  for (int i = 0; i < set.CurveCount; ++i) EXPECT_EQ(f.Curve(i).Pointer().HorizSize(), defaultSize) << i;
  chart::ChartEditors().ShowGraphicEditor = nullptr;
}

TEST(GraphEditing, RightPressOnALegendItemOpensTheGraphicEditorOnItsCurve) {
  Fixture f;
  f.Build(param::Resistivity, grouping::IsoSpacing);
  chart::PanelSeries* edited = nullptr;
  chart::ChartEditors().ShowGraphicEditor = [&](chart::PanelSeries& s) {
    edited = &s;
    dynamic_cast<TLineSeries&>(s).Pointer().SetVertSize(6);
  };
  bool menu = false;
  // Notes whether a popup opened at all; on a legend item the press has to go straight to the
  // editor.
  f.section.PopupExec = [&](QMenu&) -> QAction* {
    menu = true;
    return nullptr;
  };
  const QPoint item = LegendItemPoint(f, 4);
  // A y of -1 means the item was not found, and a press there would test nothing.
  ASSERT_GE(item.y(), 0);
  QTest::mousePress(&f.section, Qt::RightButton, Qt::NoModifier, item);
  QTest::mouseRelease(&f.section, Qt::RightButton, Qt::NoModifier, item);
  EXPECT_FALSE(menu);
  EXPECT_EQ(edited, &f.Curve(4));
  for (int i = 0; i < f.view.ObservedGraphs.CurveCount; ++i) EXPECT_EQ(f.Curve(i).Pointer().VertSize(), 6) << i;
  // Outside the graph view the chart's own rule (locked series) holds.
  edited = nullptr;
  // The same press on the same pixel, with just the view mode changed, so the different result
  // comes from the mode.
  f.model.ViewMode = 0;
  QTest::mousePress(&f.section, Qt::RightButton, Qt::NoModifier, item);
  EXPECT_EQ(edited, nullptr);
  // The hook is global and refers to locals of this test, so it is cleared before they go out of
  // scope.
  chart::ChartEditors().ShowGraphicEditor = nullptr;
}

}  // namespace
}  // namespace tarv
