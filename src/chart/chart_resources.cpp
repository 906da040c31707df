#include "chart/chart_resources.h"

#include <QFile>
#include <QtGlobal>
#include <QImage>
#include <QWidget>

#include "platform/qt/tab_rows.h"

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
  // The translated captions are longer: every tab of a row stays in sight.
  if (control) FitTabRows(*control);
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
