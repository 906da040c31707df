// The graph view on the real main window: the 48-electrode survey as iso-spacing
// and iso-source graphs, joint iso-sources normalised, second-set twins, a Ctrl
// rectangle and a brush stroke through the chart's own mouse handling, the graphics
// setup dialog from its button, the curve-set scheme in the settings file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/core/series_registry.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/multigraph.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/setup_mg.h"
#include "platform/ini_file.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "survey_window.h"
#include "support/temp_dir.h"
#include "widgets/color_combo_box.h"

namespace tarv {
namespace {

class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 1280, 860);
    form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
    SurveyModel s = testing::Survey48();
    for (auto& r : s.Measurements) r[col::UI2] = r[col::UI] * 1.2;
    testing::ShowSurvey(*form_, s);
    services_ = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services_, nullptr);
    ASSERT_NE(services_->graphs(), nullptr);
    auto* parameters = form_->findChild<QComboBox*>("ComboBox9");
    parameters->setCurrentIndex(1);  // apparent resistivity
    services_->display()->ComboBox9Change();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  void Click(const char* name) { testing::ClickButton(*form_, name); }
  GraphView& Graphs() { return *services_->graphs(); }
  TPseudoSection2d& Chart() { return Graphs().Section(); }
  chart::TLineSeries& Curve(int i) { return *Graphs().ObservedGraphs.Curves[i]; }
  int Selected() const {
    int n = 0;
    for (const auto& r : form_->model().Measurements) n += r[col::Selected] == 1;
    return n;
  }
  void Shot(const char* name) { testing::SaveScreenshot(form_->grab().toImage(), name); }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
  AppServices* services_ = nullptr;
};

TEST_F(GraphWindowTest, IsoSpacingIsoSourcesAndJointIsoSourcesOfTheSurvey) {
  Click("RadioButton1");
  Click("SpeedButton5");
  ASSERT_EQ(Graphs().ObservedGraphs.Curves.size(), 6u);
  EXPECT_EQ(Graphs().SecondSetGraphs.Curves.size(), 6u);
  int points = 0;
  for (int i = 0; i < 6; ++i) points += Curve(i).PointCount();
  EXPECT_EQ(points, testing::kSurvey48Rows);
  EXPECT_EQ(Curve(0).LinkedSeries.data(), Graphs().SecondSetGraphs.Curves[0].data());
  EXPECT_EQ(Chart().Title().Text().at(0), "Графики кажущихся сопротивлений");
  EXPECT_TRUE(Chart().LeftAxis().Logarithmic());
  Shot("window_graphs_iso_spacing");
  // The graphs button again keeps what the legend hid; another parameter shows all.
  Curve(2).SetActive(false);
  Click("SpeedButton5");
  EXPECT_FALSE(Curve(2).Active());
  form_->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(2);
  services_->display()->ComboBox9Change();
  Click("SpeedButton5");
  EXPECT_TRUE(Curve(2).Active());
  form_->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);
  services_->display()->ComboBox9Change();

  Click("RadioButton2");
  Click("SpeedButton5");
  EXPECT_EQ(static_cast<std::size_t>(Graphs().ObservedGraphs.CurveCount),
            form_->model().AbPairs.size());
  EXPECT_EQ(Curve(0).Title(), "1 2");
  Shot("window_graphs_iso_sources");

  Click("RadioButton3");
  EXPECT_TRUE(form_->findChild<QCheckBox*>("CheckBox20")->isEnabled());
  Click("SpeedButton5");
  ASSERT_EQ(Graphs().CurveFactors.size(), form_->model().AbPairs.size());
  const std::int32_t r = multigraph::PointRow(Curve(5), 0);
  EXPECT_DOUBLE_EQ(Curve(5).YValue(0),
                   form_->model().Measurements[r][col::Rho] * Graphs().CurveFactors[5]);
  Shot("window_graphs_joint_iso_sources");
}

// The chart engine as the program starts it: the series types registered, so that
// a line series is described in the chart language of the moment.
class GraphWindowOfTheProgramTest : public GraphWindowTest {
 protected:
  void SetUp() override {
    chart::StartChartEngine();
    GraphWindowTest::SetUp();
  }
  void TearDown() override {
    GraphWindowTest::TearDown();
    chart::FreeSeriesTypes();
  }
};

