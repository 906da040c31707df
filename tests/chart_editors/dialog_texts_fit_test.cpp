// The chart dialogs laid out in pixels show every text whole and keep every
// control inside, in English and in Russian.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart/core/series_marks.h"
#include "chart_editors/axis_limit_dialogs.h"
#include "chart_editors/brush_dialog.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/pen_dialog.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/shape_editors.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"
#include "widgets/text_fit.h"

namespace tarv::chart {
namespace {

using editor_test::ClearEditorKey;

using editor_test::Control;

// A part of a composite control (a list's viewport, a spin box's edit), which
// its owner lays out.
bool PartOfComposite(const QWidget* w, const QWidget* window) {
  // The search starts at the parent, so a combo box or spin box itself is still checked and just
  // its inner parts are skipped. It stops before the window, whose own class does not matter.
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p)) {
      return true;
    }
  }
  // Qt gives its internal children names with this prefix, such as the line edit of a spin box.
  return w->objectName().startsWith(QLatin1String("qt_"));
}

// Used for the failure messages alone; a control of another class gives an empty text and is
// checked all the same.
QString ControlText(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
  return {};
}

// Every control shown in `window`: its whole text fits (a gradient button's
// caption clear of its sample), and it lies inside `window`.
void ExpectWholeAndInside(QWidget& window, const std::string& what) {
  // Counts the controls really checked. Without it a window that shows nothing would pass, as the
  // loop would have nothing to fail on.
  int walked = 0;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // Visibility is asked relative to the window, so controls on a tab page that is not current
    // are left out, and a page has to be selected before it can be checked.
    if (!w->isVisibleTo(&window) || PartOfComposite(w, &window)) continue;
    ++walked;
    const std::string name = what + ": " + w->objectName().toStdString() + " '" + ControlText(w).toStdString() + "'";
    EXPECT_GE(w->width(), widgets::NeededTextWidth(w)) << name;
    // A gradient's sample spans the face's right part.
    if (auto* sample = dynamic_cast<TButtonGradient*>(w)) {
      EXPECT_GE(w->width(), sample->WidthForCaption()) << name;
    }
    // A colour, pen or gradient button shows its whole caption on the face and a
    // gap before the sample.
    if (auto* sample = dynamic_cast<TVuzButton*>(w)) {
      // The caption must start at least 3 pixels in, and its right end plus the gap must not reach
      // past the left edge of the sample.
      const QRect caption = sample->CaptionRect();
      EXPECT_GE(caption.left(), 3) << name << " caption from " << caption.left();
      EXPECT_LE(caption.left() + caption.width() + TVuzButton::kCaptionGap, sample->GetSymbolArea().Left) << name;
    }
    // A nested control's position is relative to its parent, so it is mapped to the window before
    // the comparison. The whole rectangle has to fit, not just its corner.
    const QRect place(w->mapTo(&window, QPoint(0, 0)), w->size());
    EXPECT_TRUE(window.rect().contains(place)) << name << " at " << place.x() << "," << place.y() << " "
                                               << place.width() << "x" << place.height() << " in "
                                               << window.width() << "x" << window.height();
  }
  EXPECT_GT(walked, 0) << what;
}

class DialogTextsFit : public editor_test::EditorScripts, public ::testing::WithParamInterface<bool> {
 protected:
  // A fixed screen of 96 dpi and 1280 x 1000 makes the pixel sizes independent of the machine
  // running the test. The destructor takes this source away again, so later tests do not inherit
  // it.
  DialogTextsFit() {
    StartChartEngine();
    InstallChartEditors();
    ClearEditorKey();
    SetEditorScreenSource([] { return EditorScreen{96, QRect(0, 0, 1280, 1000)}; });
    if (GetParam()) russian_ = std::make_unique<editor_test::RussianChartScope>();
  }
  ~DialogTextsFit() override {
    SetEditorScreenSource({});
    ClearEditorKey();
  }
  std::string Language() const { return GetParam() ? "ru" : "en"; }

  // Null for the English run. As a member it is destroyed after the destructor's body, so Russian
  // stays in force until the clean-up there is done.
  std::unique_ptr<editor_test::RussianChartScope> russian_;
};

