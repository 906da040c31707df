/*
 * Builds the tables of stored properties for charts, series and tools, and moves values between an
 * object and its stored form through them. StoredClasses makes the tables once, on first use, and
 * StoredPropertiesOf picks those whose class test the object passes. To write, StoredValuesOf runs
 * the getters of that selection; to read, ReadStoredValue finds a name in it and runs the setter.
 * A link by name cannot be made while objects are still being read, so its setter leaves a closure
 * in TStoredReading::loaded, to be run once the whole chart is there.
 */
#include "chart/stored_properties.h"

#include <QPointer>
#include <algorithm>
#include <limits>
#include <type_traits>

#include "chart/chart.h"
#include "chart/chart_series.h"
#include "chart/chart_tools.h"
#include "chart/core/chart_texts.h"
#include "chart/stored_property_decl.h"
#include "chart/stored_sub_object.h"
#include "chart/stored_property_kinds.h"
#include "platform/color_names.h"

namespace tarv::chart {

namespace {

using namespace stored;

// Entries are written in table order, and a read name goes to the first entry that has it, so both
// the place and the name of an entry matter.
std::vector<TStoredProperty> ChartProperties() {
  std::vector<TStoredProperty> out;
  out.push_back(Stored<TCustomChart, TColor>("Color", clBtnFace,
      [](TCustomChart& c) { return c.Color(); }, [](TCustomChart& c, TColor v) { c.SetColor(v); }));
  // The chart's own cursor, the one it shows again when the mouse leaves what changed it.
  out.push_back(Stored<TCustomChart, int>("Cursor", 0, [](TCustomChart& c) { return c.SavedCursor; },
      [](TCustomChart& c, int v) {
        c.SetChartCursor(v);
        // The getter above reads SavedCursor, so this assignment makes a read cursor the one that
        // is written back later.
        c.SavedCursor = v;
      }));
  out.push_back(Stored<TCustomChart, bool>("View3D", true,
      [](TCustomChart& c) { return c.View3D(); }, [](TCustomChart& c, bool v) { c.SetView3D(v); }));
  // The frame of older charts: "bsSingle" shows the border, anything else hides it.
  out.push_back(Legacy<TCustomChart>("BorderStyle", TStoredType::Ident,
      [](TCustomChart& c, const NativeValue& v, const std::string&) {
        const NativeIdent* id = std::get_if<NativeIdent>(&v);
        // A value that is not an identifier leaves id null, and that hides the border too instead
        // of raising an error.
        c.Border().SetVisible(id && id->name == "bsSingle");
      }));
  // This and the next two entries fill the same fields that the chart's table now stores under
  // "Zoom".
  out.push_back(Legacy<TCustomChart>("AllowZoom", TStoredType::Bool,
      [](TCustomChart& c, const NativeValue& v, const std::string& n) { c.Zoom().Allow = FromNative<bool>(v, n); }));
  out.push_back(Legacy<TCustomChart>("AnimatedZoom", TStoredType::Bool,
      [](TCustomChart& c, const NativeValue& v, const std::string& n) { c.Zoom().Animated = FromNative<bool>(v, n); }));
  out.push_back(Legacy<TCustomChart>("AnimatedZoomSteps", TStoredType::Int,
      [](TCustomChart& c, const NativeValue& v, const std::string& n) {
        c.Zoom().AnimatedSteps = FromNative<int>(v, n);
      }));
  // Kept as a list of four numbers in the order left, top, right, bottom, and written once one of
  // them is not 15.
  out.push_back(StoredWhen<TCustomChart, std::vector<std::int64_t>>("PrintMargins",
      [](TCustomChart& c) { return !(c.PrintMargins == TRect{15, 15, 15, 15}); },
      [](TCustomChart& c) {
        const TRect& m = c.PrintMargins;
        return std::vector<std::int64_t>{m.Left, m.Top, m.Right, m.Bottom};
      },
      [](TCustomChart& c, const std::vector<std::int64_t>& v) {
        if (v.size() != 4) WrongValue("PrintMargins");
        // Stored numbers have 64 bits and the margins are int: 3000000000 is refused here instead
        // of being cut down by the casts below. Both checks precede the assignment, so a refused
        // list leaves the margins as they were.
        for (std::int64_t x : v)
          if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) WrongValue("PrintMargins");
        c.PrintMargins = TRect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                               static_cast<int>(v[3])};
      }));
  // Older charts kept the back wall's colour on the chart.
  out.push_back(Legacy<TCustomChart>("BackColor", TStoredType::Ident,
      [](TCustomChart& c, const NativeValue& v, const std::string& n) { c.BackWall().SetColor(ColorFromNative(v, n)); }));
  out.push_back(StoredWhen<TCustomChart, int>("ColorPaletteIndex",
      [](TCustomChart& c) { return c.ColorPaletteIndex() > 0; },
      [](TCustomChart& c) { return c.ColorPaletteIndex(); },
      [](TCustomChart& c, int v) {
        // A read index of zero or less applies no palette, in line with the condition above that
        // stores a positive index only.
        if (v > 0) c.ApplyColorPalette(v);
      }));
  out.push_back(StoredWhen<TCustomChart, int>("CustomAxes.Count",
      [](TCustomChart& c) { return c.CustomAxes().Count() > 0; },
      [](TCustomChart& c) { return c.CustomAxes().Count(); },
      [](TCustomChart& c, int v) {
        // Bounds how many axes one read number can make. The loop adds what is lacking and removes
        // none: with 2 axes present, 5 adds three and 1 changes nothing.
        if (v < 0 || v > 1000) WrongValue("CustomAxes.Count");
        while (c.CustomAxes().Count() < v) c.CustomAxes().Add();
      }));
  // Comes after "CustomAxes.Count", because the "CustomAxes.Settings" entry added here refuses an
  // index whose axis has not been made yet.
  AddChartStoredProperties(out);
  return out;
}

