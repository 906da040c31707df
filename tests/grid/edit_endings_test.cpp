// Every edit ends one way. A value leaves its editor by Enter, Tab, an arrow that
// leaves the cell, a click on another cell, the keyboard going to another control or
// window, or a command of the window (EndEdit): then it is stored and shown
// together, or refused (the old text back, the editor open again on its cell with
// the keyboard, the current cell still the edited one). Nothing else stores: a
// scroll by either bar, the wheel, a resize, a key that does not leave the cell; the
// editor keeps its text and its caret, so that the next key adds to what was typed.
// Esc after any of them leaves the cell as it was.
//
// The grid's "survey" here is what the validation handler stored; at every step
// the cells show exactly that.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

using fixtures::Name;

enum class Kind { Text, List, EditList };
enum class Outcome { Accept, Change, Refuse };

const char* KindName(Kind k) { return k == Kind::Text ? "text" : k == Kind::List ? "list" : "edit list"; }
const char* OutcomeName(Outcome o) { return o == Outcome::Accept ? "accepted" : o == Outcome::Change ? "changed" : "refused"; }

struct Coord {
  int col, row;
  bool operator==(const Coord&) const = default;
};

std::string Where(Coord c) { return "(" + std::to_string(c.col) + ", " + std::to_string(c.row) + ")"; }

// A grid larger than its window, so that both bars show; its validation handler
// accepts, changes or refuses, and keeps what it accepted as the survey.
class EditEndings : public fixtures::Editing {
 public:
  using fixtures::Editing::g;
  using fixtures::Editing::other;
  using fixtures::Editing::window;
  static constexpr int kCols = 12;
  static constexpr int kRows = 40;

  EditEndings() {
    g->SetColCount(kCols);
    g->SetRowCount(kRows);
    Reset();
    g->ClearComboItems();
    for (const char* item : {"Alpha", "Beta", "Gamma"}) g->AddComboItem(item);
    editorType = [this](int, int, TEditorType& t) {
      if (kind == Kind::List) t = edComboList;
      if (kind == Kind::EditList) t = edComboEdit;
    };
    g->OnCellValidate = [this](int c, int r, std::string& v, bool& valid) {
      validated.push_back(Name(c, r) + "=" + v);
      if (outcome == Outcome::Refuse) {
        valid = false;
        return;
      }
      if (outcome == Outcome::Change) v += "!";
      survey[Name(c, r)] = v;
    };
    g->OnCellChanging = [this](TCellChangingArgs& a) { reported.push_back({a.NewCol, a.NewRow}); };
  }

