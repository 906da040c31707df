/*
 * Describes the built-in series classes as static records with a name, a parent and a creating
 * function, and builds, copies, converts and previews series from them. A series finds its record
 * through its class name in one shared list, which further classes can join. New series come from
 * CreateSeriesInChart, which settles owner, name, chart and function in that order. Changing a
 * class means creating a second series, moving settings, links and chart position to it and
 * deleting the first, so pointers to the old series end there. Previews borrow a chart's canvas
 * for a foreign painter and put back what they changed.
 */
#include "chart/series_types.h"

#include <algorithm>
#include <array>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_fast_line.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_pie_series.h"
#include "chart/chart_series.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

// Each record is a local static built on first use, so a parent is ready when its child refers to
// it, whatever the initialization order of the program. There is one record per class, and its
// address serves as the identity of the class, as in SwitchSeriesClass.
const TSeriesClass& ChartSeriesClass() {
  static const TSeriesClass c{"TChartSeries", nullptr, &MakeSeriesOf<TChartSeries>};
  return c;
}
const TSeriesClass& LineSeriesClass() {
  static const TSeriesClass c{"TLineSeries", &ChartSeriesClass(), &MakeSeriesOf<TLineSeries>};
  return c;
}
const TSeriesClass& HorizLineSeriesClass() {
  static const TSeriesClass c{"THorizLineSeries", &LineSeriesClass(), &MakeSeriesOf<THorizLineSeries>};
  return c;
}
const TSeriesClass& PointSeriesClass() {
  static const TSeriesClass c{"TPointSeries", &ChartSeriesClass(), &MakeSeriesOf<TPointSeries>};
  return c;
}
const TSeriesClass& AreaSeriesClass() {
  static const TSeriesClass c{"TAreaSeries", &ChartSeriesClass(), &MakeSeriesOf<TAreaSeries>};
  return c;
}
const TSeriesClass& HorizAreaSeriesClass() {
  static const TSeriesClass c{"THorizAreaSeries", &AreaSeriesClass(), &MakeSeriesOf<THorizAreaSeries>};
  return c;
}

const TSeriesClass& BarSeriesClass() {
  static const TSeriesClass c{"TBarSeries", &ChartSeriesClass(), &MakeSeriesOf<TBarSeries>};
  return c;
}
// The parent is the base series and not the bar class, unlike the horizontal line and area, which
// descend from their vertical forms.
const TSeriesClass& HorizBarSeriesClass() {
  static const TSeriesClass c{"THorizBarSeries", &ChartSeriesClass(), &MakeSeriesOf<THorizBarSeries>};
  return c;
}
const TSeriesClass& PieSeriesClass() {
  static const TSeriesClass c{"TPieSeries", &ChartSeriesClass(), &MakeSeriesOf<TPieSeries>};
  return c;
}
const TSeriesClass& FastLineSeriesClass() {
  static const TSeriesClass c{"TFastLineSeries", &ChartSeriesClass(), &MakeSeriesOf<TFastLineSeries>};
  return c;
}
const TSeriesClass& HistogramSeriesClass() {
  static const TSeriesClass c{"THistogramSeries", &ChartSeriesClass(), &MakeSeriesOf<THistogramSeries>};
  return c;
}
const TSeriesClass& HorizHistogramSeriesClass() {
  static const TSeriesClass c{"THorizHistogramSeries", &HistogramSeriesClass(),
                              &MakeSeriesOf<THorizHistogramSeries>};
  return c;
}

namespace {
// Returned as a changeable reference, because AddKnownSeriesClass appends to this same list.
std::vector<const TSeriesClass*>& KnownSeriesClasses() {
  static std::vector<const TSeriesClass*> known{&PieSeriesClass(),
      &ChartSeriesClass(),     &LineSeriesClass(),        &HorizLineSeriesClass(),
      &PointSeriesClass(),     &AreaSeriesClass(),        &HorizAreaSeriesClass(),
      &BarSeriesClass(),       &HorizBarSeriesClass(),    &HistogramSeriesClass(),
      &HorizHistogramSeriesClass(), &FastLineSeriesClass()};
  return known;
}
}  // namespace

// Goes by the name the series reports, so the result is null for a class that is not in the list;
// callers need a fallback.
const TSeriesClass* SeriesClassOf(const TChartSeries& series) { return FindSeriesClass(series.ClassName()); }

const TSeriesClass* FindSeriesClass(std::string_view className) {
  // The first match wins and case counts, so a class added later under a name already listed is
  // not found here.
  for (const TSeriesClass* c : KnownSeriesClasses())
    if (c->name == className) return c;
  return nullptr;
}

