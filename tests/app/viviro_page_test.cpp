// The VIV-IRO page of the real main window of the variant and its run window, on a
// simulated instrument of two sections of 24 electrodes with ticks given by the
// waits themselves, and a scripted prompt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include "widgets/text_fit.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "app/file_commands.h"
#include "app/grounding_window.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "app/run_window.h"
#include "app/ui_wait.h"
#include "app/viviro_page.h"
#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_line_series.h"
#include "files/open_save.h"
#include "grid/ext_string_grid.h"
#include "grid/inplace_edit.h"
#include "instruments/sgd_protocol.h"
#include "instruments/simulated_instrument.h"
#include "instruments/switch_modes.h"
#include "instruments/tick_source.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/protocol_edit.h"
#include "model/protocol_table.h"
#include "model/status_line.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "widgets/split_panel.h"
#include "platform/ini_file.h"
#include "platform/qt/window_frame.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

// U/I of each quadrupole: distinct per row so that a replay into the wrong row shows.
double Transfer(int a, int b, int m, int n) { return 2.0 + 0.5 * a + 0.25 * b + 0.125 * m + 0.0625 * n; }

// The instrument's line, which fails with something that is no std::exception while
// `fault` is set.
class Faulty : public SgdTransport {
 public:
  Faulty(std::shared_ptr<SgdTransport> line, const bool& fault) : line_(std::move(line)), fault_(fault) {}
  void CancelIo() override { line_->CancelIo(); }
  bool DeviceControl(std::uint32_t code, std::span<const std::uint8_t> input) override {
    if (fault_) throw 7;
    return line_->DeviceControl(code, input);
  }
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    if (fault_) throw 7;
    return line_->Read(buffer, timeout);
  }

 private:
  std::shared_ptr<SgdTransport> line_;
  const bool& fault_;
};

class VivIroPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
    sim_ = std::make_shared<SimulatedInstrument>();
    sim_->Configure([](SimulatedInstrumentConfig& c) {
      c.section1 = 24;
      c.section2 = 24;
      c.transfer = Transfer;
    });
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(true, std::move(prompt));
    page().UseInstrument(
        [this](std::string_view) -> std::shared_ptr<SgdTransport> { return std::make_shared<Faulty>(sim_, fault_); },
        ticks_, true);
    page().SetRawFolder(dir_.path());
    auto* modes = W<QComboBox>("ComboBox21");
    modes->setCurrentIndex(kSwitchUniversal);
    form_->ComboBox21Change();
    ASSERT_NE(page().logic(), nullptr);
    form_->show();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }

  VivIroPage& page() { return form_->vivIroPage(); }
  template <class T>
  T* W(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QToolButton* Button(const char* name) { return W<QToolButton>(name); }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
  int Image(const char* name) { return Button(name)->property("ImageIndex").toInt(); }
  QStringList Items(const char* combo) {
    QStringList out;
    QComboBox* c = W<QComboBox>(combo);
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }

  // 48 electrodes numbered 1..48 and rows of neighbouring quadrupoles, all to be
  // measured, at the lowest current; the protocol grid shows them.
  void Protocol(int rows) {
    SurveyModel& m = form_->model();
    m.Electrodes = testing::Line(48, 5.0);
    for (std::size_t k = 0; k < m.Electrodes.size(); ++k) m.Electrodes[k].label = static_cast<double>(k + 1);
    m.Profiles = {testing::ProfileFrom(m.Electrodes, 0)};
    m.Measurements.clear();
    for (int r = 0; r < rows; ++r) {
      MeasurementRow row = testing::Quad(r, r + 1, r + 2, r + 3);
      row[col::Current] = 0;
      row[col::Selected] = 1;
      m.Measurements.push_back(row);
    }
    FillGrid();
  }
  // The protocol grid shows the rows as the protocol tab fills it.
  void FillGrid() { form_->protocolTab().FillProtocolGrid(1); }
  grid::TExtStringGrid& Grid() { return *form_->findChild<grid::TExtStringGrid*>("ExtStringGrid1"); }

  void Connect() {
    Click("abcToolbarButton2");
    ASSERT_EQ(Image("abcToolbarButton2"), kImageConnected);
  }
  void PulsesOn() {
    Click("abcToolbarButton4");
    W<QComboBox>("ComboBox15")->setCurrentIndex(0);
    Click("abcToolbarButton3");
    ASSERT_EQ(Image("abcToolbarButton3"), kImagePulsesRunning);
  }

  testing::TempDir dir_;
  testing::MessageLanguageScope language_;
  ManualTickSource ticks_;
  std::shared_ptr<SimulatedInstrument> sim_;
  ScriptedPrompt* prompt_ = nullptr;
  bool fault_ = false;
  std::unique_ptr<TForm1> form_;
};

TEST_F(VivIroPageTest, TabShowsItsDesignedControls) {
  EXPECT_EQ(W<QComboBox>("ComboBox13")->currentText(), "5");
  EXPECT_TRUE(W<QCheckBox>("CheckBox15")->isChecked());
  EXPECT_FALSE(W<QCheckBox>("CheckBox19")->isChecked());
  EXPECT_EQ(W<QLineEdit>("Edit11")->text(), "Out.bin");
  EXPECT_EQ(W<QLabel>("Label34")->text(), "Напряжение на нагрузке...");
  EXPECT_EQ(W<QLabel>("Label35")->text(), "Сопротивление...");
  const std::tuple<const char*, int, bool, const char*> buttons[] = {
      {"abcToolbarButton2", kImageNotConnected, true, "Подключение"},
      {"abcToolbarButton4", kImageGeneratorOff, false, "ВКЛ"},
      {"abcToolbarButton3", kImagePulsesStopped, false, "Старт"},
      {"abcToolbarButton6", -1, false, "Регистрация"},
      {"abcToolbarButton7", -1, false, "Назначить"},
  };
  for (const auto& [name, image, enabled, caption] : buttons) {
    if (image >= 0) {
      EXPECT_EQ(Image(name), image) << name;
    }
    EXPECT_EQ(Button(name)->isEnabled(), enabled) << name;
    EXPECT_EQ(Button(name)->text(), QString::fromUtf8(caption)) << name;
  }
  EXPECT_EQ(W<QTabWidget>("PageControl1")->isTabVisible(
                W<QTabWidget>("PageControl1")->indexOf(W<QWidget>("TabSheet9"))),
            true);
  EXPECT_NE(W<QToolButton>("SpeedButton23"), nullptr);
}

// Once connected the electrode lists hold "Не подключен" and the numbers: each
// list is as wide as its longest item.
TEST_F(VivIroPageTest, ElectrodeListsAreAsWideAsTheirLongestItem) {
  Connect();
  form_->show();
  QApplication::processEvents();
  for (const char* name : {"ComboBox16", "ComboBox17", "ComboBox18", "ComboBox19"}) {
    QComboBox* c = W<QComboBox>(name);
    ASSERT_GT(c->count(), 1) << name;
    EXPECT_EQ(c->itemText(0).toStdString(), Message(50)) << name;
    const int need = widgets::NeededTextWidth(c, true);
    EXPECT_GT(need, QFontMetrics(c->font()).horizontalAdvance(c->itemText(0))) << name;
    EXPECT_GE(c->width(), need) << name;
  }
}

// The main window at 1024 x 700 (a 1024-pixel screen) through Connect in either
// language: it keeps its width, its close button stays on the screen, and no
// window of the program needs more than the screen for its contents.
TEST_F(VivIroPageTest, ConnectLeavesEveryWindowWithinA1024PixelScreen) {
  constexpr int kScreen = 1024;
  form_->resize(kScreen, 700);
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet9"));
  for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
  const int before = form_->width();
  ASSERT_LE(before, kScreen);
  Connect();
  for (const char* language : {"Russian1", "English1"}) {
    SCOPED_TRACE(language);
    W<QAction>(language)->trigger();
    for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
    EXPECT_EQ(form_->width(), before) << "the window widened itself";
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || (w->windowFlags() & Qt::Popup) == Qt::Popup) continue;
      EXPECT_LE(w->minimumSizeHint().width(), kScreen) << w->objectName().toStdString();
      EXPECT_LE(w->minimumWidth(), kScreen) << w->objectName().toStdString();
    }
  }
}

