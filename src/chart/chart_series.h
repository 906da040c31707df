#pragma once
// The base of every plotted data set of a chart. A series owns its points
// (value lists X, Y and extra ones, optional per-point colours and labels, the
// marks' per-point items and positions, all kept in step), binds itself to one
// horizontal and one vertical axis of its chart, answers its extremes for the
// automatic ranges, finds the points inside the axes and drives the per-point
// drawing loop. It tells its chart and the series fed by it about every change,
// synchronously. The base draws nothing.
//
// Ownership: series are QObjects owned by their component owner (objectName is
// the component name); the chart only lists them. Data sources are other series
// or source components; a series hears of a source component's destruction.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart/chart_axis.h"
#include "chart/chart_functions.h"
#include "chart/chart_legend.h"
#include "chart/core/series_data.h"
#include "chart/core/series_marks.h"
#include "chart/core/series_points.h"
#include "chart/core/sample_values.h"
#include "chart/core/series_queries.h"
#include "chart/core/value_list.h"

namespace tarv {
class Prompt;
}

namespace tarv::chart {

class TCustomAxisPanel;
class TChartSeries;
class TVuzSeriesSource;

// What the chart and the series share: Active, pen, brush, the parent chart.
class TCustomChartElement : public QObject {
 public:
  explicit TCustomChartElement(QObject *owner = nullptr);
  ~TCustomChartElement() override;

  bool Active() const { return active_; }
  // Repaints when it changed.
  virtual void SetActive(bool v);
  TChartBrush &Brush() { return brush_; }
  TChartPen &Pen() { return pen_; }
  void SetBrush(const TChartBrush &brush) { brush_.Assign(brush); }
  virtual void SetPen(const TChartPen &pen) { pen_.Assign(pen); }
  bool ShowInEditor() const { return showInEditor_; }
  void SetShowInEditor(bool v) { showInEditor_ = v; }
  int Tag = 0;

  TCustomAxisPanel *ParentChart() const { return chart_; }
  virtual void SetParentChart(TCustomAxisPanel *chart) { chart_ = chart; }
  // Repaints the parent chart, if any.
  virtual void PartChanged();
  // The element's class as the editors and the stored charts name it.
  virtual const char *ClassName() const { return "TCustomChartElement"; }
  virtual std::string EditorClassName() const { return {}; }
  // Active, brush, pen and tag.
  void Assign(const TCustomChartElement &other);

 protected:
  // Stores the value and repaints only when it differs.
  template <class T, class U>
  bool ChangeValue(T &field, const U &value) {
    if (field == value) return false;
    field = value;
    PartChanged();
    return true;
  }
  TCustomAxisPanel *chart_ = nullptr;

 private:
  bool active_ = true;
  bool showInEditor_ = true;
  // Parts of the element, not allocations of their own: thousands of curves are
  // made at a time.
  TChartBrush brush_;
  TChartPen pen_;
};

// Legend and title.
class TCustomChartSeries : public TCustomChartElement, public PanelSeries {
 public:
  using TCustomChartElement::TCustomChartElement;

  bool Active() const override { return TCustomChartElement::Active(); }
  // Stores Active, then tells the chart (series event 5).
  void SetActive(bool v) override;
  bool ShowInLegend() const override { return showInLegend_; }
  void SetShowInLegend(bool v) { ChangeValue(showInLegend_, v); }
  const std::string &Title() const { return title_; }
  // Repaints and tells the chart (series event 2).
  void SetTitle(const std::string &title);
  // The gallery's switch of the chart's 3-D view.
  void GallerySet3D(bool v);
  std::string Identifier;
  // Six flags, bits 0 to 5.
  std::uint8_t Style = 0;

  void GetHorizMargins(int &left, int &right) const override { left = right = 0; }
  void GetVertMargins(int &top, int &bottom) const override { top = bottom = 0; }
  void PrepareDrawing() override {}
  // ShowInLegend, Title, Style and Identifier, then the element's settings.
  void Assign(const TCustomChartSeries &other);

 protected:
  void Notify(int kind);

