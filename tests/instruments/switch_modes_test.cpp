/*
 * Pins what each of the four switch modes brings: its current and frequency lists, default
 * indices, combo texts and visible controls. It also follows a change of mode from request to
 * result: the decision asks a scripted prompt only when the protocol has rows, and the state
 * replaces its tables only if the change is accepted. Rows store their current as an index into
 * the mode's list, so after a change the same row can mean another current or none. The expected
 * values are literals, so a reordered list shows at once.
 */
#include "instruments/switch_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/messages.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using Strings = std::vector<std::string>;

TEST(SwitchModeTables, ListsAndDefaultsPerMode) {
  struct Case {
    int mode;
    arofdoubleM currents;
    int defaultCurrent;
    int frequencyCount;
    int defaultFrequency;
  };
  const arofdoubleM rud = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
  // The default current index picks 1 mA in modes 0 to 2, but 2 mA in mode 3, whose list starts at
  // 0.002 A.
  const Case cases[] = {
      {0, rud, 1, 6, 3},
      {1, rud, 1, 6, 3},
      {2,
       {0.0005, 0.001, 0.005, 0.01, 0.02, 0.0316, 0.05, 0.0707, 0.1, 0.141, 0.2, 0.316, 0.5, 0.704,
        1.0, 0.0141, 0.002},
       1, 13, 7},
      {3,
       {0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.5, 2.0},
       0, 16, 7},
  };
  for (const Case& c : cases) {
    const SwitchModeTables t = SwitchModeTablesFor(c.mode);
    EXPECT_EQ(t.mode, c.mode);
    EXPECT_EQ(t.CurrentList, c.currents) << "mode " << c.mode;
    EXPECT_EQ(t.CurrentCount(), static_cast<int>(c.currents.size()));
    EXPECT_EQ(t.DefaultCurrentIndex, c.defaultCurrent) << "mode " << c.mode;
    EXPECT_EQ(t.FrequencyCount(), c.frequencyCount) << "mode " << c.mode;
    EXPECT_EQ(t.DefaultFrequencyIndex, c.defaultFrequency) << "mode " << c.mode;
    // Every mode starts at 4.8828125 Hz.
    EXPECT_EQ(t.FrequencyList.at(static_cast<std::size_t>(t.DefaultFrequencyIndex)), 4.8828125);
  }
}

TEST(SwitchModeTables, FrequenciesAreExactPowersOfTwoBelow625) {
  // Each frequency is 625 divided by a power of two, which a double holds exactly, so these
  // comparisons need no tolerance. This list jumps from 625 straight to 625 / 32 = 19.53125.
  EXPECT_EQ(SwitchModeTablesFor(0).FrequencyList,
            (arofdoubleM{625, 19.53125, 9.765625, 4.8828125, 2.44140625, 1.220703125}));
  EXPECT_EQ(SwitchModeTablesFor(1).FrequencyList, SwitchModeTablesFor(0).FrequencyList);
  const arofdoubleM zude = SwitchModeTablesFor(2).FrequencyList;
  const arofdoubleM universal = SwitchModeTablesFor(3).FrequencyList;
  EXPECT_EQ(zude.front(), 625.0);
  EXPECT_EQ(zude.back(), 0.152587890625);
  EXPECT_EQ(universal.back(), 0.019073486328125);
  // In the universal list the index is the power of two itself: index 7 gives 625 / 128 =
  // 4.8828125. The ZUDe64 list is the same one ended after 13 entries, so an index means the same
  // frequency in both as far as it goes.
  for (std::size_t k = 0; k < universal.size(); ++k) {
    EXPECT_EQ(universal[k] * std::pow(2.0, static_cast<double>(k)), 625.0) << k;
    if (k < zude.size()) {
      EXPECT_EQ(zude[k], universal[k]) << k;
    }
  }
}

