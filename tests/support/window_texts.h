#pragma once
// Every text a window shows: captions, titles, page tabs, hints, list items, menu
// entries, grid headers and chart titles, gathered from the widgets that are not
// hidden (the pages of a tab widget count while their tab is shown). Windows of
// their own inside the window are left out; popup menus are taken in.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

#include <string>
#include <vector>

#include "chart/chart.h"
#include "grid/ext_string_grid.h"

namespace tarv::testing {

struct ShownText {
  QString where;  // object name and what of it
  QString text;
};

namespace window_texts_detail {

inline QTabWidget* PageTabs(QWidget* w) {
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

// Not hidden up to `root`; a tab page counts as shown while its tab is shown.
inline bool Shown(QWidget* w, const QWidget* root) {
  for (QWidget* p = w; p && p != root; p = p->parentWidget()) {
    if (QTabWidget* tabs = PageTabs(p)) {
      if (!tabs->isTabVisible(tabs->indexOf(p))) return false;
      continue;
    }
    if (p->isHidden()) return false;
  }
  return true;
}

inline QString Name(const QObject* o) {
  return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

inline void Add(std::vector<ShownText>& out, const QObject* o, const char* what, const QString& text) {
  if (!text.trimmed().isEmpty()) out.push_back({Name(o) + "." + what, text});
}

inline void AddMenu(std::vector<ShownText>& out, const QMenu* menu) {
  Add(out, menu, "title", menu->title());
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (a->menu()) {
      AddMenu(out, a->menu());
    } else {
      Add(out, a, "text", a->text());
    }
  }
}

inline void AddChart(std::vector<ShownText>& out, chart::TCustomChart* c) {
  for (auto* title : {&c->Title(), &c->SubTitle()}) {
    if (!title->Visible()) continue;
    for (const std::string& line : title->Text()) Add(out, c, "title", QString::fromStdString(line));
  }
  for (auto* foot : {&c->Foot(), &c->SubFoot()}) {
    if (!foot->Visible()) continue;
    for (const std::string& line : foot->Text()) Add(out, c, "foot", QString::fromStdString(line));
  }
  for (chart::TChartAxis* axis : {&c->LeftAxis(), &c->BottomAxis()}) {
    if (axis->Visible()) Add(out, c, "axis title", QString::fromStdString(axis->Title().Caption()));
  }
}

inline void AddWidget(std::vector<ShownText>& out, QWidget* w) {
  Add(out, w, "hint", w->toolTip());
  if (auto* l = qobject_cast<QLabel*>(w)) {
    Add(out, w, "text", l->text());
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    Add(out, w, "text", b->text());
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    Add(out, w, "title", g->title());
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    for (int i = 0; i < c->count(); ++i) Add(out, w, "item", c->itemText(i));
  } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
    for (int i = 0; i < lw->count(); ++i) Add(out, w, "item", lw->item(i)->text());
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    Add(out, w, "placeholder", e->placeholderText());
  } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabVisible(i)) continue;
      Add(out, w, "tab", t->tabText(i));
      Add(out, w, "tab hint", t->tabToolTip(i));
    }
  } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
    for (QAction* a : bar->actions()) {
      if (a->menu() && a->isVisible()) AddMenu(out, a->menu());
    }
  }
  if (auto* grid = qobject_cast<grid::TExtStringGrid*>(w)) {
    for (int r = 0; r < grid->FixedRows() && r < grid->RowCount(); ++r) {
      for (int c = 0; c < grid->ColCount(); ++c)
        Add(out, w, "header", QString::fromStdString(grid->GetCell(grid->DisplayToRealColumn(c), r)));
    }
  } else if (auto* table = qobject_cast<QTableView*>(w); table && table->model()) {
    if (!table->horizontalHeader()->isHidden()) {
      for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (!table->isColumnHidden(c))
          Add(out, w, "header", table->model()->headerData(c, Qt::Horizontal).toString());
      }
    }
  }
  if (auto* c = dynamic_cast<chart::TCustomChart*>(w)) AddChart(out, c);
}

inline void Walk(std::vector<ShownText>& out, QObject* parent, const QWidget* root) {
  for (QObject* child : parent->children()) {
    // Qt's own parts of a widget (the page stack of a tab widget, the scroll bars of
    // a view) hold the widget's contents but show no texts of their own.
    const bool part = child->objectName().startsWith(QLatin1String("qt_"));
    if (auto* menu = qobject_cast<QMenu*>(child)) {
      // Popup menus belong to the widget that opens them; the menu bar's menus are
      // taken through the bar.
      if (!qobject_cast<QMenuBar*>(parent) && !qobject_cast<QMenu*>(parent)) AddMenu(out, menu);
      continue;
    }
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->isWindow()) continue;
    if (w) {
      if (!Shown(w, root)) continue;
      if (!part) AddWidget(out, w);
    }
    Walk(out, child, root);
  }
}

}  // namespace window_texts_detail

// The texts `window` shows, its own title first.
inline std::vector<ShownText> ShownTexts(QWidget& window) {
  std::vector<ShownText> out;
  window_texts_detail::Add(out, &window, "caption", window.windowTitle());
  window_texts_detail::Walk(out, &window, &window);
  return out;
}

}  // namespace tarv::testing