void AddKnownSeriesClass(const TSeriesClass& seriesClass) {
  auto& known = KnownSeriesClasses();
  // Duplicates are recognized by address, so adding the same record twice has no effect. The list
  // keeps the pointer, so the record must outlive it.
  if (std::find(known.begin(), known.end(), &seriesClass) == known.end())
    known.push_back(&seriesClass);
}

void RegisterStandardSeries() {
  // The gallery's order.
  RegisterSeriesClassStandard(LineSeriesClass(), EngineText::Line);
  RegisterSeriesClassStandard(BarSeriesClass(), EngineText::Bar);
  RegisterSeriesClassStandard(HorizBarSeriesClass(), EngineText::HorizontalBar);
  RegisterSeriesClassStandard(AreaSeriesClass(), EngineText::Area);
  RegisterSeriesClassStandard(PointSeriesClass(), EngineText::Point);
  RegisterSeriesClass(PieSeriesClass(), EngineText::Pie, EngineText::Standard, 1);
  RegisterSeriesClassStandard(FastLineSeriesClass(), EngineText::FastLine);
  RegisterSeriesClass(HorizLineSeriesClass(), EngineText::HorizontalLine, EngineText::Standard, 1);
  RegisterSeriesClass(HorizAreaSeriesClass(), EngineText::HorizontalArea, EngineText::Standard, 1);
}

// Finding these two classes by name does not depend on this call, as the known list contains them
// from the start.
void RegisterStatsSeries() {
  RegisterSeriesClass(HistogramSeriesClass(), GalleryText::Histogram, GalleryText::Stats, 1);
  RegisterSeriesClass(HorizHistogramSeriesClass(), GalleryText::HorizontalHistogram, GalleryText::Stats, 1);
}

std::string SeriesTypeDescription(const TChartSeries& series) {
  if (const TSeriesClass* c = SeriesClassOf(series)) return chart::SeriesTypeDescription(*c);
  // A class without a record is described by its plain class name.
  return series.ClassName();
}

