// Sizing of the grid widget: content sizing, the user's sizing and its veto, stored
// widths, stretching, the window's and the owner window's size, scroll hints, the
// floating footer, and what a press on a header border does beside sizing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "grid/ext_string_grid.h"
#include "grid/footer_panel.h"
#include "grid/frozen_parts.h"
#include "grid/grid_combo.h"
#include "grid/hint_window.h"
#include "grid/inplace_edit.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "platform/qt/user_settings.h"
#include "shown_grid.h"
#include "support/header_gestures.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

// A grid of 5 columns (one fixed) and 6 rows in a window, with a scripted prompt.
class Sizing : public ::testing::Test {
 protected:
  Sizing() {
    window.resize(640, 320);
    g = new TExtStringGrid(&window);
    g->setFont(testing::FixedFont());
    g->setGeometry(0, 0, 500, 260);
    g->SetRowCount(6);
    g->SetPrompt(&prompt);
  }

  // The width a normal cell's one-line text needs, its margins included.
  int Need(const std::string& text) const {
    const QFontMetrics fm(g->GridFont(), g->viewport());
    return fm.horizontalAdvance(QString::fromStdString(text)) + 2 * g->TextMargin.X;
  }
  int Gh() const { return QFontMetrics(g->GridFont(), g->viewport()).boundingRect(QStringLiteral("gh")).height(); }
  void Show() {
    window.show();
    QApplication::processEvents();
  }
  // The client point of a column's right border in the header row.
  QPoint RightBorder(int col) const {
    const TRect r = g->CellRectEx(col, 0);
    return {r.Right - 1, (r.Top + r.Bottom) / 2};
  }
  QPoint OnHeader(const QPoint& client) const {
    return g->horizontalHeader()->viewport()->mapFrom(g, client + g->ClientOrigin());
  }

  QWidget window;
  TExtStringGrid* g;
  ScriptedPrompt prompt;
};

TEST_F(Sizing, AutoSizeFitsNormalColumnsToContentPlusTen) {
  g->SetCell(1, 2, "a");
  g->SetCell(2, 1, "a much longer text than the rest");
  g->SetCell(2, 3, "short");
  g->SetCell(3, 4, "x");
  g->SetCell(3, 2, "merged over two columns, very long indeed");
  g->MergeCells(3, 2, 2, 1);
  g->SetColWidths(0, 33);
  g->Loaded();
  g->SetAutoSize(true);
  EXPECT_EQ(g->ColWidths(0), 33);  // fixed columns keep their widths
  const auto sized = [&](int need) { return std::max(need + 2 + 2 + 2, 10) + 10; };
  EXPECT_EQ(g->ColWidths(1), sized(Need("a")));
  EXPECT_EQ(g->ColWidths(2), sized(Need("a much longer text than the rest")));
  // The merged cell widens neither of its columns.
  EXPECT_EQ(g->ColWidths(3), sized(Need("x")));
  EXPECT_EQ(g->ColWidths(4), sized(Need("")));
  EXPECT_GE(g->ColWidths(4), 10);
}

TEST_F(Sizing, UpdateColumnSizeAndOnlyGrow) {
  g->SetCell(2, 1, "abc");
  g->Loaded();
  int fired = 0;
  int offered = 0;
  g->OnUpdateColumnSize = [&](int, int& w) {
    ++fired;
    offered = w;
    w = 300;
  };
  g->AutoSizeColumn(2);
  EXPECT_EQ(offered, Need("abc") + 6);  // widest cell + margin + two grid lines + 2
  EXPECT_EQ(g->ColWidths(2), 300);
  g->SizeColumnToContent(2, true);  // already wide enough: nothing, no event
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(g->ColWidths(2), 300);
}

TEST_F(Sizing, RowHeightsFromContentAndLines) {
  g->SetCell(1, 2, "gh");
  g->SetDefaultRowHeight(40);
  g->AutoSizeRow(2);  // before loading no minimum applies
  // The cell measures its text and both margins; the row adds the lines and one margin.
  const int cell = Gh() + 2 * g->TextMargin.Y;
  EXPECT_EQ(g->RowHeights(2), 2 + cell + 2);
  g->Loaded();
  g->AutoSizeRow(2);
  EXPECT_EQ(g->RowHeights(2), 40);  // raised to DefaultRowHeight
  g->AutoMinRowHeight = 0;
  g->SetRowHeightForLines(3, 3, 4);
  EXPECT_EQ(g->RowHeights(3), 4 + 3 * (Gh() + Gh() / 8));
}

TEST_F(Sizing, MaxLinesInRow) {
  g->SetCell(2, 1, "one\r\ntwo\r\nthree");
  g->SetCell(3, 1, "single");
  EXPECT_EQ(g->MaxLinesInRow(1), 1);
  g->Multilinecells = true;
  EXPECT_EQ(g->MaxLinesInRow(1), 3);
  EXPECT_EQ(g->MaxLinesInRow(2), 1);
}

TEST_F(Sizing, RotatedTextOriginInTheGridsFont) {
  TRect r{10, 20, 110, 80};
  g->RotatedTextOrigin(r, 0, taLeftJustify, vtaTop, "text");
  EXPECT_EQ(r, (TRect{12, 22, 108, 78}));
  TRect turned{10, 20, 110, 80};
  g->RotatedTextOrigin(turned, 90, taLeftJustify, vtaTop, "text");
  const int cx = QFontMetrics(g->GridFont(), g->viewport()).horizontalAdvance(QStringLiteral("text"));
  EXPECT_EQ(turned.Left, 12);
  EXPECT_EQ(turned.Top, 22 + cx);
}

TEST_F(Sizing, SynchWithGridScalesWidthsFromTheSecondResize) {
  g->ColumnSize.SynchWithGrid = true;
  for (int c = 0; c < g->ColCount(); ++c) g->SetColWidths(c, 30 + c);
  g->resize(200, 200);
  EXPECT_EQ(g->SynchWidth, -1);
  Show();
  EXPECT_EQ(g->SynchWidth, 200);
  EXPECT_EQ(g->ColWidths(2), 32);  // the first size only records
  g->resize(400, 200);
  QApplication::processEvents();
  EXPECT_EQ(g->SynchWidth, 400);
  for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(g->ColWidths(c), 2 * (30 + c));
}

