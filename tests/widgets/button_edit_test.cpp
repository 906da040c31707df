/*
 * Drives an edit with a built-in button through synthetic mouse, key and focus events. Results are
 * read from rendered pixels, from Tracking and PressedLook, from the requests a scripted chooser
 * recorded and from a log of handler calls. The edit sits in a shown dialog beside a default OK
 * button, because focus loss, window activation and stray Enter keys need a live window. A press
 * starts tracking, moves switch the pressed look, and a release on the button sends one request to
 * the chooser. An answer belongs in the chooser's queue before the click that takes it, since the
 * outcome is checked as soon as the click returns.
 */
#include "widgets/button_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedPalette;
using Strings = std::vector<std::string>;

// The section setup's level-file edit: 121 x 21, button 16 wide.
class FileOpenEditTest : public ::testing::Test {
 protected:
  // The chooser is attached before a test can press the button, so requests end in chooser_ and
  // its scripted answers. Both handlers compare the sender with Edit() and log "before?" or
  // "after?" on a mismatch, which makes the log comparisons fail. OK is the default button and
  // logs "ok", so an Enter that leaks out of the edit shows up.
  FileOpenEditTest() {
    dialog_.setPalette(FixedPalette());
    dialog_.setFont(testing::FixedFont());
    auto* edit = new TabcFileOpenEdit(&dialog_);
    edit->setObjectName("abcFileOpenEdit1");
    edit->setGeometry(10, 10, 121, 21);
    edit->OpenDialog()->SetFilter("Level Files (*.lvl)|*.lvl");
    edit->OpenDialog()->SetOptions(OpenOptions({ofHideReadOnly, ofEnableSizing}));
    edit->OpenDialog()->SetFileChooser(&chooser_);
    edit->SetBeforeExecute([this](QObject* s) { log_.push_back(s == Edit() ? "before" : "before?"); });
    edit->SetAfterExecute([this](QObject* s) { log_.push_back(s == Edit() ? "after" : "after?"); });
    auto* ok = new QPushButton("OK", &dialog_);
    ok->setObjectName("Button1");
    ok->setGeometry(10, 40, 60, 24);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, [this] { log_.push_back("ok"); });
    dialog_.resize(200, 80);
    dialog_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    edit->setFocus();
  }
  // Searches by object name on each call, so the name given in the constructor has to stay the
  // same. The dialog owns the edit as its parent.
  TabcFileOpenEdit* Edit() { return dialog_.findChild<TabcFileOpenEdit*>("abcFileOpenEdit1"); }
  // A point of the button in widget coordinates: client x + the 2-pixel border.
  QPoint OnButton(int dx = 7) { return QPoint(2 + Edit()->ButtonRect().Left + dx, 10); }
  // Lies in the text area: the button starts at widget x 2 + 101 = 103.
  QPoint OffButton() { return QPoint(20, 10); }
  // Handled by the edit before the call returns. `buttons` says what is held during the move: the
  // left button for a drag, none for hovering.
  void Move(QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, pos, Edit()->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(Edit(), &e);
  }
  QImage Render() { return testing::RenderWidget(*Edit(), QColor(1, 2, 3)); }

  QDialog dialog_;
  ScriptedFileChooser chooser_;
  Strings log_;
};

// Builds its own edit, free of the filter, options and chooser the fixture sets, so these are the
// values the constructors leave.
TEST_F(FileOpenEditTest, Defaults) {
  TabcFileOpenEdit edit;
  EXPECT_EQ(edit.ButtonWidth(), 16);
  EXPECT_TRUE(edit.ButtonVisible());
  EXPECT_FALSE(edit.ButtonDisabled());
  EXPECT_TRUE(edit.ClickOnEnterKey());
  EXPECT_TRUE(edit.text().isEmpty());
  const TabcOpenDialogWrapper& d = *edit.OpenDialog();
  EXPECT_EQ(d.Filter(), "All Files (*.*)|*.*");
  EXPECT_EQ(d.FilterIndex(), 1);
  EXPECT_EQ(d.Options(), OpenOptions({ofHideReadOnly}));
  EXPECT_EQ(d.OptionsEx(), 0u);
  EXPECT_TRUE(d.Ctl3D());
  EXPECT_EQ(d.HelpContext(), 0);
  EXPECT_EQ(d.Tag(), 0);
  EXPECT_TRUE(d.FileName().isEmpty());
  EXPECT_TRUE(d.Title().isEmpty());
  EXPECT_FALSE(d.LastResult());
}

