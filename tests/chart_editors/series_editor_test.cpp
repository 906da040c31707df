// The series editor and the "Graphic editor" window around it: tabs per series
// kind, the reduced line page, the window's remembered size and position, the
// General, Marks and Data Source pages, and the ways the program opens it.
#include "chart_editors/chart_grid.h"
#include "chart_editors/function_editor.h"
#include "chart_editors/series_editor.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_popups.h"
#include "chart/core/series_marks.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/series_format_pages.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::ChooseItem;
using editor_test::Control;

// QTabWidget's count() includes hidden tabs, so its number can be larger than the length of this
// list.
QStringList ShownTabs(const QTabWidget& pages) {
  QStringList texts;
  for (int i = 0; i < pages.count(); ++i) {
    if (pages.isTabVisible(i)) texts << pages.tabText(i);
  }
  return texts;
}

// QSettings cannot be copied; returning it works because the object is built directly in the
// caller. Objects for the same key share their values within the process, so what one call's
// object writes or removes is seen by the next.
QSettings EditorKey() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane Software"),
                   QStringLiteral("Halvero Pro"));
}

// A chart with a line, a point and a bar series, on a simulated 96 dpi screen of 1280 x 1000 and
// with no remembered window placement. Tests either run the whole graphic editor through
// OpenGraphicEditor, where the checks happen inside a queued script, or hold a bare series editor
// from Editor and switch its pages with ShowTab.
class SeriesEditor : public editor_test::EditorScripts {
 protected:
  SeriesEditor() {
    StartChartEngine();
    InstallChartEditors();
    // A size or position remembered from an earlier run would replace the defaults that the size
    // tests measure.
    EditorKey().remove(QStringLiteral("Editor"));
    SetEditorScreen(96);
    chart.resize(400, 300);
    line = chart.AddSeriesOfClass<TLineSeries>();
    line->SetTitle("Line A");
    points = chart.AddSeriesOfClass<TPointSeries>();
    bar = chart.AddSeriesOfClass<TBarSeries>();
  }
  ~SeriesEditor() override {
    // The screen source is shared state and would otherwise go on answering with this fixture's
    // screen in later tests.
    SetEditorScreenSource({});
    EditorKey().remove(QStringLiteral("Editor"));
  }
  void SetEditorScreen(int dpi) {
    // The resolution is captured by value because the function is kept and called after
    // SetEditorScreen has returned.
    SetEditorScreenSource([dpi] { return EditorScreen{dpi, QRect(0, 0, 1280, 1000)}; });
  }
  // The graphic editor of the series, with `check` run on it while it is open.
  void OpenGraphicEditor(TChartSeries& series, std::function<void(TChartEditForm&)> check) {
    // The script is queued first, because ShowGraphicEditor returns only once the window is
    // closed.
    dialogs.Then([check](QDialog& d) {
      auto* form = dynamic_cast<TChartEditForm*>(&d);
      ASSERT_NE(form, nullptr);
      // An ASSERT that fails inside `check` leaves `check` alone, so the button below is still
      // pressed and the editor does not stay open.
      check(*form);
      Control<QPushButton>(d, "BClose").click();
    });
    ShowGraphicEditor(series);
  }
  // A series editor on its own, as the chart editor's Series page holds it.
  std::unique_ptr<TFormVuzSeries> Editor(TChartSeries* series) {
    auto editor = std::make_unique<TFormVuzSeries>();
    editor->resize(420, 300);
    editor->FillChooser(&chart);
    editor->show();
    // Naming the series and selecting it are two steps: the first sets what is edited, the second
    // brings the pages into line with it. A test that changes the series later repeats both calls
    // in this order.
    editor->SetEditedSeries(series);
    editor->SelectEditedSeries();
    return editor;
  }
  static void ShowTab(TFormVuzSeries& editor, const char* sheet) {
    // The sheet is found by its object name and not by its caption, so this does not depend on the
    // language or on which tabs are hidden.
    QTabWidget& pages = editor.PageSeries();
    pages.setCurrentWidget(pages.findChild<QWidget*>(QString::fromLatin1(sheet)));
  }

  TChart chart;
  TLineSeries* line;
  TPointSeries* points;
  TBarSeries* bar;
};

// ---- The graphic editor's pages.

