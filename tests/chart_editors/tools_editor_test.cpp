/*
 * Works the page that lists a chart's tools and the gallery that adds new ones, comparing the list
 * rows, the chart's own tool order and the editor form shown for the selected tool. Gallery
 * choices and delete questions are queued before the button that brings them up. List rows and
 * chart positions are not the same thing, because a tool can be hidden from the list, and several
 * tests depend on that difference. Where a test stands in for a user's click on a row, it sets the
 * current row and emits itemClicked itself, as Qt does not send that signal for a change made by
 * code.
 */
#include "chart_editors/tools_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "chart/chart_explore_tools.h"
#include "chart/chart_resources.h"
#include "chart/chart_value_tools.h"
#include "chart/legend_scroll_bar.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/scrollbar_editor.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

class ToolsEditor : public editor_test::EditorScripts {
 protected:
  ToolsEditor() {
    StartChartEngine();
    InstallChartEditors();
    chart.resize(400, 300);
  }
  // The chart is given twice: as the owner passed to the constructor, among whose children the
  // tool is found, and as the parent chart that lists it among its tools. Tests therefore do not
  // delete the tool.
  template <class Tool>
  Tool* AddTool() {
    auto* tool = new Tool(&chart);
    tool->SetParentChart(&chart);
    return tool;
  }
  // The description must match in full and be on the given tab; "Color Line", for one, is found on
  // tab 1 only. A failed ASSERT leaves just this helper, so the dialog would stay without a
  // choice.
  static void ChooseInGallery(QDialog& dialog, int tab, const QString& description) {
    Control<QTabBar>(dialog, "TabControl1").setCurrentIndex(tab);
    auto& list = Control<QListWidget>(dialog, "LBTool");
    const auto found = list.findItems(description, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << description.toStdString();
    list.setCurrentItem(found[0]);
    // The Add button stays off until an item is clicked, and click() on a disabled button does
    // nothing, so the signal has to come first.
    emit list.itemClicked(found[0]);
    Control<QPushButton>(dialog, "BOk").click();
  }
  TChart chart;
};

TEST_F(ToolsEditor, WithoutToolsNothingToSwitchOrDelete) {
  TFormRivEroro form(nullptr, &chart);
  form.show();
  EXPECT_EQ(Control<QListWidget>(form, "LBTools").count(), 0);
  EXPECT_FALSE(Control<QCheckBox>(form, "CBActive").isEnabled());
  EXPECT_FALSE(Control<QPushButton>(form, "BDelete").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveUp").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveDown").isEnabled());
}

TEST_F(ToolsEditor, AddedToolsGetTheFirstFreeNames) {
  TFormRivEroro form(nullptr, &chart);
  form.show();
  std::vector<TVuzCustomTool*> added;
  form.OnToolAdded = [&](TVuzCustomTool* tool) { added.push_back(tool); };
  // One step for each of the two presses of BAdd below, used in that order.
  dialogs.Then([](QDialog& d) { ChooseInGallery(d, 0, "Cursor"); })
      .Then([](QDialog& d) { ChooseInGallery(d, 1, "Color Line"); });
  Control<QPushButton>(form, "BAdd").click();
  Control<QPushButton>(form, "BAdd").click();
  ASSERT_EQ(chart.Tools().Count(), 2);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(chart.Tools().GetTool(0)->objectName(), "ChartTool1");
  EXPECT_EQ(chart.Tools().GetTool(1)->objectName(), "ChartTool2");
  // The callback passes on the tool that was made, so its class shows whether the gallery choice
  // was followed.
  EXPECT_NE(dynamic_cast<TCursorTool*>(added[0]), nullptr);
  EXPECT_NE(dynamic_cast<TColorLineTool*>(added[1]), nullptr);
  auto& list = Control<QListWidget>(form, "LBTools");
  // The newest tool becomes the current row: row 1 after two additions.
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_TRUE(Control<QPushButton>(form, "BDelete").isEnabled());
  // A cancelled gallery adds nothing.
  dialogs.Then([](QDialog& d) { d.reject(); });
  Control<QPushButton>(form, "BAdd").click();
  EXPECT_EQ(chart.Tools().Count(), 2);
}