TEST_F(VivIroPageTest, ButtonsFollowTheInstrument) {
  Connect();
  EXPECT_EQ(Button("abcToolbarButton2")->text(), "Отключение");
  QStringList expected{"Не подключен"};
  for (int k = 1; k <= 48; ++k) expected << QString::number(k);
  for (const char* list : {"ComboBox16", "ComboBox17", "ComboBox18", "ComboBox19"}) {
    EXPECT_EQ(Items(list), expected) << list;
    EXPECT_EQ(W<QComboBox>(list)->currentIndex(), 0) << list;
  }
  EXPECT_EQ(W<QSpinBox>("SpinEdit1")->value(), 48);
  EXPECT_FALSE(W<QSpinBox>("SpinEdit1")->isEnabled());
  for (const char* b : {"abcToolbarButton4", "abcToolbarButton6", "abcToolbarButton7"})
    EXPECT_TRUE(Button(b)->isEnabled()) << b;

  // A second click while connected does nothing.
  sim_->ClearLog();
  Click("abcToolbarButton2");
  EXPECT_TRUE(sim_->Commands().empty());

  Click("abcToolbarButton4");
  EXPECT_EQ(Image("abcToolbarButton4"), kImageGeneratorOn);
  EXPECT_EQ(Button("abcToolbarButton4")->text(), "ВЫКЛ");
  EXPECT_TRUE(Button("abcToolbarButton3")->isEnabled());
  Click("abcToolbarButton3");
  EXPECT_EQ(Image("abcToolbarButton3"), kImagePulsesRunning);
  EXPECT_EQ(Button("abcToolbarButton3")->text(), "Стоп");

  Click("abcToolbarButton4");
  EXPECT_EQ(Image("abcToolbarButton4"), kImageGeneratorOff);
  EXPECT_EQ(Button("abcToolbarButton4")->text(), "ВКЛ");
  EXPECT_EQ(Image("abcToolbarButton3"), kImagePulsesStopped);
  EXPECT_EQ(Button("abcToolbarButton3")->text(), "Старт");
  EXPECT_FALSE(Button("abcToolbarButton3")->isEnabled());

  QWidget* tab = W<QWidget>("TabSheet9");
  W<QTabWidget>("PageControl1")->setCurrentWidget(tab);
  form_->resize(900, 640);
  testing::SaveScreenshot(form_->grab().toImage(), "viviro_tab");
}

TEST_F(VivIroPageTest, ACommandThatFailsOfAnyKindLeavesThePageTakingCommands) {
  // A failure that is no std::exception passes the command's own catch (the
  // application's last guard shows it): the page's guard must not stay set, or
  // every later command would be refused.
  Connect();
  fault_ = true;
  EXPECT_ANY_THROW(page().abcToolbarButton4Click());
  fault_ = false;
  EXPECT_FALSE(page().Busy());
  sim_->ClearLog();
  Click("abcToolbarButton4");
  EXPECT_FALSE(sim_->Commands().empty()) << "the next command reaches the instrument";
}

TEST_F(VivIroPageTest, StartUpTimerConnectsInModeThree) {
  form_->Timer1Timer();
  EXPECT_EQ(Image("abcToolbarButton2"), kImageConnected);
  EXPECT_FALSE(W<QSpinBox>("SpinEdit1")->isEnabled());
}

TEST_F(VivIroPageTest, LoadTestLabelsAfterARegistrationSetUp) {
  struct Case {
    bool neverStabilise;
    const char* label34;
    const char* label35;
  };
  const Case cases[] = {
      {false, "Напряжение на нагрузке...12 В", "Сопротивление...6000 Ом"},
      {true, "Напряжение на нагрузке...12 В", "Сопротивление...1000000 Ом"},
  };
  sim_->Configure([](SimulatedInstrumentConfig& c) { c.groundingOhms = {3000, 3000}; });
  Connect();
  PulsesOn();
  for (const Case& c : cases) {
    sim_->Configure([&](SimulatedInstrumentConfig& s) { s.neverStabilise = c.neverStabilise; });
    const long before = page().waits()->Polls();
    VivIroTab& tab = *page().logic();
    tab.controls().ComboBox16.itemIndex = 1;
    tab.controls().ComboBox17.itemIndex = 2;
    double r = 0.0;
    // A current that never settled shows its values but is no good load test.
    EXPECT_EQ(tab.MeasureLoadResistance(r), c.neverStabilise);
    EXPECT_EQ(tab.controls().Label34, c.label34);
    EXPECT_EQ(tab.controls().Label35, c.label35);
    if (c.neverStabilise) {
      EXPECT_GE(page().waits()->Polls() - before, 160);  // 8 s of ticks
    }
  }
}

TEST_F(VivIroPageTest, RunCaptionCountsSelectedRowsFromTheCurrentRow) {
  Protocol(6);
  form_->model().Measurements[1][col::Selected] = 0;  // before the current row
  Grid().SetGridCurrentRow(3);
  page().ShowRunCaption();
  EXPECT_EQ(page().runWindow().windowTitle(), "Измерение - 3 1/4");

  form_->model().Measurements[4][col::Selected] = 0;
  page().ShowRunCaption();
  EXPECT_EQ(page().runWindow().windowTitle(), "Измерение - 3 1/3");

  // The upload command of mode 3 shows the window for the protocol page.
  page().SpeedButton8Click();
  EXPECT_TRUE(page().runWindow().isVisible());
  EXPECT_EQ(form_->mainPages()->currentWidget()->objectName(), "TabSheet1");
}

// The protocol grid's own double click starts the run of its current row, and the
// grid then shows the measured voltage.
TEST_F(VivIroPageTest, TheProtocolGridsDoubleClickRunsItsCurrentRow) {
  Protocol(4);
  Connect();
  PulsesOn();
  Grid().SetGridCurrentRow(3);
  const std::string before = Grid().GetCell(10, 3);
  ASSERT_TRUE(Grid().OnDblClick);
  Grid().OnDblClick();
  ASSERT_NE(form_->model().Measurements[2][col::U], MissingValue);
  EXPECT_NE(Grid().GetCell(10, 3), before);
  EXPECT_EQ(form_->model().Measurements[1][col::U], MissingValue);
}

// With the instrument connected, a double click on the chargeability of a measured
// row is a look at its decay: nothing is switched and nothing asked. On another cell
// of that row it asks first, and No measures nothing.
TEST_F(VivIroPageTest, ADoubleClickOnAMeasuredRowsChargeabilityMeasuresNothing) {
  Protocol(4);
  MeasurementRow& row = form_->model().Measurements[1];
  row[col::UI] = 4.303;
  row[col::Eta] = 0.536;
  row[col::IPWindow(1)] = 0.7;
  FillGrid();
  const MeasurementRow before = row;
  Connect();
  sim_->ClearLog();
  ASSERT_TRUE(Grid().MoveCurrentCell(pcol::Eta, 2));
  Grid().OnDblClick();
  EXPECT_TRUE(sim_->Commands().empty());
  EXPECT_TRUE(form_->model().Measurements[1] == before);
  EXPECT_TRUE(prompt_->asked().empty());

  prompt_->AnswerNo();
  ASSERT_TRUE(Grid().MoveCurrentCell(pcol::U, 2));
  Grid().OnDblClick();
  ASSERT_EQ(prompt_->asked().size(), 1u);
  EXPECT_EQ(prompt_->asked()[0].text, MeasuredRowMeasureQuestion(1));
  EXPECT_TRUE(prompt_->asked()[0].noByDefault);
  EXPECT_TRUE(sim_->Commands().empty());
  EXPECT_TRUE(form_->model().Measurements[1] == before);
  EXPECT_EQ(page().runWindow().StatusPanel(1), "");
  EXPECT_TRUE(prompt_->unexpected().empty());
}

