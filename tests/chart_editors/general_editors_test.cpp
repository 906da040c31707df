/*
 * Checks three chart editor pages, the general, paging and 3-D ones, and the page navigator that
 * the paging page and the print preview share. Most tests build a chart, open a page on it, work
 * the named controls and read the chart back; changes made on the chart directly must in turn
 * reach the controls. A page reads the chart when it is created and shown, so whatever a test
 * wants to find there is set first. Language changes show after the page is hidden and shown
 * again.
 */
#include "chart_editors/general_editors.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "chart/chart_line_series.h"
#include "chart/chart_pie_series.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/gallery_panel.h"
#include "editor_fixtures.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::ChooseItem;
using editor_test::Control;

class GeneralEditors : public editor_test::EditorScripts {
 protected:
  GeneralEditors() { chart.resize(400, 300); }
  // Adds one more line series with the points (0, 0), (1, 2), (2, 4) and so on; the count decides
  // how many pages there are.
  void AddPoints(int count) {
    auto* series = chart.AddSeriesOfClass<TLineSeries>();
    for (int i = 0; i < count; ++i) series->AddXYValue(i, i * 2);
  }
  TChart chart;
};

// ---- General page.

TEST_F(GeneralEditors, PercentMarginsMustLeaveRoomPixelsNeedNot) {
  chart.SetMargin(3, 40);  // bottom
  TFormVuzGeneral form(nullptr, &chart);
  form.show();
  auto& top = Control<QSpinBox>(form, "UDTopMa");
  EXPECT_EQ(top.minimum(), 0);
  EXPECT_EQ(top.maximum(), 100);
  const int before = chart.MarginTop();
  // Opposite margins in percent must add up to less than 100: 60 + 40 leaves no room and is
  // refused, and the box goes back to the chart's value. 59 + 40 = 99 is taken below.
  top.setValue(60);
  EXPECT_EQ(chart.MarginTop(), before);
  EXPECT_EQ(top.value(), before);
  top.setValue(59);
  EXPECT_EQ(chart.MarginTop(), 59);

  // Item 1 is pixels. The rule about the opposite side ends with the percent unit, so 60 is
  // accepted now, and negative margins are allowed.
  ChooseItem(form, "CBMarUnits", 1);
  EXPECT_EQ(chart.MarginUnits(), muPixels);
  for (const char* name : {"UDTopMa", "UDLeftMa", "UDBotMa", "UDRightMa"}) {
    EXPECT_EQ(Control<QSpinBox>(form, name).minimum(), -2000) << name;
    EXPECT_EQ(Control<QSpinBox>(form, name).maximum(), 2000) << name;
  }
  top.setValue(60);
  EXPECT_EQ(chart.MarginTop(), 60);
  // The edit the user types into carries the edit's own name.
  auto& topEdit = Control<QLineEdit>(form, "SETopMa");
  // Selecting the old text makes the typed keys replace it. The keys go in one by one, so the box
  // also passes through the beginnings of "-150" before it holds the whole number.
  topEdit.selectAll();
  QTest::keyClicks(&topEdit, "-150");
  EXPECT_EQ(chart.MarginTop(), -150);
}

TEST_F(GeneralEditors, CursorListSetsTheCursorAndTheRememberedOne) {
  TFormVuzGeneral form(nullptr, &chart);
  form.show();
  auto& cursors = Control<QComboBox>(form, "CBCursor");
  ASSERT_GT(cursors.count(), 2);
  const int hand = cursors.findText(QStringLiteral("VuzHand"));
  ASSERT_GE(hand, 0);
  ChooseItem(form, "CBCursor", hand);
  EXPECT_EQ(chart.ChartCursorNumber(), CursorFromName(0, "VuzHand"));
  EXPECT_EQ(chart.SavedCursor, chart.ChartCursorNumber());
  // Rules out that the two checks above agree merely because each value is 0.
  EXPECT_NE(chart.ChartCursorNumber(), 0);
}