TEST_F(ToolsEditor, DeletingSelectsAsTheListRuleSays) {
  // Whichever of three tools goes, the last of the two remaining rows ends up selected. Deleting
  // row 0 leaves the old rows 1 and 2, and the selected row 1 is then the old row 2.
  struct Case {
    int deleted;
    int selected;  // of the two remaining
  } cases[] = {{0, 1}, {1, 1}, {2, 1}};
  for (const Case& c : cases) {
    // Each case starts from a chart of its own with three tools. It is declared before the form,
    // so it outlives the form that works on it.
    TChart own;
    std::vector<TVuzCustomTool*> tools;
    for (int i = 0; i < 3; ++i) {
      tools.push_back(new TCursorTool(&own));
      tools.back()->SetParentChart(&own);
    }
    TFormRivEroro form(nullptr, &own);
    form.show();
    TVuzCustomTool* announced = nullptr;
    form.OnToolDeleted = [&](TVuzCustomTool* tool) { announced = tool; };
    auto& list = Control<QListWidget>(form, "LBTools");
    list.setCurrentRow(c.deleted);
    prompt.AnswerYes();
    Control<QPushButton>(form, "BDelete").click();
    // Only the pointer is compared, since the tool may no longer exist at this point.
    EXPECT_EQ(announced, tools[static_cast<size_t>(c.deleted)]);
    EXPECT_EQ(own.Tools().Count(), 2);
    EXPECT_EQ(list.currentRow(), c.selected) << "deleting " << c.deleted;
  }
  // No keeps the tool.
  TFormRivEroro form(nullptr, &chart);
  AddTool<TCursorTool>();
  form.show();
  prompt.AnswerNo();
  Control<QPushButton>(form, "BDelete").click();
  EXPECT_EQ(chart.Tools().Count(), 1);
}

TEST_F(ToolsEditor, OnlyTheScrollBarShowsAnEditor) {
  AddTool<TCursorTool>();
  auto* bar = AddTool<TLegendScrollBar>();
  TFormRivEroro form(nullptr, &chart);
  form.show();
  EXPECT_EQ(form.ToolEditor(), nullptr);  // the cursor, selected first
  auto& list = Control<QListWidget>(form, "LBTools");
  list.setCurrentRow(1);
  emit list.itemClicked(list.item(1));
  ASSERT_NE(form.ToolEditor(), nullptr);
  auto* editor = dynamic_cast<TScrollbarEditor*>(form.ToolEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Bar(), bar);
  auto& active = Control<QCheckBox>(form, "CBActive");
  EXPECT_TRUE(active.isChecked());
  // The check box was on, so one click switches off the selected tool, here the scroll bar.
  active.click();
  EXPECT_FALSE(bar->Active());
  // Going back to a tool without an editor takes the shown editor away and does not leave it for
  // the wrong tool.
  list.setCurrentRow(0);
  emit list.itemClicked(list.item(0));
  EXPECT_EQ(form.ToolEditor(), nullptr);
}

