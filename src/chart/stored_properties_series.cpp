// The stored properties of series beyond the main ones: marks, axes, formats,
// value lists, and those of each series class and each function class.
#include <map>
#include <memory>

#include "chart/chart_bar_series.h"
#include "chart/chart_error_series.h"
#include "chart/chart_fast_line.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_functions.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_pie_series.h"
#include "chart/chart_series.h"
#include "chart/chart_stat_functions.h"
#include "chart/series_types.h"
#include "chart/chart_tool_classes.h"
#include "chart/stored_property_kinds.h"

namespace tarv::chart::stored {

// Returns a default-made object of the same class as o, which gives the class's starting values to
// compare with. The first part finds the class name and a way to make such an object; the end
// looks the name up in the cache and makes the object if it isn't there. An object that is no
// series, function or tool gives null.
QObject* FreshOfClass(QObject& o) {
  // Made once per class and never freed: a series or function is a plain object
  // without a chart, cheap to keep, and its defaults never change.
  static std::map<std::string, QObject*> fresh;
  // The map is shared between calls and has no lock, so calls from several threads must not
  // overlap.
  std::string name;
  // A plain function pointer, so the lambdas assigned to it can't capture anything; that is why
  // the name is passed as an argument.
  QObject* (*make)(const std::string&) = nullptr;
  if (auto* s = dynamic_cast<TChartSeries*>(&o)) {
    // Keyed by the object's own class name rather than by the type in the cast, so each series
    // class gets an object with its own defaults.
    name = s->ClassName();
    make = [](const std::string& n) -> QObject* {
      const TSeriesClass* c = FindSeriesClass(n);
      // The new series is created without an owner, which is why the map keeps it. A name that
      // isn't registered gives null.
      return c ? c->create(nullptr) : nullptr;
    };
  } else if (auto* f = dynamic_cast<TVuzFunction*>(&o)) {
    name = f->ClassName();
    make = [](const std::string& n) -> QObject* {
      const TFunctionClass* c = FindFunctionClass(n);
      return c ? c->create(nullptr) : nullptr;
    };
  } else if (auto* t = dynamic_cast<TVuzCustomTool*>(&o)) {
    // Tools are identified by their class record instead of a ClassName call.
    const TToolClass* c = ToolClassOf(*t);
    // Without a record there is neither a name nor a way to make another tool, so this returns
    // before the cache is touched.
    if (!c) return nullptr;
    name = c->name;
    make = [](const std::string& n) -> QObject* {
      // The lambda can't keep the record found above, so it searches for it again by name. An
      // entry for which FindToolClass gives nothing is passed over, and the search goes on.
      for (const TChartClassInfo* info : ToolClasses())
        if (info->name == n)
          if (const TToolClass* tc = FindToolClass(info)) return tc->create(nullptr);
      // Tried after the list, so the legend's scroll bar can be made even when ToolClasses()
      // doesn't contain it.
      if (n == LegendScrollBarClass().name) return LegendScrollBarClass().create(nullptr);
      return nullptr;
    };
  } else {
    return nullptr;
  }
  const auto it = fresh.find(name);
  // The name alone is the key, so a series, a function and a tool must not share a class name. A
  // null result is kept too: once a class couldn't be made, later calls return null without trying
  // again.
  if (it != fresh.end()) return it->second;
  return fresh[name] = make(name);
}

namespace stored_series {

// As with the tables for pens and brushes, the position of a name stands for its enum value. The
// sizes are written out, so one name too many doesn't compile, but one too few would leave a null
// pointer at the end; change the number and the list together.
constexpr std::array<const char*, 4> kHorizAxisNames{"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"};
constexpr std::array<const char*, 4> kVertAxisNames{"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"};
constexpr std::array<const char*, 10> kMarksStyleNames{
    "smsValue",        "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue", "smsLegend",
    "smsPercentTotal", "smsLabelPercentTotal", "smsXValue", "smsXY"};
// The names starting with ps here are pointer shapes. kPenStyles and kPeriodStyleNames use the
// same prefix for other enums, so the right table has to go with the right property.
constexpr std::array<const char*, 12> kPointerStyleNames{
    "psRectangle", "psCircle",  "psTriangle", "psDownTriangle", "psCross",        "psDiagCross",
    "psStar",      "psDiamond", "psSmallDot", "psNothing",      "psLeftTriangle", "psRightTriangle"};
constexpr std::array<const char*, 3> kArrowHeadNames{"ahNone", "ahLine", "ahSolid"};
constexpr std::array<const char*, 4> kStackNames{"cssNone", "cssOverlap", "cssStack", "cssStack100"};
constexpr std::array<const char*, 13> kBarStyleNames{
    "bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse",   "bsArrow", "bsRectGradient",
    "bsCone",      "bsBevel",   "bsSlantCube",  "bsDiamond",  "bsInvArrow", "bsInvCone"};
constexpr std::array<const char*, 6> kMultiBarNames{"mbNone",  "mbSide",   "mbStacked", "mbStacked100",
                                                    "mbSideAll", "mbSelfStack"};
constexpr std::array<const char*, 2> kMultiPieNames{"mpAutomatic", "mpDisabled"};
constexpr std::array<const char*, 3> kOtherStyleNames{"poNone", "poBelowPercent", "poBelowValue"};
constexpr std::array<const char*, 6> kErrorStyleNames{"essLeft",   "essRight",  "essLeftRight",
                                                      "essTop",    "essBottom", "essTopBottom"};
constexpr std::array<const char*, 2> kErrorUnitNames{"ewuPercent", "ewuPixels"};
constexpr std::array<const char*, 4> kCandleStyleNames{"csCandleStick", "csCandleBar", "csOpenClose", "csLine"};
constexpr std::array<const char*, 2> kCandleColorNames{"cssRelativeToOpen", "cssRelativeToClose"};
constexpr std::array<const char*, 3> kListOrderNames{"loNone", "loAscending", "loDescending"};
constexpr std::array<const char*, 2> kPeriodStyleNames{"psNumPoints", "psRange"};
constexpr std::array<const char*, 3> kPeriodAlignNames{"paFirst", "paCenter", "paLast"};
constexpr std::array<const char*, 2> kRsiStyleNames{"rsiOpenClose", "rsiClose"};

// A plain function pointer that picks one value list out of a series. A lambda without captures
// converts to it, and the stored callbacks copy the pointer, so nothing has to outlive the call
// that adds the properties.
template <class T>
using ListOf = TChartValueList& (*)(T&);

// The value source of a list: always written, as the list's name and order are.
template <class T>
void AddValueSource(std::vector<TStoredProperty>& out, const std::string& path, ListOf<T> list) {
  // The list is fetched anew in each call through the function pointer, so the entry works for
  // whichever series of class T is passed.
  out.push_back(Stored<T, std::string>(path + ".ValueSource", std::string(),
      [list](T& s) { return list(s).ValueSource(); },
      [list](T& s, const std::string& v) { list(s).SetValueSource(v); }, TStoredWrite::Always));
}

// An extra list of a multi-value series, published under its own name.
template <class T>
void AddExtraList(std::vector<TStoredProperty>& out, const std::string& path, ListOf<T> list) {
  // For the path "LowValues" this function gives LowValues.Name, LowValues.Order,
  // LowValues.DateTime and LowValues.ValueSource.
  out.push_back(Stored<T, std::string>(path + ".Name", std::string(),
      [list](T& s) { return list(s).Name(); },
      [list](T& s, const std::string& v) { list(s).SetName(v); }, TStoredWrite::Always));
  // No default is given, since Always makes the order be written whatever its value.
  out.push_back(StoredEnum<T, TChartListOrder>(path + ".Order", kListOrderNames,
      [list](T& s) { return list(s).Order(); }, [list](T& s, TChartListOrder v) { list(s).SetOrder(v); },
      std::nullopt, TStoredWrite::Always));
  // The one value of the four that isn't always written. It is compared with the default of the
  // list itself, so a list that holds dates from the start writes nothing until that is switched
  // off.
  out.push_back(StoredWhen<T, bool>(path + ".DateTime",
      [list](T& s) { return list(s).DateTime() != list(s).DefaultDateTime(); },
      [list](T& s) { return list(s).DateTime(); }, [list](T& s, bool v) { list(s).SetDateTime(v); }));
  AddValueSource<T>(out, path, list);
}

// Turns a pen accessor of class T into a lookup. It takes just accessors that return TChartPen&
// itself; one that returns a derived pen class doesn't fit the signature and needs a lambda, as
// OutLine has below. The cast is to a reference and throws std::bad_cast for an object of another
// class, so the class test paired with the table has to let through nothing but T.
template <class T>
TChartPen* PenOf(QObject& o, TChartPen& (T::*pen)()) {
  return &(dynamic_cast<T&>(o).*pen)();
}

// ---- Every series.

std::vector<TStoredProperty> CommonSeriesProperties() {
  using S = TChartSeries;
  // Three kinds of entries are mixed here. Stored compares with the fixed default it is given,
  // StoredLikeClass gets no default and goes by the class's own value, and StoredEnum does either,
  // depending on whether a default is passed as the last argument.
  std::vector<TStoredProperty> out;
  out.push_back(Stored<S, bool>("ShowInEditor", true, [](S& s) { return s.ShowInEditor(); },
                                [](S& s, bool v) { s.SetShowInEditor(v); }));
  // Cursor is a plain member without a setter, so the range has to be checked here, before the
  // assignment.
  out.push_back(Stored<S, int>("Cursor", 0, [](S& s) { return s.Cursor; }, [](S& s, int v) {
    if (v < -32768 || v > 32767) WrongValue("Cursor");  // a 16-bit cursor id
    s.Cursor = v;
  }));
  out.push_back(Stored<S, int>("Depth", -1, [](S& s) { return s.Depth; }, [](S& s, int v) {
    // -1 is the default and also the lowest value accepted; -2 is refused before SetDepth sees it.
    if (v < -1) WrongValue("Depth");
    s.SetDepth(v);
  }));
  out.push_back(StoredEnum<S, THorizAxis>("HorizAxis", kHorizAxisNames, [](S& s) { return s.HorizAxis(); },
      [](S& s, THorizAxis v) {
        // The custom axis comes by its own property; without one the axis is the bottom one.
        if (v != aCustomHorizAxis || s.CustomHorizAxis()) s.SetHorizAxis(v);
      }, aBottomAxis));
  out.push_back(StoredEnum<S, TVertAxis>("VertAxis", kVertAxisNames, [](S& s) { return s.VertAxis(); },
      [](S& s, TVertAxis v) {
        // The same rule as for HorizAxis: aCustomVertAxis is taken just when the series already
        // has a custom axis. Otherwise the value is skipped without an error and the series keeps
        // the axis it has.
        if (v != aCustomVertAxis || s.CustomVertAxis()) s.SetVertAxis(v);
      }, aLeftAxis));
  // The default text is repeated here, so it has to stay equal to the format a new series starts
  // with. If the two drift apart, a series left untouched writes its format, and one set to this
  // text loses it.
  out.push_back(Stored<S, std::string>("ValueFormat", "#,##0.###", [](S& s) { return s.ValueFormat; },
                                       [](S& s, const std::string& v) { s.SetValueFormat(v); }));
  out.push_back(Stored<S, std::string>("PercentFormat", "##0.## %", [](S& s) { return s.PercentFormat; },
                                       [](S& s, const std::string& v) { s.SetPercentFormat(v); }));
  out.push_back(Stored<S, std::string>("XLabelsSource", std::string(), [](S& s) { return s.XLabelsSource(); },
                                       [](S& s, const std::string& v) { s.SetXLabelsSource(v); }));
  out.push_back(Stored<S, std::string>("ColorSource", std::string(), [](S& s) { return s.ColorSource(); },
                                       [](S& s, const std::string& v) { s.SetColorSource(v); }));
  // The two main lists get just their source here. AddExtraList, which adds name, order and date
  // flag as well, is for the additional lists of the error, high-low and OHLC series.
  AddValueSource<S>(out, "XValues", [](S& s) -> TChartValueList& { return s.XValues(); });
  AddValueSource<S>(out, "YValues", [](S& s) -> TChartValueList& { return s.YValues(); });

  // The marks; whether they show depends on the class (bars show them).
  const auto marks = [](QObject& o) -> TSeriesMarks& { return dynamic_cast<S&>(o).Marks(); };
  out.push_back(StoredLikeClass<S, bool>("Marks.Visible", [](S& s) { return s.Marks().Visible(); },
                                         [](S& s, bool v) { s.Marks().SetVisible(v); }));
  // No default is passed, unlike for the arrow head below, so the style isn't tied to one fixed
  // value for all series classes.
  out.push_back(StoredEnum<S, TSeriesMarksStyle>("Marks.Style", kMarksStyleNames,
      [](S& s) { return s.Marks().Style(); }, [](S& s, TSeriesMarksStyle v) { s.Marks().SetStyle(v); }));
  out.push_back(Stored<S, bool>("Marks.Clip", false, [](S& s) { return s.Marks().Clip(); },
                                [](S& s, bool v) { s.Marks().SetClip(v); }));
  out.push_back(Stored<S, int>("Marks.DrawEvery", 1, [](S& s) { return s.Marks().DrawEvery(); },
                               [](S& s, int v) {
                                 // The check comes before the setter, so a step of 0 or less never
                                 // gets to the marks.
                                 if (v < 1) WrongValue("Marks.DrawEvery");  // every n-th point, n >= 1
                                 s.Marks().SetDrawEvery(v);
                               }));
  out.push_back(Stored<S, bool>("Marks.MultiLine", false, [](S& s) { return s.Marks().MultiLine(); },
                                [](S& s, bool v) { s.Marks().SetMultiLine(v); }));
  out.push_back(Stored<S, int>("Marks.Angle", 0, [](S& s) { return s.Marks().Angle(); },
                               [](S& s, int v) { s.Marks().SetAngle(v); }));
  // The arrow's length is kept only where it differs from the class's own length
  // (point series 0, bars 20, others 8).
  out.push_back(StoredLikeClass<S, int>("Marks.Callout.Length", [](S& s) { return s.Marks().Callout().Length(); },
                                        [](S& s, int v) { s.Marks().Callout().SetLength(v); }));
  // Unlike the length above, the distance has one default, 0, for each series class.
  out.push_back(Stored<S, int>("Marks.Callout.Distance", 0, [](S& s) { return s.Marks().Callout().Distance(); },
                               [](S& s, int v) { s.Marks().Callout().SetDistance(v); }));
  out.push_back(StoredEnum<S, TArrowHeadStyle>("Marks.Callout.ArrowHead", kArrowHeadNames,
      [](S& s) { return s.Marks().Callout().ArrowHead(); },
      [](S& s, TArrowHeadStyle v) { s.Marks().Callout().SetArrowHead(v); }, ahNone));
  out.push_back(Stored<S, int>("Marks.Callout.ArrowHeadSize", 8,
      [](S& s) { return s.Marks().Callout().ArrowHeadSize(); },
      [](S& s, int v) { s.Marks().Callout().SetArrowHeadSize(v); }));
  // "Marks.Visible" is declared above with its class default; the marks' colour
  // is the tooltip background.
  AddShape(out, "Marks", [marks](QObject& o) -> TVuzCustomShape* { return &marks(o); },
           TShapeLook{std::nullopt, clInfoBk});
  // The pen belongs to the callout, yet its stored path is Marks.Arrow and not
  // Marks.Callout.Arrow, next to Marks.Callout.Length and the others. The path is what stored
  // charts contain, so it can't follow the object structure without breaking them.
  AddPen(out, "Marks.Arrow", [marks](QObject& o) -> TChartPen* { return &marks(o).Callout().Arrow(); });
  // The symbol is made on first use, as writing it does; hidden by default.
  AddShape(out, "Marks.Symbol", [marks](QObject& o) -> TVuzCustomShape* { return &marks(o).Symbol(); },
           TShapeLook{false});
  return out;
}

// ---- The pointer of the line family and the candles.

template <class T>
void AddPointer(std::vector<TStoredProperty>& out, const std::string& path, TSeriesPointer& (*pointer)(T&)) {
  // Takes the series class and a function that finds its pointer, so the same entries can serve
  // different owners. None of the plain values below has a fixed default: a pointer that is
  // visible in one class and hidden in another is stored just where it differs from its own class.
  out.push_back(StoredLikeClass<T, bool>(path + ".Visible", [pointer](T& s) { return pointer(s).Visible(); },
                                         [pointer](T& s, bool v) { pointer(s).SetVisible(v); }));
  out.push_back(StoredLikeClass<T, bool>(path + ".Draw3D", [pointer](T& s) { return pointer(s).Draw3D(); },
                                         [pointer](T& s, bool v) { pointer(s).SetDraw3D(v); }));
  out.push_back(StoredLikeClass<T, bool>(path + ".Dark3D", [pointer](T& s) { return pointer(s).Dark3D(); },
                                         [pointer](T& s, bool v) { pointer(s).SetDark3D(v); }));
  out.push_back(StoredLikeClass<T, bool>(path + ".InflateMargins",
      [pointer](T& s) { return pointer(s).InflateMargins(); },
      [pointer](T& s, bool v) { pointer(s).SetInflateMargins(v); }));
  // The style is likewise passed without a default, as the starting shape can depend on the series
  // class.
  out.push_back(StoredEnum<T, TSeriesPointerStyle>(path + ".Style", kPointerStyleNames,
      [pointer](T& s) { return pointer(s).Style(); },
      [pointer](T& s, TSeriesPointerStyle v) { pointer(s).SetStyle(v); }));
  out.push_back(StoredLikeClass<T, int>(path + ".HorizSize", [pointer](T& s) { return pointer(s).HorizSize(); },
                                        [pointer](T& s, int v) { pointer(s).SetHorizSize(v); }));
  out.push_back(StoredLikeClass<T, int>(path + ".VertSize", [pointer](T& s) { return pointer(s).VertSize(); },
                                        [pointer](T& s, int v) { pointer(s).SetVertSize(v); }));
  // The value goes through Percent before it reaches the pointer. Percent is given the bare name,
  // not the path with the pointer's prefix.
  out.push_back(StoredLikeClass<T, int>(path + ".Transparency",
      [pointer](T& s) { return pointer(s).Transparency(); },
      [pointer](T& s, int v) { pointer(s).SetTransparency(Percent(v, "Transparency")); }));
  // The function pointer is captured by copy, as the callback stays in the table after this
  // function returns. No look is passed, so the pen's defaults come from its class through
  // ClassPenLook.
  AddPen(out, path + ".Pen", [pointer](QObject& o) -> TChartPen* { return &pointer(dynamic_cast<T&>(o)).Pen(); });
  AddBrush(out, path + ".Brush",
           [pointer](QObject& o) -> TChartBrush* { return &pointer(dynamic_cast<T&>(o)).Brush(); });
  // No second callback is needed here, since Gradient() returns a reference and so there is a
  // gradient whenever the pointer exists.
  AddGradient(out, path + ".Gradient",
              [pointer](QObject& o) -> TCustomVuzGradient* { return &pointer(dynamic_cast<T&>(o)).Gradient(); });
}

// LineFamilyProperties casts to TCustomSeries, but the table is meant for these three classes
// alone. Histogram and volume series have a LinePen entry in their own tables; if they matched
// here too, they would get that name twice.
bool IsLineFamily(QObject& o) { return IsA<TLineSeries>(o) || IsA<TPointSeries>(o) || IsA<TAreaSeries>(o); }

std::vector<TStoredProperty> LineFamilyProperties() {
  using S = TCustomSeries;
  // One table serves line, point and area series, so most plain values are compared with the
  // series' own class instead of a fixed default. An area series that fills its area as it does
  // from the start writes no DrawArea, whatever a line series does.
  std::vector<TStoredProperty> out;
  // ClickableLine is a plain member, so reading it is a bare assignment; the values after it go
  // through setters.
  out.push_back(StoredLikeClass<S, bool>("ClickableLine", [](S& s) { return s.ClickableLine; },
                                         [](S& s, bool v) { s.ClickableLine = v; }));
  out.push_back(StoredLikeClass<S, bool>("ColorEachLine", [](S& s) { return s.ColorEachLine(); },
                                         [](S& s, bool v) { s.SetColorEachLine(v); }));
  out.push_back(StoredLikeClass<S, bool>("Dark3D", [](S& s) { return s.Dark3D(); },
                                         [](S& s, bool v) { s.SetDark3D(v); }));
  out.push_back(StoredLikeClass<S, bool>("DrawArea", [](S& s) { return s.DrawArea(); },
                                         [](S& s, bool v) { s.SetDrawArea(v); }));
  out.push_back(StoredLikeClass<S, bool>("DrawLine", [](S& s) { return s.DrawLine(); },
                                         [](S& s, bool v) { s.SetDrawLine(v); }));
  out.push_back(StoredLikeClass<S, bool>("Stairs", [](S& s) { return s.Stairs(); },
                                         [](S& s, bool v) { s.SetStairs(v); }));
  out.push_back(StoredLikeClass<S, bool>("InvertedStairs", [](S& s) { return s.InvertedStairs(); },
                                         [](S& s, bool v) { s.SetInvertedStairs(v); }));
  out.push_back(StoredLikeClass<S, int>("LineHeight", [](S& s) { return s.LineHeight(); },
                                        [](S& s, int v) { s.SetLineHeight(v); }));
  // Has no default argument, in line with the flags above.
  out.push_back(StoredEnum<S, TCustomSeriesStack>("Stacked", kStackNames, [](S& s) { return s.Stacked(); },
                                                  [](S& s, TCustomSeriesStack v) { s.SetStacked(v); }));
  // Point series keep it on the pointer, which stores it there.
  out.push_back(StoredWhen<S, int>("Transparency",
      [](S& s) { return !dynamic_cast<TPointSeries*>(&s) && s.Transparency() != 0; },
      [](S& s) { return s.Transparency(); },
      [](S& s, int v) { s.SetTransparency(Percent(v, "Transparency")); }));
  // An exception in this table: the default is fixed, so clDefault is left out for each of the
  // three classes.
  out.push_back(StoredColor<S>("AreaColor", clDefault, [](S& s) { return s.AreaColor(); },
                               [](S& s, TColor v) { s.SetAreaColor(v); }));
  AddPen(out, "LinePen", [](QObject& o) { return PenOf<S>(o, &S::LinePen); });
  AddPen(out, "AreaLinesPen", [](QObject& o) { return PenOf<S>(o, &S::AreaLinesPen); });
  // Goes through a lambda, which lets the accessor's result convert to TChartPen*; PenOf would
  // demand a return type of exactly TChartPen&.
  AddPen(out, "OutLine", [](QObject& o) -> TChartPen* { return &dynamic_cast<S&>(o).OutLine(); });
  AddBrush(out, "AreaChartBrush", [](QObject& o) -> TChartBrush* { return &dynamic_cast<S&>(o).AreaChartBrush(); });
  // The stored name is LineBrush although the accessor is just Brush. AreaChartBrush above is
  // reached by an accessor of its own.
  AddBrush(out, "LineBrush", [](QObject& o) -> TChartBrush* { return &dynamic_cast<S&>(o).Brush(); });
  AddShadow(out, "Shadow", [](QObject& o) -> TVuzShadow* { return &dynamic_cast<S&>(o).Shadow(); });
  // The prefix gives names such as Pointer.Visible and Pointer.HorizSize, so the pointer's Dark3D
  // doesn't collide with the Dark3D of the series itself above.
  AddPointer<S>(out, "Pointer", [](S& s) -> TSeriesPointer& { return s.Pointer(); });
  return out;
}

std::vector<TStoredProperty> AreaProperties() {
  using S = TAreaSeries;
  std::vector<TStoredProperty> out;
  // These come on top of the line family's entries, since an area series matches both tests. The
  // origin is off by default here and for volume series, but on for bars, so each table has to
  // state its own default.
  out.push_back(Stored<S, bool>("UseYOrigin", false, [](S& s) { return s.UseYOrigin(); },
                                [](S& s, bool v) { s.SetUseYOrigin(v); }));
  out.push_back(Stored<S, double>("YOrigin", 0.0, [](S& s) { return s.YOrigin(); },
                                  [](S& s, double v) { s.SetYOrigin(v); }));
  // This is the gradient of the area; the one of its pointer is stored separately as
  // Pointer.Gradient by the line family's table.
  AddGradient(out, "Gradient", [](QObject& o) -> TCustomVuzGradient* { return &dynamic_cast<S&>(o).Gradient(); });
  return out;
}

std::vector<TStoredProperty> FastLineProperties() {
  using S = TFastLineSeries;
  std::vector<TStoredProperty> out;
  // A plain member without a setter: reading it changes the flag and nothing else.
  out.push_back(Stored<S, bool>("AutoRepaint", true, [](S& s) { return s.AutoRepaint; },
                                [](S& s, bool v) { s.AutoRepaint = v; }));
  out.push_back(Stored<S, bool>("DrawAllPoints", true, [](S& s) { return s.DrawAllPoints(); },
                                [](S& s, bool v) { s.SetDrawAllPoints(v); }));
  out.push_back(Stored<S, bool>("IgnoreNulls", true, [](S& s) { return s.IgnoreNulls(); },
                                [](S& s, bool v) { s.SetIgnoreNulls(v); }));
  // The same two names occur in the line family's table, but this one serves TFastLineSeries, so a
  // fixed false is enough and no comparison with the class is needed.
  out.push_back(Stored<S, bool>("InvertedStairs", false, [](S& s) { return s.InvertedStairs(); },
                                [](S& s, bool v) { s.SetInvertedStairs(v); }));
  out.push_back(Stored<S, bool>("Stairs", false, [](S& s) { return s.Stairs(); },
                                [](S& s, bool v) { s.SetStairs(v); }));
  AddPen(out, "LinePen", [](QObject& o) { return PenOf<S>(o, &S::LinePen); });
  return out;
}

std::vector<TStoredProperty> HistogramProperties() {
  using S = THistogramSeries;
  std::vector<TStoredProperty> out;
  // Passes through Percent first, as in the line family's table, but with a fixed default of 0.
  out.push_back(Stored<S, int>("Transparency", 0, [](S& s) { return s.Transparency(); },
                               [](S& s, int v) { s.SetTransparency(Percent(v, "Transparency")); }));
  // LinePen and LinesPen are two different pens whose names differ by one letter. Mixing them up
  // would still compile and would swap their looks in stored charts.
  AddPen(out, "LinePen", [](QObject& o) { return PenOf<S>(o, &S::LinePen); });
  AddPen(out, "LinesPen", [](QObject& o) -> TChartPen* { return &dynamic_cast<S&>(o).LinesPen(); });
  AddBrush(out, "Brush", [](QObject& o) -> TChartBrush* { return &dynamic_cast<S&>(o).Brush(); });
  return out;
}

std::vector<TStoredProperty> BarProperties() {
  using S = TCustomBarSeries;
  std::vector<TStoredProperty> out;
  // The fixed defaults in this table apply to each class derived from TCustomBarSeries. If a bar
  // class started with another value, it would write it although nothing was changed, and the
  // entry would have to become StoredLikeClass.
  out.push_back(Stored<S, bool>("AutoBarSize", false, [](S& s) { return s.AutoBarSize(); },
                                [](S& s, bool v) { s.SetAutoBarSize(v); }));
  out.push_back(Stored<S, bool>("AutoMarkPosition", true, [](S& s) { return s.AutoMarkPosition(); },
                                [](S& s, bool v) { s.SetAutoMarkPosition(v); }));
  out.push_back(StoredEnum<S, TBarStyle>("BarStyle", kBarStyleNames, [](S& s) { return s.BarStyle(); },
                                         [](S& s, TBarStyle v) { s.SetBarStyle(v); }, bsRectangle));
  // The only value in this table that is compared with the class, so bar classes can start with
  // different widths without writing them.
  out.push_back(StoredLikeClass<S, int>("BarWidthPercent", [](S& s) { return s.BarWidthPercent(); },
                                        [](S& s, int v) { s.SetBarWidthPercent(v); }));
  out.push_back(Stored<S, int>("BevelSize", 1, [](S& s) { return s.BevelSize(); },
                               [](S& s, int v) { s.SetBevelSize(v); }));
  out.push_back(Stored<S, bool>("Dark3D", true, [](S& s) { return s.Dark3D(); },
                                [](S& s, bool v) { s.SetDark3D(v); }));
  out.push_back(Stored<S, int>("DepthPercent", 100, [](S& s) { return s.DepthPercent(); },
                               [](S& s, int v) { s.SetDepthPercent(v); }));
  // The default is mbSide, the second name in the table and not the first, so mbNone is written
  // when it is chosen.
  out.push_back(StoredEnum<S, TMultiBar>("MultiBar", kMultiBarNames, [](S& s) { return s.MultiBar(); },
                                         [](S& s, TMultiBar v) { s.SetMultiBar(v); }, mbSide));
  out.push_back(Stored<S, int>("OffsetPercent", 0, [](S& s) { return s.OffsetPercent(); },
                               [](S& s, int v) { s.SetOffsetPercent(v); }));
  out.push_back(Stored<S, bool>("SideMargins", true, [](S& s) { return s.SideMargins(); },
                                [](S& s, bool v) { s.SetSideMargins(v); }));
  out.push_back(Stored<S, int>("StackGroup", 0, [](S& s) { return s.StackGroup(); },
                               [](S& s, int v) { s.SetStackGroup(v); }));
  // On by default, unlike for area and volume series, so a bar series writes this just when the
  // origin is switched off.
  out.push_back(Stored<S, bool>("UseYOrigin", true, [](S& s) { return s.UseYOrigin(); },
                                [](S& s, bool v) { s.SetUseYOrigin(v); }));
  out.push_back(Stored<S, double>("YOrigin", 0.0, [](S& s) { return s.YOrigin(); },
                                  [](S& s, double v) { s.SetYOrigin(v); }));
  AddPen(out, "BarPen", [](QObject& o) { return PenOf<S>(o, &S::BarPen); });
  AddBrush(out, "BarBrush", [](QObject& o) -> TChartBrush* { return &dynamic_cast<S&>(o).BarBrush(); });
  AddPen(out, "TickLines", [](QObject& o) -> TChartPen* { return &dynamic_cast<S&>(o).TickLines(); });
  AddGradient(out, "Gradient", [](QObject& o) -> TCustomVuzGradient* { return &dynamic_cast<S&>(o).Gradient(); });
  // StoreGradient has no entry for Relative, as it knows just the values common to
  // TCustomVuzGradient. It is added by hand under the same prefix, so that it stands with the bar
  // gradient's other values.
  out.push_back(Stored<S, bool>("Gradient.Relative", false, [](S& s) { return s.Gradient().Relative(); },
                                [](S& s, bool v) { s.Gradient().SetRelative(v); }));
  return out;
}

// One field under the name each bar class publishes.
std::vector<TStoredProperty> BarWidthProperties() {
  // Reads through CustomBarSize, as the horizontal bars below do, but sets through the method for
  // widths.
  return {Stored<TBarSeries, int>("CustomBarWidth", 0, [](TBarSeries& s) { return s.CustomBarSize(); },
                                  [](TBarSeries& s, int v) { s.SetCustomBarWidth(v); })};
}
std::vector<TStoredProperty> BarHeightProperties() {
  // The counterpart for horizontal bars. The class tests in AddSeriesStoredClasses decide which of
  // the two names a series gets.
  return {Stored<THorizBarSeries, int>("CustomBarHeight", 0, [](THorizBarSeries& s) { return s.CustomBarSize(); },
                                       [](THorizBarSeries& s, int v) { s.SetCustomBarHeight(v); })};
}

std::vector<TStoredProperty> ErrorProperties() {
  using S = TCustomErrorSeries;
  std::vector<TStoredProperty> out;
  // The width is stored apart from its unit below, so 100 means percent or pixels depending on
  // ErrorWidthUnits; with both at their defaults it is 100 percent.
  out.push_back(Stored<S, int>("ErrorWidth", 100, [](S& s) { return s.ErrorWidth(); },
                               [](S& s, int v) { s.SetErrorWidth(v); }));
  out.push_back(StoredEnum<S, TErrorWidthUnits>("ErrorWidthUnits", kErrorUnitNames,
      [](S& s) { return s.ErrorWidthUnits(); }, [](S& s, TErrorWidthUnits v) { s.SetErrorWidthUnits(v); },
      ewuPercent));
  AddPen(out, "ErrorPen", [](QObject& o) { return PenOf<S>(o, &S::ErrorPen); });
  // The error amounts are a list next to the main values, so its name, order and source are always
  // written.
  AddExtraList<S>(out, "ErrorValues", [](S& s) -> TChartValueList& { return s.ErrorValues(); });
  return out;
}

// TErrorBarSeries does not publish the style.
std::vector<TStoredProperty> ErrorStyleProperties() {
  return {StoredEnum<TErrorSeries, TErrorSeriesStyle>("ErrorStyle", kErrorStyleNames,
      [](TErrorSeries& s) { return s.ErrorStyle(); },
      [](TErrorSeries& s, TErrorSeriesStyle v) { s.SetErrorStyle(v); }, essTopBottom)};
}

std::vector<TStoredProperty> HighLowProperties() {
  using S = THighLowSeries;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<S, int>("Transparency", 0, [](S& s) { return s.Transparency(); },
                               [](S& s, int v) { s.SetTransparency(Percent(v, "Transparency")); }));
  // Three separate pens: one each for the high and the low line, and Pen, which has an accessor of
  // its own. The brushes below come as a high and low pair.
  AddPen(out, "HighPen", [](QObject& o) { return PenOf<S>(o, &S::HighPen); });
  AddPen(out, "LowPen", [](QObject& o) { return PenOf<S>(o, &S::LowPen); });
  AddPen(out, "Pen", [](QObject& o) -> TChartPen* { return &dynamic_cast<S&>(o).Pen(); });
  AddBrush(out, "HighBrush", [](QObject& o) -> TChartBrush* { return &dynamic_cast<S&>(o).HighBrush(); });
  AddBrush(out, "LowBrush", [](QObject& o) -> TChartBrush* { return &dynamic_cast<S&>(o).LowBrush(); });
  // The same path as in OhlcProperties, but reached through another class; both stay unique as
  // long as no series matches both class tests.
  AddExtraList<S>(out, "LowValues", [](S& s) -> TChartValueList& { return s.LowValues(); });
  return out;
}

std::vector<TStoredProperty> OhlcProperties() {
  using S = TOHLCSeries;
  std::vector<TStoredProperty> out;
  // Three lists are added: open, high and low. There is no entry for a close list in this table.
  // Name, order and source of each are always written, even for an empty series.
  AddExtraList<S>(out, "OpenValues", [](S& s) -> TChartValueList& { return s.OpenValues(); });
  AddExtraList<S>(out, "HighValues", [](S& s) -> TChartValueList& { return s.HighValues(); });
  AddExtraList<S>(out, "LowValues", [](S& s) -> TChartValueList& { return s.LowValues(); });
  return out;
}

std::vector<TStoredProperty> CandleProperties() {
  using S = TCandleSeries;
  std::vector<TStoredProperty> out;
  // Holds what candles add; their lists come from OhlcProperties when the series also matches the
  // test for TOHLCSeries.
  out.push_back(StoredEnum<S, TCandleStyle>("CandleStyle", kCandleStyleNames, [](S& s) { return s.CandleStyle(); },
                                            [](S& s, TCandleStyle v) { s.SetCandleStyle(v); }, csCandleStick));
  out.push_back(Stored<S, int>("CandleWidth", 4, [](S& s) { return s.CandleWidth(); },
                               [](S& s, int v) { s.SetCandleWidth(v); }));
  // These names begin with css like those in kStackNames, but they belong to another enum and
  // another table.
  out.push_back(StoredEnum<S, TCandleColorStyle>("ColorStyle", kCandleColorNames,
      [](S& s) { return s.ColorStyle(); }, [](S& s, TCandleColorStyle v) { s.SetColorStyle(v); },
      cssRelativeToOpen));
  // The two ticks are independent of each other, and both are on by default, so a name turns up
  // here just for a tick that is switched off.
  out.push_back(Stored<S, bool>("ShowOpenTick", true, [](S& s) { return s.ShowOpenTick(); },
                                [](S& s, bool v) { s.SetShowOpenTick(v); }));
  out.push_back(Stored<S, bool>("ShowCloseTick", true, [](S& s) { return s.ShowCloseTick(); },
                                [](S& s, bool v) { s.SetShowCloseTick(v); }));
  out.push_back(StoredColor<S>("UpCloseColor", 0xFFFFFF, [](S& s) { return s.UpCloseColor(); },
                               [](S& s, TColor v) { s.SetUpCloseColor(v); }));
  out.push_back(StoredColor<S>("DownCloseColor", 0x0000FF, [](S& s) { return s.DownCloseColor(); },
                               [](S& s, TColor v) { s.SetDownCloseColor(v); }));
  // Draw3D is kept by the series itself, while Dark3D, the next entry, is kept by its pointer.
  out.push_back(Stored<S, bool>("Draw3D", false, [](S& s) { return s.Draw3D(); },
                                [](S& s, bool v) { s.SetDraw3D(v); }));
  // Stored as a value of the series, although it lives in the pointer. Its name therefore has no
  // Pointer prefix, unlike the Pointer.Dark3D of the line family.
  out.push_back(Stored<S, bool>("Dark3D", true, [](S& s) { return s.Pointer().Dark3D(); },
                                [](S& s, bool v) { s.Pointer().SetDark3D(v); }));
  AddPen(out, "HighLowPen", [](QObject& o) { return PenOf<S>(o, &S::HighLowPen); });
  // The stored name Pen belongs to CandlePen(); HighLowPen above is a pen of its own.
  AddPen(out, "Pen", [](QObject& o) { return PenOf<S>(o, &S::CandlePen); });
  // The two gradients are stored whole and apart from the plain colours UpCloseColor and
  // DownCloseColor, so setting one doesn't change the stored value of the other.
  AddGradient(out, "UpCloseGradient",
              [](QObject& o) -> TCustomVuzGradient* { return &dynamic_cast<S&>(o).UpCloseGradient(); });
  AddGradient(out, "DownCloseGradient",
              [](QObject& o) -> TCustomVuzGradient* { return &dynamic_cast<S&>(o).DownCloseGradient(); });
  return out;
}

std::vector<TStoredProperty> VolumeProperties() {
  using S = TVolumeSeries;
  std::vector<TStoredProperty> out;
  // Off by default as for area series. UseYOrigin and YOrigin are written independently, so an
  // origin of 5 is kept even while its use is switched off.
  out.push_back(Stored<S, bool>("UseYOrigin", false, [](S& s) { return s.UseYOrigin(); },
                                [](S& s, bool v) { s.SetUseYOrigin(v); }));
  out.push_back(Stored<S, double>("YOrigin", 0.0, [](S& s) { return s.YOrigin(); },
                                  [](S& s, double v) { s.SetYOrigin(v); }));
  AddPen(out, "LinePen", [](QObject& o) { return PenOf<S>(o, &S::LinePen); });
  return out;
}

std::vector<TStoredProperty> CircledProperties() {
  using S = TCircledSeries;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<S, bool>("Circled", false, [](S& s) { return s.Circled(); },
                                [](S& s, bool v) { s.SetCircled(v); }));
  // The two radii are stored separately with a default of 0, so a series may write just one of
  // them.
  out.push_back(Stored<S, int>("CustomXRadius", 0, [](S& s) { return s.CustomXRadius(); },
                               [](S& s, int v) { s.SetCustomXRadius(v); }));
  out.push_back(Stored<S, int>("CustomYRadius", 0, [](S& s) { return s.CustomYRadius(); },
                               [](S& s, int v) { s.SetCustomYRadius(v); }));
  // Compared with clDefault, so a back colour that was chosen explicitly is written even if it
  // looks the same as the default one.
  out.push_back(StoredColor<S>("CircleBackColor", clDefault, [](S& s) { return s.CircleBackColor(); },
                               [](S& s, TColor v) { s.SetCircleBackColor(v); }));
  out.push_back(Stored<S, int>("RotationAngle", 0, [](S& s) { return s.RotationAngle(); },
                               [](S& s, int v) { s.SetRotationAngle(v); }));
  // Belongs to the circled base, so PieProperties doesn't repeat it; a pie gets it by matching
  // both class tests.
  AddGradient(out, "Gradient", [](QObject& o) -> TCustomVuzGradient* { return &dynamic_cast<S&>(o).Gradient(); });
  return out;
}