TEST_F(VivIroPageTest, DoubleClickMeasuresTheCurrentRowOnlyWhenConnected) {
  Protocol(4);
  Grid().SetGridCurrentRow(3);
  EXPECT_FALSE(page().ProtocolGridDoubleClick());  // not connected
  EXPECT_EQ(form_->model().Measurements[2][col::Selected], 1.0);

  Connect();
  PulsesOn();
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  const MeasurementRow& row = form_->model().Measurements[2];
  const double expected = Transfer(3, 4, 5, 6) * 2.0;  // U/I x 2 mA
  EXPECT_NEAR(row[col::U], expected, 1e-3 * expected);
  EXPECT_NEAR(row[col::UI], Transfer(3, 4, 5, 6), 1e-3 * Transfer(3, 4, 5, 6));
  EXPECT_GT(row[col::Weight], 0.9);
  EXPECT_EQ(row[col::Selected], 0.0);
  EXPECT_EQ(form_->model().Measurements[1][col::Selected], 1.0);  // other rows untouched

  TForm3& w = page().runWindow();
  EXPECT_EQ(w.windowTitle(), "Измерение - 3 1/1");
  EXPECT_EQ(w.StatusPanel(0), "A 3, B 4, M 5, N 6");
  const vdata& v = page().logic()->recording();
  EXPECT_EQ(w.StatusPanel(1), FloatToStrDigits(v.U, 2, 1) + " " + FloatToStrDigits(v.UI, 2, 1) + " " +
                                  FloatToStrDigits(v.quality, 2, 1));
  // The recording is charted whole; the run stopped the pulses at its end.
  EXPECT_EQ(w.Series1().PointCount(), 20480);
  EXPECT_EQ(w.Series2().PointCount(), 20480);
  EXPECT_EQ(w.Series3().PointCount(), 512);
  EXPECT_EQ(Image("abcToolbarButton3"), kImagePulsesStopped);
  w.resize(700, 500);
  testing::SaveScreenshot(w.grab().toImage(), "viviro_run_window");
}

// A double click on a cell of the protocol grid measures its row and opens no editor
// there; another electrode typed into the measured row afterwards asks first, then
// clears what was measured with the old one. No keeps the row.
TEST_F(VivIroPageTest, TheDoubleClickThatMeasuresOpensNoEditorAndAnElectrodeEditAsks) {
  Protocol(4);
  // A profile of every electrode, active: typed numbers are looked up in it.
  SurveyModel& m = form_->model();
  for (std::size_t k = 0; k < m.Electrodes.size(); ++k) {
    m.Profiles[0].electrodes.push_back(static_cast<std::int32_t>(k));
    m.Electrodes[k].inProfile = 1;
  }
  auto* profiles = W<QComboBox>("ComboBox8");
  profiles->clear();
  profiles->addItem("1");
  profiles->setCurrentIndex(0);
  form_->mainPages()->setCurrentWidget(W<QWidget>("TabSheet1"));
  form_->protocolTab().Split().SetSplitHPos(1000);
  QCoreApplication::processEvents();
  Connect();
  PulsesOn();
  grid::TExtStringGrid& g = Grid();
  auto middle = [&g](int col, int row) {
    const TRect r = g.CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g.ClientOrigin() -
           g.viewport()->geometry().topLeft();
  };
  // Typed into a cell of the grid and ended with Enter in its editor.
  auto type = [&g](int col, int row, const char* text) {
    ASSERT_TRUE(g.MoveCurrentCell(col, row));
    g.setFocus();
    QTest::keyClicks(&g, text);
    ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible());
    QTest::keyClick(g.InplaceEditor()->Control(), Qt::Key_Return);
  };
  auto* status = W<QLabel>("StatusBar1Panel0");
  const auto& rows = form_->model().Measurements;
  for (int gridRow : {1, 2}) {
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, middle(pcol::B, gridRow));
    QCoreApplication::processEvents();
    const MeasurementRow& r = rows[static_cast<std::size_t>(gridRow - 1)];
    ASSERT_NE(r[col::U], MissingValue) << gridRow;
    EXPECT_EQ(r[col::Selected], 0.0);
    EXPECT_FALSE(g.EditorVisible()) << "no editor on the measured row";
    EXPECT_EQ(g.GetCell(pcol::U, gridRow), FloatToStrDigits(r[col::U], 2, 1));
  }
  EXPECT_TRUE(status->text().endsWith("2/4")) << status->text().toStdString();

  // Yes: B = 7, the values measured with B = 2 are gone, the row is to be measured.
  prompt_->AnswerYes();
  type(pcol::B, 1, "7");
  QCoreApplication::processEvents();
  ASSERT_EQ(prompt_->asked().size(), 1u);
  EXPECT_EQ(prompt_->asked()[0].text, MeasuredRowEditQuestion(0));
  const MeasurementRow& first = rows[0];
  EXPECT_EQ(first[col::B], 6);
  for (int c : {col::U, col::UI, col::Rho, col::Weight, col::LineResistance}) EXPECT_EQ(first[c], MissingValue) << c;
  EXPECT_EQ(first[col::Selected], 1.0);
  EXPECT_EQ(g.GetCell(pcol::B, 1), "7");
  EXPECT_EQ(g.GetCell(pcol::U, 1), g.GetCell(pcol::U, 3)) << "shown as the unmeasured rows";
  EXPECT_EQ(g.GetCell(pcol::Rho, 1), g.GetCell(pcol::Rho, 3));
  EXPECT_EQ(status->text().toStdString(), FormatSelectionStatus(form_->model()));
  EXPECT_TRUE(status->text().endsWith("3/4")) << status->text().toStdString();

  // No: row 2 keeps its electrodes and its measurement.
  const MeasurementRow second = rows[1];
  prompt_->AnswerNo();
  type(pcol::M, 2, "9");
  QCoreApplication::processEvents();
  ASSERT_EQ(prompt_->asked().size(), 2u);
  EXPECT_TRUE(rows[1] == second);
  EXPECT_EQ(g.GetCell(pcol::M, 2), "4");
  EXPECT_FALSE(g.EditorVisible());
  EXPECT_TRUE(status->text().endsWith("3/4")) << status->text().toStdString();
  EXPECT_TRUE(prompt_->unexpected().empty());
}

// The tab's controls with the handlers they run, in the order an operator uses
// them (the rest of the main window's commands are in command_table_test).
TEST_F(VivIroPageTest, EveryControlOfTheTabRunsItsHandler) {
  Protocol(4);
  for (std::size_t k = 0; k < 4; ++k) form_->model().Measurements[k][col::LineResistance] = 6000.0 + k;
  struct Command {
    const char* control;
    const char* handler;
    std::function<void()> effect;
  };
  const std::vector<Command> commands = {
      {"SpeedButton23", "SpeedButton23Click", [&] { EXPECT_TRUE(page().groundingWindow().isVisible()); }},
      {"abcToolbarButton2", "abcToolbarButton2Click", [&] { EXPECT_EQ(Image("abcToolbarButton2"), kImageConnected); }},
      {"abcToolbarButton4", "abcToolbarButton4Click",
       [&] { EXPECT_EQ(Image("abcToolbarButton4"), kImageGeneratorOn); }},
      {"abcToolbarButton3", "abcToolbarButton3Click",
       [&] { EXPECT_EQ(Image("abcToolbarButton3"), kImagePulsesRunning); }},
      {"abcToolbarButton6", "abcToolbarButton6Click", [&] { EXPECT_FALSE(sim_->Commands().empty()) << "recorded"; }},
      {"abcToolbarButton7", "abcToolbarButton7Click",
       [&] {
         EXPECT_TRUE(sim_->Commands().empty()) << "does nothing";
         EXPECT_TRUE(prompt_->asked().empty());
       }},
  };
  W<QComboBox>("ComboBox15")->setCurrentIndex(0);
  for (const Command& c : commands) {
    SCOPED_TRACE(std::string(c.control) + " -> " + c.handler);
    sim_->ClearLog();
    Click(c.control);
    c.effect();
  }
}

