#pragma once
// Choosing a series type by its picture: the "Halvero Gallery" dialog over the
// gallery panel, and the two entry points the series list box calls to add a
// series or change a series' type.
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>

#include "chart/chart.h"
#include "chart_editors/editor_kit.h"

namespace tarv::chart {

class TChartGalleryPanel;
struct TFunctionClass;
struct TSeriesClass;

class TVuzGallery : public TChartEditorForm {
 public:
  explicit TVuzGallery(QWidget* parent = nullptr);
  TChartGalleryPanel& Panel() { return *panel_; }
  // Drops the "Functions" tab.
  void HideFunctions();
  // The pages of the current tab; the standard page first.
  void RebuildPages();
  void ShowPage();

 protected:
  void FormShow() override;

 private:
  QTabBar* tabTypes_;
  QTabBar* tabPages_;
  TChartGalleryPanel* panel_;
  QCheckBox* cb3D_;
  QCheckBox* cbSmooth_;
  bool functionsShown_ = true;
};

class TGalleryChart;
// Style k of the cell's series; bar stacking styles on a one-series cell first
// add a second preview series of the same class.
void ApplyGallerySubStyle(TGalleryChart& cell, int style);

class TChartListBox;

// The "Halvero Pro Gallery": a list of the page's types and the style variants of
// the one selected.
class TVuzGalleryForm : public TChartEditorForm {
 public:
  explicit TVuzGalleryForm(QWidget* parent = nullptr);
  TChartGalleryPanel& Panel() { return *panel_; }
  // One series per non-function type of the chosen page ("(all)": every page).
  TCustomChart& HiddenChart() { return *hiddenChart_; }
  void FillHiddenChart();
  // The styles of the list's selected type, unless they show already.
  void ShowSelectedStyles();

 protected:
  void FormShow() override;

 private:
  QComboBox* cbPage_;
  QCheckBox* cb3D_;
  QCheckBox* cbSmooth_;
  TChartListBox* chartListBox1_;
  TChartGalleryPanel* panel_;
  TCustomChart* hiddenChart_;
  const TSeriesClass* shownClass_ = nullptr;
};

struct GalleryChoice {
  const TSeriesClass* seriesClass = nullptr;
  const TFunctionClass* functionClass = nullptr;
  int subStyle = 0;
  bool view3D = true;
};

// The gallery dialog of "GalleryMode" on the caller's window; false when
// cancelled or nothing was chosen.
bool ShowGalleryDialog(QWidget* owner, TCustomChart* chart, TChartSeries* compare, bool allowFunctions,
                       bool checkCompatible, GalleryChoice& choice);
// A new series of the chosen type in the chart, owned by the series' owner or
// else the chart's; none when cancelled.
TChartSeries* GalleryCreateSeries(QWidget* owner, TChartSeries* series, TCustomChart* chart);
// The series takes the chosen type (a new series in its place); false when cancelled.
bool GalleryChangeSeries(QWidget* owner, TChartSeries*& series);

// Fills and clears the series list box's two gallery hooks.
void InstallSeriesGalleries();
void RemoveSeriesGalleries();

}  // namespace tarv::chart