TEST_F(SeriesEditor, LineSeriesShowsFormatPointAndMarksWithTheReducedLinePage) {
  OpenGraphicEditor(*line, [](TChartEditForm& form) {
    EXPECT_EQ(form.windowTitle(), "Graphic editor");
    // isVisibleTo tells whether a widget would show if the given ancestor did, so the answer does
    // not hang on the state of the window around it.
    EXPECT_FALSE(form.MainPage().isVisibleTo(&form));
    TFormVuzSeries& editor = *form.SeriesEditor();
    EXPECT_TRUE(editor.isVisibleTo(&form));
    EXPECT_FALSE(editor.TopPanel().isVisibleTo(&form));
    EXPECT_EQ(ShownTabs(editor.PageSeries()), (QStringList{"Format", "Point", "Marks"}));
    auto* page = FormatPageOf<TCustomSeriesEditor>(editor);
    ASSERT_NE(page, nullptr);
    for (const char* hidden : {"CBStack", "Label1", "CBDark3D", "CBColorEach", "CBClick", "CheckBox1",
                               "LHeight", "UDHeight"}) {
      // Asked relative to the page, so that a control counts as hidden by its own doing and not
      // because another tab is in front.
      EXPECT_FALSE(Control<QWidget>(*page, hidden).isVisibleTo(page)) << hidden;
    }
    for (const char* shown : {"BLineBorder", "BLineColor", "BBrush", "BOutline", "Button1", "GBStair"}) {
      EXPECT_TRUE(Control<QWidget>(*page, shown).isVisibleTo(page)) << shown;
    }
    EXPECT_FALSE(Control<QWidget>(form, "ButtonHelp").isVisibleTo(&form));
    EXPECT_TRUE(Control<QWidget>(form, "BClose").isVisibleTo(&form));
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
      // A hidden button may keep its caption; what matters is that no Cancel is offered to the
      // user.
      if (b->isVisibleTo(&form)) EXPECT_NE(b->text(), "Cancel");
    }
    testing::SaveScreenshot(form.grab().toImage(), "graphic_editor_line");
  });
  // The checks above sit in the script, so an editor that never opened would skip them silently.
  // This line catches that.
  EXPECT_TRUE(dialogs.AllStepsUsed());
}

TEST_F(SeriesEditor, RussianGraphicEditorHasItsRussianCaptionAndTabs) {
  // The scope switches the chart texts for as long as it lives, so it has to stand before the
  // window is built.
  editor_test::RussianChartScope russian;
  OpenGraphicEditor(*line, [](TChartEditForm& form) {
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Редактор графика"));
    // The Russian window is wider than the 414 pixels that the default one has at the same 96 dpi.
    EXPECT_EQ(form.width(), 484);
    const QStringList tabs = ShownTabs(form.SeriesEditor()->PageSeries());
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(tabs[1], QString::fromUtf8("Точка"));
    EXPECT_NE(tabs[0], "Format");
    testing::SaveScreenshot(form.grab().toImage(), "graphic_editor_line_ru");
  });
}

TEST_F(SeriesEditor, PointSeriesHidesNothingAndBarOffersMarksOnly) {
  OpenGraphicEditor(*points, [](TChartEditForm& form) {
    TFormVuzSeries& editor = *form.SeriesEditor();
    EXPECT_EQ(ShownTabs(editor.PageSeries()), (QStringList{"Format", "Marks"}));
    // For a point series the pointer editor is the Format page itself, while a line series has it
    // on a separate Point tab.
    auto* page = FormatPageOf<TSeriesPointerEditor>(editor);
    ASSERT_NE(page, nullptr);
    for (const char* name : {"CBDrawPoint", "CBStyle", "CBColorEach", "BGradient", "CBInflate"}) {
      EXPECT_TRUE(Control<QWidget>(*page, name).isVisibleTo(page)) << name;
    }
    testing::SaveScreenshot(form.grab().toImage(), "graphic_editor_points");
  });
  OpenGraphicEditor(*bar, [](TChartEditForm& form) {
    TFormVuzSeries& editor = *form.SeriesEditor();
    EXPECT_EQ(ShownTabs(editor.PageSeries()), QStringList{"Marks"});
    // Format is hidden for a bar series, so the current tab has to move on to Marks; otherwise the
    // window would open on a page without a tab.
    EXPECT_EQ(editor.PageSeries().tabText(editor.PageSeries().currentIndex()), "Marks");
    testing::SaveScreenshot(form.grab().toImage(), "graphic_editor_bar");
  });
}

