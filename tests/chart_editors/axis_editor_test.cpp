/*
 * Drives the axis dialog, its limit, increment and pen dialogs and the value format editor through
 * their controls, and checks both what the controls show and what the chart or returned text then
 * holds. A test queues a step with dialogs.Then and next performs the action that opens a modal
 * dialog; the step gets that dialog and ends by confirming or rejecting it. Steps nest, so the
 * step for a sub-dialog is queued inside the outer one, before the click that opens it. Controls
 * are found by object name, and refusals are read afterwards from the messages that prompt has
 * collected.
 */
#include "chart_editors/axis_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart/chart_popups.h"
#include "chart/core/chart_utility.h"
#include "chart_editors/axis_limit_dialogs.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/format_editor.h"
#include "chart_editors/pen_dialog.h"
#include "editor_fixtures.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// Replaces the text of an edit in one user edit (a paste).
void TypeInto(QLineEdit& edit, const QString& text) {
  // QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for user input, so the
  // second signal is sent by hand for handlers that wait for it.
  edit.setText(text);
  emit edit.textEdited(text);
}

// Clicks near the top left corner instead of the centre: check boxes and radio buttons react only
// on their indicator and text, and the centre of a wide one may be blank. A disabled button
// ignores the click.
void Click(QDialog& d, const char* name) {
  QTest::mouseClick(&Control<QAbstractButton>(d, name), Qt::LeftButton, {}, QPoint(4, 4));
}

// No two controls of a row overlap, and each stays inside the form.
void ExpectApart(QDialog& d, std::initializer_list<const char*> row) {
  // Starts as an invalid rectangle, so the first control is held only against the form. Later ones
  // are compared with their direct predecessor alone, so names must be given in the order in which
  // the controls stand.
  QRect previous;
  for (const char* name : row) {
    QWidget& w = Control<QWidget>(d, name);
    // A button's text needs its size hint; other controls show what fits.
    const int width = qobject_cast<QAbstractButton*>(&w) ? std::max(w.width(), w.sizeHint().width()) : w.width();
    // Controls of one row can have different parents, such as a group box and a tab page, so their
    // positions are compared in the dialog's coordinates.
    const QRect r(w.mapTo(&d, QPoint(0, 0)), QSize(width, w.height()));
    EXPECT_LE(r.right(), d.width()) << name;
    if (previous.isValid()) {
      EXPECT_FALSE(previous.intersects(r)) << name;
    }
    previous = r;
  }
}

class AxisDialog : public editor_test::EditorScripts {
 protected:
  // The members are constructed before this body runs, so the chart already exists when the engine
  // starts and the editors are installed.
  AxisDialog() {
    StartChartEngine();
    InstallChartEditors();
    chart.setObjectName("Chart1");
    chart.resize(400, 300);
    series = chart.AddSeriesOfClass<TLineSeries>();
    series->AddXYValue(1, -50);
    series->AddXYValue(2, 200);
    // The limits equal the lowest and highest y value added above. The tests of the logarithmic
    // options count on the maximum of 200.
    left().SetMinMax(-50, 200);
  }
  TChartAxisCore& left() { return chart.LeftAxis(); }
  // The popup's "Options" on an axis, with `step` acting on the dialog.
  void Options(TChartAxisCore& axis, ScriptedDialogs::Step step) {
    // Queued first, because the call below returns only after the dialog has closed. For the same
    // reason a step may capture the test's locals by reference.
    dialogs.Then(std::move(step));
    ChartEditors().ShowAxisDialog(chart, axis);
  }
  // Turns the bottom axis into a date axis through the x values of its series; nothing is set on
  // the axis itself. Call it before opening the dialog.
  void MakeDateTime() { series->XValues().SetDateTime(true); }

  TChart chart;
  // Points at the series the chart created; the fixture does not delete it.
  TLineSeries* series;
};

TEST_F(AxisDialog, TheReducedDialogEditsOneAxisOfItsOwnChartOnly) {
  TChart other;
  // No step is queued for this call, since an axis that belongs to another chart must open
  // nothing.
  ChartEditors().ShowAxisDialog(chart, other.LeftAxis());
  EXPECT_TRUE(dialogs.shown().empty());

  Options(left(), [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Left axis edit");
    EXPECT_EQ(d.size(), QSize(350, 250));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
    // isHidden tells whether the control itself was hidden. A negated isVisible would also hold
    // for controls that merely sit on a page not in front.
    for (const char* hidden : {"Panel1", "CBLabelStyle", "Label3", "UDGridZ", "Label6", "UDZ", "LabelZ"}) {
      EXPECT_TRUE(Control<QWidget>(d, hidden).isHidden()) << hidden;
    }
    auto& labels = Control<QTabWidget>(d, "TabLabels");
    EXPECT_TRUE(labels.isTabVisible(labels.indexOf(&Control<QWidget>(d, "TabLabFormat"))));
    Click(d, "CBInverted");
    EXPECT_TRUE(left().Inverted());  // applied at once
    d.reject();
  });
  // One entry for the whole test: the call with the foreign axis added none.
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"TFormVuzAxis"});
}

