// The cable tab of the real main window, driven by objectName: laying out cables,
// typing and right-clicks in the cable grid, relief, profiles, the undo timer.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QVariantAnimation>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <QToolButton>

#include "app/cable_tab.h"
#include "app/main_window.h"
#include "model/cable_edit.h"
#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "grid/ext_string_grid.h"
#include "grid/inplace_edit.h"
#include "model/messages.h"
#include "model/undo_history.h"
#include "platform/big_block_allocator.h"
#include "platform/memory_return.h"
#include "platform/ini_file.h"
#include "support/qt_fixtures.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace tarv {
namespace {

using grid::TExtStringGrid;

// Answers from the script; `onAsk` runs first, as a timer firing inside a dialog.
class TickingPrompt : public ScriptedPrompt {
 public:
  std::function<void()> onAsk;
  bool YesNo(std::string_view text) override {
    if (onAsk) onAsk();
    return ScriptedPrompt::YesNo(text);
  }
};

void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }

// A tick of the running timer, delivered as Qt delivers it.
void Fire(QTimer* timer) {
  QTimerEvent event(timer->timerId());
  QCoreApplication::sendEvent(timer, &event);
}

class CableTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
    Create();
  }
  void Create() {
    form_.reset();
    auto prompt = std::make_unique<TickingPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(false, std::move(prompt));
    form_->resize(1100, 760);
    form_->show();
    QApplication::processEvents();
    grid3_ = W<TExtStringGrid>("ExtStringGrid3");
    tab_ = form_->cableTab();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }

  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* button) { QTest::mouseClick(W<QToolButton>(button), Qt::LeftButton); }
  void SetMode(int mode) {
    W<QComboBox>("ComboBox21")->setCurrentIndex(mode);
    form_->ComboBox21Change();
  }
  void LayOut(int count, const char* spacing, int remotePairs) {
    W<QSpinBox>("SpinEdit1")->setValue(count);
    W<QLineEdit>("Edit1")->setText(spacing);
    W<QSpinBox>("SpinEdit13")->setValue(remotePairs);
    // A new cable replaces the survey: unsaved work is asked about, and let go here.
    if (form_->SurveyChangedSinceSave()) prompt_->AnswerChoice(Prompt::Answer::No);
    Click("SpeedButton18");
  }
  std::string Cell(int realCol, int row) const { return grid3_->GetCell(realCol, row); }
  std::vector<std::string> Column(int realCol) const {
    std::vector<std::string> out;
    for (int r = 1; r < grid3_->RowCount(); ++r) out.push_back(Cell(realCol, r));
    return out;
  }
  // Types into the cell at a displayed column and leaves it with Enter.
  void Type(int displayCol, int row, const char* text) {
    ASSERT_TRUE(grid3_->MoveCurrentCell(displayCol, row));
    grid3_->ShowInplaceEdit();
    QApplication::processEvents();
    ASSERT_TRUE(grid3_->InplaceEditor() && grid3_->InplaceEditor()->isVisible());
    grid3_->InplaceEditor()->SelectAll();
    QTest::keyClicks(grid3_->InplaceEditor()->Control(), text);
    QTest::keyClick(grid3_->InplaceEditor()->Control(), Qt::Key_Return);
    QApplication::processEvents();
  }
  void Escape() {
    if (grid3_->InplaceEditor() && grid3_->InplaceEditor()->isVisible()) {
      QTest::keyClick(grid3_->InplaceEditor()->Control(), Qt::Key_Escape);
    }
  }
  // A right-click in the middle of the cell at a displayed column.
  void RightClick(int displayCol, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const TRect r = grid3_->CellRectEx(displayCol, row);
    const QPoint inGrid = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + grid3_->ClientOrigin();
    QWidget* w = grid3_->childAt(inGrid);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::RightButton, mods, w->mapFrom(grid3_, inGrid));
    QApplication::processEvents();
  }
  elecarray& Electrodes() { return form_->model().Electrodes; }

  testing::TempDir dir_;
  TickingPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
  TExtStringGrid* grid3_ = nullptr;
  CableTab* tab_ = nullptr;
};

TEST_F(CableTabTest, TheTabCarriesItsSplitGridsAndButtons) {
  auto* split = W<QWidget>("abcTriSplit1");
  EXPECT_TRUE(grid3_->isVisible());
  EXPECT_TRUE(split->isAncestorOf(grid3_));
  EXPECT_TRUE(split->isAncestorOf(W<QSpinBox>("SpinEdit1")));
  EXPECT_TRUE(split->isAncestorOf(W<QComboBox>("ComboBox1")));
  EXPECT_TRUE(W<QWidget>("TabSheet1")->isAncestorOf(W<TExtStringGrid>("ExtStringGrid2")));
  EXPECT_NE(W<QToolButton>("abcToolbarButton10"), nullptr);
  EXPECT_NE(W<QToolButton>("abcToolbarButton5"), nullptr);
  EXPECT_EQ(W<QAction>("N67")->text(), "Импорт рельефа");
  EXPECT_EQ(W<QTimer>("Timer2")->interval(), 2000);
  EXPECT_TRUE(W<QTimer>("Timer2")->isActive());
  // An empty cable shows one blank row.
  EXPECT_EQ(grid3_->RowCount(), 2);
  EXPECT_EQ(Cell(1, 1), "");
}