TEST_F(ToolsEditor, GalleryAddStaysOffUntilAChoiceAndTabsSortByKind) {
  TRivEroroGallery gallery;
  gallery.show();
  auto& tabs = Control<QTabBar>(gallery, "TabControl1");
  auto& list = Control<QListWidget>(gallery, "LBTool");
  auto& add = Control<QPushButton>(gallery, "BOk");
  ASSERT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.tabText(0), "Series");
  EXPECT_EQ(tabs.tabText(2), "Other");
  EXPECT_FALSE(add.isEnabled());
  QStringList all;
  // One row of texts for each tab, in alphabetical order: 8, 5 and 4 entries, which make the 17
  // counted below.
  const QStringList expected[3] = {
      {"Clip Series", "Cursor", "Drag Marks", "Draw Line", "Image", "Mark Tips", "Nearest Point",
       "Series Animation"},
      {"Axis Arrows", "Axis Scroll", "Color Band", "Color Line", "Grid Band"},
      {"Annotation", "Legend Scrollbar", "Rectangle", "Rotate"}};
  for (int tab = 0; tab < 3; ++tab) {
    tabs.setCurrentIndex(tab);
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    EXPECT_EQ(texts, expected[tab]) << tab;
    all << texts;
  }
  EXPECT_EQ(all.size(), 17);
  // The loop ends on the last tab, so this picks "Annotation". Changing the tab afterwards drops
  // the choice and turns Add off again.
  list.setCurrentRow(0);
  emit list.itemClicked(list.item(0));
  EXPECT_TRUE(add.isEnabled());
  ASSERT_NE(gallery.SelectedToolClass(), nullptr);
  tabs.setCurrentIndex(0);
  EXPECT_FALSE(add.isEnabled());
  EXPECT_EQ(gallery.SelectedToolClass(), nullptr);
}

