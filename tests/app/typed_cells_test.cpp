// Cells edited as the user edits them: a project opened through the open command,
// a single click on a cell and keys typed into it as it is.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/hint_window.h"
#include "instruments/switch_modes.h"
#include "instruments/viviro_measurement.h"
#include "widgets/split_panel.h"
#include "model/current_steps.h"
#include "model/protocol_table.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "support/same_draft.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "language_window.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;
using grid::TExtStringGrid;

using testing::VoltageWithoutCurrent;

class TypedCellsWindow : public testing::ShownMainWindowTest {
 protected:
  void SetUp() override {
    ShowWindow(1200, 800, Variant());
    grid = form->findChild<TExtStringGrid*>("ExtStringGrid1");
    ASSERT_NE(grid, nullptr);
  }
  virtual bool Variant() const { return false; }
  void TypeCurrentsAndCheck();
  QPoint Middle(int col, int row) const { return ShownMainWindowTest::Middle(*grid, col, row); }
  // What the event loop does between a user's keys: the objects a key had deleted
  // later go too (a widget going may take the focus with it).
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  void Key(Qt::Key key) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : static_cast<QWidget*>(grid), key);
    Settle();
  }
  void Type(const char* text) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClicks(w ? w : static_cast<QWidget*>(grid), text);
    Settle();
  }
  std::vector<std::string> RowTexts(int row) const {
    return {grid->GetCell(pcol::Current, row), grid->GetCell(pcol::U, row), grid->GetCell(pcol::Rho, row),
            grid->GetCell(pcol::ExpectedU, row)};
  }

  TExtStringGrid* grid = nullptr;
};

// A single click on "I, mA" and a typed digit change nothing in the row: Esc leaves
// it as it was; the digit and Enter store the current the list shows. With and
// without a current in the rows.
TEST_F(TypedCellsWindow, TypingInTheCurrentCellStoresNothingUntilTheEditEnds) { TypeCurrentsAndCheck(); }