// A measured row leaves the rows to measure: the status line counts one fewer.
TEST_F(VivIroPageTest, AMeasuredRowLeavesTheStatusLineCount) {
  Protocol(4);
  Grid().SetGridCurrentRow(3);
  auto* status = W<QLabel>("StatusBar1Panel0");
  QCoreApplication::processEvents();
  ASSERT_TRUE(status->text().endsWith("4/4")) << status->text().toStdString();
  Connect();
  PulsesOn();
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  ASSERT_EQ(form_->model().Measurements[2][col::Selected], 0.0);
  QCoreApplication::processEvents();
  EXPECT_EQ(status->text().toStdString(), FormatSelectionStatus(form_->model()));
  EXPECT_TRUE(status->text().endsWith("3/4")) << status->text().toStdString();
}

// A row measured beside rows read with U/I only, or in a plan: the value column
// keeps one quantity under its header (the new row's U/I beside the others' U/I,
// or voltages under the voltage header), and the status line shows the row's new
// values as soon as they are stored, without another row being clicked.
TEST_F(VivIroPageTest, AMeasuredRowShowsTheColumnsQuantityAndItsNewValuesInTheStatusLine) {
  struct Case {
    const char* what;
    bool othersRead;  // the other rows hold U/I read from a file, no voltage
    int header;       // message
    int shown;        // the measured row's column the grid shows
  } cases[] = {
      {"beside rows read with U/I", true, 4, col::UI},
      {"in a plan", false, 5, col::U},
  };
  Connect();
  Click("abcToolbarButton4");  // the generator
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Protocol(4);
    if (c.othersRead) {
      for (int r : {0, 1, 3}) form_->model().Measurements[static_cast<std::size_t>(r)][col::UI] = 2.5;
      FillGrid();
      ASSERT_EQ(Grid().ColumnHeaders()[pcol::U], Message(4));
    }
    W<QComboBox>("ComboBox15")->setCurrentIndex(0);
    if (Image("abcToolbarButton3") != kImagePulsesRunning) Click("abcToolbarButton3");
    ASSERT_EQ(Image("abcToolbarButton3"), kImagePulsesRunning);
    Grid().SetGridCurrentRow(3);
    auto* status = W<QLabel>("StatusBar1Panel2");
    const QString before = status->text();
    ASSERT_TRUE(page().ProtocolGridDoubleClick());
    const MeasurementRow& row = form_->model().Measurements[2];
    ASSERT_NE(row[col::U], MissingValue);
    ASSERT_NE(row[col::UI], MissingValue);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid().ColumnHeaders()[pcol::U], Message(c.header));
    EXPECT_EQ(Grid().GetCell(pcol::U, 3), FloatToStrDigits(row[c.shown], 2, 1));
    if (c.othersRead) {
      EXPECT_EQ(Grid().GetCell(pcol::U, 1), "2.500");
    }
    EXPECT_EQ(Grid().GridCurrentRow(), 3);
    EXPECT_EQ(status->text().toStdString(), FormatRowStatus(row, form_->switchMode().Tables().CurrentList));
    EXPECT_NE(status->text(), before);
  }
}

// An RUD cable (numbered 0..23) taken into the VIV-IRO mode: the switch offers to
// number it 1..24. Kept as it is, a row with electrode 0 is said before the run
// (the start of measuring lists it, the double click names it) and not switched;
// numbered anew, the same row is measured.
TEST_F(VivIroPageTest, ACableNumberedFromZeroIsOfferedOneBasedNumbersAndItsRowsAreSaid) {
  for (bool renumber : {false, true}) {
    SCOPED_TRACE(renumber);
    form_->model().Measurements.clear();
    W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchRudMn);
    form_->ComboBox21Change();
    SurveyModel& m = form_->model();
    m.Electrodes = testing::Line(24, 5.0);
    for (std::size_t k = 0; k < m.Electrodes.size(); ++k) m.Electrodes[k].label = static_cast<double>(k);
    m.Profiles = {testing::ProfileFrom(m.Electrodes, 0)};
    const std::size_t asked = prompt_->asked().size();
    if (renumber) {
      prompt_->AnswerYes();
    } else {
      prompt_->AnswerNo();
    }
    W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchUniversal);
    form_->ComboBox21Change();
    ASSERT_EQ(prompt_->asked().size(), asked + 1);
    EXPECT_EQ(prompt_->asked().back().text,
              "Электроды косы пронумерованы с 0, а прибор VIV-IRO нумерует электроды с 1: строки с электродом 0 "
              "измерить нельзя. Перенумеровать косу 1…24?");
    EXPECT_EQ(m.Electrodes.front().label, renumber ? 1.0 : 0.0);
    EXPECT_EQ(m.Electrodes.back().label, renumber ? 24.0 : 23.0);
    for (int r = 0; r < 2; ++r) {
      MeasurementRow row = testing::Quad(4 * r, 4 * r + 1, 4 * r + 2, 4 * r + 3);
      row[col::Current] = 0;
      row[col::Selected] = 1;
      m.Measurements.push_back(row);
    }
    FillGrid();
    EXPECT_EQ(Grid().GetCell(1, 1), renumber ? "1" : "0") << "the grid names the electrodes by their numbers";
    Connect();
    const std::size_t shown = prompt_->Messages().size();
    // Kept from 0, the cable is offered its numbers once more as measuring starts;
    // No again goes on as before.
    const std::size_t offered = prompt_->asked().size();
    if (!renumber) prompt_->AnswerNo();
    Click("SpeedButton8");  // "Начать измерения"
    const auto questions = std::count_if(prompt_->asked().begin() + static_cast<std::ptrdiff_t>(offered),
                                         prompt_->asked().end(),
                                         [](const auto& a) { return a.kind == ScriptedPrompt::Kind::YesNo; });
    EXPECT_EQ(questions, renumber ? 0 : 1);
    std::vector<std::string> messages = prompt_->Messages();
    if (renumber) {
      EXPECT_EQ(messages.size(), shown);
    } else {
      ASSERT_EQ(messages.size(), shown + 1);
      EXPECT_EQ(messages.back(),
                "Строки, отмеченные для измерения, которые нельзя измерить (1 из 2):\nстрока 1 (A 0, B 1, M 2, N 3): "
                "у прибора нет электрода 0 (его электроды 1…48)");
    }
    Grid().SetGridCurrentRow(1);
    ASSERT_TRUE(page().ProtocolGridDoubleClick());
    messages = prompt_->Messages();
    const MeasurementRow& measured = m.Measurements[0];
    if (renumber) {
      EXPECT_NE(measured[col::U], MissingValue);
      EXPECT_EQ(measured[col::Selected], 0.0);
    } else {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages.back(),
                "Строку 1 (A 0, B 1, M 2, N 3) нельзя измерить: у прибора нет электрода 0 (его электроды 1…48).");
      EXPECT_EQ(measured[col::U], MissingValue);
      EXPECT_EQ(measured[col::Selected], 1.0);
      EXPECT_EQ(page().runWindow().StatusPanel(1), "") << "no \"* * *\" for a row that was never measured";
    }
    EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
    page().runWindow().hide();
  }
}