TEST_F(Sizing, SizeWithFormFollowsTheWindow) {
  g->SizeWithForm = true;
  Show();
  g->FollowForm(&window);
  const QSize start = g->size();
  window.resize(window.width() + 50, window.height() + 30);
  QApplication::processEvents();
  EXPECT_EQ(g->size(), start + QSize(50, 30));
  // A shrink that would leave no width changes nothing.
  const QSize before = g->size();
  window.resize(window.width() - before.width(), window.height());
  QApplication::processEvents();
  EXPECT_EQ(g->size(), before);
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(Sizing, WindowResizeErrorsAreShownNotSwallowed) {
  g->FollowForm(&window);
  g->ColumnSize.StretchColumn = 9;
  g->ColumnSize.SetStretch(true);
  Show();
  window.resize(window.width() + 10, window.height());
  QApplication::processEvents();
  ASSERT_FALSE(prompt.Messages().empty());
  EXPECT_EQ(prompt.Messages().back(), "Stretch column index out of range");
}

TEST_F(Sizing, IntegralHeightSnapsEverySizeChange) {
  g->SetDefaultRowHeight(20);
  Show();
  const int bar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  g->SetColCount(40);  // the columns do not fit: whole rows, one pixel less
  g->SetIntegralHeight(true);
  EXPECT_EQ(g->height(), 260 - 1);
  const struct {
    int cols;
    int requested;
    int snapped;
  } cases[] = {{40, 300, 299}, {40, 255, 239}, {40, 201, 199}, {5, 300, 320 - bar - 1}, {5, 245, 260 - bar - 1}};
  for (const auto& c : cases) {
    g->SetColCount(c.cols);
    g->resize(g->width(), c.requested);
    QApplication::processEvents();
    EXPECT_EQ(g->height(), c.snapped) << c.cols << " " << c.requested;
    // The window's own layout sizes it the same way.
    g->setGeometry(0, 0, g->width(), c.requested);
    QApplication::processEvents();
    EXPECT_EQ(g->height(), c.snapped) << c.cols << " " << c.requested;
  }
  g->SetIntegralHeight(false);
  g->resize(g->width(), 255);
  QApplication::processEvents();
  EXPECT_EQ(g->height(), 255);
}

TEST_F(Sizing, OnColumnSizeVetoesOneColumn) {
  g->SetFixedRows(1);
  g->Options |= goColSizing;
  g->OnColumnSize = [](int col, bool& allow) { allow = col != 2; };
  Show();
  EXPECT_FALSE(g->SizingAllowed(RightBorder(2)));
  EXPECT_TRUE(g->SizingAllowed(RightBorder(3)));
  QHeaderView* header = g->horizontalHeader();
  const auto drag = [&](int col, int by) {
    const QPoint from = OnHeader(RightBorder(col));
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header->viewport(), from + QPoint(by, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(by, 0));
    QApplication::processEvents();
  };
  const int w2 = g->ColWidths(2);
  const int w3 = g->ColWidths(3);
  int ended = -1;
  g->OnEndColumnSize = [&](int col) { ended = col; };
  drag(2, 20);
  EXPECT_EQ(g->ColWidths(2), w2);
  EXPECT_EQ(ended, -1);
  drag(3, 20);
  EXPECT_EQ(g->ColWidths(3), w3 + 20);
  EXPECT_EQ(ended, 3);
}

TEST_F(Sizing, OnRowSizeVetoesOneRow) {
  g->SetFixedRows(1);
  g->Options |= goRowSizing;
  g->OnRowSize = [](int row, bool& allow) { allow = row != 2; };
  Show();
  const auto bottomBorder = [&](int row) {
    const TRect r = g->CellRectEx(0, row);
    return QPoint((r.Left + r.Right) / 2, r.Bottom - 1);
  };
  EXPECT_FALSE(g->SizingAllowed(bottomBorder(2)));
  EXPECT_TRUE(g->SizingAllowed(bottomBorder(3)));
  QWidget* header = g->verticalHeader()->viewport();
  const auto drag = [&](int row, int by) {
    const QPoint from = header->mapFrom(g, bottomBorder(row) + g->ClientOrigin());
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header, from + QPoint(0, by));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, by));
    QApplication::processEvents();
  };
  const int h2 = g->RowHeights(2);
  const int h3 = g->RowHeights(3);
  int ended = -1;
  g->OnEndRowSize = [&](int row) { ended = row; };
  drag(2, 12);
  EXPECT_EQ(g->RowHeights(2), h2);
  EXPECT_EQ(ended, -1);
  drag(3, 12);
  EXPECT_EQ(g->RowHeights(3), h3 + 12);
  EXPECT_EQ(ended, 3);
}

// Counts the timer events an object gets.
class TimerCount : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++count;
    return false;
  }
};

// A border dragged, then held still with the button down: the grid keeps no timer of
// no delay going meanwhile (the table view's own kept the event loop turning, a core
// taken while the pointer rested); the view shows the new size as it is dragged and
// is laid out for it after the release.
TEST_F(Sizing, ABorderHeldStillKeepsNoTimerGoing) {
  g->SetFixedRows(1);
  g->Options |= goColSizing | goRowSizing;
  g->SetColCount(12);
  Show();
  TimerCount timers;
  g->installEventFilter(&timers);
  const auto held = [&](QWidget* header, QPoint from, QPoint by) {
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header, from + by / 2);
    QTest::mouseMove(header, from + by);
    QApplication::processEvents();
    // The event loop turns as it does while the pointer rests.
    timers.count = 0;
    for (int k = 0; k < 200; ++k) QApplication::processEvents();
    const int counted = timers.count;
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, from + by);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    return counted;
  };
  const int width = g->ColWidths(3);
  EXPECT_LE(held(g->horizontalHeader()->viewport(), OnHeader(RightBorder(3)), QPoint(40, 0)), 2);
  EXPECT_EQ(g->ColWidths(3), width + 40);
  // Laid out for the wider column after the release: a layout now changes nothing.
  const int range = g->horizontalScrollBar()->maximum();
  g->doItemsLayout();
  EXPECT_EQ(g->horizontalScrollBar()->maximum(), range);

  const TRect r = g->CellRectEx(0, 3);
  const QPoint bottom((r.Left + r.Right) / 2, r.Bottom - 1);
  QWidget* rows = g->verticalHeader()->viewport();
  const int height = g->RowHeights(3);
  EXPECT_LE(held(rows, rows->mapFrom(g, bottom + g->ClientOrigin()), QPoint(0, 12)), 2);
  EXPECT_EQ(g->RowHeights(3), height + 12);
}

TEST_F(Sizing, ARefusedBorderShowsNoSizingCursor) {
  g->SetFixedRows(1);
  g->Options |= goColSizing;
  g->OnColumnSize = [](int col, bool& allow) { allow = col != 2; };
  Show();
  QWidget* header = g->horizontalHeader()->viewport();
  QTest::mouseMove(header, OnHeader(RightBorder(3)));
  EXPECT_EQ(header->cursor().shape(), Qt::SplitHCursor);
  QTest::mouseMove(header, OnHeader(RightBorder(2)));
  EXPECT_NE(header->cursor().shape(), Qt::SplitHCursor);
}