std::vector<TStoredProperty> PieProperties() {
  using S = TPieSeries;
  std::vector<TStoredProperty> out;
  // A full circle is the default, so a pie of 180 degrees writes AngleSize 180 and a whole one
  // writes nothing.
  out.push_back(Stored<S, int>("AngleSize", 360, [](S& s) { return s.AngleSize(); },
                               [](S& s, int v) { s.SetAngleSize(v); }));
  out.push_back(Stored<S, bool>("AutoMarkPosition", true, [](S& s) { return s.AutoMarkPosition(); },
                                [](S& s, bool v) { s.SetAutoMarkPosition(v); }));
  out.push_back(Stored<S, bool>("Dark3D", true, [](S& s) { return s.Dark3D(); },
                                [](S& s, bool v) { s.SetDark3D(v); }));
  // An int in spite of its name, so it is stored as a plain value and not with AddPen.
  out.push_back(Stored<S, int>("DarkPen", 0, [](S& s) { return s.DarkPen(); },
                               [](S& s, int v) { s.SetDarkPen(v); }));
  out.push_back(Stored<S, int>("ExplodeBiggest", 0, [](S& s) { return s.ExplodeBiggest(); },
                               [](S& s, int v) { s.SetExplodeBiggest(v); }));
  // The default is the first name, so mpDisabled is the one value that gets written.
  out.push_back(StoredEnum<S, TMultiPie>("MultiPie", kMultiPieNames, [](S& s) { return s.MultiPie(); },
                                         [](S& s, TMultiPie v) { s.SetMultiPie(v); }, mpAutomatic));
  out.push_back(Stored<S, bool>("UsePatterns", false, [](S& s) { return s.UsePatterns(); },
                                [](S& s, bool v) { s.SetUsePatterns(v); }));
  // The slice for the others is a part of the pie, and each callback goes through OtherSlice() to
  // reach it. The prefix is spelled out in each name, since these entries are added one by one and
  // not through a SubObject.
  out.push_back(StoredEnum<S, TPieOtherStyle>("OtherSlice.Style", kOtherStyleNames,
      [](S& s) { return s.OtherSlice().Style(); }, [](S& s, TPieOtherStyle v) { s.OtherSlice().SetStyle(v); },
      poNone));
  // The getter takes StoredText() rather than the text that is shown, while the setter is the
  // ordinary SetText.
  out.push_back(Stored<S, std::string>("OtherSlice.Text", std::string(),
      [](S& s) { return s.OtherSlice().StoredText(); }, [](S& s, const std::string& v) { s.OtherSlice().SetText(v); }));
  out.push_back(Stored<S, double>("OtherSlice.Value", 0.0, [](S& s) { return s.OtherSlice().Value(); },
                                  [](S& s, double v) { s.OtherSlice().SetValue(v); }));
  out.push_back(StoredColor<S>("OtherSlice.Color", clDefault, [](S& s) { return s.OtherSlice().Color(); },
                               [](S& s, TColor v) { s.OtherSlice().SetColor(v); }));
  // PiePen's accessor returns TChartPen& and so fits PenOf; the shadow below needs a lambda, as
  // there is no such helper for shadows.
  AddPen(out, "PiePen", [](QObject& o) { return PenOf<S>(o, &S::PiePen); });
  AddShadow(out, "Shadow", [](QObject& o) -> TVuzShadow* { return &dynamic_cast<S&>(o).Shadow(); });
  return out;
}