// A cable numbered from 0 that is in the VIV-IRO mode so (read from a file, typed,
// or kept at the mode switch) is offered its numbers 1..n by "Начать измерения",
// which goes on after either answer in the same press: the rows the instrument
// still cannot take are said, and the run window opens. A cable of 64 electrodes
// on the instrument's 48 keeps its rows above 48 unmeasurable either way.
TEST_F(VivIroPageTest, StartMeasurementsOffersNumbersFromOneAndGoesOnAfterEitherAnswer) {
  Connect();
  for (bool renumber : {true, false}) {
    SCOPED_TRACE(renumber);
    SurveyModel& m = form_->model();
    m.Electrodes = testing::Line(64, 5.0);
    for (std::size_t k = 0; k < m.Electrodes.size(); ++k) m.Electrodes[k].label = static_cast<double>(k);
    m.Profiles = {testing::ProfileFrom(m.Electrodes, 0)};
    m.Measurements.clear();
    for (int first : {0, 50}) {
      MeasurementRow row = testing::Quad(first, first + 1, first + 2, first + 3);
      row[col::Current] = 0;
      row[col::Selected] = 1;
      m.Measurements.push_back(row);
    }
    FillGrid();
    page().runWindow().hide();
    const std::size_t asked = prompt_->asked().size();
    const std::size_t shown = prompt_->Messages().size();
    if (renumber) {
      prompt_->AnswerYes();
    } else {
      prompt_->AnswerNo();
    }
    Click("SpeedButton8");  // "Начать измерения"
    ASSERT_GT(prompt_->asked().size(), asked);
    EXPECT_EQ(prompt_->asked()[asked].text,
              "Электроды косы пронумерованы с 0, а прибор VIV-IRO нумерует электроды с 1: строки с электродом 0 "
              "измерить нельзя. Перенумеровать косу 1…64?");
    EXPECT_EQ(m.Electrodes.front().label, renumber ? 1.0 : 0.0);
    EXPECT_EQ(m.Electrodes.back().label, renumber ? 64.0 : 63.0);
    EXPECT_EQ(Grid().GetCell(1, 1), renumber ? "1" : "0") << "the grid names the electrodes by their numbers";
    const std::vector<std::string> messages = prompt_->Messages();
    ASSERT_EQ(messages.size(), shown + 1);
    EXPECT_EQ(messages.back(),
              renumber ? "Строки, отмеченные для измерения, которые нельзя измерить (1 из 2):\n"
                         "строка 2 (A 51, B 52, M 53, N 54): у прибора нет электрода 51 (его электроды 1…48)"
                       : "Строки, отмеченные для измерения, которые нельзя измерить (2 из 2):\n"
                         "строка 1 (A 0, B 1, M 2, N 3): у прибора нет электрода 0 (его электроды 1…48)\n"
                         "строка 2 (A 50, B 51, M 52, N 53): у прибора нет электрода 50 (его электроды 1…48)");
    EXPECT_TRUE(page().runWindow().isVisible()) << "the command goes on to the run window";
    EXPECT_TRUE(page().runWindow().windowTitle().startsWith("Измерение - 1 1/"))
        << page().runWindow().windowTitle().toStdString();
    EXPECT_TRUE(prompt_->unexpected().empty()) << ::testing::PrintToString(prompt_->unexpected());
  }
  page().runWindow().hide();
}

TEST_F(VivIroPageTest, RecordedRunReplaysIntoAFreshProtocol) {
  Protocol(3);
  for (const char* name : {"Out.bin", "Out_1.bin"}) std::ofstream(dir_.path() / name) << "x";
  W<QCheckBox>("CheckBox19")->setChecked(true);
  Connect();
  PulsesOn();
  Grid().SetGridCurrentRow(2);
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  const double u = form_->model().Measurements[1][col::U];
  ASSERT_NE(u, MissingValue);
  const fs::path written = dir_.path() / "Out_2.bin";
  ASSERT_TRUE(fs::exists(written));
  EXPECT_EQ(fs::file_size(written), 7u * 8 + 20480u * 16);

  // A fresh copy of the protocol gets the same U from the record.
  Protocol(3);
  page().chooseReplayFile = [&] { return std::optional<fs::path>(written); };
  QTest::mouseClick(page().runWindow().findChild<QToolButton*>("abcToolbarButton3"), Qt::LeftButton);
  EXPECT_NEAR(form_->model().Measurements[1][col::U], u, 1e-9 * std::fabs(u));
  EXPECT_EQ(form_->model().Measurements[0][col::U], MissingValue);
  EXPECT_EQ(page().runWindow().StatusPanel(0), "1 2 3 4");
  EXPECT_TRUE(prompt_->Messages().empty());

  // A record that matches no row changes no row.
  form_->model().Measurements.erase(form_->model().Measurements.begin() + 1);
  const MeasurementTable before = form_->model().Measurements;
  QTest::mouseClick(page().runWindow().findChild<QToolButton*>("abcToolbarButton3"), Qt::LeftButton);
  EXPECT_TRUE(form_->model().Measurements == before);
}

TEST_F(VivIroPageTest, MeasuredValuesSurviveSaveAndReopen) {
  Protocol(3);
  Connect();
  PulsesOn();
  Grid().SetGridCurrentRow(1);
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  const MeasurementRow measured = form_->model().Measurements[0];
  ASSERT_NE(measured[col::U], MissingValue);

  FileControls controls;
  controls.switchMode.Apply(kSwitchUniversal, true);  // the form's mode
  FileSettings settings;
  settings.vivIroVariant = true;
  FileContext ctx{form_->model(), controls, *prompt_, settings};
  const fs::path project = dir_.path() / "measured.qkp";
  ASSERT_TRUE(SaveByExtension(ctx, project).done);
  form_->model().Measurements.clear();
  prompt_->AnswerChoice(Prompt::Answer::No);  // the emptied table is let go
  form_->FileMenuOpens1Action(project.string());
  ASSERT_EQ(form_->model().Measurements.size(), 3u);
  const MeasurementRow& back = form_->model().Measurements[0];
  for (int c : {col::U, col::UI, col::Weight, col::Selected, col::LineResistance, col::Current})
    EXPECT_NEAR(back[c], measured[c], 1e-4 * std::max(1.0, std::fabs(measured[c]))) << c;  // 4 decimals
  EXPECT_EQ(form_->model().Measurements[1][col::U], MissingValue);
}

// A row measured by a double click whose ρк is longer than every number before it
// (32986.6 where the column was fitted to three digits): its columns grow, and the
// grid shows every value of the row whole.
TEST_F(VivIroPageTest, AMeasuredRowsLongerNumbersShowWhole) {
  sim_->Configure([](SimulatedInstrumentConfig& c) {
    c.transfer = [](int, int, int, int) { return 350.123456; };
  });
  Protocol(3);
  Connect();
  PulsesOn();
  Grid().SetGridCurrentRow(1);
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  ASSERT_NE(form_->model().Measurements[0][col::U], MissingValue);
  QApplication::processEvents();
  const int row = 1;
  ASSERT_GE(Grid().GetCell(pcol::Rho, row).size(), 7u) << Grid().GetCell(pcol::Rho, row);
  for (int c = pcol::Profile; c < pcol::Count; ++c)
    EXPECT_FALSE(Grid().ShownCellText(c, row).endsWith(QChar(0x2026)))
        << c << ": " << Grid().ShownCellText(c, row).toStdString();
}

TEST_F(VivIroPageTest, CancelAtBadStabilisationStopsThePulsesAndTheRun) {
  Protocol(2);
  Connect();
  PulsesOn();
  form_->model().Measurements[0][col::Current] = 3;
  sim_->Configure([](SimulatedInstrumentConfig& c) { c.loadTestError = true; });
  prompt_->AnswerChoice(Prompt::Answer::Cancel);
  Grid().SetGridCurrentRow(1);
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  // The failed load test's own message, then the question.
  ASSERT_EQ(prompt_->asked().size(), 2u);
  EXPECT_EQ(prompt_->asked()[0].kind, ScriptedPrompt::Kind::Message);
  EXPECT_EQ(prompt_->asked()[0].text, SgdErrorText(kSgdErrElectrodes).text);
  EXPECT_EQ(prompt_->asked()[1].kind, ScriptedPrompt::Kind::YesNoCancel);
  EXPECT_EQ(prompt_->asked()[1].text, Message(61));
  EXPECT_TRUE(prompt_->unexpected().empty());
  EXPECT_TRUE(page().runState().stopFlag);
  EXPECT_EQ(Image("abcToolbarButton3"), kImagePulsesStopped);
  EXPECT_EQ(form_->model().Measurements[0][col::Selected], 1.0);
}

