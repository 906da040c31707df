#include "chart/chart_resources.h"

#include <QFile>
#include <QtGlobal>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

// Resources of a static library are linked only when something refers to them.
static void InitResourcesOnce() {
  static const bool done = [] {
    Q_INIT_RESOURCE(chart);
    return true;
  }();
  (void)done;
}

namespace tarv::chart {
namespace {

TChartTranslateHook& Hook() {
  static TChartTranslateHook hook = nullptr;
  return hook;
}

bool LoadNamed(QImage& bitmap, const std::string& name) {
  if (name.empty()) return false;
  InitChartResources();
  const QString base = QStringLiteral(":/chart/bitmaps/") + QString::fromStdString(name);
  for (const char* ext : {".png", ".bmp"}) {
    const QString path = base + QLatin1String(ext);
    if (!QFile::exists(path)) continue;
    QImage image;
    // A resource that does not load is passed over like a missing one.
    if (image.load(path)) {
      bitmap = image;
      return true;
    }
  }
  return false;
}

// Widens `w` to `width` at least, fixed or not as it was.
void GrowTo(QWidget& w, int width) {
  if (w.width() >= width) return;
  if (w.minimumWidth() == w.maximumWidth()) {
    w.setFixedWidth(width);
  } else {
    w.setMaximumWidth(std::max(w.maximumWidth(), width));
    w.resize(width, w.height());
  }
}

// A translated tab row longer than its tab widget would hide its last tabs behind
// scroll arrows: the tab widget, and each widget it sits in up to the window, grows
// until every tab shows whole.
void ShowEveryTab(QWidget& control) {
  QWidget* window = control.window();
  QList<QTabWidget*> tabs = control.findChildren<QTabWidget*>();
  if (auto* self = qobject_cast<QTabWidget*>(&control)) tabs.prepend(self);
  for (QTabWidget* t : tabs) {
    constexpr int kFrame = 2;  // the tab widget's edge beside its bar
    const int need = t->tabBar()->sizeHint().width() + kFrame;
    if (need <= t->width()) continue;
    t->setMinimumWidth(std::max(t->minimumWidth(), need));
    int right = t->x() + need;  // in the parent's coordinates
    GrowTo(*t, need);
    for (QWidget* w = t->parentWidget(); w != nullptr; w = w->parentWidget()) {
      GrowTo(*w, right);
      if (w == window || w->isWindow()) break;
      right = w->x() + w->width();
    }
  }
}

}  // namespace

void LoadBitmapFromResource(QImage& bitmap, const std::string& name1, const std::string& name2) {
  if (!LoadNamed(bitmap, name1)) LoadNamed(bitmap, name2);
}

void LoadBitmapForClass(const std::string& className, const std::string& parentClassName,
                        QImage& bitmap) {
  LoadBitmapFromResource(bitmap, className, parentClassName);
}

void InitChartResources() { InitResourcesOnce(); }

TChartTranslateHook ChartTranslateHook() { return Hook(); }
void SetChartTranslateHook(TChartTranslateHook hook) { Hook() = hook; }

void CallChartTranslateHook(QWidget* control, const QList<QWidget*>& skip) {
  if (Hook()) Hook()(control, skip);
}

void TranslateChartDialog(QWidget* control) {
  CallChartTranslateHook(control, {});
  if (control) ShowEveryTab(*control);
}

void KeepTextsUntranslated(QWidget* control) {
  if (control) control->setProperty(kKeepsTextsProperty, true);
}

void EnableControlList(bool enabled, const QList<QWidget*>& controls) {
  for (QWidget* w : controls) {
    if (w) w->setEnabled(enabled);
  }
}

}  // namespace tarv::chart
