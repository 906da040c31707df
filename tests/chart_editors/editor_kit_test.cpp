/*
 * Checks the groundwork the chart editors stand on: editor forms registered and created by class
 * name, modal dialogs run against a script, and two small widgets. In the dialog tests a
 * ScriptedDialogs object queues steps with Then, and RunModalDialog hands each dialog to the next
 * step, so nobody has to click. One test runs without a script and reads the count of refused
 * dialogs instead. The widget tests look only at geometry, range and the names of the parts.
 */
#include "chart_editors/editor_kit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

class TInnerForm : public TChartEditorForm {
 public:
  // The base takes the class name as text; an instance nobody renames shows up under it in the
  // script's list of shown dialogs.
  explicit TInnerForm(QWidget* parent) : TChartEditorForm(parent, "TInnerForm") {}
};

TEST(EditorForms, AreFoundByClassNameWithLetterCaseIgnored) {
  int made = 0;
  RegisterEditorForm("TSeriesPointerEditor", [&](QWidget* parent) {
    ++made;
    return new TChartEditorForm(parent, "TSeriesPointerEditor");
  });
  ASSERT_NE(FindEditorForm("tseriespointereditor"), nullptr);
  ASSERT_NE(FindEditorForm("TSERIESPOINTEREDITOR"), nullptr);
  EXPECT_EQ(FindEditorForm("TSeriesPointerEdito"), nullptr);
  EXPECT_EQ(FindEditorForm("TNoSuchEditor"), nullptr);
  QWidget page;
  TChartEditorForm* form = CreateEditorForm("tseriespointereditor", &page);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->parentWidget(), &page);
  EXPECT_EQ(form->objectName(), "TSeriesPointerEditor");
  EXPECT_STREQ(form->ClassName(), "TSeriesPointerEditor");
  // The lookups above did not call the factory; only the successful creation did.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(CreateEditorForm("TNoSuchEditor", &page), nullptr);
  // The factory holds a reference to the local made, so it must leave the registry before this
  // test returns.
  UnregisterEditorForm("TSERIESPOINTEREDITOR");
  EXPECT_EQ(FindEditorForm("TSeriesPointerEditor"), nullptr);
}

TEST(ModalRunner, StepsRunInOrderAndADialogInsideAStepTakesTheNextOne) {
  ScriptedDialogs script;
  TInnerForm outer(nullptr), inner(nullptr);
  outer.setObjectName("Outer");
  int innerResult = -1;
  script
      .Then([&](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        // Runs while the first step is still on the stack, so the second step is already the next
        // one and closes the inner dialog.
        innerResult = RunModalDialog(inner);
        d.accept();
      })
      .Then([](QDialog& d) { d.close(); });
  EXPECT_EQ(RunModalDialog(outer), QDialog::Accepted);
  EXPECT_EQ(innerResult, QDialog::Rejected);
  EXPECT_EQ(script.shown(), (std::vector<std::string>{"Outer", "TInnerForm"}));
  EXPECT_TRUE(script.AllStepsUsed());
  EXPECT_FALSE(outer.isVisible());
}

TEST(ModalRunner, AStepThatLeavesTheDialogOpenCancelsItAndADialogWithoutAStepIsUnexpected) {
  ScriptedDialogs script;
  TInnerForm form(nullptr);
  script.Then([](QDialog&) {});
  EXPECT_EQ(RunModalDialog(form), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
  // The only step is used up, so this run is cancelled too and counted as unexpected.
  EXPECT_EQ(RunModalDialog(form), QDialog::Rejected);
  EXPECT_EQ(script.unexpected(), 1);
}

TEST(ModalRunner, TestProgramsRefuseDialogsNoScriptExpects) {
  // The test programs over the editors start as the program does, with the editors
  // installed, and refuse unscripted dialogs instead of waiting.
  TInnerForm form(nullptr);
  // Earlier refusals may already be in the count, so only the increase is checked.
  const int before = RefusedDialogCount();
  EXPECT_EQ(RunModalDialog(form), QDialog::Rejected);
  EXPECT_EQ(RefusedDialogCount(), before + 1);
  EXPECT_FALSE(form.isVisible());
}

TEST(EditorWidgets, AnUpDownIsOneSpinBoxNamedForBothParts) {
  QWidget parent;
  QSpinBox* spin = MakeUpDown(&parent, "SEWidth", "UDWidth", QRect(214, 34, 33, 21), 15, 1, 100);
  EXPECT_EQ(&Control<QSpinBox>(parent, "UDWidth"), spin);
  EXPECT_EQ(Control<QLineEdit>(parent, "SEWidth").parentWidget(), spin);
  // The edit's width of 33 plus 15 for the buttons gives 48.
  EXPECT_EQ(spin->geometry(), QRect(214, 34, 48, 21));
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_FALSE(spin->wrapping());
  // Below the minimum of 1, so the spin box clamps it.
  spin->setValue(0);
  EXPECT_EQ(spin->value(), 1);
}

TEST(EditorWidgets, ARightAlignedLabelKeepsItsRightEdgeWhenItsTextChanges) {
  QWidget parent;
  auto* label = new TRightLabel("&Width:", &parent, 210, 38);
  parent.show();
  // QRect::right() is left + width - 1, hence the added 1.
  EXPECT_EQ(label->geometry().right() + 1, 210);
  label->setText("A much longer caption:");
  label->adjustSize();
  EXPECT_EQ(label->geometry().right() + 1, 210);
  EXPECT_EQ(label->y(), 38);
}

}  // namespace
}  // namespace tarv::chart
