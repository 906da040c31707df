#pragma once
// The series classes the engine can make by name or description, their entries in
// the series type registry, and the operations of the editors on series: a new
// series in a chart with the first free "SeriesN" name, a duplicate, and the
// switch of a series to another class that keeps its data, links and name.
#include <QObject>
#include <QPainter>
#include <string>
#include <string_view>

#include "chart/core/chart_geometry.h"
#include "chart/chart_functions.h"
#include "chart/core/series_registry.h"

namespace tarv::chart {

class TChartSeries;
class TCustomAxisPanel;
class TCustomChart;

// A series class with the means to make one.
struct TSeriesClass : TChartClassInfo {
  using Factory = TChartSeries* (*)(QObject* owner);
  TSeriesClass(std::string className, const TSeriesClass* parentClass, Factory make)
      : TChartClassInfo{std::move(className), parentClass}, create(make) {}
  Factory create;
};

// The factory of a series class record.
template <class S>
TChartSeries* MakeSeriesOf(QObject* owner) {
  return new S(owner);
}

const TSeriesClass& ChartSeriesClass();
const TSeriesClass& LineSeriesClass();
const TSeriesClass& HorizLineSeriesClass();
const TSeriesClass& PointSeriesClass();
const TSeriesClass& AreaSeriesClass();
const TSeriesClass& HorizAreaSeriesClass();
const TSeriesClass& BarSeriesClass();
const TSeriesClass& HorizBarSeriesClass();
const TSeriesClass& PieSeriesClass();
const TSeriesClass& FastLineSeriesClass();
const TSeriesClass& HistogramSeriesClass();
const TSeriesClass& HorizHistogramSeriesClass();
// The class record of the series' class; none for a class the engine does not know.
const TSeriesClass* SeriesClassOf(const TChartSeries& series);
// The known series class of that name (stored charts name their series' classes).
const TSeriesClass* FindSeriesClass(std::string_view className);
// Classes of other units (error, financial) join the lookup.
void AddKnownSeriesClass(const TSeriesClass& seriesClass);

// The standard series in the gallery's order; runs at engine start so that every
// description is the engine's text, and once only.
void RegisterStandardSeries();
// The histograms on the gallery page "Stats"; the engine's start runs it.
void RegisterStatsSeries();
// The registered description of the series' class, else its class name.
std::string SeriesTypeDescription(const TChartSeries& series);

// A series of the class owned by `owner` (the chart when none, or when the chart
// owns any of its series), named with the first free "SeriesN", in the chart;
// with a new function of functionClass when one is given.
TChartSeries* CreateSeriesInChart(QObject* owner, TCustomAxisPanel* chart,
                                  const TSeriesClass& seriesClass,
                                  const TFunctionClass* functionClass = nullptr);
// A copy of every setting and value in a new series of the same class, with a
// function of the same class and settings.
TChartSeries* DuplicateSeries(TChartSeries& series);
// Nothing when the series has that class already; else a series of the new class
// takes over everything (TransferSeries) and `series` then names it.
void SwitchSeriesClass(TChartSeries*& series, const TSeriesClass& newClass);
// Settings, values, events, the series fed by it, the tools on it, its place in
// the chart and its name go to `fresh`; the old series is freed and `old` names
// the new one.
void TransferSeries(TChartSeries*& old, TChartSeries* fresh);

// The series' legend symbol into rect of any painter (the editors' lists), on the
// legend colour with the legend's symbol pen. A series without a chart is drawn
// as a member of `chart`, or of a chart made for the purpose; it has no chart
// again afterwards. Nothing is drawn while that chart is in its drawing pass.
void DrawSeriesSymbol(TChartSeries& series, QPainter& painter, const TRect& rect,
                      TCustomChart* chart);

}  // namespace tarv::chart