// The curves show their points as the template style says (circles of size 2), so
// the frames that mark selected measurements can be seen: a selected point's frame
// is drawn wider than an unselected one's. The template was written before the
// chart texts turned Russian.
TEST_F(GraphWindowOfTheProgramTest, CurvePointsShowWithTheirSelectionFrames) {
  Click("RadioButton1");
  Click("SpeedButton5");
  for (int i = 1; i < 6; ++i) Curve(i).SetActive(false);
  chart::TLineSeries& c = Curve(0);
  EXPECT_TRUE(c.Pointer().Visible());
  EXPECT_EQ(c.Pointer().Style(), chart::psCircle);
  EXPECT_EQ(c.Pointer().HorizSize(), 2);
  EXPECT_EQ(c.Pointer().VertSize(), 2);
  const std::size_t row = static_cast<std::size_t>(multigraph::PointRow(c, 4));
  form_->model().Measurements[row][col::Selected] = 1;
  Chart().Invalidate();
  const QImage img = Chart().grab().toImage();
  Shot("window_graphs_selected_point");
  // Dark pixels (frame or line) on a point's symbol: more on the selected one. The
  // points lie some 5 pixels apart: the neighbours stay out of the count.
  const auto dark = [&](int j) {
    const int x = c.XValueToScreen(c.XValue(j)), y = c.YValueToScreen(c.YValue(j));
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) n += qGray(img.pixel(x + dx, y + dy)) < 100;
    return n;
  };
  EXPECT_GT(dark(4), dark(3));
  EXPECT_GT(dark(4), dark(5));
  EXPECT_GT(dark(3), 0);
}

TEST_F(GraphWindowTest, CtrlRectangleAndBrushSelectRowsAndRefreshTheirGridRows) {
  Click("RadioButton1");
  Click("SpeedButton5");
  for (int i = 1; i < 6; ++i) Curve(i).SetActive(false);
  Chart().grab();  // a drawing pass lays the axes out
  ASSERT_GT(Chart().width(), 300);
  chart::TLineSeries& c = Curve(0);
  const auto px = [&](int j) { return QPoint(c.XValueToScreen(c.XValue(j)), c.YValueToScreen(c.YValue(j))); };
  const QPoint a = px(3), b = px(8);
  chart::TCustomAxisPanel& panel = Chart();
  panel.MouseDown(chart::mbLeft, chart::ssLeft | chart::ssCtrl, a.x() - 2, a.y() - 30);
  panel.MouseMove(chart::ssLeft | chart::ssCtrl, b.x() - 2, b.y() + 30);
  panel.MouseUp(chart::mbLeft, chart::ssCtrl, b.x() - 2, b.y() + 30);
  EXPECT_FALSE(Chart().IsZoomed);
  EXPECT_EQ(Selected(), 5);
  const std::size_t row = static_cast<std::size_t>(multigraph::PointRow(c, 3));
  EXPECT_EQ(form_->model().Measurements[row][col::Selected], 1);

  // A brush stroke with the right button clears the rows under it.
  panel.MouseDown(chart::mbRight, chart::ssRight | chart::ssAlt, px(4).x(), px(4).y());
  panel.MouseUp(chart::mbRight, chart::ssAlt, px(4).x(), px(4).y());
  EXPECT_EQ(form_->model().Measurements[static_cast<std::size_t>(multigraph::PointRow(c, 4))]
                [col::Selected], 0);
  // The brush may reach the neighbours too, as the axes' labels leave the points
  // closer or further apart; the rows outside it stay.
  const int left = Selected();
  EXPECT_LT(left, 5);
  EXPECT_GE(left, 2);
  // The status panel counts the selection.
  auto* status = form_->findChild<QLabel*>("StatusBar1Panel0");
  if (status != nullptr) {
    EXPECT_TRUE(status->text().contains(QString::number(left) + "/255")) << status->text().toStdString();
  }
  Shot("window_graphs_selection");
}