// Counts the shows and hides of the axis dialog's window.
class WindowShows : public QObject {
 public:
  // A filter on the application sees the events of every widget, so it also catches a dialog that
  // does not exist yet when counting starts.
  WindowShows() { qApp->installEventFilter(this); }
  ~WindowShows() override { qApp->removeEventFilter(this); }
  int shows = 0, hides = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    // The cast succeeds as soon as the constructor body of TFormVuzAxis runs, so a show made while
    // the form is still being set up is counted too.
    if (widget != nullptr && widget->isWindow() && dynamic_cast<TFormVuzAxis*>(widget) != nullptr) {
      if (event->type() == QEvent::Show) ++shows;
      if (event->type() == QEvent::Hide) ++hides;
    }
    // Returning true would swallow the event and the dialog would never receive it.
    return false;
  }
};

// A window shown, hidden and shown again at once may stay unmapped: the window
// manager can take the hide's withdrawal, which comes after it has taken the first
// show, for the last word, when the second show came while it had the window mapped.
TEST_F(AxisDialog, TheWindowIsShownOnceByItsModalShowFilledAlready) {
  // Must exist before the dialog is opened, or the shows made while opening it would be missed.
  WindowShows seen;
  Options(left(), [&](QDialog& d) {
    EXPECT_EQ(seen.shows, 1);
    EXPECT_EQ(seen.hides, 0);
    auto& labels = Control<QTabWidget>(d, "TabLabels");
    EXPECT_TRUE(labels.isTabVisible(labels.indexOf(&Control<QWidget>(d, "TabLabFormat"))));
    EXPECT_TRUE(Control<QWidget>(d, "Panel1").isHidden());
    d.reject();
  });
}

TEST_F(AxisDialog, OtherAxesHaveTheirCaptionOrNoneAndLinLogAxesNoFormatTab) {
  TChartAxisCore& custom = chart.CustomAxes().Add();
  // Set before the dialog opens, because the format tab is checked as soon as the step starts.
  chart.BottomAxis().SetLinLog(true);
  const struct {
    TChartAxisCore* axis;
    const char* caption;
    bool formatTab;
  } cases[] = {{&chart.RightAxis(), "Right axis edit", true},
               {&chart.TopAxis(), "Top axis edit", true},
               {&chart.BottomAxis(), "Bottom axis edit", false},
               {&chart.DepthAxis(), "", true},
               {&custom, "", true}};
  for (const auto& c : cases) {
    Options(*c.axis, [&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), c.caption);
      auto& labels = Control<QTabWidget>(d, "TabLabels");
      // The tab is looked up through its page widget, so the check does not depend on the order of
      // the tabs.
      EXPECT_EQ(labels.isTabVisible(labels.indexOf(&Control<QWidget>(d, "TabLabFormat"))), c.formatTab)
          << c.caption;
      d.reject();
    });
  }
}