TEST_F(SeriesEditor, AnotherLineSeriesKeepsThePointPageActive) {
  auto* other = chart.AddSeriesOfClass<TLineSeries>();
  auto editor = Editor(line);
  QTabWidget& pages = editor->PageSeries();
  // On its own the series editor also offers General and Data Source, which the graphic editor
  // leaves out.
  EXPECT_EQ(ShownTabs(pages), (QStringList{"Format", "Point", "General", "Marks", "Data Source"}));
  pages.setCurrentIndex(1);
  editor->SetEditedSeries(other);
  editor->SelectEditedSeries();
  EXPECT_EQ(pages.tabText(pages.currentIndex()), "Point");
  // The count includes hidden tabs. Five means that the Point page of the first series was
  // replaced; had the new one been added beside it, there would be six.
  EXPECT_EQ(pages.count(), 5);
  // The Point page edits the new series' points.
  auto* pointPage = dynamic_cast<TSeriesPointerEditor*>(pages.currentWidget()->findChild<QDialog*>());
  ASSERT_NE(pointPage, nullptr);
  // Staying on the same tab is not enough: a page still bound to the first series would silently
  // change the wrong points.
  EXPECT_EQ(pointPage->EditedPointer(), &other->Pointer());
  EXPECT_FALSE(Control<QWidget>(*pointPage, "CBColorEach").isVisibleTo(pointPage));
  // Through a series without a format page and back: Format shows again.
  editor->SetEditedSeries(bar);
  editor->SelectEditedSeries();
  // A bar series takes away both Format and Point, so the tab that was in front no longer exists
  // for it.
  EXPECT_EQ(ShownTabs(pages), (QStringList{"General", "Marks", "Data Source"}));
  editor->SetEditedSeries(line);
  editor->SelectEditedSeries();
  EXPECT_TRUE(ShownTabs(pages).startsWith("Format"));
}

TEST_F(SeriesEditor, TopBarNamesTheSeriesAndItsSwatchPicksTheColour) {
  auto editor = Editor(line);
  EXPECT_EQ(Control<QLabel>(*editor, "LabelSeriesClass").text(), "Line: Line A");
  auto& swatch = Control<QWidget>(*editor, "PaintBox1");
  EXPECT_TRUE(swatch.isVisible());
  colors.AnswerColor(0x00336699);
  QTest::mouseClick(&swatch, Qt::LeftButton);
  EXPECT_EQ(line->SeriesColor(), 0x00336699);
  // A cancelled choice must keep the colour picked before, so the second click is expected to
  // change nothing.
  colors.AnswerCancel();
  QTest::mouseClick(&swatch, Qt::LeftButton);
  EXPECT_EQ(line->SeriesColor(), 0x00336699);
  // A 2-D series shows no depth values.
  ShowTab(*editor, "TabGeneral");
  EXPECT_FALSE(Control<QWidget>(*editor, "CBZDateTime").isVisibleTo(editor.get()));
}

// ---- The window's size and position.

TEST_F(SeriesEditor, DefaultSizeFollowsTheScreenAndIsWrittenOnlyWhenChanged) {
  // The base size is 414 x 347 at 96 dpi. At 120 dpi it grows by 120 / 96 = 1.25 to 517.5 x
  // 433.75, cut to 517 x 433. `written` says whether the size is stored on closing: it is when it
  // differs from the base size, so the 96 dpi case leaves no size behind.
  struct Case {
    int dpi, width, height;
    bool written;
  } cases[] = {{96, 414, 347, false}, {120, 517, 433, true}};
  for (const Case& c : cases) {
    // Closing the editor stores values under this key, so it is cleared for each case; otherwise
    // the second would start from what the first left.
    EditorKey().remove(QStringLiteral("Editor"));
    SetEditorScreen(c.dpi);
    OpenGraphicEditor(*line, [&](TChartEditForm& form) {
      EXPECT_EQ(form.size(), QSize(c.width, c.height)) << c.dpi;
    });
    QSettings key = EditorKey();
    EXPECT_EQ(key.contains(QStringLiteral("Editor/Width")), c.written) << c.dpi;
    EXPECT_EQ(key.contains(QStringLiteral("Editor/Height")), c.written) << c.dpi;
    // The position is stored in both cases, unlike the size.
    EXPECT_TRUE(key.contains(QStringLiteral("Editor/Left")));
    if (c.written) EXPECT_EQ(key.value(QStringLiteral("Editor/Width")).toInt(), c.width);
  }
}

