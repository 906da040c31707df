// Every command the user gives the main window meets an edit left open first: the
// edit ends as Enter ends it. A refused value stops every command, whatever control
// gives it (each one the window shows is tried); a stored one is what the command
// then reads (the save writes it, Exit and Open ask about it).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "app/command_gate.h"
#include "app/main_window.h"
#include "chart/chart.h"
#include "files/project_file.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "model/cable_edit.h"
#include "model/number_text.h"
#include "model/protocol_table.h"
#include "platform/file_io.h"
#include "support/test_data.h"
#include "survey_window.h"
#include "widgets/split_panel.h"

namespace tarv {
namespace {

using grid::TExtStringGrid;

// ---- What input starts a command

std::unique_ptr<QMouseEvent> Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  return std::make_unique<QMouseEvent>(type, at, at, at, button,
                                       type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
}

TEST(CommandGateInput, APressAChoiceAShortcutOrADropStartsACommandAndNothingElseDoes) {
  QWidget window;
  auto* bar = new QMenuBar(&window);
  QMenu* menu = bar->addMenu("File");
  QAction* item = menu->addAction("Save");
  menu->addSeparator();
  QAction* disabled = menu->addAction("Close");
  disabled->setEnabled(false);
  QMenu* sub = menu->addMenu("Recent");
  sub->addAction("a.qkp");
  auto* button = new QToolButton(&window);
  auto* check = new QCheckBox(&window);
  auto* combo = new QComboBox(&window);
  auto* edit = new QLineEdit(&window);
  auto* split = new TabcCustomSplit(&window);
  window.show();
  menu->popup(QPoint(10, 10));
  QApplication::processEvents();
  const auto at = [&](QAction* a) { return menu->actionGeometry(a).center(); };
  const QAction* separator = menu->actions()[1];

  QKeyEvent letter(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QShortcutEvent shortcut(QKeySequence("Ctrl+D"), 1);
  QMimeData data;
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  struct Case {
    const char* name;
    QObject* receiver;
    std::function<QEvent*()> event;
    InputStep step;
  };
  std::vector<std::unique_ptr<QEvent>> kept;
  const auto mouse = [&kept](QEvent::Type t, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    return [&kept, t, p, b] {
      kept.push_back(Mouse(t, p, b));
      return kept.back().get();
    };
  };
  const Case cases[] = {
      {"a press on a tool button", button, mouse(QEvent::MouseButtonPress, {2, 2}), InputStep::Press},
      {"a right press on a tool button", button, mouse(QEvent::MouseButtonPress, {2, 2}, Qt::RightButton),
       InputStep::Press},
      {"a double click on a check box", check, mouse(QEvent::MouseButtonDblClick, {2, 2}), InputStep::Press},
      {"a press on a line edit", edit, mouse(QEvent::MouseButtonPress, {2, 2}), InputStep::Press},
      {"the wheel over a list", combo, [&] { return &wheel; }, InputStep::Press},
      {"a release on a tool button", button, mouse(QEvent::MouseButtonRelease, {2, 2}), InputStep::Other},
      {"a press on the menu bar (a menu opens)", bar, mouse(QEvent::MouseButtonPress, {2, 2}), InputStep::Other},
      {"a press on a menu's item", menu, mouse(QEvent::MouseButtonPress, at(item)), InputStep::Other},
      {"a press on a split's bar", split, mouse(QEvent::MouseButtonPress, {2, 2}), InputStep::Other},
      {"a release on a menu's item", menu, mouse(QEvent::MouseButtonRelease, at(item)), InputStep::MenuChoice},
      {"a release on a separator", menu,
       mouse(QEvent::MouseButtonRelease, menu->actionGeometry(const_cast<QAction*>(separator)).center()),
       InputStep::Other},
      {"a release on a disabled item", menu, mouse(QEvent::MouseButtonRelease, at(disabled)), InputStep::Other},
      {"a release on a submenu's item", menu, mouse(QEvent::MouseButtonRelease, at(sub->menuAction())),
       InputStep::Other},
      {"Enter in a menu with no item active", menu, [&] { return &enter; }, InputStep::Other},
      {"a letter typed into a line edit", edit, [&] { return &letter; }, InputStep::Other},
      {"a shortcut", item, [&] { return &shortcut; }, InputStep::Shortcut},
      {"a drop", edit, [&] { return &drop; }, InputStep::Drop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StepOf(c.receiver, c.event()), c.step);
  }
  menu->setActiveAction(item);
  EXPECT_EQ(StepOf(menu, &enter), InputStep::MenuChoice) << "Enter on an active item";
  EXPECT_EQ(ChosenAction(menu, &enter), item);
  menu->hide();
  EXPECT_EQ(StepOf(menu, &enter), InputStep::Other) << "a closed menu chooses nothing";
  // A popup's own press (a list of choices) is no command.
  QWidget popup(nullptr, Qt::Popup);
  popup.show();
  EXPECT_EQ(StepOf(&popup, mouse(QEvent::MouseButtonPress, {2, 2})()), InputStep::Other);
}

// ---- The window's commands

class GateWindow : public testing::ShownMainWindowTest {
 public:
  void SetUp() override {
    ShowWindow(1200, 800);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
    // Measured rows of the universal mode without a current: the current's list edits them.
    project = testing::VoltageWithoutCurrent(bytes, 3, false);
    OpenProject(project);
    interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(30);
  }
  void TearDown() override {
    QApplication::setKeyboardInputInterval(interval);
    ShownMainWindowTest::TearDown();
  }
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  TExtStringGrid& Grid(const char* name) const { return *form->findChild<TExtStringGrid*>(name); }
  std::string Saved() const { return FormatProjectFile(form->model(), ProjectHeader{}); }
  void ShowPage(const char* page) {
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>(page));
    Settle();
  }
  // `typed` into the cell's text editor; it opens with it.
  void Type(TExtStringGrid& g, int realCol, int row, const char* typed) {
    if (g.InplaceEditor() && g.InplaceEditor()->isVisible()) {
      g.InplaceEditor()->SelectAll();
      QTest::keyClicks(g.InplaceEditor()->Control(), typed);
    } else {
      ASSERT_TRUE(g.MoveCurrentCell(g.RealToDisplayColumn(realCol), row));
      g.setFocus();
      Settle();
      QTest::keyClicks(QApplication::focusWidget(), typed);
    }
    Settle();
    ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible()) << "the editor opened";
    ASSERT_EQ(g.InplaceEditor()->Text().toStdString(), typed);
  }
  // Row `row`'s current chosen in its list by the key `key`; the item the list shows.
  std::string ChooseCurrent(int row, const char* key = "2") {
    QApplication::setActiveWindow(form.get());
    ShowPage("TabSheet1");
    TExtStringGrid& g = Grid("ExtStringGrid1");
    EXPECT_TRUE(g.MoveCurrentCell(g.RealToDisplayColumn(pcol::Current), row));
    g.setFocus();
    Settle();
    QTest::qWait(QApplication::keyboardInputInterval() + 10);
    QTest::keyClicks(QApplication::focusWidget(), key);
    Settle();
    EXPECT_TRUE(g.ComboEditor()->isVisible()) << "the list opened";
    return g.ComboEditor()->Text();
  }