  void Reset() {
    if (g->EditorVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    survey.clear();
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        g->SetCell(c, r, Name(c, r));
        survey[Name(c, r)] = Name(c, r);
      }
    }
    g->verticalScrollBar()->setValue(0);
    g->horizontalScrollBar()->setValue(0);
    ASSERT_TRUE(g->MoveCurrentCell(1, 1));
    g->setFocus();
    QApplication::processEvents();
    validated.clear();
    reported.clear();
  }

  // Opens the editor of `kind` on a cell and puts a new value in it; the value the
  // editor shows.
  std::string StartEdit(Coord at) {
    // A list edits a cell that holds one of its items.
    if (kind == Kind::List) {
      g->SetCell(at.col, at.row, "Alpha");
      survey[Name(at.col, at.row)] = "Alpha";
    }
    Open(at.col, at.row);
    EXPECT_TRUE(EditorOpen()) << "the editor opened";
    switch (kind) {
      case Kind::Text:
        g->InplaceEditor()->SelectAll();
        QTest::keyClicks(EditControl(), "new");
        return "new";
      case Kind::List:
        // The list opens on the cell's item, Down takes the next.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        return "Beta";
      case Kind::EditList:
        Combo().lineEdit()->selectAll();
        QTest::keyClicks(Combo().lineEdit(), "new");
        return "new";
    }
    return {};
  }

  TGridCombo& Combo() { return *g->ComboEditor(); }
  QWidget* Editor() {
    if (kind == Kind::Text) return g->InplaceEditor() ? EditControl() : nullptr;
    return &Combo();
  }
  // The widget that takes the user's keys while editing.
  QWidget* KeyTarget() {
    if (kind == Kind::EditList) return Combo().lineEdit();
    return Editor();
  }
  bool EditorOpen() { return Editor() && Editor()->isVisible(); }
  bool WithinEditor(const QWidget* w) { return w && Editor() && (w == Editor() || Editor()->isAncestorOf(w)); }
  std::string EditorText() {
    if (kind == Kind::Text) return EditText().toStdString();
    return Combo().Text();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(KeyTarget(), key, mods);
    QApplication::processEvents();
  }
  void ClickCell(Coord c) {
    g->scrollTo(g->model()->index(c.row, g->DisplayToRealColumn(c.col)));
    const TRect r = g->CellRectEx(c.col, c.row);
    const QPoint at = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
                      g->viewport()->geometry().topLeft();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  // Every cell shows what the survey holds.
  void ExpectGridShowsSurvey(const std::string& where) {
    for (int r = 1; r < kRows; ++r) {
      for (int c = 1; c < kCols; ++c) {
        if (Cell(c, r) != survey[Name(c, r)]) {
          ADD_FAILURE() << where << ": cell " << Name(c, r) << " shows " << Cell(c, r) << ", the survey holds "
                        << survey[Name(c, r)];
          return;
        }
      }
    }
  }

  Kind kind = Kind::Text;
  Outcome outcome = Outcome::Accept;
  std::optional<bool> ended;  // what EndEdit returned
  std::map<std::string, std::string> survey;
  std::vector<std::string> validated;
  std::vector<Coord> reported;  // the cells OnCellChanging announced
};

// ---- Endings

struct Ending {
  const char* name;
  std::vector<Kind> kinds;
  Coord start;
  std::function<void(EditEndings&)> act;
  Coord target;  // the current cell after a stored value
};