TEST_F(SeriesEditor, RememberedPositionAndSizeAreKeptOnTheScreen) {
  // The first three numbers are stored before the form is made, the last two are what it must make
  // of them. The left edge is held between 0 and the screen width less the form's width: -20
  // becomes 0, and 5000 with a width of 414 becomes 1280 - 414 = 866. A width of 2000 would put
  // that upper bound at -720, and then 0 wins. A width of 80 is raised to 100.
  struct Case {
    int left, top, width;
    int expectLeft, expectWidth;
  } cases[] = {
      {-20, 10, 414, 0, 414},
      {30, 10, 80, 30, 100},
      {5000, 10, 414, 1280 - 414, 414},
      // Wider than the screen: still starts on it.
      {5000, 10, 2000, 0, 2000},
  };
  for (const Case& c : cases) {
    QSettings key = EditorKey();
    key.setValue(QStringLiteral("Editor/Left"), c.left);
    key.setValue(QStringLiteral("Editor/Top"), c.top);
    key.setValue(QStringLiteral("Editor/Width"), c.width);
    // Hands the values to the store before the form opens its own settings object.
    key.sync();
    TChartEditForm form;
    // The form is never shown here: its place is already settled once it has its chart.
    form.SetChart(&chart);
    EXPECT_EQ(form.Geometry().left, c.expectLeft) << c.left << " " << c.width;
    EXPECT_EQ(form.Geometry().width, c.expectWidth) << c.width;
    // The computed rectangle and the widget are both checked, since a right result that was never
    // applied to the window would pass the two lines above.
    EXPECT_EQ(form.pos().x(), c.expectLeft);
    EXPECT_EQ(form.width(), c.expectWidth);
  }
}

// ---- General.

TEST_F(SeriesEditor, GeneralPageListsFormatsAndCustomAxes) {
  line->SetValueFormat("0.000");
  TChartAxis& custom = chart.CustomAxes().Add();
  // Being vertical, the axis may appear in the vertical box alone; the two checks on the boxes
  // further down rely on this.
  custom.SetHorizontal(false);
  auto editor = Editor(line);
  auto& formats = Control<QComboBox>(*editor, "CBFormat");
  // Turning to General fills the list anew. "0.000" is not one of the nine standard formats, so it
  // is added as a tenth entry, and the repeated rounds show that it is not added again each time.
  for (int round = 0; round < 3; ++round) {
    ShowTab(*editor, "TabMarks");
    ShowTab(*editor, "TabGeneral");
    EXPECT_EQ(formats.count(), 10) << round;
    EXPECT_EQ(formats.currentText(), "0.000");
  }
  line->SetValueFormat("0");
  ShowTab(*editor, "TabMarks");
  ShowTab(*editor, "TabGeneral");
  // "0" is already among the nine, so the list goes back to its standard length and the extra
  // entry is gone.
  EXPECT_EQ(formats.count(), 9);
  auto items = [](const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
    return texts;
  };
  // The entry carries the axis's position in the chart's list of custom axes, here 0.
  EXPECT_TRUE(items(Control<QComboBox>(*editor, "CBVertAxis")).contains("Custom  0"));
  EXPECT_FALSE(items(Control<QComboBox>(*editor, "CBHorizAxis")).contains("Custom  0"));
  // Entry 3 is the custom axis. Choosing it must set both the kind of axis and the pointer to that
  // one axis, because the kind alone does not tell which custom axis is meant.
  ChooseItem(*editor, "CBVertAxis", 3);
  EXPECT_EQ(line->VertAxis(), aCustomVertAxis);
  EXPECT_EQ(line->CustomVertAxis(), &custom);
  testing::SaveScreenshot(editor->grab().toImage(), "series_editor_general");
}