  // Questions asked since the command began.
  std::size_t Asked() const { return prompt->asked().size() - askedBefore; }

  std::string project;
  int interval = 0;
  std::size_t askedBefore = 0;
  int chosenItem = -1;  // the list's item chosen
};

// A control's input as the user gives it, and the signal that would run its command.
struct Target {
  std::string name;
  std::function<void()> input;
  std::unique_ptr<QSignalSpy> ran;  // null: the checks after the input tell
};

QPoint Centre(const QWidget* w) { return w->rect().center(); }

bool Within(const QWidget* w, const QWidget* root) {
  for (; w; w = w->parentWidget())
    if (w == root) return true;
  return false;
}

// Where the middle of a cell (real column), a fixed one too, shows: the part of the
// grid that shows it (its cells, a header) and the point there; none where it is
// out of sight or under the open editor.
std::optional<std::pair<QPointer<QWidget>, QPoint>> CellPlace(const TExtStringGrid& g, int realCol, int row) {
  if (row >= g.RowCount()) return std::nullopt;
  const auto r = g.CellRectEx(g.RealToDisplayColumn(realCol), row);
  const QPoint onGrid = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g.ClientOrigin();
  QWidget* w = g.childAt(onGrid);
  // The cells' part itself, not an editor on it; a header's, not a scroll bar.
  if (r.Right <= r.Left || !w || (w != g.viewport() && (g.viewport()->isAncestorOf(w) || qobject_cast<QScrollBar*>(w))))
    return std::nullopt;
  return std::make_pair(QPointer<QWidget>(w), w->mapFrom(&g, onGrid));
}

// A grid's commands by the mouse, in each column in sight: a left, right and
// Shift+right click on its header and on a cell of `row`, a double click on the
// header.
void GridMouseCommands(const TExtStringGrid& g, int row, std::vector<Target>& out) {
  struct Press {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    bool twice;
  };
  const Press presses[] = {{"a click", Qt::LeftButton, Qt::NoModifier, false},
                           {"a right click", Qt::RightButton, Qt::NoModifier, false},
                           {"a Shift+right click", Qt::RightButton, Qt::ShiftModifier, false},
                           {"a double click", Qt::LeftButton, Qt::NoModifier, true}};
  for (int c = 0; c < g.StoredColCount(); ++c) {
    for (const int r : {0, row}) {
      const auto place = CellPlace(g, c, r);
      if (!place) continue;
      for (const Press& p : presses) {
        if (p.twice && r != 0) continue;
        const std::string name = g.objectName().toStdString() + ": " + p.name + " on " +
                                 (r == 0 ? "the header " : "row " + std::to_string(r) + "'s ") + "\"" +
                                 g.GetCell(c, 0) + "\"";
        out.push_back({name, [place, p] {
                         if (!place->first) return;
                         QTest::mouseClick(place->first, p.button, p.mods, place->second);
                         if (!p.twice || !place->first) return;
                         // The second press of a double click, as the window system gives it.
                         QTest::mouseDClick(place->first, p.button, p.mods, place->second);
                         if (place->first) QTest::mouseRelease(place->first, p.button, p.mods, place->second);
                       },
                       nullptr});
      }
    }
  }
}

// Every control the window shows that a user gives a command with: buttons, lists,
// spin boxes, text fields, the tabs, the charts and the grids, `editing` too (edited
// in `editedRow`): a click on the cells of the others, and in each one a press of
// either button, Shift+right or a double click on its cells and headers.
std::vector<Target> ControlsShown(TForm1& form, const TExtStringGrid& editing, int editedRow) {
  std::vector<Target> out;
  const auto grids = form.QObject::findChildren<TExtStringGrid*>();
  const auto inAGrid = [&grids](const QWidget* w) {
    for (const TExtStringGrid* g : grids)
      if (Within(w, g)) return true;
    return false;
  };
  for (QWidget* w : form.QObject::findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || w->window() != &form || inAGrid(w)) continue;
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    QPointer<QWidget> p(w);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      out.push_back({name.toStdString(), [p] { QTest::mouseClick(p, Qt::LeftButton, {}, Centre(p)); },
                     std::make_unique<QSignalSpy>(b, &QAbstractButton::pressed)});
    } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
               dynamic_cast<chart::TCustomChart*>(w)) {
      out.push_back({name.toStdString(), [p] { QTest::mouseClick(p, Qt::LeftButton, {}, Centre(p)); }, nullptr});
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (i == tabs->currentIndex() || !tabs->isTabVisible(i)) continue;
        QPointer<QTabBar> t(tabs);
        out.push_back({"tab " + tabs->tabText(i).toStdString(),
                       [t, i] { QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(i).center()); },
                       std::make_unique<QSignalSpy>(tabs, &QTabBar::currentChanged)});
      }
    }
  }
  for (TExtStringGrid* g : grids) {
    if (!g->isVisible()) continue;
    GridMouseCommands(*g, g == &editing ? editedRow + 2 : 2, out);
    if (g == &editing) continue;
    QPointer<QWidget> v(g->viewport());
    out.push_back({g->objectName().toStdString() + "'s cells",
                   [v] { QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(v->width() / 3, v->height() / 3)); }, nullptr});
  }
  return out;
}