void TypedCellsWindow::TypeCurrentsAndCheck() {
  // A list searches keys typed within this interval as one text: short here, so
  // that the cases need not wait long between their keys.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(30);
  struct RestoreInterval {
    int ms;
    ~RestoreInterval() { QApplication::setKeyboardInputInterval(ms); }
  } restore{interval};
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
  // The rows: measured without a current as read, with or without a current of the
  // list; or planned (no voltage) with a current.
  struct Rows {
    bool current, voltage;
    const char* name;
  };
  const Rows kinds[] = {{true, true, "a voltage and a current"},
                        {false, true, "a voltage, no current"},
                        {true, false, "a current, no voltage"}};
  int clickOpened = 0, clickSelected = 0, dropped = 0;
  for (int mode = 0; mode < 4; ++mode) {
    for (const Rows& kind : kinds) {
      const bool current = kind.current;
      auto* modes = form->findChild<QComboBox*>("ComboBox21");
      // The VIV-IRO variant offers to number a cable from 0 anew as its mode is
      // chosen (asked first): the project is replaced next anyway.
      if (Variant() && modes->currentIndex() != mode && mode == kSwitchUniversal &&
          CableNumberedFromZero(form->model().Electrodes))
        prompt->AnswerNo();
      if (modes->currentIndex() != mode) {
        form->model().Measurements.clear();  // else the change asks to go on
        modes->setCurrentIndex(mode);
        form->ComboBox21Change();
      }
      SCOPED_TRACE("mode " + std::to_string(mode) + ", " + kind.name);
      if (form->SurveyChangedSinceSave()) prompt->AnswerChoice(Prompt::Answer::No);  // not saved
      OpenProject(VoltageWithoutCurrent(bytes, mode, current, kind.voltage),
                  "field" + std::to_string(mode) + (current ? "a" : "b") + (kind.voltage ? "v" : "p") + ".qkp");
      ASSERT_GE(form->model().Measurements.size(), 3u);
      ASSERT_EQ(form->switchMode().Mode(), mode);
      form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
      QApplication::processEvents();
      const int row = 3;
      const std::size_t t = static_cast<std::size_t>(form->protocolTab().RowIndex().TableRowOf(row));
      const MeasurementRow before = form->model().Measurements[t];
      const std::vector<std::string> shown = RowTexts(row);

      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Middle(pcol::Current, row));
      QApplication::processEvents();
      // The single click either opens the cell's list editor or selects the cell,
      // whose first typed key opens it: both are met over the cases.
      ++(grid->ComboEditor()->isVisible() ? clickOpened : clickSelected);
      Type("1");
      EXPECT_TRUE(testing::SameRows({form->model().Measurements[t]}, {before})) << "typing stores nothing";
      EXPECT_EQ(RowTexts(row), shown);
      Key(Qt::Key_Escape);
      EXPECT_FALSE(grid->ComboEditor()->isVisible());
      EXPECT_TRUE(testing::SameRows({form->model().Measurements[t]}, {before}));
      EXPECT_EQ(RowTexts(row), shown);

      // The same with the list dropped (Alt+Down): a key searches the list, Esc
      // closes it and then leaves the cell as it was.
      QTest::qWait(QApplication::keyboardInputInterval() + 20);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Middle(pcol::Current, row));
      QApplication::processEvents();
      if (grid->ComboEditor()->isVisible()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        if (grid->ComboEditor()->view()->isVisible()) ++dropped;
        Type("1");
        EXPECT_TRUE(testing::SameRows({form->model().Measurements[t]}, {before})) << "a key in the list stores nothing";
        EXPECT_EQ(RowTexts(row), shown);
        Key(Qt::Key_Escape);
        if (grid->ComboEditor()->isVisible()) Key(Qt::Key_Escape);
        EXPECT_FALSE(grid->ComboEditor()->isVisible());
        EXPECT_TRUE(testing::SameRows({form->model().Measurements[t]}, {before}));
        EXPECT_EQ(RowTexts(row), shown);
      } else {
        Key(Qt::Key_Escape);
      }

      // A list searches what is typed within this interval as one text.
      QTest::qWait(QApplication::keyboardInputInterval() + 20);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, Middle(pcol::Current, row));
      QApplication::processEvents();
      Type("1");
      const bool listed = grid->ComboEditor()->isVisible();
      const std::string chosen = grid->ComboEditor()->currentText().toStdString();
      EXPECT_TRUE(testing::SameRows({form->model().Measurements[t]}, {before}));
      Key(Qt::Key_Return);
      if (!IsCurrentAdjustable(before)) {
        // U/I without a voltage: no current to choose; the row stays as it was.
        EXPECT_TRUE(testing::SameRows({form->model().Measurements[t]}, {before}));
        if (grid->ComboEditor()->isVisible()) Key(Qt::Key_Escape);
        QTest::qWait(QApplication::keyboardInputInterval() + 20);
        continue;
      }
      if (!listed) continue;  // no list of currents in this mode
      const MeasurementRow& after = form->model().Measurements[t];
      const auto& currents = form->switchMode().Tables().CurrentList;
      const std::vector<std::string> items = CurrentColumnItems(currents);
      ASSERT_GE(after[col::Current], 0);
      ASSERT_LT(after[col::Current], static_cast<double>(items.size()));
      EXPECT_EQ(items[static_cast<std::size_t>(after[col::Current])], chosen);
      const std::vector<std::string> now = RowTexts(row);
      EXPECT_EQ(now[0], chosen);
      if (before[col::Current] != after[col::Current] && before[col::Rho] != MissingValue) {
        EXPECT_NE(now[2], shown[2]) << "the resistivity follows the current";
      }
      QTest::qWait(QApplication::keyboardInputInterval() + 20);
    }
  }
  EXPECT_GT(clickOpened, 0) << "no single click opened the list editor";
  EXPECT_GT(clickSelected, 0) << "no single click only selected the cell";
  EXPECT_GT(dropped, 0) << "no list dropped";
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

// The same in the VIV-IRO variant of the program.
class TypedCellsVariantWindow : public TypedCellsWindow {
 protected:
  bool Variant() const override { return true; }
};
TEST_F(TypedCellsVariantWindow, TypingInTheCurrentCellStoresNothingUntilTheEditEnds) { TypeCurrentsAndCheck(); }

