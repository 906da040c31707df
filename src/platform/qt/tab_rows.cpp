#include "platform/qt/tab_rows.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>
#include <map>

namespace tarv {

int TabPaddingForRoom(int row, int tabs, int own, int room, int floor) {
  if (tabs <= 0 || row <= room) return own;
  const int less = (row - room + tabs - 1) / tabs;
  return std::max(floor, own - less);
}

namespace {

// Keeps the captions apart and clear of the tab's edges.
constexpr int kLeastPadding = 8;
// The tab widget's frame beside its bar.
constexpr int kEdge = 2;
constexpr char kWatched[] = "tarvTabRowFit";

// The program's style with narrower tabs.
class TabPaddingStyle : public QProxyStyle {
 public:
  explicit TabPaddingStyle(int padding) : padding_(padding) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return padding_;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  int padding_;
};

QStyle* StyleWithPadding(int padding) {
  static std::map<int, QStyle*> styles;
  QStyle*& s = styles[padding];
  if (s == nullptr) {
    s = new TabPaddingStyle(padding);
    s->setParent(qApp);  // lives as long as the windows that use it
  }
  return s;
}

// The width of the captions of the bar's shown tabs in `font`.
int CaptionsWidth(const QTabBar& bar, const QFont& font) {
  const QFontMetrics fm(font);
  int width = 0;
  for (int i = 0; i < bar.count(); ++i) {
    if (bar.isTabVisible(i)) width += fm.size(Qt::TextShowMnemonic, bar.tabText(i)).width();
  }
  return width;
}

void Fit(QTabBar& bar) {
  auto* pages = qobject_cast<QTabWidget*>(bar.parentWidget());
  int room = bar.width();
  if (pages != nullptr && pages->tabBar() == &bar) {
    if (pages->tabPosition() != QTabWidget::North && pages->tabPosition() != QTabWidget::South) return;
    room = pages->width() - 2 * kEdge;
    for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
      if (const QWidget* w = pages->cornerWidget(corner); w != nullptr && w->isVisibleTo(pages)) room -= w->width();
    }
  }
  int tabs = 0;
  for (int i = 0; i < bar.count(); ++i) tabs += bar.isTabVisible(i) ? 1 : 0;
  if (room <= 0 || tabs == 0) return;
  const int own = QApplication::style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
  const int now = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
  // The row's parts besides captions and padding (icons, frames) stay as they are.
  const QFont inherited = bar.parentWidget() != nullptr ? bar.parentWidget()->font() : QApplication::font();
  const int other = bar.sizeHint().width() - CaptionsWidth(bar, bar.font()) - tabs * now;
  const int floor = std::min(own, kLeastPadding);
  const auto rowAt = [&](const QFont& f) { return CaptionsWidth(bar, f) + other; };
  const int padding = TabPaddingForRoom(rowAt(inherited) + tabs * own, tabs, own, room, floor);
  // Where the least padding is not enough, a smaller type, down to three quarters.
  QFont font = inherited;
  if (rowAt(font) + tabs * padding > room && font.pointSizeF() > 0) {
    const qreal least = inherited.pointSizeF() * 0.75;
    while (rowAt(font) + tabs * padding > room && font.pointSizeF() - 0.25 >= least)
      font.setPointSizeF(font.pointSizeF() - 0.25);
  }
  if (font != bar.font()) bar.setFont(font == inherited ? QFont() : font);
  if (padding != now) bar.setStyle(padding == own ? nullptr : StyleWithPadding(padding));
}

class TabRowWatch : public QObject {
 public:
  explicit TabRowWatch(QTabBar& bar) : QObject(&bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::LayoutRequest:
        Fit(bar_);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QTabBar& bar_;
};

void Watch(QTabBar& bar) {
  if (bar.property(kWatched).toBool()) return;
  bar.setProperty(kWatched, true);
  auto* watch = new TabRowWatch(bar);
  bar.installEventFilter(watch);
  if (auto* pages = qobject_cast<QTabWidget*>(bar.parentWidget())) {
    pages->installEventFilter(watch);
    // A page may make its editors, with their own tab rows, when it is first shown.
    QObject::connect(pages, &QTabWidget::currentChanged, watch, [pages] {
      if (QWidget* page = pages->currentWidget()) FitTabRows(*page);
    }, Qt::QueuedConnection);
  }
  Fit(bar);
}

}  // namespace

void FitTabRows(QWidget& root) {
  if (auto* bar = qobject_cast<QTabBar*>(&root)) Watch(*bar);
  if (auto* pages = qobject_cast<QTabWidget*>(&root)) Watch(*pages->tabBar());
  for (QTabBar* bar : root.findChildren<QTabBar*>()) Watch(*bar);
}

}  // namespace tarv