TEST_F(Sizing, ASizingReleasedPastTheGridIsCancelled) {
  g->SetFixedRows(1);
  g->Options |= goColSizing;
  g->setGeometry(0, 0, 300, 200);
  Show();
  QHeaderView* header = g->horizontalHeader();
  const int w = g->ColWidths(3);
  const QPoint from = OnHeader(RightBorder(3));
  const QPoint past = from + QPoint(g->width(), 0);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(header->viewport(), past);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, past);
  QApplication::processEvents();
  EXPECT_EQ(g->ColWidths(3), w);
}

// The sizing zone reaches 4 pixels from a border; a release there is no header click.
TEST_F(Sizing, AReleaseFourPixelsOffABorderDoesNotSort) {
  g->SetFixedRows(1);
  g->Options |= goColSizing;
  g->SortSettings.Show = true;
  for (int r = 1; r < 6; ++r) g->SetCell(2, r, std::to_string(9 - r));
  int asked = 0;
  g->OnCanSort = [&](int, bool& doSort) {
    ++asked;
    doSort = false;
  };
  Show();
  QHeaderView* header = g->horizontalHeader();
  const TRect r = g->CellRectEx(2, 0);
  const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  const QPoint nearBorder(r.Right - 4, middle.y());
  EXPECT_TRUE(g->IsSizingZone(nearBorder.x(), nearBorder.y()));
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, OnHeader(middle));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, OnHeader(nearBorder));
  EXPECT_EQ(asked, 0);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, OnHeader(middle));
  EXPECT_EQ(asked, 1);  // a click inside the header still asks to sort
}

TEST_F(Sizing, BorderDoubleClickSizesTheColumnToContent) {
  g->SetFixedRows(1);
  g->Options |= goColSizing;
  g->SetCell(2, 3, "a rather long text for column two");
  g->Loaded();
  Show();
  QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, OnHeader(RightBorder(2)));
  QApplication::processEvents();
  EXPECT_EQ(g->ColWidths(2), Need("a rather long text for column two") + 6);
}

TEST_F(Sizing, StoredWidthsInAnIniFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("widths.ini")).toStdString();
  g->ColumnSize.Location = clIniFile;
  g->ColumnSize.Key = path;
  g->SaveColumnSizes();  // no section: nothing written
  EXPECT_FALSE(std::filesystem::exists(path));
  g->ColumnSize.Section = "Grid";
  g->SetColWidths(2, 111);
  g->SaveColumnSizes();
  EXPECT_EQ(IniFile(path).ReadInteger("Grid", "Col2", -1), 111);
  {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Grid", "Col3", "").ok());
    ASSERT_TRUE(ini.WriteInteger("Grid", "Col1", 77).ok());
  }
  g->SetColWidths(2, 5);
  g->SetColWidths(3, 99);
  g->LoadColumnSizes();
  EXPECT_EQ(g->ColWidths(1), 77);
  EXPECT_EQ(g->ColWidths(2), 111);
  EXPECT_EQ(g->ColWidths(3), g->DefaultColWidth);  // empty value: the default
}

TEST_F(Sizing, StoredWidthsInTheRegistry) {
  // The settings of this test only, never the user's.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  OpenUserSettings()->clear();
  g->ColumnSize.Location = clRegistry;
  g->ColumnSize.Key = "Software/Tarv Test/Widths";
  g->SaveColumnSizes();  // no section: nothing written
  EXPECT_TRUE(OpenUserSettings()->allKeys().isEmpty());
  g->ColumnSize.Section = "Grid";
  g->SetColWidths(2, 111);
  g->SaveColumnSizes();
  {
    const std::unique_ptr<QSettings> reg = OpenUserSettings();
    EXPECT_TRUE(reg->fileName().startsWith(dir.path())) << reg->fileName().toStdString();
    EXPECT_EQ(reg->value("Software/Tarv Test/Widths/Grid/Col2").toInt(), 111);
    EXPECT_EQ(reg->value("Software/Tarv Test/Widths/Grid/Col4").toInt(), g->ColWidths(4));
    reg->setValue("Software/Tarv Test/Widths/Grid/Col1", 77);
    reg->setValue("Software/Tarv Test/Widths/Grid/Col3", "wide");
    reg->remove("Software/Tarv Test/Widths/Grid/Col4");
  }
  g->SetColWidths(2, 5);
  g->SetColWidths(3, 99);
  g->SetColWidths(4, 98);
  g->LoadColumnSizes();
  EXPECT_EQ(g->ColWidths(1), 77);
  EXPECT_EQ(g->ColWidths(2), 111);
  EXPECT_EQ(g->ColWidths(3), g->DefaultColWidth);  // not a number: the default
  EXPECT_EQ(g->ColWidths(4), g->DefaultColWidth);  // missing: the default
  OpenUserSettings()->clear();
}

TEST_F(Sizing, StretchAndProportionalColumns) {
  g->SetColCount(4);
  g->ColumnSize.SetStretch(true);
  for (int c = 0; c < 4; ++c) g->SetColWidths(c, 300);
  g->StretchColumn(2);
  EXPECT_EQ(g->ColWidths(2), g->DefaultColWidth);
  try {
    g->StretchColumn(4);
    ADD_FAILURE() << "no error";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Stretch column index out of range");
  }
  g->ColumnSize.SetStretch(false);
  g->MouseActions.AllColumnSize = true;
  for (int c = 0; c < 4; ++c) g->SetColWidths(c, 40 + c);
  g->SetColWidths(3, 100);
  g->UserColumnSized(3, 50, 100);
  EXPECT_EQ(g->ColWidths(0), 40);  // fixed
  EXPECT_EQ(g->ColWidths(1), 82);
  EXPECT_EQ(g->ColWidths(2), 84);
  EXPECT_EQ(g->ColWidths(3), 100);
}