TEST_F(GeneralEditors, ZoomControlsFollowAllow) {
  // Set before the page is built, so that the first fill has to disable the controls by itself.
  chart.Zoom().Allow = false;
  TFormVuzGeneral form(nullptr, &chart);
  form.show();
  const char* zoomControls[] = {"CBAnimatedZoom", "UDAniZoomSteps", "UDMinPix", "BZoomPen",
                                "BZoomColor",     "CBDir",          "CBZoomMouse", "CBUpLeft"};
  for (const char* name : zoomControls) EXPECT_FALSE(Control<QWidget>(form, name).isEnabled()) << name;
  // The click turns zooming on in the chart and enables the dependent controls at once, without
  // the page being opened again.
  Control<QCheckBox>(form, "CBAllowZoom").click();
  EXPECT_TRUE(chart.Zoom().Allow);
  for (const char* name : zoomControls) EXPECT_TRUE(Control<QWidget>(form, name).isEnabled()) << name;
  ChooseItem(form, "CBDir", 1);
  EXPECT_EQ(chart.Zoom().Direction, tzdVertical);
  Control<QSpinBox>(form, "UDMinPix").setValue(30);
  EXPECT_EQ(chart.Zoom().MinimumPixels, 30);
}

TEST_F(GeneralEditors, ScrollMouseButtonOnlyWithPanning) {
  TFormVuzGeneral form(nullptr, &chart);
  form.show();
  auto& panning = Control<QWidget>(form, "RGPanning");
  auto buttons = panning.findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 4);
  // Button 0 turns panning off, and then a mouse button for scrolling has no use and its list is
  // disabled. Button 2 is vertical panning, which brings the list back.
  buttons[0]->click();
  EXPECT_EQ(chart.AllowPanning, pmNone);
  EXPECT_FALSE(Control<QComboBox>(form, "CBScrollMouse").isEnabled());
  buttons[2]->click();
  EXPECT_EQ(chart.AllowPanning, pmVertical);
  EXPECT_TRUE(Control<QComboBox>(form, "CBScrollMouse").isEnabled());
}

// ---- Paging page and its navigator.

TEST_F(GeneralEditors, WithoutPagingOnePageAndNoButtons) {
  AddPoints(25);
  TFormVuzPage form(nullptr, &chart);
  form.show();
  // 25 points without a limit per page make a single page, whatever their number.
  EXPECT_EQ(Control<QLabel>(form, "LabelPages").text(), "Page 1 of 1");
  for (const char* name : {"nbFirst", "nbPrior", "nbNext", "nbLast"})
    EXPECT_FALSE(Control<QToolButton>(form, name).isEnabled()) << name;
  EXPECT_FALSE(Control<QCheckBox>(form, "CBPageNum").isVisibleTo(&form));
}

TEST_F(GeneralEditors, PagingThroughTheNavigator) {
  AddPoints(25);
  TFormVuzPage form(nullptr, &chart);
  form.show();
  auto& points = Control<QLineEdit>(form, "SEPointsPerPage");
  points.selectAll();
  QTest::keyClicks(&points, "10");
  // 25 points at 10 to a page give three pages, the last with 5. The limit is written as the user
  // types, with no Apply.
  EXPECT_EQ(chart.MaxPointsPerPage(), 10);
  auto& label = Control<QLabel>(form, "LabelPages");
  EXPECT_EQ(label.text(), "Page 1 of 3");
  EXPECT_FALSE(Control<QToolButton>(form, "nbFirst").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "nbPrior").isEnabled());
  EXPECT_TRUE(Control<QToolButton>(form, "nbNext").isEnabled());
  EXPECT_TRUE(Control<QToolButton>(form, "nbLast").isEnabled());

  // Two steps from page 1 reach page 3, the last, so Next and Last go grey while First comes back.
  Control<QToolButton>(form, "nbNext").click();
  Control<QToolButton>(form, "nbNext").click();
  EXPECT_EQ(chart.Page(), 3);
  EXPECT_EQ(label.text(), "Page 3 of 3");
  EXPECT_FALSE(Control<QToolButton>(form, "nbNext").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "nbLast").isEnabled());
  EXPECT_TRUE(Control<QToolButton>(form, "nbFirst").isEnabled());
  Control<QToolButton>(form, "nbFirst").click();
  EXPECT_EQ(label.text(), "Page 1 of 3");

  // A page change made elsewhere reaches the navigator through the chart's events.
  chart.SetPage(2);
  EXPECT_TRUE(Control<QToolButton>(form, "nbPrior").isEnabled());

  // An empty edit counts as 0, which means no limit: back to one page with nowhere to go.
  points.clear();
  EXPECT_EQ(chart.MaxPointsPerPage(), 0);
  EXPECT_EQ(label.text(), "Page 1 of 1");
  EXPECT_FALSE(Control<QToolButton>(form, "nbNext").isEnabled());
}

