#pragma once
// The chart panel that holds the data: the ordered series list, the axes (six
// standard ones, then custom axes), the tools, paging and the depth of the 3-D
// view. Axes and tools reach it through AxisChart and ToolChart; it reaches the
// series only through PanelSeries. The questions over the series list are the
// plain functions of chart/core/series_queries.h.
#include <QHash>
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/chart_tools.h"
#include "chart/core/series_groups.h"
#include "chart/core/series_queries.h"

class QAction;
class QMenu;

namespace tarv::chart {

class TChartSeries;

// Once at program start: the engine's process-wide settings. The value-to-pixel
// routines clamp to +-67,108,863 pixels, the limit of 32-bit drawing systems.
void StartChartEngine();
// At program end: the classes the engine's units registered leave the registry.
void StopChartEngine();
inline constexpr int kEnginePixelLimit = 67108863;

// Lets charts scroll with the mouse wheel; the program switches it off.
bool& ChartWheelScroll();

// After a change of Page or MaxPointsPerPage.
class TChartChangePage : public TVuzEvent {};

// What a mouse press hit, in this order of numbers.
enum TChartClickedPartStyle {
  cpNone, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot, cpChartRect, cpSeriesMarks, cpSubTitle,
  cpSubFoot
};
struct TChartClickedPart {
  TChartClickedPartStyle Part = cpNone;
  int PointIndex = -1;  // the point, mark or legend item; -1 when none
  PanelSeries* ASeries = nullptr;
  TChartAxisCore* AAxis = nullptr;
};

// The scales of one axis before a zoom or scroll; depth axes keep none.
struct TAxisSavedScales {
  bool saved = false;
  bool Auto = true, AutoMin = true, AutoMax = true;
  double Min = 0, Max = 0;
};
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

class TVuzSeriesEvent : public TVuzEvent {
 public:
  enum Kind : std::uint8_t {
    Added = 0,
    Removed = 1,
    TitleChanged = 2,
    Changed = 3,
    OrderChanged = 4,
    ActiveChanged = 5,
    DataRefreshed = 6,
  };
  Kind kind = Added;
  PanelSeries* Series = nullptr;  // none for OrderChanged
};

// The chart's custom axes, owned; each is in the chart's axis list, after the six
// standard ones, while it lives.
class TChartCustomAxes {
 public:
  explicit TChartCustomAxes(AxisChart& chart) : chart_(chart) {}
  int Count() const { return static_cast<int>(items_.size()); }
  // An index outside 0 .. Count - 1 raises a ChartException naming it and the count.
  TChartAxis& GetAxis(int index) const;
  TChartAxis& Add();
  void Delete(int index);
  void Clear() { items_.clear(); }
  // As many axes as the source, each with the source's settings.
  void Assign(const TChartCustomAxes& source);

 private:
  AxisChart& chart_;
  std::vector<std::unique_ptr<TChartAxis>> items_;
};

class TCustomAxisPanel : public TCustomVuzPanelExtended, public AxisChart, public ToolChart {
 public:
  explicit TCustomAxisPanel(QWidget* parent = nullptr);
  ~TCustomAxisPanel() override;

  // While a stored chart is read: the axes take their limits in any order.
  bool Loading() const override { return loading_; }
  void SetLoading(bool v) { loading_ = v; }

  // ---- Series list.
  int SeriesCount() const override { return static_cast<int>(series_.size()); }
  // An index outside 0 .. SeriesCount - 1 raises a ChartException naming it and the count.
  PanelSeries* GetSeries(int index) const;
  int CountActiveSeries() const;
  // The most points of an active series; 0 without series.
  int MaxPointCount() const;
  // Appends the series unless it is listed already; a chart series takes the
  // chart as its parent chart (and leaves its old chart).
  PanelSeries* AddSeries(PanelSeries* series);
  // The series' chart is set, it hears it joined, and it is appended.
  void InternalAddSeries(PanelSeries* series);
  // A new series of class T, owned by the chart's owner (the chart without one).
  template <class T>
  T* AddSeriesOfClass() {
    T* series = new T(parent() ? static_cast<QObject*>(parent()) : static_cast<QObject*>(this));
    AddSeries(series);
    return series;
  }
  // Frees every chart series (of class T, subclasses included), each leaving the
  // chart first; other series only leave the list.
  void FreeAllSeries();
  template <class T>
  void FreeAllSeriesOf() {
    FreeSeriesWhere([](PanelSeries& s) { return dynamic_cast<T*>(&s) != nullptr; });
  }
  // Clears the points of every chart series.
  void ClearAllValues();
  // The series leaves the list and hears it left.
  void RemoveSeries(PanelSeries* series);
  // Nothing for an index outside the list.
  void RemoveSeriesAt(int index);
  void ExchangeSeriesAt(int i, int j);
  void ExchangeSeries(PanelSeries* a, PanelSeries* b);
  void MoveSeriesToEndAt(int index);
  void MoveSeriesToEnd(PanelSeries* series);
  // Replaces the entry at index, telling no one.
  void PutSeries(int index, PanelSeries* series);
  // True for an empty list.
  bool AllActive() const;
  void SetAllActive(bool active);
  TSeriesGroups& Groups() { return groups_; }
  TSeriesGroup& AddGroup(std::string name) { return groups_.Add(std::move(name)); }
  const PanelSeriesList& SeriesList() const override { return series_; }
  std::function<void(TVuzSeriesEvent&)> OnSeriesEvent;  // for tests and the editors
  // Tells the listeners (and OnSeriesEvent) about a series.
  void BroadcastSeriesEvent(PanelSeries* series, TVuzSeriesEvent::Kind kind);