// The ZUDe64 list keeps the switch's own order: its last two currents are small.
TEST(SwitchModeTables, Zude64TailIsNotSorted) {
  const SwitchModeTables t = SwitchModeTablesFor(kSwitchZude64);
  EXPECT_EQ(t.CurrentList[15] * 1000.0, 14.1);
  EXPECT_EQ(t.CurrentList[16] * 1000.0, 2.0);
  EXPECT_EQ(t.CurrentList[14], 1.0);
  // The index is a double because that is how a row stores it. The list has 17 entries, so 17 is
  // the first index past its end and gives no value instead of throwing.
  EXPECT_EQ(CurrentAmperes(t, 15.0), 0.0141);
  EXPECT_EQ(CurrentAmperes(t, 16.0), 0.002);
  EXPECT_EQ(CurrentAmperes(t, 17.0), std::nullopt);
}

TEST(SwitchModeTables, BadModeIsARangeError) {
  // -1 and 4 are the neighbours of the valid range 0 to 3. Each of the three entry points has to
  // refuse them itself.
  for (int bad : {-1, 4, 100}) {
    EXPECT_THROW(SwitchModeTablesFor(bad), std::out_of_range) << bad;
    EXPECT_THROW(MakeSwitchModeSetup(bad, false), std::out_of_range) << bad;
    EXPECT_THROW(SwitchModeCaption(bad, false), std::out_of_range) << bad;
  }
}

TEST(SwitchModeItems, TextsPerLanguageAndVariant) {
  EXPECT_EQ(SwitchModeItems(0, false),
            (Strings{"Коммутация MN RAZ", "Коммутация ABMN RAZ", "ZUDe64", "Универсальная"}));
  EXPECT_EQ(SwitchModeItems(1, false),
            (Strings{"Switching MN RUD", "Switching ABMN RUD", "ZUDe64", "Universal"}));
  EXPECT_EQ(SwitchModeItems(0, true),
            (Strings{"Коммутация MN RAZ", "Коммутация ABMN RAZ", "ZUDe64", "VIV-IRO"}));
  EXPECT_EQ(SwitchModeItems(1, true).back(), "VIV-IRO");
  // The mode comes first here and the language second, unlike in SwitchModeItems, which starts
  // with the language: the first call fails on language 2, the second on mode 4.
  EXPECT_THROW(SwitchModeItemText(0, 2, false), std::out_of_range);
  EXPECT_THROW(SwitchModeItemText(4, 0, false), std::out_of_range);
}