TEST_F(GeneralEditors, NavigatorBindsOnlyChartsWithAxesAndOutlivesItsChart) {
  TChartPageNavigator navigator;
  TCustomVuzPanel plain;
  // A panel without axes has no pages, so the navigator does not bind it: it holds no chart and
  // reports one page.
  navigator.SetChart(&plain);
  EXPECT_EQ(navigator.Chart(), nullptr);
  EXPECT_EQ(navigator.PageCount(), 1);
  {
    TChart shortLived;
    auto* series = shortLived.AddSeriesOfClass<TLineSeries>();
    for (int i = 0; i < 5; ++i) series->AddXYValue(i, i);
    shortLived.SetMaxPointsPerPage(2);
    navigator.SetChart(&shortLived);
    // Five points at two to a page: 2 + 2 + 1 makes three pages.
    EXPECT_EQ(navigator.PageCount(), 3);
  }
  // The chart was destroyed at the end of the block while still bound. The navigator must have let
  // go of it, or the click below would use a dead pointer.
  EXPECT_EQ(navigator.Chart(), nullptr);
  navigator.ButtonClick(PageButton::Next);  // no chart: nothing to move
}

TEST_F(GeneralEditors, PageNavigatorIsTheBaseNavigatorShowingItsFirstFourButtons) {
  AddPoints(25);
  chart.SetMaxPointsPerPage(10);
  TChartPageNavigator navigator;
  navigator.resize(160, 25);
  navigator.SetChart(&chart);
  // The checks go through the base type, because the page navigator must work wherever the general
  // one is expected.
  TCustomVuzNavigator& base = navigator;
  std::vector<TVuzNavigateBtn> clicked;
  base.OnButtonClicked = [&](TVuzNavigateBtn index) { clicked.push_back(index); };
  // Only the buttons with index 0 to 3 are shown: first, prior, next and last. The loop over
  // positions below starts at prior, as it compares each button with the one before it.
  for (int i = 0; i < kNavButtonCount; ++i)
    EXPECT_EQ(base.Button(static_cast<TVuzNavigateBtn>(i))->isHidden(), i >= 4) << i;
  // The base lays the four out side by side, with its hints.
  for (TVuzNavigateBtn index : {nbPrior, nbNext, nbLast})
    EXPECT_GT(base.Button(index)->x(), base.Button(static_cast<TVuzNavigateBtn>(index - 1))->x());
  EXPECT_EQ(base.Button(nbLast)->toolTip(), QString::fromStdString(Text(EngineText::Last)));

  // One click does two things: it moves the chart to its last page and reports the button through
  // the base's callback.
  base.Button(nbLast)->click();
  EXPECT_EQ(chart.Page(), 3);
  EXPECT_EQ(clicked, std::vector<TVuzNavigateBtn>{nbLast});
  EXPECT_FALSE(base.Button(nbNext)->isEnabled());
  EXPECT_TRUE(base.Button(nbPrior)->isEnabled());
  navigator.setEnabled(false);  // the base re-enables through the page rules
  EXPECT_FALSE(base.Button(nbPrior)->isEnabled());
  navigator.setEnabled(true);
  EXPECT_TRUE(base.Button(nbPrior)->isEnabled());
}

