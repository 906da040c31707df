/*
 * Tests choosing a series type or style from a gallery of small preview charts, both on the bare
 * panel and through the dialogs and hooks that use it. In the dialog tests a queued handler picks
 * a cell and closes the dialog, and the test then examines the series that was created or
 * converted. The galleries keep options in a persistent store, which the fixture clears before and
 * after each test so that no choice carries over. Several tests switch to Russian texts for part
 * of their run.
 */
#include "chart_editors/series_gallery.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include "chart/chart_bar_series.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_line_series.h"
#include "chart/series_types.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/gallery_panel.h"
#include "chart_editors/series_list_box.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// QSettings cannot be copied; returning it this way relies on C++17 constructing the result
// directly in the caller. Each call opens the same user-level store, so a test can read what a
// gallery wrote.
QSettings EditorOptionStore() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro");
}

class SeriesGallery : public editor_test::EditorScripts {
 protected:
  SeriesGallery() {
    // Leftovers would change results: a stored Editor/GalleryMode of 1 makes a different dialog
    // open, and the smooth tests first expect their key to be absent.
    EditorOptionStore().clear();
    StartChartEngine();
    InstallChartEditors();
    chart.resize(400, 300);
  }
  ~SeriesGallery() override { EditorOptionStore().clear(); }

  // Counts the registered types on one page, either those with a function class or those without,
  // to give the number of cells a filled panel should have.
  static int TypesOnPage(const std::string& page, bool functions) {
    int n = 0;
    for (int i = 0; i < SeriesTypes()->Count(); ++i) {
      const TVuzSeriesType& type = SeriesTypes()->ItemAt(i);
      // The conditional operator binds last, so the whole && expression decides between 1 and 0.
      n += type.GalleryPage() == page && (type.functionClass != nullptr) == functions ? 1 : 0;
    }
    return n;
  }
  // A type whose cells show one bar series.
  static TVuzSeriesType OneBarType() {
    TVuzSeriesType type;
    type.seriesClass = &BarSeriesClass();
    type.gallerySeries = 1;
    return type;
  }
  // Picks the cell with that title and presses OK.
  static void Choose(QDialog& dialog, const std::string& title) {
    auto& panel = Control<TChartGalleryPanel>(dialog, "ChartGalleryPanel1");
    for (TGalleryChart* cell : panel.Charts()) {
      // Compares the first title line only and does not stop at a match, so with equal titles the
      // last cell would stay selected.
      if (cell->Title().Text().at(0) == title) panel.SelectChart(cell);
    }
    // A failed ASSERT returns from this helper alone, before accept(), so a wrong cell is not
    // confirmed. The calling test goes on.
    ASSERT_NE(panel.SelectedChart(), nullptr) << title;
    ASSERT_EQ(panel.SelectedChart()->Title().Text().at(0), title);
    dialog.accept();
  }
  TChart chart;
};

TEST_F(SeriesGallery, FillPageGrowsRowsOnlyWhenShortAndNeedsColumns) {
  TChartGalleryPanel panel;
  panel.resize(400, 300);
  // Counts selection events: the first fill selects cell 0 and raises one. The later fills yield
  // no cells, so the count must still be 1 at the end.
  int changes = 0;
  panel.OnChangeChart = [&](TChartGalleryPanel&) { ++changes; };
  const std::string standard = Text(EngineText::Standard);
  const int count = TypesOnPage(standard, false);
  ASSERT_GT(count, 0);
  panel.FillPage(standard);
  EXPECT_EQ(static_cast<int>(panel.Charts().size()), count);
  EXPECT_EQ(panel.NumRows(), GalleryRowsFor(count, 3, 4));
  EXPECT_EQ(panel.SelectedChart(), panel.Charts()[0]);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(panel.Charts()[0]->objectName(), "VuzGalleryChart1");
  EXPECT_EQ(panel.Charts()[0]->Title().Text().at(0), Text(EngineText::Line));

  // No columns: no cells, no division by zero, nothing selected, no change event.
  panel.SetNumCols(0);
  panel.FillPage(standard);
  EXPECT_TRUE(panel.Charts().empty());
  EXPECT_EQ(panel.SelectedChart(), nullptr);
  EXPECT_EQ(changes, 1);
  // A negative column count must behave like zero.
  panel.SetNumCols(-2);
  panel.FillPage(standard);
  EXPECT_TRUE(panel.Charts().empty());

  // A page without types: nothing selected either.
  panel.SetNumCols(4);
  panel.FillPage("no such page");
  EXPECT_TRUE(panel.Charts().empty());
  EXPECT_EQ(changes, 1);
}