// A text longer than its cell, typed into any of the main window's grids, ends in
// "…" where it is cut, its hint shows it whole, and a drag of the column's right
// border widens the column until it shows whole.
TEST_F(TypedCellsWindow, ACutCellTextEndsInAnEllipsisShowsWholeInItsHintAndItsColumnWidens) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
  OpenProject(bytes);
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  QApplication::processEvents();
  auto* electrodes = form->findChild<TExtStringGrid*>("ExtStringGrid2");
  ASSERT_NE(electrodes, nullptr);
  const int comment = 5;
  struct Case {
    const char* typed;
    const char* starts;  // what the cell shows before the "…"
  };
  const Case cases[] = {{"Long comment: the electrode stands in a puddle by the road", "Long"},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABC"}};
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_LT(row, electrodes->RowCount());
    ASSERT_TRUE(electrodes->MoveCurrentCell(comment, row));
    QTest::keyClicks(electrodes, c.typed);
    Key(Qt::Key_Return);
    ASSERT_EQ(electrodes->GetCell(comment, row), c.typed);
    const QString shown = electrodes->ShownCellText(comment, row);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QString::fromLatin1(c.starts))) << shown.toStdString();
    // The hint over the cell, as the mouse resting there asks for it.
    const TRect r = electrodes->CellRectEx(comment, row);
    const QPoint at = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + electrodes->ClientOrigin() -
                      electrodes->viewport()->geometry().topLeft();
    QHelpEvent help(QEvent::ToolTip, at, electrodes->viewport()->mapToGlobal(at));
    QApplication::sendEvent(electrodes->viewport(), &help);
    auto* hint = electrodes->findChild<grid::THTMLHintWindow*>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), c.typed);
    hint->hide();
    ++row;
  }
  // The column's right border in the header, dragged to the right.
  const int before = electrodes->ColWidths(comment);
  const TRect head = electrodes->CellRectEx(comment, 0);
  QHeaderView* header = electrodes->horizontalHeader();
  const QPoint border = header->viewport()->mapFrom(
      electrodes, QPoint(head.Right - 1, (head.Top + head.Bottom) / 2) + electrodes->ClientOrigin());
  // A release past the grid's edge cancels a sizing: the drag ends inside it.
  const int by = std::min(150, header->viewport()->width() - border.x() - 8);
  ASSERT_GE(by, 30) << "the grid shows room right of the column";
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(header->viewport(), border + QPoint(by, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(by, 0));
  QApplication::processEvents();
  EXPECT_GE(electrodes->ColWidths(comment), before + by - 2);

  // Every grid of the main window and of the fine-tuning dialog takes the rule.
  for (const char* name : {"ExtStringGrid1", "ExtStringGrid2", "ExtStringGrid3"}) {
    SCOPED_TRACE(name);
    auto* g = form->findChild<TExtStringGrid*>(name);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->HintShowLargeText);
    EXPECT_TRUE(g->Options & grid::goColSizing);
  }
}

// Every cell of every grid of the main window, its column made narrower than its
// text as a user may leave it (or a measurement's longer number does): where the
// cell shows its text cut with "…", the mouse resting on it shows the text whole.
TEST_F(TypedCellsWindow, EveryCutCellTextInEveryGridShowsWholeInItsHint) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
  OpenProject(bytes);
  int cut = 0;
  for (const char* page : {"TabSheet1", "TabSheet2"}) {
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>(page));
    QApplication::processEvents();
    for (TExtStringGrid* g : form->findChildren<TExtStringGrid*>()) {
      if (!g->isVisible()) continue;
      const std::string name = g->objectName().toStdString();
      for (int col = g->FixedCols(); col < g->ColCount(); ++col) {
        for (int row = g->FixedRows(); row < std::min(g->RowCount(), g->FixedRows() + 3); ++row) {
          const QString whole = QString::fromStdString(g->GetCellPlainText(g->DisplayToRealColumn(col), row));
          if (whole.trimmed().size() < 3) continue;
          const int width = g->ColWidths(col);
          g->SetColWidths(col, QFontMetrics(g->GridFont()).horizontalAdvance(whole) / 2 + 4);
          g->scrollTo(g->model()->index(row, col));
          QApplication::processEvents();
          SCOPED_TRACE(::testing::Message() << name << " (" << col << ", " << row << ") " << whole.toStdString());
          const QString shown = g->ShownCellText(col, row);
          if (shown.endsWith(QChar(0x2026))) {
            ++cut;
            const TRect r = g->CellRectEx(col, row);
            const QPoint at = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
                              g->viewport()->geometry().topLeft();
            QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
            QApplication::sendEvent(g->viewport(), &help);
            auto* hint = g->findChild<grid::THTMLHintWindow*>();
            ASSERT_NE(hint, nullptr) << "no hint";
            EXPECT_TRUE(hint->isVisible()) << shown.toStdString();
            EXPECT_EQ(QString::fromStdString(hint->Text()).trimmed(), whole.trimmed());
            hint->hide();
          }
          g->SetColWidths(col, width);
        }
      }
    }
  }
  EXPECT_GE(cut, 10);
}

