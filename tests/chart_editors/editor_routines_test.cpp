/*
 * Exercises the helper routines the chart editors share: embedding and owning forms, cursor names,
 * confirmations, list moves, and picking fonts and pictures. Most tests use the EditorScripts
 * fixture, which answers prompts and choosers from queues, so a test queues its answers before it
 * calls the routine. The fixture's TearDown then fails on any question or dialog that had no
 * answer and on dialog steps left over. The last test works without that fixture and drives Qt's
 * own font dialog from a timer.
 */
#include "chart_editors/editor_routines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "chart/chart.h"
#include "chart/chart_cursors.h"
#include "chart_editors/editor_kit.h"
#include "chart/core/panel_parts.h"
#include "editor_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

class Routines : public editor_test::EditorScripts {};

class TSampleForm : public TChartEditorForm {
 public:
  explicit TSampleForm(QWidget* parent) : TChartEditorForm(parent, "TSampleForm") {}
};

TEST_F(Routines, AnEmbeddedFormSitsFourInAndAtMostFourDown) {
  // The form is 200 high. A page of 205 leaves 5 to spare and the form sits 2 down; a page of 150
  // is too short for it and it sits 4 down.
  const struct {
    int pageHeight;
    QPoint at;
  } cases[] = {{150, {4, 4}}, {205, {4, 2}}};
  for (const auto& c : cases) {
    QWidget page;
    page.resize(300, c.pageHeight);
    QObject edited;
    // Made without a parent; embedding makes page its parent, and page then deletes it at the end
    // of each round.
    auto* form = new TChartEditorForm(nullptr, "TSomeEditor");
    form->resize(250, 200);
    EmbedEditorForm(*form, page, &edited);
    EXPECT_EQ(form->pos(), c.at) << c.pageHeight;
    EXPECT_EQ(form->parentWidget(), &page);
    EXPECT_FALSE(form->isWindow());
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(form->Tag(), &edited);
  }
}

TEST_F(Routines, ADialogIsOwnedByTheWindowOfItsCaller) {
  QWidget window;
  auto* button = new QPushButton(&window);
  // The dialog has both this pointer and window as parent. Declared after window, it is destroyed
  // first and leaves the window's children, so it is not deleted twice.
  std::unique_ptr<TChartEditorForm> dialog(CreateEditorDialog<TSampleForm>(button));
  EXPECT_EQ(dialog->parentWidget(), &window);
  EXPECT_TRUE(dialog->isWindow());
  std::unique_ptr<TChartEditorForm> alone(CreateEditorDialog<TSampleForm>(nullptr));
  EXPECT_EQ(alone->parentWidget(), nullptr);
  // An object that is no widget has no window to look up and comes back itself, as does a
  // top-level window.
  QObject plain;
  EXPECT_EQ(EditorOwnerForm(&plain), &plain);
  EXPECT_EQ(EditorOwnerForm(&window), &window);
}

