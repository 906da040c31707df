// A press on a column border of any grid's header sizes the column and does
// nothing else: the protocol's rows keep their ticks, numbers and order, the cable
// keeps its electrode numbers, the fine-tuning window keeps its Use flags, and an
// edit left open stays open with what was typed. Every grid of the program, every
// border in sight (either side of it), a press, a drag and a double click of each
// button, with and without an open edit. Away from the borders the headers' own
// commands still run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/fine_tuning_dialog.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "files/project_file.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "model/cable_edit.h"
#include "model/protocol_generation.h"
#include "model/protocol_table.h"
#include "platform/file_io.h"
#include "support/header_gestures.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

using grid::TExtStringGrid;

// An edit left open: a text typed into a cell, or a list's item chosen by a key.
struct OpenEdit {
  const char* name;
  int column;  // real column
  int row;
  const char* typed;
  bool list = false;
};

struct GridCase {
  const char* grid;  // object name
  const char* page;  // the main window's page that shows it; null: the fine-tuning window
  std::vector<OpenEdit> edits;
};

const GridCase kGrids[] = {
    {"ExtStringGrid1", "TabSheet1",
     {{"an electrode no profile has", pcol::A, 4, "95"}, {"a current from the list", pcol::Current, 3, "2", true}}},
    {"ExtStringGrid2", "TabSheet1", {{"a comment", 5, 3, "ab"}}},
    {"ExtStringGrid3", "TabSheet2", {{"an X", cablecol::X, 3, "8.25"}}},
    {"ExtStringGrid1", nullptr, {}},
};

using testing::Gesture;

class ColumnSizing : public testing::ShownMainWindowTest {
 public:
  void SetUp() override {
    ShowWindow(1200, 800);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
    // Measured rows of the universal mode without a current: the current's list edits them.
    OpenProject(testing::VoltageWithoutCurrent(bytes, 3, false));
    interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(30);
    // The fine-tuning window of a pole-dipole on the survey's cable, the first
    // spacing of its first entry ticked: clearing and setting all both show.
    TForm9& d = form->protocolTab().FineTuningDialog();
    d.Config().BuildConfigurations(form->model().Electrodes, kManualPoleDipole, false, 0);
    d.Config().UseChanged(form->model().Electrodes, 0, 0, true, 0);
    d.ConfigurationBuilt(0);
  }
  void TearDown() override {
    form->protocolTab().FineTuningDialog().hide();
    QApplication::setKeyboardInputInterval(interval);
    ShownMainWindowTest::TearDown();
  }
  static void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
  TForm9& Tuning() const { return form->protocolTab().FineTuningDialog(); }
  QWidget& Show(const GridCase& c) {
    if (!c.page) {
      Tuning().show();
      Settle();
      return Tuning();
    }
    Tuning().hide();
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>(c.page));
    Settle();
    return *form;
  }
  // What the survey holds and the windows say: the saved project (rows' ticks,
  // electrodes, numbers, order), every Use flag, the status lines.
  std::vector<std::string> State(const QWidget& window) const {
    std::vector<std::string> out{FormatProjectFile(form->model(), ProjectHeader{})};
    for (const mnconfig& e : Tuning().Config().Configurations()) {
      std::string use;
      for (const bool u : e.Use) use += u ? '1' : '0';
      out.push_back(use);
    }
    for (const QLabel* l : window.findChildren<QLabel*>()) {
      if (l->objectName().startsWith("StatusBar1Panel")) out.push_back(l->text().toStdString());
    }
    return out;
  }
  // The edit opened with its text or item; the text its editor shows.
  std::string Start(TExtStringGrid& g, const OpenEdit& e) {
    EXPECT_TRUE(g.MoveCurrentCell(g.RealToDisplayColumn(e.column), e.row));
    g.setFocus();
    Settle();
    // A list searches what was typed within the interval as one text.
    if (e.list) QTest::qWait(QApplication::keyboardInputInterval() + 10);
    QTest::keyClicks(QApplication::focusWidget(), e.typed);
    Settle();
    const bool open = e.list ? g.ComboEditor()->isVisible() : g.InplaceEditor() && g.InplaceEditor()->isVisible();
    EXPECT_TRUE(open) << "the editor opened";
    return open ? EditorText(g, e) : std::string();
  }
  static std::string EditorText(TExtStringGrid& g, const OpenEdit& e) {
    if (e.list) return g.ComboEditor()->isVisible() ? g.ComboEditor()->Text() : "(closed)";
    return g.InplaceEditor() && g.InplaceEditor()->isVisible() ? g.InplaceEditor()->Text().toStdString() : "(closed)";
  }
  static std::vector<int> Widths(const TExtStringGrid& g) {
    std::vector<int> out;
    for (int c = 0; c < g.ColCount(); ++c) out.push_back(g.ColWidths(c));
    return out;
  }
  static void Perform(QWidget* w, QPoint at, Gesture gesture, Qt::MouseButton button) {
    testing::PerformGesture(w, at, gesture, button);
    Settle();
  }
  // The part of the grid that shows a client point of its header and the point
  // there; none where a scroll bar or nothing of the header shows it.
  static std::pair<QWidget*, QPoint> HeaderPlace(const TExtStringGrid& g, const QPoint& client) {
    const QPoint onGrid = client + g.ClientOrigin();
    QWidget* w = g.childAt(onGrid);
    const bool corner = qobject_cast<QAbstractButton*>(w) && w->parentWidget() == &g;
    if (!w || (w != g.horizontalHeader()->viewport() && !corner)) return {nullptr, {}};
    return {w, w->mapFrom(&g, onGrid)};
  }
  static int VisibleWindows() {
    int n = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
    return n;
  }

  int interval = 0;
};

