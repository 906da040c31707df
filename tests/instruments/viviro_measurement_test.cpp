/*
 * Drives the VIV-IRO tab and the measurement run against a simulated instrument and compares what
 * reaches the protocol rows, controls, prompts, raw files and command log. The tab turns a row
 * into electrode, load test and recording requests and reduces the recording to U, U/I and a
 * quality; the run adds questions, status texts and raw files, and can replay such files into the
 * rows. Tab, run and tests share one model, prompt and run state, which tests change between
 * calls. The grounding and row problem functions are also tested without an instrument.
 */
#include "instruments/viviro_measurement.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>

#include "instruments/switch_modes.h"
#include "le_doubles.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/protocol_edit.h"
#include "model/protocol_table.h"
#include "platform/file_io.h"
#include "sgd_fixture.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;
using testing::Quad;

// Transfer resistance the simulated ground shows for electrode numbers a, b, m, n:
// different for every set-up, so that a wrong electrode numbering shows.
double Transfer(int a, int b, int m, int n) {
  // The remainder brings the remote number 255 down to the size of the others: 255 % 97 is 61, so
  // 255, 7, 8, 9 gives 1000 / (61 + 14 + 24 + 45), about 6.94 ohm, and not a signal too small to
  // test. Electrodes 1, 2, 3, 4 give 1000 / 34, about 29.41 ohm.
  return 1000.0 / (a % 97 + 2.0 * b + 3.0 * m + 5.0 * n);
}

// Adds a survey, a tab and a run to the simulated instrument of SgdLayerTest. The tab and the run
// work on the fixture's own model, prompt and run state, so a test may assign a new script to the
// prompt or refill the rows at any point and the next call sees it.
class VivIroTest : public testing::SgdLayerTest {
 protected:
  void SetUp() override {
    SgdLayerTest::SetUp();
    sim->Configure([](SimulatedInstrumentConfig& c) {
      c.transfer = Transfer;
      c.noiseMv = 0.01;
    });
    model.Electrodes = testing::Line(48, 5.0);
    for (std::size_t k = 0; k < model.Electrodes.size(); ++k) {
      // The label is the number the instrument switches, and it is one above the index: index 0 is
      // electrode 1. Rows hold indices, requests and raw records hold numbers, so most
      // expectations below add one.
      model.Electrodes[k].label = static_cast<double>(k + 1);
    }
    model.Profiles = {testing::ProfileFrom(model.Electrodes, 0)};
    dir = temp.path();
    // The hooks stand in for the window and only record their calls, in order.
    hooks.refreshProtocolRow = [this](std::size_t row) { refreshed.push_back(row); };
    hooks.fillProtocolGrid = [this] { ++refills; };
    hooks.groundingProgress = [this](int done, int total) { progress.emplace_back(done, total); };
    tab = std::make_unique<VivIroTab>(*layer, ticks, model, prompt, messages, runState, hooks);
    run = std::make_unique<MeasurementRun>(*tab, runState, model, prompt, messages, dir, hooks);
  }
  void TearDown() override {
    // The run was built on the tab, so it goes first. Only then is the raw file closed, which must
    // succeed even if a test never opened it.
    run.reset();
    tab.reset();
    EXPECT_TRUE(runState.rawFile.Close().ok());
  }

  // A row to be measured, at the lowest current.
  std::size_t AddRow(double a, double b, double m, double n, int current = 0) {
    MeasurementRow r = Quad(a, b, m, n);
    r[col::Current] = current;
    // The mark for measuring: MeasureRow sends nothing for a row without it.
    r[col::Selected] = 1;
    model.Measurements.push_back(r);
    return model.Measurements.size() - 1;
  }

  void ConnectTab() {
    tab->abcToolbarButton2Click();
    // A failed assertion leaves only this helper, not the test that called it, whose later steps
    // would still run.
    ASSERT_TRUE(tab->Connected());
  }

  // Connected, generator on, pulses running, and electrodes chosen in the lists.
  void ReadyToRegister(int a, int b, int m, int n) {
    // The order matters: the generator button is enabled by the connection, and the pulse button
    // by the generator.
    ConnectTab();
    tab->abcToolbarButton4Click();
    tab->abcToolbarButton3Click();
    // Item 0 of these lists means not connected, so an item index equals an electrode number and 0
    // leaves the place empty.
    VivIroControls& c = tab->controls();
    c.ComboBox16.itemIndex = a;
    c.ComboBox17.itemIndex = b;
    c.ComboBox18.itemIndex = m;
    c.ComboBox19.itemIndex = n;
  }

  // The sample count of the last recording request.
  std::int64_t LastAcquisitionCount() {
    // The log is walked from its end. Bytes 4 to 7 of a recording request, after the four command
    // bytes, are the sample count; -1 says that no recording was requested.
    const auto requests = sim->Requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if (it->command == kSgdCmdAcquisition) return ReadLe32(it->bytes.data() + 4);
    }
    return -1;
  }

  SurveyModel model;
  ScriptedPrompt prompt;
  // Carries the stop flag, the two status texts and the raw file between the tab and the run.
  RunWindowState runState;
  VivIroHooks hooks;
  // Row indices in the order they were redrawn; a row written twice stands here twice.
  std::vector<std::size_t> refreshed;
  std::vector<std::pair<int, int>> progress;
  int refills = 0;
  testing::TempDir temp;  // unique to this test and this run
  fs::path dir;
  std::unique_ptr<VivIroTab> tab;
  std::unique_ptr<MeasurementRun> run;
};

// ---- buttons ----

TEST_F(VivIroTest, ConnectFillsTheElectrodeListsAndLocksTheCableCount) {
  ConnectTab();
  const VivIroControls& c = tab->controls();
  EXPECT_EQ(tab->DeviceElectrodeCount(), 48);
  EXPECT_EQ(c.abcToolbarButton2.imageIndex, kImageConnected);
  EXPECT_EQ(c.abcToolbarButton2.caption, "Отключение");
  EXPECT_TRUE(c.abcToolbarButton4.enabled);
  EXPECT_TRUE(c.abcToolbarButton6.enabled);
  EXPECT_TRUE(c.abcToolbarButton7.enabled);
  for (const ListState* list : {&c.ComboBox16, &c.ComboBox17, &c.ComboBox18, &c.ComboBox19}) {
    // The 48 electrodes plus the leading item for no electrode make 49, which keeps the item index
    // equal to the electrode number.
    ASSERT_EQ(list->items.size(), 49u);
    EXPECT_EQ(list->items[0], "Не подключен");
    EXPECT_EQ(list->items[1], "1");
    EXPECT_EQ(list->items[48], "48");
    EXPECT_EQ(list->itemIndex, 0);
  }
  // The cable count takes the instrument's 48 and is locked while connected, so it cannot drift
  // away from the lists.
  EXPECT_EQ(c.SpinEdit1, 48);
  EXPECT_FALSE(c.SpinEdit1Enabled);

  // Connected: a second click does nothing.
  sim->ClearLog();
  tab->abcToolbarButton2Click();
  EXPECT_TRUE(sim->Commands().empty());
}

TEST_F(VivIroTest, ConnectThatFailsLeavesTheTabAsItWas) {
  // Refused result requests make connecting fail. The lists must then stay empty, because items in
  // them would suggest an instrument that is not there.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.refuseAfter = {{kSgdCmdResult, 0}}; });
  tab->abcToolbarButton2Click();
  EXPECT_FALSE(tab->Connected());
  EXPECT_EQ(tab->controls().abcToolbarButton2.imageIndex, kImageNotConnected);
  EXPECT_TRUE(tab->controls().ComboBox16.items.empty());
  EXPECT_EQ(Shown(), std::vector<int>{kSgdErrNoAnswer});
}

TEST_F(VivIroTest, GeneratorAndPulseButtonsFollowTheInstrument) {
  ConnectTab();
  VivIroControls& c = tab->controls();
  tab->abcToolbarButton4Click();
  EXPECT_EQ(c.abcToolbarButton4.imageIndex, kImageGeneratorOn);
  EXPECT_EQ(c.abcToolbarButton4.caption, "ВЫКЛ");
  EXPECT_TRUE(c.abcToolbarButton3.enabled);

  c.ComboBox15 = 3;  // 20 mA
  c.ComboBox5 = 5;
  c.RadioGroup1 = 0;  // with pause
  tab->abcToolbarButton3Click();
  EXPECT_EQ(c.abcToolbarButton3.imageIndex, kImagePulsesRunning);
  EXPECT_EQ(c.abcToolbarButton3.caption, "Стоп");
  EXPECT_EQ(tab->GeneratorCurrent(), 0.02);
  EXPECT_EQ(tab->GeneratorCurrentIndex(), 3);
  // The tab's choices as they arrive at the instrument: frequency item 5 goes out unchanged, while
  // the current goes out as its index plus one, so item 3 becomes level 4. The third 1 comes from
  // choosing the pulses with pause.
  EXPECT_EQ(sim->Generator(), (SgdGeneratorBlock{1, 1, 1, 5, 4}));

  tab->abcToolbarButton3Click();
  EXPECT_EQ(c.abcToolbarButton3.imageIndex, kImagePulsesStopped);
  EXPECT_EQ(c.abcToolbarButton3.caption, "Старт");

  // Switching the generator off while the pulses run stops them too.
  tab->abcToolbarButton3Click();
  ASSERT_EQ(c.abcToolbarButton3.imageIndex, kImagePulsesRunning);
  tab->abcToolbarButton4Click();
  EXPECT_EQ(c.abcToolbarButton4.imageIndex, kImageGeneratorOff);
  EXPECT_EQ(c.abcToolbarButton4.caption, "ВКЛ");
  EXPECT_EQ(c.abcToolbarButton3.imageIndex, kImagePulsesStopped);
  EXPECT_FALSE(c.abcToolbarButton3.enabled);
  EXPECT_FALSE(layer->LastState().Running());
}

