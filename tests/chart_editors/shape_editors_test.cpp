/*
 * Opens the shadow, font and shape editors and checks that their controls start from the edited
 * object and write every change back to it. The modal dialogs are worked by steps queued with
 * dialogs.Then before the call that opens them; a step runs while its dialog is up, and the checks
 * after the call see what was stored. The shape editor is an ordinary form, so its tests act on it
 * directly, once with its pages moved into another tab widget. Controls are found by object name,
 * which makes those names part of what the tests depend on.
 */
#include "chart_editors/shape_editors.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "display/qt/pseudo_setup_form.h"
#include "editor_fixtures.h"
#include "section_fixture.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// The label a control's keyboard shortcut goes through.
const QLabel* BuddyLabelOf(const QWidget& form, const QWidget& control) {
  // Compares buddy pointers, so the label needs no name of its own. Returns null when no label
  // belongs to the control, which callers must check before reading the text.
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    if (label->buddy() == &control) return label;
  }
  return nullptr;
}

// ---- Shadow editor.

class ShadowEditor : public editor_test::EditorScripts {
 protected:
  ShadowEditor() {
    counted.look.SetHorizSize(3);
    counted.look.SetVertSize(4);
    counted.look.SetTransparency(20);
    counted.look.SetSmooth(false);
    // The setters above may have raised the count. Clearing it leaves only what the editor itself
    // causes.
    counted.notified = 0;
  }
  editor_test::Counted<TVuzShadow> counted;
};

TEST_F(ShadowEditor, OpeningFillsTheControlsWithoutChangingTheShadow) {
  dialogs.Then([&](QDialog& d) {
    EXPECT_EQ(Control<QSpinBox>(d, "UDShadowSize").value(), 3);
    EXPECT_EQ(Control<QSpinBox>(d, "UDShaVert").value(), 4);
    EXPECT_EQ(Control<QSpinBox>(d, "UDShadowTransp").value(), 20);
    EXPECT_FALSE(Control<QCheckBox>(d, "CBSmooth").isChecked());
    EXPECT_TRUE(Control<QPushButton>(d, "BOK").isVisible());
    // Checked while the dialog is up, after the controls were filled: putting 3, 4 and 20 into the
    // spin boxes must not come back to the shadow as a change. The check after the call covers
    // closing with OK as well.
    EXPECT_EQ(counted.notified, 0);
    QTest::mouseClick(&Control<QPushButton>(d, "BOK"), Qt::LeftButton);
  });
  EditShadow(nullptr, &counted.look);
  EXPECT_EQ(counted.notified, 0);
  EXPECT_EQ(counted.look.HorizSize(), 3);
  EXPECT_EQ(counted.look.Transparency(), 20);
}

TEST_F(ShadowEditor, SizesRunBothWaysToAThousandAndAreStoredAtOnce) {
  dialogs.Then([&](QDialog& d) {
    auto& vert = Control<QSpinBox>(d, "UDShaVert");
    auto& horiz = Control<QSpinBox>(d, "UDShadowSize");
    for (QSpinBox* spin : {&vert, &horiz}) {
      EXPECT_EQ(spin->minimum(), -1000);
      EXPECT_EQ(spin->maximum(), 1000);
    }
    EXPECT_EQ(Control<QSpinBox>(d, "UDShadowTransp").maximum(), 100);
    vert.setValue(-5);
    EXPECT_EQ(counted.look.VertSize(), -5);  // before the dialog closes
    // Above the range on purpose: the spin box cuts 2000 to its maximum, and 1000 is what the
    // shadow receives.
    horiz.setValue(2000);
    Control<QSpinBox>(d, "UDShadowTransp").setValue(55);
    // The step ends without pressing OK, and the values still hold afterwards because each was
    // stored as its control changed.
    Control<QCheckBox>(d, "CBSmooth").click();
  });
  EditShadow(nullptr, &counted.look);
  EXPECT_EQ(counted.look.VertSize(), -5);
  EXPECT_EQ(counted.look.HorizSize(), 1000);
  EXPECT_EQ(counted.look.Transparency(), 55);
  EXPECT_TRUE(counted.look.Smooth());
}

// ---- Font editor.

class FontEditor : public editor_test::EditorScripts {};