// Every item of the window's menus (the menu bar's and the popups'), chosen as a
// user chooses it: its menu open, a click on it.
std::vector<Target> MenuItems(TForm1& form) {
  std::vector<Target> out;
  for (QMenu* menu : form.QObject::findChildren<QMenu*>()) {
    QPointer<QMenu> m(menu);
    menu->popup(QPoint(20, 20));  // its items as showing it leaves them
    QApplication::processEvents();
    const auto actions = menu->actions();
    menu->hide();
    for (QAction* a : actions) {
      if (a->isSeparator() || a->menu() || !a->isEnabled() || !a->isVisible()) continue;
      QPointer<QAction> action(a);
      out.push_back({(menu->title().isEmpty() ? menu->objectName() : menu->title()).toStdString() + " -> " +
                         a->text().toStdString(),
                     [m, action] {
                       m->popup(QPoint(20, 20));
                       QApplication::processEvents();
                       QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action).center());
                     },
                     std::make_unique<QSignalSpy>(a, &QAction::triggered)});
    }
  }
  return out;
}

// A refused value open in a grid stops every command: the controls of the page,
// the tool bar, the tabs, the menus' items, the other grids, the window's close.
// The editor stays open on its cell with the old text and the keyboard, and nothing
// runs: no signal, no question, no file dialog, no popup, no change.
TEST_F(GateWindow, ARefusedValueStopsEveryCommandTheWindowShows) {
  struct Page {
    const char* page;
    const char* grid;
    int column;  // real column
    int row;
    const char* refused;
    bool menus;  // the menus' items too
  };
  const Page pages[] = {
      {"TabSheet1", "ExtStringGrid1", pcol::A, 3, "95", true},  // an electrode no profile has
      {"TabSheet2", "ExtStringGrid3", cablecol::Z, 3, "-6", false},  // a negative depth
  };
  // A command that slips through and opens a window of its own must not hold the test.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(100);
  for (const Page& p : pages) {
    SCOPED_TRACE(p.page);
    ShowPage(p.page);
    TExtStringGrid& g = Grid(p.grid);
    const std::string old = g.GetCell(p.column, p.row);
    const std::string saved = Saved();
    std::vector<Target> targets = ControlsShown(*form, g, p.row);
    if (p.menus) {
      for (Target& t : MenuItems(*form)) targets.push_back(std::move(t));
    }
    targets.push_back({"the window closed", [this] { form->close(); }, nullptr});
    ASSERT_GT(targets.size(), p.menus ? 100u : 15u) << "the controls found";
    const std::size_t dialogs = chooser.requests().size();
    QWidget* page = form->mainPages()->currentWidget();
    for (Target& t : targets) {
      SCOPED_TRACE(t.name);
      Type(g, p.column, p.row, p.refused);
      t.input();
      Settle();
      if (t.ran) EXPECT_EQ(t.ran->count(), 0) << "the command ran";
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a popup opened";
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(form->mainPages()->currentWidget(), page) << "the page changed";
      ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible()) << "the editor open on its cell";
      EXPECT_EQ(g.InplaceEditor()->Text().toStdString(), old) << "with the old text";
      EXPECT_EQ(g.GetCell(p.column, p.row), old);
      EXPECT_TRUE(Within(QApplication::focusWidget(), g.InplaceEditor())) << "and the keyboard";
      EXPECT_TRUE(Saved() == saved) << "the survey changed";
      EXPECT_EQ(chooser.requests().size(), dialogs) << "a file dialog";
      EXPECT_TRUE(prompt->asked().empty()) << prompt->asked().front().text;
      if (HasFailure()) break;
    }
    QTest::keyClick(g.InplaceEditor()->Control(), Qt::Key_Escape);
    Settle();
  }
}