 private:
  bool showInLegend_ = true;
  std::string title_;
};

// The value lists of a series, X first, Y second, extra ones after; it owns
// them.
class TChartValueLists {
 public:
  // Room for X, Y and two extra lists in one allocation: thousands of curves with
  // a row list each are made at a time.
  TChartValueLists() { lists_.reserve(4); }
  int Count() const { return static_cast<int>(lists_.size()); }
  // An index outside the lists raises a ChartException.
  TChartValueList &GetList(int index) const;
  void Add(TChartValueList *list) { lists_.emplace_back(list); }
  void Clear() { lists_.clear(); }

 private:
  std::vector<std::unique_ptr<TChartValueList>> lists_;
};

// The components feeding a series, in order; entry 0 is its DataSource.
using TDataSourcesList = std::vector<QObject *>;

// Events a source series sends to the series that depend on it.
enum TDependentEvent : std::uint8_t {
  deClear = 0,
  deAdd = 1,
  deDelete = 2,
  deRefresh = 3,
  deValuesChanged = 4,
};
// The bits of DependentEvents: which events a dependent follows.
inline constexpr std::uint8_t dfDeletions = 1, dfValueChanges = 2, dfAdditions = 4, dfClearing = 8;

class TChartSeries : public TCustomChartSeries, public ValueListOwner, public ChartLegendSeries {
 public:
  explicit TChartSeries(QObject *owner = nullptr);
  ~TChartSeries() override;
  const char *ClassName() const override { return "TChartSeries"; }

  // ---- Points.
  int PointCount() const override { return xValues_->Count(); }
  int CountValues() const { return PointCount(); }
  double XValue(int index) const override { return xValues_->Value(index); }
  double YValue(int index) const override { return yValues_->Value(index); }
  double MandatoryValue(int index) const { return mandatory_->Value(index); }
  double MarkValue(int index) const { return MandatoryValue(index); }
  TChartValueList &XValues() { return *xValues_; }
  const TChartValueList &XValues() const { return *xValues_; }
  TChartValueList &YValues() { return *yValues_; }
  const TChartValueList &YValues() const { return *yValues_; }
  // Take order, date-time flag and value source of the given list; repaint.
  void SetXValues(const TChartValueList &list);
  void SetYValues(const TChartValueList &list);
  TChartValueLists &ValueLists() { return valueLists_; }
  const TChartValueLists &ValueLists() const { return valueLists_; }
  TChartValueList &GetList(int index) const { return valueLists_.GetList(index); }
  TChartValueList &MandatoryValueList() const { return *mandatory_; }
  TChartValueList &NotMandatoryValueList() const { return *notMandatory_; }
  // The extra list (2 and up) of that name, any case; else the Y list.
  TChartValueList &ValueListByName(const std::string &name) const;

  // Inserts the point where the X order requires and returns its index; -1 when
  // OnBeforeAdd refuses it.
  virtual int AddXYValue(double x, double y, const std::string &label = {},
                         TColor color = clDefault);
  // At the next position: X = PointCount (Y for a horizontal series).
  int AddValue(double value, const std::string &label = {}, TColor color = clDefault);
  // A null point (colour clNone) of value 0, resp. at (x, y).
  int AddNoValue(const std::string &label = {}) { return AddValue(0, label, clNone); }
  int AddNoValueXY(double x, double y, const std::string &label = {}) {
    return AddXYValue(x, y, label, clNone);
  }
  // Many points at once: the lists come out as the same AddXYValue calls one by
  // one would leave them, in O(n log n), with one notification at the end (no
  // OnAfterAdd). labels and colors are empty or as long as xs; xs and ys
  // equally long, else a ChartException. Returns the number of points added.
  int AddXYValues(std::span<const double> xs, std::span<const double> ys,
                  std::span<const std::string> labels = {}, std::span<const TColor> colors = {});
  // Index outside the points: a ChartException, nothing changes.
  void PutXValue(int index, double value);
  void PutYValue(int index, double value);

  // ---- Colours.
  TColor GetSeriesColor() const;
  virtual void SetSeriesColor(TColor color) override;
  TColor SeriesColor() const override { return GetSeriesColor(); }
  // clDefault until set.
  TColor StoredSeriesColor() const { return seriesColor_; }
  TColor PaletteColor() const { return paletteColor_; }
  bool ColorEachPoint() const { return colorEachPoint_; }
  virtual void SetColorEachPoint(bool v);
  // clDefault: none of its own.
  TColor StoredPointColor(int index) const;
  bool HasPointColors() const { return hasPointColors_; }
  // A colour list is made only for a colour other than clDefault. An index
  // outside the points raises a ChartException.
  void PutValueColor(int index, TColor color);
  virtual TColor ValueColor(int index) const;
  bool IsNoValue(int index) const { return ValueColor(index) == clNone; }
  TColor LegendItemColor(int index) const override { return ValueColor(index); }