TEST_F(GeneralEditors, NavigatorPrintsAskedPageRange) {
  AddPoints(25);
  TChartPageNavigator navigator;
  navigator.SetChart(&chart);
  std::vector<std::pair<int, int>> printed;
  int asked = 0;
  // The printer and the question are static and so shared by every navigator. Both lambdas refer
  // to locals of this test, which is why they are reset before it ends.
  TChartPageNavigator::PagePrinter() = [&](TCustomAxisPanel&, int first, int last) {
    printed.emplace_back(first, last);
  };
  TChartPageNavigator::PageRangeAsk() = [&](QWidget*, int count, int& first, int& last) {
    ++asked;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, count);
    // The question gets the full range 1 to 3 as its proposal and may change it in place.
    // Returning true prints the range as it then stands, here 2 to 3; returning false prints
    // nothing.
    first = 2;
    return asked == 1;  // the second run is cancelled
  };
  // Without a page limit there is one page, which is printed as 1 to 1 straight away.
  navigator.PrintPages();  // one page: no question
  chart.SetMaxPointsPerPage(10);
  navigator.PrintPages();
  navigator.PrintPages();
  TChartPageNavigator::PagePrinter() = nullptr;
  TChartPageNavigator::PageRangeAsk() = nullptr;
  // Three calls give two printouts: the single page and the range 2 to 3. The third call was asked
  // about but cancelled, so the questions also come to two.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], std::make_pair(1, 1));
  EXPECT_EQ(printed[1], std::make_pair(2, 3));
  EXPECT_EQ(asked, 2);
}

TEST_F(GeneralEditors, PrintPreviewShowsThePageNavigator) {
  AddPoints(25);
  chart.SetMaxPointsPerPage(10);
  TFormVuzGeneral form(nullptr, &chart);
  form.show();
  TChartPageNavigator* navigator = nullptr;
  TCustomAxisPanel* bound = nullptr;
  int pages = 0;
  // Registered before the click, since it handles the dialog that the click opens. Everything
  // needed is copied out while the preview exists; afterwards the navigator pointer is only
  // compared with null.
  dialogs.Then([&](QDialog& preview) {
    if (auto* form = dynamic_cast<TChartPreview*>(&preview))
      navigator = dynamic_cast<TChartPageNavigator*>(form->Navigator());
    if (navigator) {
      bound = navigator->Chart();
      pages = navigator->PageCount();
    }
    // Closes the preview, so that the click can return.
    preview.reject();
  });
  Control<QPushButton>(form, "BPrint").click();
  EXPECT_NE(navigator, nullptr);
  EXPECT_EQ(bound, &chart);
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0], "TChartPreview");
}