TEST_F(SeriesEditor, ThreeValueListsHideSortAndDepth) {
  auto* candle = chart.AddSeriesOfClass<TCandleSeries>();
  // The rule under test starts at three value lists, so a candle series with fewer would make the
  // rest meaningless.
  ASSERT_GE(candle->ValueLists().Count(), 3);
  auto editor = Editor(line);
  ShowTab(*editor, "TabGeneral");
  // Seen on the line series first, so that their absence further down comes from the change of
  // series and not from controls that never show.
  for (const char* name : {"CBSort", "LSort", "UDDepth", "CBDepth", "LDepth"}) {
    EXPECT_TRUE(Control<QWidget>(*editor, name).isVisibleTo(editor.get())) << name;
  }
  editor->SetEditedSeries(candle);
  editor->SelectEditedSeries();
  for (const char* name : {"CBSort", "LSort", "UDDepth", "CBDepth", "LDepth"}) {
    EXPECT_FALSE(Control<QWidget>(*editor, name).isVisibleTo(editor.get())) << name;
  }
}

TEST_F(SeriesEditor, DescendingSortKeepsEachXWithItsY) {
  // The Y values are out of order on purpose, and no X equals its Y except in the last two points,
  // so a wrong pairing shows up.
  for (auto [x, y] : {std::pair{0.0, 3.0}, {1.0, 1.0}, {2.0, 2.0}}) points->AddXYValue(x, y);
  auto editor = Editor(points);
  ShowTab(*editor, "TabGeneral");
  ChooseItem(*editor, "CBSort", 1);
  ASSERT_EQ(points->PointCount(), 3);
  // Descending by Y, the points (0, 3), (1, 1), (2, 2) become (0, 3), (2, 2), (1, 1). Sorting Y
  // alone would leave X at 0, 1, 2 and give the value 2 to the wrong point.
  const double expectX[] = {0, 2, 1}, expectY[] = {3, 2, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(points->XValues().Value(i), expectX[i]) << i;
    EXPECT_EQ(points->YValues().Value(i), expectY[i]) << i;
  }
  EXPECT_EQ(points->YValues().Order(), TChartListOrder::loDescending);
  // X now runs 0, 2, 1, so its list may no longer claim to be ordered.
  EXPECT_EQ(points->XValues().Order(), TChartListOrder::loNone);
}

// ---- Marks.

TEST_F(SeriesEditor, MultiLineOnlyForTwoPartStyles) {
  auto editor = Editor(line);
  ShowTab(*editor, "TabMarks");
  auto& style = Control<QComboBox>(*editor, "RGMarkStyle");
  // These styles put two parts into a mark, which can then be split over lines. The loop walks
  // through the whole box, so a style missing here is expected to have the option greyed.
  const QStringList enabling = {"Label and Percent", "Label and Value", "Percent Total",
                                "Label and Percent Total", "X and Y values"};
  for (int i = 0; i < style.count(); ++i) {
    ChooseItem(*editor, "RGMarkStyle", i);
    // Rows and style values share one numbering: row i of the box has to set style i.
    EXPECT_EQ(line->Marks().Style(), i);
    EXPECT_EQ(Control<QCheckBox>(*editor, "CBMultiLine").isEnabled(), enabling.contains(style.itemText(i)))
        << style.itemText(i).toStdString();
  }
  testing::SaveScreenshot(editor->grab().toImage(), "series_editor_marks");
}

TEST_F(SeriesEditor, AllSeriesVisibleSwitchesEveryMarkAndFollowsTheLastOne) {
  for (TChartSeries* s : {static_cast<TChartSeries*>(line), static_cast<TChartSeries*>(points),
                          static_cast<TChartSeries*>(bar)}) {
    // Set before the editor exists, so that the "all" box starts out ticked.
    s->Marks().SetVisible(true);
  }
  auto editor = Editor(line);
  ShowTab(*editor, "TabMarks");
  auto& all = Control<QCheckBox>(*editor, "CBAllVisible");
  auto& visible = Control<QCheckBox>(*editor, "CBMarksVisible");
  EXPECT_TRUE(all.isChecked());
  all.click();
  for (TChartSeries* s : {static_cast<TChartSeries*>(line), static_cast<TChartSeries*>(points),
                          static_cast<TChartSeries*>(bar)}) {
    EXPECT_FALSE(s->Marks().Visible());
  }
  // The edited series is among those just hidden, so its own box has to follow although it was not
  // clicked.
  EXPECT_FALSE(visible.isChecked());
  // Every other series shows its marks again; the edited one is the last hidden.
  points->Marks().SetVisible(true);
  bar->Marks().SetVisible(true);
  visible.click();
  EXPECT_TRUE(line->Marks().Visible());
  // The "all" box stands for the state of the whole chart: the line was the last hidden one, so
  // showing it ticks the box as well.
  EXPECT_TRUE(all.isChecked());
  EXPECT_TRUE(points->Marks().Visible());
  EXPECT_TRUE(bar->Marks().Visible());
  // With another still hidden, ticking the edited one leaves "all" clear and the other alone.
  visible.click();
  // The bar is hidden directly, past the editor, while the page is open. The next click therefore
  // has to ask the series again and not rely on what the page knew.
  bar->Marks().SetVisible(false);
  visible.click();
  EXPECT_FALSE(all.isChecked());
  EXPECT_FALSE(bar->Marks().Visible());
}

