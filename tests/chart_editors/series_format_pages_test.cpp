/*
 * Drives two series format pages, TCustomSeriesEditor and TSeriesPointerEditor, through their own
 * widgets and checks what reaches the series behind them. The fixture builds one chart with a
 * line, a point and an area series. A test then creates a page by name, gives it a series as its
 * tag, shows it, works controls found by object name and reads the series back. Tests that open a
 * dialog queue a handler on dialogs before the click or call that opens it.
 */
#include "chart_editors/series_format_pages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTest>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart/core/series_marks.h"
#include "chart/core/series_pointer.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/core/series_list_rules.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// Starts the engine and installs the editors before it makes a series, so each test begins with
// the same three fresh series on a 300 by 200 chart.
class SeriesFormatPages : public editor_test::EditorScripts {
 protected:
  SeriesFormatPages() {
    StartChartEngine();
    InstallChartEditors();
    chart.resize(300, 200);
    line = chart.AddSeriesOfClass<TLineSeries>();
    points = chart.AddSeriesOfClass<TPointSeries>();
    area = chart.AddSeriesOfClass<TAreaSeries>();
  }
  // Sets the tag before show(), so the page already knows its series when it first becomes
  // visible. A null from CreateEditorForm is passed on untouched; otherwise the caller owns the
  // page.
  std::unique_ptr<TChartEditorForm> Page(const char* name, QObject* tag) {
    std::unique_ptr<TChartEditorForm> form(CreateEditorForm(name, nullptr));
    if (form) {
      form->SetTag(tag);
      form->show();
    }
    return form;
  }
  // Binds the page through SetPointer instead of a tag, because here it edits the pointer that
  // belongs to a line series, not a point series.
  std::unique_ptr<TSeriesPointerEditor> LinePointPage() {
    auto form = std::make_unique<TSeriesPointerEditor>();
    form->SetPointer(&line->Pointer(), line);
    form->show();
    return form;
  }
  // isVisibleTo() tells whether the control would show if the form did, so a control inside a
  // hidden group box counts as hidden too.
  static bool Shown(const QWidget& form, const char* name) {
    return Control<QWidget>(form, name).isVisibleTo(&form);
  }
  // isEnabled() is also false when a parent widget is disabled, not only the control itself.
  static bool Enabled(const QWidget& form, const char* name) {
    return Control<QWidget>(form, name).isEnabled();
  }

  TChart chart;
  // The chart hands these out as raw pointers; no test deletes them.
  TLineSeries* line;
  TPointSeries* points;
  TAreaSeries* area;
};

TEST_F(SeriesFormatPages, BothPagesAreFoundByTheirClassNames) {
  // Lower-case names prove that the lookup ignores case. ClassName() keeps its capitals, hence the
  // toLower() before comparing.
  for (const char* name : {"tcustomserieseditor", "tseriespointereditor"}) {
    std::unique_ptr<TChartEditorForm> form(CreateEditorForm(name, nullptr));
    ASSERT_NE(form, nullptr) << name;
    EXPECT_EQ(QString::fromLatin1(form->ClassName()).toLower(), name);
  }
  EXPECT_EQ(line->EditorClassName(), "TCustomSeriesEditor");
  EXPECT_EQ(points->EditorClassName(), "TSeriesPointerEditor");
}

TEST_F(SeriesFormatPages, TheLinePageHidesLineControlsForOtherSeries) {
  // One page class serves both the line and the area series, so these controls must be hidden by
  // the kind of series in the tag. The second list below stays visible for an area.
  const char* lineOnly[] = {"BBrush", "BOutline", "GBStair", "CBDark3D", "LHeight", "UDHeight"};
  auto linePage = Page("TCustomSeriesEditor", line);
  for (const char* name : lineOnly) EXPECT_TRUE(Shown(*linePage, name)) << name;
  testing::SaveScreenshot(linePage->grab().toImage(), "line_format_page");
  auto areaPage = Page("TCustomSeriesEditor", area);
  for (const char* name : lineOnly) EXPECT_FALSE(Shown(*areaPage, name)) << name;
  for (const char* name : {"BLineBorder", "BLineColor", "Button1", "CBStack", "CBColorEach"}) {
    EXPECT_TRUE(Shown(*areaPage, name)) << name;
  }
  EXPECT_EQ(Control<QGroupBox>(*linePage, "GBStair").title(), "Line Mode:");
}