TEST_F(CableTabTest, LaysOutACableBySwitchModeAndRefusesABadSpacing) {
  LayOut(24, "5", 2);
  ASSERT_EQ(Electrodes().size(), 28u);
  EXPECT_EQ(grid3_->RowCount(), 29);
  EXPECT_EQ(Cell(1, 1), "-10");
  EXPECT_EQ(Cell(1, 28), "125");
  EXPECT_EQ(Cell(4, 1), "-2");
  EXPECT_EQ(Cell(4, 28), "25");
  for (int row : {1, 2, 27, 28, 3, 26}) {
    bool state = false;
    ASSERT_TRUE(grid3_->GetCheckBoxState(5, row, state));
    EXPECT_EQ(state, row <= 2 || row >= 27) << row;
  }
  EXPECT_EQ(W<QLineEdit>("Edit9")->text(), "24_4_1.txt");
  EXPECT_EQ(W<QLabel>("StatusBar1Panel0")->text().toStdString(), Message(0) + "28/28" + Message(1) + "0/0");
  EXPECT_EQ(W<TExtStringGrid>("ExtStringGrid2")->GetCell(4, 28), "25");

  SetMode(3);
  LayOut(24, "5", 2);
  EXPECT_EQ(Cell(4, 1), "-1");
  EXPECT_EQ(Cell(4, 28), "26");

  LayOut(10, "abc", 0);
  EXPECT_EQ(prompt_->Messages().size(), 1u);
  EXPECT_EQ(Electrodes().size(), 28u);
  EXPECT_EQ(Cell(4, 28), "26");
}

TEST_F(CableTabTest, SurveyTypeHidesOrShowsY) {
  LayOut(4, "5", 0);
  auto* types = W<QComboBox>("ComboBox1");
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, true}, {0, false}};
  for (auto [type, shown] : cases) {
    types->setCurrentIndex(type);
    EXPECT_EQ(!grid3_->IsHiddenColumn(2), shown) << type;
  }
  // Displayed column 2 is Z while Y is hidden.
  Type(2, 2, "7");
  EXPECT_EQ(Electrodes()[1].z, 7);
  EXPECT_EQ(Electrodes()[1].y, 0);
  types->setCurrentIndex(1);
  Type(2, 3, "4");
  EXPECT_EQ(Electrodes()[2].y, 4);
}

TEST_F(CableTabTest, TypingInCellsFollowsTheColumnRules) {
  LayOut(6, "5", 1);  // electrode 0 and 7 remote
  Type(3, 3, "2.5");  // "инд" of a switched electrode
  EXPECT_EQ(Electrodes()[2].label, 1);
  EXPECT_EQ(grid3_->Row, 3);  // refused: the editor stays
  Escape();
  Type(2, 4, "1.5");  // Z
  EXPECT_EQ(Electrodes()[3].z, 1.5);
  EXPECT_EQ(Electrodes()[3].mirrorZ, -1.5);
  // A negative depth is refused with its reason: the old text back in the editor
  // open on the cell, the status line saying why.
  Type(2, 4, "-3");
  EXPECT_EQ(Electrodes()[3].z, 1.5);
  EXPECT_EQ(Electrodes()[3].mirrorZ, -1.5);
  EXPECT_EQ(Cell(3, 4), "1.50");
  EXPECT_EQ(grid3_->Row, 4);
  ASSERT_TRUE(grid3_->InplaceEditor() && grid3_->InplaceEditor()->isVisible());
  EXPECT_EQ(grid3_->InplaceEditor()->Text().toStdString(), "1.50");
  EXPECT_EQ(W<QLabel>("StatusBar1Panel2")->text().toStdString(), NegativeDepthNote());
  Escape();
  Type(1, 2, "abc");  // X
  EXPECT_EQ(Electrodes()[1].x, 0);
  Escape();
  Type(5, 5, "12.5");  // elevation
  EXPECT_EQ(Electrodes()[4].elevation, 12.5);
  EXPECT_EQ(Cell(6, 5), "12.50");
  // The remote check box raises the label and renews the protocol name.
  Type(3, 6, "1");  // label duplicates electrode 2's: shown in red
  EXPECT_EQ(Electrodes()[5].label, 1);
}

// A coordinate far from the others (just under the largest a cell takes) shows all
// its digits in the cable grid and in the electrodes beside the protocol, not "9999…".
TEST_F(CableTabTest, AFarCoordinateShowsAllItsDigits) {
  LayOut(6, "5", 0);
  Type(1, 3, "99999999");   // X
  Type(5, 3, "-99999999");  // elevation, Y hidden
  Type(2, 3, "12345678.5");  // Z
  struct Shown {
    TExtStringGrid* grid;
    int column;  // displayed
    const char* text;
  };
  auto* beside = W<TExtStringGrid>("ExtStringGrid2");
  const Shown shown[] = {{grid3_, 1, "99999999"}, {grid3_, 5, "-99999999"}, {grid3_, 2, "12345678.50"},
                         {beside, 1, "99999999"}, {beside, 3, "12345678.50"}};
  for (const Shown& s : shown) {
    EXPECT_EQ(s.grid->GetCell(s.grid->DisplayToRealColumn(s.column), 3), s.text);
    EXPECT_GE(s.grid->ColWidths(s.column), s.grid->TextColumnWidth(s.column, 3, s.text))
        << s.grid->objectName().toStdString() << " column " << s.column << " shows " << s.text << " whole";
  }
}

TEST_F(CableTabTest, RightClicksRespaceRenumberAndAverage) {
  LayOut(8, "5", 0);
  prompt_->AnswerInput("2");
  RightClick(1, 4);  // X of grid row 4
  EXPECT_EQ(Electrodes()[3].x, 15);
  EXPECT_EQ(Electrodes()[4].x, 17);
  EXPECT_EQ(Electrodes()[7].x, 23);
  EXPECT_EQ(Cell(1, 8), "23");
  EXPECT_EQ(prompt_->asked().back().kind, ScriptedPrompt::Kind::Input);

  for (auto& e : Electrodes()) e.label = 9;
  RightClick(3, 0);  // the "инд" header (Y hidden: displayed column 3)
  EXPECT_EQ(Column(4), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));

  Electrodes()[3].elevation = 100;
  Electrodes()[5].elevation = 104;
  RightClick(5, 5, Qt::ShiftModifier);
  EXPECT_EQ(Electrodes()[4].elevation, 102);
  EXPECT_EQ(Cell(6, 5), "102");
  EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 8);
}