TEST_F(AxisDialog, LinLogOptionsFollowLogarithmicAndMinDec) {
  int scaleChanges = 0;
  left().OnScaleChange = [&](TChartAxisCore&) { ++scaleChanges; };
  Options(left(), [&](QDialog& d) {
    auto& group = Control<QGroupBox>(d, "GroupBox1");
    EXPECT_FALSE(group.isEnabled());
    Click(d, "CBLogarithmic");
    EXPECT_TRUE(left().Logarithmic());
    EXPECT_TRUE(group.isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(d, "ELogBase").isEnabled());

    auto& decShift = Control<QSpinBox>(d, "SpinEdit1");
    auto& edit3 = Control<QLineEdit>(d, "Edit3");
    EXPECT_FALSE(edit3.isEnabled());
    // Switching to logarithmic may already have reported changes. From zero, the new shift must
    // report exactly one, and the check box below exactly one more.
    scaleChanges = 0;
    decShift.setValue(5);
    EXPECT_EQ(left().DecShift(), 5);
    EXPECT_EQ(scaleChanges, 1);
    Click(d, "CheckBox1");
    EXPECT_TRUE(left().MinDecFixed());
    // The check box swaps the two inputs: while the value is fixed, the spin box is disabled and
    // the edit enabled.
    EXPECT_FALSE(decShift.isEnabled());
    EXPECT_TRUE(edit3.isEnabled());
    EXPECT_EQ(scaleChanges, 2);

    // With limits -50 .. 200 only 0 < v < 200 is taken; texts being typed change nothing.
    const struct {
      const char* text;
      double stored;
    } typed[] = {{"0.5", 0.5}, {"200", 0.5}, {"0", 0.5}, {"-1", 0.5}, {"abc", 0.5},
                 {"-", 0.5},   {"1e", 0.5},  {"150", 150}};
    // The rows depend on their order: stored is what the axis holds after the text, so each
    // refused text repeats the 0.5 taken from the first row, until 150 replaces it.
    for (const auto& t : typed) {
      TypeInto(edit3, t.text);
      EXPECT_EQ(left().MinDec(), t.stored) << t.text;
    }
    // Typed key by key, each readable text in the range applies: "37" passes "3".
    edit3.selectAll();
    // Deletes the selected 150, so that the keys form "3" and then "37" instead of being added to
    // the old text.
    QTest::keyClick(&edit3, Qt::Key_Backspace);
    QTest::keyClicks(&edit3, "37");
    EXPECT_EQ(left().MinDec(), 37);
    Click(d, "CheckBox2");
    EXPECT_TRUE(left().RoundedLimits());
    d.reject();
  });
  // Texts out of range or unreadable are passed over silently, without a message.
  EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(AxisDialog, OnlyBasesAboveZeroOtherThanOneAreTakenAndEGreysItself) {
  // The base controls sit behind a group that is enabled only for a logarithmic axis, and the
  // click on LogE below needs it enabled.
  left().SetLogarithmic(true);
  Options(left(), [&](QDialog& d) {
    auto& base = Control<QLineEdit>(d, "ELogBase");
    const struct {
      const char* text;
      double stored;
    } cases[] = {{"1", 10}, {"0", 10}, {"-2", 10}, {"x", 10}, {"2", 2}, {"0.5", 0.5}};
    for (const auto& c : cases) {
      // A plain setText is enough here: this edit is followed through a signal that programmatic
      // changes also send, so TypeInto is not needed. Refused texts leave the base at 10, where it
      // started.
      base.setText(c.text);
      EXPECT_EQ(left().LogarithmicBase(), c.stored) << c.text;
    }
    auto& e = Control<QCheckBox>(d, "LogE");
    Click(d, "LogE");
    EXPECT_EQ(base.text(), "2.71828182845905");
    // The axis takes the value of the 15-digit text in the edit, which differs from the double
    // nearest to e, 2.718281828459045.
    EXPECT_EQ(left().LogarithmicBase(), 2.71828182845905);
    EXPECT_FALSE(e.isEnabled());
    d.reject();
  });
}

TEST_F(AxisDialog, ADateTimeAxisRefusesLogarithmic) {
  MakeDateTime();
  Options(chart.BottomAxis(), [&](QDialog& d) {
    // The axis refuses after the box has been clicked, so the box has to fall back to unchecked
    // and the base options have to stay disabled. The reason arrives as one message.
    Click(d, "CBLogarithmic");
    EXPECT_FALSE(Control<QCheckBox>(d, "CBLogarithmic").isChecked());
    EXPECT_FALSE(Control<QGroupBox>(d, "GroupBox1").isEnabled());
    d.reject();
  });
  EXPECT_FALSE(chart.BottomAxis().Logarithmic());
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"DateTime Axis cannot be Logarithmic"});
}

TEST_F(AxisDialog, AStartEqualToTheEndSnapsBack) {
  left().SetStartPosition(10);
  left().SetEndPosition(40);
  Options(left(), [&](QDialog& d) {
    auto& start = Control<QSpinBox>(d, "UDStart");
    auto& end = Control<QSpinBox>(d, "UDEnd");
    // The span is 10 to 40. A start of 40 meets the end and returns to 10, while 20 is taken. Then
    // an end of 20 meets the new start and returns to 40, while 30 is taken.
    start.setValue(40);
    EXPECT_EQ(start.value(), 10);
    EXPECT_EQ(left().StartPosition(), 10);
    start.setValue(20);
    EXPECT_EQ(left().StartPosition(), 20);
    end.setValue(20);
    EXPECT_EQ(end.value(), 40);
    end.setValue(30);
    EXPECT_EQ(left().EndPosition(), 30);
    d.reject();
  });
}