TEST_F(VivIroPageTest, GroundingFromDataDrawsOnlyTestedElectrodes) {
  Protocol(4);
  const double r[] = {20000.0, 6000.0, 400.0, 8.0};
  for (std::size_t k = 0; k < 4; ++k) form_->model().Measurements[k][col::LineResistance] = r[k];
  Click("SpeedButton23");
  GroundingWindow& g = page().groundingWindow();
  EXPECT_TRUE(g.isVisible());
  EXPECT_EQ(g.windowTitle(), "Сопротивления электродов");
  EXPECT_FALSE(g.Chart().Legend().Visible());
  EXPECT_TRUE(g.Chart().LeftAxis().Logarithmic());
  // Rows 1..3 tie electrodes 1..4; the 8 ohm row adds nothing (electrode 5 has no bar).
  chart::TBarSeries& bars = g.Bars();
  ASSERT_EQ(bars.PointCount(), 4);
  const std::vector<GroundingBar> expected = GroundingFromData(form_->model());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bars.XValue(i), expected[static_cast<std::size_t>(i)].x);
    EXPECT_NEAR(bars.YValue(i), expected[static_cast<std::size_t>(i)].ohms, 1e-9);
    EXPECT_EQ(bars.ValueColor(i), GroundingColourValue(expected[static_cast<std::size_t>(i)].colour));
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(bars.ValueColor(i), GroundingColourValue(GroundingBarColour(bars.YValue(i)))) << i;
  g.resize(600, 400);
  testing::SaveScreenshot(g.grab().toImage(), "viviro_grounding_window");
}

// The status line says the live test's share from its start to its end: the last
// pair done shows 100 %, which stays once the test is over.
TEST_F(VivIroPageTest, LiveGroundingTestMeasuresPairsAndLeavesItsEndOnTheStatusPanel) {
  sim_->Configure([](SimulatedInstrumentConfig& c) {
    c.section1 = 4;
    c.section2 = 0;
    c.groundingOhms = {600, 12000, 3000, 7000};
  });
  Connect();
  auto* panel = W<QLabel>("StatusBar1Panel1");
  panel->setText("kept");
  // What the panel shows while the pairs are measured (the waits let timers run).
  QStringList shown;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (shown.isEmpty() || shown.back() != panel->text()) shown << panel->text();
  });
  watch.start();
  Click("SpeedButton23");
  watch.stop();
  const QString test = QString::fromStdString(Message(59));
  // Said as the test starts, before the first pair is measured.
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.front(), test + "0%") << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(test + "33%")) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(test + "66%")) << shown.join('|').toStdString();
  EXPECT_EQ(panel->text(), test + "100%");
  QApplication::processEvents();  // the bars' window shown, its events handled
  EXPECT_EQ(panel->text(), test + "100%") << "the end stays";
  EXPECT_EQ(page().groundingWindow().Bars().PointCount(), 4);
  EXPECT_EQ(Image("abcToolbarButton3"), kImagePulsesStopped);
}

// Another survey opened while the run window shows: nothing of the row measured
// before stays on it, and its caption counts the rows of the new survey.
TEST_F(VivIroPageTest, TheRunWindowFollowsTheSurveyOpenedNext) {
  ScriptedFileChooser chooser;
  form_->fileCommands().setChooser(&chooser);
  Protocol(7);
  const fs::path next = dir_.path() / "next.qkp";
  chooser.AnswerFile(next.string(), 1);
  form_->fileCommands().SpeedButton2Click();
  ASSERT_TRUE(fs::exists(next));
  Protocol(4);
  TForm3& w = page().runWindow();
  Click("SpeedButton8");
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle().toStdString(), "Измерение - 1 1/4");
  Connect();
  PulsesOn();
  Grid().SetGridCurrentRow(2);
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  ASSERT_EQ(w.windowTitle().toStdString(), "Измерение - 2 1/1");
  ASSERT_FALSE(w.StatusPanel(0).empty());
  ASSERT_FALSE(w.StatusPanel(1).empty());
  ASSERT_GT(w.Series1().PointCount(), 0);
  ASSERT_GT(w.Series3().PointCount(), 0);

  prompt_->AnswerChoice(Prompt::Answer::No);  // the measured survey is not saved
  chooser.AnswerFile(next.string(), 1);
  form_->fileCommands().SpeedButton1Click();
  ASSERT_EQ(form_->model().Measurements.size(), 7u);
  EXPECT_TRUE(w.isVisible()) << "the survey opened is measured in the same mode";
  // Every row of the new survey is to be measured: from the grid's current row on.
  const int row = Grid().GridCurrentRow();
  EXPECT_EQ(w.windowTitle().toStdString(), "Измерение - " + std::to_string(row) + " 1/" + std::to_string(8 - row));
  for (int panel : {0, 1}) EXPECT_EQ(w.StatusPanel(panel), "") << "status panel " << panel;
  for (chart::TLineSeries* s : {&w.Series1(), &w.Series2(), &w.Series3()})
    EXPECT_EQ(s->PointCount(), 0) << s->objectName().toStdString();
  EXPECT_TRUE(prompt_->unexpected().empty()) << prompt_->unexpected().front();
}

// The run window's Stop has something to stop only while a measurement runs: it is
// disabled when the upload opens the window, after connecting and starting the
// pulses, and again once the row is measured.
TEST_F(VivIroPageTest, RunWindowsStopIsEnabledOnlyWhileAMeasurementRuns) {
  Protocol(2);
  TForm3& w = page().runWindow();
  QToolButton* stop = w.findChild<QToolButton*>("abcToolbarButton2");
  ASSERT_NE(stop, nullptr);
  Click("SpeedButton8");
  QApplication::processEvents();
  ASSERT_TRUE(w.isVisible());
  EXPECT_FALSE(stop->isEnabled()) << "nothing to stop after the upload";
  Connect();
  PulsesOn();
  EXPECT_FALSE(stop->isEnabled()) << "nothing to stop between commands";
  bool enabledDuring = false;
  sim_->Configure([](SimulatedInstrumentConfig& c) { c.busyReplies = 6; });
  QTimer::singleShot(0, [&] { enabledDuring = stop->isEnabled(); });
  Grid().SetGridCurrentRow(1);
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  EXPECT_TRUE(enabledDuring) << "the measurement could not be stopped";
  EXPECT_FALSE(stop->isEnabled()) << "the measurement is over";
  EXPECT_FALSE(page().runState().stopFlag);
}

// The run window belongs to switch mode 3: leaving it for any RUD mode closes the
// window, and there the protocol grid's double click measures nothing, even with
// the instrument still connected.
TEST_F(VivIroPageTest, LeavingModeThreeClosesTheRunWindowAndItsDoubleClickMeasuresNoMore) {
  TForm3& w = page().runWindow();
  auto* modes = W<QComboBox>("ComboBox21");
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    if (modes->currentIndex() != kSwitchUniversal) {
      form_->model().Measurements.clear();
      modes->setCurrentIndex(kSwitchUniversal);
      form_->ComboBox21Change();
    }
    Protocol(4);
    if (mode == 0) {
      Connect();
      PulsesOn();
    }
    Click("SpeedButton8");
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    prompt_->AnswerYes();  // the protocol may change with the mode
    modes->setCurrentIndex(mode);
    form_->ComboBox21Change();
    ASSERT_EQ(form_->switchMode().Mode(), mode);
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible()) << "the run window outlived its mode";
    Grid().SetGridCurrentRow(2);
    ASSERT_TRUE(Grid().OnDblClick);
    Grid().OnDblClick();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(form_->model().Measurements[1][col::U], MissingValue) << "measured in a RUD mode";
    for (const std::string& m : prompt_->Messages())
      EXPECT_EQ(m.find("слишком коротка"), std::string::npos) << m;
    EXPECT_TRUE(prompt_->unexpected().empty());
  }
}

