#pragma once
// Bitmaps of the program's resources named after chart classes, and the hook
// through which the localisation translates chart dialogs.
#include <string>

#include <QList>

class QImage;
class QWidget;

namespace tarv::chart {

// Makes the engine's resources (cursor, bitmaps) reachable; called by their users.
void InitChartResources();

// Loads the resource bitmap ":/chart/bitmaps/<name1>", or else <name2> (PNG or BMP),
// into `bitmap`; the bitmap stays as it was when neither exists or loads.
void LoadBitmapFromResource(QImage& bitmap, const std::string& name1, const std::string& name2);
// The bitmap of a class, else of its parent class.
void LoadBitmapForClass(const std::string& className, const std::string& parentClassName,
                        QImage& bitmap);

// Translates a chart dialog or control, leaving the controls in `skip` alone.
using TChartTranslateHook = void (*)(QWidget* control, const QList<QWidget*>& skip);
TChartTranslateHook ChartTranslateHook();
void SetChartTranslateHook(TChartTranslateHook hook);
// Calls the hook when one is set.
void CallChartTranslateHook(QWidget* control, const QList<QWidget*>& skip);
void TranslateChartDialog(QWidget* control);
// Marks a control whose texts are names (gradient themes, cursors, printers, series
// titles, the user's own text): no translation pass changes them, also one over a
// page or form the control sits in. The mark is the Qt property below, which the
// translation hook reads.
inline constexpr char kKeepsTextsProperty[] = "chartKeepsTexts";
void KeepTextsUntranslated(QWidget* control);

// The enabled state of every control of the list; null entries are skipped.
void EnableControlList(bool enabled, const QList<QWidget*>& controls);

}  // namespace tarv::chart