  // ---- The series' questions.
  // Every active chart series, last to first, keeps its mouse-over state; true
  // when any has a point under (x, y).
  bool CheckMouseOverSeries(int x, int y);
  // Raises "Circular Series dependences are not allowed" when `series` feeds `source`.
  void CheckCircularSource(const TChartSeries& series, const TChartSeries& source) const;
  // The series' own test, else a source component's acceptance of this chart.
  bool AcceptsDataSource(const TChartSeries& series, const QObject* component) const;
  // A source component that was the series' data source forgets the series.
  void DataSourceRemoved(TChartSeries& series, QObject* component);
  // Reloads the series from its data source (nothing while it is being read).
  virtual void RefreshSeriesData(TChartSeries* series);

  // ---- Axes.
  TChartAxis& BottomAxis() const { return *standard_[0]; }
  TChartAxis& TopAxis() const { return *standard_[1]; }
  TChartAxis& LeftAxis() const { return *standard_[2]; }
  TChartAxis& RightAxis() const { return *standard_[3]; }
  TChartAxis& DepthAxis() const { return *standard_[4]; }
  TChartAxis& DepthTopAxis() const { return *standard_[5]; }
  bool AxisBehind() const { return axisBehind_; }
  void SetAxisBehind(bool v) { ChangeBoolean(axisBehind_, v); }
  bool AxisVisible() const { return axisVisible_; }
  void SetAxisVisible(bool v) { ChangeBoolean(axisVisible_, v); }
  bool ClipPoints() const { return clipPoints_; }
  void SetClipPoints(bool v) { ChangeBoolean(clipPoints_, v); }
  bool View3DWalls() const { return view3DWalls_; }
  void SetView3DWalls(bool v) { ChangeBoolean(view3DWalls_, v); }
  TChartCustomAxes& CustomAxes() { return customAxes_; }
  // The setters copy the settings into the chart's own axes.
  void SetBottomAxis(const TChartAxisCore& axis) { BottomAxis().Assign(axis); }
  void SetTopAxis(const TChartAxisCore& axis) { TopAxis().Assign(axis); }
  void SetLeftAxis(const TChartAxisCore& axis) { LeftAxis().Assign(axis); }
  void SetRightAxis(const TChartAxisCore& axis) { RightAxis().Assign(axis); }
  void SetDepthAxis(const TChartAxisCore& axis) { DepthAxis().Assign(axis); }
  void SetDepthTopAxis(const TChartAxisCore& axis) { DepthTopAxis().Assign(axis); }
  void SetCustomAxes(const TChartCustomAxes& axes) { customAxes_.Assign(axes); }
  bool IsAxisVisible(const TChartAxisCore& axis) const;
  // Shown flags and limits of every axis, then the chart rectangle left inside the
  // room of the first five (bottom, top, left, right, depth); every axis placed on it.
  void CalcAxisRect();
  // Every axis keeps the margins its series ask for and its offsets.
  void ApplySeriesMargins();

  // ---- Automatic ranges.
  double SeriesExtent(const TChartAxisCore& axis, bool maximum, bool horizontal) override;
  double MaxXValue(const TChartAxisCore& axis) { return SeriesExtent(axis, true, true); }
  double MaxYValue(const TChartAxisCore& axis) { return SeriesExtent(axis, true, false); }
  double MinXValue(const TChartAxisCore& axis) { return SeriesExtent(axis, false, true); }
  double MinYValue(const TChartAxisCore& axis) { return SeriesExtent(axis, false, false); }