// A value typed into the cable grid and left open is stored before the grid's own
// commands by the mouse read the electrodes: the increment of the following
// electrodes, the elevation averaged from its neighbours, the header's renumbering.
TEST_F(GateWindow, TheCableGridsMouseCommandsReadTheValueStoredFirst) {
  struct Command {
    const char* name;
    int column;  // real column typed into, in row 4 (electrode index 3)
    const char* typed;
    int pressColumn, pressRow;
    Qt::KeyboardModifiers mods;
    const char* increment;  // the answer to the increment's box; null: none asked
    std::function<void(const std::vector<elecrec>& before, const std::vector<elecrec>& after)> check;
  };
  const Command commands[] = {
      {"the increment after electrode 6", cablecol::X, "55", cablecol::X, 6, Qt::NoModifier, "2",
       [](const std::vector<elecrec>&, const std::vector<elecrec>& e) {
         EXPECT_EQ(e[3].x, 55.0) << "the typed X";
         for (std::size_t k = 6; k < e.size(); ++k) EXPECT_EQ(e[k].x, e[k - 1].x + 2) << "electrode " << k;
       }},
      {"the elevation of electrode 5 averaged", cablecol::Elevation, "7", cablecol::Elevation, 5,
       Qt::ShiftModifier, nullptr,
       [](const std::vector<elecrec>& before, const std::vector<elecrec>& e) {
         EXPECT_EQ(e[3].elevation, 7.0) << "the typed elevation";
         EXPECT_EQ(e[4].elevation, (7.0 + before[5].elevation) / 2) << "the mean of the typed one and the next";
       }},
      {"the electrodes renumbered by the header", cablecol::Label, "9", cablecol::Label, 0, Qt::NoModifier, nullptr,
       [](const std::vector<elecrec>&, const std::vector<elecrec>& e) {
         for (std::size_t k = 1; k < e.size(); ++k) EXPECT_EQ(e[k].label, e[k - 1].label + 1) << "electrode " << k;
       }},
  };
  ShowPage("TabSheet2");
  TExtStringGrid& g = Grid("ExtStringGrid3");
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const std::vector<elecrec> before = form->model().Electrodes;
    ASSERT_GT(before.size(), 8u);
    Type(g, c.column, 4, c.typed);
    if (c.increment) prompt->AnswerInput(c.increment);
    const auto place = CellPlace(g, c.pressColumn, c.pressRow);
    ASSERT_TRUE(place) << "the cell pressed in sight";
    QTest::mouseClick(place->first, Qt::RightButton, c.mods, place->second);
    Settle();
    EXPECT_FALSE(g.EditorVisible()) << "the edit is over";
    EXPECT_EQ(Asked(), c.increment ? 1u : 0u) << "the increment's box";
    c.check(before, form->model().Electrodes);
    EXPECT_TRUE(prompt->AllAnswersUsed());
    for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
    form->model().Electrodes = before;
    form->cableTab()->FillCableGrid();
    askedBefore = prompt->asked().size();
  }
}