TEST_P(DialogTextsFit, PenBrushFontAndShadowDialogs) {
  TChartPen pen;
  // The step is registered before the dialog opens, because the modal call returns only once the
  // dialog is closed. For the same reason the step has to close it.
  dialogs.Then([&](QDialog& d) {
    ExpectWholeAndInside(d, Language() + " pen");
    d.reject();
  });
  std::unique_ptr<TPenDialog> penDialog(CreatePenDialog(nullptr, &pen, false));
  RunModalDialog(*penDialog);

  TChartBrush brush;
  dialogs.Then([&](QDialog& d) {
    // The image group lies inside the dialog, beside OK and Cancel.
    const QRect group = Control<QGroupBox>(d, "GroupBox2").geometry();
    EXPECT_FALSE(group.intersects(Control<QPushButton>(d, "Button2").geometry()));
    ExpectWholeAndInside(d, Language() + " brush");
    d.reject();
  });
  EditChartBrush(nullptr, brush);

  TVuzFont font;
  dialogs
      .Then([&](QDialog& d) {
        ExpectWholeAndInside(d, Language() + " font");
        // This click brings up the shadow dialog, which the second step checks and closes; the
        // steps must stay in this order.
        Control<QPushButton>(d, "BShadow").click();
        d.close();
      })
      .Then([&](QDialog& d) {
        ExpectWholeAndInside(d, Language() + " shadow");
        d.close();
      });
  ShowChartFontEditor(nullptr, font);
}

TEST_P(DialogTextsFit, AxisLimitDialogForValuesAndForDates) {
  // The dialog shows different edits for numbers and for dates, so both layouts are measured. It
  // is shown without a modal loop, which lets the checks follow directly.
  for (const bool dates : {false, true}) {
    TAxisMaxMin limit(nullptr);
    limit.DateTimeMode = dates;
    limit.LimitValue = dates ? 45000.5 : 12.5;
    limit.show();
    ExpectWholeAndInside(limit, Language() + (dates ? " date limit" : " value limit"));
    // The label is the edit's: it ends left of it.
    for (const char* name : {"EMaximum", "EMinimum"}) {
      auto& edit = Control<QWidget>(limit, name);
      // An edit not used in the current mode has no place worth comparing.
      if (edit.isHidden()) continue;
      for (QLabel* label : limit.findChildren<QLabel*>()) {
        // The buddy link tells which label belongs to the edit. Both positions are relative to
        // their parents, so the comparison holds while the two share one.
        if (label->buddy() == &edit) EXPECT_LE(label->geometry().right(), edit.x()) << name;
      }
    }
    limit.hide();
  }
}

TEST_P(DialogTextsFit, MarksStylePageOfTheGraphicEditor) {
  TChart chart;
  chart.resize(400, 300);
  auto* line = chart.AddSeriesOfClass<TLineSeries>();
  line->AddXYValue(1, 2);
  dialogs.Then([&](QDialog& d) {
    auto* form = dynamic_cast<TChartEditForm*>(&d);
    ASSERT_NE(form, nullptr);
    QTabWidget& pages = form->SeriesEditor()->PageSeries();
    // The outer page and then the inner one are made current first, so that the page measured is
    // the one laid out and shown.
    pages.setCurrentWidget(pages.findChild<QWidget*>(QStringLiteral("TabMarks")));
    auto& marks = Control<QTabWidget>(d, "PageControlMarks");
    auto& style = Control<QWidget>(d, "TabSheet1");
    marks.setCurrentWidget(&style);
    // The page itself is passed as the window, so its controls must lie inside the page and not
    // merely inside the editor.
    ExpectWholeAndInside(style, Language() + " marks style");
    // The up-downs stay left of the style list's column.
    EXPECT_LT(Control<QWidget>(d, "UDEvery").geometry().right(), Control<QWidget>(d, "CBMultiLine").x());
    // Closes the editor; ShowGraphicEditor below is waiting for that.
    Control<QPushButton>(d, "BClose").click();
  });
  ShowGraphicEditor(*line);
}

// Runs each test of the fixture twice, false for English and true for Russian; the last argument
// turns the flag into a readable suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, DialogTextsFit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Russian" : "English");
                         });

}  // namespace
}  // namespace tarv::chart
