/*
 * Drives the panel, title and wall editor forms against a live chart and checks both directions: a
 * changed control writes into the chart, and the chart's state decides which controls are enabled,
 * visible or selected. The tests open a form on the fixture's chart, look up child controls by
 * object name and act on them as a user would. Where a click opens a file, colour or gradient
 * dialog, its answer is queued on the inherited scripts before that click. The last test shows all
 * three forms in English, then again in Russian, checking labels and saving pictures.
 */
#include "chart_editors/page_editors.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "editor_fixtures.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::ChooseItem;
using editor_test::Control;
using editor_test::TabTexts;

// The forms are locals of the test bodies and hold pointers into this chart, so they are destroyed
// before it.
class PageEditors : public editor_test::EditorScripts {
 protected:
  PageEditors() { chart.resize(400, 300); }
  TChart chart;
};

// ---- Panel editor.

TEST_F(PageEditors, PanelBackImageControlsFollowThePicture) {
  // The browse step answers with a path, so a real picture has to exist on disk. The directory and
  // its contents are removed when dir goes out of scope.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picture = dir.filePath("back.png");
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));

  TFormVuzPanel form(nullptr, &chart);
  form.show();
  auto& browse = Control<QPushButton>(form, "BBrowseImage");
  auto& style = Control<QWidget>(form, "RGBitmap");
  auto& inside = Control<QCheckBox>(form, "CBImageInside");
  auto& transparent = Control<QCheckBox>(form, "CBTransp");
  EXPECT_EQ(browse.text(), "B&rowse...");
  EXPECT_FALSE(style.isEnabled());
  EXPECT_FALSE(inside.isEnabled());
  EXPECT_FALSE(transparent.isEnabled());

  // Queued before the click, because the click itself asks for the file.
  files.AnswerFile(picture.toStdString());
  browse.click();
  ASSERT_TRUE(chart.HasBackImage());
  EXPECT_EQ(browse.text(), "Clea&r");
  EXPECT_TRUE(style.isEnabled());
  EXPECT_TRUE(inside.isEnabled());
  EXPECT_TRUE(transparent.isEnabled());
  // Left and top only for a custom placing.
  auto& left = Control<QSpinBox>(form, "UDLeft");
  EXPECT_FALSE(left.isEnabled());
  // Picks the fourth radio button by its position among the children, so reordering the group's
  // buttons changes what this line selects.
  style.findChildren<QRadioButton*>()[3]->click();
  EXPECT_EQ(chart.BackImageMode(), pbmCustom);
  EXPECT_TRUE(left.isEnabled());
  left.setValue(12);
  EXPECT_EQ(chart.BackImage().Left(), 12);

  // The same button now clears: with a picture present it removes it and asks for no file, so no
  // second answer is queued.
  browse.click();
  EXPECT_FALSE(chart.HasBackImage());
  EXPECT_EQ(browse.text(), "B&rowse...");
}

TEST_F(PageEditors, PanelDefaultColourBoxAndBorders) {
  // Set before the form opens: clBtnFace counts as the default colour, so the box starts checked.
  // It is also disabled then, since the way out of the default is to pick another colour.
  chart.SetColor(clBtnFace);
  TFormVuzPanel form(nullptr, &chart);
  form.show();
  auto& def = Control<QCheckBox>(form, "CBColorDef");
  EXPECT_TRUE(def.isChecked());
  EXPECT_FALSE(def.isEnabled());

  colors.AnswerColor(0x00FF00);
  Control<QPushButton>(form, "BPanelColor").click();
  EXPECT_EQ(chart.Color(), 0x00FF00);
  EXPECT_FALSE(def.isChecked());
  EXPECT_TRUE(def.isEnabled());
  // Checking the box puts clBtnFace back into the chart and locks the box again, the state the
  // test started from.
  def.click();
  EXPECT_EQ(chart.Color(), clBtnFace);
  EXPECT_FALSE(def.isEnabled());

  // Three different numbers, so a spin box wired to the wrong property would fail one of the
  // checks below.
  Control<QSpinBox>(form, "UDPanelBor").setValue(7);
  Control<QSpinBox>(form, "UDPanelWi").setValue(3);
  Control<QSpinBox>(form, "UDRound").setValue(20);
  ChooseItem(form, "CBInner", 2);
  ChooseItem(form, "CBOuter", 1);
  EXPECT_EQ(chart.BorderWidth(), 7);
  EXPECT_EQ(chart.BevelWidth(), 3);
  EXPECT_EQ(chart.BorderRound(), 20);
  EXPECT_EQ(chart.BevelInner(), bvRaised);
  EXPECT_EQ(chart.BevelOuter(), bvLowered);
}