// The mouse resting on a cut number of the protocol grid while another window is
// the active one (the run window after a VIV-IRO measurement): the hint shows it.
TEST_F(TypedCellsWindow, ACutNumberShowsItsHintWhileAnotherWindowIsActive) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
  OpenProject(bytes);
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  QApplication::processEvents();
  const int row = 1;
  const QString whole = QString::fromStdString(grid->GetCellPlainText(pcol::Rho, row));
  ASSERT_GE(whole.size(), 3) << "a value to cut";
  grid->SetColWidths(grid->RealToDisplayColumn(pcol::Rho), QFontMetrics(grid->GridFont()).horizontalAdvance(whole) / 2 + 4);
  const int col = grid->RealToDisplayColumn(pcol::Rho);
  ASSERT_TRUE(grid->ShownCellText(col, row).endsWith(QChar(0x2026)));
  QWidget other;
  other.setWindowTitle("run");
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(form->isActiveWindow());
  const QPoint at = Middle(col, row);
  QTest::mouseMove(grid->viewport(), at - QPoint(3, 0));
  QTest::mouseMove(grid->viewport(), at);
  auto shown = [this] {
    auto* hint = grid->findChild<grid::THTMLHintWindow*>();
    return hint != nullptr && hint->isVisible();
  };
  for (int waited = 0; waited < 3000 && !shown(); waited += 50) QTest::qWait(50);
  ASSERT_TRUE(shown()) << "no hint over " << whole.toStdString();
  EXPECT_EQ(QString::fromStdString(grid->findChild<grid::THTMLHintWindow*>()->Text()).trimmed(), whole.trimmed());
}

// The English program heads the apparent resistivity and chargeability with a Latin
// "a", the Russian one with the letter the symbol font draws for "k".
TEST(ProtocolHeadersInTheLanguageShown, ApparentValuesAreIndexedInTheirLanguage) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::LanguageWindow w(language, false);
    auto* g = w.form->findChild<TExtStringGrid*>("ExtStringGrid1");
    ASSERT_NE(g, nullptr);
    const bool english = language == kLanguageEnglish;
    EXPECT_EQ(g->GetCell(pcol::Rho, 0), english ? "ρa" : "ρκ");
    EXPECT_EQ(g->GetCell(pcol::Eta, 0), english ? "ηa, %" : "ηκ.%");
  }
}