TEST_F(VivIroTest, PulseButtonFollowsPulsesThatStoppedAtTheInstrument) {
  ConnectTab();
  tab->abcToolbarButton4Click();
  tab->abcToolbarButton3Click();
  ASSERT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesRunning);
  sim->Configure([](SimulatedInstrumentConfig& c) { c.generatorReplies = 0; });
  // Sent past the tab and the layer, this stops the pulses while the button still shows them
  // running. The click that follows is therefore a stop which the instrument refuses, and the
  // button has to follow what the instrument does, not what was clicked.
  sim->DeviceControl(kSgdControlCode, SgdGeneratorRequest({1, 0, 0, 0xFF, 0xFF}));
  tab->abcToolbarButton3Click();  // the stop is refused: nothing runs
  EXPECT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesStopped);
  // The next click starts them again.
  tab->abcToolbarButton3Click();
  EXPECT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesRunning);
}

TEST_F(VivIroTest, PulsesNeedACurrent) {
  ConnectTab();
  tab->abcToolbarButton4Click();
  // -1 means nothing is chosen. The click has to end before any request, since there is no level
  // to send.
  tab->controls().ComboBox15 = -1;
  sim->ClearLog();
  tab->abcToolbarButton3Click();
  EXPECT_TRUE(sim->Commands().empty());
  EXPECT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesStopped);
}

TEST_F(VivIroTest, LoadTestLabels) {
  ConnectTab();
  tab->abcToolbarButton4Click();
  tab->abcToolbarButton3Click();
  tab->controls().ComboBox16.itemIndex = 4;
  tab->controls().ComboBox17.itemIndex = 5;
  double r = 0.0;
  // The return value is true on failure, so false means a good test, with the ohms in r. 4 V at
  // the lowest current, 0.002 A, gives 2000 ohm.
  EXPECT_FALSE(tab->MeasureLoadResistance(r));
  EXPECT_EQ(r, 2000.0);
  EXPECT_EQ(tab->LastLoadResistance(), 2000.0);
  EXPECT_EQ(tab->controls().Label34, "Напряжение на нагрузке...4 В");
  EXPECT_EQ(tab->controls().Label35, "Сопротивление...2000 Ом");
  EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{4, 5, 0, 0}));

  // Only B chosen: the remote electrode takes A's place.
  tab->controls().ComboBox16.itemIndex = 0;
  EXPECT_FALSE(tab->MeasureLoadResistance(r));
  EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{255, 5, 0, 0}));
  // With only A chosen, its electrode moves to the place of B and the remote one becomes A, so the
  // request has the same form as for B alone.
  tab->controls().ComboBox16.itemIndex = 6;
  tab->controls().ComboBox17.itemIndex = 0;
  EXPECT_FALSE(tab->MeasureLoadResistance(r));
  EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{255, 6, 0, 0}));

  // A failed test leaves no resistance behind.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.loadTestError = true; });
  EXPECT_TRUE(tab->MeasureLoadResistance(r));
  EXPECT_EQ(tab->LastLoadResistance(), MissingValue);
  EXPECT_TRUE(tab->LoadTestFailed());
}

// ---- registration ----

TEST_F(VivIroTest, RegistrationRecordsStacksOfTheGeneratorPeriod) {
  struct Case {
    int frequencyItem, stackItem;
    std::int64_t samples;
  };
  // The samples are stacks times one period at 20 kHz. At 4.8828125 Hz a period is 20000 /
  // 4.8828125 = 4096 samples, so five stacks take 20480; at 2.44140625 Hz it is 8192, and ten
  // stacks take 81920.
  const Case cases[] = {
      {7, kDefaultStackItem, 20480},  // 5 stacks at 4.8828125 Hz
      {5, kDefaultStackItem, 5120},   // 19.53125 Hz
      {7, 0, 4096},                   // one stack
      {8, 5, 81920},                  // 10 stacks at 2.44140625 Hz
  };
  ConnectTab();
  tab->abcToolbarButton4Click();
  VivIroControls& c = tab->controls();
  for (const Case& k : cases) {
    c.ComboBox5 = k.frequencyItem;
    c.ComboBox13 = k.stackItem;
    tab->abcToolbarButton3Click();
    c.ComboBox16.itemIndex = 1;
    c.ComboBox17.itemIndex = 2;
    c.ComboBox18.itemIndex = 3;
    c.ComboBox19.itemIndex = 4;
    tab->abcToolbarButton6Click();
    EXPECT_EQ(LastAcquisitionCount(), k.samples) << k.frequencyItem << " " << k.stackItem;
    EXPECT_EQ(static_cast<std::int64_t>(tab->recording().voltage.size()), k.samples);
    // The time step of 20 kHz sampling, in seconds.
    EXPECT_EQ(tab->recording().time[1], 5e-5);
    // The pulses have to stop here, so that the click in the next round starts them at the new
    // frequency instead of stopping them.
    tab->abcToolbarButton3Click();
  }
}

TEST_F(VivIroTest, RegistrationRecoversUIThroughGroundDisturbances) {
  struct Case {
    const char* what;
    std::function<void(SimulatedInstrumentConfig&)> set;
  };
  const Case cases[] = {
      {"offset", [](auto& c) { c.offsetMv = 50.0; }},
      {"drift", [](auto& c) { c.driftMvPerSecond = 10.0; }},
      {"mains", [](auto& c) { c.mainsMv = 3.0; }},
      {"ip decay", [](auto& c) { c.ipMv = 1.0; }},
      {"noise", [](auto& c) { c.noiseMv = 0.2; }},
      {"all together",
       [](auto& c) {
         c.offsetMv = -20.0;
         c.driftMvPerSecond = -4.0;
         c.mainsMv = 2.0;
         c.ipMv = 0.5;
         c.noiseMv = 0.05;
       }},
  };
  ReadyToRegister(1, 2, 3, 4);
  const double ui = Transfer(1, 2, 3, 4);
  for (const Case& k : cases) {
    sim->Configure([&](SimulatedInstrumentConfig& cfg) {
      // Each case starts from the default configuration, so one disturbance does not carry over
      // into the next. This also drops the transfer function, which has to be set again.
      cfg = SimulatedInstrumentConfig{};
      cfg.transfer = Transfer;
      k.set(cfg);
    });
    ASSERT_TRUE(tab->abcToolbarButton6Click()) << k.what;
    // 0.2 percent of about 29.41 ohm leaves an error of some 0.06 ohm, although the offset alone,
    // 50 mV, is near the signal of 29.41 ohm at 2 mA, about 59 mV.
    EXPECT_NEAR(tab->recording().UI, ui, 2e-3 * ui) << k.what;
    EXPECT_GT(tab->recording().quality, 0.95) << k.what;
  }
}

TEST_F(VivIroTest, RegistrationWithOnlyAUsesTheRemoteElectrode) {
  ReadyToRegister(7, 0, 8, 9);
  ASSERT_TRUE(tab->abcToolbarButton6Click());
  EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{255, 7, 8, 9}));
  EXPECT_NEAR(tab->recording().UI, Transfer(255, 7, 8, 9), 1e-3 * Transfer(255, 7, 8, 9));
  // The recording keeps its current in milliamps, while the list holds amperes: index 0 is 0.002
  // A.
  EXPECT_EQ(tab->recording().I, 2.0);
}

TEST_F(VivIroTest, EvaluationThatCannotBeMadeIsRefusedWithAMessage) {
  const std::size_t row = AddRow(0, 1, 2, 3);
  ConnectTab();
  struct Case {
    int frequency, stacks;
    int message;
  };
  // 39.0625 Hz: too high, however many stacks; a single stack at 4.88 Hz: too short.
  for (auto [frequency, stacks, message] : {Case{4, kDefaultStackItem, kSgdErrFrequencyTooHigh},
                                            Case{3, 8, kSgdErrFrequencyTooHigh}, Case{7, 0, kSgdErrTooShort}}) {
    tab->controls().ComboBox5 = frequency;
    tab->controls().ComboBox13 = stacks;
    const MeasurementRow before = model.Measurements[row];
    shown.clear();
    tab->MeasureRow(row);
    EXPECT_TRUE(model.Measurements[row] == before) << frequency << " " << stacks;
    EXPECT_EQ(Shown(), std::vector<int>{message}) << frequency << " " << stacks;
    // U stays missing, so a caller cannot take a refused evaluation for a value.
    EXPECT_EQ(tab->recording().U, MissingValue);
    tab->abcToolbarButton3Click();  // stop, to start again at the next frequency
  }
  EXPECT_TRUE(refreshed.empty());
}

// ---- row measurement ----