// The current row 3 chose in its list, left open, is what each command reads: stored
// first, as Enter stores it.
TEST_F(GateWindow, AStoredValueIsWhatTheCommandReads) {
  struct Command {
    const char* name;
    std::function<void(GateWindow&)> give;
    std::function<void(GateWindow&, const std::string& chosen)> check;
    int row = 3;  // the row whose current is chosen
  };
  const auto saveAs = [](GateWindow& t) {
    return t.dir.path() / "saved.qkp";
  };
  // The saved file's current of row 3 (its list's index, "*" for none).
  const auto savedCurrent = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
      if (line.rfind("* ", 0) != 0) continue;
      if (++row < 3) continue;
      std::istringstream words(line);
      std::string w;
      for (int i = 0; i <= col::Current; ++i) words >> w;
      return w;
    }
    return std::string("no row 3");
  };
  const auto menuItem = [](const char* name) {
    return [name](GateWindow& t) {
      QAction* a = t.form->findChild<QAction*>(name);
      ASSERT_NE(a, nullptr) << name;
      QMenu* menu = nullptr;
      for (QObject* o : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
      ASSERT_NE(menu, nullptr) << name;
      menu->popup(QPoint(20, 20));
      QApplication::processEvents();
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    };
  };
  const Command commands[] = {
      {"the tool bar's save",
       [&](GateWindow& t) {
         t.chooser.AnswerFile(saveAs(t).string());
         testing::ClickButton(*t.form, "SpeedButton2");
       },
       [&](GateWindow& t, const std::string&) { EXPECT_EQ(savedCurrent(saveAs(t)), std::to_string(t.chosenItem)) << "the file holds it"; }},
      {"File -> Save",
       [&](GateWindow& t) {
         t.chooser.AnswerFile(saveAs(t).string());
         menuItem("N13")(t);
       },
       [&](GateWindow& t, const std::string&) { EXPECT_EQ(savedCurrent(saveAs(t)), std::to_string(t.chosenItem)) << "the file holds it"; }},
      {"File -> Exit",
       [&](GateWindow& t) {
         t.prompt->AnswerChoice(Prompt::Answer::Cancel);
         menuItem("N25")(t);
       },
       [](GateWindow& t, const std::string&) {
         ASSERT_EQ(t.Asked(), 1u) << "Exit asks about the change";
         EXPECT_EQ(t.prompt->asked().back().kind, ScriptedPrompt::Kind::YesNoCancel);
       }},
      {"the window closed",
       [](GateWindow& t) {
         t.prompt->AnswerChoice(Prompt::Answer::Cancel);
         t.form->close();
       },
       [](GateWindow& t, const std::string&) {
         ASSERT_EQ(t.Asked(), 1u) << "the close asks about the change";
         EXPECT_TRUE(t.form->isVisible());
       }},
      {"Open",
       [](GateWindow& t) {
         t.chooser.AnswerFile(t.dir.Write("other.qkp", t.project).string(), 1);
         t.prompt->AnswerChoice(Prompt::Answer::Cancel);
         testing::ClickButton(*t.form, "SpeedButton1");
       },
       [](GateWindow& t, const std::string&) {
         ASSERT_EQ(t.Asked(), 1u) << "the open asks about the change first";
       }},
      {"the current entry",
       [&](GateWindow& t) {
         menuItem("N88")(t);
       },
       [](GateWindow& t, const std::string&) {
         QWidget* dialog = t.form->currentEntryDialog();
         ASSERT_NE(dialog, nullptr) << "the dialog opened after the value was stored";
         dialog->close();
       }},
      {"the section view",
       [](GateWindow& t) { testing::ClickButton(*t.form, "SpeedButton4"); },
       [](GateWindow& t, const std::string&) { EXPECT_EQ(t.form->model().ViewMode, 1); }},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const std::size_t t = static_cast<std::size_t>(c.row - 1);
    const std::string chosen = ChooseCurrent(c.row);
    chosenItem = Grid("ExtStringGrid1").ComboEditor()->findText(QString::fromStdString(chosen));
    ASSERT_GE(chosenItem, 0);
    c.give(*this);
    Settle();
    TExtStringGrid& g = Grid("ExtStringGrid1");
    EXPECT_FALSE(g.ComboEditor()->isVisible()) << "the edit is over";
    EXPECT_EQ(g.GetCell(pcol::Current, c.row), chosen) << "the row shows the current";
    EXPECT_EQ(form->model().Measurements[t][col::Current], chosenItem) << "the survey holds it";
    c.check(*this, chosen);
    EXPECT_TRUE(prompt->AllAnswersUsed());
    EXPECT_TRUE(chooser.AllAnswersUsed());
    for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
    // The next command meets the row as the survey had it.
    form->model().Measurements[t][col::Current] = MissingValue;
    form->protocolTab().FillProtocolGrid(0);
    form->MarkSurveySaved();
    askedBefore = prompt->asked().size();
  }
}

}  // namespace
}  // namespace tarv