TEST(SwitchModeCaption, PerModeAndVariant) {
  struct Case {
    int mode;
    bool variant;
    const char* caption;
  };
  // Among these cases the variant alters the caption of mode 3 alone; modes 0 and 2 keep theirs
  // with it.
  const Case cases[] = {
      {0, false, "Brelvane-TARV"}, {1, false, "Brelvane-TARV"}, {2, false, "ZUDe64"},
      {3, false, "TarvProtocol"},  {3, true, "SGD-TARV"},       {0, true, "Brelvane-TARV"},
      {2, true, "ZUDe64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwitchModeCaption(c.mode, c.variant), c.caption) << c.mode << " " << c.variant;
    EXPECT_EQ(MakeSwitchModeSetup(c.mode, c.variant).caption, c.caption);
  }
}

// Flags the remote electrodes alternately from the front and from the back: two of them take the
// first and the last place, a third takes the second place. With no switched electrodes and three
// remote ones, the places 0, 2 and 1 are all flagged without overlap.
elecarray Cable(int switched, int remote) {
  elecarray e(static_cast<std::size_t>(switched + remote));
  // Remote electrodes at both ends, as the cable layout places them.
  for (int i = 0; i < remote; ++i) {
    const std::size_t at = (i % 2 == 0) ? static_cast<std::size_t>(i / 2) : e.size() - 1 - i / 2;
    e[at].remote = 1;
  }
  return e;
}

TEST(DefaultProtocolName, SwitchedRemoteAndModePlusOne) {
  struct Case {
    int switched, remote, mode;
    const char* name;
  };
  // The counts come from the remote flags, not from positions or labels, and the mode is written
  // one higher: 46 switched, 2 remote and mode 0 give 46_2_1. An empty cable still gets a name.
  const Case cases[] = {
      {46, 2, 0, "46_2_1"}, {0, 0, 0, "0_0_1"}, {24, 0, 3, "24_0_4"},
      {64, 1, 2, "64_1_3"}, {0, 3, 1, "0_3_2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultProtocolName(Cable(c.switched, c.remote), c.mode), c.name);
  }
  // Any non-zero flag byte marks a remote electrode.
  elecarray e(3);
  e[1].remote = 7;
  EXPECT_EQ(DefaultProtocolName(e, 0), "2_1_1");
}

TEST(SwitchModeSetup, ComboTextsOfTheRudModes) {
  for (int mode : {0, 1}) {
    const SwitchModeSetup s = MakeSwitchModeSetup(mode, false);
    EXPECT_EQ(s.frequencyItems, (Strings{"625", "19.531", "9.766", "4.883", "2.441", "1.221"}));
    // The items are milliamps. Whole values have no decimals; the others have two in the combo
    // list and three in the grid, so 0.0015 A reads 1.50 in one and 1.500 in the other.
    EXPECT_EQ(s.currentItems,
              (Strings{"0.50", "1", "1.50", "2", "5", "10", "20", "50", "100", "200"}));
    EXPECT_EQ(s.gridCurrentItems,
              (Strings{"0.500", "1", "1.500", "2", "5", "10", "20", "50", "100", "200"}));
  }
}

TEST(SwitchModeSetup, ComboTextsOfZude64AndUniversal) {
  const SwitchModeSetup z = MakeSwitchModeSetup(kSwitchZude64, false);
  ASSERT_EQ(z.currentItems.size(), 17u);
  EXPECT_EQ(z.currentItems[5], "31.60");
  EXPECT_EQ(z.currentItems[7], "70.70");
  EXPECT_EQ(z.currentItems[13], "704");
  EXPECT_EQ(z.currentItems[15], "14.10");
  EXPECT_EQ(z.currentItems[16], "2");
  EXPECT_EQ(z.gridCurrentItems[15], "14.100");
  EXPECT_EQ(z.frequencyItems.size(), 13u);
  EXPECT_EQ(z.frequencyItems[10], "0.610");
  EXPECT_EQ(z.frequencyItems[12], "0.153");

  const SwitchModeSetup u = MakeSwitchModeSetup(kSwitchUniversal, false);
  ASSERT_EQ(u.frequencyItems.size(), 16u);
  EXPECT_EQ(u.frequencyItems[0], "625");
  EXPECT_EQ(u.frequencyItems[7], "4.883");
  EXPECT_EQ(u.frequencyItems[10], "0.610");
  // The two lowest frequencies checked here carry a fourth decimal: 625 / 2^13 is about 0.07629
  // and reads 0.0763, where three decimals would leave only 0.076.
  EXPECT_EQ(u.frequencyItems[13], "0.0763");
  EXPECT_EQ(u.frequencyItems[15], "0.0191");
  EXPECT_EQ(u.currentItems, (Strings{"2", "5", "10", "20", "50", "100", "200", "300", "400", "500",
                                     "600", "700", "800", "900", "1000", "1500", "2000"}));
  // Every current of this mode is a whole number of milliamps, so the different decimals of the
  // two lists do not show.
  EXPECT_EQ(u.gridCurrentItems, u.currentItems);
  // One item per list entry, so the list index is the table index.
  for (int mode = 0; mode < kSwitchModeCount; ++mode) {
    const SwitchModeSetup s = MakeSwitchModeSetup(mode, false);
    EXPECT_EQ(s.frequencyItems.size(), s.tables.FrequencyList.size());
    EXPECT_EQ(s.currentItems.size(), s.tables.CurrentList.size());
    EXPECT_EQ(s.gridCurrentItems.size(), s.tables.CurrentList.size());
  }
}

TEST(SwitchModeSetup, ControlsPerMode) {
  struct Case {
    int mode;
    bool variant;
    bool wenner, gradient, ves, vesM, firstPage, vivTab, firstElectrode, resetRemote;
    int upload;
    std::optional<int> download;
    bool downloadEnabled, serial, protocolName, openDevice;
  };
  const Case cases[] = {
      {0, false, false, false, false, false, true, false, false, false, 9, 10, true, true, true,
       false},
      {1, false, true, true, true, true, false, false, true, true, 9, 10, true, true, true, false},
      {2, false, false, false, false, false, true, false, false, false, 9, 10, true, true, false,
       false},
      {3, false, true, true, true, false, false, false, false, true, 11, std::nullopt, false, false,
       false, false},
      {3, true, true, true, true, false, false, true, false, true, 11, std::nullopt, false, false,
       false, true},
      // The variant changes nothing outside the universal mode.
      {0, true, false, false, false, false, true, false, false, false, 9, 10, true, true, true,
       false},
  };
  for (const Case& c : cases) {
    const SwitchModeSetup s = MakeSwitchModeSetup(c.mode, c.variant);
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.variant ? " variant" : ""));
    EXPECT_EQ(s.showWenner, c.wenner);
    EXPECT_EQ(s.showGradient, c.gradient);
    EXPECT_EQ(s.showVes, c.ves);
    EXPECT_EQ(s.showVesM, c.vesM);
    EXPECT_EQ(s.turnArrayPagesToFirst, c.firstPage);
    EXPECT_EQ(s.showVivIroTab, c.vivTab);
    EXPECT_EQ(s.showFirstCurrentElectrode, c.firstElectrode);
    EXPECT_EQ(s.resetRemoteElectrodeCount, c.resetRemote);
    EXPECT_EQ(s.uploadHintMessage, c.upload);
    // There is no hint in the universal mode, where downloading is disabled as well, so the field
    // is optional instead of holding a number without meaning.
    EXPECT_EQ(s.downloadHintMessage, c.download);
    EXPECT_EQ(s.downloadEnabled, c.downloadEnabled);
    EXPECT_EQ(s.showSerialPort, c.serial);
    EXPECT_EQ(s.showProtocolName, c.protocolName);
    EXPECT_EQ(s.openVivIroDevice, c.openDevice);
    EXPECT_EQ(s.tables, SwitchModeTablesFor(c.mode));
  }
  // The hints are message numbers, so two of the texts behind them are pinned too: 9 loads a
  // protocol into the instrument, while 11, the universal mode's hint for the same button, starts
  // measuring.
  EXPECT_EQ(Message(9, 0), "ЗАГРУЗИТЬ протокол в прибор");
  EXPECT_EQ(Message(11, 1), "Start measurements");
}