TEST_F(AxisDialog, PenButtonsEditTheAxisPensLive) {
  const struct {
    const char* button;
    // A plain function pointer, which lambdas without captures convert to. They spell out TPen& as
    // return type, since a deduced one would drop the reference and return a copy.
    TPen& (*pen)(TChartAxisCore&);
  } cases[] = {
      {"BAxisPen", [](TChartAxisCore& a) -> TPen& { return a.Axis(); }},
      {"BTicksPen", [](TChartAxisCore& a) -> TPen& { return a.Ticks(); }},
      {"BInnerPen", [](TChartAxisCore& a) -> TPen& { return a.TicksInner(); }},
      {"BGridPen", [](TChartAxisCore& a) -> TPen& { return a.Grid(); }},
      {"BMinorTicksPen", [](TChartAxisCore& a) -> TPen& { return a.MinorTicks(); }},
      {"BMinorGridPen", [](TChartAxisCore& a) -> TPen& { return a.MinorGrid(); }},
  };
  for (const auto& c : cases) {
    TPen& pen = c.pen(left());
    // If the pen already had the width 4, the checks below would pass without any edit.
    ASSERT_NE(pen.Width(), 4) << c.button;
    Options(left(), [&](QDialog& d) {
      auto& button = Control<TButtonPen>(d, c.button);
      // The button must hold the axis's own pen and not a copy, or the width could not change
      // while the pen dialog is still open.
      EXPECT_EQ(button.LinkedPen(), &pen) << c.button;
      dialogs.Then([&](QDialog& penDialog) {
        Control<QSpinBox>(penDialog, "UDWidth").setValue(4);
        EXPECT_EQ(pen.Width(), 4) << c.button;  // while the pen dialog is open
        QTest::mouseClick(&Control<QPushButton>(penDialog, "BOk"), Qt::LeftButton);
      });
      button.click();
      d.reject();
    });
    // Rejecting the axis dialog does not take back the edit made through the pen dialog.
    EXPECT_EQ(pen.Width(), 4) << c.button;
  }
}

TEST_F(AxisDialog, MinorTicksHaveTheirOwnPage) {
  // Length and count get different values, so controls bound to the wrong property would show up.
  left().SetMinorTickLength(2);
  left().SetMinorTickCount(3);
  Options(left(), [&](QDialog& d) {
    auto& pages = Control<QTabWidget>(d, "PageAxis");
    EXPECT_EQ(editor_test::TabTexts(pages),
              (QStringList{"Scales", "Title", "Labels", "Ticks", "Minor", "Position"}));
    QWidget& minor = Control<QWidget>(d, "TabMinorTicks");
    QWidget& ticks = Control<QWidget>(d, "TabTicks");
    // isAncestorOf holds at any depth, so the controls may sit in nested groups. The second check
    // makes sure that they are not on the ticks page instead.
    for (const char* name : {"UDAxisMinorTickLen", "UDMinorCount", "BMinorTicksPen", "BMinorGridPen"}) {
      EXPECT_TRUE(minor.isAncestorOf(&Control<QWidget>(d, name))) << name;
      EXPECT_FALSE(ticks.isAncestorOf(&Control<QWidget>(d, name))) << name;
    }
    pages.setCurrentWidget(&minor);
    auto& length = Control<QSpinBox>(d, "UDAxisMinorTickLen");
    auto& count = Control<QSpinBox>(d, "UDMinorCount");
    EXPECT_EQ(length.value(), 2);
    EXPECT_EQ(count.value(), 3);
    length.setValue(7);
    count.setValue(9);
    EXPECT_EQ(left().MinorTickLength(), 7);
    EXPECT_EQ(left().MinorTickCount(), 9);
    d.reject();
  });
}

TEST_F(AxisDialog, TextTabsEditTheTitleAndLabelFontsLive) {
  const struct {
    const char* pages;
    const char* textTab;
    TVuzFont& (*font)(TChartAxisCore&);
  } cases[] = {
      {"TabTitle", "TabTitleText", [](TChartAxisCore& a) -> TVuzFont& { return a.Title().Font(); }},
      {"TabLabels", "TabLabText", [](TChartAxisCore& a) -> TVuzFont& { return a.LabelsFont(); }},
  };
  for (const auto& c : cases) {
    TVuzFont& font = c.font(left());
    // Set beforehand to something other than the default 0, so that the spin box is shown to load
    // the font's spacing and not just its own start value.
    font.SetInterCharSize(2);
    Options(left(), [&](QDialog& d) {
      auto& pages = Control<QTabWidget>(d, c.pages);
      EXPECT_EQ(pages.currentIndex(), 0) << c.pages;  // opens on "Style"
      EXPECT_EQ(pages.tabText(pages.count() - 1), "Text") << c.pages;
      QWidget& tab = Control<QWidget>(d, c.textTab);
      // The named widget is both a page of the outer tab widget and a tab widget itself, so the
      // outer page is brought to the front before its inner tab.
      Control<QTabWidget>(d, "PageAxis").setCurrentWidget(&pages);
      pages.setCurrentWidget(&tab);
      // Both text tabs contain a control named UDInter, so the search starts at the tab; from the
      // dialog it could find the other one.
      auto& spacing = Control<QSpinBox>(tab, "UDInter");
      EXPECT_EQ(spacing.value(), 2) << c.pages;
      spacing.setValue(-5);
      EXPECT_EQ(font.InterCharSize(), -5) << c.pages;
      d.reject();
    });
    // The other font keeps its own spacing.
    EXPECT_EQ(c.font(chart.BottomAxis()).InterCharSize(), 0) << c.pages;
  }
}