// ---- Data Source.

TEST_F(SeriesEditor, DataSourceChoosesRandomAndTheDefaultBoxFollowsTheCount) {
  points->FillSampleValues(10);
  // The page tells Random from Manual by this flag, so the test depends on sample values leaving
  // it clear.
  ASSERT_FALSE(points->ManualData);
  auto editor = Editor(points);
  ShowTab(*editor, "TabDataSource");
  EXPECT_EQ(Control<QComboBox>(*editor, "CBDataSourcestyle").currentText(), "Random");
  EXPECT_TRUE(Control<QWidget>(*editor, "Panel4").isVisible());
  auto& samples = Control<QLineEdit>(*editor, "ESamples");
  auto& byDefault = Control<QCheckBox>(*editor, "CBSamplesDefault");
  // Typing 25, the default count, ticks the box and disables it, so the way to untick it is to
  // type another count, as 7 does. "x" is no number and leaves the box ticked; 12 after it shows
  // that the field still takes a count.
  struct Case {
    const char* text;
    bool ticked;
  } cases[] = {{"7", false}, {"25", true}, {"x", true}, {"12", false}};
  for (const Case& c : cases) {
    // With the old text selected, the typed keys replace it and are not added to it.
    samples.selectAll();
    QTest::keyClicks(&samples, QString::fromLatin1(c.text));
    EXPECT_EQ(byDefault.isChecked(), c.ticked) << c.text;
    EXPECT_EQ(byDefault.isEnabled(), !c.ticked) << c.text;
  }
  // The count reaches the series while it is typed. The button below then makes that many points.
  EXPECT_EQ(points->SampleValueCount, 12);
  Control<QPushButton>(*editor, "BApplyRandom").click();
  EXPECT_EQ(points->PointCount(), 12);
  EXPECT_FALSE(points->ManualData);
  // "&Clear" empties the series and turns to "Manual", whose points are typed.
  Control<QPushButton>(*editor, "Button3").click();
  EXPECT_EQ(points->PointCount(), 0);
  EXPECT_TRUE(points->ManualData);
  EXPECT_EQ(editor->CurrentDataSourceStyle(), DataSourceStyle::Manual);
  // Entry 1 is Random; its panel has to come back after the clearing had turned the page to
  // Manual.
  ChooseItem(*editor, "CBDataSourcestyle", 1);
  EXPECT_TRUE(Control<QWidget>(*editor, "Panel4").isVisible());
  // These are sample points again, so the flag set next is the one thing that marks them as typed.
  points->FillSampleValues(10);
  // Points typed by hand: "Manual".
  points->ManualData = true;
  // The flag was changed past the editor. Leaving the page and coming back makes it read the
  // series again.
  ShowTab(*editor, "TabMarks");
  ShowTab(*editor, "TabDataSource");
  EXPECT_EQ(Control<QComboBox>(*editor, "CBDataSourcestyle").currentText(), "Manual");
  // Each choice has its own container for its content.
  auto* content = new QWidget;
  // The container becomes the widget's parent and with that its owner, so the test does not delete
  // it.
  editor->EmbedDataSourceWidget(DataSourceStyle::Manual, content);
  EXPECT_EQ(content->parentWidget(), &editor->DataSourceContainer(DataSourceStyle::Manual));
  EXPECT_TRUE(content->isVisible());
}