  // ---- Labels.
  TLabelsList &PointLabels() { return labels_; }
  const TLabelsList &PointLabels() const { return labels_; }
  void PutLabel(int index, const std::string &text);
  std::string PointLabel(int index) const override { return labels_.GetLabel(index); }
  bool HasPointLabels() const override;

  // ---- Deleting.
  // An index outside the points raises "Series Delete: ValueIndex %d out of
  // bounds (0 to %d)."; nothing changes.
  virtual void DeleteValue(int index);
  // A count of 0 or less, a negative start or a range past the last point
  // raises; nothing changes. renumber: the not-mandatory list becomes 0, 1, 2
  // ...
  virtual void DeleteValues(int start, int count, bool renumber = false);
  // Fires OnClearValues and tells the dependents even on an empty series.
  virtual void ClearValues();
  // Empties every list, the colours, the labels and the custom mark positions.
  virtual void ClearLists();

  // ---- Updates.
  void BeginUpdate() { ++updateCount_; }
  // The last one refreshes: dependents and chart hear once. Unmatched: nothing.
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  // Dependents recopy, then the chart hears (series event 6).
  void RefreshSeries();
  // Outside updates and with a chart: the chart reloads the series from its
  // source.
  void RefreshFromSource();
  // Sorts the points by the mandatory list when it is ordered, then renumbers
  // the other list unless it has a value source.
  void CheckOrder();

  // ---- Axes.
  THorizAxis HorizAxis() const override { return horizAxis_; }
  TVertAxis VertAxis() const override { return vertAxis_; }
  void SetHorizAxis(THorizAxis v);
  void SetVertAxis(TVertAxis v);
  TChartAxis *CustomHorizAxis() const { return customHoriz_; }
  TChartAxis *CustomVertAxis() const { return customVert_; }
  // An axis: aCustomHorizAxis; none: back to the bottom axis (left for
  // vertical).
  void SetCustomHorizAxis(TChartAxis *axis);
  void SetCustomVertAxis(TChartAxis *axis);
  void RecalcGetAxis();
  TChartAxisCore *ActiveHorizAxis() const { return activeHoriz_; }
  TChartAxisCore *ActiveVertAxis() const { return activeVert_; }
  const TChartAxisCore *GetHorizAxis() const override { return activeHoriz_; }
  const TChartAxisCore *GetVertAxis() const override { return activeVert_; }
  bool IsAssociatedAxis(const TChartAxisCore &axis) const override;
  // The X list for a horizontal axis, the Y list for a vertical one; null when
  // the series is not drawn on it.
  TChartValueList *ValueListOfAxis(const TChartAxisCore &axis) const;
  // The axis of the mandatory values.
  TChartAxisCore *MandatoryAxis() const { return yMandatory_ ? activeVert_ : activeHoriz_; }
  // The chart is dropping the axis: series drawn on it go back to the standard
  // one.
  void AxisGone(const TChartAxisCore &axis);

  int XValueToScreen(double value) const;
  int YValueToScreen(double value) const;
  double ScreenToXValue(int pixel) const;
  double ScreenToYValue(int pixel) const;
  // The screen place of a point (bars: the category edge and the value end).
  virtual int XScreenPos(int index) const { return XValueToScreen(XValue(index)); }
  virtual int YScreenPos(int index) const { return YValueToScreen(YValue(index)); }
  // The two above are the axes' pixels of the point's values (false where a kind
  // places its points otherwise): searches may then map the value lists in bulk.
  virtual bool ScreenPosIsValuePos() const { return true; }
  int CalcPosValue(double value) const {
    return yMandatory_ ? YValueToScreen(value) : XValueToScreen(value);
  }

