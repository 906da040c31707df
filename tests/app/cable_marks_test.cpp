// The cable chart beside the protocol marks the electrodes of the protocol's
// current row. Every command that changes the rows or moves the electrodes leaves
// the marks of the current row as the survey holds it then: no mark of a row that
// went or changed stays.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "chart/chart_line_series.h"
#include "display/display_view.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "grid/ext_string_grid.h"
#include "model/protocol_table.h"
#include "platform/file_io.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

class CableMarks : public testing::ShownMainWindowTest {
 public:
  // The sample survey (12 electrodes on a slope, 31 measured rows) opened, the
  // protocol page in front with the cable chart beside the grid.
  void Start() {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
    ShowWindow(1200, 800);
    OpenProject(bytes, "survey.qkp");
    ASSERT_EQ(form->model().Measurements.size(), 31u);
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    testing::ClickButton(*form, "abcToolbarButton9");
    QApplication::processEvents();
    ASSERT_TRUE(form->findChild<QWidget*>("TabSheet1")->isAncestorOf(form->cableTab()->chart()));
  }
  grid::TExtStringGrid& Grid() const { return form->protocolTab().Grid(); }
  DisplayBuilder& Display() const { return *dynamic_cast<AppServices&>(form->services()).display(); }

  // The cable chart's marks as plotted (the series keeps them in the order of x).
  std::vector<MarkPoint> Shown() const {
    const chart::TPointSeries& s = *form->cableTab()->currentRowSeries();
    std::vector<MarkPoint> marks;
    for (int i = 0; i < s.PointCount(); ++i)
      marks.push_back({s.XValue(i), s.YValue(i), static_cast<std::int32_t>(s.ValueColor(i)), s.PointLabel(i)});
    return Ordered(marks);
  }
  static std::vector<MarkPoint> Ordered(std::vector<MarkPoint> marks) {
    std::stable_sort(marks.begin(), marks.end(), [](const MarkPoint& a, const MarkPoint& b) { return a.x < b.x; });
    return marks;
  }
  // The marks of the grid's current row as the survey holds it now; none without a row.
  std::vector<MarkPoint> OfCurrentRow() const {
    const std::int32_t t = form->protocolTab().RowIndex().TableRowOf(Grid().GridCurrentRow());
    if (t == ProtocolRowIndex::kNone || static_cast<std::size_t>(t) >= form->model().Measurements.size()) return {};
    const auto marks = CurrentMeasurementMarks(form->model(), Display().GatherControls(), t, true, kViewGreen,
                                               Display().Section().LeftAxis().Minimum());
    return marks ? Ordered(marks->cable) : std::vector<MarkPoint>{};
  }
  // The user moves to grid row `row`: the row change marks it.
  void MoveTo(int row) {
    Grid().SetGridCurrentRow(row == 1 ? 2 : 1);
    Grid().SetGridCurrentRow(row);
    QApplication::processEvents();
  }
  void Click(const char* button) {
    testing::ClickButton(*form, button);
    QApplication::processEvents();
  }
  // The undo timer's look at the model.
  void Tick() { QMetaObject::invokeMethod(form->findChild<QTimer*>("Timer2"), "timeout", Qt::DirectConnection); }
  // The electrode number typed into a cell of the current row, Enter.
  void Type(int col, const std::string& text) {
    grid::TExtStringGrid& g = Grid();
    ASSERT_TRUE(g.MoveCurrentCell(col, g.GridCurrentRow()));
    QTest::keyClicks(&g, QString::fromStdString(text));
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor ? editor : static_cast<QWidget*>(&g), Qt::Key_Return);
    QApplication::processEvents();
  }
};

std::string Describe(const std::vector<MarkPoint>& marks) {
  std::string s;
  for (const MarkPoint& m : marks) s += "(" + std::to_string(m.x) + ", " + std::to_string(m.y) + ", " + m.label + ") ";
  return s.empty() ? "none" : s;
}

