/*
 * Checks the group's index against its buttons: -1 until one is checked, then following both
 * SetItemIndex and a click.
 */
#include "platform/qt/radio_group.h"

#include <gtest/gtest.h>

#include <QRadioButton>

namespace tarv {
namespace {

TEST(RadioGroup, ItemsInOrderAndOneChecked) {
  TRadioGroup group("Increment:");
  EXPECT_EQ(group.ItemIndex(), -1);
  QRadioButton* standard = group.AddItem("&Standard:");
  group.AddItem("&Custom:");
  ASSERT_EQ(group.Items().size(), 2);
  EXPECT_EQ(group.Items()[0], standard);
  EXPECT_EQ(group.Items()[1]->text(), "&Custom:");
  // The button is the group's child, so Qt deletes it together with the group.
  EXPECT_EQ(group.Items()[1]->parent(), &group);
  group.SetItemIndex(1);
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_FALSE(standard->isChecked());
  standard->click();
  EXPECT_EQ(group.ItemIndex(), 0);
  group.SetItemIndex(-1);
  EXPECT_EQ(group.ItemIndex(), -1);
}

}  // namespace
}  // namespace tarv