namespace {
// Component names compare without regard to case.
bool SameName(const QString& a, const std::string& b) {
  return a.compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

TChartSeries* CreateSeriesInChart(QObject* owner, TCustomAxisPanel* chart,
                                  const TSeriesClass& seriesClass,
                                  const TFunctionClass* functionClass) {
  // The chart owns the series when no owner is given, and also overrides a given one as soon as a
  // series in it is already its child.
  if (!owner) owner = chart;
  if (chart)
    for (PanelSeries* s : chart->SeriesList())
      if (auto* cs = dynamic_cast<TChartSeries*>(s); cs && cs->parent() == chart) owner = chart;
  TChartSeries* series = seriesClass.create(owner);
  // Taken after the creation, so the new series can be among the siblings; the name test leaves it
  // out. Names differing only in case count as taken.
  const QObjectList siblings = owner ? owner->children() : QObjectList{};
  const std::string name = MakeUniqueComponentName("Series", [&](std::string_view n) {
    return std::any_of(siblings.begin(), siblings.end(), [&](const QObject* o) {
      return o != series && SameName(o->objectName(), std::string(n));
    });
  });
  series->setObjectName(QString::fromStdString(name));
  if (chart) series->SetParentChart(chart);
  if (functionClass) AttachNewFunction(*series, *functionClass);
  return series;
}

// A class that is not in the known list is copied as a plain TChartSeries. The copy is given its
// own function before AssignSeries runs, since that moves the source's function over to a series
// that has none.
TChartSeries* DuplicateSeries(TChartSeries& series) {
  const TSeriesClass* c = SeriesClassOf(series);
  const TVuzFunction* function = series.SeriesFunction();
  TChartSeries* copy = CreateSeriesInChart(series.parent(), series.ParentChart(),
                                           c ? *c : ChartSeriesClass(),
                                           function ? FunctionClassOf(*function) : nullptr);
  if (function && copy->SeriesFunction()) copy->SeriesFunction()->Assign(*function);
  copy->AssignSeries(series);
  return copy;
}

// On return the caller's pointer refers to the new series and the old one is deleted. With a null
// series or the class it already has, nothing happens.
void SwitchSeriesClass(TChartSeries*& series, const TSeriesClass& newClass) {
  if (!series || SeriesClassOf(*series) == &newClass) return;
  TChartSeries* fresh = CreateSeriesInChart(series->parent(), series->ParentChart(), newClass);
  TransferSeries(series, fresh);
}

void TransferSeries(TChartSeries*& old, TChartSeries* fresh) {
  if (!old || !fresh || old == fresh) return;
  fresh->AssignSeries(*old);
  fresh->AfterDrawValues = old->AfterDrawValues;
  fresh->BeforeDrawValues = old->BeforeDrawValues;
  fresh->OnAfterAdd = old->OnAfterAdd;
  fresh->OnBeforeAdd = old->OnBeforeAdd;
  fresh->OnClearValues = old->OnClearValues;
  fresh->OnClick = old->OnClick;
  fresh->OnDblClick = old->OnDblClick;
  fresh->OnGetMarkText = old->OnGetMarkText;
  const QString name = old->objectName();
  // The series fed by the old one are fed by the new one.
  const std::vector<TChartSeries*> fed = old->DependentSeries();
  for (TChartSeries* d : fed) {
    const auto& sources = d->DataSources();
    if (std::find(sources.begin(), sources.end(), fresh) == sources.end()) d->AddDataSource(fresh);
    d->RemoveDataSource(old);
  }
  if (TCustomAxisPanel* chart = old->ParentChart()) {
    TChartTools& tools = chart->Tools();
    // Tools that point at the old series are moved to the new one before it is deleted.
    for (int i = 0; i < tools.Count(); ++i)
      if (auto* t = dynamic_cast<TVuzCustomToolSeries*>(tools.GetTool(i)); t && t->Series() == old)
        t->SetSeries(fresh);
    // The new series takes the old one's place in the order. With the old at 1 and the new at 3,
    // the two are exchanged, and deleting the old one leaves the new at 1.
    const PanelSeriesList& list = chart->SeriesList();
    const auto at = std::find(list.begin(), list.end(), old);
    const auto to = std::find(list.begin(), list.end(), fresh);
    if (at != list.end() && to != list.end())
      chart->ExchangeSeriesAt(static_cast<int>(at - list.begin()), static_cast<int>(to - list.begin()));
  }
  delete old;
  // The name was saved before the deletion and is given only now, so the two series do not bear it
  // at the same time.
  fresh->setObjectName(name);
  old = fresh;
  // Sent once the exchange is complete, so listeners find the new series under its final name.
  if (TCustomAxisPanel* chart = fresh->ParentChart()) {
    TVuzSeriesEvent event;
    event.kind = TVuzSeriesEvent::TitleChanged;
    event.Series = fresh;
    chart->BroadcastEvent(event);
  }
  fresh->RefreshFromSource();
}

void DrawSeriesSymbol(TChartSeries& series, QPainter& painter, const TRect& rect,
                      TCustomChart* chart) {
  // Declared ahead of the guards and so destroyed after them: the series has left a temporary
  // chart before that chart goes.
  std::unique_ptr<TChart> made;
  TCustomAxisPanel* host = series.ParentChart();
  const bool visiting = !host;
  if (visiting) {
    if (!chart) {
      made = std::make_unique<TChart>();
      chart = made.get();
    }
    host = chart;
  }
  // An accelerated canvas draws on its own surface; a canvas busy with a pass
  // draws nothing here, and its series list stays as it is.
  QPainterCanvas& canvas = host->Canvas();
  const bool onto = !canvas.IsAccelerated();
  // Returns before the series is attached or a colour changed, so there is nothing to undo.
  if (onto && !canvas.BeginDrawingOn(painter)) return;
  const Finally end([&] {
    if (onto) canvas.EndDrawingOn();
  });
  // A series without a chart joins the host just for this drawing. The guards undo in reverse
  // order: colours and pen first, then the series leaves, then the painter is released.
  if (visiting) series.SetParentChart(host);
  const Finally leave([&] {
    if (visiting) series.SetParentChart(nullptr);
  });
  auto* full = dynamic_cast<TCustomChart*>(host);
  const TColor back = full ? full->Legend().Color() : host->LegendBackColor;
  const TColor keptBack = host->LegendBackColor;
  const TChartPen* keptPen = full ? full->LegendSymbolPen : nullptr;
  host->LegendBackColor = back;
  if (full) {
    TLegendSymbol& symbol = full->Legend().Symbol();
    // Null makes DrawLegend keep the pen the series selected; otherwise the legend's symbol pen
    // replaces it.
    full->LegendSymbolPen = symbol.DefaultPen() ? nullptr : &symbol.Pen();
  }
  const Finally restore([&] {
    host->LegendBackColor = keptBack;
    if (full) full->LegendSymbolPen = keptPen;
  });
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(back);
  // Index -1 draws the symbol of the whole series, so one coloured point by point shows nothing
  // from TChartSeries::DrawLegend.
  series.DrawLegend(-1, rect);
}

}  // namespace tarv::chart