TEST_F(SeriesGallery, NewSeriesThroughTheListBoxHook) {
  ASSERT_TRUE(NewSeriesGalleryHook());
  dialogs.Then([](QDialog& d) {
    EXPECT_EQ(d.objectName(), "TVuzGallery");
    EXPECT_EQ(Control<QTabBar>(d, "TabTypes").count(), 2);  // functions allowed
    EXPECT_EQ(Control<QTabBar>(d, "TabPages").tabText(0).toStdString(), Text(EngineText::Standard));
    Choose(d, Text(EngineText::Bar));
  });
  // The hook returns a series that is already in the chart, as the parent and the count of 1 show.
  TChartSeries* created = NewSeriesGalleryHook()(nullptr, &chart, nullptr);
  ASSERT_NE(created, nullptr);
  EXPECT_NE(dynamic_cast<TBarSeries*>(created), nullptr);
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(created->ParentChart(), &chart);

  // Cancelling gives null and leaves the chart with the one series from before.
  dialogs.Then([](QDialog& d) { d.reject(); });
  EXPECT_EQ(NewSeriesGalleryHook()(nullptr, &chart, nullptr), nullptr);
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(NewSeriesGalleryHook()(nullptr, nullptr, nullptr), nullptr);  // no chart, no dialog
}

TEST_F(SeriesGallery, TheListBoxOpensTheGalleryToAddAndToChange) {
  // Takes index 0, so the series added through the gallery is expected at index 1.
  auto* line = chart.AddSeriesOfClass<TLineSeries>();
  TChartListBox list;
  list.resize(300, 200);
  list.SetChart(&chart);
  list.show();
  list.setFocus();
  dialogs.Then([](QDialog& d) { Choose(d, Text(EngineText::Point)); });
  // The key press returns after the gallery has closed, so the count can be checked straight away.
  QTest::keyClick(&list, Qt::Key_Insert);
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_NE(dynamic_cast<TPointSeries*>(chart.GetSeries(1)), nullptr);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0], "TVuzGallery");
  (void)line;
}

TEST_F(SeriesGallery, ChangingALineOffersNoFunctionsAndPreselectsLine) {
  auto* line = chart.AddSeriesOfClass<TLineSeries>();
  for (int i = 0; i < 5; ++i) line->AddXYValue(i, i * i);
  line->SetTitle("Rho");
  // The hook takes this pointer by reference and sets it to the replacement, which is why a base
  // class variable is needed. After the call only series is used, not line.
  TChartSeries* series = line;
  dialogs.Then([](QDialog& d) {
    // A single tab, against two when adding a series: a change of type offers no functions.
    EXPECT_EQ(Control<QTabBar>(d, "TabTypes").count(), 1);
    auto& panel = Control<TChartGalleryPanel>(d, "ChartGalleryPanel1");
    ASSERT_NE(panel.SelectedChart(), nullptr);
    EXPECT_EQ(panel.SelectedChart()->Title().Text().at(0), Text(EngineText::Line));
    EXPECT_TRUE(panel.CheckCompatible);
    Choose(d, Text(EngineText::Bar));
  });
  ASSERT_TRUE(ChangeSeriesTypeHook());
  ChangeSeriesTypeHook()(nullptr, series);
  ASSERT_NE(dynamic_cast<TBarSeries*>(series), nullptr);
  // The replacement takes over the data and the title: five points, y running 0, 1, 4, 9, 16, and
  // "Rho". The count of 1 shows that the old series left the chart.
  EXPECT_EQ(series->PointCount(), 5);
  EXPECT_EQ(series->Title(), "Rho");
  EXPECT_EQ(chart.SeriesCount(), 1);
}

TEST_F(SeriesGallery, SmoothIsWrittenAtOnce) {
  TVuzGallery gallery;
  gallery.show();
  // Merely showing the gallery must not write the option. The click does, while the gallery is
  // still open; the list form further down writes later.
  EXPECT_FALSE(EditorOptionStore().contains("Editor/SmoothGallery"));
  Control<QCheckBox>(gallery, "CBSmooth").click();
  EXPECT_TRUE(EditorOptionStore().value("Editor/SmoothGallery").toBool());
  EXPECT_TRUE(gallery.Panel().Smooth());
}

