// Every grid of the main window ends an edit one way, as the user meets it: the
// protocol (an electrode, the current's list), the electrodes beside it (a comment)
// and the cable grid (a coordinate, an elevation). A value leaves its editor by
// Enter, Tab, a click on another cell or the keyboard going to another control or
// window: then the survey holds it and the grid shows what the survey holds; a
// refused value keeps the editor open on its cell with the old text, and a command
// that met it does not run. A scroll by either bar, the wheel, a resize and an arrow
// that cannot leave the cell store nothing, and Esc after them leaves the survey as
// it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QComboBox>
#include <QAction>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "display/qt/pseudo_section_2d.h"
#include "files/project_file.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "model/cable_edit.h"
#include "model/number_text.h"
#include "model/protocol_table.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;
using grid::TExtStringGrid;

struct GridCase {
  const char* name;
  const char* grid;  // object name
  const char* page;  // the main window's page that shows it
  int column;        // real column
  const char* typed;
  bool list = false;
};

const GridCase kGrids[] = {
    {"protocol, A", "ExtStringGrid1", "TabSheet1", pcol::A, "5"},
    {"protocol, current", "ExtStringGrid1", "TabSheet1", pcol::Current, "2", true},
    {"electrodes, comment", "ExtStringGrid2", "TabSheet1", 5, "ab"},
    {"cable, X", "ExtStringGrid3", "TabSheet2", cablecol::X, "8.25"},
    {"cable, elevation", "ExtStringGrid3", "TabSheet2", cablecol::Elevation, "7."},
};

class WindowEditEndings : public testing::ShownMainWindowTest {
 public:
  void SetUp() override {
    // Small enough that every grid scrolls both ways.
    ShowWindow(1000, 560);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
    // Measured rows of the universal mode without a current: the current's list edits them.
    OpenProject(testing::VoltageWithoutCurrent(bytes, 3, false));
    // A list searches what is typed within this interval as one text.
    interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(30);
  }
  void TearDown() override {
    QApplication::setKeyboardInputInterval(interval);
    ShownMainWindowTest::TearDown();
  }

  TExtStringGrid* Grid(const GridCase& c) const { return form->findChild<TExtStringGrid*>(c.grid); }
  // What Save writes.
  std::string Saved() const { return FormatProjectFile(form->model(), ProjectHeader{}); }
  // Every cell of the three grids.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const char* name : {"ExtStringGrid1", "ExtStringGrid2", "ExtStringGrid3"}) {
      const TExtStringGrid* g = form->findChild<TExtStringGrid*>(name);
      for (int r = 0; r < g->RowCount(); ++r) {
        for (int c = 0; c < g->StoredColCount(); ++c) out.push_back(std::string(name) + " " + g->GetCell(c, r));
      }
    }
    return out;
  }
  // What the grids show after every one is filled again from the survey.
  std::vector<std::string> Refilled() {
    form->protocolTab().FillProtocolGrid(1);
    form->cableTab()->FillCableGrid();
    form->cableTab()->FillProfileElectrodeGrid();
    return Shown();
  }
  std::string RowStatus() const { return form->findChild<QLabel*>("StatusBar1Panel2")->text().toStdString(); }
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    Settle();
  }
  bool EditorOpen(const GridCase& c) const {
    TExtStringGrid* g = Grid(c);
    if (c.list) return g->ComboEditor()->isVisible();
    return g->InplaceEditor() && g->InplaceEditor()->isVisible();
  }
  std::string EditorText(const GridCase& c) const {
    TExtStringGrid* g = Grid(c);
    return c.list ? g->ComboEditor()->Text() : g->InplaceEditor()->Text().toStdString();
  }
  void ShowPage(const GridCase& c) {
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>(c.page));
    Settle();
  }
  // The cell made current by the keys, then the value typed into it: the editor
  // opens with it.
  void StartEdit(const GridCase& c, int row, const char* typed = nullptr) {
    ShowPage(c);
    TExtStringGrid* g = Grid(c);
    ASSERT_TRUE(g->MoveCurrentCell(g->RealToDisplayColumn(c.column), row));
    g->setFocus();
    Settle();
    QTest::qWait(QApplication::keyboardInputInterval() + 10);
    QTest::keyClicks(QApplication::focusWidget(), typed ? typed : c.typed);
    Settle();
    ASSERT_TRUE(EditorOpen(c)) << "the editor opened";
  }
  void ClickCell(TExtStringGrid* g, int displayCol, int row) {
    g->scrollTo(g->model()->index(row, g->DisplayToRealColumn(displayCol)));
    Settle();
    const TRect r = g->CellRectEx(displayCol, row);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
                          g->viewport()->geometry().topLeft());
    Settle();
  }

  // The keyboard to another control of the page: the other grid beside the
  // protocol, the electrode count beside the cable.
  void KeyboardElsewhere(TExtStringGrid* g) {
    const QString name = g->objectName();
    const char* other = name == "ExtStringGrid1" ? "ExtStringGrid2" : name == "ExtStringGrid2" ? "ExtStringGrid1" : "SpinEdit1";
    QWidget* w = form->findChild<QWidget*>(other);
    ASSERT_TRUE(w && w->isVisible()) << other;
    w->setFocus();
    Settle();
  }
  // Another window takes the keyboard, then gives it back.
  void AnotherWindowAndBack() {
    QWidget another;
    another.show();
    QApplication::setActiveWindow(&another);
    Settle();
    another.hide();
    QApplication::setActiveWindow(form.get());
    Settle();
  }

  int interval = 0;
};