// ---- Functions.

std::vector<TStoredProperty> FunctionProperties() {
  using F = TVuzFunction;
  std::vector<TStoredProperty> out;
  // Written even when it is 0, in contrast to the two settings below, so a stored function always
  // states its period.
  out.push_back(Stored<F, double>("Period", 0.0, [](F& f) { return f.Period(); },
                                  [](F& f, double v) { f.SetPeriod(v); }, TStoredWrite::Always));
  // psNumPoints is the default and isn't written, so a stored function without a PeriodStyle
  // counts its period in points.
  out.push_back(StoredEnum<F, TFunctionPeriodStyle>("PeriodStyle", kPeriodStyleNames,
      [](F& f) { return f.PeriodStyle(); }, [](F& f, TFunctionPeriodStyle v) { f.SetPeriodStyle(v); },
      psNumPoints));
  // The default is paCenter, the middle name, so both paFirst and paLast are written.
  out.push_back(StoredEnum<F, TFunctionPeriodAlign>("PeriodAlign", kPeriodAlignNames,
      [](F& f) { return f.PeriodAlign(); }, [](F& f, TFunctionPeriodAlign v) { f.SetPeriodAlign(v); },
      paCenter));
  return out;
}

// The average and the sorted functions both have IncludeNulls accessors but are separate classes
// in the table below. The template makes the same entry for either, with the cast going to the
// right one, and compares with the class's own value.
template <class F>
std::vector<TStoredProperty> IncludeNullsOf() {
  return {StoredLikeClass<F, bool>("IncludeNulls", [](F& f) { return f.IncludeNulls(); },
                                   [](F& f, bool v) { f.SetIncludeNulls(v); })};
}