TEST_F(AxisDialog, TheFullEditorAddsAndDeletesCustomAxesAndReportsTurnedOnes) {
  TFormVuzAxis form(&chart, chart, &chart.TopAxis());
  std::vector<TChartAxisCore*> turned;
  // Collects the axes whose direction was changed, to be compared once a custom axis has been
  // turned.
  form.AxisChangedHook = [&](TChartAxisCore& axis) { turned.push_back(&axis); };
  dialogs.Then([&](QDialog& d) {
    auto& list = Control<QListWidget>(d, "LBAxes");
    EXPECT_EQ(list.count(), 6);
    EXPECT_EQ(list.currentRow(), 2);
    auto& remove = Control<QPushButton>(d, "BDelete");
    EXPECT_FALSE(remove.isEnabled());
    Click(d, "CBHorizAxis");  // disabled on a standard axis
    Click(d, "BAdd");
    ASSERT_EQ(chart.CustomAxes().Count(), 1);
    TChartAxisCore* custom = &chart.CustomAxes().GetAxis(0);
    EXPECT_EQ(form.EditedAxis(), custom);
    EXPECT_EQ(list.count(), 7);
    // The six standard axes fill rows 0 to 5, so the first custom axis lands in row 6. Its name
    // counts from 0 among the custom axes.
    EXPECT_EQ(list.item(6)->text(), "Custom 0");
    EXPECT_TRUE(remove.isEnabled());
    Click(d, "CBHorizAxis");
    EXPECT_TRUE(custom->Horizontal());
    // Holding only the custom axis also proves that the earlier click on the disabled box reported
    // nothing.
    EXPECT_EQ(turned, std::vector<TChartAxisCore*>{custom});
    list.setCurrentRow(0);
    EXPECT_EQ(form.EditedAxis(), &chart.LeftAxis());
    list.setCurrentRow(6);
    Click(d, "BDelete");
    EXPECT_EQ(chart.CustomAxes().Count(), 0);
    EXPECT_EQ(list.count(), 6);
    // The deleted axis was in the last row, 6, so the selection moves to the new last row, 5. The
    // custom pointer dangles from here on and must not be used.
    EXPECT_EQ(form.EditedAxis(), &chart.DepthTopAxis());
    Click(d, "CBShow");
    // CBShow switches the axes of the whole chart, not just the one being edited.
    EXPECT_FALSE(chart.AxisVisible());
    d.reject();
  });
  RunModalDialog(form);
}

TEST_F(AxisDialog, TheLimitDialogSetsALimitOrShowsWhyNot) {
  left().SetMinMax(0, 200);
  // A minimum above the maximum: the engine's message, the axis unchanged.
  Options(left(), [&](QDialog& d) {
    dialogs.Then([&](QDialog& limit) {
      EXPECT_EQ(limit.windowTitle(), "Minimum Left Axis");
      // The dialog for a single limit hides EMinimum and reads EMaximum, even when it is the
      // minimum that is being set.
      EXPECT_TRUE(Control<QLineEdit>(limit, "EMinimum").isHidden());
      Control<QLineEdit>(limit, "EMaximum").setText("300");
      Click(limit, "BOk");
    });
    Click(d, "BAxisMin");
    EXPECT_EQ(left().Minimum(), 0);
    // Not a number: the dialog stays open until cancelled.
    dialogs.Then([&](QDialog& limit) {
      Control<QLineEdit>(limit, "EMaximum").setText("abc");
      Click(limit, "BOk");
      // Unreadable text keeps the dialog open, so the same step can go on to enter 150 and confirm
      // again.
      EXPECT_TRUE(limit.isVisible());
      Control<QLineEdit>(limit, "EMaximum").setText("150");
      Click(limit, "BOk");
    });
    Click(d, "BAxisMax");
    EXPECT_EQ(left().Maximum(), 150);
    EXPECT_FALSE(left().AutomaticMaximum());
    EXPECT_EQ(Control<QLabel>(d, "LAxisMax").text(), "150");
    d.reject();
  });
  // Just the two refusals, in the order they occurred; the accepted 150 adds no message.
  EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"Axis Minimum Value must be <= Maximum",
                                                          "Incorrect value. Reason: 'abc'"}));
}

