/*
 * Checks that the window takes its list of currents from the switch mode's setup when it is
 * created and keeps it afterwards, and that its check box enables or disables that list.
 */
#include "instruments/measurement_set_window.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(MeasurementSetWindow, CurrentListOfTheModeAtCreation) {
  SwitchModeState modes;
  MeasurementSetWindow w;
  w.FormCreate(modes.Apply(kSwitchRudMn, false));
  const SwitchModeSetup rud = MakeSwitchModeSetup(kSwitchRudMn, false);
  EXPECT_EQ(w.ComboBox3, rud.currentItems);
  EXPECT_EQ(w.ComboBox3Index, rud.tables.DefaultCurrentIndex);
  EXPECT_TRUE(w.CheckBox2);
  EXPECT_TRUE(w.ComboBox3Enabled);
  // A later mode change does not refill it.
  modes.Apply(kSwitchZude64, false);
  EXPECT_EQ(w.ComboBox3, rud.currentItems);
}

TEST(MeasurementSetWindow, CurrentListFollowsTheCheckBox) {
  MeasurementSetWindow w;
  w.FormCreate(MakeSwitchModeSetup(kSwitchZude64, false));
  w.CheckBox2 = false;
  // The handler reads the check box, so its state has to be set before the call.
  w.CheckBox2Click();
  EXPECT_FALSE(w.ComboBox3Enabled);
  w.CheckBox2 = true;
  w.CheckBox2Click();
  EXPECT_TRUE(w.ComboBox3Enabled);
}

}  // namespace
}  // namespace tarv