TEST_F(FileOpenEditTest, DotsAndTheirPressedLook) {
  TabcFileOpenEdit& edit = *Edit();
  // Right and bottom are exclusive. The client is 119 - 2 = 117 wide, so a 16-pixel button at its
  // right end spans 101 to 117 in client coordinates; widget coordinates add the border's 2.
  EXPECT_EQ(edit.ClientRect(), (TRect{2, 2, 119, 19}));
  EXPECT_EQ(edit.ButtonRect(), (TRect{101, 0, 117, 17}));
  const QPalette pal = FixedPalette();
  const std::map<char, QColor> legend{{'F', pal.color(QPalette::Button)}, {'x', QColor(0, 0, 0)}};
  auto dotRows = [&](const QImage& img, int y) {
    // Button x 2 to 13: from one pixel before the first dot.
    return testing::Picture(img.copy(2 + 101 + 2, y, 12, 1), legend)[0];
  };
  QImage img = Render();
  testing::SaveScreenshot(img, "file_open_edit");
  // Dots 2 x 2 at button left + 3, + 7, + 11, rows 2 + 11 and 2 + 12.
  EXPECT_EQ(dotRows(img, 13), "FxxFFxxFFxxF");
  EXPECT_EQ(dotRows(img, 14), "FxxFFxxFFxxF");
  EXPECT_EQ(dotRows(img, 12), "FFFFFFFFFFFF");

  // While pressed, the dots sit one pixel further right and down: row 13 empties, rows 14 and 15
  // fill, and the first dot moves from button x 3 and 4 to 4 and 5.
  QTest::mousePress(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(edit.Tracking());
  EXPECT_TRUE(edit.PressedLook());
  img = Render();
  testing::SaveScreenshot(img, "file_open_edit_pressed");
  EXPECT_EQ(dotRows(img, 13), "FFFFFFFFFFFF");
  EXPECT_EQ(dotRows(img, 14), "FFxxFFxxFFxx");
  EXPECT_EQ(dotRows(img, 15), "FFxxFFxxFFxx");
  // The flat pushed frame: a shadow ring.
  EXPECT_EQ(img.pixelColor(2 + 101, 2), pal.color(QPalette::Dark));
  // The ring's opposite corner: 117 and 17 are exclusive, so the last button pixel is 116, 16.
  EXPECT_EQ(img.pixelColor(2 + 116, 2 + 16), pal.color(QPalette::Dark));
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, OnButton());

  // Grey dots while the button is disabled.
  edit.SetButtonDisabled(true);
  img = Render();
  EXPECT_EQ(img.pixelColor(2 + 101 + 3, 13), QColor(128, 128, 128));
}

// Tracking and the pressed look are separate states. Dragging off the button clears the look but
// keeps tracking, which is what lets the pointer come back and still open the dialog. A release
// outside ends tracking without a request and without either handler.
TEST_F(FileOpenEditTest, AReleaseOutsideTheButtonOpensNothing) {
  TabcFileOpenEdit& edit = *Edit();
  QTest::mousePress(&edit, Qt::LeftButton, {}, OnButton());
  Move(OffButton(), Qt::LeftButton);
  EXPECT_FALSE(edit.PressedLook());
  EXPECT_TRUE(edit.Tracking());
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, OffButton());
  EXPECT_FALSE(edit.Tracking());
  EXPECT_TRUE(chooser_.requests().empty());
  EXPECT_TRUE(log_.empty());

  // Back in before the release: it opens.
  chooser_.AnswerCancel();
  QTest::mousePress(&edit, Qt::LeftButton, {}, OnButton());
  Move(OffButton(), Qt::LeftButton);
  Move(OnButton(), Qt::LeftButton);
  EXPECT_TRUE(edit.PressedLook());
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_EQ(chooser_.requests().size(), 1u);
}

TEST_F(FileOpenEditTest, EveryDrawnPixelOfTheButtonReacts) {
  // The platform tested presses against the window width, which left the button's
  // first four pixels (and its first dot) dead.
  TabcFileOpenEdit& edit = *Edit();
  // The first pixel, the first pixel of the first dot and the last pixel of a 16-pixel button.
  for (int dx : {0, 3, 15}) {
    SCOPED_TRACE(dx);
    chooser_.AnswerCancel();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton(dx));
  }
  EXPECT_EQ(chooser_.requests().size(), 3u);
  // One pixel beyond each edge, widget x 102 and 119: the count stays at three.
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton(-1));
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton(16));
  EXPECT_EQ(chooser_.requests().size(), 3u);
  EXPECT_TRUE(chooser_.AllAnswersUsed());
}

