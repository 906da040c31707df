/*
 * Checks a button that draws a sample of its linked pen and opens a modal dialog to edit it, then
 * the dialog on its own. The dialog's controls write into the pen while it is open; OK keeps the
 * result, and the other ways out put the old values back. Because the dialog blocks its caller,
 * the step that works it is queued with dialogs.Then before the call that opens it. Counted pens
 * record how often their owner is told of a change, and a recording canvas captures what the
 * button draws.
 */
#include "chart_editors/pen_dialog.h"

#include <gtest/gtest.h>

#include "widgets/text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "chart/core/recording_canvas.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

using CountedPen = editor_test::Counted<TChartPen>;

class PenButton : public editor_test::EditorScripts {
 protected:
  PenButton() {
    button.resize(75, 25);
    button.setText("Border...");
    button.LinkPen(&counted.look);
  }
  // The button is linked to this pen, so the pen is declared first: members are destroyed in
  // reverse order, and the button goes before it.
  CountedPen counted;
  TButtonPen button;
};

TEST_F(PenButton, AThickPenIsDrawnSixWideAndIsLeftAsItWasWithoutTellingAnyone) {
  counted.look.SetWidth(9);
  // SetWidth above already notified, so the count is cleared to see only what DrawSymbol causes.
  counted.notified = 0;
  RecordingCanvas canvas;
  canvas.PrepareFrame(nullptr, false, {0, 0, 75, 25});
  button.DrawSymbol(canvas);
  const std::vector<DrawOp> lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  // On the 75 by 25 button the line runs from x = 58 to x = 69 at y = 12, the middle row.
  EXPECT_EQ(lines[0].points[0], (TPoint{75 - 17, 12}));
  EXPECT_EQ(lines[0].points[1], (TPoint{75 - 6, 12}));
  // The pen's width of 9 is limited to 6 for the sample. The checks below require the pen itself
  // to still say 9, with no notification sent for the drawing.
  EXPECT_EQ(lines[0].pen.width, 6);
  EXPECT_EQ(lines[0].brush.style, bsClear);
  EXPECT_EQ(counted.look.Width(), 9);
  EXPECT_EQ(counted.notified, 0);
  counted.look.SetWidth(10);  // the notification is back
  EXPECT_EQ(counted.notified, 1);
}

TEST_F(PenButton, ThinPensKeepTheirWidthAndADisabledButtonOrNoPenDrawsNothing) {
  // A width of 4 is below the limit of 6, so it is drawn unchanged.
  counted.look.SetWidth(4);
  RecordingCanvas canvas;
  canvas.PrepareFrame(nullptr, false, {0, 0, 75, 25});
  button.DrawSymbol(canvas);
  ASSERT_EQ(canvas.OfKind(DrawKind::Line).size(), 1u);
  EXPECT_EQ(canvas.OfKind(DrawKind::Line)[0].pen.width, 4);

  // Emptied so that the final check covers just the disabled button and the one without a pen.
  canvas.ClearLog();
  button.setEnabled(false);
  button.DrawSymbol(canvas);
  TButtonPen unlinked;
  unlinked.DrawSymbol(canvas);
  EXPECT_TRUE(canvas.Log().empty());
}

TEST_F(PenButton, OkRepaintsTheButtonAndThenFiresOnClick) {
  button.show();
  // Paint events reach a window only once it is exposed, so counting before that would be
  // unreliable.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  tarv::testing::PaintCounter counter;
  button.installEventFilter(&counter);
  // The start values make a callback that never ran visible: with both still at -1 the last
  // comparison would be -1 against 0 and fail.
  int paintsAtClose = -1, paintsAtClick = -1;
  button.OnClick = [&] { paintsAtClick = counter.paints; };
  dialogs.Then([&](QDialog& d) {
    Control<QSpinBox>(d, "UDWidth").setValue(3);
    paintsAtClose = counter.paints;
    QTest::mouseClick(&Control<QPushButton>(d, "BOk"), Qt::LeftButton);
  });
  button.click();
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"TPenDialog"});
  EXPECT_EQ(counted.look.Width(), 3);
  // Exactly one paint must have been delivered between pressing OK and OnClick, so a repaint that
  // is merely queued at that moment does not count. With 2 paints at close, OnClick has to see 3.
  EXPECT_EQ(paintsAtClick, paintsAtClose + 1);
  EXPECT_EQ(button.Dialog(), nullptr);  // freed after the click
}