  // ---- Extremes.
  double MinXValue() const override { return xValues_->MinValue(); }
  double MaxXValue() const override { return xValues_->MaxValue(); }
  double MinYValue() const override { return yValues_->MinValue(); }
  double MaxYValue() const override { return yValues_->MaxValue(); }
  double MinZValue() const override { return zOrder_; }
  double MaxZValue() const override { return zOrder_; }
  bool ExcludeFromAutoX() const override { return excludeFromAutoX_; }
  bool ExcludeFromAutoY() const override { return excludeFromAutoY_; }
  void SetExcludeFromAutoX(bool v) override { ChangeValue(excludeFromAutoX_, v); }
  void SetExcludeFromAutoY(bool v) override { ChangeValue(excludeFromAutoY_, v); }

  // ---- Visible range and drawing.
  void CalcVisibleRange() override;
  int FirstValueIndex() const override { return firstValueIndex_; }
  int LastValueIndex() const override { return lastValueIndex_; }
  // The visible range is searched in the ordered X values.
  bool CalcVisiblePoints = true;
  // The range ends at the first point beyond the axis instead of the last
  // inside.
  bool DrawBetweenPoints = false;
  // The points of the chart's current page.
  void CalcFirstLastPage(int &first, int &last) const;
  bool DrawValuesForward() const override;
  bool DrawSeriesForward(int index) const override;
  int FirstDrawnIndex() const { return DrawValuesForward() ? firstValueIndex_ : lastValueIndex_; }
  void DrawAllValues() override;
  void DrawValue(int index) override { (void)index; }
  void DoBeforeDrawValues() override {
    if (BeforeDrawValues) BeforeDrawValues(*this);
  }
  void DoAfterDrawValues() override {
    if (AfterDrawValues) AfterDrawValues(*this);
  }
  // The chart's standard legend symbol.
  virtual void DrawLegendShape(int index, const TRect &rect);
  // Drawing a series keeps over the cached picture until the next pass.
  virtual bool HasOverlay() const { return false; }
  virtual void PaintOverlay(TCanvas3D &canvas) { (void)canvas; }

  // ---- Legend and gallery.
  // The point a legend item stands for.
  int LegendToValueIndex(int item) const override { return item; }
  // A series may change the brush of a legend symbol.
  virtual void AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) {
    (void)index, (void)backColor, (void)brushStyle;
  }
  // The gallery's sub-style names; the base has "Normal" only, and applies nothing.
  virtual std::vector<std::string> ListSubStyles() const;
  virtual void ApplySubStyle(int index) { (void)index; }
  // The gallery's look: four sample points, small hidden marks, one colour (the
  // palette's first for the chart's first series, its fourth for the others, or
  // silver when not coloured).
  virtual void PrepareForGallery(bool coloured);

  // ---- Depth.
  int FixedZOrder() const override { return -1; }
  int ZOrder() const override { return zOrder_; }
  void SetZOrder(int slot) override { zOrder_ = slot; }
  int ZOrderValue() const { return zOrder_; }
  void CalcDepthPositions() override;
  bool HasSameZOrder(const PanelSeries &other) const override;
  // Active, and no earlier active series of the chart has the same depth slot.
  bool FirstInZOrder() const;
  // -1: automatic.
  int Depth = -1;
  void SetDepth(int v) { ChangeValue(Depth, v); }
  int StartZ = 0, MiddleZ = 0, EndZ = 0;

  // ---- Marks.
  TSeriesMarks &Marks() { return marks_; }
  const TSeriesMarks &Marks() const { return marks_; }
  bool MarksVisible() const override { return marks_.Visible(); }
  bool MarksClip() const override { return marks_.Clip(); }
  // The mark text of a point; the texts of the series kinds come with them.
  virtual std::string GetMarkText(int index);
  std::string MarkText(int index) override { return GetMarkText(index); }

  // ---- Mouse.
  // The point under a screen position; -1 in the base.
  virtual int PointAtScreen(int x, int y) {
    (void)x, (void)y;
    return -1;
  }
  // Keeps MouseInside, the chart's cursor and the enter and leave events; true
  // when a point is under the mouse.
  bool CheckMouse(int x, int y);
  int Cursor = 0;
  bool MouseInside = false;
  // What the chart asks of a press.
  int Clicked(int x, int y) override { return PointAtScreen(x, y); }
  // The mark drawn last under the point (only every DrawEvery-th), else -1.
  int ClickedMark(int x, int y) override;
  bool IsLocked() const override { return Locked; }
  bool HasClickHandlers() const override { return OnClick || OnDblClick; }
  // OnDblClick for a double click (ssDouble), else OnClick.
  void SeriesClick(int index, TMouseButton button, TShiftState shift, int x, int y) override;
  PanelSeries* LinkedPanelSeries() const override;
  // The popup command "Default": DefaultStyle applied as a style string.
  void RestoreDefaultStyle() override;