TEST_F(ToolsEditor, MovingSkipsToolsHiddenFromTheList) {
  // The hidden tool takes chart position 0, so list rows 0 and 1 stand for chart positions 1 and
  // 2. A move that used row numbers as chart positions would shift the wrong tools.
  auto* hidden = AddTool<TCursorTool>();
  hidden->SetShowInEditor(false);
  auto* first = AddTool<TColorLineTool>();
  auto* second = AddTool<TLegendScrollBar>();
  TFormRivEroro form(nullptr, &chart);
  form.show();
  auto& list = Control<QListWidget>(form, "LBTools");
  ASSERT_EQ(list.count(), 2);  // the hidden tool stays in the chart only
  EXPECT_EQ(chart.Tools().Count(), 3);
  EXPECT_TRUE(Control<QToolButton>(form, "BMoveDown").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveUp").isEnabled());
  Control<QToolButton>(form, "BMoveDown").click();
  // The chart goes from hidden, first, second to hidden, second, first.
  EXPECT_EQ(chart.Tools().GetTool(0), hidden);
  EXPECT_EQ(chart.Tools().GetTool(1), second);
  EXPECT_EQ(chart.Tools().GetTool(2), first);
  // The tools change places among their owner's children too; the hidden one stays.
  const QObjectList children = chart.children();
  // Only the order of the three is compared, not their exact places, so other children of the
  // chart do not matter.
  EXPECT_LT(children.indexOf(hidden), children.indexOf(second));
  EXPECT_LT(children.indexOf(second), children.indexOf(first));
  EXPECT_EQ(list.item(0)->text(), "Legend Scrollbar");
  // The selection follows the moved tool to row 1, now the last, so the two buttons swap their
  // state.
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveDown").isEnabled());
  EXPECT_TRUE(Control<QToolButton>(form, "BMoveUp").isEnabled());
}

// A tool editor form with unapplied changes it cannot keep: it refuses to go
// while `refuse` is set.
class RefusingEditor : public TChartEditorForm {
 public:
  // Kept outside the form because forms come and go during the test, while the counts must run on
  // over all of them.
  struct Counts {
    bool refuse = true;
    int made = 0;
    int asked = 0;
  };
  // Passes the same form name as it is registered under below, so it stands in for the scroll
  // bar's real editor.
  RefusingEditor(QWidget* parent, Counts& counts) : TChartEditorForm(parent, "TScrollBarEditor"), counts_(counts) {
    ++counts_.made;
  }
  // Counts the question whether or not it agrees, so a test can see that closing was asked exactly
  // once for each attempt.
  bool CloseQuery() override {
    ++counts_.asked;
    return !counts_.refuse;
  }

 private:
  // A reference, so the counts must outlive every form made with them.
  Counts& counts_;
};

TEST_F(ToolsEditor, AnEditorThatRefusesToCloseKeepsItsToolSelected) {
  RefusingEditor::Counts counts;
  RegisterEditorForm("TScrollBarEditor", [&](QWidget* parent) { return new RefusingEditor(parent, counts); });
  // A tool left out of the list makes list and chart positions differ.
  AddTool<TCursorTool>()->SetShowInEditor(false);
  auto* cursor = AddTool<TCursorTool>();
  auto* bar = AddTool<TLegendScrollBar>();
  // Made inactive so that the check box tells the two tools apart: off means the bar is shown, on
  // means the cursor.
  bar->SetActive(false);
  TFormRivEroro form(nullptr, &chart);
  form.show();
  auto& list = Control<QListWidget>(form, "LBTools");
  auto& active = Control<QCheckBox>(form, "CBActive");
  list.setCurrentRow(1);
  emit list.itemClicked(list.item(1));
  ASSERT_NE(form.ToolEditor(), nullptr);
  EXPECT_EQ(counts.made, 1);
  EXPECT_FALSE(active.isChecked());

  // The list has already moved to row 0 when the editor refuses, so the page must put the row, the
  // selected tool and the check box back to the bar.
  list.setCurrentRow(0);
  emit list.itemClicked(list.item(0));
  EXPECT_EQ(counts.asked, 1);
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_EQ(form.SelectedTool(), bar);
  ASSERT_NE(form.ToolEditor(), nullptr);
  // The tag ties the new editor to its tool, and shows it was made for the bar and not for the
  // cursor.
  EXPECT_EQ(form.ToolEditor()->Tag(), bar);
  EXPECT_EQ(counts.made, 2);  // made anew for its tool
  EXPECT_FALSE(active.isChecked());

  // Now the editor agrees: the same click asks once more, and this time the cursor is selected and
  // no editor is left.
  counts.refuse = false;
  list.setCurrentRow(0);
  emit list.itemClicked(list.item(0));
  EXPECT_EQ(counts.asked, 2);
  EXPECT_EQ(form.SelectedTool(), cursor);
  EXPECT_EQ(form.ToolEditor(), nullptr);
  EXPECT_TRUE(active.isChecked());
  // Puts the real scroll bar editor back, because the factory registered above refers to counts,
  // which ends with this test.
  RegisterScrollbarEditor();
}

TEST_F(ToolsEditor, ExchangingChildPositionsKeepsTheOtherChildren) {
  QObject owner;
  std::vector<QObject*> kids;
  for (int i = 0; i < 5; ++i) {
    kids.push_back(new QObject(&owner));
    kids.back()->setObjectName(QString::number(i));
  }
  QObject stranger;
  // Reads the children afresh at each call, so the string shows their order at that moment.
  const auto names = [&] {
    QStringList out;
    for (QObject* child : owner.children()) out << child->objectName();
    return out.join(',');
  };
  // Positions 1 and 3 change places and 2 stays between them: 0,1,2,3,4 becomes 0,3,2,1,4.
  ExchangeChildPositions(*kids[1], *kids[3]);
  EXPECT_EQ(names(), "0,3,2,1,4");
  // The later child is given first here; the order of the two arguments makes no difference to the
  // result.
  ExchangeChildPositions(*kids[4], *kids[0]);
  EXPECT_EQ(names(), "4,3,2,1,0");
  ExchangeChildPositions(*kids[2], stranger);  // another owner's: nothing moves
  EXPECT_EQ(names(), "4,3,2,1,0");
  // The call must not take the other object in as a child either.
  EXPECT_EQ(stranger.parent(), nullptr);
}

TEST_F(ToolsEditor, ToolItemsAreOwnerDrawn) {
  AddTool<TCursorTool>();
  AddTool<TColorLineTool>();
  TFormRivEroro form(nullptr, &chart);
  form.show();
  auto& list = Control<QListWidget>(form, "LBTools");
  list.setCurrentRow(0);
  const QImage picture = list.viewport()->grab().toImage();
  QImage bitmap;
  LoadBitmapForClass("TCursorTool", "TVuzCustomTool", bitmap);
  ASSERT_FALSE(bitmap.isNull());
  const QPalette& colors = list.palette();
  // Row 0 is selected and so painted in the highlight colours; row 1 uses the ordinary base and
  // text colours.
  struct Row {
    int row;
    QColor back, text;
  } rows[] = {{0, colors.color(QPalette::Active, QPalette::Highlight),
               colors.color(QPalette::Active, QPalette::HighlightedText)},
              {1, colors.color(QPalette::Active, QPalette::Base), colors.color(QPalette::Active, QPalette::Text)}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    const QRect rect = list.visualItemRect(list.item(r.row));
    EXPECT_EQ(rect.height(), kToolItemHeight);
    // The upper right corner lies clear of bitmap and text, so it shows the plain back colour.
    EXPECT_EQ(picture.pixelColor(rect.right() - 1, rect.top() + 1).rgb(), r.back.rgb());
    // The class bitmap (transparent where the back shows) at (left + 2, top + 1).
    int bitmapPixels = 0;
    // The bitmap is drawn one pixel below the top of the row, so lines that would fall past the
    // row's end are left out.
    for (int y = 0; y < bitmap.height() && y + 1 < rect.height(); ++y) {
      for (int x = 0; x < bitmap.width(); ++x) {
        const QColor expected = bitmap.pixelColor(x, y);
        // Half transparent pixels mix with the back, so only fully opaque ones can be compared
        // exactly.
        if (expected.alpha() != 255) continue;
        EXPECT_EQ(picture.pixelColor(rect.left() + 2 + x, rect.top() + 1 + y).rgb(), expected.rgb());
        ++bitmapPixels;
      }
    }
    // Without this, a bitmap with no opaque pixel would pass with nothing compared.
    EXPECT_GT(bitmapPixels, 0);
    // The text, nearer the text colour than the back, from (left + 22, top + 2)
    // on; only the back between the bitmap and the text and above the text.
    const auto distance = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int textPixels = 0, strayPixels = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      // Starts at 18, inside the gap between bitmap and text. Columns 18 to 21, and the two lines
      // above the text, must show the back colour only.
      for (int x = rect.left() + 18; x <= rect.right(); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        if (x >= rect.left() + 22 && y >= rect.top() + 2) {
          textPixels += distance(pixel, r.text) < distance(pixel, r.back) ? 1 : 0;
        } else {
          strayPixels += pixel.rgb() != r.back.rgb() ? 1 : 0;
        }
      }
    }
    // A handful of pixels is not enough; more than ten shows that a text was really drawn.
    EXPECT_GT(textPixels, 10);
    EXPECT_EQ(strayPixels, 0);
  }
}

TEST_F(ToolsEditor, InBothLanguages) {
  AddTool<TCursorTool>();
  AddTool<TLegendScrollBar>();
  TFormRivEroro form(nullptr, &chart);
  TRivEroroGallery gallery;
  form.show();
  gallery.show();
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_tools_page");
  tarv::testing::SaveScreenshot(gallery.grab().toImage(), "chart_editors_tools_gallery");
  // Both windows were built and shown in English first. Hiding and showing them again must be
  // enough to bring in the Russian texts, for the gallery's tabs and the tool rows alike.
  editor_test::RussianChartScope russianTexts;
  form.hide();
  form.show();
  gallery.hide();
  gallery.show();
  EXPECT_EQ(Control<QTabBar>(gallery, "TabControl1").tabText(0), QStringLiteral("Графики"));
  EXPECT_EQ(Control<QListWidget>(form, "LBTools").item(0)->text(), QStringLiteral("Курсор"));
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_tools_page_russian");
  tarv::testing::SaveScreenshot(gallery.grab().toImage(), "chart_editors_tools_gallery_russian");
}

}  // namespace
}  // namespace tarv::chart