TEST_F(FontEditor, ShowingCreatesOutlineAndGradientAndOnlyTheShadowButtonCreatesTheShadow) {
  TVuzFont font;
  font.SetInterCharSize(3);
  // The IfAny getters report null instead of creating the part, so looking does not disturb what
  // is being tested.
  ASSERT_EQ(font.OutLineIfAny(), nullptr);
  ASSERT_EQ(font.GradientIfAny(), nullptr);
  // Two steps are queued because two dialogs open, one from inside the other. The shadow button in
  // the first step brings up the dialog that the second step works.
  dialogs
      .Then([&](QDialog& d) {
        EXPECT_NE(font.OutLineIfAny(), nullptr);
        EXPECT_NE(font.GradientIfAny(), nullptr);
        // Opening the editor makes the outline and the gradient, as its two buttons are linked to
        // them, but the shadow must still be missing until its button is pressed.
        EXPECT_EQ(font.ShadowIfAny(), nullptr);
        EXPECT_EQ(Control<TButtonPen>(d, "BOutline").LinkedPen(), font.OutLineIfAny());
        EXPECT_EQ(Control<TButtonGradient>(d, "BGradient").LinkedGradient(), font.GradientIfAny());
        // No OK: the title bar is the only way out.
        for (const QPushButton* b : d.findChildren<QPushButton*>()) EXPECT_NE(b->text(), "OK");
        EXPECT_EQ(Control<QSpinBox>(d, "UDInter").value(), 3);
        Control<QSpinBox>(d, "UDInter").setValue(-7);
        EXPECT_EQ(font.InterCharSize(), -7);  // live
        Control<QCheckBox>(d, "CBOutGrad").click();
        EXPECT_TRUE(font.GradientIfAny()->Outline());
        Control<QPushButton>(d, "BShadow").click();
        EXPECT_NE(font.ShadowIfAny(), nullptr);
        d.close();
      })
      .Then([](QDialog& d) {
        Control<QSpinBox>(d, "UDShaVert").setValue(6);
        QTest::mouseClick(&Control<QPushButton>(d, "BOK"), Qt::LeftButton);
      });
  // The result is true although the editor was closed without an OK, since its changes are already
  // in the font.
  EXPECT_TRUE(ShowChartFontEditor(nullptr, font));
  EXPECT_EQ(dialogs.shown(), (std::vector<std::string>{"TVuzFontEditor", "TVuzShadowEditor"}));
  ASSERT_NE(font.ShadowIfAny(), nullptr);
  EXPECT_EQ(font.ShadowIfAny()->VertSize(), 6);
}

TEST_F(FontEditor, TheColourSquareActsOnReleaseAndTheFontButtonKeepsItInStep) {
  TVuzFont font;
  font.SetColor(clBlack);
  // Two answers for the two clicks on the square below: the first picks a colour, the second
  // cancels.
  colors.AnswerColor(0x0000C0).AnswerCancel();
  fonts.AnswerFont([](TFont& f) {
    f.SetName("Courier New");
    f.SetColor(0x00C000);
  });
  dialogs.Then([&](QDialog& d) {
    auto& square = Control<TFontColorSquare>(d, "SHText");
    EXPECT_EQ(square.cursor().shape(), Qt::PointingHandCursor);
    // Press and release are sent apart to show which of them opens the colour choice.
    QTest::mousePress(&square, Qt::LeftButton);
    EXPECT_EQ(font.Color(), clBlack);  // nothing on the press
    QTest::mouseRelease(&square, Qt::LeftButton);
    EXPECT_EQ(font.Color(), 0x0000C0u);
    EXPECT_EQ(square.Color, 0x0000C0u);
    QTest::mouseClick(&square, Qt::LeftButton);  // cancelled: as it was
    EXPECT_EQ(font.Color(), 0x0000C0u);
    // The font dialog changes name and colour together, and the square must take over the new
    // colour, 0x00C000, without being clicked.
    Control<QPushButton>(d, "Button3").click();
    EXPECT_EQ(font.Name(), "Courier New");
    EXPECT_EQ(square.Color, 0x00C000u);
  });
  ShowChartFontEditor(nullptr, font);
}