TEST_F(Routines, CursorNamesAreTheEnginesTableWithoutCrThenVuzHand) {
  QComboBox combo;
  FillCursorCombo(combo, crVuzHand);
  ASSERT_EQ(combo.count(), static_cast<int>(ChartCursorTable().size()) + 1);
  EXPECT_EQ(combo.itemText(0), "Default");
  EXPECT_EQ(combo.itemText(combo.count() - 1), "VuzHand");
  EXPECT_EQ(combo.currentText(), "VuzHand");
  FillCursorCombo(combo, crCross);
  EXPECT_EQ(combo.currentText(), "Cross");
  EXPECT_EQ(combo.count(), static_cast<int>(ChartCursorTable().size()) + 1);  // filled afresh
  // A number outside the table selects nothing, rather than keeping the earlier choice.
  FillCursorCombo(combo, 12345);
  EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(Routines, CursorIdentifiersGoBothWaysAndUnknownNamesGiveTheDefault) {
  for (const ChartCursorIdent& c : ChartCursorTable()) {
    // Starts from a value the lookup has to overwrite, so a stale result cannot pass.
    int cursor = 999;
    std::string identifier;
    ASSERT_TRUE(ChartIdentToCursor(c.identifier, cursor));
    EXPECT_EQ(cursor, c.cursor);
    ASSERT_TRUE(ChartCursorToIdent(c.cursor, identifier));
    EXPECT_EQ(identifier, c.identifier);
  }
  int cursor = 0;
  EXPECT_TRUE(ChartIdentToCursor("crVuzHand", cursor));
  EXPECT_EQ(cursor, crVuzHand);
  EXPECT_FALSE(ChartIdentToCursor("crNowhere", cursor));
  EXPECT_FALSE(ChartIdentToCursor("Cross", cursor));  // identifiers keep their prefix
  // The first argument is the fallback: it comes back for an unknown or empty name.
  EXPECT_EQ(CursorFromName(crHelp, "Cross"), crCross);
  EXPECT_EQ(CursorFromName(crHelp, "VuzHand"), crVuzHand);
  EXPECT_EQ(CursorFromName(crHelp, "Nowhere"), crHelp);
  EXPECT_EQ(CursorFromName(crHelp, ""), crHelp);
}

TEST_F(Routines, ConfirmDeleteAsksTheChartMessageInTheChartLanguage) {
  // Answers are used in order: yes for the English question, no for the Russian one.
  prompt.AnswerYes().AnswerNo();
  EXPECT_TRUE(ConfirmDelete("Series1", nullptr));
  {
    // The block ends the Russian texts before the checks; the script keeps each question as it was
    // worded when asked.
    editor_test::RussianChartScope russianTexts;
    EXPECT_FALSE(ConfirmDelete("Series1", nullptr));
  }
  ASSERT_EQ(prompt.asked().size(), 2u);
  EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
  EXPECT_EQ(prompt.asked()[0].text, "Delete Series1 ?");
  EXPECT_EQ(prompt.asked()[1].text, "Удалить Series1 ?");
}

TEST_F(Routines, WithoutAPromptTheQuestionIsAMessageBoxBesideTheControlRunLikeEveryDialog) {
  // Takes out the fixture's scripted prompt, so the questions become real message boxes and reach
  // the dialogs script instead.
  SetEditorPrompt(nullptr);
  QWidget window;
  auto* control = new QPushButton(&window);
  control->move(50, 40);
  window.show();
  QPoint at;
  dialogs.Then([&](QDialog& d) {
    // The cast to a reference throws if the dialog is of another kind.
    auto& box = dynamic_cast<QMessageBox&>(d);
    EXPECT_EQ(box.text(), "Delete Series1 ?");
    at = box.pos();
    box.button(QMessageBox::Yes)->click();
  });
  // Answers the second question below; closing the box without a button counts as no.
  dialogs.Then([](QDialog& d) { d.close(); });
  EXPECT_TRUE(ConfirmDelete("Series1", control));
  // The point is in the button's own coordinates: 20 right and 30 down from its corner, which is
  // (70, 70) in the window.
  EXPECT_EQ(at, control->mapToGlobal(QPoint(20, 30)));
  EXPECT_FALSE(ConfirmYesNo("Sure ?", nullptr));
}

TEST_F(Routines, TheFormatListGetsTheNineFormats) {
  QStringList list{"#"};
  // The routine appends, so the entry already in the list stays first and the result has ten.
  AddValueFormats(list);
  EXPECT_EQ(list, (QStringList{"#", "#,##0.###", "0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)",
                               "00e-0", "#.0 \"x10\" E+0", "#.# x10E-#"}));
}

TEST_F(Routines, ItemsMoveWithTheirDataInTheirOrder) {
  QListWidget source, target;
  // Two rows have to be selected at once, which the default single selection does not allow.
  source.setSelectionMode(QAbstractItemView::MultiSelection);
  for (const char* t : {"a", "b", "c", "d"}) {
    // Constructing the item with the list as parent also appends it, and the list owns it.
    auto* item = new QListWidgetItem(t, &source);
    item->setData(Qt::UserRole, QString(t).toUpper());
  }
  target.addItem("x");
  source.item(1)->setSelected(true);
  source.item(3)->setSelected(true);
  MoveSelectedItems(source, target);
  // The x that was there, then b and d in source order.
  ASSERT_EQ(target.count(), 3);
  EXPECT_EQ(target.item(1)->text(), "b");
  EXPECT_EQ(target.item(2)->text(), "d");
  EXPECT_EQ(target.item(2)->data(Qt::UserRole).toString(), "D");
  ASSERT_EQ(source.count(), 2);
  EXPECT_EQ(source.item(0)->text(), "a");
  EXPECT_EQ(source.item(1)->text(), "c");
  MoveAllItems(source, target);
  EXPECT_EQ(source.count(), 0);
  // The three from before plus a and c, so a lands at index 3 and c at 4.
  ASSERT_EQ(target.count(), 5);
  EXPECT_EQ(target.item(3)->text(), "a");
  EXPECT_EQ(target.item(4)->data(Qt::UserRole).toString(), "C");
}

TEST_F(Routines, PickFontGivesTheFontTheChosenOneOnlyOnOk) {
  TVuzFont font;
  font.SetInterCharSize(3);
  fonts.AnswerFont([](TFont& f) {
    f.SetName("Courier New");
    f.SetSize(12);
    f.SetStyle(fsBold);
  });
  fonts.AnswerCancel();
  EXPECT_TRUE(PickFont(nullptr, font));
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_EQ(font.Size(), 12);
  EXPECT_EQ(font.Style(), fsBold);
  EXPECT_EQ(font.InterCharSize(), 3);  // the chart font's own settings stay
  EXPECT_FALSE(PickFont(nullptr, font));
  EXPECT_EQ(font.Name(), "Courier New");
  ASSERT_EQ(fonts.asked().size(), 2u);
  // The chooser is offered the font as it was before the first choice.
  EXPECT_EQ(fonts.asked()[0].name, "Arial");
}

TEST_F(Routines, BackImagesAreLoadedFromAPickedFileAndClearedAgain) {
  tarv::testing::TempDir dir;
  QImage picture(5, 4, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  const std::string path = (dir.path() / "back.png").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  // Two answers serve three toggles: the first loads the file, the second clears the picture
  // without asking, the third is cancelled.
  files.AnswerFile(path).AnswerCancel();
  TBackImage image;
  ToggleBackImage(nullptr, image);
  ASSERT_TRUE(image.HasGraphic());
  EXPECT_EQ(image.Picture().Width(), 5);
  // Drawn onto a new bitmap: what was transparent is white.
  EXPECT_EQ(image.Picture().Bitmap().Pixel(2, 2), 0xFFFFFFFFu);
  ToggleBackImage(nullptr, image);
  EXPECT_FALSE(image.HasGraphic());
  ToggleBackImage(nullptr, image);  // cancelled
  EXPECT_FALSE(image.HasGraphic());
  EXPECT_THROW(LoadPictureFile((dir.path() / "missing.bmp").string()), EInvalidGraphic);
}

TEST_F(Routines, TheMoveButtonsHaveTheirGlyphs) {
  QImage up, down;
  LoadArrowBitmaps(up, down);
  ASSERT_FALSE(up.isNull());
  ASSERT_FALSE(down.isNull());
  EXPECT_EQ(up.size(), down.size());
  // Down must be up turned over top to bottom, pixel for pixel.
  EXPECT_EQ(up.mirrored(false, true), down);
}

// The platform's font dialog on a chart's font: the chart shows each choice while
// the dialog is open; Cancel takes the font back, OK keeps the last choice.
QFontDialog* OpenPlatformFontDialog() {
  // The dialog is recognised by its object name and must be showing; without one the result is
  // null.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "FontDialog" && w->isVisible()) return qobject_cast<QFontDialog*>(w);
  }
  return nullptr;
}

TEST(FontDialogOnAChart, ShowsEachChoiceAtOnceAndCancelTakesItBack) {
  SetEditorFontChooser(nullptr);  // Qt's dialog
  TChart chart;
  chart.resize(300, 200);
  TFont& font = chart.Title().Font();
  font.SetSize(9);
  const std::string name = font.Name();
  // Cancel goes first and must bring the size back to 9, so the OK round starts from the same
  // font.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    int shownSize = 0;
    bool seen = false;
    // PickFont blocks until the dialog ends, so the work is queued beforehand and runs from the
    // dialog's event loop. The captured locals outlive it because PickFont returns only
    // afterwards.
    QTimer::singleShot(0, [&] {
      QFontDialog* d = OpenPlatformFontDialog();
      ASSERT_NE(d, nullptr);
      // ASSERT_NE leaves only the lambda, so the test body checks through this flag that the
      // dialog was really reached.
      seen = true;
      QFont bigger = d->currentFont();
      bigger.setPointSize(20);
      d->setCurrentFont(bigger);
      // Must be read before accept or reject; afterwards it would show only the final size, not
      // the live update.
      shownSize = font.Size();  // while the dialog is open
      if (ok) {
        d->accept();
      } else {
        d->reject();
      }
    });
    const bool chosen = PickFont(&chart, font);
    EXPECT_TRUE(seen);
    EXPECT_EQ(shownSize, 20) << "the chart's font follows the dialog";
    EXPECT_EQ(chosen, ok);
    EXPECT_EQ(font.Size(), ok ? 20 : 9);
    if (!ok) {
      EXPECT_EQ(font.Name(), name);
    }
  }
}

}  // namespace
}  // namespace tarv::chart
