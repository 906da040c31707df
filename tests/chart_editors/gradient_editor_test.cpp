/*
 * Drives the gradient editor dialog, and the button that opens it, through their child controls,
 * and checks what ends up in the edited TVuzGradient. The editor writes to the gradient it was
 * given while it is still open, so tests compare the gradient, the controls and the preview right
 * after an edit. Show() gives an editor that returns control at once. Modal runs need their script
 * queued with dialogs.Then before the call that opens the dialog, because that call comes back
 * only when the dialog has closed. OK keeps the edits, while other ways out put the old values
 * back.
 */
#include "chart_editors/gradient_editor.h"

#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QTabBar>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "chart/core/recording_canvas.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// Fixture with one gradient that the editors it opens work on directly, not on a copy. Editors are
// locals of the tests, so they are destroyed before the gradient they point to.
class GradientEditor : public editor_test::EditorScripts {
 protected:
  // The values are picked to be told apart from a theme's: balance 30 becomes 50 with Hot and 4
  // with Farm, so a changed or restored field shows clearly.
  GradientEditor() {
    counted.look.SetVisible(true);
    counted.look.SetStartColor(0x112233);
    counted.look.SetEndColor(0x445566);
    counted.look.SetMidColor(0x778899);
    counted.look.SetBalance(30);
    counted.look.SetDirection(gdLeftRight);
    counted.look.SetRadialX(12);
    counted.look.SetRadialY(-7);
    // Set last, so that changes made by the setters above are not counted as changes made by a
    // test.
    counted.notified = 0;
  }
  // The editor on the gradient, shown (not modal).
  std::unique_ptr<TVuzGradientEditor> Show(bool noEnd = false) {
    std::unique_ptr<TVuzGradientEditor> editor(
        CreateGradientEditor(nullptr, &counted.look, noEnd, false));
    editor->show();
    return editor;
  }
  // Picks a theme by making its item the current one, with no mouse click. ASSERT_EQ needs a void
  // function and leaves only this helper when it fails, so the calling test carries on without the
  // theme.
  static void ChooseTheme(QDialog& d, const char* name) {
    auto& gallery = Control<QListWidget>(d, "Gallery");
    const QList<QListWidgetItem*> found = gallery.findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    gallery.setCurrentItem(found[0]);
  }
  // The gradient under test is the look member, and notified counts the notices its owner
  // receives.
  editor_test::Counted<TVuzGradient> counted;
};

// CBMid reads the other way round from its name: ticked means there is no middle colour. Hot
// replaces the fixture's 0x778899 with clNone, so the box has to become ticked without being
// clicked.
TEST_F(GradientEditor, HotSwitchesTheMiddleOffAndTicksNoMiddleKeepingVisibleAndOffsets) {
  auto editor = Show();
  ChooseTheme(*editor, "Hot");
  const TVuzGradient& g = counted.look;
  EXPECT_EQ(g.GetMidColor(), clNone);
  EXPECT_TRUE(Control<QCheckBox>(*editor, "CBMid").isChecked());
  EXPECT_EQ(g.StartColor(), 0x0000FFu);
  EXPECT_EQ(g.EndColor(), 0x00FFFFu);
  EXPECT_EQ(g.Direction(), gdTopBottom);
  // Rows of the direction list have the same numbers as the direction values, so gdTopBottom is
  // row 0.
  EXPECT_EQ(Control<TComboFlat>(*editor, "CBDirection").currentIndex(), 0);
  EXPECT_EQ(g.Balance(), 50);
  EXPECT_TRUE(g.Visible());
  // Visibility and the two radial offsets are not part of a theme, so the fixture's 12 and -7 must
  // survive.
  EXPECT_EQ(g.RadialX(), 12);
  EXPECT_EQ(g.RadialY(), -7);
  EXPECT_TRUE(editor->Modified());
  // The preview takes the colours and direction, not the balance.
  EXPECT_EQ(editor->Preview().Gradient().StartColor(), 0x0000FFu);
  EXPECT_EQ(editor->Preview().Gradient().Balance(), 50);
}