TEST_F(FontEditor, TheSectionSetupsFontButtonOpensTheChartFontEditorOnTheColourBarFont) {
  auto section = editor_test::MakeSectionFixture(400, 240);
  TPseudoSection2d* s = section.get();
  // The hook keeps a plain pointer to the section, which is declared before the form and so
  // outlives it. A call without an owner falls back to the section as the parent widget.
  s->Hooks.ShowChartFontEditor = [s](QWidget* owner, TVuzFont& font) {
    return ShowChartFontEditor(owner ? owner : s, font);
  };
  TPseudosetupForm form;
  form.LoadPseudoSetup(*section);
  dialogs.Then([](QDialog& d) { Control<QSpinBox>(d, "UDInter").setValue(4); });
  Control<QPushButton>(form, "Button1").click();
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"TVuzFontEditor"});
  // Read from the section itself, which proves that the button edited the colour bar's font and
  // not a copy.
  EXPECT_EQ(section->FColorBarFont->InterCharSize(), 4);

  // Without the program's editor the button opens nothing.
  s->Hooks.ShowChartFontEditor = nullptr;
  Control<QPushButton>(form, "Button1").click();
  // The count stays at the one dialog shown before.
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

// ---- Shape editor.

class ShapeEditor : public editor_test::EditorScripts {
 protected:
  // A member of the fixture, so it outlives the editors, which are locals of the tests and point
  // to it.
  TVuzCustomShape shape{nullptr};
};

TEST_F(ShapeEditor, TheBevelDecidesTheSizeControlsAndEveryControlWritesAtOnce) {
  // Without a bevel the width control is off but still shows the stored 3, and opening the editor
  // must not change that value.
  shape.SetBevel(bvNone);
  shape.SetBevelWidth(3);
  // Created without a parent, so the test owns the form and frees it through the pointer.
  std::unique_ptr<TFormVuzShape> editor(CreateShapeEditor(nullptr, &shape, nullptr));
  editor->show();
  EXPECT_EQ(Control<QTabWidget>(*editor, "PC1").currentIndex(), 0);
  auto& width = Control<QSpinBox>(*editor, "UDBevW");
  EXPECT_FALSE(width.isEnabled());
  EXPECT_EQ(width.value(), 3);
  EXPECT_EQ(shape.BevelWidth(), 3);
  // The third entry of the list stands for bvRaised. Choosing it also enables the width control,
  // which the next step needs.
  Control<TComboFlat>(*editor, "CBBevel").setCurrentIndex(2);
  EXPECT_EQ(shape.Bevel(), bvRaised);
  EXPECT_TRUE(width.isEnabled());
  width.setValue(5);
  EXPECT_EQ(shape.BevelWidth(), 5);
  Control<QCheckBox>(*editor, "CBRound").click();
  EXPECT_EQ(shape.ShapeStyle(), fosRoundRectangle);
  Control<QCheckBox>(*editor, "CBTransparent").click();
  EXPECT_TRUE(shape.Transparent());
  // The shadow page has a control of that name too.
  Control<QSpinBox>(editor->FormatPage(), "UDShadowTransp").setValue(40);
  EXPECT_EQ(shape.Transparency(), 40);
  colors.AnswerColor(0x00FF00);
  Control<TButtonColor>(*editor, "BBackColor").click();
  EXPECT_EQ(shape.Color(), 0x00FF00u);
  // The brush dialog needs a queued step even though nothing is done in it; only its having opened
  // is checked.
  dialogs.Then([](QDialog&) {});
  Control<QPushButton>(*editor, "Button6").click();
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"TBrushDialog"});
  // The embedded editors edit the shape's own objects.
  EXPECT_EQ(editor->GradientEditor().Gradient(), &shape.Gradient());
  EXPECT_EQ(editor->FontEditor().Font(), &shape.Font());
  EXPECT_EQ(Control<TButtonPen>(*editor, "Button4").LinkedPen(), &shape.Pen());
  // The check box here belongs to no editor. The method takes its state from whichever box it is
  // handed and passes it to the shape.
  QCheckBox visible;
  visible.setChecked(false);
  editor->CBVisibleChecked(visible);
  EXPECT_FALSE(shape.Visible());
}