TEST_F(WindowEditEndings, NothingButAnEndingStoresAndEscLeavesTheSurveyAsItWas) {
  struct Action {
    const char* name;
    bool lastRow;  // else a row in the middle, or the first for Up
    std::function<void(WindowEditEndings&, TExtStringGrid*)> act;
  };
  const auto wheel = [](WindowEditEndings&, TExtStringGrid* g) {
    for (int notches : {-2, 3}) {
      QWheelEvent e(QPointF(8, 8), g->viewport()->mapToGlobal(QPointF(8, 8)), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(g->viewport(), &e);
      Settle();
    }
  };
  const Action actions[] = {
      {"Down in the last row", true, [](WindowEditEndings&, TExtStringGrid*) { Press(Qt::Key_Down); }},
      {"Up in the first row", false, [](WindowEditEndings&, TExtStringGrid*) { Press(Qt::Key_Up); }},
      {"the vertical bar's arrow and trough", false,
       [](WindowEditEndings&, TExtStringGrid* g) {
         g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
         Settle();
       }},
      {"the horizontal bar's arrow and trough", false,
       [](WindowEditEndings&, TExtStringGrid* g) {
         g->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         g->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
         Settle();
       }},
      {"the wheel", false, wheel},
      {"a resize", false,
       [](WindowEditEndings& t, TExtStringGrid*) {
         t.form->resize(900, 500);
         Settle();
         t.form->resize(1000, 560);
         Settle();
       }},
  };
  for (const GridCase& c : kGrids) {
    for (const Action& a : actions) {
      SCOPED_TRACE(std::string(c.name) + ", " + a.name);
      TExtStringGrid* g = Grid(c);
      const int row = a.lastRow ? g->RowCount() - 1 : std::string(a.name).starts_with("Up") ? 1 : 3;
      const std::string saved = Saved();
      const std::vector<std::string> shown = Shown();
      StartEdit(c, row);
      const std::string typed = EditorText(c);
      a.act(*this, g);
      EXPECT_TRUE(Saved() == saved) << "stored";
      EXPECT_EQ(Shown(), shown);
      ASSERT_TRUE(EditorOpen(c)) << "the edit goes on";
      if (!c.list) EXPECT_EQ(EditorText(c), typed);
      EXPECT_EQ(g->Row, row);
      Press(Qt::Key_Escape);
      EXPECT_FALSE(EditorOpen(c));
      ClickCell(g, 1, 2);
      EXPECT_TRUE(Saved() == saved) << "landed later";
      EXPECT_EQ(Shown(), shown);
    }
  }
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

TEST_F(WindowEditEndings, EveryEndingStoresWhatTheGridThenShows) {
  struct Ending {
    const char* name;
    std::function<void(WindowEditEndings&, TExtStringGrid*)> act;
  };
  const Ending endings[] = {
      {"Enter", [](WindowEditEndings&, TExtStringGrid*) { Press(Qt::Key_Return); }},
      {"Tab", [](WindowEditEndings&, TExtStringGrid*) { Press(Qt::Key_Tab); }},
      {"a click on another row", [](WindowEditEndings& t, TExtStringGrid* g) { t.ClickCell(g, 1, 6); }},
      {"the keyboard to another control", [](WindowEditEndings& t, TExtStringGrid* g) { t.KeyboardElsewhere(g); }},
      {"another window active, and back", [](WindowEditEndings& t, TExtStringGrid*) { t.AnotherWindowAndBack(); }},
      {"a command of the window", [](WindowEditEndings& t, TExtStringGrid*) { EXPECT_TRUE(t.form->EndOpenEdits()); }},
      {"the save button (its dialog cancelled)",
       [](WindowEditEndings& t, TExtStringGrid*) {
         t.chooser.AnswerCancel();
         testing::ClickButton(*t.form, "SpeedButton2");
         Settle();
         EXPECT_TRUE(t.chooser.AllAnswersUsed()) << "the save asked for its file";
       }},
  };
  const auto same = [](const std::string& a, const std::string& b) {
    // Numbers by value: the grid writes its own digits ("7." as "7").
    const double x = StrToFloatChecked(a), y = StrToFloatChecked(b);
    return x == MissingValue || y == MissingValue ? a == b : x == y;
  };
  for (const GridCase& c : kGrids) {
    int row = 2;
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(c.name) + ", " + e.name);
      TExtStringGrid* g = Grid(c);
      ++row;
      const std::string saved = Saved();
      StartEdit(c, row);
      const std::string shown = EditorText(c);
      // An electrode of a measured row asks first.
      if (c.column >= pcol::A && c.column <= pcol::N && std::string(c.grid) == "ExtStringGrid1") prompt->AnswerYes();
      e.act(*this, g);
      EXPECT_FALSE(EditorOpen(c)) << "the edit is over";
      EXPECT_TRUE(Saved() != saved) << "the survey holds the value";
      const std::vector<std::string> now = Shown();
      EXPECT_EQ(now, Refilled()) << "the grids show what the survey holds";
      const std::string cell = g->GetCell(c.column, row);
      EXPECT_TRUE(same(cell, shown)) << "the cell shows " << cell << ", the editor showed " << shown;
    }
  }
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

TEST_F(WindowEditEndings, ARefusedValueKeepsTheEditTheRowAndTheStatusOnItsCell) {
  enum class By { Enter, Click, KeyboardElsewhere, AnotherWindow, SaveButton, Close };
  struct Refusal {
    GridCase grid;
    const char* typed;
    By by;
    std::string reason;
  };
  const GridCase z{"cable, Z", "ExtStringGrid3", "TabSheet2", cablecol::Z, ""};
  const Refusal refusals[] = {
      {kGrids[0], "95", By::Click, "В профиле нет электрода с номером 95."},
      {kGrids[0], "-59", By::Enter, "В профиле нет электрода с номером -59."},
      {kGrids[0], "95", By::KeyboardElsewhere, "В профиле нет электрода с номером 95."},
      {kGrids[0], "95", By::AnotherWindow, "В профиле нет электрода с номером 95."},
      {kGrids[0], "95", By::SaveButton, "В профиле нет электрода с номером 95."},
      {kGrids[0], "95", By::Close, "В профиле нет электрода с номером 95."},
      {z, "-6", By::Enter, NegativeDepthNote()},
      {z, "-6", By::Click, NegativeDepthNote()},
      {z, "-6", By::KeyboardElsewhere, NegativeDepthNote()},
      {z, "-6", By::SaveButton, NegativeDepthNote()},
  };
  const char* names[] = {"Enter", "a click", "the keyboard elsewhere", "another window", "the save button",
                         "the window closed"};
  const int row = 4;
  for (const Refusal& f : refusals) {
    SCOPED_TRACE(std::string(f.grid.name) + ", " + f.typed + ", " + names[static_cast<int>(f.by)]);
    TExtStringGrid* g = Grid(f.grid);
    const std::string saved = Saved();
    const std::vector<std::string> shown = Shown();
    const std::string old = g->GetCell(f.grid.column, row);
    ShowPage(f.grid);
    ASSERT_TRUE(g->MoveCurrentCell(g->RealToDisplayColumn(f.grid.column), row));
    Settle();
    StartEdit(f.grid, row, f.typed);
    ASSERT_EQ(EditorText(f.grid), f.typed);
    const std::size_t dialogs = chooser.requests().size();
    switch (f.by) {
      case By::Enter: Press(Qt::Key_Return); break;
      case By::Click: ClickCell(g, 1, 8); break;
      case By::KeyboardElsewhere: KeyboardElsewhere(g); break;
      case By::AnotherWindow: AnotherWindowAndBack(); break;
      case By::SaveButton:
        ASSERT_TRUE(form->findChild<QToolButton*>("SpeedButton2")->isEnabled());
        testing::ClickButton(*form, "SpeedButton2");
        Settle();
        break;
      case By::Close:
        form->close();
        Settle();
        EXPECT_TRUE(form->isVisible()) << "the window stays open";
        break;
    }
    EXPECT_EQ(chooser.requests().size(), dialogs) << "the command did not run";
    EXPECT_TRUE(Saved() == saved) << "nothing stored";
    EXPECT_EQ(Shown(), shown);
    ASSERT_TRUE(EditorOpen(f.grid)) << "the editor open again";
    EXPECT_EQ(EditorText(f.grid), old) << "with the old text";
    EXPECT_EQ(g->Row, row) << "the edited row stays current";
    EXPECT_EQ(g->RealCol(), f.grid.column);
    EXPECT_EQ(RowStatus(), f.reason) << "the status line says why";
    Press(Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen(f.grid));
    EXPECT_TRUE(Saved() == saved);
  }
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

// Each refusal says its own reason on the status line, whichever grid it comes
// from, and the next value stored in any of the three grids takes it away: the
// status line speaks of the current protocol row again. A comment is a text: a
// number no survey has is a comment like any other.
TEST_F(WindowEditEndings, EachRefusalSaysItsOwnReasonAndAStoredValueTakesItAway) {
  const GridCase a = kGrids[0], comment = kGrids[2], x = kGrids[3], elevation = kGrids[4];
  const GridCase z{"cable, Z", "ExtStringGrid3", "TabSheet2", cablecol::Z, ""};
  const std::string notANumber = " — не число.";
  struct Step {
    GridCase grid;
    const char* typed;
    std::string reason;  // empty: stored
  };
  const Step steps[] = {
      {z, "-6", NegativeDepthNote()},
      {z, "-0", ""},
      {z, "abc", "«abc»" + notANumber},
      {z, "", "Ячейка пуста: введите число."},
      {z, "1e99", "Глубина Z не может быть больше 100 000 000 м."},
      {x, "1e99", "Координата X должна лежать в пределах ±100 000 000 м."},
      {x, "-", "«-»" + notANumber},
      {x, "-1e300", "Координата X должна лежать в пределах ±100 000 000 м."},
      {x, ".", "«.»" + notANumber},
      {x, "E5", "«E5» — не число: перед порядком нужна цифра, как в 1E5."},
      {x, "1.2.", "«1.2.»" + notANumber},
      {elevation, "1e308", "Высота должна лежать в пределах ±100 000 000 м."},
      {elevation, "nan", "«nan»" + notANumber},
      {elevation, "99999999", ""},
      {a, "95", "В профиле нет электрода с номером 95."},
      {a, "-59", "В профиле нет электрода с номером -59."},
      {a, "ab", "«ab»" + notANumber},
      {a, ".", "«.»" + notANumber},
      {a, "1e99", "Номер электрода должен лежать в пределах ±100 000 000."},
      {comment, "1e99", ""},
      {x, "inf", "«inf»" + notANumber},
      {x, " -1e8 ", ""},
  };
  const int row = 4;
  const auto rowStatus = [](const std::string& s) { return s.rfind("U= ", 0) == 0 || s.rfind("R= ", 0) == 0; };
  ShowPage(a);
  ASSERT_TRUE(Grid(a)->MoveCurrentCell(Grid(a)->RealToDisplayColumn(a.column), row));
  Settle();
  const std::string status = RowStatus();
  ASSERT_TRUE(rowStatus(status)) << status;
  for (const Step& f : steps) {
    SCOPED_TRACE(std::string(f.grid.name) + ", '" + f.typed + "'");
    TExtStringGrid* g = Grid(f.grid);
    const std::string saved = Saved();
    const std::string old = g->GetCell(f.grid.column, row);
    ShowPage(f.grid);
    ASSERT_TRUE(g->MoveCurrentCell(g->RealToDisplayColumn(f.grid.column), row));
    Settle();
    // Nothing typed: a key opens the editor, Backspace empties it.
    StartEdit(f.grid, row, *f.typed ? f.typed : "7");
    if (!*f.typed) Press(Qt::Key_Backspace);
    ASSERT_EQ(EditorText(f.grid), f.typed);
    Press(Qt::Key_Return);
    if (f.reason.empty()) {
      EXPECT_FALSE(EditorOpen(f.grid)) << "stored";
      EXPECT_TRUE(rowStatus(RowStatus())) << "the status line speaks of the row again: " << RowStatus();
      continue;
    }
    EXPECT_TRUE(Saved() == saved) << "nothing stored";
    ASSERT_TRUE(EditorOpen(f.grid)) << "the editor open again";
    EXPECT_EQ(EditorText(f.grid), old) << "with the old text";
    EXPECT_EQ(RowStatus(), f.reason) << "the status line says why";
    Press(Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen(f.grid));
  }
  EXPECT_EQ(form->model().Electrodes[3].z, 0) << "-0 stored as 0";
  EXPECT_FALSE(std::signbit(form->model().Electrodes[3].z));
  EXPECT_EQ(form->model().Electrodes[3].elevation, 99999999);
  EXPECT_EQ(form->model().Electrodes[3].comment, "1e99");
  EXPECT_EQ(form->model().Electrodes[3].x, -1e8);
  for (const auto& q : prompt->unexpected()) ADD_FAILURE() << "asked: " << q;
}

// A refusal's reason stays on the status line only while its editor is open: Esc
// taking the edit back takes it away, as a stored value does, whichever editor (a
// text, the current's list) and grid; a refusal by Tab or Enter keeps it.
TEST_F(WindowEditEndings, EscTakesARefusalsReasonAwayAsAStoredValueDoes) {
  const GridCase a = kGrids[0], current = kGrids[1], comment = kGrids[2], x = kGrids[3];
  const GridCase z{"cable, Z", "ExtStringGrid3", "TabSheet2", cablecol::Z, ""};
  const auto rowStatus = [](const std::string& s) { return s.rfind("U= ", 0) == 0 || s.rfind("R= ", 0) == 0; };
  struct Step {
    GridCase grid;
    const char* typed;
    std::vector<Qt::Key> endings;  // after the typed value
    std::string reason;            // after them; empty: the row's status
    bool open;                     // the editor still open after them
  };
  const std::string x95 = "В профиле нет электрода с номером 95.", abc = "«abc» — не число.";
  const Step steps[] = {
      {a, "95", {Qt::Key_Return}, x95, true},
      {a, "95", {Qt::Key_Return, Qt::Key_Escape}, "", false},
      {a, "95", {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Escape}, "", false},
      {z, "-6", {Qt::Key_Return, Qt::Key_Escape}, "", false},
      {x, "abc", {Qt::Key_Return, Qt::Key_Escape}, "", false},
      {x, "abc", {Qt::Key_Tab}, abc, true},
      {x, "abc", {Qt::Key_Tab, Qt::Key_Escape}, "", false},
      {z, "-6", {Qt::Key_Tab, Qt::Key_Escape}, "", false},
      // Enter on the old text the refusal put back ends the edit with nothing
      // refused: the reason goes as well.
      {a, "95", {Qt::Key_Return, Qt::Key_Return}, "", false},
      {x, "abc", {Qt::Key_Tab, Qt::Key_Return}, "", false},
      {z, "-6", {Qt::Key_Return, Qt::Key_Return}, "", false},
  };
  const int row = 4;
  for (const Step& f : steps) {
    SCOPED_TRACE(std::string(f.grid.name) + ", '" + f.typed + "', " + std::to_string(f.endings.size()) + " keys");
    TExtStringGrid* g = Grid(f.grid);
    const std::string saved = Saved();
    ShowPage(f.grid);
    ASSERT_TRUE(g->MoveCurrentCell(g->RealToDisplayColumn(f.grid.column), row));
    Settle();
    ASSERT_TRUE(rowStatus(RowStatus())) << RowStatus();
    StartEdit(f.grid, row, f.typed);
    for (Qt::Key k : f.endings) Press(k);
    EXPECT_EQ(EditorOpen(f.grid), f.open);
    if (f.reason.empty()) {
      EXPECT_TRUE(rowStatus(RowStatus())) << "the status line speaks of the row again: " << RowStatus();
    } else {
      EXPECT_EQ(RowStatus(), f.reason);
    }
    EXPECT_TRUE(Saved() == saved) << "nothing stored";
    if (EditorOpen(f.grid)) Press(Qt::Key_Escape);
  }

  // The editors that refuse nothing take a reason shown away too: the current's
  // list and a comment, open while it shows.
  for (const GridCase& edited : {current, comment}) {
    SCOPED_TRACE(edited.name);
    StartEdit(edited, row + 1);
    form->SayEditRefused(x95);
    Settle();
    ASSERT_TRUE(EditorOpen(edited));
    ASSERT_EQ(RowStatus(), x95);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen(edited));
    EXPECT_TRUE(rowStatus(RowStatus())) << "the status line speaks of the row again: " << RowStatus();
  }
  for (const auto& q : prompt->unexpected()) ADD_FAILURE() << "asked: " << q;
}

// The pointer passing over the section beside the protocol is no turn to another
// control: without an edit the section takes the keyboard (for its wheel and keys);
// with one open the editor keeps it, and nothing is stored.
TEST_F(WindowEditEndings, ThePointerOverTheSectionLeavesAnEditOpen) {
  ShowPage(kGrids[0]);
  TPseudoSection2d* section = nullptr;
  for (QWidget* w : form->QObject::findChildren<QWidget*>())
    if (auto* s = dynamic_cast<TPseudoSection2d*>(w); s && s->isVisible()) section = s;
  ASSERT_NE(section, nullptr) << "the section shown beside the protocol";
  const SectionRect plot = section->PlotRect();
  const QPoint middle((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  const auto hover = [&] {
    QTest::mouseMove(section, middle - QPoint(3, 3));
    QTest::mouseMove(section, middle);
    Settle();
  };
  hover();
  EXPECT_TRUE(section->hasFocus()) << "the pointer over the plot gives it the keyboard";
  for (const GridCase& c : kGrids) {
    if (std::string(c.page) != "TabSheet1") continue;
    SCOPED_TRACE(c.name);
    const std::string saved = Saved();
    StartEdit(c, 3);
    const std::string typed = EditorText(c);
    hover();
    EXPECT_TRUE(EditorOpen(c)) << "the edit goes on";
    EXPECT_EQ(EditorText(c), typed);
    EXPECT_FALSE(section->hasFocus());
    EXPECT_TRUE(Saved() == saved) << "stored";
    Press(Qt::Key_Escape);
    EXPECT_FALSE(EditorOpen(c));
    EXPECT_TRUE(Saved() == saved);
  }
}

// The current-entry dialog's list of currents: a new item shown in the open list
// survives a wheel over the table, and nothing is stored; Esc drops it. Another
// window taking the keyboard, or the keyboard on the dialog's button, ends the edit
// as Enter does: the table shows the item, and the survey changes only at Ok. "Ok"
// with the list open takes the item it shows.
TEST_F(WindowEditEndings, TheCurrentEntryListStoresOnlyWhenItsEditEndsOrOkTakesIt) {
  const MeasurementTable rows = form->model().Measurements;
  form->findChild<QAction*>("N88")->trigger();
  Settle();
  QWidget* dialog = form->currentEntryDialog();
  ASSERT_NE(dialog, nullptr);
  auto* table = dialog->findChild<QTableWidget*>("CurrentEntryGrid");
  auto* ok = dialog->findChild<QPushButton*>("Button1");
  ASSERT_TRUE(table && ok);
  const QString before = table->item(0, 3)->text();
  // The list opened on the pair's current and a key that picks another item.
  const auto open = [&]() -> QComboBox* {
    table->setCurrentCell(0, 3);
    table->editItem(table->item(0, 3));
    Settle();
    auto* editor = table->findChild<QComboBox*>("CurrentEntryEditor");
    if (!editor) return nullptr;
    editor->setFocus();
    QTest::qWait(QApplication::keyboardInputInterval() + 10);
    QTest::keyClick(editor, Qt::Key_Down);
    Settle();
    return editor;
  };
  {
    SCOPED_TRACE("the wheel over the table");
    QComboBox* editor = open();
    ASSERT_NE(editor, nullptr);
    const QString picked = editor->currentText();
    ASSERT_NE(picked, before);
    QWheelEvent e(QPointF(4, 4), table->viewport()->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, -240),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &e);
    Settle();
    EXPECT_EQ(table->item(0, 3)->text(), before) << "stored " << picked.toStdString();
    ASSERT_TRUE(editor->isVisible()) << "the edit goes on";
    EXPECT_EQ(editor->currentText(), picked);
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(table->item(0, 3)->text(), before) << "Esc drops it";
  }
  QWidget elsewhere;
  struct Action {
    const char* name;
    std::function<void()> act;
  };
  const Action endings[] = {
      {"another window active, and back",
       [&] {
         elsewhere.show();
         QApplication::setActiveWindow(&elsewhere);
         Settle();
         elsewhere.hide();
         QApplication::setActiveWindow(dialog);
         Settle();
       }},
      {"the keyboard on the button",
       [&] {
         ok->setFocus();
         Settle();
       }},
  };
  for (const Action& a : endings) {
    SCOPED_TRACE(a.name);
    const QString shown = table->item(0, 3)->text();
    QComboBox* editor = open();
    ASSERT_NE(editor, nullptr);
    const QString picked = editor->currentText();
    ASSERT_NE(picked, shown);
    a.act();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->item(0, 3)->text(), picked) << "the table shows the item the list showed";
    EXPECT_EQ(table->findChild<QComboBox*>("CurrentEntryEditor"), nullptr) << "the edit is over";
  }
  EXPECT_TRUE(form->model().Measurements == rows) << "the survey changes only at Ok";
  // Ok with the list open takes the item shown: the pair's rows are measured, so
  // it says it left them as they were measured.
  QComboBox* editor = open();
  ASSERT_NE(editor, nullptr);
  const QString picked = editor->currentText();
  const std::size_t said = prompt->Messages().size();
  QTest::mouseClick(ok, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->currentEntryDialog(), nullptr);
  EXPECT_EQ(prompt->Messages().size(), said + 1) << "Ok took " << picked.toStdString();
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

}  // namespace
}  // namespace tarv
