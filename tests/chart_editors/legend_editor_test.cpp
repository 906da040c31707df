/*
 * Opens the legend options form on a real chart's legend and checks both directions: controls
 * filled from the legend, and edits written to it. Edits take effect at once, without an OK step,
 * so tests read the legend directly after working a control. Several controls also depend on each
 * other, such as the custom position, the margins and the position units, and those links are
 * where order matters. The form fills itself when shown, so legend values are set before Show().
 * Nested dialogs are handled by scripts queued before the click that opens them.
 */
#include "chart_editors/legend_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "chart/chart.h"
#include "editor_fixtures.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::ChooseItem;
using editor_test::Control;
using editor_test::TabTexts;

// Fixture with a chart whose own legend is edited. Forms are locals of the tests and so go away
// before the chart.
class LegendEditor : public editor_test::EditorScripts {
 protected:
  LegendEditor() { chart.resize(400, 300); }
  // The editor for the chart's legend, shown (not modal).
  std::unique_ptr<TFormVuzLegend> Show() {
    std::unique_ptr<TFormVuzLegend> form(TFormVuzLegend::CreateForLegend(&chart, &legend()));
    form->show();
    return form;
  }
  // Returns a reference into the chart, so what a form writes is seen here without asking again.
  TCustomChartLegend& legend() { return chart.Legend(); }
  TChart chart;
};