// The index of a custom axis in the chart's collection; -1 when it is not there.
int CustomAxisIndex(const TChartSeries& s, const TChartAxis* axis) {
  auto* chart = dynamic_cast<TCustomAxisPanel*>(s.ParentChart());
  if (!chart || !axis) return -1;
  // The place in the collection stands for the axis in a stored chart, since an address means
  // nothing to a reader. Place 0 is valid, hence the tests for >= 0 below.
  for (int i = 0; i < chart->CustomAxes().Count(); ++i)
    if (&chart->CustomAxes().GetAxis(i) == axis) return i;
  return -1;
}

// The chart's custom axis of a read index; a later error when there is none.
TChartAxis& CustomAxisAt(TChartSeries& s, int index, const std::string& name) {
  auto* chart = dynamic_cast<TCustomAxisPanel*>(s.ParentChart());
  // WrongValue does not return, so the next line has a chart and an index within the collection.
  // The series must be in its chart, with the custom axes made, before its axis entries are read.
  if (!chart || index < 0 || index >= chart->CustomAxes().Count()) WrongValue(name);
  return chart->CustomAxes().GetAxis(index);
}

// A null source gives an empty name, as an unnamed one does, so the list keeps its length.
std::vector<std::string> SourceNames(const TChartSeries& s) {
  std::vector<std::string> names;
  for (QObject* source : s.DataSources()) names.push_back(source ? source->objectName().toStdString() : std::string());
  return names;
}

// The named sources among the components of the series' owner, attached once the
// whole chart is read; a name not found attaches nothing.
void AttachSourcesWhenLoaded(TChartSeries& s, std::vector<std::string> names, TStoredReading& reading) {
  // The series may be destroyed before the closure runs; the QPointer is null then and the closure
  // does nothing.
  QPointer<TChartSeries> series(&s);
  reading.loaded.push_back([series, names] {
    if (!series) return;
    QObject* owner = series->parent();
    series->SetDataSource(nullptr);
    for (const std::string& name : names) {
      // An empty name comes from a source that had none. Searching for it could match some other
      // unnamed child of the owner.
      if (!owner || name.empty()) continue;
      if (auto* source = owner->findChild<QObject*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly))
        if (source != series) series->AddDataSource(source);
    }
  });
}

// Indexed by the TChartListOrder value when writing and searched for that index when reading, so
// the names must keep the enum's order.
constexpr const char* kOrderNames[] = {"loNone", "loAscending", "loDescending"};

