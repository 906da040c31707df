#pragma once
// The chart gallery panel: a grid of small live charts (cells) that its user makes
// and fills. One cell is selected; it shows a gradient, a raised bevel and a bold
// title, and clicks, focus and the arrow keys move the selection. A cell under
// the mouse gets a hot frame painted over its copied picture (no drawing pass).
// Smooth cells are drawn at four times their size and reduced with the engine's
// triangle filter. "SmoothGallery" keeps the smooth switch between runs.
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart_editors/core/gallery_geometry.h"

namespace tarv::chart {

class TChartGalleryPanel;
struct TFunctionClass;
struct TSeriesClass;
struct TVuzSeriesType;

class TGalleryChart : public TCustomChart {
 public:
  // A cell of the panel, appended to its charts and placed.
  explicit TGalleryChart(TChartGalleryPanel* panel);
  ~TGalleryChart() override;

  TChartGalleryPanel* Panel() const { return panel_; }
  bool Smooth = false;
  // The style chosen for the cell (0 = default).
  int SubStyleIndex = 0;
  // A disabled cell cannot be chosen: grey title, no hand cursor.
  bool CellDisabled() const { return disabled_; }
  void SetCellDisabled(bool disabled);
  bool Hot() const { return hot_; }
  // Whether the cell shows the selection look.
  bool ShowsSelection() { return HasGradient() && Gradient().Visible(); }
  // Drawing passes of the cell, for tests and the smooth drawing's cache.
  int DrawingPasses() const { return passes_; }
  // The bottom-left corner of the sub-gallery triangle's 12 x 12 box.
  QPoint SubTriangleOrigin();

  void Invalidate() override;
  void DrawToCanvas(QPaintDevice* dest, const TRect& rect) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TChartGalleryPanel;
  // The chart at 4 x its size, reduced by the triangle filter.
  QImage SmoothImage();
  void PaintSubTriangle(QPainter& painter);

  TChartGalleryPanel* panel_;
  bool disabled_ = false;
  bool hot_ = false;
  bool smoothDirty_ = true;
  int passes_ = 0;
  QImage smooth_;
};

class TChartGalleryPanel : public TCustomPanelNoCaption {
 public:
  explicit TChartGalleryPanel(QWidget* parent = nullptr);
  // Writes "SmoothGallery" when Smooth differs from the value read at creation.
  ~TChartGalleryPanel() override;

  bool DisplaySub = true;
  bool FocusRotation = true;
  bool View3D = true;
  int NumRows() const { return rows_; }
  int NumCols() const { return cols_; }
  void SetNumRows(int rows);
  void SetNumCols(int cols);
  bool Smooth() const { return smooth_; }
  // Every cell follows.
  void SetSmooth(bool smooth);
  // The panel's frame: the cells start inside it.
  int BevelWidth() const { return bevelWidth_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBevelWidth(int width);
  void SetBorderWidth(int width);
  TColor Color = clBtnFace;

  std::function<void(TChartGalleryPanel&)> OnSelectedChart, OnChangeChart, OnSubSelected;

  const std::vector<TGalleryChart*>& Charts() const { return charts_; }
  // Frees every cell.
  void ClearCharts();
  TGalleryChart* SelectedChart() const { return selected_; }
  // Selects the cell (none clears the selection without any look change).
  virtual void SelectChart(TGalleryChart* chart);
  // The selection look: without a selection the first enabled cell is selected;
  // with none, nothing happens and OnChangeChart stays silent.
  void FocusSelected();
  // The selected cell is chosen: OnSelectedChart.
  void ChooseSelected();
  GalleryCellSize CellSize() const { return cell_; }
  void CalcCellSize();
  void PlaceCharts();
  // Enter and the arrow keys; true when the key was the panel's.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  int IndexOf(const TGalleryChart* chart) const;

  // ---- Series galleries (series_gallery.cpp).
  // Function types instead of series types.
  bool FunctionsOnly = false;
  // The series whose type is being changed: its type is preselected and, with
  // CheckCompatible, types that refuse its data are disabled.
  TChartSeries* CompareSeries = nullptr;
  bool CheckCompatible = false;
  // The panel of a sub-gallery window.
  bool IsSubPanel = false;
  // The selected cell's style variants in a popup under it; a chosen style
  // becomes the cell's SubStyleIndex (OnSubSelected).
  void ShowSubGallery();
  // One cell per registered type of the gallery page; none while NumCols is not
  // positive.
  void FillPage(const std::string& page);
  TGalleryChart* CreateChart(const TVuzSeriesType& type);
  // False without a selected cell; else the class of its first series, that
  // series' function class (none without) and the cell's style index.
  bool GetChosenType(const TSeriesClass*& seriesClass, const TFunctionClass*& functionClass,
                     int& subStyle) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TGalleryChart;
  void Add(TGalleryChart* chart);
  void Remove(TGalleryChart* chart);
  void PlaceChart(TGalleryChart& chart, int index);
  void ShowNormalLook(TGalleryChart& chart);
  void ShowSelectedLook(TGalleryChart& chart);

  std::vector<TGalleryChart*> charts_;
  TGalleryChart* selected_ = nullptr;
  GalleryCellSize cell_;
  int rows_ = 3;
  int cols_ = 4;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  bool smooth_;
  bool smoothAtCreation_;
  bool clearing_ = false;
};

}  // namespace tarv::chart
