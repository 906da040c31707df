#pragma once
// Small pieces the legend, panel, title and wall editors build their pages from.
#include <QRect>
#include <initializer_list>
#include <string>
#include <vector>

#include "chart/chart_controls.h"

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace tarv::chart {

QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* text, const QRect& place);
TComboFlat* NamedCombo(QWidget* parent, const char* name, const QRect& place,
                       std::initializer_list<const char*> items);
// A new page at the end of `pages`.
QWidget* AddNamedPage(QTabWidget& pages, const char* name, const char* caption);

// A label over the control it names, as wide as its text.
void LabelAbove(QWidget* control, const char* text);
// An edit with its up-down (MakeUpDown) and a label ending 4 left of it.
QSpinBox* LabelledUpDown(QWidget* parent, const char* label, const char* editName,
                         const char* upDownName, const QRect& editPlace, int minimum,
                         int maximum);

// A memo's lines: every carriage return dropped, split at line feeds.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo);
void SetMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines);

}  // namespace tarv::chart