std::vector<TStoredProperty> CustomFunctionProperties() {
  using F = TCustomVuzFunction;
  return {StoredLikeClass<F, int>("NumPoints", [](F& f) { return f.NumPoints; },
                                  [](F& f, int v) {
                                    // NumPoints is a plain member, so nothing else would stop a
                                    // negative count; 0 is accepted.
                                    if (v < 0) WrongValue("NumPoints");
                                    f.NumPoints = v;
                                  }),
          Stored<F, double>("StartX", 0.0, [](F& f) { return f.StartX; }, [](F& f, double v) { f.StartX = v; })};
}

std::vector<TStoredProperty> MovingAverageProperties() {
  using F = TMovingAverageFunction;
  // Two independent flags: nothing here stops both from being on, and then both are written.
  return {Stored<F, bool>("Weighted", false, [](F& f) { return f.Weighted(); },
                          [](F& f, bool v) { f.SetWeighted(v); }),
          Stored<F, bool>("WeightedIndex", false, [](F& f) { return f.WeightedIndex(); },
                          [](F& f, bool v) { f.SetWeightedIndex(v); })};
}

std::vector<TStoredProperty> ExpAverageProperties() {
  using F = TExpAverageFunction;
  // Compared with the class's own weight, so the starting value isn't repeated here and can't
  // drift apart from the class.
  return {StoredLikeClass<F, double>("Weight", [](F& f) { return f.Weight(); },
                                     [](F& f, double v) { f.SetWeight(v); })};
}