TEST_F(CableTabTest, ElevationPopupInterpolatesAndReliefImportWarns) {
  LayOut(5, "5", 0);
  const double elevations[] = {0, 10, 0, 14, 0};
  for (int i = 0; i < 5; ++i) Electrodes()[i].elevation = elevations[i];
  RightClick(5, 2);  // elevation column: the popup
  auto* popup = W<QMenu>("PopupMenu3");
  EXPECT_TRUE(popup->isVisible());
  W<QAction>("N01")->trigger();
  popup->hide();
  EXPECT_EQ(Column(6), (std::vector<std::string>{"10", "10", "12", "14", "14"}));

  tab_->setReliefFileName(dir_.Write("relief.txt", "x z\r\n0 100\r\n5,0 101.5\r\n10, 102 word\r\nwords only\r\n"));
  W<QAction>("N67")->trigger();
  EXPECT_EQ(prompt_->Messages().back(), Message(97));
  EXPECT_EQ(Column(6), (std::vector<std::string>{"100", "101.50", "102", "14", "14"}));
}

TEST_F(CableTabTest, ChartPlanFollowsElevationsMarkingAndTheViewButton) {
  LayOut(4, "5", 0);  // the count box starts at 4
  Electrodes()[1].elevation = 3;
  Electrodes()[2].elevation = 3;
  Electrodes()[2].inProfile = 0;
  grid3_->MoveCurrentCell(1, 2);
  tab_->DrawCable(-1);
  const CableChartPlan& plan = tab_->chartPlan();
  ASSERT_EQ(plan.points.size(), 4u);
  EXPECT_EQ(plan.points[1].x, 4);
  EXPECT_EQ(plan.points[2].x, 9);
  EXPECT_EQ(plan.points[0].colour, CablePointColour::Blue);
  EXPECT_EQ(plan.points[1].colour, CablePointColour::Red);
  EXPECT_EQ(plan.points[2].colour, CablePointColour::Black);
  EXPECT_EQ(plan.points[2].shape, CablePointShape::Cross);
  // Second state of the view button: no red mark.
  Click("abcToolbarButton9");
  EXPECT_EQ(tab_->chartPlan().points[1].colour, CablePointColour::Blue);
  Click("abcToolbarButton9");
  EXPECT_EQ(tab_->chartPlan().points[1].colour, CablePointColour::Red);
  tab_->Chart1MouseMove(12.4, -3.6);
  EXPECT_EQ(W<QLabel>("StatusBar1Panel1")->text().toStdString(), CableChartMouseText(12.4, -3.6));
}

// A new survey type is drawn at once: the chart plots each electrode where the type
// puts it (chainage and elevation, x and depth for cross-hole, x and y otherwise),
// with the left axis running down for every type but surface 2-D.
TEST_F(CableTabTest, TheChartShowsANewSurveyTypeAtOnce) {
  LayOut(5, "5", 0);
  for (std::size_t i = 0; i < Electrodes().size(); ++i) {
    Electrodes()[i].y = 10.0 + static_cast<double>(i);
    Electrodes()[i].SetDepth(2.0 * static_cast<double>(i));
  }
  Electrodes()[2].elevation = 3;  // x 0 5 10 15 20: chainage 0 4 8 13 18
  tab_->DrawCable(-1);
  auto* types = W<QComboBox>("ComboBox1");
  chart::TPointSeries* series = tab_->electrodeSeries();
  for (int type : {2, 1, 3, 4, 0, 2}) {
    SCOPED_TRACE(type);
    types->setCurrentIndex(type);
    ASSERT_EQ(series->PointCount(), 5);
    for (int i = 0; i < 5; ++i) {
      const elecrec& e = Electrodes()[static_cast<std::size_t>(i)];
      const double x = type == 0 ? e.chainage : e.x;
      const double y = type == 0 ? e.elevation : type == 2 ? e.z : e.y;
      EXPECT_EQ(series->XValue(i), x) << i;
      EXPECT_EQ(series->YValue(i), y) << i;
    }
    EXPECT_EQ(tab_->chartPlan().leftInverted, type != 0);
  }
  EXPECT_EQ(series->XValue(3), 15);
  EXPECT_EQ(series->YValue(3), 6) << "cross-hole: the depth";
}

// The chart editor's style box shows the series' style: the electrodes in no
// special state are drawn in it, whichever style the user sets (a circle at first);
// an electrode outside the profile stays a cross and a remote one a downward
// triangle.
TEST_F(CableTabTest, ElectrodesAreDrawnInTheStyleTheSeriesShows) {
  LayOut(4, "5", 1);
  Electrodes()[2].inProfile = 0;
  tab_->DrawCable(-1);
  const CableChartPlan& plan = tab_->chartPlan();
  chart::TPointSeries* s = tab_->electrodeSeries();
  ASSERT_TRUE(s->OnGetPointerStyle);
  std::vector<int> plain, crosses, remote;
  for (std::size_t i = 0; i < plan.points.size(); ++i) {
    const int index = static_cast<int>(i);
    switch (plan.points[i].shape) {
      case CablePointShape::Circle: plain.push_back(index); break;
      case CablePointShape::Cross: crosses.push_back(index); break;
      case CablePointShape::DownTriangle: remote.push_back(index); break;
    }
  }
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(crosses, std::vector<int>{2});
  ASSERT_FALSE(remote.empty());
  EXPECT_EQ(s->Pointer().Style(), chart::psCircle);
  for (int i : plain) EXPECT_EQ(s->OnGetPointerStyle(*s, i), chart::psCircle) << i;
  for (int style = chart::psRectangle; style <= chart::psRightTriangle; ++style) {
    SCOPED_TRACE(style);
    s->Pointer().SetStyle(static_cast<chart::TSeriesPointerStyle>(style));
    for (int i : plain) EXPECT_EQ(s->OnGetPointerStyle(*s, i), style) << i;
    for (int i : crosses) EXPECT_EQ(s->OnGetPointerStyle(*s, i), chart::psCross) << i;
    for (int i : remote) EXPECT_EQ(s->OnGetPointerStyle(*s, i), chart::psDownTriangle) << i;
  }
}