  // ---- Legend.
  // 0: the check boxes switch Active, 1: "X auto", 2: "Y auto".
  int LegendCheckMode = 0;
  // Within a drawing pass the listing is built once and kept to the pass' end.
  PanelSeries* SeriesLegend(int n, bool onlyTicked) const;
  PanelSeries* ActiveSeriesLegend(int n) const { return SeriesLegend(n, true); }
  // How many series that listing holds.
  int SeriesLegendCount(bool onlyTicked) const;
  // The display title of that series, or empty.
  std::string SeriesTitleLegend(int n, bool onlyTicked) const;
  // The text the legend shows for a point; none here.
  virtual std::string LegendTextOf(PanelSeries* series, int index) {
    (void)series, (void)index;
    return {};
  }
  // Background of the legend being drawn (set by the legend).
  TColor LegendBackColor = clWhite;
  // A legend symbol with the canvas' pen and brush, outlined again when its fill
  // is the legend's background.
  virtual void DrawLegendShapeRect(const TRect& rect);

  // ---- Colours and text.
  // The chart's own series palette; empty: the engine's default palette.
  std::vector<TColor> ColorPalette;
  TColor PaletteColorAt(int index) const { return chart::PaletteColorAt(ColorPalette, index); }
  // No series but `series` has the colour and, when asked, it is not a background.
  bool IsFreeSeriesColor(TColor color, bool checkBackground, const PanelSeries* series);
  // The first colour of the palette in use that IsFreeSeriesColor accepts; the
  // palette's last colour when it refuses every earlier one.
  TColor GetFreeSeriesColor(bool checkBackground, const PanelSeries* series);
  // Every series with the automatic colour (clDefault) gets a free one.
  void AssignFreeSeriesColors();
  // The widest line of text on the canvas (lines end at carriage returns);
  // lines := their count, 0 for an empty text.
  int MultiLineTextWidth(std::string_view text, int& lines);
  // The widest point label of all series, active or not.
  int MaxLabelTextWidth() override;
  // The widest mark of the active series.
  int MaxMarkWidth() override;

  // ---- Paging and depth.
  int Page() const { return page_; }
  // Kept within 1 .. PageCount.
  void SetPage(int page);
  int MaxPointsPerPage() const { return maxPointsPerPage_; }
  void SetMaxPointsPerPage(int points);
  bool ScaleLastPage() const { return scaleLastPage_; }
  void SetScaleLastPage(bool v) { ChangeBoolean(scaleLastPage_, v); }
  int PageCount() const;
  // One printer page per chart page, from `first` to `last` (0: the first, resp. the
  // last page; both kept within the chart's pages). The page shown before is back afterwards; on a failure the job is
  // aborted and the failure raised.
  void PrintPages(QPrinter& printer, int first = 0, int last = 0);
  std::function<void(TCustomAxisPanel&)> OnPageChange;
  int Chart3DPercent() const { return chart3DPercent_; }
  void SetChart3DPercent(int percent);
  int SeriesDepthMax = 0;
  int SeriesDepthX = 0, SeriesDepthY = 0;
  bool ReverseDrawOrder = false;

  // ---- Drawing pass.
  void DrawPanelContents(const TRect& bounds) override;
  // The chart rectangle at depth z faces the viewer (never on an accelerated canvas).
  bool IsFaceVisible(int z) const;
  std::function<void(TCustomAxisPanel&)> OnBeforeDrawChart, OnBeforeDrawAxes, OnBeforeDrawSeries;

  // Settings, axes, palette, paging and the panel's own settings; not the series
  // nor the tools.
  void Assign(const TCustomAxisPanel& other);

  // ---- Mouse, zoom and scroll.
  TMouseButton ScrollMouseButton = mbRight;
  TAllAxisSavedScales SavedScales;
  bool ScalesNotSaved() const override { return scalesNotSaved_; }
  // The series and axis of the last Shift+right press; set while PopupRequested.
  PanelSeries* ClickedSeries = nullptr;
  TChartAxisCore* ClickedAxis = nullptr;
  bool PopupRequested = false;

  using ClickEvent = std::function<void(TCustomAxisPanel&, TMouseButton, TShiftState, int x,
                                        int y)>;
  ClickEvent OnClickBackground, OnClickLegend;
  std::function<void(TCustomAxisPanel&, TChartAxisCore&, TMouseButton, TShiftState, int, int)>
      OnClickAxis;
  std::function<void(TCustomAxisPanel&, PanelSeries&, int index, TMouseButton, TShiftState,
                     int, int)>
      OnClickSeries;
  std::function<void(TCustomAxisPanel&, TChartClickedPartStyle title, TMouseButton, TShiftState,
                     int, int)>
      OnClickTitle;
  // May change the new limits, or clear `allow` to keep the axis.
  std::function<void(TChartAxisCore&, double& newMin, double& newMax, bool& allow)> OnAllowScroll;