std::vector<TStoredProperty> CompleteProperties() {
  using F = TCompleteFunction;
  // Also follows the class: a function class that starts out complete writes this just when it is
  // switched off.
  return {StoredLikeClass<F, bool>("Complete", [](F& f) { return f.Complete(); },
                                   [](F& f, bool v) { f.SetComplete(v); })};
}

std::vector<TStoredProperty> MacdProperties() {
  using F = TMACDFunction;
  // The first period is the Period of FunctionProperties; these are the second and third. Period2
  // is a double like Period, but Period3 is an int, so the two can't share one type of entry.
  return {StoredLikeClass<F, double>("Period2", [](F& f) { return f.Period2(); },
                                     [](F& f, double v) { f.SetPeriod2(v); }),
          StoredLikeClass<F, int>("Period3", [](F& f) { return f.Period3(); },
                                  [](F& f, int v) { f.SetPeriod3(v); })};
}

std::vector<TStoredProperty> BollingerProperties() {
  using F = TBollingerFunction;
  // Both follow the class, so a new function writes neither of them. The period they work with
  // comes from FunctionProperties.
  return {StoredLikeClass<F, double>("Deviation", [](F& f) { return f.Deviation(); },
                                     [](F& f, double v) { f.SetDeviation(v); }),
          StoredLikeClass<F, bool>("Exponential", [](F& f) { return f.Exponential(); },
                                   [](F& f, bool v) { f.SetExponential(v); })};
}