TEST_F(CableTabTest, RectanglesMarkInAddAndReplaceModeAndZoomWithBothOff) {
  LayOut(24, "5", 0);
  for (auto& e : Electrodes()) e.inProfile = 0;
  // Electrodes 1-5 (x 0..20) and 10-12 (x 45..55).
  const MarkRect first{-1, -1, 21, 1};
  const MarkRect second{56, 1, 44, -1};
  auto marked = [this] {
    int n = 0;
    for (const auto& e : Electrodes()) n += e.inProfile;
    return n;
  };
  EXPECT_FALSE(tab_->Chart1Zoom(first));
  EXPECT_EQ(marked(), 0);
  Click("SpeedButton11");
  EXPECT_TRUE(tab_->Chart1Zoom(first));
  EXPECT_TRUE(tab_->Chart1Zoom(second));
  EXPECT_EQ(marked(), 8);
  Click("SpeedButton10");
  EXPECT_FALSE(tab_->markingButtons().AddOn());
  EXPECT_TRUE(tab_->Chart1Zoom(second));
  EXPECT_EQ(marked(), 3);
  EXPECT_TRUE(Electrodes()[9].inProfile && Electrodes()[11].inProfile);
  // A right click on a point inverts its marking, a left click moves the grid.
  tab_->Chart1ClickSeries(0, true);
  EXPECT_EQ(marked(), 4);
  tab_->Chart1ClickSeries(6, false);
  EXPECT_EQ(grid3_->Row, 7);
}

// Clicks and drags on Chart1 at the pixels of its points.
TEST_F(CableTabTest, ChartClicksAndDragsAtThePointsPixels) {
  LayOut(24, "5", 0);
  for (auto& e : Electrodes()) e.inProfile = 0;
  tab_->DrawCable(-1);
  auto* chart = W<chart::TCustomAxisPanel>("Chart1");
  ASSERT_TRUE(chart->isVisible());
  (void)chart->grab();  // a drawing pass places the axes and points
  chart::TPointSeries* s = tab_->electrodeSeries();
  ASSERT_EQ(s->objectName(), "Series1");
  auto at = [s](int i) { return QPoint(s->CalcXPos(i), s->CalcYPos(i)); };
  // Each press meets the chart as last painted.
  auto press = [chart](QPoint p, chart::TMouseButton b) {
    (void)chart->grab();
    chart->MouseDown(b, b == chart::mbRight ? chart::ssRight : chart::ssLeft, p.x(), p.y());
    chart->MouseUp(b, 0, p.x(), p.y());
  };
  press(at(6), chart::mbLeft);
  EXPECT_EQ(grid3_->Row, 7);
  press(at(3), chart::mbRight);
  EXPECT_EQ(Electrodes()[3].inProfile, 1);
  EXPECT_EQ(tab_->chartPlan().points[3].colour, CablePointColour::Blue);

  auto drag = [chart](QPoint a, QPoint b) {
    (void)chart->grab();
    chart->MouseDown(chart::mbLeft, chart::ssLeft, a.x(), a.y());
    chart->MouseMove(chart::ssLeft, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    chart->MouseMove(chart::ssLeft, b.x(), b.y());
    chart->MouseUp(chart::mbLeft, 0, b.x(), b.y());
  };
  const QPoint pad(6, 20);
  Click("SpeedButton10");  // replace mode
  drag(at(9) - pad, at(11) + pad);
  int marked = 0;
  for (const auto& e : Electrodes()) marked += e.inProfile;
  EXPECT_EQ(marked, 3);
  EXPECT_TRUE(Electrodes()[10].inProfile);
  EXPECT_FALSE(chart->IsZoomed);
  Click("SpeedButton10");  // off: the drag zooms and marks nothing
  drag(at(0) - pad, at(4) + pad);
  marked = 0;
  for (const auto& e : Electrodes()) marked += e.inProfile;
  EXPECT_EQ(marked, 3);
  EXPECT_TRUE(chart->IsZoomed);
}

TEST_F(CableTabTest, ProfilesFromTheMarkingAndTheProfileBoxColour) {
  LayOut(24, "5", 0);
  for (auto& e : Electrodes()) e.inProfile = 0;
  Click("SpeedButton21");
  EXPECT_EQ(prompt_->Messages().back(), Message(16));
  EXPECT_TRUE(form_->model().Profiles.empty());
  for (auto& e : Electrodes()) e.inProfile = 1;
  Click("SpeedButton21");
  ASSERT_EQ(form_->model().Profiles.size(), 1u);
  EXPECT_EQ(form_->model().Profiles[0].endPos, 115);
  auto* box = W<QComboBox>("ComboBox8");
  EXPECT_EQ(box->count(), 1);
  EXPECT_EQ(box->currentText(), "1");
  // No row uses the profile: blue.
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::blue));
}

TEST_F(CableTabTest, RotatingKeepsEveryRowOnItsElectrodes) {
  LayOut(4, "5", 0);
  const double xs[] = {0, 5, 10, 20};
  for (int i = 0; i < 4; ++i) Electrodes()[i].x = xs[i];
  Click("SpeedButton21");  // profile 1 of every electrode
  MeasurementRow row;
  row[11] = 0;
  row[1] = 3;  // label 3 at x 20
  row[2] = 2;
  row[3] = 1;
  row[4] = 0;
  form_->model().Measurements.push_back(row);
  Click("abcToolbarButton10");
  EXPECT_TRUE(prompt_->Messages().empty()) << prompt_->Messages().front();
  EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "10", "15", "20"}));
  const auto& r = form_->model().Measurements[0];
  EXPECT_EQ(Electrodes()[static_cast<std::size_t>(r[1])].label, 3);
  EXPECT_EQ(Electrodes()[static_cast<std::size_t>(r[4])].label, 0);
}

