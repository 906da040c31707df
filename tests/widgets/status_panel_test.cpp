#include "widgets/status_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

// Counts the events of a kind each watched widget receives.
class EventCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    ++counts[{watched, event->type()}];
    return false;
  }
  int Of(QObject* o, QEvent::Type t) const {
    auto it = counts.find({o, t});
    return it == counts.end() ? 0 : it->second;
  }
  std::map<std::pair<QObject*, QEvent::Type>, int> counts;
};

// A window with the main window's status line: two panels of a least width, the
// last one stretching; `own` builds the first two as StatusPanel, else plain labels.
struct StatusWindow {
  explicit StatusWindow(bool own) {
    window.setFont(testing::FixedFont());
    auto* bar = new QStatusBar(&window);
    window.setStatusBar(bar);
    for (int i = 0; i < 3; ++i) {
      QLabel* p = own && i < 2 ? new StatusPanel(bar, i == 0 ? 260 : 160) : new QLabel(bar);
      p->setMinimumWidth(i == 0 ? 260 : 160);
      bar->addWidget(p, i == 2 ? 1 : 0);
      panels.push_back(p);
    }
    window.resize(900, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
  }
  void Set(int i, const QString& text) { StatusPanel::Show(panels[i], text); }
  static void Settle() {
    for (int k = 0; k < 3; ++k) QApplication::processEvents();
  }
  std::vector<QRect> Geometries() const {
    std::vector<QRect> g;
    for (auto* p : panels) g.push_back(p->geometry());
    return g;
  }
  QMainWindow window;
  std::vector<QLabel*> panels;
};

// The pixels of `w` as its window shows them.
QImage Shown(QWidget* w) {
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->window()->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

// Pointer positions: texts of one width in a fixed-pitch digit font.
TEST(StatusPanelTest, AnotherTextOfTheSameWidthRepaintsThePanelAloneWithoutLayout) {
  StatusWindow w(true);
  w.Set(1, "X = 10.25  Y = 3.50");
  w.Set(0, "Electrodes 28/28");
  w.Set(2, "row");
  StatusWindow::Settle();
  w.Set(1, "X = 10.75  Y = 3.50");  // held from here on
  StatusWindow::Settle();
  EventCounter counter;
  QApplication::instance()->installEventFilter(&counter);
  const auto before = w.Geometries();
  struct Case {
    const char* text;
    bool repaint;
  };
  const Case cases[] = {{"X = 11.25  Y = 3.50", true}, {"X = 11.25  Y = 3.50", false}, {"X = 18.00  Y = 9.75", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    counter.counts.clear();
    w.Set(1, c.text);
    StatusWindow::Settle();
    EXPECT_EQ(w.panels[1]->text(), QString(c.text));
    EXPECT_TRUE(static_cast<StatusPanel*>(w.panels[1])->Held());
    EXPECT_EQ(counter.Of(&w.window, QEvent::LayoutRequest), 0);
    EXPECT_EQ(counter.Of(w.window.statusBar(), QEvent::LayoutRequest), 0);
    EXPECT_EQ(counter.Of(w.panels[1], QEvent::Paint) > 0, c.repaint);
    EXPECT_EQ(counter.Of(w.panels[0], QEvent::Paint), 0);
    EXPECT_EQ(counter.Of(w.panels[2], QEvent::Paint), 0);
    // The panel paints its own background: the bar and the window beneath it are
    // not painted again for a text.
    EXPECT_EQ(counter.Of(w.window.statusBar(), QEvent::Paint), 0);
    EXPECT_EQ(counter.Of(&w.window, QEvent::Paint), 0);
    EXPECT_EQ(w.Geometries(), before);
  }
  QApplication::instance()->removeEventFilter(&counter);
}

// Painting its own background, the panel looks as a plain label on the bar does:
// the same pixels for every text, in the window's palette and in another one.
TEST(StatusPanelTest, PanelsLookAsPlainLabelsForEveryText) {
  StatusWindow own(true);
  StatusWindow plain(false);
  const QString texts[] = {"X = 1.00  Y = 2.00", "X = 1.50  Y = 2.00", "", QString(40, 'W'), "X = 3.25"};
  for (const bool tinted : {false, true}) {
    if (tinted) {
      for (auto* w : {&own, &plain}) {
        QPalette pal = w->window.palette();
        pal.setColor(QPalette::Window, QColor(200, 230, 180));
        w->window.setPalette(pal);
      }
    }
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString() + (tinted ? " tinted" : ""));
      for (auto* w : {&own, &plain}) {
        w->Set(1, text);
        w->Set(0, text);
      }
      StatusWindow::Settle();
      ASSERT_EQ(own.Geometries(), plain.Geometries());
      // As shown: the window's pixels after the panels were repainted for the text.
      EXPECT_EQ(Shown(own.window.statusBar()), Shown(plain.window.statusBar()));
    }
  }
}

// The rule kept: whatever the texts, the panels lie where plain labels would lie.
TEST(StatusPanelTest, PanelsTakeThePlacesOfPlainLabelsForEveryText) {
  StatusWindow own(true);
  StatusWindow plain(false);
  const QString wide = QString("X = 12345.678  Y = -98765.4321  ") + QString(30, 'W');
  const std::vector<std::pair<int, QString>> steps = {
      {1, "X = 1.00  Y = 2.00"}, {1, "X = 1.50  Y = 2.00"}, {1, wide},          {1, wide + "W"},
      {1, wide + "i"},           {1, "X = 3.00"},           {1, ""},            {1, "X = 4.00"},
      {0, "Electrodes 28/28"},   {0, QString(60, 'M')},     {0, "Electrodes 1/1"}, {2, QString(20, 'x')},
      {1, "X = 5.00  Y = 6.00"}, {1, QString(40, 'M')},     {1, "X = 7.00  Y = 8.00"}};
  for (const auto& [panel, text] : steps) {
    SCOPED_TRACE(text.toStdString());
    own.Set(panel, text);
    plain.Set(panel, text);
    StatusWindow::Settle();
    EXPECT_EQ(own.Geometries(), plain.Geometries());
    EXPECT_EQ(own.window.statusBar()->geometry(), plain.window.statusBar()->geometry());
  }
}

// The width the bar gives the panel is a plain label's, also for the short texts
// that are not measured: every length up to past the least width, in a fixed and
// a proportional font, of digits, wide letters, Cyrillic, rich text, tabs.
TEST(StatusPanelTest, NaturalWidthIsAPlainLabelsForEveryText) {
  const QString pieces[] = {"X = 12.5  Y = -3.25 ", "WWMM@@", "электроды : 400/400 ", "<b>W</b>", "a\tb", "ﻻ"};
  for (const QFont& font : {testing::FixedFont(), QApplication::font(), testing::FixedFont(15)}) {
    QWidget host;
    host.setFont(font);
    auto* panel = new StatusPanel(&host, 160);
    auto* plain = new QLabel(&host);
    for (const QString& piece : pieces) {
      QString text;
      for (int n = 0; n < 60; ++n) {
        text += piece[n % piece.size()];
        if (piece.startsWith('<')) text = QString("<b>%1</b>").arg(QString(n + 1, 'W'));
        SCOPED_TRACE(text.toStdString());
        StatusPanel::Show(panel, text);
        plain->setText(text);
        ASSERT_EQ(panel->NaturalWidth(), std::max(160, plain->sizeHint().width()));
      }
    }
  }
}

// A text given past SetPanelText still gets the panel's width, a moment later.
TEST(StatusPanelTest, TextSetDirectlyStillResizesThePanel) {
  StatusWindow own(true);
  StatusWindow plain(false);
  for (auto* w : {&own, &plain}) {
    w->Set(1, "X = 1.00");
    StatusWindow::Settle();
    w->Set(1, "X = 2.00");
    StatusWindow::Settle();
    w->panels[1]->setText(QString(50, 'W'));
    StatusWindow::Settle();
  }
  EXPECT_GT(own.panels[1]->width(), 160);
  EXPECT_EQ(own.Geometries(), plain.Geometries());
}

// A new font changes the text's width: the panel follows it.
TEST(StatusPanelTest, FontChangeSizesThePanelAgain) {
  StatusWindow own(true);
  StatusWindow plain(false);
  for (auto* w : {&own, &plain}) {
    w->Set(1, QString(30, 'W'));
    StatusWindow::Settle();
    w->Set(1, QString(31, 'W'));
    StatusWindow::Settle();
    w->window.setFont(testing::FixedFont(16));
    StatusWindow::Settle();
  }
  EXPECT_EQ(own.Geometries(), plain.Geometries());
}

// The pointer moving over a chart: its positions repaint the panel a few times a
// second, the latest position is the one left shown, and any other text replaces a
// position still waiting.
TEST(StatusPanelTest, PointerTextsRepaintAtMostOnceAnIntervalAndLeaveTheLatestShown) {
  StatusWindow w(true);
  auto* panel = static_cast<StatusPanel*>(w.panels[1]);
  const auto pointer = [](int i) { return QStringLiteral("X = %1.25  Y = 3.50").arg(10 + i); };
  StatusPanel::ShowPointer(panel, pointer(0));
  EXPECT_EQ(panel->text(), pointer(0));  // after a quiet spell: at once
  StatusWindow::Settle();
  EventCounter counter;
  panel->installEventFilter(&counter);
  // 40 moves 20 ms apart: 800 ms, room for 8 or 9 intervals.
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= 40; ++i) {
    StatusPanel::ShowPointer(panel, pointer(i));
    EXPECT_EQ(StatusPanel::LatestText(panel), pointer(i));
    while (clock.elapsed() < 20 * i) QTest::qWait(2);
  }
  QTest::qWait(2 * StatusPanel::kPointerIntervalMs);
  StatusWindow::Settle();
  EXPECT_EQ(panel->text(), pointer(40));
  const int paints = counter.Of(panel, QEvent::Paint);
  EXPECT_GE(paints, 2);
  EXPECT_LE(paints, static_cast<int>(clock.elapsed() / StatusPanel::kPointerIntervalMs) + 2);