  // ---- Chart membership.
  // Leaves the old chart's list and joins the new one's.
  void SetParentChart(TCustomAxisPanel *chart) override;
  // The chart calls these when the series joins and leaves it.
  virtual void JoinedChart();
  virtual void LeftChart();

  // ---- Data sources and dependents.
  const TDataSourcesList &DataSources() const { return dataSources_; }
  QObject *DataSource() const { return dataSources_.empty() ? nullptr : dataSources_.front(); }
  // A component: it becomes the only source. None: every source leaves (a
  // series filled by code keeps its points).
  void SetDataSource(QObject *source);
  // The index among the sources; -1 when it is there already. A refused source,
  // or one that would feed the series its own values, raises a ChartException
  // and nothing changes.
  int AddDataSource(QObject *source, bool clearFirst = false);
  // Exactly that source leaves; the points follow the sources that remain.
  void RemoveDataSource(QObject *source);
  // Raises "Circular Series dependences are not allowed" when this series feeds
  // the source, directly or through a chain of series.
  void CheckSourceCycle(const TChartSeries &source) const;
  bool AcceptsSourceComponent(const QObject *component) const;
  virtual bool CanBeSourceOf(const TChartSeries &series) const { return &series != this; }
  // Whether this series' kind can take the other's place with its data.
  virtual bool AcceptsDataOf(const TChartSeries &other) const { return &other != this; }
  // Without a function any series; else what the function accepts.
  virtual bool IsValidSeriesSource(const TChartSeries &source) const;
  const std::vector<TChartSeries *> &DependentSeries() const { return dependents_; }
  // Which source events this series follows (dfDeletions ...), initially all.
  std::uint8_t DependentEvents = 15;
  void NotifyDependents(TDependentEvent event, int index);
  // Refills the series from the source inside one update.
  virtual void CopyValuesFrom(const TChartSeries &source);
  virtual int AddPointFrom(const TChartSeries &source, int index);
  virtual void CopyPointFrom(const TChartSeries &source, int index);
  // The source deleted point index (-1: a range); this series follows.
  virtual void SourcePointDeleted(const TChartSeries &source, int index);
  // The points are the series' own (stored with it), not a source's.
  bool HasOwnData = false;
  // The points were entered by hand (the editors' grid); sample values and a
  // function clear it.
  bool ManualData = false;

  // ---- Function.
  TVuzFunction *SeriesFunction() const { return function_.data(); }
  // Frees the old function; the series becomes the new one's parent (its old
  // parent forgets it) and takes its points from it.
  void SetFunction(TVuzFunction *function);

  // ---- Texts, stored points, copies and samples (series_storage.cpp).
  // The point's value, label, X text and percentage, as texts are made of them.
  PointTextParts TextParts(int index) const;
  std::string PercentText(int index, bool withTotal);
  int CountLegendItems() const override { return PointCount(); }
  std::string LegendItemText(int index, TLegendTextStyle style) override;
  // The legend symbol of a point (-1: the whole series) with the legend's colours.
  void DrawLegend(int index, const TRect& rect) override;
  PanelSeries* LegendLinkedSeries() const override { return LinkedSeries.data(); }
  // The widest line of the point's mark text on the chart canvas.
  int MarkTextWidth(int index);
  int MaxMarkWidth() override;
  // Measures and places the mark of every visible point (each DrawEvery-th) and
  // draws it through DrawMark.
  void DrawMarks() override;
  // The marks object draws the mark of the point at the position.
  virtual void DrawMark(int index, const std::string& text, TSeriesMarkPosition& position);
  // The mark's font on the chart canvas, zoomed with a 3-D view that zooms text.
  void UseMarkFont(TVuzFont& font);
  // The measured box of the point's mark, sitting centred on the point.
  TSeriesMarkPosition MarkBox(int index, const std::string& text, TVuzCustomShape& shape);
  void SetPaletteColor(TColor color) { paletteColor_ = color; }
  // The stored form of the points, and back (the points are then the series' own).
  virtual StoredSeriesPoints StoredPoints() const;
  std::string WriteData() const;
  void ReadData(const std::string& block);
  bool ShouldStoreData() const { return ForceStoredData || (HasOwnData && !SkipStoredData); }
  // Settings and points (or the same data sources) of the source series.
  virtual void AssignSeries(const TChartSeries& source);
  virtual int NumSampleValues() const { return 25; }
  // Count 0: SampleValueCount, else NumSampleValues; a negative count raises.
  void FillSampleValues(int count = 0);
  virtual void AddSampleValues(int count, bool onlyMandatory);
  // Where `count` sample points lie: the chart's extremes, else a default range.
  SampleRange SampleRangeFor(int count) const;
  // The series is being read from a stored chart.
  bool Loading() const { return loading_; }
  void SetLoading(bool v) { loading_ = v; }
  bool Destroying() const { return destroying_; }