TEST_F(Sizing, VerticalThumbShowsTheRowHint) {
  g->SetRowCount(1000);
  g->SetFixedRows(1);
  g->ScrollHints = shVertical;
  std::string shown;
  g->ShowScrollHint = [&](const std::string& text, const QPoint&) { shown = text; };
  Show();
  QScrollBar* bar = g->verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition((bar->minimum() + bar->maximum()) / 2);
  ASSERT_EQ(shown.rfind("Row : ", 0), 0u) << shown;
  const int row = std::stoi(shown.substr(6));
  const int expected = 1 + (1000 - g->VisibleRowCount() - 1) / 2;
  EXPECT_NEAR(row, expected, 6);
  EXPECT_TRUE(g->ScrollHintShown());
  bar->setSliderDown(false);
  EXPECT_FALSE(g->ScrollHintShown());
  shown.clear();
  g->SetColCount(40);
  QScrollBar* hbar = g->horizontalScrollBar();
  hbar->setSliderDown(true);
  hbar->setSliderPosition(hbar->maximum() / 2);
  hbar->setSliderDown(false);
  EXPECT_TRUE(shown.empty());  // no hint for the horizontal thumb
}

TEST_F(Sizing, ScrollHintsShowInTheHintWindowRightOfTheCursor) {
  g->SetRowCount(1000);
  g->SetColCount(40);
  g->SetFixedRows(1);
  g->ScrollHints = shBoth;
  g->HintColor = clYellow;
  std::vector<int> asked;
  g->OnScrollHint = [&](int cell, std::string& text) {
    asked.push_back(cell);
    if (cell > 500) text = "<b>far</b>";
  };
  Show();
  QCursor::setPos(200, 150);
  const QPoint cursor = QCursor::pos();
  const THTMLHintWindow& hint = g->HintWindow();
  const struct {
    QScrollBar* bar;
    double at;  // of the bar's range
    const char* prefix;
  } cases[] = {{g->verticalScrollBar(), 0.25, "Row : "},
               {g->horizontalScrollBar(), 0.5, "Col : "},
               {g->verticalScrollBar(), 1.0, "<b>far</b>"}};
  for (const auto& c : cases) {
    c.bar->setSliderDown(true);
    c.bar->setSliderPosition(c.bar->minimum() + static_cast<int>((c.bar->maximum() - c.bar->minimum()) * c.at));
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(hint.isVisible()) << c.prefix;
    EXPECT_EQ(hint.Text().rfind(c.prefix, 0), 0u) << hint.Text();
    if (std::string(c.prefix).back() == ' ') {
      EXPECT_EQ(hint.Text(), c.prefix + std::to_string(asked.back()));
    }
    EXPECT_EQ(hint.geometry().topLeft(), cursor + QPoint(10, 0));
    EXPECT_EQ(hint.Color, clYellow);
    c.bar->setSliderDown(false);
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(g->ScrollHintShown());
  }
  // The rendered text takes at most the hint's width of 100 (16 wider for the frame).
  EXPECT_LE(hint.TextWidth(), 100);
}

TEST_F(Sizing, ThumbsShowTheVisibleShareAndFlatSettingsChangeNothing) {
  g->SetColCount(30);
  g->SetRowCount(60);
  g->SetFixedRows(1);
  g->ScrollProportional = true;
  Show();
  const int w = g->GridLineWidth;
  // The share the proportional thumb takes: Page / (Max + 1) on the 0..127 scale.
  const auto share = [&](bool vertical) {
    const int count = vertical ? g->RowCount() : g->ColCount();
    const int fixedCount = vertical ? g->FixedRows() : g->FixedCols();
    const auto size = [&](int i) { return vertical ? g->RowHeights(i) : g->ColWidths(i); };
    int fixedExtent = w, total = w;
    for (int i = 0; i < count; ++i) (i < fixedCount ? fixedExtent : total) += size(i) + w;
    const int control = vertical ? g->height() : g->width();
    const TThumbInfo t = ProportionalThumb(control, fixedExtent, total, 0, 0, vertical);
    EXPECT_TRUE(t.changed);
    return static_cast<double>(t.Page) / (t.Max + 1);
  };
  for (const bool vertical : {true, false}) {
    const QScrollBar* bar = vertical ? g->verticalScrollBar() : g->horizontalScrollBar();
    const double shown = static_cast<double>(bar->pageStep()) / (bar->maximum() - bar->minimum() + bar->pageStep());
    EXPECT_NEAR(shown, share(vertical), 0.06) << vertical;
  }
  // No flat scroll bars here: their colour, look and width are kept and change nothing.
  const QPalette palette = g->verticalScrollBar()->palette();
  const QRect bars[] = {g->verticalScrollBar()->geometry(), g->horizontalScrollBar()->geometry()};
  for (const TColor color : {clNone, clRed}) {
    g->ScrollColor = color;
    g->ScrollType = ssFlat;
    g->ScrollWidth = 40;
    QApplication::processEvents();
    EXPECT_EQ(g->verticalScrollBar()->palette(), palette);
    EXPECT_EQ(g->verticalScrollBar()->geometry(), bars[0]);
    EXPECT_EQ(g->horizontalScrollBar()->geometry(), bars[1]);
  }
}

TEST_F(Sizing, FooterHeightFollowsTheDefaultRowHeight) {
  g->FloatingFooter.Height = 20;
  g->SetFooterVisible(true);
  Show();
  EXPECT_EQ(g->FooterPanel()->height(), 19);
  EXPECT_TRUE(g->FooterPanel()->isVisible());
  g->SetGridDefaultRowHeight(22);
  EXPECT_EQ(g->FooterPanel()->height(), 22);
  // The panel lies under the viewport.
  EXPECT_EQ(g->FooterPanel()->geometry().top(), g->viewport()->geometry().bottom() + 1);
}

TEST_F(Sizing, LastRowInTheFooter) {
  g->SetRowCount(40);
  g->SetFixedRows(1);
  for (int r = 1; r < 40; ++r) g->SetCell(1, r, std::to_string(r));
  g->FloatingFooter.Height = 22;
  g->SetFooterVisible(true);
  EXPECT_EQ(g->FixedFooters, 1);
  EXPECT_TRUE(g->HideLastRow());
  Show();
  g->setFocus();
  ASSERT_TRUE(g->MoveCurrentCell(1, 37));
  QTest::keyClick(g, Qt::Key_PageDown);
  EXPECT_EQ(g->Row, 38);  // stops above the footer row
  EXPECT_FALSE(g->MoveCurrentCell(1, 39));
  EXPECT_EQ(g->Row, 38);
  // The panel paints the last row: writing it repaints, and its text shows there.
  const QImage before = g->FooterPanel()->grab().toImage();
  g->SetCell(1, 39, "8888888");
  QApplication::processEvents();
  EXPECT_NE(g->FooterPanel()->grab().toImage(), before);
  // Another style: HideLastRow at once, FixedFooters at the next Visible change.
  g->SetFooterStyle(fsColumnPreview);
  EXPECT_FALSE(g->HideLastRow());
  EXPECT_EQ(g->FixedFooters, 1);
  g->SetFooterVisible(true);
  EXPECT_EQ(g->FixedFooters, 0);
}