std::vector<TStoredProperty> RsiProperties() {
  using F = TRSIFunction;
  // Has a fixed default, unlike the entries of the neighbouring functions, so rsiClose is the one
  // style that gets written.
  return {StoredEnum<F, TRSIStyle>("Style", kRsiStyleNames, [](F& f) { return f.Style(); },
                                   [](F& f, TRSIStyle v) { f.SetStyle(v); }, rsiOpenClose)};
}

std::vector<TStoredProperty> AdxProperties() {
  using F = TADXFunction;
  std::vector<TStoredProperty> out;
  // These pens belong to the function and not to a series, so the callbacks cast the owner to
  // TADXFunction. Their colour, style and width defaults come from the pens' classes.
  AddPen(out, "UpLinePen", [](QObject& o) { return PenOf<F>(o, &F::UpLinePen); });
  AddPen(out, "DownLinePen", [](QObject& o) { return PenOf<F>(o, &F::DownLinePen); });
  return out;
}

}  // namespace stored_series

// Pairs each table with a test for the objects it applies to. An object can match several tests
// and then has the entries of each table: an area series takes those of TChartSeries, of the line
// family and of TAreaSeries. Tables whose tests can match the same object must therefore not
// repeat a property name. Base classes are entered before the classes built on them.
void AddSeriesStoredClasses(std::vector<StoredClass>& out) {
  using namespace stored_series;
  out.push_back({&IsA<TChartSeries>, CommonSeriesProperties()});
  // The one table for several classes, which is why it has a test function of its own in place of
  // IsA with a single class.
  out.push_back({&IsLineFamily, LineFamilyProperties()});
  out.push_back({&IsA<TAreaSeries>, AreaProperties()});
  out.push_back({&IsA<TFastLineSeries>, FastLineProperties()});
  out.push_back({&IsA<THistogramSeries>, HistogramProperties()});
  out.push_back({&IsA<TCustomBarSeries>, BarProperties()});
  // The second test is needed because IsA<TBarSeries> alone would let error series through as
  // well, and they would then get CustomBarWidth.
  out.push_back({[](QObject& o) { return IsA<TBarSeries>(o) && !IsA<TCustomErrorSeries>(o); }, BarWidthProperties()});
  out.push_back({&IsA<THorizBarSeries>, BarHeightProperties()});
  out.push_back({&IsA<TCustomErrorSeries>, ErrorProperties()});
  // Kept apart from the common error entries, so that an error series that isn't a TErrorSeries
  // still gets its width, pen and values but no ErrorStyle.
  out.push_back({&IsA<TErrorSeries>, ErrorStyleProperties()});
  out.push_back({&IsA<THighLowSeries>, HighLowProperties()});
  // Candles and volumes have their own tables below, which add to this one and don't repeat its
  // lists.
  out.push_back({&IsA<TOHLCSeries>, OhlcProperties()});
  out.push_back({&IsA<TCandleSeries>, CandleProperties()});
  out.push_back({&IsA<TVolumeSeries>, VolumeProperties()});
  out.push_back({&IsA<TCircledSeries>, CircledProperties()});
  out.push_back({&IsA<TPieSeries>, PieProperties()});
  // From here on the owners are functions. The entries for a period apply to each TVuzFunction,
  // and the tables below add what single classes have.
  out.push_back({&IsA<TVuzFunction>, FunctionProperties()});
  // The same property for two class families, each with its own instance of the template. A
  // function that matched both tests would have IncludeNulls twice.
  out.push_back({&IsA<TAverageVuzFunction>, IncludeNullsOf<TAverageVuzFunction>()});
  out.push_back({&IsA<TCustomSortedFunction>, IncludeNullsOf<TCustomSortedFunction>()});
  out.push_back({&IsA<TCustomVuzFunction>, CustomFunctionProperties()});
  out.push_back({&IsA<TMovingAverageFunction>, MovingAverageProperties()});
  out.push_back({&IsA<TExpAverageFunction>, ExpAverageProperties()});
  out.push_back({&IsA<TCompleteFunction>, CompleteProperties()});
  out.push_back({&IsA<TMACDFunction>, MacdProperties()});
  out.push_back({&IsA<TBollingerFunction>, BollingerProperties()});
  out.push_back({&IsA<TRSIFunction>, RsiProperties()});
  out.push_back({&IsA<TADXFunction>, AdxProperties()});
}

}  // namespace tarv::chart::stored