TEST_F(FileOpenEditTest, CancelKeepsTheTextAndStillFiresAfterExecute) {
  TabcFileOpenEdit& edit = *Edit();
  edit.setText("/data/old.lvl");
  chooser_.AnswerCancel();
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_EQ(edit.text(), "/data/old.lvl");
  EXPECT_EQ(log_, (Strings{"before", "after"}));
  // AfterExecute fires on a cancel too, so a handler has to read LastResult to tell whether a file
  // was chosen.
  EXPECT_FALSE(edit.OpenDialog()->LastResult());

  chooser_.AnswerFile("/data/new.lvl");
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_EQ(edit.text(), "/data/new.lvl");
  EXPECT_EQ(edit.OpenDialog()->GetFileName(), "/data/new.lvl");
  EXPECT_TRUE(edit.OpenDialog()->LastResult());
  EXPECT_EQ(log_, (Strings{"before", "after", "before", "after"}));

  // The request carries the wrapper's settings.
  ASSERT_EQ(chooser_.requests().size(), 2u);
  const FileDialogRequest& r = chooser_.requests()[1];
  EXPECT_EQ(r.Kind, FileDialogKind::Open);
  EXPECT_EQ(r.Filter, "Level Files (*.lvl)|*.lvl");
  EXPECT_EQ(r.Options, OpenOptions({ofHideReadOnly, ofEnableSizing}));
  EXPECT_EQ(r.FilterIndex, 1);
  // Empty although the edit held "/data/old.lvl" by then: the edit's text is not handed to the
  // dialog as its starting file name.
  EXPECT_EQ(chooser_.requests()[0].FileName, "");
}

TEST_F(FileOpenEditTest, EnterOpensTheDialogAndInsertsNothing) {
  TabcFileOpenEdit& edit = *Edit();
  edit.setText("abc");
  struct Case {
    bool disabled, visible;
  };
  // All four combinations, since Enter opens the dialog whether or not the mouse could use the
  // button. Two keys per case bring the total to eight requests.
  const Case cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
  std::size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.disabled << c.visible);
    edit.SetButtonDisabled(c.disabled);
    edit.SetButtonVisible(c.visible);
    chooser_.AnswerCancel();
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    chooser_.AnswerCancel();
    expected += 2;
    EXPECT_EQ(chooser_.requests().size(), expected);
    EXPECT_EQ(edit.text(), "abc");
  }
  // The dialog's default button never saw the Enter.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "ok"), 0);
  EXPECT_TRUE(dialog_.isVisible());

  // Runs with the button still disabled and hidden from the last case. Return now opens nothing,
  // yet must not reach OK either; a plain QLineEdit would let the key go on to the dialog and its
  // default button.
  edit.SetClickOnEnterKey(false);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(chooser_.requests().size(), expected);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "ok"), 0);
}

TEST_F(FileOpenEditTest, AHiddenButtonGivesTheTextTheFullWidth) {
  TabcFileOpenEdit& edit = *Edit();
  edit.setText(QString(60, QChar('W')));
  // Setting the text leaves the cursor at its end and the view scrolled there. From position 0 the
  // 60 letters run from the left edge past the right one, so both pictures have text up to the
  // limit.
  edit.setCursorPosition(0);
  EXPECT_EQ(edit.textMargins().right(), 16);
  const QColor base = FixedPalette().color(QPalette::Base);
  const QImage shown = Render();
  // Text ends where the button starts.
  EXPECT_LT(testing::InkBox(shown.copy(2, 2, 101, 17), base).right(), 101);
  EXPECT_EQ(shown.pixelColor(2 + 101, 2), FixedPalette().color(QPalette::Light));

  edit.SetButtonVisible(false);
  EXPECT_EQ(edit.textMargins().right(), 0);
  const QImage full = Render();
  testing::SaveScreenshot(full, "file_open_edit_no_button");
  // The 16-pixel strip the button used to cover now holds letters.
  EXPECT_GT(testing::InkBox(full.copy(2 + 101, 2, 16, 17), base).width(), 8);
  // No reaction where the button was.
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(chooser_.requests().empty());
}