TEST_F(SeriesFormatPages, StairsEnableInvertedAndEveryBoxWritesAtOnce) {
  auto page = Page("TCustomSeriesEditor", line);
  auto& stairs = Control<QCheckBox>(*page, "CBStairs");
  auto& inverted = Control<QCheckBox>(*page, "CBInvStairs");
  // The inverted box follows the stairs box: disabled at first, enabled after the first click,
  // disabled again once stairs are switched off.
  EXPECT_FALSE(inverted.isEnabled());
  stairs.click();
  EXPECT_TRUE(line->Stairs());
  EXPECT_TRUE(inverted.isEnabled());
  inverted.click();
  EXPECT_TRUE(line->InvertedStairs());
  stairs.click();
  EXPECT_FALSE(inverted.isEnabled());
  Control<QCheckBox>(*page, "CBColorEach").click();
  EXPECT_TRUE(line->ColorEachPoint());
  // The starting value is read, not assumed, so the check holds for either default: the box must
  // match it, and a click must flip it.
  const bool eachLine = line->ColorEachLine();
  EXPECT_EQ(Control<QCheckBox>(*page, "CheckBox1").isChecked(), eachLine);
  Control<QCheckBox>(*page, "CheckBox1").click();
  EXPECT_NE(line->ColorEachLine(), eachLine);
  Control<TComboFlat>(*page, "CBStack").setCurrentIndex(2);
  EXPECT_EQ(line->Stacked(), cssStack);
  Control<QSpinBox>(*page, "UDHeight").setValue(7);
  EXPECT_EQ(line->LineHeight(), 7);
  // Not while the page is hidden.
  page->hide();
  // The spin box takes the 9, but a hidden page passes nothing on, so the series keeps the 7 set
  // while the page was shown.
  Control<QSpinBox>(*page, "UDHeight").setValue(9);
  EXPECT_EQ(line->LineHeight(), 7);
}

TEST_F(SeriesFormatPages, ShadowOpensTheShadowEditorWithoutSmoothOrTransparency) {
  auto page = Page("TCustomSeriesEditor", line);
  bool checked = false;
  // The handler runs while the dialog is up. The checked flag proves it ran; without it, a dialog
  // that did not open would leave these expectations unexecuted and the test green.
  dialogs.Then([&](QDialog& dialog) {
    checked = true;
    EXPECT_EQ(dialog.objectName(), "TVuzShadowEditor");
    EXPECT_FALSE(Control<QWidget>(dialog, "CBSmooth").isVisibleTo(&dialog));
    auto& transparency = Control<QWidget>(dialog, "UDShadowTransp");
    EXPECT_FALSE(transparency.isVisibleTo(&dialog));
    // The caption of the transparency box is found by its buddy link, as it must disappear
    // together with the control it describes.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() == &transparency) {
        EXPECT_FALSE(label->isVisibleTo(&dialog));
      }
    }
    EXPECT_TRUE(Control<QWidget>(dialog, "UDShadowSize").isVisibleTo(&dialog));
  });
  Control<QPushButton>(*page, "Button1").click();
  EXPECT_TRUE(checked);
}