// ---- Title editor.

TEST_F(PageEditors, TitleSelectorPicksTheChartsTitles) {
  TFormVuzTitle form(nullptr, &chart.Title(), &chart);
  form.show();
  EXPECT_EQ(Control<QComboBox>(form, "CBTitles").currentText(), "Title");
  struct Case {
    int item;
    TChartTitle* title;
  };
  // The form opens on item 0, so the walk starts at 3 and comes back to 0 last, which makes each
  // choice a real change. The item number goes into the typed text: item 3 gives the two lines
  // "First 3" and "Second" in the foot.
  for (const Case c : {Case{3, &chart.Foot()}, Case{2, &chart.SubFoot()},
                       Case{1, &chart.SubTitle()}, Case{0, &chart.Title()}}) {
    ChooseItem(form, "CBTitles", c.item);
    EXPECT_EQ(form.EditedTitle(), c.title) << c.item;
    Control<QPlainTextEdit>(form, "MText").setPlainText(QString("First %1\nSecond").arg(c.item));
    EXPECT_EQ(c.title->Text(), (std::vector<std::string>{
                                   "First " + std::to_string(c.item), "Second"}));
  }
  // Read again after the later titles were edited: switching the selector must not carry one
  // title's text into another.
  EXPECT_EQ(chart.Foot().Text()[0], "First 3");
  EXPECT_EQ(chart.SubFoot().Text()[0], "First 2");
  // A foot shown in the editor selects "Foot".
  TFormVuzTitle foot(nullptr, &chart.Foot(), &chart);
  foot.show();
  EXPECT_EQ(Control<QComboBox>(foot, "CBTitles").currentText(), "Foot");
  EXPECT_EQ(Control<QPlainTextEdit>(foot, "MText").toPlainText(), "First 3\nSecond");
}

TEST_F(PageEditors, TitleAlignmentAndCustomPosition) {
  TFormVuzTitle form(nullptr, &chart.Title(), &chart);
  form.show();
  ChooseItem(form, "CBAlign", 0);
  EXPECT_EQ(chart.Title().Alignment(), taLeftJustify);
  ChooseItem(form, "CBAlign", 2);
  EXPECT_EQ(chart.Title().Alignment(), taRightJustify);
  auto& left = Control<QSpinBox>(form, "UDLeft");
  // The left value can be edited only once the custom position box is checked.
  EXPECT_FALSE(left.isEnabled());
  Control<QCheckBox>(form, "CBCustPos").click();
  EXPECT_TRUE(chart.Title().CustomPosition());
  EXPECT_TRUE(left.isEnabled());
  left.setValue(35);
  EXPECT_EQ(chart.Title().Left(), 35);
  EXPECT_EQ(TabTexts(Control<QTabWidget>(form, "PageControlTitle")),
            (QStringList{"Style", "Position", "Format", "Text", "Gradient", "Shadow"}));
}

// ---- Wall editor.