  // After a command of the series menu (with its series) or of the legend menu
  // (none), and of the axis menu.
  std::function<void(TCustomAxisPanel&, PanelSeries* series)> OnPopupAction;
  std::function<void(TCustomAxisPanel&)> OnAxisPopupAction;
  // Shows a menu and answers the chosen command (none when closed without one);
  // tests choose without showing it.
  std::function<QAction*(QMenu& menu)> PopupExec;
  // The Shift+right menus of ClickedSeries, the legend and ClickedAxis: a menu made
  // for the click and deleted after it; the chosen command runs once it closed.
  virtual void ShowSeriesPopup();
  virtual void ShowLegendPopup();
  virtual void ShowAxisPopup();
  // The menus' commands by their place in the menu.
  void SeriesPopupClick(int position);
  void LegendPopupClick(int position);
  void AxisPopupClick(int position);
  // The left, right, top and bottom axes keep their current style as their default.
  void StoreDefaultAxisStyles();

  // The part under the point; with onlyListened, series only when someone listens.
  TChartClickedPart FindClickedPart(int x, int y, bool onlyListened);
  // Every active tool in list order, up to one that sets StopMouse.
  void ToolsMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y);
  // Zooms the left, right, top and bottom axes to the pairs (min, max).
  void ZoomAxesTo(double leftMin, double leftMax, double rightMin, double rightMax, double topMin,
                  double topMax, double bottomMin, double bottomMax);
  // Zooms to the rectangle of Zoom() (its corners ordered first).
  void ZoomToRectangle();
  // Back to the scales before the first zoom or scroll, then the panel's undo.
  void RestoreZoom();
  void UndoZoom() override { RestoreZoom(); }
  TAllAxisSavedScales SaveAxisScales() const;
  void RestoreAxisScales(TAllAxisSavedScales& saved);
  // Moves the limits so that the value at pixel `from` comes to pixel `to`;
  // OnAllowScroll may veto. True when the axis moved.
  bool ScrollAxisByPixels(TChartAxisCore& axis, int from, int to);
  // Every vertical axis by 3 % of its range: up for wheel down.
  void WheelScroll(bool down);
  // The press, move and release handling of the chart (also for tests).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  // ---- Tools.
  TChartTools& Tools() override { return tools_; }
  void BroadcastToolEvent(TChartToolEvent stage) { tools_.Broadcast(stage); }

  // ---- AxisChart and ToolChart.
  void AxisCreated(TChartAxisCore& axis) override;
  void AxisDestroyed(TChartAxisCore& axis) override;
  int AxisCount() const override { return static_cast<int>(axisList_.size()); }
  TChartAxisCore* Axis(int index) const override;
  void AxisChanged(TChartAxisCore&) override { Invalidate(); }
  AxisSeries* Series(int index) const override { return GetSeries(index); }
  TRect ChartRect() const override { return ChartRectangle; }
  TRect ProjectRect(const TRect& rect, int z) const override;
  // The axes' value-to-pixel routines need not clamp.
  bool AxesFastCalculation = false;
  bool FastCalculation() const override { return AxesFastCalculation; }
  // The label events the axes raise.
  std::function<void(TChartAxisCore& axis, AxisSeries* series, int index, std::string& text)>
      OnGetAxisLabel;
  std::function<void(TChartAxisCore& axis, int labelIndex, double& labelValue, bool& stop)>
      OnGetNextAxisLabel;
  void GetAxisLabel(TChartAxisCore& axis, AxisSeries* series, int index,
                    std::string& text) override {
    if (OnGetAxisLabel) OnGetAxisLabel(axis, series, index, text);
  }
  bool HasGetNextAxisLabel() const override { return static_cast<bool>(OnGetNextAxisLabel); }
  void GetNextAxisLabel(TChartAxisCore& axis, int labelIndex, double& labelValue,
                        bool& stop) override {
    if (OnGetNextAxisLabel) OnGetNextAxisLabel(axis, labelIndex, labelValue, stop);
  }
  int ChartDepth() const override { return DepthX3D; }
  TCanvas3D* DrawingCanvas() override { return &Canvas(); }
  bool Is3DView() const override { return View3D(); }
  bool HasView3DWalls() const override { return view3DWalls_; }
  AxisTextMetrics& TextMetrics() override { return metrics_; }
  // The zoom rectangle and the tools' overlay state over the cached picture.
  bool HasOverlay() const override;
  void PaintOverlay(QImage& frame) override;
  void Invalidate() override { TCustomVuzPanel::Invalidate(); }
  int AxisListCount() const override { return AxisCount(); }
  TChartAxis* AxisListItem(int index) const override;