TEST_F(VivIroTest, RowsAreMeasuredEndToEnd) {
  struct Case {
    double a, b, m, n;  // indices; electrode numbers are one higher
    int current;
  };
  const Case cases[] = {
      {0, 1, 2, 3, 0},     {10, 11, 12, 13, 2},  // section 1
      {20, 27, 23, 24, 1},                       // receivers on both sections
      {30, 31, 40, 44, 0},                       // section 2
      {-1, 5, 6, 7, 0},                          // pole-dipole: A remote
  };
  // Equal groundings make the expected line resistance the same for all rows but the one with the
  // remote electrode.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.groundingOhms.assign(48, 900.0); });
  for (const Case& c : cases) AddRow(c.a, c.b, c.m, c.n, c.current);
  ConnectTab();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    tab->MeasureRow(i);
    // Turns a row index into the number the instrument sees: index 10 is electrode 11, and a
    // negative index is the remote electrode, 255.
    auto number = [](double e) { return e < 0 ? 255 : static_cast<int>(e) + 1; };
    const double ui = Transfer(number(c.a), number(c.b), number(c.m), number(c.n));
    const MeasurementRow& r = model.Measurements[i];
    SCOPED_TRACE(::testing::Message() << "row " << i);
    EXPECT_EQ(sim->Electrodes(),
              (SimulatedElectrodes{number(c.a), number(c.b), number(c.m), number(c.n)}));
    const double ma = tab->tables().CurrentList[static_cast<std::size_t>(c.current)] * 1000.0;
    // U is in millivolts, ohms times milliamps. The first row has 29.41 ohm at 2 mA, so about 58.8
    // mV.
    EXPECT_NEAR(r[col::U], ui * ma, 2e-3 * ui * ma);
    EXPECT_NEAR(r[col::UI], ui, 2e-3 * ui);
    EXPECT_EQ(r[col::Current], c.current);
    // Measuring takes the mark away, so a second MeasureRow on the same row would send nothing.
    EXPECT_EQ(r[col::Selected], 0.0);
    EXPECT_GT(r[col::Weight], 0.98);
    EXPECT_LE(r[col::Weight], 1.0);
    EXPECT_TRUE(IsUsableFactor(r[col::K]));
    EXPECT_DOUBLE_EQ(r[col::Rho], std::fabs(r[col::UI] * r[col::K]));
    // The load test of the same current electrodes.
    const double ground = (c.a < 0 ? 100.0 : 900.0) + 900.0;
    EXPECT_NEAR(r[col::LineResistance], ground, 0.07 * ground);
    EXPECT_EQ(tab->GeneratorCurrentIndex(), c.current);
    // The pulses keep running between rows; the current is the row's when they start.
    tab->abcToolbarButton3Click();
  }
  EXPECT_EQ(refreshed, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(VivIroTest, RowsThatCannotBeMeasuredSendNothing) {
  // Three electrodes are spoiled in three ways: one is remote, one has a number the instrument
  // lacks, and one has a number that is not whole. The rows below name them as receivers or as a
  // current electrode.
  model.Electrodes[9].remote = 1;
  model.Electrodes[20].label = 60;  // beyond the instrument's 48
  model.Electrodes[21].label = 3.5;
  struct Case {
    const char* what;
    MeasurementRow row;
  };
  auto row = [](double a, double b, double m, double n, double selected = 1, double current = 0) {
    MeasurementRow r = Quad(a, b, m, n);
    r[col::Selected] = selected;
    r[col::Current] = current;
    return r;
  };
  const Case cases[] = {
      {"not selected", row(0, 1, 2, 3, 0)},
      {"remote receiver", row(0, 1, 9, 3)},
      {"receiver beyond the instrument", row(0, 1, 2, 20)},
      {"receiver without a whole number", row(0, 1, 21, 3)},
      {"current electrode beyond the instrument", row(0, 20, 2, 3)},
      {"pole-pole", row(-1, 1, -1, 3)},
      {"no current electrodes", row(-1, -1, 2, 3)},
      {"current index beyond the list", row(0, 1, 2, 3, 1, 17)},
      {"no current index", row(0, 1, 2, 3, 1, MissingValue)},
  };
  ConnectTab();
  for (const Case& c : cases) {
    model.Measurements = {c.row};
    // The log is cleared after connecting, so any command found below comes from MeasureRow.
    sim->ClearLog();
    tab->MeasureRow(0);
    EXPECT_TRUE(sim->Commands().empty()) << c.what;
    EXPECT_TRUE(model.Measurements[0] == c.row) << c.what;
  }
  // The table holds one row, so index 5 is an error of the caller and throws. A row that exists
  // but cannot be measured is passed over without a word.
  EXPECT_THROW(tab->MeasureRow(5), std::out_of_range);
}

TEST_F(VivIroTest, BadStabilisationAsksToLowerTheCurrent) {
  struct Case {
    const char* what;
    int current;
    bool pause;
    std::vector<Prompt::Answer> answers;
    bool measured;
    int measuredCurrent;
    bool stopped;  // the run window's stop flag
  };
  using A = Prompt::Answer;
  // From index 2, a Yes lowers the current to 1 and repeats the load test, and a No then measures
  // at 1. Two times Yes reach index 0, where nothing lower can be offered, so the row is left
  // unmeasured without a third question. With the pause option off a failed load test asks nothing
  // and the row is measured at its own current.
  const Case cases[] = {
      {"pause off", 2, false, {}, true, 2, false},
      {"no", 2, true, {A::No}, true, 2, false},
      {"yes then no", 2, true, {A::Yes, A::No}, true, 1, false},
      {"yes down to the lowest", 2, true, {A::Yes, A::Yes}, false, 0, false},
      {"lowest already", 0, true, {}, false, 0, false},
      {"cancel", 3, true, {A::Cancel}, false, 0, true},
  };
  ConnectTab();
  sim->Configure([](SimulatedInstrumentConfig& c) { c.loadTestError = true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Measurements.clear();
    const std::size_t row = AddRow(0, 1, 2, 3, c.current);
    const MeasurementRow before = model.Measurements[row];
    runState.stopFlag = false;
    tab->controls().CheckBox15 = c.pause;
    // The new script replaces the old one together with its list of asked questions. Unused
    // answers show a question too few, unexpected ones a question too many.
    ScriptedPrompt answers;
    for (A a : c.answers) answers.AnswerChoice(a);
    prompt = answers;
    tab->MeasureRow(row);
    EXPECT_TRUE(prompt.AllAnswersUsed());
    EXPECT_TRUE(prompt.unexpected().empty());
    for (const auto& asked : prompt.asked()) {
      EXPECT_EQ(asked.text, "Плохая стабилизация тока, Уменьшить ток?");
    }
    const MeasurementRow& r = model.Measurements[row];
    if (c.measured) {
      EXPECT_EQ(r[col::Selected], 0.0);
      EXPECT_EQ(r[col::Current], c.measuredCurrent);
      EXPECT_EQ(r[col::LineResistance], MissingValue);  // no load value was measured
      EXPECT_NEAR(r[col::UI], Transfer(1, 2, 3, 4), 2e-3 * Transfer(1, 2, 3, 4));
    } else {
      // The row keeps its planned current as well, although lower ones were tried on the way; only
      // a finished measurement writes the current that was used.
      EXPECT_TRUE(r == before);
    }
    EXPECT_EQ(runState.stopFlag, c.stopped);
    if (c.stopped) {
      EXPECT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesStopped);
      EXPECT_FALSE(layer->LastState().Running());
    }
    // Each lower current restarts the pulses at that current.
    if (c.measured) {
      // The level sent is the list index plus one, so index 1, 5 mA, arrives as level 2.
      EXPECT_EQ(sim->Generator().level, c.measuredCurrent + 1);
    }
    // Some cases end with the pulses running. They are stopped here, because the next case must
    // start them at its own current.
    if (tab->controls().abcToolbarButton3.imageIndex == kImagePulsesRunning) {
      tab->abcToolbarButton3Click();
    }
  }
}

TEST_F(VivIroTest, FailedRegistrationLeavesTheRowAsItWas) {
  const std::size_t good = AddRow(0, 1, 2, 3);
  const std::size_t bad = AddRow(4, 5, 6, 7);
  ConnectTab();
  // The first row leaves a full set of values in the tab. If the failed recording did not clear or
  // bypass them, they would be written into the second row and look like a measurement.
  tab->MeasureRow(good);
  ASSERT_NE(tab->recording().U, MissingValue);  // a previous recording's values
  const MeasurementRow before = model.Measurements[bad];
  sim->Configure([](SimulatedInstrumentConfig& c) { c.refuseAfter = {{kSgdCmdAcquisition, 0}}; });
  tab->MeasureRow(bad);
  EXPECT_TRUE(model.Measurements[bad] == before);
  // A failed recording also raises the stop flag.
  EXPECT_TRUE(runState.stopFlag);
  EXPECT_EQ(refreshed, std::vector<std::size_t>{good});
}

// The load test of a current that never settles ends "done" with 1 000 000 ohm:
// "Пауза если нет стабилизации" asks about it like any failed load test.
TEST_F(VivIroTest, CurrentThatNeverSettlesAsksWhenThePauseOptionIsOn) {
  struct Case {
    const char* what;
    bool pause;
    int current;
    std::vector<Prompt::Answer> answers;
    int resultCode;  // the layer's last: -4 after a recording that did not settle
  };
  using A = Prompt::Answer;
  const Case cases[] = {
      {"pause on, cancelled", true, 2, {A::Cancel}, kSgdDone},
      {"pause on, measured anyway", true, 2, {A::No}, kSgdErrNotStabilised},
      {"pause on at the lowest current: nothing lower to offer", true, 0, {}, kSgdDone},
      {"pause off", false, 2, {}, kSgdErrNotStabilised},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Measurements.clear();
    const std::size_t row = AddRow(0, 1, 2, 3, c.current);
    ConnectTab();
    tab->controls().ComboBox15 = c.current;
    // The same buttons switch on and off, so each is clicked only if its picture shows that it is
    // off.
    if (tab->controls().abcToolbarButton4.imageIndex != kImageGeneratorOn) tab->abcToolbarButton4Click();
    if (tab->controls().abcToolbarButton3.imageIndex != kImagePulsesRunning) tab->abcToolbarButton3Click();
    sim->Configure([](SimulatedInstrumentConfig& cfg) {
      cfg.neverStabilise = true;
      cfg.generatorReplies = 0;
    });
    // Starts the pulses afresh under the new settings, past the tab, whose button already shows
    // them running. The block says generator on, pulses on, no pause, frequency item 7 and the
    // level one above the current index.
    sim->DeviceControl(kSgdControlCode, SgdGeneratorRequest({1, 1, 0, 7, static_cast<std::uint8_t>(c.current + 1)}));
    tab->controls().CheckBox15 = c.pause;
    runState.stopFlag = false;
    ScriptedPrompt answers;
    for (A a : c.answers) answers.AnswerChoice(a);
    prompt = answers;
    const MeasurementRow before = model.Measurements[row];

    tab->MeasureRow(row);
    EXPECT_TRUE(prompt.AllAnswersUsed());
    EXPECT_TRUE(prompt.unexpected().empty());
    ASSERT_EQ(prompt.asked().size(), c.answers.size());
    for (const auto& asked : prompt.asked()) EXPECT_EQ(asked.text, "Плохая стабилизация тока, Уменьшить ток?");
    // The value alone looks like a very high resistance; only the failure flag beside it tells
    // that the current never settled.
    EXPECT_EQ(tab->LastLoadResistance(), 1000000.0);
    EXPECT_TRUE(tab->LoadTestFailed());
    EXPECT_EQ(layer->SgdResultCode(), c.resultCode);
    EXPECT_TRUE(model.Measurements[row] == before);  // a recording that did not settle is not kept
    // Two ways raise the flag: a recording that ended with -4, and Cancel. At the lowest current
    // with the pause option on, neither happens, since no question is asked and no recording is
    // made.
    EXPECT_EQ(runState.stopFlag, c.resultCode == kSgdErrNotStabilised || c.answers == std::vector<A>{A::Cancel});

    // Settling comes back before the stop, so the next case can start its pulses normally.
    sim->Configure([](SimulatedInstrumentConfig& cfg) { cfg.neverStabilise = false; });
    if (tab->controls().abcToolbarButton3.imageIndex == kImagePulsesRunning) tab->abcToolbarButton3Click();
  }
}

// ---- raw record files ----

// A row that holds values of an earlier measurement (the instrument's, or a file's)
// is measured again only after a question whose default is No. No switches nothing
// and stops the run; Yes gives a new measurement that replaces all of the earlier
// one, the chargeability and IP windows it does not give included.
TEST_F(VivIroTest, AMeasuredRowIsMeasuredAgainOnlyAfterTheQuestionAndThenWhole) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> earlier;
  };
  const Case cases[] = {
      {"a voltage", {{col::U, 50.0}, {col::Weight, 0.7}, {col::LineResistance, 4000.0}}},
      {"U/I of a file", {{col::UI, 4.303}}},
      {"a file's current, chargeability and IP windows",
       {{col::UI, 4.303}, {col::CurrentRead, 111.0}, {col::Rho, 40.555}, {col::Eta, 0.536}, {col::IPWindow(1), 1.2},
        {col::IPWindow(20), 0.4}, {col::SelfPotential, -3.0}, {col::Weight, 0.9}}},
  };
  ConnectTab();
  for (const Case& c : cases) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", yes" : ", no"));
      model.Measurements.clear();
      const std::size_t row = AddRow(4, 5, 6, 7, 1);
      for (const auto& [column, value] : c.earlier) model.Measurements[row][column] = value;
      // This column must survive both answers, so it is filled even in cases that have no other
      // value of a second data set.
      model.Measurements[row][col::UI2] = 3.0;  // a second data set's
      // Fills the derived columns before the copy is taken, so that after a No the whole row can
      // be compared and not only the columns set above.
      ComputeRowGeometry(row, model, tab->tables().CurrentList);
      const MeasurementRow before = model.Measurements[row];
      ScriptedPrompt answers;
      yes ? answers.AnswerYes() : answers.AnswerNo();
      prompt = answers;
      sim->ClearLog();
      refreshed.clear();
      // A text left over from another row, which the run has to clear even when the answer is No.
      runState.statusPanel1 = "an earlier row's results";
      // A run names its row counted from 1, so the index goes in one higher. The four texts are
      // the electrode numbers of A, B, M and N for the status line.
      run->RunMeasurements({static_cast<int>(row) + 1, {"5", "6", "7", "8"}});
      ASSERT_EQ(prompt.asked().size(), 1u);
      EXPECT_EQ(prompt.asked()[0].text, MeasuredRowMeasureQuestion(row));
      EXPECT_TRUE(prompt.asked()[0].noByDefault);
      const MeasurementRow& r = model.Measurements[row];
      if (!yes) {
        EXPECT_TRUE(sim->Commands().empty()) << "nothing switched";
        EXPECT_TRUE(r == before);
        EXPECT_TRUE(refreshed.empty());
        EXPECT_TRUE(runState.stopFlag);
        EXPECT_EQ(runState.statusPanel1, "") << "no results of another row";
        continue;
      }
      const double ui = Transfer(5, 6, 7, 8);
      EXPECT_NEAR(r[col::UI], ui, 2e-3 * ui);
      // Electrodes 5, 6, 7, 8 give 1000 / (5 + 12 + 21 + 40), about 12.82 ohm, so about 64.1 mV at
      // index 1 of the list.
      EXPECT_NEAR(r[col::U], ui * 5.0, 2e-3 * ui * 5.0);  // 5 mA
      EXPECT_EQ(r[col::Current], 1);
      EXPECT_GT(r[col::Weight], 0.98);
      // Two groundings of 1000 ohm in series, the simulated default.
      EXPECT_NEAR(r[col::LineResistance], 2000.0, 0.07 * 2000.0);
      EXPECT_DOUBLE_EQ(r[col::Rho], std::fabs(r[col::UI] * r[col::K]));
      // The new measurement gives none of these. Kept from the earlier one, they would look as if
      // they belonged to the new U/I.
      for (int column : {col::Eta, col::CurrentRead, col::SelfPotential}) EXPECT_EQ(r[column], MissingValue) << column;
      for (int column = col::IPFirst; column <= col::IPLast; ++column) EXPECT_EQ(r[column], MissingValue) << column;
      EXPECT_EQ(r[col::UI2], 3.0) << "another survey's value stays";
      EXPECT_EQ(r[col::Selected], 0.0);
      EXPECT_EQ(refreshed, std::vector<std::size_t>{row});
      EXPECT_FALSE(runState.statusPanel1.empty());
    }
  }
  EXPECT_TRUE(Shown().empty());
}