// Declares the settings of one value list under its path, such as "XValues.Order". The accessor is
// a plain function pointer, which each closure copies, so one declaration serves both lists.
void AddValueList(std::vector<TStoredProperty>& out, const std::string& path,
                  TChartValueList& (*list)(TChartSeries&)) {
  out.push_back(Stored<TChartSeries, std::string>(path + ".Name", std::string(),
      [list](TChartSeries& s) { return list(s).Name(); },
      [list](TChartSeries& s, std::string v) { list(s).SetName(std::move(v)); }, TStoredWrite::Always));
  TStoredProperty order{path + ".Order", TStoredType::Ident, NativeIdent{kOrderNames[0]}, TStoredWrite::Always,
                        {}, {}, {}, {}};
  order.get = [list](QObject& o) -> std::optional<NativeValue> {
    return NativeIdent{kOrderNames[static_cast<int>(list(dynamic_cast<TChartSeries&>(o)).Order())]};
  };
  // The name is copied into the closure because order itself is moved into the table below.
  order.set = [list, name = order.name](QObject& o, const NativeValue& v, TStoredReading&) {
    const NativeIdent* id = std::get_if<NativeIdent>(&v);
    // "loDescending" is found at i = 2 and becomes the enum value 2. An unknown name, or a value
    // that is no identifier, falls through to the error.
    for (int i = 0; id && i < 3; ++i)
      if (id->name == kOrderNames[i])
        return list(dynamic_cast<TChartSeries&>(o)).SetOrder(static_cast<TChartListOrder>(i));
    WrongValue(name);
  };
  out.push_back(std::move(order));
  // Lists of older charts kept a multiplier; only 1 is what the engine still does.
  out.push_back(Legacy<TChartSeries>(path + ".Multiplier", TStoredType::Double,
      [](TChartSeries&, const NativeValue& v, const std::string& n) {
        if (FromNative<double>(v, n) != 1.0) ShowEngineError(Text(EngineText::MultiplierObsolete));
      }));
  // Stored where it differs from what the series kind gives the list.
  out.push_back(StoredWhen<TChartSeries, bool>(path + ".DateTime",
      [list](TChartSeries& s) { return list(s).DateTime() != list(s).DefaultDateTime(); },
      [list](TChartSeries& s) { return list(s).DateTime(); },
      [list](TChartSeries& s, bool v) { list(s).SetDateTime(v); }));
}