// The protocol page at the designed 1024 x 700: the section beside the grid keeps a
// readable width, the splitter between them is drawn, and where the user drags it
// the program opens it again after a restart on the settings file it wrote.
TEST(ProtocolPageAtTheDesignedSize, TheSectionIsReadableAndTheSplitterKeepsItsPlace) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "qsettings");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString((dir.path() / "qsettings").string()));
  const auto showPage = [&dir](ScriptedPrompt*& prompt) {
    auto p = std::make_unique<ScriptedPrompt>();
    prompt = p.get();
    auto form = testing::ShowMainWindow(dir.path(), std::move(p), 1024, 700);
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    return form;
  };
  ScriptedPrompt* prompt = nullptr;
  auto form = showPage(prompt);
  TabcTriSplit& split = form->protocolTab().Split();
  QWidget* section = split.GetPane(1);
  ASSERT_NE(section, nullptr);
  EXPECT_GE(section->width(), 320) << "the section's title and axes need room";
  EXPECT_GE(split.GetPane(0)->width(), 240) << "the electrodes and the selection box stay in view";
  // The bar lies between the panes, inside the split, and is drawn.
  const int bar = split.SplitHPos();
  EXPECT_LT(split.GetPane(0)->geometry().right(), bar);
  EXPECT_GT(section->geometry().left(), bar);
  EXPECT_LT(bar, split.width() - 300);
  const QImage shot = split.grab().toImage();
  const int y = split.height() / 2;
  bool drawn = false;
  for (int x = split.GetPane(0)->geometry().right() + 1; x < section->geometry().left(); ++x)
    drawn = drawn || shot.pixelColor(x, y) != shot.pixelColor(split.GetPane(0)->geometry().right() + 1, y) ||
            shot.pixelColor(x, y).lightness() < 200;
  EXPECT_TRUE(drawn) << "the splitter shows";

  // Dragged 150 px to the left.
  QTest::mousePress(&split, Qt::LeftButton, {}, QPoint(bar, y));
  QMouseEvent move(QEvent::MouseMove, QPoint(bar - 150, y), split.mapToGlobal(QPoint(bar - 150, y)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&split, &move);
  QTest::mouseRelease(&split, Qt::LeftButton, {}, QPoint(bar - 150, y));
  QApplication::processEvents();
  const int dragged = split.SplitHPos();
  EXPECT_NEAR(dragged, bar - 150, 3);
  EXPECT_TRUE(form->close());
  form.reset();

  form = showPage(prompt);
  EXPECT_EQ(form->protocolTab().Split().SplitHPos(), dragged) << "read back from the settings file";
  form.reset();
  RedirectSettingsFile({});
}

// A place the splitter was given in a larger window (dragged to x = 890 while
// maximized, or kept in the settings file) that does not fit a 1024 x 700 window,
// at the start and when a running window shrinks: the section keeps its readable
// width, the bar is one a user sees, and the larger window gives the place back.
TEST(ProtocolPageAtTheDesignedSize, APlaceThatDoesNotFitTheWindowLeavesTheSectionReadable) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "qsettings");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString((dir.path() / "qsettings").string()));
  const auto expectReadable = [](TForm1& form, const char* when) {
    SCOPED_TRACE(when);
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    TabcTriSplit& split = form.protocolTab().Split();
    EXPECT_GE(split.GetPane(1)->width(), 320) << "the section's title and axes need room";
    EXPECT_GE(split.Geometry().HBarLast() - split.Geometry().HBarFirst() + 1, 6) << "a bar a user finds";
  };
  const auto start = [&dir](int width, int height) {
    auto form = testing::ShowMainWindow(dir.path(), std::make_unique<ScriptedPrompt>(), width, height);
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    return form;
  };
  for (int place : {700, 890, 960}) {
    SCOPED_TRACE(place);
    dir.Write("tarvprotocol.in", "[protocolsplit]\r\npane=" + std::to_string(place) + "\r\n");
    auto form = start(1024, 700);
    expectReadable(*form, "started on the remembered place");
    // A larger window shows the place the user chose.
    form->resize(1600, 1000);
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    EXPECT_EQ(form->protocolTab().Split().SplitHPos(), place);
    form->resize(1024, 700);
    expectReadable(*form, "the running window shrunk");
    form.reset();
  }
  // Dragged in a large window, then the window made smaller.
  dir.Write("tarvprotocol.in", "");
  auto form = start(1600, 1000);
  for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
  TabcTriSplit& split = form->protocolTab().Split();
  const int bar = split.SplitHPos(), y = split.height() / 2;
  const int to = split.width() - 380;
  QTest::mousePress(&split, Qt::LeftButton, {}, QPoint(bar, y));
  QMouseEvent move(QEvent::MouseMove, QPoint(to, y), split.mapToGlobal(QPoint(to, y)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&split, &move);
  QTest::mouseRelease(&split, Qt::LeftButton, {}, QPoint(to, y));
  QApplication::processEvents();
  ASSERT_NEAR(split.SplitHPos(), to, 3);
  form->resize(1024, 700);
  expectReadable(*form, "dragged, then shrunk");
  form.reset();
  RedirectSettingsFile({});
}

}  // namespace
}  // namespace tarv