TEST_F(GraphWindowTest, AltPressAndWheelStepsThroughTheWidget) {
  Click("RadioButton2");
  Click("SpeedButton5");
  Chart().grab();
  chart::TLineSeries& c = Curve(3);
  const QPoint p(c.XValueToScreen(c.XValue(1)), c.YValueToScreen(c.YValue(1)));
  QTest::mousePress(&Chart(), Qt::LeftButton, Qt::AltModifier, p);
  QTest::mouseRelease(&Chart(), Qt::LeftButton, Qt::AltModifier, p);
  EXPECT_EQ(form_->model().Measurements[static_cast<std::size_t>(multigraph::PointRow(c, 1))]
                [col::Selected], 1);
  EXPECT_TRUE(Graphs().BrushCursorShown());
  QTest::keyRelease(&Chart(), Qt::Key_Alt);
  EXPECT_FALSE(Graphs().BrushCursorShown());

  // Ten curves shown in the legend, the first five active: one step down moves them.
  const int n = Graphs().ObservedGraphs.CurveCount;
  ASSERT_GE(n, 10);
  for (int i = 0; i < n; ++i) Curve(i).SetActive(i < 5);
  Chart().grab();
  const chart::TRect l = Chart().Legend().ShapeBounds;
  const QPoint at((l.Left + l.Right) / 2, l.Top + 5);
  QWheelEvent wheel(at, Chart().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&Chart(), &wheel);
  EXPECT_TRUE(wheel.isAccepted());
  EXPECT_FALSE(Curve(0).Active());
  EXPECT_TRUE(Curve(5).Active());
  Shot("window_graphs_wheel");
}

TEST_F(GraphWindowTest, SetupDialogFromItsButtonRestylesTheCurvesLive) {
  Click("RadioButton1");
  Click("SpeedButton5");
  TsetMG* dialog = nullptr;
  SetGraphicsSetupRunner([&](TsetMG& d) {
    dialog = &d;
    d.show();
    return 0;
  });
  Click("SpeedButton26");
  SetGraphicsSetupRunner({});
  ASSERT_NE(dialog, nullptr);
  auto* box5 = dialog->findChild<TabcColorComboBox*>("abcColorComboBox5");
  QTest::mouseClick(dialog->CheckBox1, Qt::LeftButton);
  EXPECT_TRUE(box5->isEnabled());
  box5->setCurrentIndex(9);  // clRed
  dialog->ColorBoxChange();
  EXPECT_EQ(Curve(3).GetSeriesColor(), clRed);
  testing::SaveScreenshot(dialog->grab().toImage(), "window_graphics_setup");
  QTest::mouseClick(dialog->findChild<QPushButton*>("Button2"), Qt::LeftButton);
  EXPECT_EQ(Graphs().ObservedGraphs.LineOneColor, 0);
  EXPECT_NE(Curve(3).GetSeriesColor(), clRed);
  dialog->CheckBox1->click();  // the scheme that closes with the window
  dialog->close();
  form_->FormClose();
  const IniFile ini(dir_.path() / "tarvprotocol.in");
  EXPECT_EQ(ini.ReadString("obsgr_multigraph", "mgparams", ""),
            "255 65535 32768 16711680 0 1 1 0 0 0 16777215 0");
}

// The graphics setup restyles the curves it has: their names (the source pairs of
// iso-source graphs) stay until the next redraw, whatever control or button is used.
TEST_F(GraphWindowTest, SetupDialogKeepsTheCurveNames) {
  Click("RadioButton2");
  Click("SpeedButton5");
  std::vector<std::string> names;
  for (const auto& c : Graphs().ObservedGraphs.Curves) names.push_back(c->Title());
  ASSERT_GT(names.size(), 2u);
  ASSERT_EQ(names[0], "1 2");
  TsetMG* dialog = nullptr;
  SetGraphicsSetupRunner([&](TsetMG& d) {
    dialog = &d;
    d.show();
    return 0;
  });
  Click("SpeedButton26");
  SetGraphicsSetupRunner({});
  ASSERT_NE(dialog, nullptr);
  auto titles = [this] {
    std::vector<std::string> out;
    for (const auto& c : Graphs().ObservedGraphs.Curves) out.push_back(c->Title());
    return out;
  };
  QTest::mouseClick(dialog->CheckBox1, Qt::LeftButton);
  EXPECT_EQ(titles(), names);
  QTest::mouseClick(dialog->findChild<QPushButton*>("Button2"), Qt::LeftButton);  // "Default"
  EXPECT_EQ(titles(), names);
  QTest::mouseClick(dialog->findChild<QPushButton*>("Button3"), Qt::LeftButton);  // "Close"
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(titles(), names);
  // The legend lists them so.
  EXPECT_EQ(Curve(1).Title(), names[1]);
}

}  // namespace
}  // namespace tarv