TEST_F(SeriesGallery, SubStyleCaptionsFollowTheChartLanguage) {
  TLineSeries line;
  TPointSeries point;
  TAreaSeries area;
  THistogramSeries histogram;
  // Held as strings of its own, so the English captions survive the language switch for the size
  // check below.
  const std::vector<std::string> english = line.ListSubStyles();
  EXPECT_EQ(english.at(1), "Stairs");
  EXPECT_EQ(english.at(7), "No Border");
  EXPECT_EQ(point.ListSubStyles().at(10), "Down Tri.");
  EXPECT_EQ(area.ListSubStyles().at(7), "Stack 100%");
  EXPECT_EQ(histogram.ListSubStyles().at(4), "Transparency");
  editor_test::RussianChartScope russianTexts;
  // The same line object now answers in Russian, so captions are looked up at each call and not
  // stored when the series is built.
  const std::vector<std::string> russian = line.ListSubStyles();
  ASSERT_EQ(russian.size(), english.size());
  EXPECT_EQ(russian.at(1), "Ступени");
  EXPECT_EQ(russian.at(7), "Без рамки");
  EXPECT_EQ(histogram.ListSubStyles().at(2), "Без рамки");
  EXPECT_EQ(area.ListSubStyles().at(0), Text(EngineText::Normal));
}