TEST_F(AxisDialog, TheIncrementDialogReadsDaysAndTimesOrAStandardStep) {
  MakeDateTime();
  TChartAxisCore& bottom = chart.BottomAxis();
  Options(bottom, [&](QDialog& d) {
    dialogs.Then([&](QDialog& incr) {
      EXPECT_EQ(incr.windowTitle(), "Desired Bottom Axis Increment");
      Control<QLineEdit>(incr, "ECustom").setText("2 06:00:00");
      Click(incr, "BOk");
    });
    Click(d, "BIncre");
    // Increments on a date axis count in days: 2 days and 6 of 24 hours make 2 + 0.25 = 2.25. The
    // label shows the same step as days and time.
    EXPECT_EQ(bottom.Increment(), 2.25);
    EXPECT_EQ(Control<QLabel>(d, "LAxisIncre").text(), "2 06:00:00");

    dialogs.Then([&](QDialog& incr) {
      auto& steps = Control<QComboBox>(incr, "CBSteps");
      // The dialog reopens with the custom step of 2.25 in force, so the list of standard steps
      // stays disabled until its radio button is chosen.
      EXPECT_FALSE(steps.isEnabled());
      auto* group = incr.findChild<QGroupBox*>("RadioGroup1");
      ASSERT_NE(group, nullptr);
      QTest::mouseClick(group->findChildren<QRadioButton*>().at(0), Qt::LeftButton, {}, QPoint(4, 4));
      EXPECT_TRUE(Control<QCheckBox>(incr, "CBExact").isChecked());
      steps.setCurrentIndex(12);
      // setCurrentIndex does not emit activated, which Qt sends only when the user picks an entry,
      // so it is emitted by hand.
      emit steps.activated(12);
      Click(incr, "BOk");
    });
    Click(d, "BIncre");
    // The position in the list is also the index into DateTimeSteps; entry 12 is the one shown as
    // "One Hour".
    EXPECT_EQ(bottom.Increment(), DateTimeSteps[12]);
    EXPECT_TRUE(bottom.ExactDateTime());
    EXPECT_EQ(Control<QLabel>(d, "LAxisIncre").text(), "One Hour");
    d.reject();
  });
}

TEST_F(AxisDialog, AValueIncrementIsANumberAndANegativeOneIsRefused) {
  Options(left(), [&](QDialog& d) {
    dialogs.Then([&](QDialog& incr) {
      EXPECT_TRUE(Control<QComboBox>(incr, "CBSteps").isHidden());
      // With the list of steps hidden, the edit moves up level with the OK button.
      EXPECT_EQ(Control<QLineEdit>(incr, "ECustom").y(), Control<QPushButton>(incr, "BOk").y());
      Control<QLineEdit>(incr, "ECustom").setText("-1");
      Click(incr, "BOk");
    });
    Click(d, "BIncre");
    dialogs.Then([&](QDialog& incr) {
      Control<QLineEdit>(incr, "ECustom").setText("0.5");
      Click(incr, "BOk");
    });
    Click(d, "BIncre");
    EXPECT_EQ(left().Increment(), 0.5);
    EXPECT_EQ(Control<QLabel>(d, "LAxisIncre").text(), "0.5");
    d.reject();
  });
  // A single message: -1 was refused, and 0.5, entered on the second opening, was accepted.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Axis increment must be >= 0"});
}

// ---- Value format editor.

class FormatEditor : public editor_test::EditorScripts {
 protected:
  // The number locale belongs to the engine and would outlast the test, so the default is put back
  // here, even after a failed check.
  ~FormatEditor() override { SetEngineNumberLocale(NumberLocale{}); }
  // Runs the editor once and returns its text: the newly built format after OK, the one passed in
  // after Cancel.
  std::string Edit(const std::string& format, bool dates, ScriptedDialogs::Step step) {
    dialogs.Then(std::move(step));
    return TFormatEditor::EditValueFormat(nullptr, format, dates);
  }
};