TEST_F(LegendEditor, ThePopupOpensLegendOptionsOnStyleWithTheShapePagesAppended) {
  InstallLegendEditor();  // other tests here may have emptied the engine's hook
  // The checks in the script run only if the dialog opens. Without this flag the test could pass
  // them by unnoticed.
  bool ran = false;
  dialogs.Then([&](QDialog& d) {
    ran = true;
    EXPECT_EQ(d.objectName(), "TFormVuzLegend");
    EXPECT_EQ(d.windowTitle(), "Legend options");
    EXPECT_EQ(d.pos(), QPoint(406, 279));
    auto& pages = Control<QTabWidget>(d, "PageControl1");
    EXPECT_EQ(pages.currentIndex(), 0);
    // The first four pages are the form's own; the last four are the shape pages added behind
    // them. The title has a similar set behind its Options page in PageControl2.
    EXPECT_EQ(TabTexts(pages), (QStringList{"Style", "Position", "Symbols", "Title", "Format",
                                            "Text", "Gradient", "Shadow"}));
    EXPECT_EQ(TabTexts(Control<QTabWidget>(d, "PageControl2")),
              (QStringList{"Options", "Format", "Text", "Gradient", "Shadow"}));
    // An edit reaches the chart's legend at once.
    Control<QCheckBox>(d, "CBInverted").click();
    // Rejecting does not undo the click: Inverted is still true at the end, because this form has
    // no restore on cancel.
    d.reject();
  });
  ASSERT_FALSE(legend().Inverted());
  chart.LegendPopupClick(0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(legend().Inverted());
}

TEST_F(LegendEditor, CheckBoxListSetsCheckBoxesAndItsStyle) {
  legend().SetCheckBoxes(false);
  auto form = Show();
  EXPECT_EQ(Control<QComboBox>(*form, "CBCheckBoxes").currentText(), "No check boxes");
  struct Case {
    int item;
    bool checkBoxes;
    TCheckBoxesStyle style;
  };
  // Item 0 writes a style too. The case before it leaves cbsCheck, yet cbsRadio is expected once
  // the boxes are off.
  for (const Case c : {Case{2, true, cbsRadio}, Case{1, true, cbsCheck}, Case{0, false, cbsRadio}}) {
    ChooseItem(*form, "CBCheckBoxes", c.item);
    EXPECT_EQ(legend().CheckBoxes(), c.checkBoxes) << c.item;
    EXPECT_EQ(legend().CheckBoxesStyle(), c.style) << c.item;
  }
  legend().SetCheckBoxes(true);
  legend().SetCheckBoxesStyle(cbsRadio);
  // A new form is needed to test the filling: the legend was changed directly, and this form must
  // read "Radio buttons" from it.
  auto again = Show();
  EXPECT_EQ(Control<QComboBox>(*again, "CBCheckBoxes").currentText(), "Radio buttons");
}

TEST_F(LegendEditor, TheTenTextStylesMapInOrder) {
  auto form = Show();
  // The list's row numbers stand for these styles, so a row moved or added in the form must be
  // matched in this order.
  const TLegendTextStyle order[] = {ltsPlain,        ltsLeftValue, ltsRightValue, ltsLeftPercent,
                                    ltsRightPercent, ltsXValue,    ltsValue,      ltsPercent,
                                    ltsXAndValue,    ltsXAndPercent};
  ASSERT_EQ(Control<QComboBox>(*form, "CBLegStyle").count(), 10);
  // Counting down makes each step after the first pick a row different from the current one, so it
  // is a real change.
  for (int i = 9; i >= 0; --i) {
    ChooseItem(*form, "CBLegStyle", i);
    EXPECT_EQ(legend().TextStyle(), order[i]) << i;
  }
  // CBLegendStyle is another list than CBLegStyle above: it sets which items the legend shows, not
  // how their text is made up.
  ChooseItem(*form, "CBLegendStyle", 3);
  EXPECT_EQ(legend().LegendStyle(), lsLastValues);
}

// A legend placed by hand takes no room from the chart, so ticking the box also turns resizing
// off. Unticking gives the margin back its use but does not turn resizing on again.
TEST_F(LegendEditor, CustomPositionSwitchesResizeOffAndGreysMarginAndOffset) {
  // Resizing must be on at the start, or switching it off could not be seen.
  legend().SetResizeChart(true);
  auto form = Show();
  auto& custom = Control<QCheckBox>(*form, "CBCustPos");
  auto& margin = Control<QSpinBox>(*form, "UDMargin");
  auto& offset = Control<QSpinBox>(*form, "UDTopPos");
  auto& left = Control<QSpinBox>(*form, "UDLeft");
  EXPECT_TRUE(margin.isEnabled());
  EXPECT_FALSE(left.isEnabled());
  custom.click();
  EXPECT_TRUE(legend().CustomPosition());
  EXPECT_FALSE(legend().ResizeChart());
  EXPECT_FALSE(Control<QCheckBox>(*form, "CBResizeChart").isChecked());
  EXPECT_FALSE(margin.isEnabled());
  EXPECT_FALSE(offset.isEnabled());
  EXPECT_TRUE(left.isEnabled());
  EXPECT_TRUE(Control<QCheckBox>(*form, "CBPosPercent").isEnabled());
  custom.click();
  EXPECT_FALSE(legend().CustomPosition());
  EXPECT_FALSE(legend().ResizeChart());
  EXPECT_TRUE(margin.isEnabled());
  EXPECT_FALSE(left.isEnabled());
}

// One spin box serves two margins. On the left or right it writes the horizontal margin, at the
// top or bottom the vertical one, and the other must stay 0.
TEST_F(LegendEditor, MarginWritesTheMarginOfTheLegendsSide) {
  struct Case {
    int radio;
    TLegendAlignment alignment;
    bool horizontal;
  };
  auto form = Show();
  auto& margin = Control<QSpinBox>(*form, "UDMargin");
  // The buttons run left, right, top, bottom, so radio 1 is laRight and radio 2 is laTop. The
  // cases switch between the two axes on purpose, to show the target margin changing.
  for (const Case c : {Case{0, laLeft, true}, Case{2, laTop, false}, Case{1, laRight, true},
                       Case{3, laBottom, false}}) {
    legend().SetHorizMargin(0);
    legend().SetVertMargin(0);
    // The spin box still shows 17 from the case before, and Qt reports only a changed value.
    // Without going back to 0 the later setValue(17) would write nothing.
    margin.setValue(0);
    Control<QGroupBox>(*form, "RGPosition").findChildren<QRadioButton*>()[c.radio]->click();
    EXPECT_EQ(legend().Alignment(), c.alignment);
    margin.setValue(17);
    EXPECT_EQ(legend().HorizMargin(), c.horizontal ? 17 : 0) << c.radio;
    EXPECT_EQ(legend().VertMargin(), c.horizontal ? 0 : 17) << c.radio;
  }
}

TEST_F(LegendEditor, PercentShowsTheCustomPlaceInTheOtherUnits) {
  // Pixels and percent are stored separately. The pairs 120, 40 and 30, 10 differ, so the boxes
  // show which pair they were filled from.
  legend().SetCustomPosition(true);
  legend().SetLeft(120);
  legend().SetTop(40);
  legend().SetLeftPercent(30);
  legend().SetTopPercent(10);
  legend().SetPositionUnits(muPixels);
  auto form = Show();
  auto& left = Control<QSpinBox>(*form, "UDLeft");
  auto& top = Control<QSpinBox>(*form, "UDTop");
  EXPECT_EQ(left.value(), 120);
  EXPECT_EQ(top.value(), 40);
  Control<QCheckBox>(*form, "CBPosPercent").click();
  EXPECT_EQ(legend().PositionUnits(), muPercent);
  EXPECT_EQ(left.value(), 30);
  EXPECT_EQ(top.value(), 10);
  // Refilling wrote nothing back; an edit now writes percent.
  EXPECT_EQ(legend().Left(), 120);
  // Writes to the percent value only: LeftPercent becomes 35, while Left keeps 120 and reappears
  // when the units go back to pixels.
  left.setValue(35);
  EXPECT_EQ(legend().LeftPercent(), 35);
  EXPECT_EQ(legend().Left(), 120);
  Control<QCheckBox>(*form, "CBPosPercent").click();
  EXPECT_EQ(legend().PositionUnits(), muPixels);
  EXPECT_EQ(left.value(), 120);
}

TEST_F(LegendEditor, TitleMemoGivesLinesAndTheAlignmentList) {
  auto form = Show();
  // The Windows line break must separate the lines without leaving a carriage return in either of
  // them.
  Control<QPlainTextEdit>(*form, "MemoText").setPlainText("Line one\r\nLine two");
  EXPECT_EQ(legend().Title().Text(), (std::vector<std::string>{"Line one", "Line two"}));
  ChooseItem(*form, "CBTextAlign", 1);
  EXPECT_EQ(legend().Title().TextAlignment(), taCenter);
  ChooseItem(*form, "CBTextAlign", 2);
  EXPECT_EQ(legend().Title().TextAlignment(), taRightJustify);
  Control<QCheckBox>(*form, "CBTitleVisible").click();
  // Compared with the box rather than a fixed value, so the check holds whether the title starts
  // visible or not.
  EXPECT_EQ(legend().Title().Visible(), Control<QCheckBox>(*form, "CBTitleVisible").isChecked());
}

// The symbol editor is bound each time the form shows, so a second showing must reuse it and not
// add another to the tab.
TEST_F(LegendEditor, SymbolsTabHoldsOneSymbolEditorBoundAtEveryShow) {
  auto form = Show();
  form->hide();
  form->show();
  QWidget& tab = Control<QWidget>(*form, "TabSymbols");
  EXPECT_EQ(tab.findChildren<TSymbolEditor*>().size(), 1);
  EXPECT_EQ(form->SymbolEditor().EditedSymbol(), &legend().Symbol());
}

// A squared symbol takes its width from its height, so its width box is greyed. The border button
// is greyed while the default pen is used.
TEST_F(LegendEditor, SymbolEditorGreysWidthAndBorderAndOpensANoEndGradientEditor) {
  legend().Symbol().SetSquared(false);
  legend().Symbol().SetDefaultPen(true);
  auto form = Show();
  TSymbolEditor& symbols = form->SymbolEditor();
  auto& width = Control<QSpinBox>(symbols, "UDColWi");
  auto& border = Control<QPushButton>(symbols, "BSymPen");
  EXPECT_TRUE(width.isEnabled());
  EXPECT_FALSE(border.isEnabled());
  Control<QCheckBox>(symbols, "CBSquared").click();
  EXPECT_TRUE(legend().Symbol().Squared());
  EXPECT_FALSE(width.isEnabled());
  Control<QCheckBox>(symbols, "CBSymPen").click();
  EXPECT_FALSE(legend().Symbol().DefaultPen());
  EXPECT_TRUE(border.isEnabled());
  ChooseItem(symbols, "CBColWUnits", 1);
  EXPECT_EQ(legend().Symbol().WidthUnits(), lcsPixels);
  ChooseItem(symbols, "CBSymbolPos", 1);
  EXPECT_EQ(legend().Symbol().Position(), spRight);
  // Queued before the click on BSymGradient, which returns only after the script has rejected the
  // dialog.
  dialogs.Then([](QDialog& d) {
    EXPECT_EQ(d.objectName(), "TVuzGradientEditor");
    EXPECT_TRUE(Control<QWidget>(d, "BEnd").isHidden());
    EXPECT_TRUE(Control<QWidget>(d, "BSwap").isHidden());
    d.reject();
  });
  Control<QPushButton>(symbols, "BSymGradient").click();
}

TEST_F(LegendEditor, ShowsItsTextsInRussianWithoutOverlaps) {
  // The temporary form is gone at the end of this statement, before the Russian texts come into
  // force.
  QImage english = Show()->grab().toImage();
  editor_test::RussianChartScope russianTexts;
  auto form = Show();
  // The legend popup's caption takes the Russian of the chart texts when the form
  // shows, and a second showing leaves the translated caption as it is.
  form->setWindowTitle("Legend options");
  form->hide();
  form->show();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Параметры легенды"));
  form->hide();
  form->show();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Параметры легенды"));
  EXPECT_EQ(Control<QCheckBox>(*form, "CBShow").text(), QStringLiteral("Показ"));
  // Every label of a page stays inside it and clear of the controls beside it.
  auto& pages = Control<QTabWidget>(*form, "PageControl1");
  for (int i = 0; i < 3; ++i) {
    // A page is brought to the front before it is measured, so that its controls have been laid
    // out.
    pages.setCurrentIndex(i);
    editor_test::ExpectLabelsClear(*pages.widget(i));
  }
  // The title page holds tabs of its own, so the labels are checked on its Options tab instead of
  // on the page.
  pages.setCurrentIndex(3);
  editor_test::ExpectLabelsClear(Control<QWidget>(*form, "TabOptions"));
  pages.setCurrentIndex(0);
  tarv::testing::SaveScreenshot(english, "chart_editors_legend_editor");
  tarv::testing::SaveScreenshot(form->grab().toImage(), "chart_editors_legend_editor_russian");
  pages.setCurrentIndex(1);
  tarv::testing::SaveScreenshot(form->grab().toImage(), "chart_editors_legend_position_russian");
  pages.setCurrentIndex(2);
  tarv::testing::SaveScreenshot(form->grab().toImage(), "chart_editors_legend_symbols_russian");
}

}  // namespace
}  // namespace tarv::chart