TEST_F(Sizing, TheFooterRowDrawsAsFixedCellsAndTheWheelStopsAboveIt) {
  g->SetRowCount(40);
  g->SetFixedRows(1);
  g->Look = glClassic;
  g->Color = clWhite;
  g->FixedColor = clYellow;
  g->Options |= goFixedVertLine | goFixedHorzLine;
  g->FloatingFooter.Height = 22;
  g->SetFooterVisible(true);
  Show();
  const QImage panel = g->FooterPanel()->grab().toImage();
  // Column 3 of the last row is empty: its middle shows the fixed colour, its right
  // edge the classic fixed look's black line over the grey one.
  int left = 0;
  for (int c = 0; c < 3; ++c) left += g->ColWidths(c);
  const int right = left + g->ColWidths(3) - 1;
  const int mid = panel.height() / 2;
  EXPECT_EQ(panel.pixelColor((left + right) / 2, mid), QColor(Qt::yellow));
  EXPECT_EQ(panel.pixelColor(right, mid), QColor(Qt::black));
  // The wheel walks down to the row above the footer row and scrolls with it.
  g->setFocus();
  ASSERT_TRUE(g->MoveCurrentCell(1, 2));
  const int top = g->TopRow();
  for (int i = 0; i < 20; ++i) g->WheelNotch(true, false);
  EXPECT_EQ(g->Row, 38);
  EXPECT_GT(g->TopRow(), top);
  const TRect shown = g->CellRectEx(1, 38);
  EXPECT_LE(shown.Bottom, g->ViewportToClient(QPoint(0, g->viewport()->height())).y());
}

TEST_F(Sizing, FixedRowsFootersAndRightColumnsStayInPlaceWhileScrolling) {
  const struct {
    const char* name;
    int rows, cols, fixedRows, footers, rightCols;
    int col, row;  // the watched cell, displayed column
    bool vertical;
  } cases[] = {{"second and third fixed row", 100, 5, 3, 0, 0, 2, 2, true},
               {"footer rows", 100, 5, 1, 2, 0, 2, 98, true},
               {"right fixed column", 6, 40, 1, 0, 1, 39, 3, false},
               {"right column of a footer row", 100, 40, 1, 1, 1, 39, 99, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    host.resize(640, 320);
    auto* grid = new TExtStringGrid(&host);
    grid->setGeometry(0, 0, 500, 260);
    grid->SetColCount(c.cols);
    grid->SetRowCount(c.rows);
    grid->SetFixedRows(c.fixedRows);
    grid->SetFixedFooters(c.footers);
    grid->SetFixedRightCols(c.rightCols);
    grid->Look = glClassic;  // fixed cells in their plain colour
    // The watched cell paints lime: the strip draws it through PaintCell.
    grid->OnGetCellColor = [&](TGetCellColorArgs& a) {
      if (a.ACol == c.col && a.ARow == c.row) a.ABrush.Color = clLime;
    };
    host.show();
    QApplication::processEvents();
    const TRect before = grid->CellRectEx(c.col, c.row);
    const QPoint centre((before.Left + before.Right) / 2, (before.Top + before.Bottom) / 2);
    const auto check = [&] {
      EXPECT_EQ(grid->CellRectEx(c.col, c.row), before);
      const TGridCoord at = grid->GridCellAtPixel(centre.x(), centre.y());
      EXPECT_EQ(at.X, grid->DisplayToRealColumn(c.col));
      EXPECT_EQ(at.Y, c.row);
      const QImage shot = grid->grab().toImage();
      EXPECT_EQ(shot.pixelColor(centre + grid->ClientOrigin()), QColor(Qt::green));
    };
    check();
    QScrollBar* bar = c.vertical ? grid->verticalScrollBar() : grid->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum());
    const int start = bar->value();
    for (const int value : {(bar->minimum() + bar->maximum()) / 2, bar->maximum(), bar->minimum()}) {
      bar->setValue(value);
      QApplication::processEvents();
      check();
    }
    EXPECT_EQ(bar->value(), start);
  }
}