TEST_F(SeriesEditor, ManualShowsTheGridAndFunctionTheFunctionEditorOfTheEditedSeries) {
  points->ManualData = true;
  auto editor = Editor(points);
  ShowTab(*editor, "TabDataSource");
  ASSERT_EQ(editor->CurrentDataSourceStyle(), DataSourceStyle::Manual);
  QWidget& manual = editor->DataSourceContainer(DataSourceStyle::Manual);
  auto* grid = manual.findChild<TChartGrid*>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Series(), points);
  EXPECT_TRUE(grid->isVisible());
  // Entry 2 is Function.
  ChooseItem(*editor, "CBDataSourcestyle", 2);
  auto* function = editor->DataSourceContainer(DataSourceStyle::Function).findChild<TVuzFuncEditor*>();
  ASSERT_NE(function, nullptr);
  // The function editor must be given the series as the grid was, and not start out without one.
  EXPECT_EQ(function->EditedSeries(), points);
  EXPECT_TRUE(function->isVisible());
  // Another series gets a grid of its own; the first one's is gone.
  line->ManualData = true;
  editor->SetEditedSeries(line);
  editor->SelectEditedSeries();
  ShowTab(*editor, "TabMarks");
  ShowTab(*editor, "TabDataSource");
  ASSERT_EQ(editor->CurrentDataSourceStyle(), DataSourceStyle::Manual);
  // All grids are collected, not just the first found: one left over from the earlier series would
  // still point to it and show up here as a second.
  const auto grids = editor->DataSourceContainer(DataSourceStyle::Manual).findChildren<TChartGrid*>();
  ASSERT_EQ(grids.size(), 1);
  EXPECT_EQ(grids.front()->Series(), line);
}

TEST_F(SeriesEditor, StyleFlagBitsZeroAndFiveHideTheDataSourceTab) {
  // Bits 0 and 5, the values 1 and 32, each hide the tab. The value 16 does not, which shows that
  // the test is for those bits and not for any flag being set.
  for (auto [flags, shown] : {std::pair{0, true}, {1 << 0, false}, {1 << 5, false}, {1 << 4, true}}) {
    line->SeriesStyleFlags = static_cast<std::uint8_t>(flags);
    // A new editor for each value, so that the tab is decided from the flags just set and not
    // carried over.
    auto editor = Editor(line);
    EXPECT_EQ(ShownTabs(editor->PageSeries()).contains("Data Source"), shown) << flags;
  }
}

// ---- Removal and the ways in.

// Every press lands on legend item 0.
class LegendChart : public TChart {
 public:
  // The coordinates are ignored. For the custom position the answer is -1, no item, so that only
  // the ordinary lookup reports a hit.
  int LegendItemAt(int, int, bool customPosition) override { return customPosition ? -1 : 0; }
};

TEST_F(SeriesEditor, RemovingTheEditedSeriesClearsThePages) {
  auto editor = Editor(line);
  ASSERT_EQ(editor->PageSeries().count(), 5);
  chart.RemoveSeries(line);
  EXPECT_EQ(editor->EditedSeries(), nullptr);
  EXPECT_FALSE(editor->PageSeries().isVisible());
  // One of the five tabs goes with the series. The Format sheet itself remains but must be empty,
  // as controls left on it would still refer to the removed series.
  EXPECT_EQ(editor->PageSeries().count(), 4);
  EXPECT_TRUE(editor->FormatSheet().children().isEmpty());
  // RemoveSeries takes the series out of the chart without freeing it, so the test has to.
  delete line;
  // Freed while edited: the same.
  auto second = Editor(points);
  // No RemoveSeries comes first this time. The editor must still drop its pointer, or
  // EditedSeries() would return freed memory.
  delete points;
  EXPECT_EQ(second->EditedSeries(), nullptr);
  EXPECT_FALSE(second->PageSeries().isVisible());
}

TEST_F(SeriesEditor, ThePopupAndALegendPressOpenTheEditor) {
  // The chart reaches the editor through this hook; the fixture's set-up must have filled it, or
  // neither way in could open a window.
  ASSERT_TRUE(ChartEditors().ShowGraphicEditor);
  // Each call queues a script for one window, so it is repeated before each action that should
  // open one. The counter is held by reference and must outlive the window.
  auto closeAndCount = [this](int& opened) {
    dialogs.Then([&opened](QDialog& d) {
      ++opened;
      Control<QPushButton>(d, "BClose").click();
    });
  };
  int opened = 0;
  closeAndCount(opened);
  // The popup works on the series last clicked, which is set by hand here because no mouse press
  // came before it.
  chart.ClickedSeries = line;
  chart.SeriesPopupClick(0);
  // A right press on a legend item of an unlocked series.
  LegendChart pressed;
  auto* shown = pressed.AddSeriesOfClass<TLineSeries>();
  shown->AddXYValue(0, 1);
  closeAndCount(opened);
  pressed.MouseDown(mbRight, ssRight, 5, 5);
  // One window came from the popup and one from the legend press.
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(dialogs.shown(), (std::vector<std::string>{"TChartEditForm", "TChartEditForm"}));
}

