/*
 * Operates the scroll bar's settings window through its controls and reads the bar back after each
 * change, with no OK step between. The fixture creates the form by its registered name, hands it
 * the bar as a tag and shows it. Where a button opens a further dialog, for a colour or a brush,
 * the answer is queued before the click, since the result is checked straight after it.
 */
#include "chart_editors/scrollbar_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

class ScrollbarEditor : public editor_test::EditorScripts {
 protected:
  // A null form is passed through to the caller, so each test asserts on the result before using
  // it.
  std::unique_ptr<TChartEditorForm> Open() {
    std::unique_ptr<TChartEditorForm> form(CreateEditorForm("tscrollbareditor", nullptr));
    if (form) {
      form->SetTag(&bar);
      form->show();
    }
    return form;
  }
  // The form keeps working on this object after Open returns. The tests hold the form in a local,
  // so it is gone before the fixture destroys the bar.
  TLegendScrollBar bar;
};

TEST_F(ScrollbarEditor, FoundByNameItLoadsFromTheBarAndWritesAtOnce) {
  auto form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->ClassName(), "TScrollBarEditor");
  auto& size = Control<QSpinBox>(*form, "UDSize");
  EXPECT_EQ(size.minimum(), 1);
  EXPECT_EQ(size.maximum(), 300);
  EXPECT_EQ(size.value(), 18);
  auto& delay = Control<QSpinBox>(*form, "UDDelay");
  EXPECT_EQ(delay.singleStep(), 25);
  EXPECT_EQ(delay.maximum(), 5000);
  EXPECT_EQ(delay.value(), 250);
  auto& bevel = Control<TComboFlat>(*form, "CBBevel");
  ASSERT_EQ(bevel.count(), 3);
  EXPECT_EQ(bevel.itemText(0), "None");
  EXPECT_EQ(bevel.itemText(1), "Lowered");
  EXPECT_EQ(bevel.itemText(2), "Raised");
  EXPECT_EQ(bevel.currentIndex(), 2);
  EXPECT_TRUE(Control<QCheckBox>(*form, "CBAutoRepeat").isChecked());
  EXPECT_EQ(Control<TButtonPen>(*form, "BBorder").LinkedPen(), &bar.Pen());
  EXPECT_EQ(Control<TButtonGradient>(*form, "BGradient").LinkedGradient(), &bar.Gradient());

  size.setValue(40);
  EXPECT_EQ(bar.Size(), 40);
  // One key press moves the box by its single step: 250 + 25 = 275.
  QTest::keyClick(&delay, Qt::Key_Up);
  EXPECT_EQ(bar.InitialDelay(), 275);
  bevel.setCurrentIndex(0);
  EXPECT_EQ(bar.Bevel(), bvNone);
  Control<QCheckBox>(*form, "CBAutoRepeat").click();
  EXPECT_FALSE(bar.AutoRepeat());
  colors.AnswerColor(0x00FFFF);
  Control<TButtonColor>(*form, "BBackColor").click();
  EXPECT_EQ(bar.BackColor(), 0x00FFFFu);
}

TEST_F(ScrollbarEditor, ItsThreeBrushButtonsOpenTheBrushDialogOnTheirBrush) {
  auto form = Open();
  ASSERT_NE(form, nullptr);
  const struct {
    const char* button;
    TChartBrush& brush;
  } cases[] = {{"BThumb", bar.ThumbBrush()}, {"BBack", bar.Brush()}, {"BArrows", bar.ArrowBrush()}};
  for (const auto& c : cases) {
    dialogs.Then([&](QDialog& d) {
      // The enum value serves as the row number, so the list has to keep the styles in the enum's
      // order.
      Control<QListWidget>(d, "LStyle").setCurrentRow(bsCross);
      QTest::mouseClick(&Control<QPushButton>(d, "Button2"), Qt::LeftButton);
    });
    Control<QPushButton>(*form, c.button).click();
    EXPECT_EQ(c.brush.Style(), bsCross) << c.button;
  }
  EXPECT_EQ(dialogs.shown(),
            (std::vector<std::string>{"TBrushDialog", "TBrushDialog", "TBrushDialog"}));
}

}  // namespace
}  // namespace tarv::chart