struct RowCommand {
  const char* name;
  // What comes before the row is marked, and the grid row then made current.
  std::function<void(CableMarks&)> arrange;
  int gridRow;
  // The command; the marks shown before it are no longer the current row's after it.
  std::function<void(CableMarks&)> run;
  // What the user does on the marked row before the command, if anything.
  std::function<void(CableMarks&)> before = [](CableMarks&) {};
};

TEST_F(CableMarks, EveryChangeOfTheRowsLeavesTheMarksOfTheCurrentRowAsItIsNow) {
  const auto none = [](CableMarks&) {};
  const std::vector<RowCommand> commands = {
      {"an electrode of the row typed, then undone", [](CableMarks& t) { t.Tick(); }, 4,
       [](CableMarks& t) { t.Click("abcToolbarButton5"); },
       [](CableMarks& t) {
         t.prompt->AnswerYes();  // the row's measured values go
         t.Type(pcol::A, "9");
         t.Tick();
       }},
      {"the row deleted", none, 4, [](CableMarks& t) { t.Click("SpeedButton16"); }},
      {"a copy of the row before added in its place", none, 4, [](CableMarks& t) { t.Click("SpeedButton15"); }},
      {"the last row deleted", none, 31, [](CableMarks& t) { t.Click("SpeedButton16"); }},
      {"every row deleted", none, 1,
       [](CableMarks& t) {
         while (!t.form->model().Measurements.empty()) t.Click("SpeedButton16");
       }},
      {"a new protocol", none, 4, [](CableMarks& t) { t.Click("SpeedButton7"); }},
      {"the rows sorted",
       [](CableMarks& t) {
         MeasurementTable& rows = t.form->model().Measurements;
         std::reverse(rows.begin(), rows.end());
         t.form->protocolTab().FillProtocolGrid(1);
       },
       10, [](CableMarks& t) { t.Click("SpeedButton13"); }},
      {"the cable turned end for end", none, 4, [](CableMarks& t) { t.Click("abcToolbarButton10"); }},
      {"a relief imported",
       [](CableMarks& t) {
         t.form->cableTab()->setReliefFileName(t.dir.Write("relief.txt", "0 60\r\n30 120\r\n"));
       },
       4, [](CableMarks& t) { t.form->findChild<QAction*>("N67")->trigger(); }},
  };
  for (const RowCommand& c : commands) {
    SCOPED_TRACE(c.name);
    TearDown();
    Start();
    c.arrange(*this);
    MoveTo(c.gridRow);
    c.before(*this);
    const std::vector<MarkPoint> before = Shown();
    ASSERT_FALSE(before.empty()) << "the electrodes of the row marked";
    ASSERT_EQ(before, OfCurrentRow());
    c.run(*this);
    QApplication::processEvents();
    const std::vector<MarkPoint> now = OfCurrentRow();
    ASSERT_NE(now, before) << "the command left the current row's marks as they were";
    EXPECT_EQ(Shown(), now) << "shown: " << Describe(Shown()) << "\nthe current row's: " << Describe(now);
  }
}

// The marks stay off the chart where none were shown: the cable tab clears them, and
// a change of the rows made there brings none back.
TEST_F(CableMarks, NoMarksComeBackWithoutARowChange) {
  Start();
  MoveTo(4);
  ASSERT_EQ(Shown().size(), 4u);
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet2"));
  QApplication::processEvents();
  ASSERT_TRUE(Shown().empty()) << "the cable tab shows no row's marks";
  Click("abcToolbarButton10");
  EXPECT_TRUE(Shown().empty()) << Describe(Shown());
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  QApplication::processEvents();
  Click("SpeedButton16");
  EXPECT_TRUE(Shown().empty()) << Describe(Shown());
  // The next row change marks again.
  MoveTo(5);
  EXPECT_EQ(Shown(), OfCurrentRow());
  EXPECT_EQ(Shown().size(), 4u);
}

}  // namespace
}  // namespace tarv