MeasurementTable SomeRows() {
  MeasurementTable rows(3);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Column A differs from row to row, so comparing whole tables also notices a changed order.
    rows[i][col::A] = static_cast<double>(i);
    rows[i][col::Current] = 15.0;  // valid in mode 2 only
  }
  return rows;
}

TEST(SwitchModeChange, EmptyTableAppliesWithoutAsking) {
  ScriptedPrompt prompt;
  const SwitchModeDecision d = DecideSwitchModeChange(2, 0, MeasurementTable{}, prompt);
  EXPECT_TRUE(d.apply);
  EXPECT_EQ(d.mode, 2);
  EXPECT_TRUE(prompt.asked().empty());
}

TEST(SwitchModeChange, RowsPresentAskMessage58) {
  struct Case {
    bool yes;
    int language;
    bool apply;
    int shown;
  };
  // The change goes from mode 1 to mode 3. The mode reported afterwards is 3 on Yes and the
  // present 1 on No, so that a selector can be set back.
  const Case cases[] = {{true, 0, true, 3}, {false, 0, false, 1}, {true, 1, true, 3},
                        {false, 1, false, 1}};
  for (const Case& c : cases) {
    // The question is looked up in the language in force when it is asked, so the scope has to be
    // open before the decision is made.
    const testing::MessageLanguageScope language(c.language);
    const MeasurementTable rows = SomeRows();
    const MeasurementTable before = rows;
    ScriptedPrompt prompt;
    if (c.yes) {
      prompt.AnswerYes();
    } else {
      prompt.AnswerNo();
    }
    const SwitchModeDecision d = DecideSwitchModeChange(3, 1, rows, prompt);
    EXPECT_EQ(d.apply, c.apply);
    EXPECT_EQ(d.mode, c.shown);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
    EXPECT_EQ(prompt.asked()[0].text, Message(58, c.language));
    EXPECT_TRUE(prompt.unexpected().empty());
    EXPECT_EQ(rows, before);
  }
}