TEST_F(CableTabTest, TimerSeesThreeChangesAndThreeUndosGoBack) {
  LayOut(6, "5", 0);
  auto* timer = W<QTimer>("Timer2");
  auto tick = [timer] { Tick(timer); };
  tick();
  const elecarray first = Electrodes();
  for (const char* x : {"1", "2", "3"}) {
    Type(1, 2, x);
    tick();
  }
  EXPECT_EQ(Cell(1, 2), "3");
  for (int i = 0; i < 3; ++i) Click("abcToolbarButton5");
  EXPECT_EQ(Electrodes(), first);
  EXPECT_EQ(Cell(1, 2), "5");
  EXPECT_EQ(tab_->chartPlan().points[1].x, 5);
  Click("abcToolbarButton5");
  EXPECT_EQ(Electrodes(), first);
}

// Every box that counts the cable counts the cable an undo restores: the count of
// switched electrodes, the remote pairs, the status line and the protocol's name,
// whatever the step undone set them to.
TEST_F(CableTabTest, UndoShowsTheRestoredCableInItsCountBoxes) {
  struct Case {
    const char* step;
    std::function<void()> take;
  } const cases[] = {
      {"an electrode deleted", [&] { grid3_->MoveCurrentCell(1, 5); Click("SpeedButton20"); }},
      {"an electrode added", [&] { grid3_->MoveCurrentCell(1, 5); Click("SpeedButton19"); }},
      {"a remote electrode switched", [&] { tab_->ExtStringGrid3CheckBoxClick(5, 1, false); }},
      {"a new cable of another count", [&] { LayOut(10, "2", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    LayOut(24, "5", 2);
    auto* timer = W<QTimer>("Timer2");
    Tick(timer);
    const elecarray before = Electrodes();
    c.take();
    Tick(timer);
    ASSERT_NE(Electrodes(), before) << "the step changed the cable";
    Click("abcToolbarButton5");
    ASSERT_EQ(Electrodes(), before);
    EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 24);
    EXPECT_EQ(W<QSpinBox>("SpinEdit13")->value(), 2);
    EXPECT_EQ(grid3_->RowCount(), 29);
    EXPECT_EQ(W<QLineEdit>("Edit9")->text(), "24_4_1.txt");
    EXPECT_EQ(W<QLabel>("StatusBar1Panel0")->text().toStdString(), Message(0) + "28/28" + Message(1) + "0/0");
  }
}

TEST_F(CableTabTest, UndoRefillsTheProfileBoxFromTheRestoredProfiles) {
  LayOut(6, "5", 0);
  auto* timer = W<QTimer>("Timer2");
  auto tick = [timer] { Tick(timer); };
  tick();
  Click("SpeedButton21");
  tick();
  Click("SpeedButton21");
  tick();
  auto* box = W<QComboBox>("ComboBox8");
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentIndex(), 1);
  Click("abcToolbarButton5");
  EXPECT_EQ(form_->model().Profiles.size(), 1u);
  EXPECT_EQ(box->count(), 1);
  EXPECT_EQ(box->currentIndex(), 0);
  Click("abcToolbarButton5");
  EXPECT_EQ(box->count(), 0);
  EXPECT_EQ(box->currentIndex(), -1);
}

// A command that changed nothing the history watches (a merge that found no pair)
// still replaced the table: the tick gives its freed copies back, as a tick that
// takes a snapshot does.
TEST_F(CableTabTest, ATickWithoutASnapshotGivesBackTheTablesACommandFreed) {
  LayOut(6, "5", 0);
  auto* timer = W<QTimer>("Timer2");
  Tick(timer);
  const int stamp = form_->model().History[NewestHistorySlot(form_->model())].stamp;
  big_block::ReleaseKept();
  {
    MeasurementTable copy(std::size_t{10000});  // above the big-block threshold
  }
  ASSERT_GT(big_block::KeptBytes(), 0u);
  Tick(timer);
  EXPECT_EQ(form_->model().History[NewestHistorySlot(form_->model())].stamp, stamp);
  EXPECT_EQ(big_block::KeptBytes(), 0u);
}

std::atomic<std::thread::id> memoryReturnedOn;
void NoteMemoryReturnThread() { memoryReturnedOn = std::this_thread::get_id(); }

// A tick after a deletion gives the freed tables back on the worker thread: given
// back on the main thread the kernel's taking the pages back froze the window. With
// a snapshot taken and without one, the kept blocks leave at once.
TEST_F(CableTabTest, ATickGivesFreedMemoryBackOnAnotherThread) {
  LayOut(6, "5", 0);
  auto* timer = W<QTimer>("Timer2");
  Tick(timer);
  big_block::SetMemoryReturnedHook(&NoteMemoryReturnThread);
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed ? "a change" : "nothing changed");
    big_block::WaitForMemoryReturned();
    memoryReturnedOn = std::thread::id{};
    const int stamp = form_->model().History[NewestHistorySlot(form_->model())].stamp;
    if (changed) Type(1, 2, "7");
    {
      MeasurementTable copy(std::size_t{10000});  // above the big-block threshold
    }
    ASSERT_GT(big_block::KeptBytes(), 0u);
    Tick(timer);
    EXPECT_EQ(form_->model().History[NewestHistorySlot(form_->model())].stamp != stamp, changed);
    EXPECT_EQ(big_block::KeptBytes(), 0u);
    big_block::WaitForMemoryReturned();
    EXPECT_NE(memoryReturnedOn.load(), std::thread::id{});
    EXPECT_NE(memoryReturnedOn.load(), std::this_thread::get_id());
  }
  big_block::SetMemoryReturnedHook(nullptr);
}