  // After a quiet interval the next position is shown at once again.
  StatusPanel::ShowPointer(panel, pointer(41));
  EXPECT_EQ(panel->text(), pointer(41));
  // Another text, as a command shows it, is not overwritten by a position waiting.
  StatusPanel::ShowPointer(panel, pointer(42));
  EXPECT_EQ(panel->text(), pointer(41));
  StatusPanel::Show(panel, "Electrodes 28/28");
  EXPECT_EQ(StatusPanel::LatestText(panel), QString("Electrodes 28/28"));
  QTest::qWait(2 * StatusPanel::kPointerIntervalMs);
  EXPECT_EQ(panel->text(), QString("Electrodes 28/28"));

  // Nor is a text set on the label itself.
  QTest::qWait(2 * StatusPanel::kPointerIntervalMs);
  StatusPanel::ShowPointer(panel, pointer(43));
  StatusPanel::ShowPointer(panel, pointer(44));
  panel->setText("Electrodes 27/28");
  QTest::qWait(2 * StatusPanel::kPointerIntervalMs);
  EXPECT_EQ(panel->text(), QString("Electrodes 27/28"));

  // A plain label takes every text at once.
  StatusPanel::ShowPointer(w.panels[2], pointer(1));
  StatusPanel::ShowPointer(w.panels[2], pointer(2));
  EXPECT_EQ(w.panels[2]->text(), pointer(2));
  EXPECT_EQ(StatusPanel::LatestText(w.panels[2]), pointer(2));
  panel->removeEventFilter(&counter);
}

}  // namespace
}  // namespace tarv