TEST_F(SeriesGallery, InBothLanguages) {
  TVuzGallery gallery;
  gallery.show();
  tarv::testing::SaveScreenshot(gallery.grab().toImage(), "chart_editors_series_gallery");
  editor_test::RussianChartScope russianTexts;
  // A second gallery is built inside the Russian scope, because the first one was created with
  // English captions.
  TVuzGallery russian;
  russian.show();
  EXPECT_EQ(Control<QTabBar>(russian, "TabTypes").tabText(0).toStdString(), Text(EngineText::Series));
  EXPECT_EQ(Control<QTabBar>(russian, "TabPages").tabText(0), QStringLiteral("Стандартные"));
  tarv::testing::SaveScreenshot(russian.grab().toImage(), "chart_editors_series_gallery_russian");
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

TEST_F(SeriesGallery, SubGalleryStyleGoesToTheNewSeries) {
  TLineSeries* made = nullptr;
  // Two handlers are queued because two dialogs open, one inside the other. This one serves the
  // gallery; its Alt+Down opens the sub gallery, which takes the next handler.
  dialogs.Then([&](QDialog& d) {
    auto& panel = Control<TChartGalleryPanel>(d, "ChartGalleryPanel1");
    ASSERT_EQ(panel.SelectedChart()->Title().Text().at(0), Text(EngineText::Line));
    QTest::keyClick(panel.SelectedChart(), Qt::Key_Down, Qt::AltModifier);
    // The key press returns once the sub gallery has closed, so the chosen style, index 1, is
    // already stored in the cell.
    EXPECT_EQ(panel.SelectedChart()->SubStyleIndex, 1);
    d.accept();
  });
  dialogs.Then([](QDialog& sub) {
    auto& styles = Control<TChartGalleryPanel>(sub, "SubGalleryPanel");
    ASSERT_EQ(styles.Charts().size(), TLineSeries().ListSubStyles().size());
    EXPECT_EQ(styles.NumRows(), 3);  // nine styles in four columns
    EXPECT_EQ(styles.Charts()[1]->Title().Text().at(0), "Stairs");
    styles.SelectChart(styles.Charts()[1]);
    styles.ChooseSelected();
  });
  made = dynamic_cast<TLineSeries*>(NewSeriesGalleryHook()(nullptr, &chart, nullptr));
  ASSERT_NE(made, nullptr);
  // Style 1 is "Stairs"; it must reach the new series and not just the preview.
  EXPECT_TRUE(made->Stairs());
}

TEST_F(SeriesGallery, TheSelectedCellShowsTheTriangleAPressOnWhichOpensTheSubGallery) {
  TChartGalleryPanel panel;
  panel.resize(400, 300);
  TVuzSeriesType type = OneBarType();
  TGalleryChart* first = panel.CreateChart(type);
  TGalleryChart* second = panel.CreateChart(type);
  panel.show();
  panel.SelectChart(first);
  const QColor black(Qt::black);
  // A point 3 right of and 7 above the triangle's origin, which lies inside it. The same point is
  // tested in both cells, so the difference comes from the selection.
  const auto insideTriangle = [](TGalleryChart& cell) { return cell.SubTriangleOrigin() + QPoint(3, -7); };
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    panel.SetSmooth(smooth);
    // The point lies in the bottom 16 pixels of the cell, which guards the triangle's place in
    // both drawing modes.
    EXPECT_GT(insideTriangle(*first).y(), first->height() - 16);  // at the foot, smooth or not
    EXPECT_EQ(first->grab().toImage().pixelColor(insideTriangle(*first)), black);
    EXPECT_NE(second->grab().toImage().pixelColor(insideTriangle(*second)), black);
  }
  panel.SetSmooth(false);

  int subSelected = 0;
  panel.OnSubSelected = [&](TChartGalleryPanel&) { ++subSelected; };
  dialogs.Then([&](QDialog& sub) {
    auto& bar = Control<QWidget>(sub, "SubGalleryBar");
    const QImage picture = bar.grab().toImage();
    EXPECT_EQ(picture.height(), 12);
    EXPECT_EQ(picture.pixelColor(8, 8), black);  // the upward triangle, 4,2 .. 12,10
    // This point is within the triangle's bounding box but outside its sloping left edge; the next
    // one, at x 14, is beyond the box on the right. Together with the black point they fix the
    // shape.
    EXPECT_NE(picture.pixelColor(5, 3), black);
    EXPECT_NE(picture.pixelColor(14, 8), black);
    // Clicks 5 pixels from the right end at half the bar's height of 12, away from the triangle,
    // to show that the bar reacts outside it too.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 5, 6));
  });
  QTest::mouseClick(first, Qt::LeftButton, {}, first->SubTriangleOrigin() + QPoint(3, -6));
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"SubGallery"});
  EXPECT_EQ(subSelected, 1);  // the bar closed it with OK
  // A press elsewhere in the cell opens none.
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST_F(SeriesGallery, BarStackStyleAddsASecondPreviewSeries) {
  TChartGalleryPanel panel;
  panel.resize(400, 300);
  TVuzSeriesType type = OneBarType();
  TGalleryChart* one = panel.CreateChart(type);
  ASSERT_EQ(one->SeriesCount(), 1);
  // The cell starts with one series. Style 6 adds another, since stacking cannot be seen with a
  // single one, and both must then be stacked with equal bar widths.
  ApplyGallerySubStyle(*one, 6);  // "Stack"
  ASSERT_EQ(one->SeriesCount(), 2);
  auto* first = dynamic_cast<TBarSeries*>(one->GetSeries(0));
  auto* second = dynamic_cast<TBarSeries*>(one->GetSeries(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->MultiBar(), mbStacked);
  EXPECT_EQ(second->MultiBar(), mbStacked);
  EXPECT_EQ(second->PointCount(), 2);
  EXPECT_EQ(second->BarWidthPercent(), first->BarWidthPercent());
  EXPECT_FALSE(first->Marks().Visible());
  // Lower styles, or a cell with two series already, add none.
  TGalleryChart* other = panel.CreateChart(type);
  ApplyGallerySubStyle(*other, 2);
  EXPECT_EQ(other->SeriesCount(), 1);
  // Now the cell starts with two series, so style 7 must leave the count at 2 instead of making it
  // 3.
  type.gallerySeries = 2;
  TGalleryChart* two = panel.CreateChart(type);
  ApplyGallerySubStyle(*two, 7);
  EXPECT_EQ(two->SeriesCount(), 2);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

TEST_F(SeriesGallery, GalleryModeOneOpensTheListForm) {
  // Must be stored before GalleryCreateSeries runs, since the mode decides which dialog opens.
  EditorOptionStore().setValue("Editor/GalleryMode", 1);
  dialogs.Then([](QDialog& d) {
    EXPECT_EQ(d.objectName(), "TVuzGalleryForm");
    // A cast to a reference throws if the dialog is of another class, so the code below cannot run
    // on the wrong form.
    auto& form = dynamic_cast<TVuzGalleryForm&>(d);
    // The standard page's series types are listed; the first one's styles show.
    EXPECT_GT(form.HiddenChart().SeriesCount(), 1);
    EXPECT_EQ(Control<QComboBox>(d, "CBPage").currentText().toStdString(), Text(EngineText::Standard));
    auto& panel = Control<TChartGalleryPanel>(d, "ChartGalleryPanel1");
    // In this form the panel's cells are the styles of one type, not different types: one cell for
    // each line style, nine in four columns, which takes three rows.
    ASSERT_EQ(panel.Charts().size(), TLineSeries().ListSubStyles().size());
    EXPECT_EQ(panel.NumRows(), 3);
    panel.SelectChart(panel.Charts()[1]);
    // Confirms the choice in place of accept(), and the selected style 1 ends up as stairs on the
    // new series.
    panel.ChooseSelected();
  });
  auto* made = dynamic_cast<TLineSeries*>(GalleryCreateSeries(nullptr, nullptr, &chart));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Stairs());
}

TEST_F(SeriesGallery, ListFormWritesSmoothWhenItsPanelGoes) {
  {
    // The inner block ends the form's life before the last check. The click alters the panel at
    // once, but the option is still absent from the store and appears only when the form is
    // destroyed.
    TVuzGalleryForm form;
    form.show();
    Control<QCheckBox>(form, "CBSmooth").click();
    EXPECT_TRUE(form.Panel().Smooth());
    EXPECT_FALSE(EditorOptionStore().contains("Editor/SmoothGallery"));
  }
  EXPECT_TRUE(EditorOptionStore().value("Editor/SmoothGallery").toBool());
}

}  // namespace
}  // namespace tarv::chart
