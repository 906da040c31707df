#pragma once
// "Graphics setup": the colour scheme and series style of a curve set, with a live
// preview. Every change while the dialog is shown goes into the curve set at once
// and restyles its curves; the curve set is the only store, so there is no cancel.
#include <QDialog>
#include <QRect>
#include <functional>
#include <span>

#include "platform/ui_language.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace tarv {

class TabcColorComboBox;
class TabcSuperLabel;
class multigraph;

namespace chart {
class TChartSeries;
}

class TsetMG : public QDialog {
 public:
  static constexpr const char* kClassName = "TsetMG";
  explicit TsetMG(QWidget* parent = nullptr);

  multigraph* Scheme = nullptr;

  void ComboBox1Change();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void ColorBoxChange();  // the eight colour boxes
  void Button1Click();
  void Button2Click();
  void Button3Click();

  // The chart editor on one series ("Options"); nothing until one is given.
  std::function<void(chart::TChartSeries&)> ShowGraphicEditor;

  QComboBox* ComboBox1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  TabcColorComboBox* Boxes[8];  // abcColorComboBox1 .. abcColorComboBox8
  TabcSuperLabel* abcSuperLabel33;
  TabcSuperLabel* abcSuperLabel34;
  TabcSuperLabel* abcSuperLabel35;
  TabcSuperLabel* abcSuperLabel36;
  QGroupBox* GroupBox9;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

 private:
  // The live preview: store and rebuild while shown.
  void Preview();
  friend void LoadGraphicsSetup(TsetMG& dialog);
  friend void StoreGraphicsSetup(TsetMG& dialog);
};

// Puts the scheme into the controls; before the dialog is shown it also sets the
// enabled and visible states.
void LoadGraphicsSetup(TsetMG& dialog);
// The controls into the scheme.
void StoreGraphicsSetup(TsetMG& dialog);
// Selects the item of that colour; a colour no item has joins the box as an extra
// item, so that the next store keeps it.
void SelectOrAddColor(TabcColorComboBox& box, int color);

// Moves the dialog beside the chart it previews (left of it, right, below, above),
// kept on `screen`; where every side would cover some of the chart, the side that
// covers least.
void PlaceBesideView(QWidget& dialog, const QWidget& view, const QRect& screen);

// Made per call, owned by `parent`, shown modally; how it is shown can be replaced
// (tests drive it without a modal loop).
int ShowGraphicsSetup(multigraph& set, QWidget* parent = nullptr);
using GraphicsSetupRunner = std::function<int(TsetMG&)>;
void SetGraphicsSetupRunner(GraphicsSetupRunner runner);

// Every text the dialog shows, in both languages.
std::span<const UiText> GraphicsSetupTexts();

}  // namespace tarv