TEST(SwitchModeChange, BadModeAsksNothing) {
  ScriptedPrompt prompt;
  // The range check comes before the question, and it holds for an empty table too, so nobody is
  // asked about a mode that does not exist.
  EXPECT_THROW(DecideSwitchModeChange(4, 0, SomeRows(), prompt), std::out_of_range);
  EXPECT_THROW(DecideSwitchModeChange(-1, 0, MeasurementTable{}, prompt), std::out_of_range);
  EXPECT_TRUE(prompt.asked().empty());
}

TEST(SwitchModeState, StartsInMode0AndAppliesUnconditionally) {
  SwitchModeState state;
  EXPECT_EQ(state.Mode(), 0);
  EXPECT_EQ(state.Tables(), SwitchModeTablesFor(0));
  // Apply takes neither rows nor a prompt, so it cannot be refused; Change is the way that asks.
  const SwitchModeSetup s = state.Apply(kSwitchZude64, false);
  EXPECT_EQ(state.Mode(), 2);
  EXPECT_EQ(state.Tables(), s.tables);
}

// Answering No leaves the mode, its lists and the rows exactly as they were.
TEST(SwitchModeState, RefusedChangeLeavesEverythingUnchanged) {
  SwitchModeState state;
  // Index 15 exists in this list but not in the ten entries of the RUD list, so tables replaced in
  // spite of the No would show in the last check.
  state.Apply(kSwitchZude64, false);
  const SwitchModeTables before = state.Tables();
  const MeasurementTable rows = SomeRows();
  ScriptedPrompt prompt;
  prompt.AnswerNo();
  EXPECT_EQ(state.Change(kSwitchRudMn, rows, prompt, false), std::nullopt);
  EXPECT_EQ(state.Mode(), kSwitchZude64);
  EXPECT_EQ(state.Tables(), before);
  EXPECT_EQ(rows, SomeRows());
  // The rows' current 15 is still 14.1 mA.
  EXPECT_EQ(CurrentAmperes(state.Tables(), rows[0][col::Current]), 0.0141);
}

TEST(SwitchModeState, AcceptedChangeReplacesTheListsNotTheRows) {
  SwitchModeState state;
  state.Apply(kSwitchZude64, false);
  MeasurementTable rows = SomeRows();
  ScriptedPrompt prompt;
  prompt.AnswerYes();
  // The rows keep their index 15 although the new list ends at 9. Changing the mode does not
  // translate stored indices.
  const std::optional<SwitchModeSetup> s = state.Change(kSwitchRudMn, rows, prompt, false);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(state.Mode(), kSwitchRudMn);
  EXPECT_EQ(state.Tables().CurrentCount(), 10);
  EXPECT_EQ(rows, SomeRows());
  // Index 15 is beyond the RUD list: an unknown current, not a range error.
  EXPECT_EQ(CurrentAmperes(state.Tables(), rows[0][col::Current]), std::nullopt);
}

TEST(SwitchModeState, FromUniversalBackToRud) {
  SwitchModeState state;
  const SwitchModeSetup u = state.Apply(kSwitchUniversal, true);
  EXPECT_TRUE(u.showVivIroTab);
  EXPECT_FALSE(u.downloadEnabled);
  ScriptedPrompt prompt;
  // With no rows the change needs no answer, and none is scripted. The variant flag is still true,
  // yet the tab disappears, because it takes both the flag and the universal mode to show it.
  const std::optional<SwitchModeSetup> r = state.Change(kSwitchRudMn, {}, prompt, true);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->showVivIroTab);
  EXPECT_TRUE(r->downloadEnabled);
  EXPECT_EQ(r->downloadHintMessage, 10);
  EXPECT_TRUE(prompt.asked().empty());
}

}  // namespace
}  // namespace tarv