TEST_F(GeneralEditors, PagesInBothLanguages) {
  AddPoints(25);
  chart.SetMaxPointsPerPage(10);
  TFormVuzGeneral general(nullptr, &chart);
  TFormVuzPage paging(nullptr, &chart);
  general.show();
  paging.show();
  tarv::testing::SaveScreenshot(general.grab().toImage(), "chart_editors_general_page");
  tarv::testing::SaveScreenshot(paging.grab().toImage(), "chart_editors_paging_page");
  editor_test::RussianChartScope russianTexts;
  // An open page keeps its old texts; hiding and showing it makes it take the new language.
  general.hide();
  general.show();
  paging.hide();
  paging.show();
  EXPECT_EQ(Control<QLabel>(paging, "LabelPages").text(), QStringLiteral("Страница 1 из 3"));
  tarv::testing::SaveScreenshot(general.grab().toImage(), "chart_editors_general_page_russian");
  tarv::testing::SaveScreenshot(paging.grab().toImage(), "chart_editors_paging_page_russian");
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// ---- 3-D page.

class View3DPage : public editor_test::EditorScripts {
 protected:
  // The engine is started before a page is opened, and the chart gets a fixed size, so the pages
  // have a chart of known dimensions to work on.
  View3DPage() {
    StartChartEngine();
    chart.resize(400, 300);
  }
  TChart chart;
};

TEST_F(View3DPage, WideOffsetsWidenTheirTrackBars) {
  chart.View3DOptions().SetHorizOffset(2000);
  TFormVuz3D form(nullptr, &chart);
  form.show();
  auto& horizontal = Control<QSlider>(form, "SBHOffset");
  // 2000 does not fit in the range of 1500 either way that the vertical bar still has, so the
  // horizontal bar opens with a wider one. Without that the slider would cut the value down to its
  // own limit.
  EXPECT_EQ(horizontal.minimum(), -3000);
  EXPECT_EQ(horizontal.maximum(), 3000);
  EXPECT_EQ(horizontal.value(), 2000);
  EXPECT_EQ(Control<QLabel>(form, "LHOffset").text(), "2000");
  auto& vertical = Control<QSlider>(form, "SBVOffset");
  EXPECT_EQ(vertical.minimum(), -1500);
  EXPECT_EQ(vertical.maximum(), 1500);
  EXPECT_EQ(chart.View3DOptions().HorizOffset(), 2000);  // filling wrote nothing else
}

TEST_F(View3DPage, AFirstPieGreysRotationOrthogonalAndAngle) {
  // The order matters: the pie is added first and so is series 0, the one the case is about.
  chart.AddSeriesOfClass<TPieSeries>();
  chart.AddSeriesOfClass<TLineSeries>();
  // Switched off so that the grey controls below are due to the pie and not to the orthogonal
  // view, which greys rotation as well.
  chart.View3DOptions().SetOrthogonal(false);
  TFormVuz3D form(nullptr, &chart);
  form.show();
  EXPECT_FALSE(form.AllowRotation);
  EXPECT_FALSE(Control<QCheckBox>(form, "CBOrthogonal").isEnabled());
  EXPECT_FALSE(Control<QSlider>(form, "SBRotation").isEnabled());
  EXPECT_FALSE(Control<QSpinBox>(form, "UDOrthoAngle").isEnabled());
  EXPECT_TRUE(Control<QSlider>(form, "SBElevation").isEnabled());

  // Without the pie the controls come back; the orthogonal box then greys elevation.
  chart.GetSeries(0)->SetActive(false);
  chart.View3DOptions().SetOrthogonal(false);
  // The chart was changed behind the page's back, so the page is told to work out its enabled
  // controls again.
  form.UpdateEnabled();
  EXPECT_TRUE(form.AllowRotation);
  EXPECT_TRUE(Control<QCheckBox>(form, "CBOrthogonal").isEnabled());
  EXPECT_TRUE(Control<QSlider>(form, "SBElevation").isEnabled()) << chart.View3DOptions().Orthogonal();
  EXPECT_TRUE(Control<QSlider>(form, "SBRotation").isEnabled());
  Control<QCheckBox>(form, "CBOrthogonal").click();
  EXPECT_TRUE(chart.View3DOptions().Orthogonal());
  EXPECT_FALSE(Control<QSlider>(form, "SBElevation").isEnabled());
  EXPECT_FALSE(Control<QSlider>(form, "SBRotation").isEnabled());
  // Without 3-D the orthogonal choice means nothing, so its box is greyed too.
  Control<QCheckBox>(form, "CBView3d").click();
  EXPECT_FALSE(chart.View3D());
  EXPECT_FALSE(Control<QCheckBox>(form, "CBOrthogonal").isEnabled());
}

TEST_F(View3DPage, ControlsWriteTheViewOptions) {
  TFormVuz3D form(nullptr, &chart);
  form.show();
  Control<QSlider>(form, "SBZoom").setValue(150);
  EXPECT_EQ(chart.View3DOptions().Zoom(), 150);
  EXPECT_EQ(Control<QLabel>(form, "LZoom").text(), "150%");
  Control<QSlider>(form, "SBElevation").setValue(300);
  EXPECT_EQ(chart.View3DOptions().Elevation(), 300);
  Control<QSpinBox>(form, "UD3D").setValue(40);
  EXPECT_EQ(chart.Chart3DPercent(), 40);
  Control<QSpinBox>(form, "UDTextSize").setValue(150);
  EXPECT_EQ(chart.View3DOptions().FontZoom(), 150);
  Control<QCheckBox>(form, "CBClipPoints").click();
  // Compared with the box rather than a fixed value, so the check holds whichever state the chart
  // starts in.
  EXPECT_EQ(chart.ClipPoints(), Control<QCheckBox>(form, "CBClipPoints").isChecked());
}

TEST_F(View3DPage, ChosenViewIsSelectedOnTheNextVisit) {
  TFormVuz3D form(nullptr, &chart);
  form.show();
  auto& pages = Control<QTabWidget>(form, "PageControl1");
  // The view before the gallery is opened, to show that a visit alone leaves it as it was and to
  // bring the rotation back later.
  const View3DPreset before{chart.View3D(), chart.View3DOptions().Orthogonal(),
                            chart.View3DOptions().OrthoAngle(), chart.View3DOptions().Rotation(),
                            chart.View3DOptions().Elevation()};
  // Page 1 holds the gallery of ready-made views, and turning to it selects the view that matches
  // the chart.
  pages.setCurrentIndex(1);
  TChartGalleryPanel& gallery = form.Gallery();
  ASSERT_EQ(gallery.Charts().size(), 6u);
  EXPECT_EQ(gallery.NumCols(), 3);
  EXPECT_EQ(gallery.NumRows(), 2);
  QStringList titles;
  for (TGalleryChart* cell : gallery.Charts()) titles << QString::fromStdString(cell->Title().Text().at(0));
  EXPECT_EQ(titles, (QStringList{"2D", "Ortho Right", "Ortho Left", "3D Front", "3D Right", "3D Left"}));
  // Visiting changes nothing in the chart; its default settings are "Ortho Right".
  EXPECT_EQ(gallery.SelectedChart(), gallery.Charts()[1]);
  EXPECT_EQ(chart.View3DOptions().Rotation(), before.rotation);
  EXPECT_EQ(chart.View3D(), before.view3D);

  QTest::mouseClick(gallery.Charts()[2], Qt::LeftButton);
  // "Ortho Left" is an orthogonal view at an angle of 135, and a single click applies it to the
  // chart.
  EXPECT_EQ(chart.View3DOptions().OrthoAngle(), 135);
  EXPECT_TRUE(chart.View3DOptions().Orthogonal());
  pages.setCurrentIndex(0);
  // The angle was changed from the other page, so the controls must be filled again on the way
  // back.
  EXPECT_EQ(Control<QSpinBox>(form, "UDOrthoAngle").value(), 135);
  chart.View3DOptions().SetRotation(10);  // matches no view
  pages.setCurrentIndex(1);
  // A rotation of 10 fits none of the six views. The gallery then shows no selection and must not
  // push one of its views onto the chart.
  EXPECT_EQ(gallery.SelectedChart(), nullptr);
  EXPECT_EQ(chart.View3DOptions().Rotation(), 10);
  pages.setCurrentIndex(0);
  chart.View3DOptions().SetRotation(before.rotation);
  pages.setCurrentIndex(1);
  // With the old rotation back, the angle of 135 chosen earlier still stands, so the match is
  // "Ortho Left" and not the view selected on the first visit.
  EXPECT_EQ(gallery.SelectedChart(), gallery.Charts()[2]);
  EXPECT_EQ(gallery.Charts().size(), 6u);  // built once
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_3d_views");
}

TEST_F(View3DPage, InBothLanguages) {
  TFormVuz3D form(nullptr, &chart);
  form.show();
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_3d_page");
  editor_test::RussianChartScope russianTexts;
  form.hide();
  form.show();
  // Measured while the first tab is current and in Russian, because longer texts could run into
  // the controls beside them.
  editor_test::ExpectLabelsClear(*Control<QTabWidget>(form, "PageControl1").widget(0));
  EXPECT_EQ(Control<QTabWidget>(form, "PageControl1").tabText(0), QStringLiteral("Параметры"));
  EXPECT_EQ(Control<QTabWidget>(form, "PageControl1").tabText(1), QStringLiteral("Виды"));
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_3d_page_russian");
  // The gallery is opened for the first time here, after the language change, so its titles must
  // come out in Russian.
  Control<QTabWidget>(form, "PageControl1").setCurrentIndex(1);
  EXPECT_EQ(form.Gallery().Charts()[2]->Title().Text().at(0), Text(EngineText::OrthoLeft));
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_3d_views_russian");
}

}  // namespace
}  // namespace tarv::chart