 protected:
  // The panel's own handling, then the mouse-leave stage to the tools.
  void leaveEvent(QEvent* event) override;

  void wheelEvent(QWheelEvent* event) override;

  // The parts the full chart adds to a press: the legend item under the point (the
  // legend at its custom position or at its usual place), and the titles.
  virtual int LegendItemAt(int x, int y, bool customPosition) {
    (void)x, (void)y, (void)customPosition;
    return -1;
  }
  virtual TChartClickedPartStyle TitleAt(int x, int y) {
    (void)x, (void)y;
    return cpNone;
  }
  // A left press on a legend item: its check box; true when it handled the press.
  virtual bool LegendItemClick(int item, TShiftState shift, int x, int y) {
    (void)item, (void)shift, (void)x, (void)y;
    return false;
  }
  // The series the legend shows as that item.
  virtual PanelSeries* LegendItemSeries(int item) { return SeriesLegend(item, false); }
  // A right press on a legend item of this series: its graphic editor.
  virtual void EditLegendSeries(PanelSeries& series);
  // A series or tool under the point claims the cursor.
  virtual bool ClaimsCursor(int x, int y) {
    (void)x, (void)y;
    return false;
  }

  // The steps the full chart adds: titles and legend, walls, the drawing of an axis.
  virtual void DrawTitlesAndLegend(bool firstPass) { (void)firstPass; }
  // Takes the room of the walls; here only the depth sizes of the 3-D view.
  virtual void CalcWallsRect();
  virtual void DrawWalls() {}
  // The full chart adds the second drawing of axes through its walls.
  virtual void DrawAxis(TChartAxisCore& axis) { axis.DrawAxis(true); }
  // The colours a free series colour must not be: those of the other series and,
  // when asked, the panel colour (the full chart adds its back wall).
  virtual void TakenSeriesColors(bool checkBackground, const PanelSeries* series,
                                 std::unordered_set<TColor>& taken);

 private:
  class PassSteps;
  void DrawAxes();
  void DrawSeries();

  void FreeSeriesWhere(const std::function<bool(PanelSeries&)>& which);
  // The legend listings of the pass in progress, each built once when first asked.
  struct LegendListing {
    bool built = false;
    int mode = 0;
    PanelSeriesList series;
  };
  bool inPass_ = false;
  bool scalesNotSaved_ = true;
  int wheelRest_ = 0;
  // The limits of each scrolled axis when the scroll started.
  struct ScrollAnchor {
    TChartAxisCore* axis;
    double min, max;
  };
  std::vector<ScrollAnchor> scrollAnchors_;
  bool StartZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y);
  bool UsesAxesForMouse() const;
  bool ScrollDirection(bool horizontal, int from, int to);
  // Fires a click event with StopMouse set first; true when the receiver kept it.
  template <class F>
  bool Fire(F fire);
  mutable LegendListing legendTicked_, legendAll_;
  const PanelSeriesList& Listing(bool onlyTicked) const;
  void BroadcastPageChange();
  void SwapEntries(int i, int j);

  int chart3DPercent_ = 15;
  std::vector<TChartAxisCore*> axisList_;
  bool axisBehind_ = true;
  bool axisVisible_ = true;
  bool loading_ = false;
  bool clipPoints_ = true;
  bool view3DWalls_ = true;
  PanelSeriesList series_;
  // How many entries of series_ each series has (PutSeries may list one twice):
  // adding and removing one of thousands of curves does not search the list.
  QHash<const PanelSeries*, int> listed_;
  // The index of the series' first entry; -1 when it is not listed.
  int IndexOfSeries(const PanelSeries* series) const;
  void Listed(const PanelSeries* series);
  void Unlisted(const PanelSeries* series);
  TSeriesGroups groups_;
  int page_ = 1;
  int maxPointsPerPage_ = 0;
  bool scaleLastPage_ = true;
  TChartTools tools_{*this};
  CanvasTextMetrics metrics_{Canvas()};
  TChartCustomAxes customAxes_{*this};
  std::array<std::unique_ptr<TChartAxis>, kStandardAxisCount> standard_;
};

}  // namespace tarv::chart