// The double click names its row, ticked for measuring or not: the row just
// measured (its tick gone) asks once, No by default, and Yes measures it again; a
// row not ticked and not measured is measured; one the instrument cannot take says
// why. The run window opens only for a row that is measured.
TEST_F(VivIroTest, ARowNotTickedIsMeasuredAfterTheQuestionOrSaysWhyItCannotBe) {
  // The last electrode becomes remote, so the third row below has a receiver that the instrument
  // does not switch.
  model.Electrodes[47].remote = 1;
  const std::size_t row = AddRow(4, 5, 6, 7, 1);
  const std::size_t fresh = AddRow(8, 9, 10, 11, 1);
  const std::size_t remote = AddRow(1, 2, 3, 47, 1);
  model.Measurements[fresh][col::Selected] = 0;
  model.Measurements[remote][col::Selected] = 0;
  ConnectTab();
  int shown = 0;
  const auto run_row = [&](std::size_t r) {
    sim->ClearLog();
    shown = 0;
    // The callback stands for opening the run window; its count tells a measured row from a
    // refused one.
    run->RunMeasurements({static_cast<int>(r) + 1, {"", "", "", ""}}, [&] { ++shown; });
  };
  run_row(row);
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_EQ(shown, 1);
  ASSERT_NE(model.Measurements[row][col::UI], MissingValue);
  EXPECT_EQ(model.Measurements[row][col::Selected], 0.0);
  // No goes first because it leaves the row as it is, so the Yes that follows meets a row with the
  // same values and must ask again.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    prompt = ScriptedPrompt();
    yes ? prompt.AnswerYes() : prompt.AnswerNo();
    const MeasurementRow before = model.Measurements[row];
    refreshed.clear();
    run_row(row);
    ASSERT_EQ(prompt.asked().size(), 1u) << "asked once";
    EXPECT_EQ(prompt.asked()[0].text, MeasuredRowMeasureQuestion(row));
    EXPECT_TRUE(prompt.asked()[0].noByDefault);
    EXPECT_EQ(shown, yes ? 1 : 0);
    // Commands were sent exactly when the answer was Yes.
    EXPECT_EQ(sim->Commands().empty(), !yes) << "switched";
    EXPECT_EQ(refreshed, yes ? std::vector<std::size_t>{row} : std::vector<std::size_t>{});
    if (!yes) EXPECT_TRUE(model.Measurements[row] == before);
  }
  prompt = ScriptedPrompt();
  run_row(fresh);
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_EQ(shown, 1);
  EXPECT_NE(model.Measurements[fresh][col::UI], MissingValue);

  prompt = ScriptedPrompt();
  const MeasurementRow kept = model.Measurements[remote];
  run_row(remote);
  // The message must be the very text VivIroRowProblem gives for the 48 electrodes of the
  // instrument and the length of the tab's current list, so the run and that function cannot come
  // to differ.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{VivIroRowProblem(model, remote, 48, tab->tables().CurrentCount())});
  EXPECT_NE(prompt.Messages().at(0).find("удалённый"), std::string::npos) << prompt.Messages().at(0);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(sim->Commands().empty());
  EXPECT_TRUE(model.Measurements[remote] == kept);
  // A refused row ends like a stopped run, though nothing was switched.
  EXPECT_TRUE(runState.stopFlag);
}