TEST_F(ColumnSizing, APressOnAHeaderBorderOfEveryGridSizesAndChangesNothingElse) {
  const auto& gestures = testing::kGestures;
  const auto& buttons = testing::kGestureButtons;
  for (const GridCase& c : kGrids) {
    QWidget& window = Show(c);
    TExtStringGrid& g = *window.findChild<TExtStringGrid*>(c.grid);
    ASSERT_TRUE(g.isVisible()) << c.grid;
    const std::vector<int> widths = Widths(g);
    std::vector<const OpenEdit*> edits{nullptr};
    for (const OpenEdit& e : c.edits) edits.push_back(&e);
    int borders = 0, dragged = 0;
    for (int col = 0; col < g.ColCount(); ++col) {
      const TRect r = g.CellRectEx(col, 0);
      for (const int side : {-2, 2}) {
        if (side > 0 && col + 1 == g.ColCount()) continue;  // past the last column
        const QPoint client(r.Right + side, (r.Top + r.Bottom) / 2);
        const auto [w, at] = HeaderPlace(g, client);
        if (!w) continue;  // out of sight
        ASSERT_TRUE(g.SizingPressAt(client)) << c.grid << " column " << col << " " << side;
        ++borders;
        for (const auto& [gesture, gestureName] : gestures) {
          for (const auto& [button, buttonName] : buttons) {
            // An open edit meets every gesture and button at every third border
            // (either side of a border in turn): what the edit does never depends
            // on the border.
            for (const OpenEdit* e : edits) {
              if (e && borders % 3 != 1) continue;
              SCOPED_TRACE(std::string(c.page ? "" : "TForm9's ") + c.grid + ": " + gestureName + " of the " +
                           buttonName + " button by the right border of \"" + g.GetCell(g.DisplayToRealColumn(col), 0) +
                           (side < 0 ? "\"" : "\", on the next column's side") +
                           (e ? std::string(", ") + e->name + " open" : std::string()));
              const std::string typed = e ? Start(g, *e) : std::string();
              const std::vector<std::string> before = State(window);
              const std::size_t asked = prompt->asked().size();
              const int windows = VisibleWindows();
              Perform(w, at, gesture, button);
              EXPECT_TRUE(State(window) == before) << "the survey, a Use flag or a status line changed";
              EXPECT_EQ(prompt->asked().size(), asked) << "a question or message";
              EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a popup opened";
              while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
              EXPECT_EQ(VisibleWindows(), windows) << "a window opened";
              if (e) {
                EXPECT_EQ(EditorText(g, *e), typed) << "the edit with its text";
                if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, Qt::Key_Escape);
                Settle();
              }
              std::vector<int> expected = widths;
              const bool sizes = button == Qt::LeftButton && col >= g.FixedCols() && w == g.horizontalHeader()->viewport();
              const std::size_t k = static_cast<std::size_t>(col);
              // A drag released past the grid's edge gives the width back.
              if (sizes && gesture == Gesture::Drag && client.x() + 30 < g.width()) {
                EXPECT_GT(g.ColWidths(col), widths[k]) << "the column widened";
                ++dragged;
              }
              if (sizes && gesture != Gesture::Press) expected[k] = g.ColWidths(col);
              EXPECT_EQ(Widths(g), expected) << "another column sized";
              for (int i = 0; i < g.ColCount(); ++i)
                if (g.ColWidths(i) != widths[static_cast<std::size_t>(i)]) g.SetColWidths(i, widths[static_cast<std::size_t>(i)]);
              if (HasFailure()) return;
            }
          }
        }
      }
    }
    EXPECT_GE(borders, 6) << c.grid << ": borders in sight";
    EXPECT_GE(dragged, 2) << c.grid << ": borders sized";
  }
}

// The header cells themselves, away from their borders, run their commands: the
// protocol's "изм" ticks every row, the fine-tuning window's "Исп-ть" (a right
// click) ticks every spacing.
TEST_F(ColumnSizing, TheHeaderCellsStillRunTheirCommands) {
  const auto pressMiddle = [](TExtStringGrid& g, int realCol, Qt::MouseButton button) {
    const TRect r = g.CellRectEx(g.RealToDisplayColumn(realCol), 0);
    const auto [w, at] = HeaderPlace(g, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    ASSERT_NE(w, nullptr);
    Perform(w, at, Gesture::Press, button);
  };
  QWidget& main = Show(kGrids[0]);
  pressMiddle(*main.findChild<TExtStringGrid*>("ExtStringGrid1"), pcol::Selected, Qt::LeftButton);
  for (const MeasurementRow& r : form->model().Measurements) EXPECT_EQ(r[col::Selected], 1);
  QWidget& tuning = Show(kGrids[3]);
  pressMiddle(*tuning.findChild<TExtStringGrid*>("ExtStringGrid1"), 2, Qt::RightButton);
  for (const bool u : Tuning().Config().Configurations()[0].Use) EXPECT_TRUE(u);
}

}  // namespace
}  // namespace tarv