TEST_F(SeriesEditor, ChangesInTheGraphicEditorReachTheSeries) {
  OpenGraphicEditor(*line, [](TChartEditForm& form) {
    auto& stairs = Control<QCheckBox>(*form.SeriesEditor(), "CBStairs");
    stairs.click();
    form.SeriesEditor()->PageSeries().setCurrentIndex(2);
    ChooseItem(*form.SeriesEditor(), "RGMarkStyle", 0);
    Control<QCheckBox>(*form.SeriesEditor(), "CBMarksVisible").click();
  });
  // Read after the window has closed, so closing with BClose must keep the changes and not undo
  // them.
  EXPECT_TRUE(line->Stairs());
  EXPECT_EQ(line->Marks().Style(), smsValue);
  EXPECT_TRUE(line->Marks().Visible());
  // It opens again where it was closed.
  const int left = EditorKey().value(QStringLiteral("Editor/Left")).toInt();
  // The place was stored when the first window closed, and the second must start from it.
  OpenGraphicEditor(*line, [left](TChartEditForm& form) { EXPECT_EQ(form.x(), left); });
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// Esc in a control of any page of the graphic editor closes the editor, as the user
// leaves it from every page; no page is left blank behind an open editor.
TEST_F(SeriesEditor, EscOnEveryPageClosesTheGraphicEditor) {
  struct Case {
    TChartSeries* series;
    int page;  // of the series editor
  };
  std::vector<Case> cases;
  for (TChartSeries* s : {static_cast<TChartSeries*>(line), static_cast<TChartSeries*>(points)}) {
    // Each page gets an editor of its own, since a successful Esc closes the window.
    for (int page = 0; page < 3; ++page) cases.push_back({s, page});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE((c.series == line ? "line" : "points") + std::string(" page ") + std::to_string(c.page));
    // Set in the script but checked after the editor has returned. It stays false if the script
    // stops early at an ASSERT, so such a run cannot pass.
    bool closed = false;
    QString tab;
    dialogs.Then([&](QDialog& d) {
      auto* form = dynamic_cast<TChartEditForm*>(&d);
      ASSERT_NE(form, nullptr);
      QTabWidget& pages = form->SeriesEditor()->PageSeries();
      ASSERT_LT(c.page, pages.count());
      pages.setCurrentIndex(c.page);
      tab = pages.tabText(c.page);
      // Lets the page that was just turned to be laid out and shown before its controls are asked
      // whether they are visible.
      QApplication::processEvents();
      // The first control of the page that takes the keyboard: a number box where
      // there is one, as a user clicks a width.
      QWidget* control = nullptr;
      for (QWidget* w : pages.currentWidget()->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
        if (qobject_cast<QAbstractSpinBox*>(w)) {
          control = w;
          break;
        }
        // Keeps the first other control as a fallback while the search for a number box goes on. A
        // tab bar inside the page takes the focus too, but it is not a field of the page.
        if (!control && !qobject_cast<QTabBar*>(w)) control = w;
      }
      ASSERT_NE(control, nullptr) << tab.toStdString();
      control->setFocus();
      // The page is itself a QDialog placed inside the tab, and QDialog answers Esc by rejecting
      // itself. Left to that, the key would hide the page and never reach the window around it.
      QTest::keyClick(control, Qt::Key_Escape);
      QApplication::processEvents();
      closed = !d.isVisible();
      // Tells the two ways of failing apart: an editor that ignored Esc still shows its page,
      // while one whose page took the key stands open with an empty tab.
      if (!closed) EXPECT_TRUE(pages.currentWidget()->findChild<QDialog*>()->isVisible()) << "the page stays";
    });
    ShowGraphicEditor(*c.series);
    EXPECT_TRUE(closed) << tab.toStdString();
  }
}

}  // namespace
}  // namespace tarv::chart