// Leaving mode 3 while a row is being measured asks first: No measures on in mode 3,
// Yes stops the measurement, closes the run window and takes the mode.
TEST_F(VivIroPageTest, LeavingModeThreeWhileMeasuringAsksFirst) {
  TForm3& w = page().runWindow();
  auto* modes = W<QComboBox>("ComboBox21");
  Connect();
  PulsesOn();
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Protocol(2);
    sim_->Configure([](SimulatedInstrumentConfig& c) { c.busyReplies = 6; });
    yes ? prompt_->AnswerYes().AnswerYes() : prompt_->AnswerNo();
    bool tried = false;
    QTimer::singleShot(0, [&] {
      tried = true;
      modes->setCurrentIndex(0);
      form_->ComboBox21Change();
    });
    Grid().SetGridCurrentRow(1);
    ASSERT_TRUE(page().ProtocolGridDoubleClick());
    ASSERT_TRUE(tried);
    EXPECT_TRUE(prompt_->AllAnswersUsed());
    EXPECT_TRUE(prompt_->unexpected().empty());
    QApplication::processEvents();
    if (yes) {
      EXPECT_EQ(form_->switchMode().Mode(), 0);
      EXPECT_TRUE(page().runState().stopFlag);
      EXPECT_FALSE(w.isVisible());
      form_->model().Measurements.clear();
      modes->setCurrentIndex(kSwitchUniversal);
      form_->ComboBox21Change();
    } else {
      EXPECT_EQ(form_->switchMode().Mode(), kSwitchUniversal);
      EXPECT_EQ(modes->currentIndex(), kSwitchUniversal);
      EXPECT_TRUE(w.isVisible());
      EXPECT_NE(form_->model().Measurements[0][col::U], MissingValue) << "measured on";
    }
  }
}

// The run window opens at a size whose charts read, beside the main window where
// there is such room and over it otherwise, whatever room the main window leaves.
TEST_F(VivIroPageTest, RunWindowOpensWithReadableCharts) {
  struct Case {
    QRect screen;
    QRect main;
  };
  const Case cases[] = {
      {QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 880)},   // a strip below
      {QRect(0, 0, 1920, 1040), QRect(0, 0, 1700, 1040)},  // a strip beside
      {QRect(0, 0, 1920, 1040), QRect(0, 0, 1024, 700)},   // room beside
      {QRect(0, 0, 1366, 728), QRect(0, 0, 1366, 600)},
      {QRect(0, 0, 1024, 728), QRect(0, 0, 1024, 700)},
      {QRect(0, 0, 1600, 1000), QRect(100, 60, 1400, 880)},  // strips all round
  };
  Protocol(40);
  TForm3& w = page().runWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.main.width()) + " x " + std::to_string(c.main.height()) + " on " +
                 std::to_string(c.screen.width()) + " x " + std::to_string(c.screen.height()));
    const QRect screen = c.screen;
    w.screenArea = [screen] { return screen; };
    form_->setGeometry(c.main);
    QApplication::processEvents();
    Click("SpeedButton8");
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    for (chart::TChart* chart : {&w.Chart1(), &w.Chart2()}) {
      EXPECT_GE(chart->width(), TForm3::kReadableChartWidth) << chart->objectName().toStdString();
      EXPECT_GE(chart->height(), TForm3::kReadableChartHeight) << chart->objectName().toStdString();
    }
    EXPECT_TRUE(screen.contains(w.frameGeometry())) << "on the screen";
    w.hide();
  }
}