// The running timer compares the model only after an event that can run a command:
// a change is seen at the first tick after such an event, and an idle window's
// ticks (paints, Qt's own timers) walk no rows.
TEST_F(CableTabTest, TheRunningTimerComparesAfterEventsThatCanRunACommand) {
  struct Case {
    const char* event;
    std::function<void()> deliver;
    bool seen;
  };
  const std::vector<Case> cases{
      {"a key pressed in the cable grid", [this] { QTest::keyClick(grid3_, Qt::Key_Down); }, true},
      {"a click on the status line",
       [this] { QTest::mouseClick(W<QWidget>("StatusBar1Panel0"), Qt::LeftButton); }, true},
      {"a queued call",
       [this] {
         QMetaObject::invokeMethod(form_.get(), [] {}, Qt::QueuedConnection);
         QApplication::processEvents();
       },
       true},
      {"a program timer's timeout",
       [] {
         QTimer timer;
         timer.setSingleShot(true);
         timer.start(0);
         while (timer.isActive()) QApplication::processEvents();
       },
       true},
      {"a paint", [this] { form_->repaint(); }, false},
      {"the window made active, its first button focused (the window manager's part)",
       [this] {
         for (QEvent::Type t : {QEvent::WindowActivate, QEvent::ActivationChange}) {
           QEvent e(t);
           QCoreApplication::sendEvent(form_.get(), &e);
         }
         QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
         form_->winId();
         QCoreApplication::sendEvent(form_->windowHandle(), &in);
         auto* button = W<QToolButton>("abcToolbarButton5");
         QCoreApplication::sendEvent(button, &in);
         QInputMethodQueryEvent query(Qt::ImEnabled);
         QCoreApplication::sendEvent(button, &query);
       },
       false},
      {"the window moved, sized, retitled and restyled",
       [this] {
         QMoveEvent move(QPoint(10, 10), QPoint(0, 0));
         QResizeEvent resize(QSize(900, 700), form_->size());
         QCoreApplication::sendEvent(form_.get(), &move);
         QCoreApplication::sendEvent(form_.get(), &resize);
         for (QEvent::Type t : {QEvent::WindowTitleChange, QEvent::PaletteChange, QEvent::FontChange,
                                QEvent::EnabledChange, QEvent::LanguageChange}) {
           QEvent e(t);
           QCoreApplication::sendEvent(form_.get(), &e);
         }
       },
       false},
      {"Qt's queued upkeep of a grid, its scroll bar and a line edit",
       [this] {
         QMetaObject::invokeMethod(grid3_, [] {}, Qt::QueuedConnection);
         QMetaObject::invokeMethod(grid3_->verticalScrollBar(), [] {}, Qt::QueuedConnection);
         QMetaObject::invokeMethod(W<QLineEdit>("Edit1"), [] {}, Qt::QueuedConnection);
         QApplication::processEvents();
       },
       false},
      {"focus coming into the cable grid",
       [this] {
         QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
         QCoreApplication::sendEvent(grid3_, &in);
       },
       true},
      {"focus leaving a control",
       [this] {
         QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
         QCoreApplication::sendEvent(W<QLineEdit>("Edit1"), &out);
       },
       true},
      {"the window deactivated",
       [this] {
         QEvent e(QEvent::WindowDeactivate);
         QCoreApplication::sendEvent(form_.get(), &e);
       },
       true},
      {"a widget hidden",
       [this] {
         QHideEvent e;
         QCoreApplication::sendEvent(W<QLineEdit>("Edit1"), &e);
       },
       true},
      {"the pointer moving over the window, no button held",
       [this] {
         for (int x = 5; x < 60; x += 5) QTest::mouseMove(grid3_->viewport(), QPoint(x, 30));
         QEvent enter(QEvent::Enter), leave(QEvent::Leave);
         QCoreApplication::sendEvent(grid3_->viewport(), &enter);
         QCoreApplication::sendEvent(grid3_->viewport(), &leave);
         QEvent cursor(QEvent::CursorChange);
         QCoreApplication::sendEvent(grid3_->viewport(), &cursor);
         QApplication::processEvents();
       },
       false},
      {"a control of the style fading as the pointer passes",
       [] {
         auto* fade = new QVariantAnimation;
         fade->setStartValue(0.0);
         fade->setEndValue(1.0);
         fade->setDuration(20);
         fade->start(QAbstractAnimation::DeleteWhenStopped);
         QTest::qWait(60);
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
       },
       false},
      {"a timer of Qt's own (the caret's blink)",
       [] {
         QObject control;
         QTimerEvent blink(1);
         QCoreApplication::sendEvent(&control, &blink);
       },
       false},
      {"nothing", [] {}, false},
  };
  auto* timer = W<QTimer>("Timer2");
  auto stamp = [this] { return form_->model().History[NewestHistorySlot(form_->model())].stamp; };
  for (const Case& c : cases) {
    LayOut(6, "5", 0);
    QApplication::processEvents();
    Fire(timer);
    const int first = stamp();
    Electrodes()[2].x = 7;  // changed, as a command changes it
    c.deliver();
    Fire(timer);
    EXPECT_EQ(stamp() != first, c.seen) << c.event;
    // A tick with nothing to compare stops the timer until such an event.
    EXPECT_EQ(timer->isActive(), c.seen) << c.event;
    // Nothing is lost: the tick after the next event sees the change.
    QTest::keyClick(grid3_, Qt::Key_Down);
    EXPECT_TRUE(timer->isActive()) << c.event;
    Fire(timer);
    EXPECT_EQ(stamp(), first + 1) << c.event;
  }
  // The user's path: a typed value seen by the running timer is undone.
  auto xs = [this] {
    std::vector<double> out;
    for (const elecrec& e : Electrodes()) out.push_back(e.x);
    return out;
  };
  const std::vector<double> before = xs();
  Type(1, 2, "6");
  Fire(timer);
  ASSERT_EQ(Electrodes()[1].x, 6);
  Click("abcToolbarButton5");
  EXPECT_EQ(xs(), before);
}