TEST_F(FileOpenEditTest, ADisabledButtonDoesNotReact) {
  TabcFileOpenEdit& edit = *Edit();
  edit.SetButtonDisabled(true);
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_FALSE(edit.Tracking());
  EXPECT_TRUE(chooser_.requests().empty());
  // Going disabled while held stops the tracking.
  edit.SetButtonDisabled(false);
  QTest::mousePress(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(edit.Tracking());
  // Disabling drops a press in progress, so the release that follows finds no tracking to finish
  // and opens nothing.
  edit.SetButtonDisabled(true);
  EXPECT_FALSE(edit.Tracking());
  EXPECT_FALSE(edit.PressedLook());
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(chooser_.requests().empty());
}

TEST_F(FileOpenEditTest, LosingTheFocusStopsTracking) {
  TabcFileOpenEdit& edit = *Edit();
  QTest::mousePress(&edit, Qt::LeftButton, {}, OnButton());
  ASSERT_TRUE(edit.Tracking());
  // The event is sent by hand and the focus does not really move, which tests the edit's own
  // handler apart from the window system.
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&edit, &out);
  EXPECT_FALSE(edit.Tracking());
  EXPECT_FALSE(edit.PressedLook());
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(chooser_.requests().empty());

  // So does another window becoming active.
  QWidget other;
  other.resize(40, 40);
  other.show();
  // Showing the second window may have activated it. The dialog has to be active again before the
  // press, or activating `other` later would change nothing.
  dialog_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  QTest::mousePress(&edit, Qt::LeftButton, {}, OnButton());
  ASSERT_TRUE(edit.Tracking());
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(edit.Tracking());
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(chooser_.requests().empty());
}

TEST_F(FileOpenEditTest, ArrowOverTheButtonAndNoWordSelection) {
  TabcFileOpenEdit& edit = *Edit();
  edit.setText("level file name");
  Move(OnButton(), Qt::NoButton);
  EXPECT_EQ(edit.cursor().shape(), Qt::ArrowCursor);
  Move(OffButton(), Qt::NoButton);
  EXPECT_EQ(edit.cursor().shape(), Qt::IBeamCursor);
  // Clears any selection first, so an empty one afterwards shows that the double click did not
  // select a word as a QLineEdit normally does.
  edit.deselect();
  QTest::mouseDClick(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_TRUE(edit.selectedText().isEmpty());
}

TEST_F(FileOpenEditTest, TheDialogsEventsPassStraightThrough) {
  TabcFileOpenEdit& edit = *Edit();
  Strings events;
  // The sender has to be the dialog wrapper, not the edit, although the handlers are set on the
  // edit; any other sender is logged as "?".
  auto note = [&](const char* name) {
    return [&events, name, &edit](QObject* s) { events.push_back(s == edit.OpenDialog() ? name : "?"); };
  };
  edit.SetOnDlgShow(note("show"));
  edit.SetOnDlgClose(note("close"));
  edit.SetOnDlgSelectionChange(note("selection"));
  edit.SetOnDlgTypeChange(note("type"));
  edit.SetOnDlgFolderChange(note("folder"));
  int refusals = 0;
  // Refuses the first file and accepts the next: 0 > 0 is false, then 1 > 0 is true.
  edit.SetOnDlgCanClose([&](QObject*, bool& can) { can = refusals++ > 0; });
  edit.SetOnDlgIncludeItem([](QObject*, const QString&, bool&) {});
  EXPECT_TRUE(edit.OpenDialog()->OnShow());
  EXPECT_TRUE(edit.OnDlgIncludeItem());
  EXPECT_TRUE(edit.OpenDialog()->OnIncludeItem());

  // Both answers are used up by one dialog: the refusal keeps it open and the second file ends it.
  // That is why "selection" appears twice between a single "show" and "close", and why one request
  // is recorded.
  chooser_.AnswerFile("/refused.lvl").AnswerFile("/taken.lvl", 1);
  QTest::mouseClick(&edit, Qt::LeftButton, {}, OnButton());
  EXPECT_EQ(edit.text(), "/taken.lvl");
  EXPECT_EQ(events, (Strings{"show", "selection", "selection", "close"}));
  ASSERT_EQ(chooser_.requests().size(), 1u);
  EXPECT_TRUE(chooser_.requests()[0].Events.OnIncludeItem);
  EXPECT_TRUE(chooser_.requests()[0].Events.OnFolderChange);
}

}  // namespace
}  // namespace tarv