// A wait lets the windows repaint but no input through except the run window's Stop.
TEST_F(VivIroPageTest, WaitsBlockInputButStop) {
  Protocol(2);
  Connect();
  PulsesOn();
  int stopsSeen = 0;
  int otherClicks = 0;
  int boxClicks = 0;
  QToolButton* stop = page().runWindow().findChild<QToolButton*>("abcToolbarButton2");
  QToolButton* connectButton = Button("abcToolbarButton2");
  QObject::connect(connectButton, &QToolButton::clicked, [&] { ++otherClicks; });
  // During the recording's waits, click both buttons once.
  bool clicked = false;
  sim_->Configure([](SimulatedInstrumentConfig& c) { c.busyReplies = 6; });
  QTimer::singleShot(0, [&] {
    if (clicked) return;
    clicked = true;
    EXPECT_TRUE(page().waits()->Waiting());
    QTest::mouseClick(connectButton, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    stopsSeen = page().runState().stopFlag ? 1 : 0;
    // A message box shown mid-wait can still be answered.
    QDialog box;
    box.setModal(true);
    auto* ok = new QPushButton("OK", &box);
    QObject::connect(ok, &QPushButton::clicked, [&] { ++boxClicks; });
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    box.hide();
  });
  Grid().SetGridCurrentRow(1);
  page().runWindow().show();
  ASSERT_TRUE(page().ProtocolGridDoubleClick());
  EXPECT_TRUE(clicked);
  EXPECT_EQ(otherClicks, 0);
  EXPECT_EQ(stopsSeen, 1);
  EXPECT_EQ(boxClicks, 1);
  EXPECT_TRUE(page().runState().stopFlag);
  // The stop came before the row's results: panel 1 is not written.
  EXPECT_EQ(page().runWindow().StatusPanel(1), "");
}

// The run window and the grounding results open beside the main window's client
// area, off its menu and tool bar, and stay above the main window only: its
// questions come up above them.
TEST_F(VivIroPageTest, MeasuringWindowsOpenBesideTheClientAreaBelowTheQuestions) {
  form_->resize(1100, 760);
  QApplication::processEvents();
  auto* client = static_cast<QMainWindow&>(*form_).centralWidget();
  ASSERT_NE(client, nullptr);
  const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
  for (QWidget* w : std::initializer_list<QWidget*>{&page().runWindow(), &page().groundingWindow()}) {
    SCOPED_TRACE(w->objectName().toStdString());
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_EQ(w->parentWidget(), form_.get());
    EXPECT_GE(w->frameGeometry().top(), area.top()) << "not over the menu and tool bar";
    EXPECT_GE(w->frameGeometry().left(), area.left());
    w->hide();
  }
}

// At the main window's default size the run window opens beside it, leaving the
// protocol page uncovered; once the user has put it elsewhere it opens there. On a
// screen with no room beside the main window it keeps off the menu and tool bar.
TEST_F(VivIroPageTest, RunWindowOpensBesideTheMainWindowOrWhereTheUserPutIt) {
  form_->move(0, 0);
  form_->resize(1024, 700);
  QApplication::processEvents();
  TForm3& w = page().runWindow();
  w.screenArea = [] { return QRect(0, 0, 1920, 1040); };
  Protocol(4);
  page().SpeedButton8Click();
  QApplication::processEvents();
  ASSERT_TRUE(w.isVisible());
  const QRect main = form_->frameGeometry();
  EXPECT_FALSE(w.frameGeometry().intersects(main)) << "over the main window";
  EXPECT_EQ(w.frameGeometry().left(), main.right() + 1) << "beside it";
  EXPECT_EQ(w.size(), QSize(640, 480));
  QWidget* protocol = W<QWidget>("ExtStringGrid1");
  const QRect grid(protocol->mapToGlobal(QPoint(0, 0)), protocol->size());
  EXPECT_FALSE(w.frameGeometry().intersects(grid)) << "over the protocol";
  w.hide();
  // The user's place is kept, even when the main window moved since.
  w.move(300, 200);
  w.show();
  QApplication::processEvents();
  w.move(320, 240);
  w.hide();
  form_->move(10, 10);
  page().SpeedButton8Click();
  QApplication::processEvents();
  EXPECT_EQ(w.pos(), QPoint(320, 240));
}

TEST_F(VivIroPageTest, RunWindowWithoutRoomBesideTheMainWindowKeepsOffItsBars) {
  form_->resize(1024, 700);
  QApplication::processEvents();
  TForm3& w = page().runWindow();
  w.screenArea = [this] { return form_->frameGeometry(); };
  w.show();
  QApplication::processEvents();
  auto* client = static_cast<QMainWindow&>(*form_).centralWidget();
  EXPECT_GE(w.frameGeometry().top(), client->mapToGlobal(QPoint(0, 0)).y());
  EXPECT_EQ(w.size(), QSize(640, 480));
}

QRect GlobalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

long long Covered(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return static_cast<long long>(both.width()) * both.height();
}

// What a place covers of the row measured, of the value columns ("Ток" to "Вес")
// and of the whole protocol grid, in that order of importance.
std::vector<long long> RunWindowCover(const QRect& place, grid::TExtStringGrid& grid) {
  const QRect whole = GlobalRect(grid);
  const int row = std::max(grid.GridCurrentRow(), 1);
  const TRect cells = grid.CellRectEx(pcol::A, row);
  const TRect first = grid.CellRectEx(pcol::Current, row), last = grid.CellRectEx(pcol::Weight, row);
  const QRect measured = QRect(grid.mapToGlobal(QPoint(0, cells.Top)), QSize(grid.width(), cells.Height()));
  const QRect values(grid.mapToGlobal(QPoint(first.Left, 0)), QSize(last.Right - first.Left, grid.height()));
  return {Covered(place, measured.intersected(whole)), Covered(place, values.intersected(whole)),
          Covered(place, whole)};
}

// Upload in VIV-IRO mode on a screen the main window fills: the run window opens
// over it, below its bars, off the row measured and the value columns wherever
// the screen has such a place (no place on the screen, tried every 8 pixels,
// covers less of them), and covers least of the rest of the grid.
TEST_F(VivIroPageTest, RunWindowOverTheMainWindowKeepsOffTheRowMeasuredAndTheValues) {
  struct Case {
    const char* name;
    QRect screen;
    QSize main;
    int currentRow;
  };
  const Case cases[] = {
      {"1600 x 1000, main window over it all, first row", QRect(0, 0, 1600, 1000), QSize(1600, 1000), 1},
      {"1600 x 1000, a row in the middle", QRect(0, 0, 1600, 1000), QSize(1600, 1000), 14},
      {"1600 x 1000 less a task bar", QRect(0, 0, 1600, 960), QSize(1600, 960), 3},
      {"1920 x 1080, main window over it all", QRect(0, 0, 1920, 1080), QSize(1920, 1080), 5},
      {"1366 x 768", QRect(0, 0, 1366, 768), QSize(1366, 768), 2},
      {"1280 x 1024", QRect(0, 0, 1280, 1024), QSize(1280, 1024), 20},
      {"1024 x 768, default main window", QRect(0, 0, 1024, 768), QSize(1024, 700), 1},
      {"1024 x 768 less a task bar", QRect(0, 0, 1024, 728), QSize(1024, 700), 6},
  };
  Protocol(40);
  TForm3& w = page().runWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect screen = c.screen;
    w.screenArea = [screen] { return screen; };
    form_->move(screen.topLeft());
    form_->resize(c.main);
    QApplication::processEvents();
    Grid().SetGridCurrentRow(c.currentRow);
    QApplication::processEvents();
    Click("SpeedButton8");
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    ASSERT_EQ(Grid().GridCurrentRow(), c.currentRow);
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "on the screen";
    EXPECT_EQ(w.size(), QSize(640, 480)) << "its own size";
    auto* client = static_cast<QMainWindow&>(*form_).centralWidget();
    // The client area's part of the screen and below: off the menu and tool bar.
    const QRect below(GlobalRect(*client).topLeft(), screen.bottomRight());
    EXPECT_GE(frame.top(), below.top()) << "off the menu and tool bar";
    // The frame the placement reckons with (the window manager's, where the
    // platform draws none).
    const QRect placed(frame.topLeft(), WindowFrameSize(w));
    const std::vector<long long> got = RunWindowCover(placed, Grid());
    // No place below the bars covers less of the row and the values.
    const std::vector<long long> gotFirst(got.begin(), got.begin() + 2);
    for (int y = below.top(); y + placed.height() <= below.bottom() + 1; y += 8) {
      for (int x = below.left(); x + placed.width() <= below.right() + 1; x += 8) {
        const std::vector<long long> there = RunWindowCover(QRect(QPoint(x, y), placed.size()), Grid());
        ASSERT_FALSE(std::vector<long long>(there.begin(), there.begin() + 2) < gotFirst)
            << "(" << x << ", " << y << ") covers less than " << placed.x() << ", " << placed.y() << ": "
            << there[0] << "/" << there[1] << " < " << got[0] << "/" << got[1];
      }
    }
    // Of the screen's corners below the bars, none is better in that order.
    for (const QPoint corner : {below.topLeft(), below.topRight() - QPoint(placed.width() - 1, 0),
                                below.bottomLeft() - QPoint(0, placed.height() - 1),
                                below.bottomRight() - QPoint(placed.width() - 1, placed.height() - 1)}) {
      EXPECT_FALSE(RunWindowCover(QRect(corner, placed.size()), Grid()) < got) << corner.x() << "," << corner.y();
    }
    if (c.screen.width() >= 1600) {
      EXPECT_EQ(got[0], 0) << "over the row measured";
      EXPECT_EQ(got[1], 0) << "over the values";
    }
    w.hide();
  }
}

// Where the user put the run window it opens again, and a place off the screen (the
// screen changed since) is brought onto it whole.
TEST_F(VivIroPageTest, RunWindowOpensWhereTheUserPutItKeptOnTheScreen) {
  form_->move(0, 0);
  form_->resize(1024, 700);
  QRect screen(0, 0, 1024, 768);
  TForm3& w = page().runWindow();
  w.screenArea = [&screen] { return screen; };
  w.show();
  QApplication::processEvents();
  EXPECT_FALSE(w.UserPlacement().has_value()) << "its own placement is not the user's";
  w.move(40, 90);
  w.resize(500, 300);
  const QPoint put = w.pos();
  w.close();
  page().SpeedButton8Click();
  QApplication::processEvents();
  EXPECT_EQ(w.pos(), put);
  EXPECT_EQ(w.size(), QSize(500, 300));
  w.hide();
  // A smaller screen: moved and cut to it.
  screen = QRect(0, 0, 600, 250);
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.frameGeometry(), QRect(QPoint(40, 0), QSize(w.frameGeometry().width(), 250)));
  EXPECT_EQ(w.width(), 500);
  w.hide();
}

// The voltage and current traces keep off the frame of the run window's chart.
TEST_F(VivIroPageTest, RunWindowTracesKeepOffTheChartFrame) {
  TForm3& w = page().runWindow();
  w.resize(640, 480);
  vdata v;
  RecordingEvaluation ev;
  for (int i = 0; i < 400; ++i) {
    v.voltage.push_back(100 * std::sin(i / 20.0));
    v.current.push_back(i % 80 < 40 ? 50 : -50);
  }
  ev.voltageMin = -100;
  ev.voltageMax = 100;
  ev.stacked = {1, 2, 3};
  w.ShowRecording(v, ev, false);
  const QImage img = w.Chart1().grab().toImage();
  testing::SaveScreenshot(w.grab().toImage(), "run_window_traces");
  const chart::TRect r = w.Chart1().ChartRect();
  chart::TLineSeries& u = w.Series1();
  chart::TLineSeries& i = w.Series2();
  EXPECT_GE(u.YValueToScreen(100), r.Top + TForm3::kAxisMargin);
  EXPECT_LE(u.YValueToScreen(-100), r.Bottom - TForm3::kAxisMargin);
  EXPECT_GE(i.YValueToScreen(50), r.Top + TForm3::kAxisMargin);
  EXPECT_GE(u.XValueToScreen(0), r.Left + TForm3::kAxisMargin);
  EXPECT_LE(u.XValueToScreen(399), r.Right - TForm3::kAxisMargin);
}

}  // namespace
}  // namespace tarv