// A double click on the chargeability of a measured row looks at its decay; on any
// other cell, or on a row without values, it measures (asking first for a measured
// row).
TEST(ProtocolDoubleClick, OnTheChargeabilityOfAMeasuredRowMeasuresNothing) {
  MeasurementRow planned = testing::Quad(0, 1, 2, 3);
  MeasurementRow measured = planned;
  measured[col::UI] = 4.303;
  measured[col::Eta] = 0.536;
  // A voltage without U/I already counts as measured, so even here, with no chargeability to look
  // at, a click on that column does not start a measurement.
  MeasurementRow voltageOnly = planned;
  voltageOnly[col::U] = 20.0;
  for (int c = 0; c < pcol::Count; ++c) {
    EXPECT_TRUE(ProtocolDoubleClickMeasures(planned, c)) << c;
    EXPECT_EQ(ProtocolDoubleClickMeasures(measured, c), c != pcol::Eta) << c;
    EXPECT_EQ(ProtocolDoubleClickMeasures(voltageOnly, c), c != pcol::Eta) << c;
  }
}

TEST_F(VivIroTest, RawFilesOfARunReplayIntoTheSameValues) {
  AddRow(0, 1, 2, 3);
  AddRow(2, 9, 4, 5, 1);
  AddRow(-1, 30, 32, 33);
  const MeasurementTable unmeasured = model.Measurements;
  ConnectTab();
  // Turns on the writing of raw files.
  tab->controls().CheckBox19 = true;
  for (int i = 0; i < 3; ++i) {
    run->RunMeasurements({i + 1, {"", "", "", ""}});
    EXPECT_FALSE(runState.rawFile.IsOpen());
  }
  const MeasurementTable measured = model.Measurements;
  // Every run writes a file of its own.
  for (const char* name : {"Out.bin", "Out_1.bin", "Out_2.bin"}) {
    ASSERT_TRUE(fs::exists(dir / name)) << name;
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "Out_1.bin", bytes));
  std::vector<RawRecord> records;
  ASSERT_TRUE(ParseRawRecords(bytes, records));
  ASSERT_EQ(records.size(), 1u);
  // The record holds electrode numbers, not the indices of the row: A index 2 is stored as 3 and B
  // index 9 as 10.
  EXPECT_EQ(records[0].a, 3);
  EXPECT_EQ(records[0].b, 10);
  EXPECT_EQ(records[0].m, 5);
  EXPECT_EQ(records[0].n, 6);
  EXPECT_EQ(records[0].currentIndex, 1);
  EXPECT_EQ(records[0].frequencyIndex, 7);
  // Five stacks of 4096 samples, the count the recording asked for.
  EXPECT_EQ(records[0].voltage.size(), 20480u);

  // Back to the plan without values, so whatever the rows hold afterwards can come only from the
  // files, and the replay has no measured row to ask about.
  model.Measurements = unmeasured;
  refreshed.clear();
  for (const char* name : {"Out.bin", "Out_1.bin", "Out_2.bin"}) {
    ASSERT_TRUE(run->abcToolbarButton3Click(dir / name)) << name;
  }
  EXPECT_EQ(refills, 3);
  EXPECT_EQ(refreshed, (std::vector<std::size_t>{0, 1, 2}));
  for (std::size_t i = 0; i < 3; ++i) {
    for (int column : {col::U, col::Weight, col::UI, col::Rho, col::K}) {
      // The match is exact, without a tolerance: the files must keep every sample in full, and
      // replay must reduce it as the live measurement did. The line resistance is not among the
      // columns, since a replay gives none.
      EXPECT_EQ(model.Measurements[i][column], measured[i][column]) << i << " " << column;
    }
  }
}

TEST_F(VivIroTest, RunWritesTheNextFreeName) {
  AddRow(0, 1, 2, 3);
  // The content marks both files, so one that was opened for writing would lose it.
  std::ofstream(dir / "Out.bin") << "keep";
  std::ofstream(dir / "Out_1.bin") << "keep";
  ConnectTab();
  tab->controls().CheckBox19 = true;
  run->RunMeasurements({1, {"1", "2", "3", "4"}});
  EXPECT_TRUE(fs::exists(dir / "Out_2.bin"));
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(dir / "Out.bin", kept));
  EXPECT_EQ(kept, "keep");
  EXPECT_EQ(runState.statusPanel0, "A 1, B 2, M 3, N 4");
  const vdata& v = tab->recording();
  // The second status text shows U, U/I and quality of the last recording, in this order.
  EXPECT_EQ(runState.statusPanel1, FloatToStrDigits(v.U, 2, 1) + " " +
                                       FloatToStrDigits(v.UI, 2, 1) + " " +
                                       FloatToStrDigits(v.quality, 2, 1));
  // The run ends with the pulses stopped.
  EXPECT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesStopped);
}

TEST_F(VivIroTest, WhenEveryRawFileNameIsTakenTheRunSaysSoAndMeasures) {
  const std::size_t row = AddRow(0, 1, 2, 3);
  std::ofstream(dir / "Out.bin") << "keep";
  // Together with Out.bin this makes 51 files, from the plain name to Out_50.bin, which is as far
  // as the search for a free name goes.
  for (int k = 1; k <= kRawNameAttempts; ++k) std::ofstream(dir / ("Out_" + std::to_string(k) + ".bin")) << "keep";
  ConnectTab();
  tab->controls().CheckBox19 = true;
  run->RunMeasurements({1, {"1", "2", "3", "4"}});
  EXPECT_EQ(prompt.Messages(),
            std::vector<std::string>{"Файлы Out.bin ... Out_50.bin уже существуют: измерение продолжается без "
                                     "записи в файл."});
  EXPECT_EQ(model.Measurements[row][col::Selected], 0.0);  // measured all the same
  EXPECT_NE(model.Measurements[row][col::UI], MissingValue);
  EXPECT_FALSE(runState.rawFile.IsOpen());
  // Still the same 51 files, so the run did not fall back on some other name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), kRawNameAttempts + 1);
  EXPECT_EQ(RawNamesTakenMessage("Data.bin", kLanguageEnglish),
            "The raw files Data.bin ... Data_50.bin all exist: the measurement goes on without writing a raw "
            "file.");
}