TEST_F(EditEndings, EveryEndingStoresAndShowsOrRefusesOnTheCell) {
  const int lastCol = kCols - 1, lastRow = kRows - 1;
  const std::vector<Kind> all{Kind::Text, Kind::List, Kind::EditList};
  const std::vector<Kind> texts{Kind::Text, Kind::EditList};
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [k, m](EditEndings& t) { t.Press(k, m); };
  };
  QWidget elsewhere;  // another window
  const Ending endings[] = {
      {"Enter", all, {2, 3}, key(Qt::Key_Return), {2, 3}},
      {"Tab", all, {2, 3}, key(Qt::Key_Tab), {3, 3}},
      {"Shift+Tab", all, {2, 3}, key(Qt::Key_Backtab, Qt::ShiftModifier), {1, 3}},
      {"Up", texts, {2, 3}, key(Qt::Key_Up), {2, 2}},
      {"Down", texts, {2, 3}, key(Qt::Key_Down), {2, 4}},
      {"Left", {Kind::List}, {2, 3}, key(Qt::Key_Left), {1, 3}},
      {"Right", {Kind::List}, {2, 3}, key(Qt::Key_Right), {3, 3}},
      {"a click on another cell", all, {2, 3}, [](EditEndings& t) { t.ClickCell({4, 6}); }, {4, 6}},
      {"a click on another row's cell of the same column", all, {2, 3},
       [](EditEndings& t) { t.ClickCell({2, 5}); }, {2, 5}},
      {"Enter in the last row and column", all, {lastCol, lastRow}, key(Qt::Key_Return), {lastCol, lastRow}},
      {"Tab in the last cell", all, {lastCol, lastRow}, key(Qt::Key_Tab), {1, 1}},
      {"Up in the last row", texts, {lastCol, lastRow}, key(Qt::Key_Up), {lastCol, lastRow - 1}},
      {"Left in the last column", {Kind::List}, {lastCol, lastRow}, key(Qt::Key_Left), {lastCol - 1, lastRow}},
      {"the keyboard to another control", all, {2, 3},
       [](EditEndings& t) {
         t.other->setFocus();
         QApplication::processEvents();
       },
       {2, 3}},
      {"another window active, and back", all, {2, 3},
       [&elsewhere](EditEndings& t) {
         elsewhere.show();
         QApplication::setActiveWindow(&elsewhere);
         QApplication::processEvents();
         elsewhere.hide();
         QApplication::setActiveWindow(&t.window);
         QApplication::processEvents();
       },
       {2, 3}},
      {"a command of the window", all, {2, 3}, [](EditEndings& t) { t.ended = t.g->EndEdit(); }, {2, 3}},
      {"a command of the window in the last cell", all, {lastCol, lastRow},
       [](EditEndings& t) { t.ended = t.g->EndEdit(); }, {lastCol, lastRow}},
  };
  for (const Ending& e : endings) {
    for (Kind k : e.kinds) {
      for (Outcome o : {Outcome::Accept, Outcome::Change, Outcome::Refuse}) {
        const std::string where = std::string(KindName(k)) + ", " + e.name + ", " + OutcomeName(o);
        SCOPED_TRACE(where);
        Reset();
        kind = k;
        outcome = o;
        const std::string value = StartEdit(e.start);
        const std::string before = Cell(e.start.col, e.start.row);
        reported.clear();
        ended.reset();
        e.act(*this);
        if (ended) EXPECT_EQ(*ended, o != Outcome::Refuse) << "EndEdit's answer";

        EXPECT_EQ(validated, std::vector<std::string>{Name(e.start.col, e.start.row) + "=" + value});
        ExpectGridShowsSurvey(where);
        const Coord now{g->Col, g->Row};
        if (o == Outcome::Refuse) {
          EXPECT_EQ(Cell(e.start.col, e.start.row), before) << "nothing stored";
          EXPECT_EQ(now, e.start) << "still on the edited cell, now " << Where(now);
          EXPECT_TRUE(EditorOpen()) << "the editor open again";
          if (EditorOpen()) {
            EXPECT_EQ(EditorText(), before) << "with the old text";
            EXPECT_TRUE(WithinEditor(QApplication::focusWidget())) << "and the keyboard";
          }
          for (const Coord& c : reported) EXPECT_EQ(c, e.start) << "a move announced to " << Where(c);
          // The reopened edit ends like any other: Esc, and nothing more is stored.
          validated.clear();
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
          QApplication::processEvents();
          EXPECT_FALSE(EditorOpen());
          ClickCell({5, 7});
          EXPECT_TRUE(validated.empty()) << validated.front();
          ExpectGridShowsSurvey(where + ", Esc after the refusal");
        } else {
          const std::string stored = o == Outcome::Change ? value + "!" : value;
          EXPECT_EQ(Cell(e.start.col, e.start.row), stored);
          EXPECT_EQ(now, e.target) << "now on " << Where(now);
          EXPECT_FALSE(EditorOpen()) << "the edit is over";
          // Nothing is left to land later.
          validated.clear();
          ClickCell({5, 7});
          EXPECT_TRUE(validated.empty()) << validated.front();
          ExpectGridShowsSurvey(where + ", a later click");
        }
      }
    }
  }
}

// ---- What does not end an edit

struct NonEnding {
  const char* name;
  std::vector<Kind> kinds;
  Coord start;
  std::function<void(EditEndings&)> act;
  bool movesCaret = false;  // the key moves the caret within the text
};

// The place of a part of a scroll bar, for a click there.
QPoint ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

void ClickBar(QScrollBar* bar, QStyle::SubControl part, int times = 2) {
  for (int i = 0; i < times; ++i) {
    const int before = bar->value();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, ScrollBarPart(bar, part));
    QApplication::processEvents();
    EXPECT_NE(bar->value(), before) << "the click scrolled";
  }
}