TEST_F(ShapeEditor, TheGradientPageStaysEmptyAndDisabledUntilAShapeIsGiven) {
  TFormVuzShape editor;
  editor.show();
  // Page 2 is the gradient page, after Format and Text.
  Control<QTabWidget>(editor, "PC1").setCurrentIndex(2);
  TVuzGradientEditor& gradient = editor.GradientEditor();
  EXPECT_EQ(gradient.Gradient(), nullptr);
  for (const char* name : {"CBDirection", "BStart", "CBVisible", "Gallery", "CBMid"}) {
    EXPECT_FALSE(gradient.findChild<QWidget*>(name)->isEnabled()) << name;
  }
  // Embedded in a page, the gradient editor has nothing to close, so its OK button is hidden.
  EXPECT_FALSE(Control<QPushButton>(gradient, "BOk").isVisible());
  editor.RefreshShape(&shape);
  // The gradient is changed from outside the editor, so a second RefreshShape is needed to bring
  // the controls up to date.
  shape.Gradient().SetVisible(true);
  editor.RefreshShape(&shape);
  EXPECT_EQ(gradient.Gradient(), &shape.Gradient());
  EXPECT_TRUE(Control<TComboFlat>(gradient, "CBDirection").isEnabled());
  EXPECT_TRUE(Control<TButtonColor>(gradient, "BStart").isEnabled());
}

TEST_F(ShapeEditor, InsertedPagesFollowTheHostsOwnInOrderWithTheFirstActive) {
  QTabWidget host;
  host.resize(300, 260);
  host.addTab(new QWidget, "A");
  host.addTab(new QWidget, "B");
  // The second page is made current first, so that the later index 0 shows the insertion chose the
  // first page.
  host.setCurrentIndex(1);
  TFormVuzShape* editor = InsertShapeEditorPages(host, nullptr);
  QStringList captions;
  for (int i = 0; i < host.count(); ++i) captions << host.tabText(i);
  EXPECT_EQ(captions, (QStringList{"A", "B", "Format", "Text", "Gradient", "Shadow"}));
  EXPECT_EQ(host.currentIndex(), 0);
  // The pages were moved, not copied: the editor's own tab widget is empty. That is why the check
  // box below is looked up in the host.
  EXPECT_EQ(editor->Pages().count(), 0);
  host.show();
  host.setCurrentIndex(2);
  // The editor still controls its pages after the move, so giving it a shape now fills the
  // controls in the host.
  editor->RefreshShape(&shape);
  Control<QCheckBox>(host, "CBRound").click();
  EXPECT_EQ(shape.ShapeStyle(), fosRoundRectangle);
}

TEST_F(ShapeEditor, ShowsTheChartTextsInEnglishAndRussianWithScreenshots) {
  TVuzFont font;
  QImage fontEnglish, fontRussian, shapeEnglish, gradientPage;
  dialogs.Then([&](QDialog& d) { fontEnglish = d.grab().toImage(); });
  ShowChartFontEditor(nullptr, font);
  {
    // The braces end the Russian texts before the shape editor is made, so its pictures are in
    // English.
    editor_test::RussianChartScope russianTexts;
    dialogs.Then([&](QDialog& d) {
      const QLabel* spacing = BuddyLabelOf(d, Control<QSpinBox>(d, "UDInter"));
      // Leaves only this lambda when it fails, not the test; the Russian picture would then stay
      // empty.
      ASSERT_NE(spacing, nullptr);
      EXPECT_EQ(spacing->text(), QStringLiteral("Межсимв. расстояние:"));
      fontRussian = d.grab().toImage();
    });
    ShowChartFontEditor(nullptr, font);
  }
  std::unique_ptr<TFormVuzShape> editor(CreateShapeEditor(nullptr, &shape, nullptr));
  editor->show();
  shapeEnglish = editor->grab().toImage();
  Control<QTabWidget>(*editor, "PC1").setCurrentIndex(2);
  gradientPage = editor->grab().toImage();
  tarv::testing::SaveScreenshot(fontEnglish, "chart_editors_font_editor");
  tarv::testing::SaveScreenshot(fontRussian, "chart_editors_font_editor_russian");
  tarv::testing::SaveScreenshot(shapeEnglish, "chart_editors_shape_editor");
  tarv::testing::SaveScreenshot(gradientPage, "chart_editors_shape_editor_gradient");
}

}  // namespace
}  // namespace tarv::chart
