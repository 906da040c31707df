// The comparison window from the main window's menu "Показать": the fillings with
// the main window's parameter and active profile, and node clicks that move and
// refresh the real protocol grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <functional>

#include "app/app_services.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "chart/chart_line_series.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/comparison_window.h"
#include "grid/ext_string_grid.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/protocol_table.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

// Runs the menu actions against a real main window whose model holds forward rows followed by
// their reversed copies, and checks what the comparison window shows. SetUp builds the model
// first, then the active profile, then the protocol grid, because the click test finds its grid
// rows through that filled grid. Tests change the model or a check box and then trigger a menu
// item; WhileOpen runs their checks inside the modal window and closes it. The comparison window
// belongs to the main window's services, so successive openings in one test go through the same
// access path and must each show the model's current state.
class ComparisonFromMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 900, 600);
    // The 48-electrode dipole-dipole rows, then the same rows reversed (code 4).
    SurveyModel& m = form_->model();
    m = testing::Survey48();
    // The count is taken before the loop because push_back grows the table; each row is also
    // copied by value, since growth may move the rows.
    const std::size_t forward = m.Measurements.size();
    for (std::size_t i = 0; i < forward; ++i) {
      MeasurementRow r = m.Measurements[i];
      std::swap(r[col::A], r[col::M]);
      std::swap(r[col::B], r[col::N]);
      m.Measurements.push_back(r);
    }
    // The span has length 0, so the reversed rows get their geometry with an empty list of
    // currents; the array only supplies a valid pointer.
    const double noCurrents[] = {0.0};
    for (std::size_t i = forward; i < m.Measurements.size(); ++i) {
      ComputeRowGeometry(i, m, std::span<const double>(noCurrents, 0));
      m.Measurements[i][col::ArrayCode] = ClassifyArray(i, m);
    }
    m.DisplayParameter = 1;
    // The active profile, as a file open leaves it.
    auto* profiles = form_->findChild<QComboBox*>("ComboBox8");
    profiles->addItem("1");
    profiles->setCurrentIndex(0);
    form_->protocolTab().FillProtocolGrid(1);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window is destroyed while the settings redirection still stands, and only then is the
    // redirection cleared.
    form_.reset();
    RedirectSettingsFile({});
  }
  TForm4* Window() { return static_cast<AppServices&>(form_->services()).comparison(); }
  // Triggers the menu item and looks at the modal window while it is open.
  void WhileOpen(const char* item, const std::function<void(TForm4&)>& look) {
    TForm4* w = Window();
    ASSERT_NE(w, nullptr);
    bool looked = false;
    // Queued before the trigger because the modal window blocks there: the zero timer fires in the
    // window's own event loop, and reject() ends that loop so the trigger can return.
    QTimer::singleShot(0, w, [&] {
      looked = true;
      EXPECT_TRUE(w->isVisible());
      look(*w);
      w->reject();
    });
    form_->findChild<QAction*>(item)->trigger();
    EXPECT_TRUE(looked) << item;
  }
  grid::TExtStringGrid& Grid() { return form_->protocolTab().Grid(); }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ComparisonFromMenu, MenuItemsAreEnabledByTheArrayCheckBoxes) {
  form_->N74Click();
  for (const char* name : {"N44", "N45", "N54", "Dtrans1"}) EXPECT_NE(form_->findChild<QAction*>(name), nullptr) << name;
  // The comparison is exact, so the trailing space of the caption counts.
  EXPECT_EQ(form_->findChild<QAction*>("N54")->text(), QStringLiteral("Два сета данных "));
}

TEST_F(ComparisonFromMenu, OpposingDipoleDipoleThenNodeClicksMoveTheProtocolGrid) {
  WhileOpen("N45", [&](TForm4& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Встречные псевдоразрезы"));
    // Rows 0 to 254 are the forward ones and fill the upper section; the reversed rows start at
    // 255 and fill the lower one, so lower node index 0 is measurement 255.
    EXPECT_EQ(w.PseudoSection2d1->Data().NodeCount(), 255);
    EXPECT_EQ(w.PseudoSection2d2->Data().NodeCount(), 255);
    // A left click on upper node 3: the grid row of measurement 2.
    w.PseudoSection2d1ClickSeries(*w.PseudoSection2d1->FGridSeries, 2, chart::mbLeft, 0);
    EXPECT_EQ(Grid().GridCurrentRow(), form_->protocolTab().RowIndex().GridRowOf(2));
    // A right click on lower node 1 toggles measurement 255's selection in the grid too.
    const double before = form_->model().Measurements[255][col::Selected];
    w.PseudoSection2d2ClickSeries(*w.PseudoSection2d2->FGridSeries, 0, chart::mbRight, 0);
    const int row = form_->protocolTab().RowIndex().GridRowOf(255);
    EXPECT_EQ(Grid().GridCurrentRow(), row);
    // The expectation comes from the value read before the click: 0 becomes 1, anything else
    // becomes 0.
    EXPECT_EQ(form_->model().Measurements[255][col::Selected], before == 0 ? 1 : 0);
    bool checked = before == 0;
    ASSERT_TRUE(Grid().GetCheckBoxState(pcol::Selected, row, checked));
    EXPECT_EQ(checked, before == 0);
  });
}