void WheelOver(QWidget* w, QPoint at, int notches) {
  QWheelEvent e(at, w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
  QApplication::processEvents();
}

TEST_F(EditEndings, NothingElseStoresAndEscLeavesTheCellAsItWas) {
  const int lastCol = kCols - 1, lastRow = kRows - 1;
  const std::vector<Kind> all{Kind::Text, Kind::List, Kind::EditList};
  const std::vector<Kind> texts{Kind::Text, Kind::EditList};
  const auto key = [](Qt::Key k) { return [k](EditEndings& t) { t.Press(k); }; };
  const NonEnding actions[] = {
      {"Down in the last row", texts, {3, lastRow}, key(Qt::Key_Down)},
      {"Up in the first row", texts, {3, 1}, key(Qt::Key_Up)},
      {"PageDown in the last row", {Kind::EditList}, {3, lastRow}, key(Qt::Key_PageDown)},
      {"PageUp in the first row", {Kind::EditList}, {3, 1}, key(Qt::Key_PageUp)},
      {"End in the last row", {Kind::EditList}, {3, lastRow}, key(Qt::Key_End)},
      {"Left in the first column", all, {1, 4}, key(Qt::Key_Left), true},
      {"Right in the last column", all, {lastCol, 4}, key(Qt::Key_Right)},
      {"Home and End in the text", texts, {3, 4},
       [](EditEndings& t) {
         t.Press(Qt::Key_Home);
         t.Press(Qt::Key_End);
       }},
      {"the vertical bar's arrow", all, {3, 4},
       [](EditEndings& t) { ClickBar(t.g->verticalScrollBar(), QStyle::SC_ScrollBarAddLine); }},
      {"the vertical bar's trough", all, {3, 4},
       [](EditEndings& t) { ClickBar(t.g->verticalScrollBar(), QStyle::SC_ScrollBarAddPage, 1); }},
      {"the horizontal bar's arrow", all, {3, 4},
       [](EditEndings& t) { ClickBar(t.g->horizontalScrollBar(), QStyle::SC_ScrollBarAddLine); }},
      {"the horizontal bar's trough", all, {3, 4},
       [](EditEndings& t) { ClickBar(t.g->horizontalScrollBar(), QStyle::SC_ScrollBarAddPage, 1); }},
      {"the bar moved by the program", all, {3, 4},
       [](EditEndings& t) { t.g->verticalScrollBar()->setValue(t.g->verticalScrollBar()->maximum()); }},
      {"the wheel over the grid", all, {3, 4}, [](EditEndings& t) { WheelOver(t.g->viewport(), {5, 5}, -2); }},
      {"the wheel back and forth", all, {3, 20},
       [](EditEndings& t) {
         WheelOver(t.g->viewport(), {5, 5}, -3);
         WheelOver(t.g->viewport(), {5, 5}, 5);
       }},
      {"a resize", all, {3, 4},
       [](EditEndings& t) {
         t.window.resize(420, 200);
         QApplication::processEvents();
         t.window.resize(640, 320);
         QApplication::processEvents();
       }},
  };
  for (const NonEnding& a : actions) {
    for (Kind k : a.kinds) {
      const std::string where = std::string(KindName(k)) + ", " + a.name;
      SCOPED_TRACE(where);
      Reset();
      kind = k;
      outcome = Outcome::Accept;
      const std::string value = StartEdit(a.start);
      const std::string before = survey[Name(a.start.col, a.start.row)];
      a.act(*this);

      EXPECT_TRUE(validated.empty()) << "stored " << validated.front();
      ExpectGridShowsSurvey(where);
      EXPECT_EQ((Coord{g->Col, g->Row}), a.start) << "the current cell stays";
      ASSERT_TRUE(EditorOpen()) << "the edit goes on";
      EXPECT_EQ(EditorText(), value);
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      EXPECT_TRUE(Editor() == QApplication::focusWidget() || Editor()->isAncestorOf(QApplication::focusWidget()))
          << "the editor keeps the keys";
      // The editor still sits on its cell.
      const QRect cell = g->visualRect(g->model()->index(a.start.row, g->DisplayToRealColumn(a.start.col)));
      const QRect placed(Editor()->mapTo(g->viewport(), QPoint(0, 0)), Editor()->size());
      EXPECT_LE((placed.topLeft() - cell.topLeft()).manhattanLength(), 2) << "the editor on its cell";
      if (k != Kind::List && !a.movesCaret) {
        // The caret stays after what was typed: the next key adds to it.
        QTest::keyClicks(KeyTarget(), "x");
        EXPECT_EQ(EditorText(), value + "x") << "a key typed after it";
        EXPECT_TRUE(validated.empty()) << "stored " << validated.front();
      }

      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_FALSE(EditorOpen());
      EXPECT_EQ(Cell(a.start.col, a.start.row), before);
      ClickCell({5, 7});
      EXPECT_TRUE(validated.empty()) << "landed later: " << validated.front();
      ExpectGridShowsSurvey(where + ", after Esc and a click");
    }
  }
}

// ---- The grid's mouse commands

// A press of `button` in the middle of a cell (displayed column), a fixed one too,
// on the part of the grid that shows it; a double click with `twice`.
void MouseOnCell(TExtStringGrid& g, Coord c, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool twice) {
  const TRect r = g.CellRectEx(c.col, c.row);
  const QPoint onGrid = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g.ClientOrigin();
  QWidget* w = g.childAt(onGrid);
  ASSERT_NE(w, nullptr) << "nothing shows cell " << Where(c);
  const QPoint at = w->mapFrom(&g, onGrid);
  // A double click as the window system gives it: a click, then the second press as
  // a double click and its release.
  QTest::mouseClick(w, button, mods, at);
  if (twice) {
    QTest::mouseDClick(w, button, mods, at);
    QTest::mouseRelease(w, button, mods, at);
  }
  QApplication::processEvents();
}

struct MouseCommand {
  const char* name;
  Coord at;
  Qt::MouseButton button = Qt::LeftButton;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  bool twice = false;
};

// Every press outside the open editor is a command of the grid's: a right click, with
// Shift too, or a left click on a cell, a header or a check box, a double click. It
// meets the edit ended as Enter ends it: a refused value (the old text back in the
// editor open on its cell, the keyboard there) lets no event of the grid fire and
// no check box turn; a stored one is in the cell before the first event fires.
TEST_F(EditEndings, AMouseCommandOfTheGridRunsOnlyOnceTheValueIsStored) {
  const Coord start{2, 3}, box{5, 8};
  const MouseCommand commands[] = {
      {"a right click on another cell", {4, 6}, Qt::RightButton},
      {"a Shift+right click on another cell", {4, 6}, Qt::RightButton, Qt::ShiftModifier},
      {"a right click on another row's cell of the same column", {2, 5}, Qt::RightButton},
      {"a right click on a column's header", {4, 0}, Qt::RightButton},
      {"a right click on the edited column's header", {2, 0}, Qt::RightButton},
      {"a Shift+right click on a column's header", {4, 0}, Qt::RightButton, Qt::ShiftModifier},
      {"a right click on a row's fixed cell", {0, 6}, Qt::RightButton},
      {"a right click on the fixed corner", {0, 0}, Qt::RightButton},
      {"a left click on a column's header", {4, 0}},
      {"a left click on a row's fixed cell", {0, 6}},
      {"a click on another row's check box", box},
      {"a double click on another cell", {4, 6}, Qt::LeftButton, Qt::NoModifier, true},
      {"a double click on a column's header", {4, 0}, Qt::LeftButton, Qt::NoModifier, true},
  };
  std::vector<std::string> fired;  // the events, each with whether the value was stored then
  std::string value;
  const auto note = [&](const char* event) {
    const bool stored = survey[Name(start.col, start.row)] != Name(start.col, start.row);
    fired.push_back(std::string(event) + (stored ? "" : " before the value was stored"));
  };
  g->OnMouseDown = [&](TMouseButton, TShiftState, int, int) { note("OnMouseDown"); };
  g->OnMouseUp = [&](TMouseButton, TShiftState, int, int) { note("OnMouseUp"); };
  g->OnClick = [&] { note("OnClick"); };
  g->OnDblClick = [&] { note("OnDblClick"); };
  g->OnClickCell = [&](int, int) { note("OnClickCell"); };
  g->OnRightClickCell = [&](int, int) { note("OnRightClickCell"); };
  g->OnDblClickCell = [&](int, int) { note("OnDblClickCell"); };
  g->OnCheckBoxClick = [&](int, int, bool) { note("OnCheckBoxClick"); };
  for (const MouseCommand& c : commands) {
    for (Kind k : {Kind::Text, Kind::List, Kind::EditList}) {
      for (Outcome o : {Outcome::Accept, Outcome::Refuse}) {
        const std::string where = std::string(KindName(k)) + ", " + c.name + ", " + OutcomeName(o);
        SCOPED_TRACE(where);
        Reset();
        g->AddCheckBoxCell(box.col, box.row, false);
        survey[Name(box.col, box.row)] = Cell(box.col, box.row);
        kind = k;
        outcome = o;
        value = StartEdit(start);
        const std::string before = Cell(start.col, start.row);
        fired.clear();
        reported.clear();
        MouseOnCell(*g, c.at, c.button, c.mods, c.twice);

        ASSERT_FALSE(validated.empty()) << "the press ended no edit";
        EXPECT_EQ(validated.front(), Name(start.col, start.row) + "=" + value);
        bool state = true;
        EXPECT_TRUE(g->GetCheckBoxState(box.col, box.row, state));
        survey[Name(box.col, box.row)] = Cell(box.col, box.row);
        if (o == Outcome::Refuse) {
          EXPECT_TRUE(fired.empty()) << fired.front() << " fired";
          EXPECT_FALSE(state) << "the check box turned";
          EXPECT_EQ(Cell(start.col, start.row), before) << "nothing stored";
          EXPECT_EQ((Coord{g->Col, g->Row}), start) << "still on the edited cell";
          for (const Coord& m : reported) EXPECT_EQ(m, start) << "a move announced to " << Where(m);
          EXPECT_TRUE(EditorOpen()) << "the editor open again";
          if (EditorOpen()) {
            EXPECT_EQ(EditorText(), before) << "with the old text";
            EXPECT_TRUE(WithinEditor(QApplication::focusWidget())) << "and the keyboard";
          }
        } else {
          EXPECT_EQ(validated.size(), 1u) << validated.back();
          EXPECT_EQ(Cell(start.col, start.row), value);
          EXPECT_FALSE(fired.empty()) << "the command never ran";
          for (const std::string& f : fired) EXPECT_EQ(f.find(" before"), std::string::npos) << f;
          if (c.at == box) EXPECT_TRUE(state) << "the check box turned after the value was stored";
        }
        ExpectGridShowsSurvey(where);
        if (EditorOpen()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
      }
    }
  }
}

// Without an edit the wheel moves the current row, as before.
TEST_F(EditEndings, WithoutAnEditTheWheelMovesTheCurrentRow) {
  ASSERT_TRUE(g->MoveCurrentCell(2, 5));
  WheelOver(g->viewport(), {5, 5}, -1);
  EXPECT_EQ(g->Row, 5 + g->WheelScrollLines);
  EXPECT_TRUE(validated.empty());
}

// An ending after a scroll stores as any ending does: the editor that moved with
// its cell hands over what it shows.
TEST_F(EditEndings, AnEndingAfterAScrollStoresWhatTheEditorShows) {
  for (Kind k : {Kind::Text, Kind::List, Kind::EditList}) {
    SCOPED_TRACE(KindName(k));
    Reset();
    kind = k;
    const std::string value = StartEdit({3, 4});
    ClickBar(g->verticalScrollBar(), QStyle::SC_ScrollBarAddLine, 1);
    WheelOver(g->viewport(), {5, 5}, 1);
    Press(Qt::Key_Tab);
    EXPECT_EQ(validated, std::vector<std::string>{Name(3, 4) + "=" + value});
    EXPECT_EQ(Cell(3, 4), value);
    EXPECT_EQ((Coord{g->Col, g->Row}), (Coord{4, 4}));
    ExpectGridShowsSurvey(KindName(k));
  }
}

}  // namespace
}  // namespace tarv::grid