// An idle window is not woken by the undo timer: it sleeps after a tick with nothing
// to compare, the pointer passing leaves it asleep, and a typed change wakes it and
// is seen by its next tick, undone by the button. Closed, the window's timer stays
// stopped whatever comes.
TEST_F(CableTabTest, TheUndoTimerSleepsWhileTheWindowIsIdle) {
  LayOut(6, "5", 0);
  QApplication::processEvents();
  auto* timer = W<QTimer>("Timer2");
  Fire(timer);  // the laid-out cable
  ASSERT_TRUE(timer->isActive());
  Fire(timer);
  EXPECT_FALSE(timer->isActive());
  for (int x = 5; x < 60; x += 5) QTest::mouseMove(grid3_->viewport(), QPoint(x, 30));
  QApplication::processEvents();
  EXPECT_FALSE(timer->isActive());
  const double before = Electrodes()[1].x;
  const int stamp = form_->model().History[NewestHistorySlot(form_->model())].stamp;
  Type(1, 2, "6");
  ASSERT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 2000);
  QTest::qWait(2300);  // the running timer's own tick
  ASSERT_EQ(Electrodes()[1].x, 6);
  EXPECT_NE(form_->model().History[NewestHistorySlot(form_->model())].stamp, stamp);
  Click("abcToolbarButton5");
  EXPECT_EQ(Electrodes()[1].x, before);
  tab_->StopUndoTimer();
  QTest::keyClick(grid3_, Qt::Key_Down);
  EXPECT_FALSE(timer->isActive());
}

TEST_F(CableTabTest, TheTimerTakesNoSnapshotWhileACommandAsks) {
  LayOut(6, "5", 0);
  auto* timer = W<QTimer>("Timer2");
  form_->model().Measurements.push_back(MeasurementRow{});  // a protocol the new cable would replace
  form_->MarkSurveySaved();
  Tick(timer);
  const int first = NewestHistorySlot(form_->model());
  // The survey differs from the newest step while the command asks (as a command
  // that changed part of it before its question): the tick takes nothing.
  prompt_->onAsk = [this, timer] {
    form_->model().Measurements.push_back(MeasurementRow{});
    Tick(timer);
  };
  prompt_->AnswerNo();  // keep the protocol
  Click("SpeedButton18");
  ASSERT_EQ(prompt_->asked().size(), 1u) << "the protocol question, the tick inside it";
  EXPECT_EQ(NewestHistorySlot(form_->model()), first);
  prompt_->onAsk = nullptr;
  Tick(timer);  // the added row, seen once the command is over
  EXPECT_NE(NewestHistorySlot(form_->model()), first);
}

TEST_F(CableTabTest, TheViewButtonMovesTheChartAndShowingTheTabBringsItBack) {
  LayOut(6, "5", 0);
  auto* chart = W<QWidget>("Chart1");
  auto* cablePane = chart->parentWidget();
  // Beside the protocol the chart goes into the electrode list's pane of the split.
  QWidget* listPane = W<TExtStringGrid>("ExtStringGrid2")->parentWidget();
  ASSERT_NE(listPane, W<QWidget>("TabSheet1"));
  auto* view = W<QToolButton>("abcToolbarButton9");
  view->click();  // state 8 with the cable tab in front: the chart stays
  EXPECT_EQ(chart->parentWidget(), cablePane);
  view->click();  // back to 7
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
  view->click();  // state 8 beside the protocol
  EXPECT_EQ(chart->parentWidget(), listPane);
  EXPECT_EQ(listPane->layout()->indexOf(chart), 0) << "over the electrode list";
  view->click();  // state 7: back on the cable tab
  EXPECT_EQ(chart->parentWidget(), cablePane);
  view->click();
  EXPECT_EQ(chart->parentWidget(), listPane);
  // Clicks on the chart beside the protocol do nothing.
  tab_->Chart1ClickSeries(2, true);
  EXPECT_EQ(Electrodes()[2].inProfile, 1);
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet2"));
  EXPECT_EQ(chart->parentWidget(), cablePane);
}

// Beside the protocol the chart is seen: it fills the electrode list's pane in the
// list's place, and the list comes back when the chart goes (at the main window's
// default size and at the test's larger one).
TEST_F(CableTabTest, TheChartBesideTheProtocolFillsTheListsPaneAndTheListComesBack) {
  LayOut(6, "5", 0);
  for (QSize size : {QSize(1024, 700), QSize(1100, 760)}) {
    form_->resize(size);
    auto* chart = W<QWidget>("Chart1");
    auto* list = W<TExtStringGrid>("ExtStringGrid2");
    QWidget* listPane = list->parentWidget();
    auto* view = W<QToolButton>("abcToolbarButton9");
    form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
    QApplication::processEvents();
    ASSERT_TRUE(list->isVisible());
    view->click();
    QApplication::processEvents();
    ASSERT_EQ(chart->parentWidget(), listPane);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(list->isVisible()) << "the chart stands in for the list";
    EXPECT_EQ(chart->geometry(), listPane->contentsRect()) << size.width();
    EXPECT_GT(chart->height(), 100);
    EXPECT_EQ(tab_->electrodeSeries()->CountValues(), static_cast<int>(Electrodes().size()));
    view->click();
    QApplication::processEvents();
    EXPECT_NE(chart->parentWidget(), listPane);
    EXPECT_TRUE(list->isVisible()) << "the table again";
    // Through the cable tab: showing it takes the chart back and brings the list too.
    view->click();
    form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet2"));
    QApplication::processEvents();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_GT(chart->height(), 100);
    EXPECT_FALSE(list->isHidden());
    view->click();  // state 7 again
  }
}