TEST_F(VivIroTest, FailedRecordingWritesNothingToTheRawFile) {
  AddRow(0, 1, 2, 3);
  ConnectTab();
  tab->controls().CheckBox19 = true;
  // A short block of samples breaks the recording after the run has opened its file. The file
  // therefore exists but stays empty: no part of a record goes into it.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.shortSampleBlock = 3; });
  run->RunMeasurements({1, {"", "", "", ""}});
  // Starts with a character in it, so an empty string below proves that the file was read.
  std::string bytes = "x";
  ASSERT_TRUE(ReadWholeFile(dir / "Out.bin", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(runState.stopFlag);
}

TEST_F(VivIroTest, NewFileButtonCreatesAnEmptyFileUnderTheNameRule) {
  tab->controls().CheckBox19 = true;
  runState.stopFlag = true;
  // Each click takes the next free name, closes the new file at once and clears the stop flag set
  // above.
  run->abcToolbarButton1Click();
  run->abcToolbarButton1Click();
  EXPECT_TRUE(fs::exists(dir / "Out.bin"));
  EXPECT_TRUE(fs::exists(dir / "Out_1.bin"));
  EXPECT_EQ(fs::file_size(dir / "Out_1.bin"), 0u);
  EXPECT_FALSE(runState.rawFile.IsOpen());
  EXPECT_FALSE(runState.stopFlag);
  // With raw files turned off the same button creates nothing.
  tab->controls().CheckBox19 = false;
  run->abcToolbarButton1Click();
  EXPECT_FALSE(fs::exists(dir / "Out_2.bin"));
  // The second button of the run window only has to raise the stop flag, which the first one had
  // cleared.
  run->abcToolbarButton2Click();
  EXPECT_TRUE(runState.stopFlag);
}

// A raw record of a square wave: 10 ohm at 2 mA between electrodes 1..4.
std::string SquareRecord(double a, double b, double m, double n, double code, std::size_t pairs,
                         double frequency) {
  // Seven doubles come before the samples: the numbers of A, B, M and N, the current index, a code
  // that sets the sample step, and the frequency index.
  std::string out = testing::LeDoubles({a, b, m, n, 0.0, code, 7.0});
  // Codes up to 6 double the step of 50 microseconds that many times, so code 0 is 20 kHz and code
  // 1 is 10 kHz. A larger one, such as 20480, leaves the step at 50 microseconds.
  const double dt = code <= 6 ? std::ldexp(5e-5, static_cast<int>(code)) : 5e-5;
  // The half period in samples: 0.5 / (4.8828125 * 5e-5) = 2048 for code 0.
  const double hp = 0.5 / (frequency * dt);
  for (std::size_t s = 0; s < pairs; ++s) {
    // The wave is shifted by 100 samples, so the record does not begin on an edge. Samples 0 to 99
    // have k = -1; fmod keeps the sign and gives -1, which is not 0, so they are +2 mA, and the
    // next 2048 samples are -2 mA.
    const double k = std::floor((static_cast<double>(s) - 100.0) / hp);
    const double c = std::fmod(k, 2.0) == 0.0 ? -2.0 : 2.0;
    out += testing::LeDoubles({10.0 * c, c});
  }
  return out;
}

TEST_F(VivIroTest, ReplayOfTheOlderLayoutAndOfRecordsWithoutARow) {
  const std::size_t row = AddRow(0, 1, 2, 3);
  const MeasurementTable before = model.Measurements;
  const fs::path file = dir / "old.bin";
  // Code 0 (20 kHz) and 19968 pairs; a second record for electrodes no row has.
  ASSERT_TRUE(WriteFileAtomic(file, SquareRecord(1, 2, 3, 4, 0, kOlderLayoutPairs, 4.8828125) +
                                        SquareRecord(5, 6, 7, 8, 1, kOlderLayoutPairs, 4.8828125)));
  ASSERT_TRUE(run->abcToolbarButton3Click(file));
  const MeasurementRow& r = model.Measurements[row];
  EXPECT_NEAR(r[col::U], 20.0, 1e-9);
  EXPECT_NEAR(r[col::Weight], 1.0, 1e-12);
  EXPECT_NEAR(r[col::UI], 10.0, 1e-9);  // from U and the row's current (2 mA)
  // The record for electrodes 5 to 8 finds no row and is passed over without failing the replay.
  EXPECT_EQ(refreshed, std::vector<std::size_t>{row});
  // The panel shows the last record, even though no row has its electrodes, and as indices: the
  // stored numbers 5 6 7 8 appear one lower.
  EXPECT_EQ(runState.statusPanel0, "4 5 6 7");
  // The row's plan is kept.
  for (int c : {col::Selected, col::Current}) EXPECT_EQ(r[c], before[row][c]);
}

// Records for rows that hold measured values replace them only after one question
// for all of them, No by default; No writes the rows without values only. A record
// replaces all of a row's earlier measurement.
TEST_F(VivIroTest, ReplayAsksOnceBeforeItReplacesMeasuredRows) {
  const fs::path file = dir / "two.bin";
  // Two of the three records are for the same measured row, one before and one after the record
  // for the planned row.
  ASSERT_TRUE(WriteFileAtomic(file, SquareRecord(1, 2, 3, 4, 0, kOlderLayoutPairs, 4.8828125) +
                                        SquareRecord(5, 6, 7, 8, 0, kOlderLayoutPairs, 4.8828125) +
                                        SquareRecord(1, 2, 3, 4, 0, kOlderLayoutPairs, 4.8828125)));
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    model.Measurements.clear();
    const std::size_t measured = AddRow(0, 1, 2, 3);
    const std::size_t planned = AddRow(4, 5, 6, 7);
    MeasurementRow& m = model.Measurements[measured];
    m[col::UI] = 4.303;
    m[col::Eta] = 0.536;
    m[col::IPWindow(3)] = 0.6;
    m[col::LineResistance] = 900.0;
    ComputeRowGeometry(measured, model, tab->tables().CurrentList);
    const MeasurementRow before = m;
    ScriptedPrompt answers;
    yes ? answers.AnswerYes() : answers.AnswerNo();
    prompt = answers;
    refreshed.clear();
    ASSERT_TRUE(run->abcToolbarButton3Click(file));
    ASSERT_EQ(prompt.asked().size(), 1u) << "one question for the file";
    // The question counts rows and not records, so the two records for the measured row make 1.
    EXPECT_EQ(prompt.asked()[0].text, ReplayOverMeasuredRowsQuestion(1));
    EXPECT_TRUE(prompt.asked()[0].noByDefault);
    EXPECT_NEAR(model.Measurements[planned][col::U], 20.0, 1e-9) << "a row without values is written";
    const MeasurementRow& r = model.Measurements[measured];
    if (!yes) {
      EXPECT_TRUE(r == before);
      EXPECT_EQ(refreshed, std::vector<std::size_t>{planned});
      continue;
    }
    EXPECT_NEAR(r[col::U], 20.0, 1e-9);
    EXPECT_NEAR(r[col::UI], 10.0, 1e-9);  // from U and the row's current (2 mA)
    for (int c : {col::Eta, col::IPWindow(3), col::LineResistance}) EXPECT_EQ(r[c], MissingValue) << c;
    // Records are applied in file order, so the measured row is written twice and its last record
    // stands.
    EXPECT_EQ(refreshed, (std::vector<std::size_t>{measured, planned, measured}));
  }
}

TEST(ReplayOverMeasuredRowsQuestion, InBothLanguagesAndCounts) {
  {
    const testing::MessageLanguageScope russian(kLanguageRussian);
    EXPECT_EQ(ReplayOverMeasuredRowsQuestion(1),
              "Записи файла относятся к 1 уже измеренной строке. Заменить её измеренные значения (U, I, ρк, ηк, окна "
              "ВП) значениями файла?");
    EXPECT_EQ(ReplayOverMeasuredRowsQuestion(3),
              "Записи файла относятся к 3 уже измеренным строкам. Заменить их измеренные значения (U, I, ρк, ηк, окна "
              "ВП) значениями файла?");
  }
  const testing::MessageLanguageScope english(kLanguageEnglish);
  EXPECT_EQ(ReplayOverMeasuredRowsQuestion(1),
            "The file's records are for 1 row measured already. Replace its measured values (U, I, rho, eta, IP "
            "windows) with the file's?");
  // English takes the plural for 21, where a rule that looks at the last digit, as Russian needs,
  // would pick the singular.
  EXPECT_EQ(ReplayOverMeasuredRowsQuestion(21),
            "The file's records are for 21 rows measured already. Replace their measured values (U, I, rho, eta, IP "
            "windows) with the file's?");
}

TEST_F(VivIroTest, ReplayOfABrokenFileChangesNothing) {
  AddRow(0, 1, 2, 3);
  const MeasurementTable before = model.Measurements;
  const std::string good = SquareRecord(1, 2, 3, 4, 20480, 20480, 4.8828125);
  std::string badFrequency = good;
  // Six doubles of 8 bytes come before the frequency index, which puts it at byte 48. The length 8
  // has to be given, since the bytes begin with zeros and would otherwise make an empty string. 16
  // is one past the last index, 15, of the 16 frequencies.
  badFrequency.replace(48, 8, std::string("\0\0\0\0\0\0\x30\x40", 8));  // 16.0
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Both files begin with a good record that matches the row, so the whole file has to be checked
  // before anything is written.
  const Case cases[] = {
      {"ends inside a record", good + good.substr(0, 5000)},
      {"frequency index out of range", good + badFrequency},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "broken.bin";
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    ScriptedPrompt fresh;
    prompt = fresh;
    EXPECT_FALSE(run->abcToolbarButton3Click(file)) << c.what;
    EXPECT_TRUE(testing::SameRows(model.Measurements, before)) << c.what;
    EXPECT_EQ(prompt.Messages().size(), 1u) << c.what;
  }
  EXPECT_FALSE(run->abcToolbarButton3Click(dir / "missing.bin"));
  EXPECT_EQ(refills, 0);
}

// ---- grounding ----

TEST(GroundingBars, ColourByResistance) {
  // Each limit belongs to the colour above it: 5000 is blue already and 10000 is red already.
  const std::pair<double, GroundingColour> cases[] = {
      {10.0, GroundingColour::Black},  {4999.99, GroundingColour::Black},
      {5000.0, GroundingColour::Blue}, {9999.99, GroundingColour::Blue},
      {10000.0, GroundingColour::Red}, {1e6, GroundingColour::Red}};
  for (auto [ohms, colour] : cases) EXPECT_EQ(GroundingBarColour(ohms), colour) << ohms;
}

TEST(GroundingFromData, SolvesOneResistancePerElectrode) {
  SurveyModel model;
  model.Electrodes = testing::Line(5, 2.0);
  const double g[] = {300.0, 800.0, 2500.0, 6000.0, 15000.0};
  auto row = [](double a, double b, double r) {
    MeasurementRow m = Quad(a, b, 2, 3);
    m[col::LineResistance] = r;
    return m;
  };
  // Pairs give the geometric mean of their two electrodes, a pole its own value.
  for (int k = 0; k + 1 < 5; ++k)
    model.Measurements.push_back(row(k, k + 1, std::sqrt(g[k] * g[k + 1])));
  // Pairs alone would leave one factor free: raising every second electrode and lowering the
  // others by the same factor changes no pair's geometric mean. The poles fix that factor, so the
  // single values can be compared.
  model.Measurements.push_back(row(-1, 0, g[0]));
  model.Measurements.push_back(row(4, -1, g[4]));
  // None of these may enter: not above 10 ohm, absent, not a number, no electrode.
  for (double r : {10.0, 3.0, 0.0, -50.0, MissingValue, std::nan("")}) {
    model.Measurements.push_back(row(1, 3, r));
  }
  model.Measurements.push_back(row(1, 17, 99999.0));
  model.Measurements.push_back(row(-1, -1, 99999.0));

  const std::vector<GroundingBar> bars = GroundingFromData(model);
  ASSERT_EQ(bars.size(), 5u);
  for (std::size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(bars[j].x, static_cast<double>(j + 1));
    EXPECT_NEAR(bars[j].ohms, g[j], 1e-9 * g[j]) << j;
    EXPECT_EQ(bars[j].colour, GroundingBarColour(g[j]));
  }
  EXPECT_TRUE(GroundingFromData(SurveyModel{}).empty());
}

// Electrodes that no row ties have no grounding value: they get no bar rather than
// the solver's zero drawn as 1 ohm.
TEST(GroundingFromData, UnconstrainedElectrodesGetNoBar) {
  struct Case {
    std::vector<std::array<double, 3>> rows;  // A, B, R
    std::vector<double> xs;                   // electrode numbers with a bar
  };
  // Rows hold indices and bars hold numbers one higher, so the pair 1, 2 gives bars 2 and 3. A
  // single pair cannot tell its two electrodes apart, yet both are tied by it and both get a bar.
  const Case cases[] = {
      {{{0, 1, 400.0}}, {1, 2}},
      {{{-1, 3, 900.0}}, {4}},
      {{{1, 2, 500.0}, {4, 5, 700.0}}, {2, 3, 5, 6}},
      {{{0, 1, 10.0}, {2, -1, 800.0}}, {3}},  // 10 ohm ties nothing
      {{{0, 1, 5.0}}, {}},
  };
  for (const Case& c : cases) {
    SurveyModel model;
    model.Electrodes = testing::Line(6, 2.0);
    for (const auto& [a, b, r] : c.rows) {
      MeasurementRow m = Quad(a, b, -1, -1);
      m[col::LineResistance] = r;
      model.Measurements.push_back(m);
    }
    std::vector<double> xs;
    for (const GroundingBar& bar : GroundingFromData(model)) {
      xs.push_back(bar.x);
      EXPECT_GT(bar.ohms, 10.0) << bar.x;
    }
    EXPECT_EQ(xs, c.xs);
  }
}

// Any number of electrodes: the solver is sized to the survey.
TEST(GroundingFromData, HasNoElectrodeLimit) {
  SurveyModel model;
  const int n = 160;
  model.Electrodes = testing::Line(n, 1.0);
  // Uneven values, so a result assigned to the wrong electrode does not pass by chance.
  auto ground = [](int k) { return 200.0 + 37.0 * (k % 11) + 5.0 * k; };
  for (int k = 0; k + 1 < n; ++k) {
    MeasurementRow r = Quad(k, k + 1, -1, -1);
    r[col::LineResistance] = std::sqrt(ground(k) * ground(k + 1));
    model.Measurements.push_back(r);
  }
  // The 159 pairs leave one common factor open for 160 electrodes, and this single pole in the
  // middle settles it for the whole chain.
  MeasurementRow pole = Quad(-1, n / 2, -1, -1);
  pole[col::LineResistance] = ground(n / 2);
  model.Measurements.push_back(pole);
  const std::vector<GroundingBar> bars = GroundingFromData(model);
  ASSERT_EQ(bars.size(), static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    EXPECT_NEAR(bars[static_cast<std::size_t>(k)].ohms, ground(k), 1e-6 * ground(k)) << k;
}

TEST_F(VivIroTest, LiveGroundingTestMeasuresEveryNeighbouringPair) {
  const std::vector<double> g = {600, 1400, 3000, 800, 12000, 700};
  sim->Configure([&](SimulatedInstrumentConfig& c) {
    c.section1 = 6;
    c.section2 = 0;
    c.groundingOhms = g;
  });
  ConnectTab();
  tab->controls().ComboBox15 = 4;
  const auto bars = tab->SpeedButton23Click(kSwitchUniversal, true);
  ASSERT_TRUE(bars.has_value());
  ASSERT_EQ(bars->size(), 6u);
  for (std::size_t k = 0; k + 1 < 6; ++k) {
    // The instrument's load value of the pair, at the lowest current (2 mA).
    const double counts = std::round((g[k] + g[k + 1]) * 0.002 / 0.125);
    const double pair = counts * 0.125 * 500.0;
    // Only the mean of neighbours is compared, because five pairs cannot settle six single values.
    EXPECT_NEAR(std::sqrt((*bars)[k].ohms * (*bars)[k + 1].ohms), pair, 1e-6 * pair) << k;
  }
  // Said from the start, before the first pair is switched, then after each pair.
  const std::vector<std::pair<int, int>> pairsDone = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
  EXPECT_EQ(progress, pairsDone);
  // The current was set to item 4 above; the test lowers it to the lowest itself and leaves it
  // there, with the last pair still chosen in the lists and the pulses stopped.
  EXPECT_EQ(tab->controls().ComboBox15, 0);
  EXPECT_EQ(tab->controls().ComboBox16.itemIndex, 5);
  EXPECT_EQ(tab->controls().ComboBox17.itemIndex, 6);
  EXPECT_EQ(tab->controls().abcToolbarButton3.imageIndex, kImagePulsesStopped);
  EXPECT_FALSE(layer->LastState().Running());
}

// Each pair's load test measures the line through both electrodes, two groundings
// in series, and the estimate gives each electrode the resistance of that line:
// an even cable (the instrument's 48) grounded alike at 1000 ohm shows 2000 ohm
// for each electrode.
TEST_F(VivIroTest, LiveGroundingTestGivesEachElectrodeTheLineThroughIt) {
  for (const double ohms : {1000.0, 250.0}) {
    SCOPED_TRACE(ohms);
    sim->Configure([&](SimulatedInstrumentConfig& c) {
      c.section1 = 6;
      c.section2 = 0;
      c.groundingOhms.assign(6, ohms);
    });
    // The second round only changes the groundings, on the connection that is already open.
    if (!tab->Connected()) ConnectTab();
    const std::vector<GroundingBar> bars = tab->TestGroundingLive();
    ASSERT_EQ(bars.size(), 6u);
    for (const GroundingBar& b : bars) EXPECT_NEAR(b.ohms, 2.0 * ohms, 1e-9 * ohms) << b.x;
  }
}

TEST_F(VivIroTest, LiveGroundingTestLeavesOutPairsWithoutAValue) {
  sim->Configure([](SimulatedInstrumentConfig& c) {
    c.section1 = 4;
    c.section2 = 0;
    c.groundingOhms = {1000, 1000, 1000, 1000};
  });
  ConnectTab();
  // The fault is set after connecting, so what fails is each pair's load test and not the
  // connection.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.loadTestError = true; });
  // Nothing known of any electrode: no bar (not the solver's zero, 1 ohm).
  EXPECT_TRUE(tab->TestGroundingLive().empty());
}

TEST_F(VivIroTest, GroundingButtonActsOnlyForTheInstrument) {
  AddRow(0, 1, 2, 3);
  model.Measurements[0][col::LineResistance] = 400.0;
  // No value means that the button does not apply, in another mode or without the variant. An
  // empty list would mean something else: that it applies but no electrode has a known grounding.
  EXPECT_FALSE(tab->SpeedButton23Click(kSwitchRudMn, true).has_value());
  EXPECT_FALSE(tab->SpeedButton23Click(kSwitchUniversal, false).has_value());
  // Not connected: from the rows.
  sim->ClearLog();
  const auto bars = tab->SpeedButton23Click(kSwitchUniversal, true);
  ASSERT_TRUE(bars.has_value());
  ASSERT_EQ(bars->size(), 2u);  // only the row's current electrodes
  EXPECT_NEAR((*bars)[0].ohms, 400.0, 1e-9);
  EXPECT_EQ((*bars)[1].x, 2.0);
  EXPECT_TRUE(sim->Commands().empty());
}

// Every reason a row cannot be measured, said for the row before a run, in both
// languages; rows the instrument takes say nothing.
TEST(VivIroRowProblem, SaysWhyARowCannotBeMeasured) {
  // The language is shared by the whole program and is switched many times below; this object puts
  // it back at the end.
  testing::MessageLanguageScope restore;
  SurveyModel m;
  m.Electrodes = testing::Line(6, 5.0);
  // Unlike in the fixture above, labels equal indices here, so the cable has an electrode 0 and
  // the rows can name it.
  for (std::size_t k = 0; k < m.Electrodes.size(); ++k) m.Electrodes[k].label = static_cast<double>(k);  // 0..5
  m.Electrodes[5].remote = 1;
  auto row = [](int a, int b, int mm, int n, int current = 0) {
    MeasurementRow r = testing::Quad(a, b, mm, n);
    r[col::Current] = current;
    r[col::Selected] = 1;
    return r;
  };
  const struct {
    MeasurementRow r;
    int count;  // the instrument's electrodes, 0 before it is connected
    const char* russian;
    const char* english;
  } cases[] = {
      {row(1, 2, 3, 4), 24, "", ""},
      {row(-1, 2, 3, 4), 24, "", ""},
      {row(0, 1, 2, 3), 24, "Строку 1 (A 0, B 1, M 2, N 3) нельзя измерить: у прибора нет электрода 0 (его электроды 1…24).",
       "Row 1 (A 0, B 1, M 2, N 3) cannot be measured: the instrument has no electrode 0 (its electrodes are 1…24)."},
      {row(1, 2, 3, 0), 0, "Строку 1 (A 1, B 2, M 3, N 0) нельзя измерить: у прибора нет электрода 0 (он нумерует электроды с 1).",
       "Row 1 (A 1, B 2, M 3, N 0) cannot be measured: the instrument has no electrode 0 (it numbers its electrodes from 1)."},
      {row(1, 2, 3, 4), 3, "Строку 1 (A 1, B 2, M 3, N 4) нельзя измерить: у прибора нет электрода 4 (его электроды 1…3).",
       "Row 1 (A 1, B 2, M 3, N 4) cannot be measured: the instrument has no electrode 4 (its electrodes are 1…3)."},
      {row(1, 2, 3, 5), 24,
       "Строку 1 (A 1, B 2, M 3, N 5) нельзя измерить: приёмный электрод N удалённый, прибор его не коммутирует.",
       "Row 1 (A 1, B 2, M 3, N 5) cannot be measured: receiver N is a remote electrode, which the instrument does not switch."},
      {row(-1, -1, 3, 4), 24, "Строку 1 (A -, B -, M 3, N 4) нельзя измерить: в ней нет ни A, ни B.",
       "Row 1 (A -, B -, M 3, N 4) cannot be measured: it has neither A nor B."},
      {row(1, 2, 3, 4, 17), 24, "Строку 1 (A 1, B 2, M 3, N 4) нельзя измерить: её тока нет в списке токов прибора.",
       "Row 1 (A 1, B 2, M 3, N 4) cannot be measured: its current is not in the instrument's list of currents."},
  };
  for (const auto& c : cases) {
    m.Measurements = {c.r};
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      SetMessageLanguage(language);
      // 17 is the number of currents in the list, so an index of 17, as in the last case, is the
      // first one past its end.
      EXPECT_EQ(VivIroRowProblem(m, 0, c.count, 17), language == kLanguageEnglish ? c.english : c.russian);
    }
    SetMessageLanguage(kLanguageRussian);
    // A double click names a row not marked for measuring too: the same reason.
    m.Measurements[0][col::Selected] = 0;
    EXPECT_EQ(VivIroRowProblem(m, 0, c.count, 17), c.russian) << "a row not marked for measuring";
  }
  // Before a run: the marked rows that cannot be measured, ten of them and how many more.
  m.Measurements.clear();
  // Thirteen marked rows name electrode 0 and one marked row is fine, which makes 13 of 14. The
  // unmarked row enters neither number. Ten rows are listed, and the last line counts the other 3.
  for (int k = 0; k < 13; ++k) m.Measurements.push_back(row(0, 1, 2, 3));
  m.Measurements.push_back(row(1, 2, 3, 4));
  MeasurementRow unmarked = row(0, 1, 2, 3);
  unmarked[col::Selected] = 0;
  m.Measurements.push_back(unmarked);
  std::string expected = "Строки, отмеченные для измерения, которые нельзя измерить (13 из 14):";
  for (int k = 1; k <= 10; ++k) {
    expected += "\nстрока " + std::to_string(k) + " (A 0, B 1, M 2, N 3): у прибора нет электрода 0 (его электроды 1…24)";
  }
  expected += "\n… и ещё 3";
  EXPECT_EQ(VivIroUnmeasurableRows(m, 24, 17), expected);
  SetMessageLanguage(kLanguageEnglish);
  // The 64 characters reach past the heading and its line break to the first two letters of the
  // first row's line.
  EXPECT_EQ(VivIroUnmeasurableRows(m, 24, 17).substr(0, 64),
            "Rows marked for measuring that cannot be measured (13 of 14):\nro");
  SetMessageLanguage(kLanguageRussian);
  m.Measurements = {row(1, 2, 3, 4)};
  EXPECT_EQ(VivIroUnmeasurableRows(m, 24, 17), "");
}

// A cable numbered from 0 (as the RUD modes lay one out) is numbered 1..n as the
// universal mode lays one out; remote electrodes move with it.
TEST(VivIroRowProblem, ACableNumberedFromZeroIsNumberedFromOne) {
  testing::MessageLanguageScope restore;
  elecarray e = testing::Line(5, 1.0);
  for (std::size_t k = 0; k < e.size(); ++k) e[k].label = static_cast<double>(k) - 1;  // -1..3
  e[0].remote = 1;
  EXPECT_TRUE(CableNumberedFromZero(e));
  NumberCableFromOne(e);
  std::vector<double> labels;
  for (const elecrec& el : e) labels.push_back(el.label);
  EXPECT_EQ(labels, (std::vector<double>{0, 1, 2, 3, 4}));
  // Number 0 now belongs to the remote electrode alone. The first switched electrode decides, and
  // that one is 1.
  EXPECT_FALSE(CableNumberedFromZero(e));
  EXPECT_FALSE(CableNumberedFromZero({}));
  SetMessageLanguage(kLanguageEnglish);
  EXPECT_EQ(NumberCableFromOneQuestion(24),
            "The cable's electrodes are numbered from 0, while the VIV-IRO instrument numbers its electrodes from 1: "
            "rows with electrode 0 cannot be measured. Number the cable 1…24?");
  SetMessageLanguage(kLanguageRussian);
  EXPECT_EQ(NumberCableFromOneQuestion(24),
            "Электроды косы пронумерованы с 0, а прибор VIV-IRO нумерует электроды с 1: строки с электродом 0 "
            "измерить нельзя. Перенумеровать косу 1…24?");
}

// The offer asks only for a cable numbered from 0, once, and numbers it on Yes
// alone; the step that asked goes on with the cable it has then.
TEST(VivIroRowProblem, TheOfferToNumberFromOneAsksOnceAndYesAloneRenumbers) {
  testing::MessageLanguageScope restore;
  SetMessageLanguage(kLanguageRussian);
  struct Case {
    const char* what;
    double first;        // the first switched electrode's number
    int remote;          // leading remote electrodes
    int answer;          // -1 none scripted, 0 No, 1 Yes
    bool asked;
    double firstAfter;
  };
  const Case cases[] = {
      {"from 0, Yes", 0, 0, 1, true, 1},   {"from 0, No", 0, 0, 0, true, 0},
      {"from 0 after a remote one, Yes", 0, 1, 1, true, 1},
      {"from 1", 1, 0, -1, false, 1},      {"from 5", 5, 0, -1, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int count = 64;
    elecarray e = testing::Line(static_cast<std::size_t>(count + c.remote), 1.0);
    for (std::size_t k = 0; k < e.size(); ++k) {
      // A leading remote electrode gets the number before the first switched one: for a cable from
      // 0 it is -1, so the switched ones still begin at 0.
      e[k].label = c.first + static_cast<double>(k) - c.remote;
      e[k].remote = static_cast<int>(k) < c.remote ? 1 : 0;
    }
    ScriptedPrompt prompt;
    if (c.answer == 1) prompt.AnswerYes();
    if (c.answer == 0) prompt.AnswerNo();
    // The result is true on Yes alone; No and a cable that needs no offer both give false.
    EXPECT_EQ(OfferNumberingFromOne(e, prompt), c.answer == 1);
    ASSERT_EQ(prompt.asked().size(), c.asked ? 1u : 0u);
    // The range in the question covers the switched electrodes only: 64, even when a remote one
    // makes the cable 65 long.
    if (c.asked) EXPECT_EQ(prompt.asked()[0].text, NumberCableFromOneQuestion(static_cast<std::size_t>(count)));
    EXPECT_TRUE(prompt.unexpected().empty());
    const elecrec& firstSwitched = e[static_cast<std::size_t>(c.remote)];
    EXPECT_EQ(firstSwitched.label, c.firstAfter);
    // The last number moves with the first, so the whole cable was shifted or none of it: from 0
    // to 63 it becomes 1 to 64.
    EXPECT_EQ(e.back().label, c.firstAfter + count - 1);
  }
}

// The start of measuring offers the numbers 1..n only where they matter to the run:
// a cable numbered from 0 whose rows marked for measuring name electrode 0.
TEST(VivIroRowProblem, MarkedRowsNeedNumbersFromOneOnlyWhenTheyNameElectrodeZero) {
  struct Case {
    const char* what;
    double first;  // the first electrode's number
    std::array<double, 4> row;  // A, B, M, N electrode indices, -1 none
    double selected;
    bool need;
  };
  // The row names indices, and the cable's first number turns them into electrodes: index 0 is
  // electrode 0 on a cable from 0 but electrode 1 on a cable from 1, so the same row needs new
  // numbers on the first and none on the second.
  const Case cases[] = {
      {"A on electrode 0", 0, {0, 1, 2, 3}, 1, true},
      {"N on electrode 0", 0, {4, 5, 1, 0}, 1, true},
      {"no A, B on electrode 0", 0, {-1, 0, 1, 2}, 1, true},
      {"not marked", 0, {0, 1, 2, 3}, 0, false},
      {"marked, without electrode 0", 0, {1, 2, 3, 4}, 1, false},
      {"a cable from 1", 1, {0, 1, 2, 3}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurveyModel model;
    model.Electrodes = testing::Line(8, 1.0);
    for (std::size_t k = 0; k < model.Electrodes.size(); ++k) model.Electrodes[k].label = c.first + static_cast<double>(k);
    MeasurementRow r = Quad(c.row[0], c.row[1], c.row[2], c.row[3]);
    r[col::Selected] = c.selected;
    model.Measurements = {r};
    EXPECT_EQ(MarkedRowsNeedNumberingFromOne(model), c.need);
  }
  // A remote electrode numbered 0 before a cable numbered from 1 is no cable from 0.
  SurveyModel model;
  model.Electrodes = testing::Line(5, 1.0);
  for (std::size_t k = 0; k < model.Electrodes.size(); ++k) model.Electrodes[k].label = static_cast<double>(k);
  model.Electrodes[0].remote = 1;
  MeasurementRow r = Quad(0, 1, 2, 3);
  r[col::Selected] = 1;
  model.Measurements = {r};
  EXPECT_FALSE(MarkedRowsNeedNumberingFromOne(model));
}

}  // namespace
}  // namespace tarv