TEST_F(PageEditors, WallSizeDark3DAndAutoHide) {
  // A wall of size 0 has to be in place before the form reads it, so that the dark 3D box starts
  // disabled. Size 5 below enables it.
  chart.Walls().Left().SetSize(0);
  TFormVuzWall form(nullptr, &chart.Walls().Left(), &chart);
  form.show();
  auto& tabs = Control<QTabBar>(form, "TabSubWalls");
  EXPECT_EQ(tabs.currentIndex(), 0);
  auto& dark = Control<QCheckBox>(form, "CBDark3D");
  EXPECT_FALSE(dark.isEnabled());
  Control<QSpinBox>(form, "UDWallSize").setValue(5);
  EXPECT_EQ(chart.Walls().Left().Size(), 5);
  EXPECT_TRUE(dark.isEnabled());
  EXPECT_TRUE(Control<QCheckBox>(form, "CBAutoHide").isVisibleTo(&form));
  // Tab 0 is the left wall, 2 the bottom and 3 the back. The auto-hide box disappears for the
  // bottom wall and must return for the back one.
  tabs.setCurrentIndex(2);
  EXPECT_EQ(form.EditedWall(), &chart.Walls().Bottom());
  EXPECT_FALSE(Control<QCheckBox>(form, "CBAutoHide").isVisibleTo(&form));
  tabs.setCurrentIndex(3);
  EXPECT_EQ(form.EditedWall(), &chart.Walls().Back());
  EXPECT_TRUE(Control<QCheckBox>(form, "CBAutoHide").isVisibleTo(&form));

  // One value goes to all four walls. The form is on the back wall at this point, so its own size
  // box must also move to 9.
  Control<QSpinBox>(form, "UDAllSize").setValue(9);
  // The casts give the braced list a single element type to loop over.
  for (TCustomChartWall* w : {static_cast<TCustomChartWall*>(&chart.Walls().Left()),
                              static_cast<TCustomChartWall*>(&chart.Walls().Right()),
                              static_cast<TCustomChartWall*>(&chart.Walls().Bottom()),
                              static_cast<TCustomChartWall*>(&chart.Walls().Back())})
    EXPECT_EQ(w->Size(), 9);
  EXPECT_EQ(Control<QSpinBox>(form, "UDWallSize").value(), 9);
}

TEST_F(PageEditors, AVisibleWallGradientSwitchesTransparentOff) {
  TCustomChartWall& back = chart.Walls().Back();
  back.SetTransparent(true);
  back.Gradient().SetVisible(false);
  TFormVuzWall form(nullptr, &back, &chart);
  form.show();
  EXPECT_TRUE(Control<QCheckBox>(form, "CBTransp").isChecked());
  // Runs while the gradient dialog is open. It makes the gradient visible and accepts, so the
  // change stays.
  dialogs.Then([](QDialog& d) {
    Control<QCheckBox>(d, "CBVisible").click();
    d.accept();
  });
  Control<QPushButton>(form, "BGradient").click();
  EXPECT_TRUE(back.Gradient().Visible());
  EXPECT_FALSE(back.Transparent());
  // The form's own box has to follow as well, not just the wall, or it would show a stale state
  // after the dialog closes.
  EXPECT_FALSE(Control<QCheckBox>(form, "CBTransp").isChecked());
}

TEST_F(PageEditors, ShowTheirTextsInRussianWithoutOverlaps) {
  std::vector<std::pair<std::unique_ptr<QWidget>, const char*>> forms;
  forms.emplace_back(std::make_unique<TFormVuzPanel>(nullptr, &chart), "chart_editors_panel_editor");
  forms.emplace_back(std::make_unique<TFormVuzTitle>(nullptr, &chart.Title(), &chart),
                     "chart_editors_title_editor");
  forms.emplace_back(std::make_unique<TFormVuzWall>(nullptr, &chart.Walls().Left(), &chart),
                     "chart_editors_wall_editor");
  for (auto& [form, name] : forms) {
    form->show();
    tarv::testing::SaveScreenshot(form->grab().toImage(), name);
  }
  // Declared after the forms, so the Russian texts last to the end of the test and are dropped
  // before the forms are destroyed.
  editor_test::RussianChartScope russianTexts;
  for (auto& [form, name] : forms) {
    // show() on a visible widget does nothing, so each form is hidden first to get a real second
    // showing under the Russian texts.
    form->hide();
    form->show();
    // A form with a tab widget is checked on its first two pages, giving names such as
    // chart_editors_title_editor_russian_0. A form without one gets a null pointer here and is
    // checked as a whole.
    if (auto* pages = form->findChild<QTabWidget*>()) {
      for (int i = 0; i < pages->count() && i < 2; ++i) {
        pages->setCurrentIndex(i);
        editor_test::ExpectLabelsClear(*pages->widget(i));
        tarv::testing::SaveScreenshot(form->grab().toImage(),
                                      QString("%1_russian_%2").arg(name).arg(i));
      }
      pages->setCurrentIndex(0);
    } else {
      editor_test::ExpectLabelsClear(*form);
      tarv::testing::SaveScreenshot(form->grab().toImage(), QString(name) + "_russian");
    }
  }
  // Index 2 is the wall editor, the third form added above.
  EXPECT_EQ(Control<QCheckBox>(*forms[2].first, "CBVisible").text(), QStringLiteral("Показ"));
}

}  // namespace
}  // namespace tarv::chart