// Showing the protocol page takes the chart along only in the chart state, and
// then redraws the cable there.
TEST_F(CableTabTest, ShowingTheProtocolPageTakesTheChartInTheChartState) {
  LayOut(6, "5", 0);
  auto* chart = W<QWidget>("Chart1");
  auto* cablePane = chart->parentWidget();
  QWidget* listPane = W<TExtStringGrid>("ExtStringGrid2")->parentWidget();
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
  EXPECT_EQ(chart->parentWidget(), cablePane) << "table state";
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet2"));
  W<QToolButton>("abcToolbarButton9")->click();  // state 8 on the cable tab: stays
  ASSERT_EQ(chart->parentWidget(), cablePane);
  tab_->electrodeSeries()->ClearValues();
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
  EXPECT_EQ(chart->parentWidget(), listPane);
  EXPECT_EQ(tab_->electrodeSeries()->CountValues(), static_cast<int>(Electrodes().size())) << "redrawn";
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet2"));
  EXPECT_EQ(chart->parentWidget(), cablePane);
}

// Lay out, mark and add a profile, edit, import relief, interpolate, rotate, undo,
// save and reopen through the open and save dispatch: grids and chart agree.
TEST_F(CableTabTest, ScenarioSurvivesSavingAndReopening) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
  const auto project = dir_.Write("A.qkp", bytes);
  form_->FileMenuOpens1Action(project.string());
  ASSERT_FALSE(Electrodes().empty());
  EXPECT_EQ(grid3_->RowCount(), static_cast<int>(Electrodes().size()) + 1);
  auto* timer = W<QTimer>("Timer2");
  Tick(timer);
  prompt_->AnswerYes();  // the protocol goes
  LayOut(12, "5", 0);
  ASSERT_EQ(Electrodes().size(), 12u);
  Tick(timer);
  Click("SpeedButton21");
  ASSERT_EQ(form_->model().Profiles.size(), 1u);
  Type(1, 3, "11");
  Tick(timer);
  tab_->setReliefFileName(dir_.Write("relief.txt", "0 100\r\n20 110\r\n"));
  W<QAction>("N67")->trigger();  // fewer points than electrodes: message 97
  W<QAction>("N01")->trigger();
  EXPECT_EQ(Electrodes()[2].elevation, 105.5);  // x 11 between (0, 100) and (20, 110)
  Tick(timer);
  Click("abcToolbarButton10");
  Tick(timer);
  Click("abcToolbarButton5");  // the rotation goes
  EXPECT_EQ(Electrodes()[2].x, 11);
  const std::vector<std::string> xs = Column(1), labels = Column(4), elevations = Column(6);
  const CableChartPlan plan = tab_->chartPlan();

  prompt_->AnswerChoice(Prompt::Answer::Yes);  // save at close
  ASSERT_TRUE(form_->close());
  Create();
  form_->FileMenuOpens1Action(project.string());
  EXPECT_EQ(Column(1), xs);
  EXPECT_EQ(Column(4), labels);
  EXPECT_EQ(Column(6), elevations);
  ASSERT_EQ(tab_->chartPlan().points.size(), plan.points.size());
  for (std::size_t i = 0; i < plan.points.size(); ++i) {
    EXPECT_EQ(tab_->chartPlan().points[i].x, plan.points[i].x) << i;
    EXPECT_EQ(tab_->chartPlan().points[i].y, plan.points[i].y) << i;
  }
  EXPECT_EQ(W<QComboBox>("ComboBox8")->count(), 1);
}

// Chart1 is titled and each electrode's mark shows its number above its point.
TEST_F(CableTabTest, ChartTitleAndElectrodeNumberMarks) {
  LayOut(24, "5", 2);
  auto* chart = W<chart::TChart>("Chart1");
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->Title().Text().size(), 1u);
  EXPECT_EQ(chart->Title().Text()[0], "Конфигурация кос");
  EXPECT_TRUE(chart->Title().Visible());
  const QImage image = chart->grab().toImage();
  testing::SaveScreenshot(image, "cable_chart_marks");
  chart::TPointSeries* s = tab_->electrodeSeries();
  ASSERT_EQ(s->PointCount(), 28);
  EXPECT_TRUE(s->Marks().Visible());
  const std::vector<std::pair<int, std::string>> want{{0, "-2"}, {2, "0"}, {27, "25"}};
  for (const auto& [i, text] : want) {
    EXPECT_EQ(s->GetMarkText(i), text) << i;
    const chart::TSeriesMarkPosition* p = s->Marks().Positions().PositionAt(i);
    ASSERT_NE(p, nullptr) << "mark " << i << " drawn";
    EXPECT_LE(p->BoxOrigin.y + p->BoxHeight - 1, s->CalcYPos(i)) << "above its point";
    EXPECT_NEAR(p->BoxOrigin.x + p->BoxWidth / 2, s->CalcXPos(i), 1) << "centred on it";
  }
  // The title takes the top of the chart: the series start below it.
  EXPECT_GT(chart->ChartRectangle.Top, chart->Title().ShapeBounds.Top);
}

TEST_F(CableTabTest, ScreenshotsPerSurveyType) {
  LayOut(12, "5", 1);
  for (std::size_t i = 0; i < Electrodes().size(); ++i) {
    Electrodes()[i].elevation = static_cast<double>(i % 4);
    Electrodes()[i].y = static_cast<double>(i);
  }
  Electrodes()[4].label = Electrodes()[3].label;  // a duplicate shows red
  for (int type = 0; type < 5; ++type) {
    W<QComboBox>("ComboBox1")->setCurrentIndex(type);
    tab_->FillCableGrid();
    tab_->DrawCable(-1);
    QApplication::processEvents();
    testing::SaveScreenshot(form_->grab().toImage(), QStringLiteral("cable_tab_type%1").arg(type));
  }
}

}  // namespace
}  // namespace tarv