TEST_F(FormatEditor, FormatsOpenAsTheirChoiceAndOkGivesThemBack) {
  const struct {
    const char* format;
    const char* chosen;
    // -1 marks formats that do not open as a number; the loop then skips the number controls. For
    // "#,##0.###" the values are 3 decimals and 1 fixed digit.
    int decimals, fixed;
    bool fixedDecimals, percent, thousands;
    bool dates;
    const char* result;
  } cases[] = {
      {"0.0%", "RBInteger", 1, 1, true, true, false, true, "0.0%"},
      {"#,##0.###", "RBInteger", 3, 1, false, false, true, true, "#,##0.###"},
      {"#.0 \"x10\" E+0", "RBCustom", -1, -1, false, false, false, true, "#.0 \"x10\" E+0"},
      {"00e-0", "RBCustom", -1, -1, false, false, false, true, "00e-0"},
      {"mm-yyyy", "RBDate", -1, -1, false, false, false, false, "mm-yyyy"},
      {"", "RBInteger", 0, 0, false, false, false, true, "#"},
  };
  for (const auto& c : cases) {
    // Names the format in each failure message, as the checks inside the step do not repeat it.
    SCOPED_TRACE(c.format);
    const std::string result = Edit(c.format, c.dates, [&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Numeric Format");
      EXPECT_TRUE(Control<QRadioButton>(d, c.chosen).isChecked());
      if (c.decimals >= 0) {
        EXPECT_EQ(Control<QSpinBox>(d, "UpDown1").value(), c.decimals);
        EXPECT_EQ(Control<QSpinBox>(d, "UpDown2").value(), c.fixed);
        EXPECT_EQ(Control<QCheckBox>(d, "CBFixedDecimals").isChecked(), c.fixedDecimals);
        EXPECT_EQ(Control<QCheckBox>(d, "CBPercent").isChecked(), c.percent);
        EXPECT_EQ(Control<QCheckBox>(d, "CBThousands").isChecked(), c.thousands);
      }
      // isVisibleTo asks about visibility relative to the dialog. The date choice can be hidden
      // and still be the checked one, as "mm-yyyy" with dates off shows.
      EXPECT_EQ(Control<QRadioButton>(d, "RBDate").isVisibleTo(&d), c.dates);
      Click(d, "Button1");
    });
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(FormatEditor, NumberSettingsBuildTheTextAndCancelKeepsTheInput) {
  const std::string built = Edit("0", true, [&](QDialog& d) {
    // One fixed digit with thousands gives "#,##0". Two decimals add places that are filled only
    // when needed, and making the decimals fixed turns these into zeros: "#,##0.00".
    Control<QSpinBox>(d, "UpDown2").setValue(1);
    Click(d, "CBThousands");
    Control<QSpinBox>(d, "UpDown1").setValue(2);
    Click(d, "CBFixedDecimals");
    Click(d, "Button1");
  });
  EXPECT_EQ(built, "#,##0.00");
  const std::string cancelled = Edit("0", true, [&](QDialog& d) {
    Control<QSpinBox>(d, "UpDown1").setValue(4);
    Click(d, "Button2");
  });
  EXPECT_EQ(cancelled, "0");
}

TEST_F(FormatEditor, PercentClearsThousandsAndCurrencyAndCustomTakesTheNumberText) {
  Edit("#,##0", true, [&](QDialog& d) {
    auto& thousands = Control<QCheckBox>(d, "CBThousands");
    auto& currency = Control<QCheckBox>(d, "CBCurrency");
    // Thousands is already on from the format passed in, so both boxes are checked when percent
    // clears them.
    Click(d, "CBCurrency");
    Click(d, "CBPercent");
    EXPECT_FALSE(thousands.isChecked() || currency.isChecked());
    EXPECT_FALSE(thousands.isEnabled() || currency.isEnabled());
    // Switching percent off enables the two boxes again but does not bring back their earlier
    // checks.
    Click(d, "CBPercent");
    EXPECT_TRUE(thousands.isEnabled() && currency.isEnabled());
    EXPECT_FALSE(thousands.isChecked() || currency.isChecked());
    Click(d, "CBThousands");
    // Thousands was checked again just before, so the custom box takes over "#,##0".
    Click(d, "RBCustom");
    EXPECT_FALSE(Control<QRadioButton>(d, "RBInteger").isChecked());
    EXPECT_EQ(Control<QComboBox>(d, "CBCustom").currentText(), "#,##0");
    d.reject();
  });
}

TEST_F(FormatEditor, CommaDecimalsRoundTripAndTheAxisStoresTheNeutralText) {
  NumberLocale comma;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = ".";
  // From here on the editor shows and reads formats with swapped separators: the neutral
  // "#,##0.###" appears as "#.##0,###".
  SetEngineNumberLocale(comma);
  EXPECT_EQ(Edit("#.##0,###", true, [&](QDialog& d) { Click(d, "Button1"); }), "#.##0,###");

  // Unlike AxisDialog, this fixture does not start the engine itself, and the chart below needs
  // it.
  StartChartEngine();
  TChart chart;
  chart.LeftAxis().SetAxisValuesFormat("0");
  dialogs.Then([&](QDialog& d) {
    auto& labels = Control<QTabWidget>(d, "TabLabels");
    labels.setCurrentWidget(&Control<QWidget>(d, "TabLabFormat"));
    EXPECT_EQ(Control<QComboBox>(d, "CBFormat").currentText(), "0");
    dialogs.Then([&](QDialog& format) {
      EXPECT_EQ(Control<QComboBox>(format, "CBCustom").isEnabled(), false);
      Control<QSpinBox>(format, "UpDown2").setValue(1);
      Click(format, "CBThousands");
      Control<QSpinBox>(format, "UpDown1").setValue(3);
      Click(format, "Button1");
    });
    // On the axis dialog Button1 opens the format editor; within the format editor the same name
    // is its OK button.
    Click(d, "Button1");
    EXPECT_EQ(Control<QComboBox>(d, "CBFormat").currentText(), "#.##0,###");
    d.reject();
  });
  ShowAxisDialog(chart, chart.LeftAxis());
  // The axis keeps the form with a point for decimals and a comma for thousands, whatever the
  // locale; only the display is localized.
  EXPECT_EQ(chart.LeftAxis().AxisValuesFormat(), "#,##0.###");
}

// ---- Russian texts and pictures.

TEST_F(AxisDialog, ShowsItsTextsInRussianWithoutOverlaps) {
  // Must be in place before the dialog is built, and lives until the end of the test so that the
  // sub-dialogs are covered too.
  editor_test::RussianChartScope russian;
  MakeDateTime();
  // Filled inside the steps, where the dialogs are open, and saved after the dialogs have closed.
  QImage axisPicture, limitPicture, incrementPicture;
  Options(chart.BottomAxis(), [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Правка нижней оси"));
    EXPECT_EQ(Control<QCheckBox>(d, "CBLogarithmic").text(), QStringLiteral("Логарифмическая"));
    EXPECT_EQ(Control<QLabel>(d, "Label2").text(), QStringLiteral("Основание"));
    ExpectApart(d, {"CBLogarithmic", "PageScalesLimits"});
    ExpectApart(d, {"BIncre", "LAxisIncre", "PageScalesLimits"});
    ExpectApart(d, {"Label2", "ELogBase", "LogE", "GroupBox1"});
    // A row of one has no neighbour to meet, so this checks only that the text fits inside the
    // form.
    ExpectApart(d, {"CheckBox2"});
    auto& limits = Control<QTabWidget>(d, "PageScalesLimits");
    // If the tabs needed more room than the widget has, Qt would squeeze them or add scroll
    // buttons.
    EXPECT_LE(limits.tabBar()->sizeHint().width(), limits.width());
    EXPECT_GE(Control<QLabel>(d, "LAxisMin").width(),
              Control<QLabel>(d, "LAxisMin").sizeHint().width());
    auto& pages = Control<QTabWidget>(d, "PageAxis");
    for (const char* page : {"TabTicks", "TabMinorTicks", "TabTitle", "TabLabels"}) {
      QWidget& p = Control<QWidget>(d, page);
      pages.setCurrentWidget(&p);  // a page lays out its labels when shown
      editor_test::ExpectLabelsClear(p);
      for (TButtonPen* pen : p.findChildren<TButtonPen*>()) {
        // A button hidden on its own page shows no text, so its width does not matter.
        if (!pen->isVisibleTo(&p)) continue;
        EXPECT_GE(pen->width(), pen->sizeHint().width()) << pen->objectName().toStdString();
      }
    }
    // The loop left the last page in front; the picture is to show the first.
    pages.setCurrentIndex(0);
    EXPECT_EQ(Control<QPushButton>(d, "BInnerPen").text(), QStringLiteral("Внутренние..."));
    axisPicture = d.grab().toImage();
    dialogs.Then([&](QDialog& limit) {
      EXPECT_EQ(Control<QPushButton>(limit, "BCancel").text(), QStringLiteral("Отмена"));
      EXPECT_EQ(Control<QPushButton>(limit, "BOk").text(), QStringLiteral("Ok"));
      limitPicture = limit.grab().toImage();
      limit.reject();
    });
    Click(d, "BAxisMin");
    dialogs.Then([&](QDialog& incr) {
      ExpectApart(incr, {"RadioGroup1", "CBSteps", "BOk"});
      ExpectApart(incr, {"CBExact", "BCancel"});
      for (QRadioButton* item : incr.findChildren<QRadioButton*>()) {
        EXPECT_GE(item->width(), item->sizeHint().width()) << item->text().toStdString();
      }
      incrementPicture = incr.grab().toImage();
      incr.reject();
    });
    Click(d, "BIncre");
    d.reject();
  });
  tarv::testing::SaveScreenshot(axisPicture, "chart_editors_axis_dialog_russian");
  tarv::testing::SaveScreenshot(limitPicture, "chart_editors_axis_limit_russian");
  tarv::testing::SaveScreenshot(incrementPicture, "chart_editors_axis_increment_russian");
}

TEST_F(FormatEditor, ShowsItsTextsInRussianWithoutOverlaps) {
  editor_test::RussianChartScope russian;
  QImage picture;
  // Only the layout and texts are of interest, so the returned format is ignored and the step
  // rejects the dialog.
  Edit("#,##0.###", true, [&](QDialog& d) {
    EXPECT_EQ(Control<QPushButton>(d, "Button2").text(), QStringLiteral("Отмена"));
    EXPECT_EQ(Control<QPushButton>(d, "Button1").text(), QStringLiteral("Ok"));
    EXPECT_EQ(Control<QCheckBox>(d, "CBThousands").text(), QStringLiteral("Тысячи"));
    ExpectApart(d, {"CBThousands", "CBPercent", "CBCurrency"});
    ExpectApart(d, {"RBGeo", "CBGeo"});
    ExpectApart(d, {"RBDate", "CBDate"});
    ExpectApart(d, {"RBCustom", "CBCustom"});
    ExpectApart(d, {"CBFixedDecimals"});
    picture = d.grab().toImage();
    d.reject();
  });
  tarv::testing::SaveScreenshot(picture, "chart_editors_format_editor_russian");
}

}  // namespace
}  // namespace tarv::chart