TEST_F(ComparisonFromMenu, TheMainWindowsParameterGivesScaleAndTitles) {
  form_->model().DisplayParameter = 7;  // voltage: a linear scale
  WhileOpen("N45", [&](TForm4& w) { EXPECT_FALSE(w.PseudoSection2d1->Data().FLogScale); });
  // Changed between two openings, so the scale must be worked out again at each one: linear for 7,
  // logarithmic for 2.
  form_->model().DisplayParameter = 2;
  WhileOpen("N45", [&](TForm4& w) {
    EXPECT_TRUE(w.PseudoSection2d1->Data().FLogScale);
    std::string title;
    for (const auto& line : w.PseudoSection2d1->Title().Text()) title += line;
    EXPECT_EQ(title, "Псевдоразрез значений U/I (прямой)");
  });
}

TEST_F(ComparisonFromMenu, OnlyTheActiveProfileWhileCheckBox9IsTicked) {
  MeasurementTable& rows = form_->model().Measurements;
  // The even rows 0, 2 .. 254 are 128 rows moved off the active profile, which leaves 255 - 128 =
  // 127 nodes.
  for (std::size_t i = 0; i < 255; i += 2) rows[i][col::Profile] = 1;
  WhileOpen("N45", [&](TForm4& w) { EXPECT_EQ(w.PseudoSection2d1->Data().NodeCount(), 127); });
  // Row 0 was among those moved, so it must hold no node number.
  EXPECT_EQ(rows[0][col::CompareNode], MissingValue);
  form_->findChild<QCheckBox*>("CheckBox9")->setChecked(false);
  WhileOpen("N45", [&](TForm4& w) { EXPECT_EQ(w.PseudoSection2d1->Data().NodeCount(), 255); });
}

// "Два сета данных" with no second set, or one without the parameter shown: the
// user is told which, and no window opens on two empty charts.
TEST_F(ComparisonFromMenu, TwoDataSetsWithoutASecondSetSaysThereIsNone) {
  auto& prompt = static_cast<ScriptedPrompt&>(form_->prompt());
  const char* none = "Второго сета данных нет: загрузите его командой «Второй сет».";
  const char* others = " Его значения есть у параметров «кажущиеся сопротивления», «значения U/I», «E(mn)».";
  const struct {
    const char* name;
    int parameter;
    bool uiSecond;
    std::string said;  // empty: the window opens
  } cases[] = {
      {"no second set, resistivity", 1, false, none},
      {"no second set, U/I", 2, false, none},
      {"a second set of U/I, resistivity shown", 1, true, ""},
      {"a second set of U/I, chargeability shown", 4, true,
       std::string("Второй сет данных не даёт значений параметра «кажущиеся поляризуемости».") + others},
      {"a second set of U/I, QF shown", 3, true,
       std::string("Второй сет данных не даёт значений параметра «дисперсии».") + others},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the second set in all rows, to values or to missing, so no case depends
    // on the one before it.
    for (MeasurementRow& r : form_->model().Measurements) r[col::UI2] = c.uiSecond ? r[col::UI] * 1.1 : MissingValue;
    form_->model().DisplayParameter = c.parameter;
    // Messages pile up over the cases, so each one is judged by the growth from this count.
    const std::size_t said = prompt.Messages().size();
    bool opened = false;
    // WhileOpen does not fit here, as it requires the window to open; this callback records either
    // outcome.
    QTimer::singleShot(0, Window(), [&] {
      opened = Window()->isVisible();
      if (opened) Window()->reject();
    });
    form_->findChild<QAction*>("N54")->trigger();
    // When no window opens, no modal loop has run the timer. It must fire here, while the local
    // flag it writes to still exists and before the next case.
    QApplication::processEvents();
    EXPECT_EQ(opened, c.said.empty());
    if (c.said.empty()) {
      EXPECT_EQ(prompt.Messages().size(), said);
    } else {
      ASSERT_EQ(prompt.Messages().size(), said + 1);
      EXPECT_EQ(prompt.Messages().back(), c.said);
    }
  }
}

TEST_F(ComparisonFromMenu, TwoDataSetsAndTransforms) {
  for (MeasurementRow& r : form_->model().Measurements) r[col::UI2] = r[col::UI];
  WhileOpen("N54", [&](TForm4& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Два сета данных"));
    EXPECT_EQ(w.PseudoSection2d3->Data().NodeCount(), 255);
  });
  // The third section has just been filled with 255 nodes, so this opening must also hide it.
  WhileOpen("Dtrans1", [&](TForm4& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Трансформанты"));
    EXPECT_FALSE(w.PseudoSection2d3->isVisible());
    EXPECT_EQ(w.PseudoSection2d1->Data().NodeCount(), 0);  // no pole-dipole rows
  });
}

}  // namespace
}  // namespace tarv