// Scrolled along to the end, the last column stands whole at the view's edge and
// the thumb at the bar's end, whatever changes the sizes after it (a value typed
// widens its column, rows bring the vertical bar, the window is sized); short of the
// end, each step of the bar's arrow moves the view. Down the rows likewise.
TEST_F(Sizing, ScrolledToTheEndTheLastColumnAndRowStayWholeInSight) {
  const struct {
    const char* name;
    int rows;
    std::function<void(TExtStringGrid&)> change;
  } cases[] = {
      {"nothing changed", 40, [](TExtStringGrid&) {}},
      {"a column scrolled out widens", 40, [](TExtStringGrid& t) { t.SetColWidths(2, t.ColWidths(2) + 6); }},
      {"a column in sight widens", 40, [](TExtStringGrid& t) { t.SetColWidths(9, t.ColWidths(9) + 6); }},
      {"the last column widens", 40, [](TExtStringGrid& t) { t.SetColWidths(13, t.ColWidths(13) + 20); }},
      {"a column in sight narrows", 40, [](TExtStringGrid& t) { t.SetColWidths(10, t.ColWidths(10) - 15); }},
      {"the last row grows", 40, [](TExtStringGrid& t) { t.SetRowHeights(39, t.RowHeights(39) + 9); }},
      {"a row in sight grows", 40, [](TExtStringGrid& t) { t.SetRowHeights(35, t.RowHeights(35) + 9); }},
      {"rows added bring the vertical bar", 5, [](TExtStringGrid& t) { t.SetRowCount(40); }},
      {"rows removed take it away", 40, [](TExtStringGrid& t) { t.SetRowCount(5); }},
      {"the grid narrower", 40, [](TExtStringGrid& t) { t.resize(t.width() - 37, t.height()); }},
      {"the grid wider", 40, [](TExtStringGrid& t) { t.resize(t.width() + 29, t.height() + 31); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    host.resize(800, 500);
    auto* grid = new TExtStringGrid(&host);
    grid->setGeometry(0, 0, 615, 367);
    grid->SetColCount(14);
    grid->SetRowCount(c.rows);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetColWidths(0, 38);
    for (int col = 1; col < 14; ++col) grid->SetColWidths(col, 60 + col % 3);
    host.show();
    QApplication::processEvents();
    // The far edge of the last column (row) in the viewport, and the viewport's own.
    const auto lastEdge = [&](bool vertical) {
      const TRect r = vertical ? grid->CellRectEx(1, grid->RowCount() - 1) : grid->CellRectEx(13, 1);
      const QPoint at = QPoint(r.Right, r.Bottom) + grid->ClientOrigin() - grid->viewport()->geometry().topLeft();
      return vertical ? at.y() : at.x();
    };
    const auto viewEdge = [&](bool vertical) {
      return vertical ? grid->viewport()->height() : grid->viewport()->width();
    };
    const auto step = [&](QScrollBar* bar, QAbstractSlider::SliderAction action) {
      bar->triggerAction(action);
      QApplication::processEvents();
    };
    for (const bool vertical : {false, true}) {
      QScrollBar* bar = vertical ? grid->verticalScrollBar() : grid->horizontalScrollBar();
      if (bar->maximum() == bar->minimum()) continue;  // all of it in sight
      step(bar, QAbstractSlider::SliderToMaximum);
    }
    c.change(*grid);
    QApplication::processEvents();
    for (const bool vertical : {false, true}) {
      SCOPED_TRACE(vertical ? "rows" : "columns");
      QScrollBar* bar = vertical ? grid->verticalScrollBar() : grid->horizontalScrollBar();
      if (lastEdge(vertical) <= viewEdge(vertical) && bar->value() == bar->minimum()) continue;  // all in sight
      // Where the view stopped, nothing more to bring: the last whole at the edge.
      for (int k = 0; k < 40 && lastEdge(vertical) > viewEdge(vertical); ++k) {
        const int before = bar->value();
        const int edge = lastEdge(vertical);
        step(bar, QAbstractSlider::SliderSingleStepAdd);
        if (lastEdge(vertical) == edge) {
          ADD_FAILURE() << "the arrow moved nothing while the last is cut " << edge - viewEdge(vertical)
                        << " px, value " << before << " of " << bar->maximum();
          break;
        }
      }
      EXPECT_EQ(lastEdge(vertical), viewEdge(vertical)) << "the last whole at the view's edge";
      EXPECT_EQ(bar->value(), bar->maximum()) << "the thumb at the bar's end";
      const int edge = lastEdge(vertical);
      step(bar, QAbstractSlider::SliderSingleStepAdd);
      EXPECT_EQ(lastEdge(vertical), edge) << "a step past the end";
      step(bar, QAbstractSlider::SliderSingleStepSub);
      EXPECT_GT(lastEdge(vertical), viewEdge(vertical)) << "a step back cuts the last";
      EXPECT_LT(bar->value(), bar->maximum());
    }
  }
}

// A border dragged with the view at its end follows the pointer (the view stays while
// the button is held); after the release the last column stands whole at the edge, or
// the bar keeps a step to bring it.
TEST_F(Sizing, ABorderDraggedAtTheEndFollowsThePointer) {
  g->SetColCount(14);
  g->SetRowCount(40);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->Options |= goColSizing;
  g->setGeometry(0, 0, 615, 367);
  for (int col = 1; col < 14; ++col) g->SetColWidths(col, 60 + col % 3);
  Show();
  g->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  for (const int by : {30, 45}) {
    SCOPED_TRACE(by);
    const int width = g->ColWidths(11);
    QWidget* header = g->horizontalHeader()->viewport();
    const QPoint at = OnHeader(RightBorder(11));
    testing::SendMouse(header, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    for (int step = 5; step <= by; step += 5) {
      testing::SendMouse(header, QEvent::MouseMove, at + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
      QApplication::processEvents();
    }
    testing::SendMouse(header, QEvent::MouseButtonRelease, at + QPoint(by, 0), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(g->ColWidths(11), width + by) << "the border under the pointer";
    // The last column whole at the edge, or cut with a step of the bar left to take.
    const TRect last = g->CellRectEx(13, 1);
    const int cut = last.Right + g->ClientOrigin().x() - g->viewport()->geometry().left() - g->viewport()->width();
    const QScrollBar* bar = g->horizontalScrollBar();
    EXPECT_TRUE(cut == 0 || (cut > 0 && bar->value() < bar->maximum()))
        << "cut " << cut << " px at " << bar->value() << " of " << bar->maximum();
    g->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
  }
}

TEST_F(Sizing, TheCurrentCellScrollsOutFromUnderTheFrozenStrips) {
  g->SetColCount(40);
  g->SetRowCount(100);
  g->SetFixedRows(3);
  g->SetFixedFooters(2);
  g->SetFixedRightCols(1);
  Show();
  const int topEdge = g->CellRectEx(1, 2).Bottom;      // under the last fixed row
  const int bottomEdge = g->CellRectEx(1, 98).Top;     // above the first footer
  const int rightEdge = g->CellRectEx(39, 5).Left;     // left of the right column
  const struct {
    int col, row;
  } moves[] = {{1, 60}, {1, 3}, {1, 97}, {38, 97}, {2, 3}, {38, 50}};
  for (const auto& m : moves) {
    ASSERT_TRUE(g->MoveCurrentCell(m.col, m.row)) << m.col << "," << m.row;
    QApplication::processEvents();
    const TRect r = g->CellRectEx(m.col, m.row);
    EXPECT_GE(r.Top, topEdge) << m.col << "," << m.row;
    EXPECT_LE(r.Bottom, bottomEdge) << m.col << "," << m.row;
    EXPECT_LE(r.Right, rightEdge) << m.col << "," << m.row;
  }
}

TEST_F(Sizing, FrozenStripSettersPlaceTheStripsWithoutAGeometryUpdate) {
  g->SetColCount(10);
  g->SetRowCount(30);
  Show();
  QWidget* footers = g->FrozenPart(TFrozenCells::fpFooterRows);
  QWidget* right = g->FrozenPart(TFrozenCells::fpRightCols);
  ASSERT_TRUE(footers && right);
  EXPECT_FALSE(footers->isVisible());
  EXPECT_FALSE(right->isVisible());
  // No event runs between a setter and its check.
  g->SetFixedFooters(1);
  EXPECT_TRUE(footers->isVisible());
  EXPECT_EQ(footers->height(), g->RowHeights(29));
  g->SetFixedRightCols(1);
  EXPECT_TRUE(right->isVisible());
  EXPECT_EQ(right->width(), g->ColWidths(9));
  // A flat right strip takes the black line on its neighbour's edge as well.
  g->Look = glXP;
  g->SetFlat(true);
  EXPECT_EQ(right->width(), g->ColWidths(9) + 1);
  g->SetFixedRightCols(0);
  g->SetFixedFooters(0);
  EXPECT_FALSE(right->isVisible());
  EXPECT_FALSE(footers->isVisible());
}

TEST_F(Sizing, FooterTemplateFromTheCurrentRow) {
  g->SetCell(1, 2, "first");
  g->SetCell(2, 2, "second");
  ASSERT_TRUE(g->MoveCurrentCell(1, 2));
  struct Case {
    const char* tmpl;
    const char* shown;
  };
  const Case cases[] = {{"<#1> and <#2>", "first and second"}, {"a<#x>b", "ab"}, {"a<#99>b", "ab"}, {"x <#1> <#", "x first <#"}};
  for (const Case& c : cases) {
    g->SetFooterTemplate(c.tmpl);
    EXPECT_EQ(g->FooterPreviewText(), c.shown) << c.tmpl;
  }
  g->SetFooterStyle(fsCustomPreview);
  g->FloatingFooter.Height = 22;
  g->SetFooterVisible(true);
  Show();
  g->SetFooterTemplate("<#1>");
  const QImage first = g->FooterPanel()->grab().toImage();
  ASSERT_TRUE(g->MoveCurrentCell(1, 3));  // an empty row: the preview follows
  EXPECT_NE(g->FooterPanel()->grab().toImage(), first);
  g->SetFooterTemplate("<#99>");  // painting a missing column reads nothing outside the grid
  g->FooterPanel()->grab();
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(Sizing, TypingGrowsTheColumnAndCtrlEnterTheRow) {
  g->Options |= goEditing;
  g->SizeWhileTyping.Width = true;
  g->Loaded();
  Show();
  QApplication::setActiveWindow(&window);
  g->setFocus();
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  g->ShowInplaceEdit();
  QApplication::processEvents();
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
  const std::string typed = "typed text that is much wider than the column";
  QTest::keyClicks(g->InplaceEditor()->Control(), QString::fromStdString(typed));
  EXPECT_EQ(g->ColWidths(2), Need(typed) + 6);
  const int narrow = g->ColWidths(2);
  QTest::keyClick(g->InplaceEditor()->Control(), Qt::Key_Backspace);
  EXPECT_EQ(g->ColWidths(2), narrow);  // it only grows
  g->SizeWhileTyping.Height = true;
  g->Multilinecells = true;
  g->AutoMinRowHeight = 0;
  g->GrowRowForLineBreak("one");
  EXPECT_EQ(g->RowHeights(2), 2 * g->TextMargin.Y + 2 * (Gh() + Gh() / 8));
}

// ---- Presses on a header border


using fixtures::Name;

// An editing grid whose header has a check box that ticks its column (column 2) and
// sorts (column 3 holds its rows in reverse); it notes every event of the grid's but
// the release's OnMouseUp.
class HeaderPresses : public fixtures::Editing {
 protected:
  HeaderPresses() {
    g->SetColCount(6);
    for (int c = 0; c < 6; ++c) g->SetColWidths(c, 64);
    g->Options |= goColSizing;
    g->SortSettings.Show = true;
    g->MouseActions.CheckAllCheck = true;
    g->ClearComboItems();
    for (const char* item : {"Alpha", "Beta", "Gamma"}) g->AddComboItem(item);
    editorType = [this](int, int, TEditorType& t) {
      if (list) t = edComboList;
    };
    Fill();
    const auto note = [this](const std::string& e) { fired.push_back(e); };
    g->OnMouseDown = [note](TMouseButton, TShiftState, int, int) { note("OnMouseDown"); };
    g->OnMouseUp = [this](TMouseButton, TShiftState, int, int) { ++ups; };
    g->OnClick = [note] { note("OnClick"); };
    g->OnDblClick = [note] { note("OnDblClick"); };
    g->OnClickCell = [note](int, int) { note("OnClickCell"); };
    g->OnRightClickCell = [note](int, int) { note("OnRightClickCell"); };
    g->OnCheckBoxClick = [note](int, int, bool) { note("OnCheckBoxClick"); };
    g->OnCanSort = [note](int, bool&) { note("OnCanSort"); };
    g->OnClickSort = [note](int) { note("OnClickSort"); };
    g->OnCellValidate = [this](int c, int r, std::string& v, bool& valid) {
      fired.push_back("OnCellValidate " + Name(c, r) + "=" + v);
      if (question) {
        // A question in a window of its own, answered at once: it takes the
        // press's release, as the user's answer does.
        QDialog box(&window);
        QTimer::singleShot(0, &box, &QDialog::reject);
        box.exec();
      }
      valid = true;
    };
  }
  void Fill() {
    g->SortSettings.Column = 0;
    g->SortSettings.Direction = sdAscending;
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 6; ++c) g->SetCell(c, r, Name(c, r));
      if (r > 0) g->SetCell(3, r, std::to_string(9 - r));
    }
    g->AddCheckBoxCell(2, 0, false);
    g->AddCheckBoxCell(4, 2, false);
    g->SetCell(1, 3, "Alpha");
  }
  std::vector<std::string> Cells() const {
    std::vector<std::string> out;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) out.push_back(g->GetCell(c, r));
    bool state = false;
    g->GetCheckBoxState(2, 0, state);
    out.push_back(state ? "header ticked" : "header clear");
    g->GetCheckBoxState(4, 2, state);
    out.push_back(state ? "box ticked" : "box clear");
    return out;
  }
  std::vector<int> Widths() const {
    std::vector<int> out;
    for (int c = 0; c < g->ColCount(); ++c) out.push_back(g->ColWidths(c));
    return out;
  }
  // Cell (1, 3) edited: "new" typed into its text editor, or the list's next item.
  std::string StartEdit() {
    EXPECT_TRUE(g->MoveCurrentCell(1, 3));
    g->ShowInplaceEdit();
    QApplication::processEvents();
    if (list) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      return g->ComboEditor()->Text();
    }
    g->InplaceEditor()->SelectAll();
    QTest::keyClicks(g->InplaceEditor()->Control(), "new");
    return "new";
  }
  bool EditorOpen() const {
    return list ? g->ComboEditor()->isVisible() : g->InplaceEditor() && g->InplaceEditor()->isVisible();
  }
  std::string EditorText() const {
    return list ? g->ComboEditor()->Text() : g->InplaceEditor()->Text().toStdString();
  }
  // The part of the grid that shows a client point, and the point there.
  std::pair<QWidget*, QPoint> Place(const QPoint& client) const {
    const QPoint onGrid = client + g->ClientOrigin();
    QWidget* w = g->childAt(onGrid);
    return {w, w ? w->mapFrom(g, onGrid) : QPoint()};
  }
  static void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    testing::SendMouse(w, type, at, button, held);
  }

  bool list = false;
  bool question = false;
  int ups = 0;
  std::vector<std::string> fired;
};

using testing::Gesture;
using testing::PerformGesture;

// A press of any button on the sizing reach of a header border (either side of
// it), dragged or not, and a double click there size the column by the left
// button and do nothing else: no event of the grid's fires but the release's
// OnMouseUp, the header's check box, sort and cell edit stay still, and an open
// edit stays open with what was typed, unvalidated.
TEST_F(HeaderPresses, APressOnABordersSizingReachSizesAndRunsNoHeaderCommand) {
  const auto& gestures = testing::kGestures;
  const auto& buttons = testing::kGestureButtons;
  g->MouseActions.FixedRowsEdit = fceLeftClick;  // a left click edits a header cell
  const std::vector<int> widths = Widths();
  int sized = 0;
  for (int c = 0; c < g->ColCount(); ++c) {
    const TRect r = g->CellRectEx(c, 0);
    for (const int side : {-2, 2}) {
      const QPoint client(r.Right + side, (r.Top + r.Bottom) / 2);
      auto [w, at] = Place(client);
      if (!w || (side > 0 && c + 1 == g->ColCount())) continue;  // past the last column
      ASSERT_TRUE(g->SizingPressAt(client)) << c << " " << side;
      for (const auto& [gesture, gestureName] : gestures) {
        for (const auto& [button, buttonName] : buttons) {
          for (const int edit : {0, 1, 2}) {
            SCOPED_TRACE(std::string(gestureName) + " of the " + buttonName + " button on the right border of column " +
                         std::to_string(c) + (side < 0 ? " (its side)" : " (the next one's side)") +
                         (edit == 0 ? "" : edit == 1 ? ", a text edit open" : ", a list edit open"));
            list = edit == 2;
            const std::string typed = edit ? StartEdit() : std::string();
            const std::vector<std::string> cells = Cells();
            fired.clear();
            ups = 0;
            PerformGesture(w, at, gesture, button);
            EXPECT_TRUE(fired.empty()) << fired.front() << " fired";
            EXPECT_EQ(ups, gesture == Gesture::DoubleClick ? 2 : 1) << "the releases' OnMouseUp";
            EXPECT_EQ(Cells(), cells) << "the cells, their order or a check box changed";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            if (edit) {
              EXPECT_TRUE(EditorOpen()) << "the edit ended";
              if (EditorOpen()) EXPECT_EQ(EditorText(), typed);
              if (QApplication::focusWidget()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            std::vector<int> expected = widths;
            const bool header = w == g->horizontalHeader()->viewport() && c >= g->FixedCols();
            if (button == Qt::LeftButton && header && gesture == Gesture::Drag) {
              expected[static_cast<std::size_t>(c)] += 30;
              ++sized;
            }
            if (button == Qt::LeftButton && header && gesture == Gesture::DoubleClick) {
              EXPECT_NE(g->ColWidths(c), widths[static_cast<std::size_t>(c)]) << "the column fits its texts";
              expected[static_cast<std::size_t>(c)] = g->ColWidths(c);
            }
            EXPECT_EQ(Widths(), expected);
            for (int k = 0; k < g->ColCount(); ++k) g->SetColWidths(k, widths[static_cast<std::size_t>(k)]);
            Fill();
            QApplication::processEvents();
            if (HasFailure()) return;
          }
        }
      }
    }
  }
  EXPECT_GE(sized, 2 * (g->ColCount() - 1) - 1) << "borders dragged";

  // Away from the borders the header's commands run: the check box and the sort.
  const auto click = [&](int col) {
    const TRect r = g->CellRectEx(col, 0);
    auto [w, at] = Place({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  };
  fired.clear();
  click(2);
  bool state = false;
  EXPECT_TRUE(g->GetCheckBoxState(2, 0, state) && state) << "the header's check box";
  click(3);
  EXPECT_EQ(g->GetCell(3, 1), "4") << "the sort";
  EXPECT_NE(std::find(fired.begin(), fired.end(), "OnMouseDown"), fired.end());
  EXPECT_NE(std::find(fired.begin(), fired.end(), "OnClickSort"), fired.end());
}

// A press that ends an edit whose value asks a question (its window takes the
// press's release) goes on, whatever the answer, as the same press with no edit
// open: a header press sorts, a check box turns, a click selects, a right click
// runs its command.
TEST_F(HeaderPresses, AfterAQuestionThePressGoesOnAsWithNoEditOpen) {
  struct Press {
    const char* name;
    int col, row;
    Qt::MouseButton button;
  };
  const Press presses[] = {
      {"a left press on a header (its sort)", 3, 0, Qt::LeftButton},
      {"a left press on the header's check box", 2, 0, Qt::LeftButton},
      {"a right press on a header", 3, 0, Qt::RightButton},
      {"a left press on a cell", 4, 5, Qt::LeftButton},
      {"a left press on a check box", 4, 2, Qt::LeftButton},
      {"a right press on a cell", 4, 5, Qt::RightButton},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    const auto press = [&](bool release) {
      const TRect r = g->CellRectEx(p.col, p.row);
      QPoint client((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      if (p.col == 2 && p.row == 0) client.setX(r.Left + 8);  // on the check box
      if (p.col == 4 && p.row == 2) client.setX(r.Left + 8);
      auto [w, at] = Place(client);
      ASSERT_NE(w, nullptr);
      Send(w, QEvent::MouseButtonPress, at, p.button, p.button);
      if (release) Send(w, QEvent::MouseButtonRelease, at, p.button, Qt::NoButton);
      QApplication::processEvents();
    };
    // With no edit open.
    Fill();
    ASSERT_TRUE(g->MoveCurrentCell(1, 3));
    QApplication::processEvents();
    fired.clear();
    press(true);
    const std::vector<std::string> expected = fired;
    const std::vector<std::string> after = Cells();
    ASSERT_FALSE(expected.empty());
    const TGridCoord current{g->Col, g->Row};
    // With an edit the press ends: the question takes the release.
    Fill();
    question = true;
    StartEdit();
    fired.clear();
    press(false);
    question = false;
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.front(), "OnCellValidate 1,3=new");
    fired.erase(fired.begin());
    EXPECT_EQ(fired, expected);
    std::vector<std::string> cells = Cells();
    EXPECT_EQ(std::count(cells.begin(), cells.end(), "new"), 1) << "the value stored";
    std::replace(cells.begin(), cells.end(), std::string("new"), std::string("Alpha"));
    EXPECT_EQ(cells, after) << "the cells as after the press alone";
    EXPECT_EQ(g->Col, current.X);
    EXPECT_EQ(g->Row, current.Y);
    if (g->EditorVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace tarv::grid