// The points in "Data" come last, so a stream in table order gives the lists their order and date
// settings first.
std::vector<TStoredProperty> SeriesProperties() {
  std::vector<TStoredProperty> out;
  out.push_back(Stored<TChartSeries, bool>("Active", true,
      [](TChartSeries& s) { return s.Active(); }, [](TChartSeries& s, bool v) { s.SetActive(v); }));
  out.push_back(Stored<TChartSeries, std::string>("Title", std::string(),
      [](TChartSeries& s) { return s.Title(); }, [](TChartSeries& s, std::string v) { s.SetTitle(v); }));
  out.push_back(Stored<TChartSeries, bool>("ShowInLegend", true,
      [](TChartSeries& s) { return s.ShowInLegend(); }, [](TChartSeries& s, bool v) { s.SetShowInLegend(v); }));
  out.push_back(Stored<TChartSeries, TColor>("SeriesColor", clDefault,
      [](TChartSeries& s) { return s.StoredSeriesColor(); },
      [](TChartSeries& s, TColor v) {
        // A read colour is the series' own even when the palette gives the same one.
        s.SetPaletteColor(v == clNone ? clBlack : clNone);
        // By now the palette colour differs from v whatever v is: clNone for an ordinary colour,
        // clBlack for clNone.
        s.SetSeriesColor(v);
      }));
  // Pies colour each point from the start.
  out.push_back(StoredLikeClass<TChartSeries, bool>("ColorEachPoint",
      [](TChartSeries& s) { return s.ColorEachPoint(); }, [](TChartSeries& s, bool v) { s.SetColorEachPoint(v); }));
  out.push_back(Stored<TChartSeries, std::string>("Identifier", std::string(),
      [](TChartSeries& s) { return s.Identifier; }, [](TChartSeries& s, std::string v) { s.Identifier = v; }));
  // Six flag bits; other bits of a read value are dropped.
  out.push_back(Stored<TChartSeries, int>("Style", 0,
      [](TChartSeries& s) { return static_cast<int>(s.Style); },
      [](TChartSeries& s, int v) { s.Style = static_cast<std::uint8_t>(v & 0x3F); }));
  // Stored as the axis' place among the chart's custom axes; a series that uses none of them has
  // no entry.
  out.push_back(StoredWhen<TChartSeries, int>("CustomHorizAxis",
      [](TChartSeries& s) { return CustomAxisIndex(s, s.CustomHorizAxis()) >= 0; },
      [](TChartSeries& s) { return CustomAxisIndex(s, s.CustomHorizAxis()); },
      [](TChartSeries& s, int v) { s.SetCustomHorizAxis(&CustomAxisAt(s, v, "CustomHorizAxis")); }));
  out.push_back(StoredWhen<TChartSeries, int>("CustomVertAxis",
      [](TChartSeries& s) { return CustomAxisIndex(s, s.CustomVertAxis()) >= 0; },
      [](TChartSeries& s) { return CustomAxisIndex(s, s.CustomVertAxis()); },
      [](TChartSeries& s, int v) { s.SetCustomVertAxis(&CustomAxisAt(s, v, "CustomVertAxis")); }));
  AddValueList(out, "XValues", [](TChartSeries& s) -> TChartValueList& { return s.XValues(); });
  AddValueList(out, "YValues", [](TChartSeries& s) -> TChartValueList& { return s.YValues(); });

  // One source is written here and two or more under "DataSources", so at most one of the two
  // entries appears; a series without sources has neither.
  TStoredProperty source{"DataSource", TStoredType::String, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  source.get = [](QObject& o) -> std::optional<NativeValue> {
    const auto& s = dynamic_cast<TChartSeries&>(o);
    if (s.DataSources().size() != 1) return std::nullopt;
    return SourceNames(s).front();
  };
  source.set = [](QObject& o, const NativeValue& v, TStoredReading& r) {
    AttachSourcesWhenLoaded(dynamic_cast<TChartSeries&>(o), {FromNative<std::string>(v, "DataSource")}, r);
  };
  out.push_back(std::move(source));
  TStoredProperty sources{"DataSources", TStoredType::List, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  sources.get = [](QObject& o) -> std::optional<NativeValue> {
    const auto& s = dynamic_cast<TChartSeries&>(o);
    if (s.DataSources().size() < 2) return std::nullopt;
    return ToNative(SourceNames(s));
  };
  sources.set = [](QObject& o, const NativeValue& v, TStoredReading& r) {
    AttachSourcesWhenLoaded(dynamic_cast<TChartSeries&>(o), FromNative<std::vector<std::string>>(v, "DataSources"), r);
  };
  out.push_back(std::move(sources));

  TStoredProperty data{"Data", TStoredType::Binary, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  data.get = [](QObject& o) -> std::optional<NativeValue> {
    const auto& s = dynamic_cast<TChartSeries&>(o);
    // The series decides whether its points belong in the stored chart; no value from the getter
    // means no entry.
    if (!s.ShouldStoreData()) return std::nullopt;
    return NativeBinary{s.WriteData()};
  };
  data.set = [](QObject& o, const NativeValue& v, TStoredReading&) {
    const NativeBinary* b = std::get_if<NativeBinary>(&v);
    if (!b) WrongValue("Data");
    dynamic_cast<TChartSeries&>(o).ReadData(b->bytes);
  };
  out.push_back(std::move(data));
  return out;
}

std::vector<TStoredProperty> ToolProperties() {
  return {Stored<TVuzCustomTool, bool>("Active", true, [](TVuzCustomTool& t) { return t.Active(); },
                                       [](TVuzCustomTool& t, bool v) { t.SetActive(v); })};
}

std::vector<TStoredProperty> AxisToolProperties() {
  // The axis' place in the chart's axis list.
  return {StoredWhen<TVuzCustomToolAxis, int>("AxisID", [](TVuzCustomToolAxis& t) { return t.AxisID() >= 0; },
                                              [](TVuzCustomToolAxis& t) { return t.AxisID(); },
                                              [](TVuzCustomToolAxis& t, int v) { t.SetAxisID(v); })};
}

// The link is stored as the series' object name and found again among the children of the tool's
// parent, so tool and series need the same parent.
std::vector<TStoredProperty> SeriesToolProperties() {
  TStoredProperty series{"Series", TStoredType::String, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  series.get = [](QObject& o) -> std::optional<NativeValue> {
    // A tool without a series, or with an unnamed one, has nothing a reader could look up, so no
    // entry is written.
    auto* s = dynamic_cast<QObject*>(dynamic_cast<TVuzCustomToolSeries&>(o).Series());
    if (!s || s->objectName().isEmpty()) return std::nullopt;
    return s->objectName().toStdString();
  };
  series.set = [](QObject& o, const NativeValue& v, TStoredReading& r) {
    QPointer<TVuzCustomToolSeries> tool(&dynamic_cast<TVuzCustomToolSeries&>(o));
    const QString name = QString::fromStdString(FromNative<std::string>(v, "Series"));
    // The series may come later in the stream.
    r.loaded.push_back([tool, name] {
      if (!tool || !tool->parent()) return;
      // A name that matches no series leaves the tool's series as it is.
      if (auto* s = tool->parent()->findChild<TChartSeries*>(name, Qt::FindDirectChildrenOnly)) tool->SetSeries(s);
    });
  };
  return {std::move(series)};
}

// The tables are built once and must not change afterwards: StoredPropertiesOf hands out pointers
// into them. An ancestor stands before its descendants, which gives the declaration order the
// header promises.
const std::vector<StoredClass>& StoredClasses() {
  static const std::vector<StoredClass> classes = [] {
    std::vector<StoredClass> c{{&IsA<TCustomChart>, ChartProperties()},
                               {&IsA<TChartSeries>, SeriesProperties()},
                               {&IsA<TVuzCustomTool>, ToolProperties()},
                               {&IsA<TVuzCustomToolAxis>, AxisToolProperties()},
                               {&IsA<TVuzCustomToolSeries>, SeriesToolProperties()}};
    AddSeriesStoredClasses(c);
    AddToolStoredClasses(c);
    return c;
  }();
  return classes;
}

}  // namespace

// Every class the object passes adds its entries, so an axis tool gets "Active" first and then
// "AxisID". An object of no listed class gets an empty list.
std::vector<const TStoredProperty*> StoredPropertiesOf(QObject& object) {
  std::vector<const TStoredProperty*> out;
  for (const StoredClass& c : StoredClasses())
    if (c.applies(object))
      for (const TStoredProperty& p : c.properties) out.push_back(&p);
  return out;
}

std::vector<std::pair<std::string, NativeValue>> StoredValuesOf(QObject& object) {
  std::vector<std::pair<std::string, NativeValue>> out;
  // A series, function or tool whose constructor leaves other values than the
  // declared defaults (a horizontal bar's gradient, a high-low's pens) is compared
  // with a new object of its class, which is what a reader makes: what that has
  // is not written, and any other value is, even one equal to a declared default.
  QObject* fresh = stored::FreshOfClass(object);
  // Compared with itself, an object would seem to hold nothing but initial values and would lose
  // its entries. Without a fresh object the getters' own rules decide alone.
  if (fresh == &object) fresh = nullptr;
  for (const TStoredProperty* p : StoredPropertiesOf(object)) {
    if (p->write == TStoredWrite::Never) continue;
    std::optional<NativeValue> v = p->get(object);
    // Entries marked Always skip this comparison, and those without a value function, such as
    // "Data", keep what their getter said.
    if (fresh && p->value && p->write != TStoredWrite::Always) {
      std::optional<NativeValue> own = p->value(object);
      if (own && own == p->value(*fresh)) continue;
      // The getter stays silent when a value equals the declared default. If that default is
      // false, a new object has true and this one false, the false must still be written, or a
      // reader would end up with true.
      if (!v) v = std::move(own);
    }
    if (v) out.emplace_back(p->name, std::move(*v));
  }
  return out;
}

void ReadStoredValue(QObject& object, const std::string& name, const NativeValue& value,
                     TStoredReading& reading) {
  for (const TStoredProperty* p : StoredPropertiesOf(object)) {
    // Current and legacy names are tried entry by entry, and the first match takes the value and
    // ends the search.
    if (p->name == name ||
        std::find(p->legacyNames.begin(), p->legacyNames.end(), name) != p->legacyNames.end()) {
      p->set(object, value, reading);
      return;
    }
  }
  // Reached when no table that applies to the object knows the name, so a property of another
  // class is refused as well.
  throw StoredPropertyError("Unknown stored property " + name);
}

}  // namespace tarv::chart