  // ---- 3-D grid data.
  // Kinds whose points form a grid over X and a "Z" list (ValueListByName);
  // the chart grid offers them a matrix view. None of the built kinds.
  virtual bool HasGrid3DData() const { return false; }

  // ---- Settings of the displays and the editors.
  bool YMandatory() const override { return yMandatory_; }
  // The X list becomes the mandatory one (horizontal series kinds).
  void SetHorizontal();
  bool UsesAxes() const override { return true; }
  bool XValuesDateTime() const override { return xValues_->DateTime(); }
  bool YValuesDateTime() const override { return yValues_->DateTime(); }
  std::string DisplayName() const override;
  QPointer<TChartSeries> LinkedSeries;
  bool SavedActive = false;
  bool Locked = false;
  std::string DefaultStyle;
  std::string ValueFormat = "#,##0.###";
  std::string PercentFormat = "##0.## %";
  void SetValueFormat(const std::string &v) { ChangeValue(ValueFormat, v); }
  void SetPercentFormat(const std::string &v) { ChangeValue(PercentFormat, v); }
  // Fields of the data source that give the point colours and the X labels; a
  // change reloads the series from its source.
  const std::string &ColorSource() const { return colorSource_; }
  const std::string &XLabelsSource() const { return xLabelsSource_; }
  void SetColorSource(const std::string &v);
  void SetXLabelsSource(const std::string &v);
  bool SkipStoredData = false, ForceStoredData = false;
  int SampleValueCount = 0;
  // Editor restrictions (bit 0: no data source; 1: no type change; 2: no delete;
  // 3: no clone; 4: persistent; 5: no data-source page).
  std::uint8_t SeriesStyleFlags = 0;
  bool HasSeriesColor = true;
  bool MayHaveXValues = true;
  bool FunctionResultAsPoint = true;

  // ---- Events.
  std::function<bool(TChartSeries &)> OnBeforeAdd;
  std::function<void(TChartSeries &, int valueIndex)> OnAfterAdd;
  std::function<void(TChartSeries &)> OnClearValues;
  std::function<void(TChartSeries &)> BeforeDrawValues, AfterDrawValues;
  std::function<void(TChartSeries &)> OnMouseEnter, OnMouseLeave;
  std::function<void(TChartSeries &, int valueIndex, TMouseButton, TShiftState, int x, int y)>
      OnClick, OnDblClick;
  std::function<void(TChartSeries &, int valueIndex, std::string &markText)> OnGetMarkText;
  std::function<void(TChartSeries &, int valueIndex)> OnBeforeDrawMark;

  // ---- ValueListOwner.
  void AddValueList(TChartValueList &list) override { valueLists_.Add(&list); }
  // Exchanges two whole points: every list, the colours and the labels.
  void SwapValueIndex(int a, int b) override;
  void ValuesChanged() override;
  void ValueModified(int index) override;
  void Repaint() override { PartChanged(); }
  void ReloadFromDataSource() override { RefreshFromSource(); }

 protected:
  // After a point was added: OnAfterAdd, the dependents, a repaint when Active.
  virtual void AddedValue(int index);
  // Series kinds with their own visible range.
  void SetVisibleRange(int first, int last) {
    firstValueIndex_ = first;
    lastValueIndex_ = last;
  }