TEST_F(PenButton, CancelFiresNoOnClickAndWithoutAPenOnlyOnClickFires) {
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  dialogs.Then([](QDialog& d) { QTest::mouseClick(&Control<QPushButton>(d, "BCancel"), Qt::LeftButton); });
  button.click();
  EXPECT_EQ(clicks, 0);

  // Without a pen there is nothing to edit: the click goes straight to OnClick, and the list of
  // shown dialogs stays at the one from the cancelled click.
  TButtonPen unlinked;
  unlinked.OnClick = [&] { ++clicks; };
  unlinked.click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(PenButton, HideColorOpensTheDialogWithoutItsColourButton) {
  button.HideColor = true;
  // Starts as true so that the test fails if the step never runs. Visibility is read inside the
  // step because a closed dialog's children all count as not visible.
  bool colorShown = true;
  dialogs.Then([&](QDialog& d) { colorShown = Control<TButtonColor>(d, "BColor").isVisible(); });
  button.click();
  EXPECT_FALSE(colorShown);
}

class PenDialog : public editor_test::EditorScripts {
 protected:
  // The dialog on the pen, run through the given step; its result.
  int Run(TPen& pen, ScriptedDialogs::Step step) {
    // The step is queued first, since RunModalDialog returns only when the dialog has been closed.
    // The pen must outlive this call; the dialog is deleted on return.
    dialogs.Then(std::move(step));
    std::unique_ptr<TPenDialog> dialog(CreatePenDialog(nullptr, &pen, false));
    return RunModalDialog(*dialog);
  }
  CountedPen counted;
};

TEST_F(PenDialog, CancelRestoresAChangedPenAndTellsItsOwnerAsEveryOtherWayOut) {
  // Each row says whether the width is changed from 1 to 3, how the dialog is closed, and what
  // must follow. Leaving without OK after a change gives width 1 again but still notifies, so the
  // owner can redraw with the restored pen. Only the unchanged Cancel stays silent.
  const struct {
    const char* name;
    bool change;
    std::function<void(QDialog&)> close;
    int result;
    int width;  // afterwards
    bool notified;
  } cases[] = {
      {"Cancel, unchanged", false,
       [](QDialog& d) { QTest::mouseClick(&Control<QPushButton>(d, "BCancel"), Qt::LeftButton); },
       QDialog::Rejected, 1, false},
      {"Cancel", true,
       [](QDialog& d) { QTest::mouseClick(&Control<QPushButton>(d, "BCancel"), Qt::LeftButton); },
       QDialog::Rejected, 1, true},
      {"title bar", true, [](QDialog& d) { d.close(); }, QDialog::Rejected, 1, true},
      {"Escape", true, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected,
       1, true},
      {"OK", true, [](QDialog& d) { QTest::mouseClick(&Control<QPushButton>(d, "BOk"), Qt::LeftButton); },
       QDialog::Accepted, 3, true},
  };
  for (const auto& c : cases) {
    // A fresh pen for each row, so neither width nor count carries over from the row before.
    CountedPen p;
    const int result = Run(p.look, [&](QDialog& d) {
      if (c.change) Control<QSpinBox>(d, "UDWidth").setValue(3);
      c.close(d);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(p.look.Width(), c.width) << c.name;
    EXPECT_EQ(p.notified > 0, c.notified) << c.name;
  }
}

TEST_F(PenDialog, CancelPutsBackEveryAttributeOfAChartPen) {
  // Colour and end style are set by hand before opening, so the test can tell restoring the
  // earlier values from resetting to defaults.
  counted.look.SetColor(clRed);
  counted.look.SetEndStyle(esSquare);
  colors.AnswerColor(clBlue);
  Run(counted.look, [](QDialog& d) {
    Control<QCheckBox>(d, "CBVisible").click();
    // The enum value serves as the list index, so the list's order has to match the order of the
    // pen styles.
    Control<QComboBox>(d, "CBStyle").setCurrentIndex(psDot);
    Control<QComboBox>(d, "CBEndStyle").setCurrentIndex(esFlat);
    Control<QSpinBox>(d, "UDWidth").setValue(5);
    Control<TButtonColor>(d, "BColor").click();
    d.reject();
  });
  // Each control wrote into the pen at once; Cancel took it all back.
  ASSERT_EQ(colors.asked().size(), 1u);
  // The colour question was opened with the pen's colour at that time, red, before blue was
  // written.
  EXPECT_EQ(colors.asked()[0].color, clRed);
  EXPECT_TRUE(counted.look.Visible());
  EXPECT_EQ(counted.look.Style(), psSolid);
  EXPECT_EQ(counted.look.EndStyle(), esSquare);
  EXPECT_EQ(counted.look.Width(), 1);
  EXPECT_EQ(counted.look.Color(), clRed);
}

TEST_F(PenDialog, EveryControlWritesIntoThePenWhileTheDialogIsOpen) {
  Run(counted.look, [&](QDialog& d) {
    Control<QCheckBox>(d, "CBVisible").click();
    // Checked inside the step, while the dialog is still open. The same checks after Run show that
    // OK leaves the values in place.
    EXPECT_FALSE(counted.look.Visible());
    Control<QComboBox>(d, "CBStyle").setCurrentIndex(psDashDot);
    EXPECT_EQ(counted.look.Style(), psDashDot);
    Control<QComboBox>(d, "CBEndStyle").setCurrentIndex(esFlat);
    EXPECT_EQ(counted.look.EndStyle(), esFlat);
    QTest::mouseClick(&Control<QPushButton>(d, "BOk"), Qt::LeftButton);
  });
  EXPECT_FALSE(counted.look.Visible());
  EXPECT_EQ(counted.look.Style(), psDashDot);
}

TEST_F(PenDialog, ASmallDotsPenOpensOnSmallDotsWithTheWidthControlsDisabled) {
  counted.look.SetSmallDots(true);
  counted.look.SetStyle(psDot);
  Run(counted.look, [&](QDialog& d) {
    auto& style = Control<QComboBox>(d, "CBStyle");
    auto& upDown = Control<QSpinBox>(d, "UDWidth");
    auto& edit = Control<QLineEdit>(d, "SEWidth");
    // Five line styles plus "Small Dots" as the last entry.
    ASSERT_EQ(style.count(), 6);
    // The small dots flag wins over the style: the pen also holds psDot, yet that entry is not the
    // one selected.
    EXPECT_EQ(style.currentText(), "Small Dots");
    EXPECT_TRUE(style.isEnabled());
    EXPECT_FALSE(upDown.isEnabled());
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_TRUE(Control<QComboBox>(d, "CBEndStyle").isVisible());

    // Choosing a normal style clears the flag, sets the style and frees both width controls. Going
    // back to "Small Dots" sets just the flag, so the pen goes from psDot with the flag, to psDash
    // without it, to psDash with it.
    style.setCurrentIndex(style.findText("Dash"));
    EXPECT_FALSE(counted.look.SmallDots());
    EXPECT_EQ(counted.look.Style(), psDash);
    EXPECT_TRUE(upDown.isEnabled());
    EXPECT_TRUE(edit.isEnabled());

    style.setCurrentIndex(style.findText("Small Dots"));
    EXPECT_TRUE(counted.look.SmallDots());
    EXPECT_EQ(counted.look.Style(), psDash);  // the style stays for the pen's other uses
    d.accept();
  });
}

TEST_F(PenDialog, APlatformPenHasNoVisibleBoxEndStyleOrSmallDots) {
  int notified = 0;
  // A plain TPen, not a TChartPen. Run passes both as TPen, so the dialog itself has to tell them
  // apart and hide what a plain pen lacks.
  TPen pen([&](TPersistent&) { ++notified; });
  pen.SetStyle(psDashDotDot);
  Run(pen, [&](QDialog& d) {
    auto& style = Control<QComboBox>(d, "CBStyle");
    EXPECT_FALSE(Control<QCheckBox>(d, "CBVisible").isVisible());
    EXPECT_FALSE(Control<QComboBox>(d, "CBEndStyle").isVisible());
    EXPECT_EQ(style.count(), 5);
    EXPECT_EQ(style.currentIndex(), psDashDotDot);
    Control<QSpinBox>(d, "UDWidth").setValue(2);
    d.close();
  });
  // The width went to 2 and closing by d.close() took it back to 1, as Cancel does.
  EXPECT_EQ(pen.Width(), 1);
  EXPECT_EQ(pen.Style(), psDashDotDot);
  EXPECT_GT(notified, 0);
}

TEST_F(PenDialog, ShowsItsTextsInEnglishAndInRussian) {
  counted.look.SetColor(clNavy);
  counted.look.SetWidth(2);
  // Grabbed inside the steps, because the dialog no longer exists once Run returns.
  QImage english, russian;
  Run(counted.look, [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Border Editor");
    EXPECT_EQ(Control<QCheckBox>(d, "CBVisible").text(), "&Visible");
    EXPECT_EQ(Control<QPushButton>(d, "BCancel").text(), "Cancel");
    english = d.grab().toImage();
    d.reject();
  });
  {
    // The block limits the Russian texts to the second dialog, which Run creates anew inside it.
    editor_test::RussianChartScope russianTexts;
    Run(counted.look, [&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Редактор рамки"));
      EXPECT_EQ(Control<QCheckBox>(d, "CBVisible").text(), QStringLiteral("Показ"));
      EXPECT_EQ(Control<QPushButton>(d, "BCancel").text(), QStringLiteral("Отмена"));
      EXPECT_EQ(Control<QComboBox>(d, "CBStyle").itemText(5), QStringLiteral("Мелкие точки"));
      // "Скруглённый" whole in its list, OK and Cancel beside it and inside.
      const auto& ends = Control<QComboBox>(d, "CBEndStyle");
      EXPECT_GE(ends.width(), widgets::NeededTextWidth(&ends)) << ends.itemText(0).toStdString();
      for (const char* name : {"BOk", "BCancel"}) {
        // geometry() is relative to the parent widget, so these comparisons mean something only
        // while the buttons and the list sit directly in the dialog.
        const QRect button = Control<QPushButton>(d, name).geometry();
        EXPECT_FALSE(button.intersects(ends.geometry())) << name;
        EXPECT_TRUE(d.rect().contains(button)) << name;
      }
      russian = d.grab().toImage();
      d.reject();
    });
  }
  tarv::testing::SaveScreenshot(english, "chart_editors_pen_dialog");
  tarv::testing::SaveScreenshot(russian, "chart_editors_pen_dialog_russian");
}

}  // namespace
}  // namespace tarv::chart