TEST_F(SeriesFormatPages, ColourEachIsShownForAPointSeriesOnly) {
  auto pointPage = Page("TSeriesPointerEditor", points);
  EXPECT_TRUE(Shown(*pointPage, "CBColorEach"));
  Control<QCheckBox>(*pointPage, "CBColorEach").click();
  EXPECT_TRUE(points->ColorEachPoint());
  testing::SaveScreenshot(pointPage->grab().toImage(), "pointer_editor_page");
  auto linePoints = LinePointPage();
  // The same page class hides the box when the pointer comes from a line series.
  EXPECT_FALSE(Shown(*linePoints, "CBColorEach"));

  bool checked = false;
  // The callout pointer dialog embeds the same controls, with the colour and inflate boxes hidden
  // and Button1 serving as its Close button. The click must hide the dialog at once, while the
  // handler is still running.
  dialogs.Then([&](QDialog& dialog) {
    checked = true;
    EXPECT_EQ(dialog.windowTitle(), "Pointer");
    EXPECT_FALSE(Control<QWidget>(dialog, "CBColorEach").isVisibleTo(&dialog));
    EXPECT_FALSE(Control<QWidget>(dialog, "CBInflate").isVisibleTo(&dialog));
    auto& close = Control<QPushButton>(dialog, "Button1");
    EXPECT_TRUE(close.isVisibleTo(&dialog));
    EXPECT_EQ(close.text(), "Close");
    close.click();
    EXPECT_FALSE(dialog.isVisible());
  });
  // The call reports true after the dialog was ended with Close.
  EXPECT_TRUE(ShowCalloutPointerDialog(nullptr, &line->Marks().Callout(), line));
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST_F(SeriesFormatPages, HiddenPointerDisablesAllButVisibleColourEachAndGradient) {
  // A flat chart separates two conditions: when the pointer is shown again, CBStyle comes back,
  // yet the 3-D box stays disabled because of the chart.
  chart.SetView3D(false);
  auto page = Page("TSeriesPointerEditor", points);
  Control<QCheckBox>(*page, "CBDrawPoint").click();
  EXPECT_FALSE(points->Pointer().Visible());
  for (const char* name : {"CB3dPoint", "CBPoDark", "CBInflate", "SEPointHorizSize", "UDPointVertSize",
                           "BPointFillColor", "CBStyle", "BPoinPenCol", "CBDefBrushColor"}) {
    EXPECT_FALSE(Enabled(*page, name)) << name;
  }
  // CBDrawPoint has to stay enabled, as it is the control that brings the pointer back.
  for (const char* name : {"CBDrawPoint", "CBColorEach", "BGradient"}) {
    EXPECT_TRUE(Enabled(*page, name)) << name;
  }
  Control<QCheckBox>(*page, "CBDrawPoint").click();
  EXPECT_TRUE(Enabled(*page, "CBStyle"));
  EXPECT_FALSE(Enabled(*page, "CB3dPoint"));  // still a 2-D chart
}

TEST_F(SeriesFormatPages, ThreeDIsEnabledOnAThreeDChartForFlatFacedStylesOnly) {
  chart.SetView3D(false);
  auto page = Page("TSeriesPointerEditor", points);
  auto& style = Control<TComboFlat>(*page, "CBStyle");
  for (int i = 0; i < 12; ++i) {
    style.setCurrentIndex(i);
    EXPECT_FALSE(Enabled(*page, "CB3dPoint")) << i;
  }
  chart.SetView3D(true);
  // The first loop leaves the box at 11, so choosing 0 here is a real change and the page works
  // out the 3-D box anew. The list index equals the style value, as the next check confirms.
  for (int i = 0; i < 12; ++i) {
    style.setCurrentIndex(i);
    EXPECT_EQ(points->Pointer().Style(), i);
    EXPECT_EQ(Enabled(*page, "CB3dPoint"), i == psRectangle || i == psTriangle || i == psDownTriangle)
        << i;
  }
}

TEST_F(SeriesFormatPages, DefaultMakesBothColoursDefaultAndClearingTurnsADefaultPenBlack) {
  auto page = Page("TSeriesPointerEditor", points);
  auto& box = Control<QCheckBox>(*page, "CBDefBrushColor");
  EXPECT_FALSE(box.isChecked());
  box.click();
  EXPECT_EQ(points->Pointer().Color(), PointerDefaultColor);
  EXPECT_EQ(points->Pointer().Pen().Color(), PointerDefaultColor);
  // Clearing the box is not an undo: only the pen changes, from the default marker to 0, while the
  // fill keeps PointerDefaultColor.
  box.click();
  EXPECT_EQ(points->Pointer().Pen().Color(), 0);
  EXPECT_EQ(points->Pointer().Color(), PointerDefaultColor);
}

TEST_F(SeriesFormatPages, OutlineOnlySamplesStayVisibleWithTheirPenHidden) {
  // The low byte is red, so 0x0000FF gives the QColor(255, 0, 0) looked for below. With the
  // pointer colour left at default, the sample has to take its colour from the series.
  points->SetSeriesColor(0x0000FF);
  points->Pointer().SetColor(PointerDefaultColor);
  points->Pointer().Pen().SetVisible(false);
  auto page = Page("TSeriesPointerEditor", points);
  auto& style = Control<TComboFlat>(*page, "CBStyle");
  // These styles are drawn from lines or a dot, so a hidden pen could leave their list samples
  // blank.
  for (int i : {psCross, psDiagCross, psStar, psSmallDot}) {
    QImage image(117, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 117, 16);
    option.palette = style.palette();
    style.itemDelegate()->paint(&painter, option, style.model()->index(i, 0));
    // Painting must end before the pixels are read back.
    painter.end();
    int red = 0;
    // Counts exact red pixels in the 13 by 16 area at the left, where the sample sits; one is
    // enough. The white fill rules out leftovers.
    for (int x = 0; x < 13; ++x) {
      for (int y = 0; y < 16; ++y) red += image.pixelColor(x, y) == QColor(255, 0, 0);
    }
    EXPECT_GT(red, 0) << i;
  }
}

TEST_F(SeriesFormatPages, SizeEditsApplyOnlyWhileShown) {
  TSeriesPointerEditor form;
  form.SetTag(points);
  Control<QSpinBox>(form, "UDPointHorizSize").setValue(9);
  EXPECT_EQ(points->Pointer().HorizSize(), 4);
  form.show();
  // Showing the page reloads the spin box from the pointer, so the 9 entered earlier is gone. That
  // also makes the next setValue(9) a real change, which the page then applies.
  EXPECT_EQ(Control<QSpinBox>(form, "UDPointHorizSize").value(), 4);
  Control<QSpinBox>(form, "UDPointHorizSize").setValue(9);
  Control<QSpinBox>(form, "UDPointVertSize").setValue(6);
  EXPECT_EQ(points->Pointer().HorizSize(), 9);
  EXPECT_EQ(points->Pointer().VertSize(), 6);
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

TEST_F(SeriesFormatPages, CaptionsAreRussianWithTheRussianTexts) {
  // Declared before the pages, so the Russian texts are in force when they are built and stay so
  // until both are destroyed.
  editor_test::RussianChartScope russian;
  auto linePage = Page("TCustomSeriesEditor", line);
  auto pointPage = Page("TSeriesPointerEditor", points);
  for (QWidget* page : {static_cast<QWidget*>(linePage.get()), static_cast<QWidget*>(pointPage.get())}) {
    // Three lower-case Latin letters in a row are taken as an untranslated word. A short caption
    // such as "3D" passes. QAbstractButton covers check boxes as well as push buttons.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
      EXPECT_FALSE(b->text().contains(QRegularExpression("[a-z]{3}"))) << b->text().toStdString();
    }
    for (QLabel* l : page->findChildren<QLabel*>()) {
      EXPECT_FALSE(l->text().contains(QRegularExpression("[a-z]{3}"))) << l->text().toStdString();
    }
    for (QComboBox* c : page->findChildren<QComboBox*>()) {
      for (int i = 0; i < c->count(); ++i) {
        EXPECT_FALSE(c->itemText(i).contains(QRegularExpression("[a-z]{3}"))) << c->itemText(i).toStdString();
      }
    }
  }
  EXPECT_EQ(Control<QCheckBox>(*linePage, "CBStairs").text(), "Ступени");
  editor_test::ExpectLabelsClear(*linePage);
  editor_test::ExpectLabelsClear(*pointPage);
  testing::SaveScreenshot(pointPage->grab().toImage(), "pointer_editor_page_ru");
  testing::SaveScreenshot(linePage->grab().toImage(), "line_format_page_ru");
}

}  // namespace
}  // namespace tarv::chart