 private:
  void CheckPointIndex(int index) const;
  void ThrowDeleteOutOfBounds(int index) const;
  void InsertPointExtras(int index, const std::string &label, TColor color);
  void RepaintIfActive();
  struct BulkPoints;
  // Merges the points of a bulk add into ordered lists in one pass.
  void MergePoints(const BulkPoints &points);
  // Puts the point where the X order requires, telling no one; returns its
  // index.
  int InsertPoint(double x, double y, const std::string &label, TColor color);
  void Attach(QObject *source);
  // Takes the source out of the list and its links; true when it was there.
  bool Unlink(QObject *source, bool sourceAlive);
  void AfterSourcesChanged();
  void ClearSources();
  void SourceDestroyed(QObject *source);

  TColor seriesColor_ = clDefault;
  TColor paletteColor_ = clDefault;
  bool colorEachPoint_ = false;
  bool hasPointColors_ = false;
  std::vector<TColor> pointColors_;
  TDataSourcesList dataSources_;
  std::vector<TChartSeries *> dependents_;
  TChartValueLists valueLists_;
  TChartValueList *xValues_ = nullptr;
  TChartValueList *yValues_ = nullptr;
  TChartValueList *mandatory_ = nullptr;
  TChartValueList *notMandatory_ = nullptr;
  bool yMandatory_ = true;
  TLabelsList labels_;
  TSeriesMarks marks_{nullptr};
  THorizAxis horizAxis_ = aBottomAxis;
  TVertAxis vertAxis_ = aLeftAxis;
  QPointer<TChartAxis> customHoriz_, customVert_;
  TChartAxisCore *activeHoriz_ = nullptr;
  TChartAxisCore *activeVert_ = nullptr;
  int updateCount_ = 0;
  int zOrder_ = 0;
  int firstValueIndex_ = -1, lastValueIndex_ = -1;
  bool excludeFromAutoX_ = false, excludeFromAutoY_ = false;
  bool loading_ = false;
  bool destroying_ = false;
  std::string colorSource_, xLabelsSource_;
  QPointer<TVuzFunction> function_;
  friend class TVuzFunction;
};

// The name of a series in the legend, the lists and the editors: its title with
// the legend's column separator (6) shown as a blank; else its component name;
// else "Series" and its 1-based place in its chart.
std::string SeriesDisplayTitle(const TChartSeries &series);

// One entry per series shown in the editors: its display title (or component
// name) and the series.
struct SeriesNameEntry {
  std::string text;
  TChartSeries *series = nullptr;
};
std::vector<SeriesNameEntry> FillSeriesNames(const std::vector<TChartSeries *> &series,
                                             bool useTitles);

// Raises "Circular Series dependences are not allowed" when `series` feeds
// `source` (or is it), directly or through a chain of series.
void CheckCircularSeriesSource(const TChartSeries &series, const TChartSeries &source);

// A modal error box with an empty caption; through the prompt when one is set.
void ShowEngineError(const std::string &text);
void SetEngineErrorPrompt(tarv::Prompt *prompt);

// A component that loads a series' points from elsewhere.
class TVuzSeriesSource : public QObject {
 public:
  explicit TVuzSeriesSource(QObject *owner = nullptr);
  ~TVuzSeriesSource() override;
  virtual const char *ClassName() const { return "TVuzSeriesSource"; }

  bool Active() const { return active_; }
  // True loads the series; false clears its points (unless LoadMode or going).
  virtual void SetActive(bool v);
  std::uint8_t LoadMode = 0;
  TChartSeries *Series() const { return series_.data(); }
  // The component becomes the series' data source; none detaches it.
  void AttachSeries(TChartSeries *series);
  virtual bool Available(const TCustomAxisPanel *chart) const {
    (void)chart;
    return true;
  }
  virtual std::string Description() const { return {}; }
  virtual bool OffersNew() const { return false; }
  // The series' data source is of this component's class.
  virtual bool ServesSeries(const TChartSeries &series) const;
  void Open() { SetActive(true); }
  void Close();
  // Loads again while Active.
  void Refresh();
  virtual void Load() {}
  bool Loading = false;

 private:
  friend class TChartSeries;
  friend class TCustomAxisPanel;
  void Forget() { series_ = nullptr; }
  bool active_ = false;
  bool destroying_ = false;
  QPointer<TChartSeries> series_;
};

// The data-source kinds the series editor offers.
struct SeriesSourceKind {
  std::string name;
  std::function<TVuzSeriesSource *(QObject *owner)> make;
};
std::vector<SeriesSourceKind> &SeriesSourceRegistry();

}  // namespace tarv::chart