// The label follows the balance when a theme changes it, not just when the user moves a control:
// "30 %" turns into "4 %". White counts as a middle colour like another, so CBMid stays unticked;
// only clNone ticks it.
TEST_F(GradientEditor, FarmGivesBalanceFourShownInThePercentFormat) {
  auto editor = Show();
  EXPECT_EQ(Control<QLabel>(*editor, "LabelBalance").text(), "30 %");
  ChooseTheme(*editor, "Farm");
  const TVuzGradient& g = counted.look;
  EXPECT_EQ(g.StartColor(), 0x006AD5u);
  EXPECT_EQ(g.GetMidColor(), 0xFFFFFFu);
  EXPECT_EQ(g.EndColor(), 0x0062C4u);
  EXPECT_EQ(g.Direction(), gdBottomTop);
  EXPECT_EQ(g.Balance(), 4);
  EXPECT_EQ(Control<QLabel>(*editor, "LabelBalance").text(), "4 %");
  EXPECT_FALSE(Control<QCheckBox>(*editor, "CBMid").isChecked());
}

// Runs the same theme change through four ways of closing. The theme has already altered the
// gradient by then, so leaving without OK must actively write the old colours, direction and
// balance back.
TEST_F(GradientEditor, EveryWayOutButOkPutsTheGradientBackAfterATheme) {
  const struct {
    const char* name;
    std::function<void(QDialog&)> close;
    bool ok;
  } cases[] = {
      {"Cancel", [](QDialog& d) { QTest::mouseClick(&Control<QPushButton>(d, "BCancel"), Qt::LeftButton); }, false},
      {"title bar", [](QDialog& d) { d.close(); }, false},
      {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
      {"OK", [](QDialog& d) { QTest::mouseClick(&Control<QPushButton>(d, "BOk"), Qt::LeftButton); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    counted.notified = 0;
    // Queued before EditGradient, which runs the dialog and returns only after this script has
    // closed it. The captures by reference stay valid because both c and the script are used up
    // within this pass.
    dialogs.Then([&](QDialog& d) {
      ChooseTheme(d, "Farm");
      c.close(d);
    });
    // The result tells the caller whether the edits were accepted: true for OK, false for Cancel,
    // the title bar and Escape.
    EXPECT_EQ(EditGradient(nullptr, &counted.look), c.ok);
    const TVuzGradient& g = counted.look;
    if (c.ok) {
      EXPECT_EQ(g.Balance(), 4);
      // Back to the fixture's gradient for the next case.
      counted.look.SetStartColor(0x112233);
      counted.look.SetEndColor(0x445566);
      counted.look.SetMidColor(0x778899);
      counted.look.SetBalance(30);
      counted.look.SetDirection(gdLeftRight);
      // An accepted theme stays in the gradient, so it has to be undone by hand above. The
      // cancelled cases need no such reset, since the checks below prove the fixture's values are
      // back.
      continue;
    }
    EXPECT_EQ(g.StartColor(), 0x112233u);
    EXPECT_EQ(g.GetMidColor(), 0x778899u);
    EXPECT_EQ(g.EndColor(), 0x445566u);
    EXPECT_EQ(g.Direction(), gdLeftRight);
    EXPECT_EQ(g.Balance(), 30);
    EXPECT_GT(counted.notified, 0);  // the owner heard of the restore
  }
}

// The direction decides which controls make sense. Radial enables the two offset sliders and
// disables the middle colour; from-center disables both groups; the fixture's left-right allows
// the middle only.
TEST_F(GradientEditor, RadialAndFromCenterDecideTheMiddleAndRadialControls) {
  auto editor = Show();
  auto& direction = Control<TComboFlat>(*editor, "CBDirection");
  EXPECT_TRUE(Control<QCheckBox>(*editor, "CBMid").isEnabled());
  EXPECT_FALSE(Control<QSlider>(*editor, "TrackBar1").isEnabled());

  direction.setCurrentIndex(gdRadial);
  EXPECT_EQ(counted.look.Direction(), gdRadial);
  EXPECT_TRUE(Control<QSlider>(*editor, "TrackBar1").isEnabled());
  EXPECT_TRUE(Control<QSlider>(*editor, "TrackBar2").isEnabled());
  EXPECT_FALSE(Control<QCheckBox>(*editor, "CBMid").isEnabled());
  EXPECT_FALSE(Control<TButtonColor>(*editor, "BMid").isEnabled());

  ChooseTheme(*editor, "Sea");
  EXPECT_EQ(Control<QListWidget>(*editor, "Gallery").currentRow() >= 0, true);
  // Changing the direction by hand after a theme means the gradient is no longer that theme, so
  // the gallery must drop its choice.
  direction.setCurrentIndex(gdFromCenter);
  EXPECT_FALSE(Control<QCheckBox>(*editor, "CBMid").isEnabled());
  EXPECT_FALSE(Control<TButtonColor>(*editor, "BMid").isEnabled());
  EXPECT_FALSE(Control<QSlider>(*editor, "TrackBar1").isEnabled());
  // Qt keeps the current row and the selection of a list apart, so both are checked: clearing just
  // one would leave an item marked or still current.
  EXPECT_EQ(Control<QListWidget>(*editor, "Gallery").currentRow(), -1);
  EXPECT_TRUE(Control<QListWidget>(*editor, "Gallery").selectedItems().isEmpty());
}

// A normal editor greys its colour controls while the gradient is invisible. One opened with noEnd
// leaves them enabled, and also hides the end colour and the swap button, which needs two colours.
TEST_F(GradientEditor, ANoEndEditorHidesEndAndSwapAndKeepsColoursOnWhileInvisible) {
  counted.look.SetVisible(false);
  auto editor = Show(true);
  // isHidden() tells whether the control itself was hidden. It does not depend on which tab page
  // is in front, as isVisible() would.
  EXPECT_TRUE(Control<TButtonColor>(*editor, "BEnd").isHidden());
  EXPECT_TRUE(Control<QPushButton>(*editor, "BSwap").isHidden());
  for (const char* name : {"BStart", "BMid"}) {
    EXPECT_TRUE(Control<TButtonColor>(*editor, name).isEnabled()) << name;
  }
  EXPECT_TRUE(Control<QCheckBox>(*editor, "CBMid").isEnabled());
  EXPECT_TRUE(Control<TComboFlat>(*editor, "CBDirection").isEnabled());

  // A second editor on the same invisible gradient, this time with an end colour, shows the
  // contrast: BStart is disabled until CBVisible is clicked.
  auto plain = Show(false);
  EXPECT_FALSE(Control<TButtonColor>(*plain, "BEnd").isHidden());
  EXPECT_FALSE(Control<TButtonColor>(*plain, "BStart").isEnabled());
  Control<QCheckBox>(*plain, "CBVisible").click();
  EXPECT_TRUE(counted.look.Visible());
  EXPECT_TRUE(Control<TButtonColor>(*plain, "BStart").isEnabled());
}

TEST_F(GradientEditor, UntickingNoMiddleWithoutAMiddleColourGivesWhiteAndSwapExchanges) {
  // Declared before the editor, so the editor, which points to it, is destroyed first.
  TVuzGradient fresh;  // its middle colour was never set
  fresh.SetVisible(true);
  std::unique_ptr<TVuzGradientEditor> editor(CreateGradientEditor(nullptr, &fresh, false, false));
  editor->show();
  auto& noMiddle = Control<QCheckBox>(*editor, "CBMid");
  ASSERT_TRUE(noMiddle.isChecked());
  // Unticking asks for a middle, but there is no earlier colour to return to, so white is used.
  // Ticking again stores clNone.
  noMiddle.click();
  EXPECT_TRUE(fresh.HasMiddle());
  EXPECT_EQ(fresh.GetMidColor(), clWhite);
  noMiddle.click();
  EXPECT_EQ(fresh.GetMidColor(), clNone);

  Control<QPushButton>(*editor, "BSwap").click();
  // A new gradient runs from white to yellow, so after one swap it starts yellow and ends white.
  EXPECT_EQ(fresh.StartColor(), clYellow);
  EXPECT_EQ(fresh.EndColor(), clWhite);
}

TEST_F(GradientEditor, TheMiddleButtonTicksNoMiddleByTheColourItStored) {
  auto editor = Show();
  // The answer for the colour picker must be set before the click, since the picker is answered
  // during it.
  colors.AnswerColor(0x00AA00);
  Control<TButtonColor>(*editor, "BMid").click();
  EXPECT_EQ(counted.look.GetMidColor(), 0x00AA00u);
  // The tick follows from the stored colour: 0x00AA00 is not clNone, so the gradient has a middle
  // and the box is unticked.
  EXPECT_FALSE(Control<QCheckBox>(*editor, "CBMid").isChecked());
  colors.AnswerColor(0x0000AA);
  Control<TButtonColor>(*editor, "BStart").click();
  EXPECT_EQ(counted.look.StartColor(), 0x0000AAu);
  EXPECT_EQ(editor->Preview().Gradient().StartColor(), 0x0000AAu);
}

TEST_F(GradientEditor, DirectionsAreTwoRowsOfFiveNamedChartsAndAChosenOneSetsTheDirection) {
  auto editor = Show();
  TChartGalleryPanel& panel = editor->Directions();
  ASSERT_EQ(panel.Charts().size(), 10u);
  EXPECT_EQ(panel.NumRows(), 2);
  EXPECT_EQ(panel.NumCols(), 5);
  const char* hints[] = {"Top Bottom",    "Bottom Top",       "Left Right", "Right Left",
                         "From Center",   "From Top Left",    "From Bottom Left", "Radial",
                         "Diagonal Up",   "Diagonal Down"};
  // A chart's position in the panel is also its direction value. Chart 8, for example, has the
  // hint "Diagonal Up" and draws gdDiagonalUp, in the colours of the edited gradient. Reordering
  // the charts or the enum alone would break this.
  for (int d = 0; d < 10; ++d) {
    TGalleryChart& chart = *panel.Charts()[static_cast<std::size_t>(d)];
    EXPECT_EQ(chart.toolTip(), hints[d]);
    EXPECT_EQ(chart.BackWall().Gradient().Direction(), d);
    EXPECT_TRUE(chart.BackWall().Gradient().Visible());
    EXPECT_FALSE(chart.View3D());
    EXPECT_EQ(chart.BackWall().Gradient().StartColor(), 0x112233u);
  }
  // The chart of the gradient's direction is selected.
  EXPECT_EQ(panel.SelectedChart(), panel.Charts()[gdLeftRight]);
  // Brings the page with the direction charts to the front, so that the mouse click lands on a
  // chart that is shown.
  Control<QTabWidget>(*editor, "PageControl1").setCurrentIndex(3);
  QTest::mouseClick(panel.Charts()[8], Qt::LeftButton);
  EXPECT_EQ(counted.look.Direction(), gdDiagonalUp);
  EXPECT_EQ(Control<TComboFlat>(*editor, "CBDirection").currentIndex(), 8);
  EXPECT_TRUE(editor->Modified());
}

TEST_F(GradientEditor, ShowsItsTextsInEnglishAndInRussian) {
  QImage english, russian;
  {
    auto editor = Show();
    EXPECT_EQ(editor->windowTitle(), "Gradient Editor");
    english = editor->grab().toImage();
  }
  {
    // Must exist before the editor is created, so that it comes up with Russian texts. Being
    // declared first, it also outlives the editor.
    editor_test::RussianChartScope russianTexts;
    auto editor = Show();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Редактор градиента"));
    // The longer Russian texts of the top row keep apart and inside the form.
    const QRect box = Control<QCheckBox>(*editor, "CBVisible").geometry();
    const QRect list = Control<QComboBox>(*editor, "CBDirection").geometry();
    const QLabel* label = nullptr;
    // The label is found through its buddy, the control it belongs to, so the check does not
    // depend on the label's own name.
    for (const QLabel* l : editor->findChildren<QLabel*>())
      if (l->buddy() == &Control<QComboBox>(*editor, "CBDirection")) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_GE(box.width(), Control<QCheckBox>(*editor, "CBVisible").sizeHint().width());
    // Together with the checks below this orders the row from left to right: check box, label,
    // list, form edge.
    EXPECT_LT(box.right(), label->geometry().left());
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_LT(label->geometry().right(), list.left());
    EXPECT_LE(list.right(), editor->width());
    russian = editor->grab().toImage();
  }
  tarv::testing::SaveScreenshot(english, "chart_editors_gradient_editor");
  tarv::testing::SaveScreenshot(russian, "chart_editors_gradient_editor_russian");
}

// In either language, on its own or as a page of another editor, every tab of the
// editor shows whole, none behind scroll arrows, and the direction list shows its
// longest direction.
TEST_F(GradientEditor, EveryTabAndTheDirectionShowWholeInBothLanguages) {
  for (bool russian : {false, true}) {
    for (bool embedded : {false, true}) {
      SCOPED_TRACE(std::string(russian ? "russian" : "english") + (embedded ? " embedded" : ""));
      // An optional lets the Russian texts be switched on for some passes only, and they end with
      // the pass. It is declared before the editor, so the texts outlast it.
      std::optional<editor_test::RussianChartScope> texts;
      if (russian) texts.emplace();
      QWidget host;
      host.resize(480, 300);
      std::unique_ptr<TVuzGradientEditor> owned;
      TVuzGradientEditor* editor = nullptr;
      if (embedded) {
        editor = TVuzGradientEditor::CreateEmbedded(&host, &counted.look);
        host.show();
        editor->show();
      } else {
        owned = Show();
        editor = owned.get();
      }
      // Lets pending layout work finish; the positions and widths read below could otherwise be
      // those from before the layout.
      QApplication::processEvents();
      auto& pages = Control<QTabWidget>(*editor, "PageControl1");
      const QTabBar* bar = pages.tabBar();
      ASSERT_GT(bar->count(), 0);
      EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << "the last tab lies in the bar";
      EXPECT_LE(pages.geometry().right(), editor->width());
      auto& list = Control<QComboBox>(*editor, "CBDirection");
      EXPECT_LE(list.geometry().right(), editor->width());
      int widest = 0;
      // Measures each entry in the list's own font, so the limit follows the language in use.
      for (int i = 0; i < list.count(); ++i) widest = std::max(widest, list.fontMetrics().horizontalAdvance(list.itemText(i)));
      EXPECT_GE(list.width(), widest) << "the longest direction shows whole";
    }
  }
}

// ---- The gradient button.

class GradientButton : public editor_test::EditorScripts {
 protected:
  // The expected symbol area below is worked out from this 94 by 25 size.
  GradientButton() {
    button.resize(94, 25);
    button.LinkGradient(&counted.look);
  }
  editor_test::Counted<TVuzGradient> counted;
  TButtonGradient button;
};

// With integer division 25 / 4 is 6, so the area runs from 75 to 88 across and from 7 to 19 down.
// Visibility changes only the colour of the frame, not whether the fill is drawn.
TEST_F(GradientButton, TheFillCoversTheSymbolAreaFramedBlackWhenVisibleGreyWhenNot) {
  const TRect area = button.GetSymbolArea();
  EXPECT_EQ(area.Left, 94 - 19);
  EXPECT_EQ(area.Top, 25 - (25 / 4) * 3);
  EXPECT_EQ(area.Right, 94 - 6);
  EXPECT_EQ(area.Bottom, 25 - 25 / 4);
  for (const bool visible : {true, false}) {
    counted.look.SetVisible(visible);
    RecordingCanvas canvas;
    canvas.PrepareFrame(nullptr, false, {0, 0, 94, 25});
    button.DrawSymbol(canvas);
    const std::vector<DrawOp> frames = canvas.OfKind(DrawKind::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, area);
    EXPECT_EQ(frames[0].pen.color, visible ? clBlack : clGray);
    // A clear brush keeps the frame from painting over the gradient inside it.
    EXPECT_EQ(frames[0].brush.style, bsClear);
    const std::vector<DrawOp> fills = canvas.OfKind(DrawKind::FillRect);
    ASSERT_FALSE(fills.empty());
    // The gradient may be painted in several strips, so their bounds are joined and the result
    // compared with the whole area.
    TRect covered = fills[0].rect;
    for (const DrawOp& op : fills) {
      covered.Left = std::min(covered.Left, op.rect.Left);
      covered.Top = std::min(covered.Top, op.rect.Top);
      covered.Right = std::max(covered.Right, op.rect.Right);
      covered.Bottom = std::max(covered.Bottom, op.rect.Bottom);
    }
    EXPECT_EQ(covered, area);
  }
  RecordingCanvas canvas;
  canvas.PrepareFrame(nullptr, false, {0, 0, 94, 25});
  // A disabled button and one without a gradient draw on the same canvas; a single empty log
  // therefore covers both.
  button.setEnabled(false);
  button.DrawSymbol(canvas);
  TButtonGradient unlinked;
  unlinked.DrawSymbol(canvas);
  EXPECT_TRUE(canvas.Log().empty());
}

// OnClick means an accepted edit for a linked button, so a cancelled dialog must not raise it.
// Without a gradient there is nothing to edit, and the click fires OnClick directly.
TEST_F(GradientButton, OkRepaintsAndFiresOnClickCancelDoesNotAndUnlinkedOnlyFiresOnClick) {
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  dialogs.Then([](QDialog& d) {
    Control<QCheckBox>(d, "CBVisible").click();
    QTest::mouseClick(&Control<QPushButton>(d, "BOk"), Qt::LeftButton);
  });
  button.click();
  EXPECT_TRUE(counted.look.Visible());
  EXPECT_EQ(clicks, 1);
  // The button holds no editor once the dialog is done.
  EXPECT_EQ(button.Editor(), nullptr);
  // Unticks the box but presses neither button, so the run ends as cancelled and the gradient
  // becomes visible again.
  dialogs.Then([](QDialog& d) { Control<QCheckBox>(d, "CBVisible").click(); });
  button.click();
  EXPECT_TRUE(counted.look.Visible());  // cancelled: back
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dialogs.shown(), (std::vector<std::string>{"TVuzGradientEditor", "TVuzGradientEditor"}));

  TButtonGradient unlinked;
  unlinked.OnClick = [&] { ++clicks; };
  unlinked.click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(dialogs.shown().size(), 2u);
}

}  // namespace
}  // namespace tarv::chart
