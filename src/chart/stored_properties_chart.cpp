// The chart's own stored properties: the panel, the 3-D view, zoom and scroll,
// paging, the titles, the legend, the walls and every axis.
#include <charconv>
#include <cmath>

#include "chart/chart.h"
#include "chart/chart_axis.h"
#include "chart/stored_sub_object.h"

namespace tarv::chart::stored {

namespace {

using Chart = TCustomChart;
using Axis = TChartAxisCore;

// The tables from here on hold the texts written for enum values. A table carries names alone, so
// a name's place stands for the enumerator: keep them in the enum's order, and do not reword one,
// or charts stored with the old word no longer match.
constexpr const char* kBevelCuts[] = {"bvNone", "bvLowered", "bvRaised"};
constexpr const char* kUnits[] = {"muPercent", "muPixels"};
constexpr const char* kPanning[] = {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"};
constexpr const char* kZoomDirections[] = {"tzdHorizontal", "tzdVertical", "tzdBoth"};
constexpr const char* kMouseButtons[] = {"mbLeft", "mbRight", "mbMiddle"};
constexpr const char* kImageModes[] = {"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"};
constexpr const char* kAlignments[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char* kLegendAlignments[] = {"laLeft", "laRight", "laTop", "laBottom"};
constexpr const char* kLegendStyles[] = {"lsAuto", "lsSeries", "lsValues", "lsLastValues"};
constexpr const char* kCheckBoxStyles[] = {"cbsCheck", "cbsRadio"};
// These belong to the legend's "TextStyle", whose default ltsLeftValue is the second name.
constexpr const char* kTextStyles[] = {"ltsPlain",           "ltsLeftValue",      "ltsRightValue",
                                       "ltsLeftPercent",     "ltsRightPercent",   "ltsXValue",
                                       "ltsValue",           "ltsPercent",        "ltsXAndValue",
                                       "ltsXAndPercent"};
constexpr const char* kSymbolPositions[] = {"spLeft", "spRight"};
constexpr const char* kSymbolSizes[] = {"lcsPercent", "lcsPixels"};
constexpr const char* kLabelAligns[] = {"alDefault", "alOpposite"};
constexpr const char* kLabelStyles[] = {"talAuto", "talNone", "talValue", "talMark", "talText"};

// The handle is passed by value, yet each copy adds to the same table, so the declarations of all
// these functions line up in call order.
void StorePanel(SubObject<Chart> c) {
  static const char* const kMargins[] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
  static const int kMarginDefaults[] = {3, 4, 3, 4};
  // The loop index selects name, default and margin together: i = 1 declares "MarginTop" with
  // default 4 over GetMargin(1). The closures copy i because they run long after the loop has
  // ended.
  for (int i = 0; i < 4; ++i)
    c.Value<int>(kMargins[i], kMarginDefaults[i], [i](Chart& x) { return x.GetMargin(i); },
                 [i](Chart& x, int v) { x.SetMargin(i, v); });
  // The margin numbers mean little without this entry: by default a left margin of 3 is in
  // percent, not pixels.
  c.Enum<TVuzUnits>("MarginUnits", kUnits, muPercent, [](Chart& x) { return x.MarginUnits(); },
                    [](Chart& x, TVuzUnits v) { x.SetMarginUnits(v); });
  c.Enum<TBevelCut>("BevelInner", kBevelCuts, bvNone, [](Chart& x) { return x.BevelInner(); },
                    [](Chart& x, TBevelCut v) { x.SetBevelInner(v); });
  c.Enum<TBevelCut>("BevelOuter", kBevelCuts, bvRaised, [](Chart& x) { return x.BevelOuter(); },
                    [](Chart& x, TBevelCut v) { x.SetBevelOuter(v); });
  c.Value<int>("BevelWidth", 1, [](Chart& x) { return x.BevelWidth(); }, [](Chart& x, int v) { x.SetBevelWidth(v); });
  c.Value<int>("BorderWidth", 0, [](Chart& x) { return x.BorderWidth(); },
               [](Chart& x, int v) { x.SetBorderWidth(v); });
  c.Value<int>("BorderRound", 0, [](Chart& x) { return x.BorderRound(); },
               [](Chart& x, int v) { x.SetBorderRound(v); });
  // The legacy "BorderStyle" entry switches the visibility of this same pen.
  StorePen(c.Sub<TChartPen>("Border", [](Chart& x) { return &x.Border(); }));
  StoreShadow(c.Sub<TVuzShadow>("Shadow", [](Chart& x) { return &x.Shadow(); }));
  // The first accessor gives null while the chart has no gradient, so that writing a chart does
  // not make one. The second is for reading, where the gradient is needed to take the values.
  StoreGradient(c.Sub<TCustomVuzGradient>(
      "Gradient", [](Chart& x) -> TCustomVuzGradient* { return x.HasGradient() ? &x.Gradient() : nullptr; },
      [](Chart& x) -> TCustomVuzGradient* { return &x.Gradient(); }));
  // The back image: its settings, then its picture.
  auto image = c.Sub<TBackImage>("BackImage", [](Chart& x) { return &x.BackImage(); });
  image.Value<bool>("Inside", false, [](TBackImage& b) { return b.Inside(); },
                    [](TBackImage& b, bool v) { b.SetInside(v); });
  image.Value<int>("Left", 0, [](TBackImage& b) { return b.Left(); }, [](TBackImage& b, int v) { b.SetLeft(v); });
  image.Value<int>("Top", 0, [](TBackImage& b) { return b.Top(); }, [](TBackImage& b, int v) { b.SetTop(v); });
  image.Enum<TVuzBackImageMode>("Mode", kImageModes, pbmStretch, [](TBackImage& b) { return b.Mode(); },
                                [](TBackImage& b, TVuzBackImageMode v) { b.SetMode(v); });
  // Declared through Add because the picture needs conversion both ways: PictureValue turns it
  // into a stored value and PictureFromValue turns that back.
  image.Add("Picture", TStoredType::Binary, std::nullopt,
            [](TBackImage& b) -> std::optional<NativeValue> {
              // Without this test a back image that has no picture would be asked for one; with
              // it, no entry is written.
              if (!b.HasGraphic()) return std::nullopt;
              return PictureValue(b.Picture());
            },
            [](TBackImage& b, const NativeValue& v, const std::string& n) { b.SetPicture(PictureFromValue(v, n)); });
  c.Value<bool>("BackImageTransp", false, [](Chart& x) { return x.BackImageTransp(); },
                [](Chart& x, bool v) { x.SetBackImageTransp(v); });
  c.Value<bool>("PrintProportional", true, [](Chart& x) { return x.PrintProportional; },
                [](Chart& x, bool v) { x.PrintProportional = v; });
}

// Two groups with different paths: what goes through o is named under "View3DOptions", what goes
// through c is named directly on the chart.
void StoreView3D(SubObject<Chart> c) {
  auto o = c.Sub<TView3DOptions>("View3DOptions", [](Chart& x) { return &x.View3DOptions(); });
  using O = TView3DOptions;
  // Elevation and rotation are stored as doubles through their "Value" getters, so a fraction such
  // as 12.5 is kept; the other numbers of this group are whole.
  o.Value<double>("Elevation", 345.0, [](O& v) { return v.ElevationValue(); },
                  [](O& v, double d) { v.SetElevation(d); });
  o.Value<double>("Rotation", 345.0, [](O& v) { return v.RotationValue(); }, [](O& v, double d) { v.SetRotation(d); });
  o.Value<int>("Tilt", 0, [](O& v) { return v.Tilt(); }, [](O& v, int i) { v.SetTilt(i); });
  o.Value<int>("Perspective", 15, [](O& v) { return v.Perspective(); }, [](O& v, int i) { v.SetPerspective(i); });
  o.Value<bool>("Orthogonal", true, [](O& v) { return v.Orthogonal(); }, [](O& v, bool b) { v.SetOrthogonal(b); });
  o.Value<int>("OrthoAngle", 45, [](O& v) { return v.OrthoAngle(); }, [](O& v, int i) { v.SetOrthoAngle(i); });
  o.Value<int>("Zoom", 100, [](O& v) { return v.Zoom(); }, [](O& v, int i) { v.SetZoom(i); });
  o.Value<bool>("ZoomText", true, [](O& v) { return v.ZoomText(); }, [](O& v, bool b) { v.SetZoomText(b); });
  o.Value<int>("FontZoom", 100, [](O& v) { return v.FontZoom(); }, [](O& v, int i) { v.SetFontZoom(i); });
  o.Value<int>("HorizOffset", 0, [](O& v) { return v.HorizOffset(); }, [](O& v, int i) { v.SetHorizOffset(i); });
  o.Value<int>("VertOffset", 0, [](O& v) { return v.VertOffset(); }, [](O& v, int i) { v.SetVertOffset(i); });
  // From here on the settings belong to the chart itself, so their names carry no "View3DOptions"
  // in front.
  c.Value<int>("Chart3DPercent", 15, [](Chart& x) { return x.Chart3DPercent(); },
               [](Chart& x, int v) { x.SetChart3DPercent(v); });
  c.Value<bool>("View3DWalls", true, [](Chart& x) { return x.View3DWalls(); },
                [](Chart& x, bool v) { x.SetView3DWalls(v); });
  c.Value<bool>("AxisBehind", true, [](Chart& x) { return x.AxisBehind(); },
                [](Chart& x, bool v) { x.SetAxisBehind(v); });
  c.Value<bool>("AxisVisible", true, [](Chart& x) { return x.AxisVisible(); },
                [](Chart& x, bool v) { x.SetAxisVisible(v); });
  c.Value<bool>("ClipPoints", true, [](Chart& x) { return x.ClipPoints(); },
                [](Chart& x, bool v) { x.SetClipPoints(v); });
}

void StoreZoomAndScroll(SubObject<Chart> c) {
  c.Enum<TPanningMode>("AllowPanning", kPanning, pmBoth, [](Chart& x) { return x.AllowPanning; },
                       [](Chart& x, TPanningMode v) { x.AllowPanning = v; });
  c.Enum<TMouseButton>("ScrollMouseButton", kMouseButtons, mbRight, [](Chart& x) { return x.ScrollMouseButton; },
                       [](Chart& x, TMouseButton v) { x.ScrollMouseButton = v; });
  // The legacy names "AllowZoom", "AnimatedZoom" and "AnimatedZoomSteps" reach the first three of
  // these fields as well.
  auto z = c.Sub<TVuzZoom>("Zoom", [](Chart& x) { return &x.Zoom(); });
  z.Value<bool>("Allow", true, [](TVuzZoom& x) { return x.Allow; }, [](TVuzZoom& x, bool v) { x.Allow = v; });
  z.Value<bool>("Animated", false, [](TVuzZoom& x) { return x.Animated; }, [](TVuzZoom& x, bool v) { x.Animated = v; });
  z.Value<int>("AnimatedSteps", 8, [](TVuzZoom& x) { return x.AnimatedSteps; },
               [](TVuzZoom& x, int v) { x.AnimatedSteps = v; });
  z.Enum<TVuzZoomDirection>("Direction", kZoomDirections, tzdBoth, [](TVuzZoom& x) { return x.Direction; },
                            [](TVuzZoom& x, TVuzZoomDirection v) { x.Direction = v; });
  // The shift state is stored as its plain integer value, so the numbers of its flags are part of
  // the stored format and must not be changed.
  z.Value<int>("KeyShift", 0, [](TVuzZoom& x) { return static_cast<int>(x.KeyShift); },
               [](TVuzZoom& x, int v) { x.KeyShift = static_cast<TShiftState>(v); });
  z.Value<int>("MinimumPixels", 16, [](TVuzZoom& x) { return x.MinimumPixels; },
               [](TVuzZoom& x, int v) { x.MinimumPixels = v; });
  z.Enum<TMouseButton>("MouseButton", kMouseButtons, mbLeft, [](TVuzZoom& x) { return x.MouseButton; },
                       [](TVuzZoom& x, TMouseButton v) { x.MouseButton = v; });
  z.Value<bool>("UpLeftZooms", false, [](TVuzZoom& x) { return x.UpLeftZooms; },
                [](TVuzZoom& x, bool v) { x.UpLeftZooms = v; });
  // Made on first use: stored only once made.
  StorePen(z.Sub<TChartPen>("Pen", [](TVuzZoom& x) -> TChartPen* { return x.HasPen() ? &x.Pen() : nullptr; },
                            [](TVuzZoom& x) -> TChartPen* { return &x.Pen(); }));
  // Follows the pen's pattern: the first accessor merely looks, and a chart whose zoom brush was
  // never used stores none; the second makes the brush for a read value.
  StoreBrush(z.Sub<TChartBrush>("Brush", [](TVuzZoom& x) -> TChartBrush* { return x.HasBrush() ? &x.Brush() : nullptr; },
                                [](TVuzZoom& x) -> TChartBrush* { return &x.Brush(); }));
}

void StorePaging(SubObject<Chart> c) {
  c.Value<int>("MaxPointsPerPage", 0, [](Chart& x) { return x.MaxPointsPerPage(); },
               [](Chart& x, int v) { x.SetMaxPointsPerPage(v); });
  c.Value<bool>("ScaleLastPage", true, [](Chart& x) { return x.ScaleLastPage(); },
                [](Chart& x, bool v) { x.SetScaleLastPage(v); });
  // The page is kept within the page count, known once the series are read.
  TStoredProperty page{"Page", TStoredType::Int, ToNative(1), TStoredWrite::WhenNotDefault, {}, {}, {}, {}};
  // This entry has no value function, so StoredValuesOf does not compare it with a new object and
  // goes by this getter alone: page 1 is left out, any other page is written.
  page.get = [](QObject& o) -> std::optional<NativeValue> {
    const int p = dynamic_cast<Chart&>(o).Page();
    if (p == 1) return std::nullopt;
    return ToNative(p);
  };
  page.set = [](QObject& o, const NativeValue& v, TStoredReading& reading) {
    // Converted at once, so that a value of the wrong type is reported while its property is being
    // read and not later, when the left work runs.
    const int p = FromNative<int>(v, "Page");
    // The closure outlives this call, so it holds a guarded pointer: if the chart is gone by then,
    // the cast below gives null and nothing happens.
    QPointer<QObject> chart(&o);
    reading.loaded.push_back([chart, p] {
      if (auto* c = dynamic_cast<Chart*>(chart.data())) c->SetPage(p);
    });
  };
  c.Out().push_back(std::move(page));
}

// A positioned shape's place: written only when the user placed it.
template <class T>
void StorePosition(SubObject<T> s) {
  // Stands before "Left" and "Top", so in a stream that follows the table the shape is already
  // marked as placed by the user when its coordinates arrive.
  s.template Value<bool>("CustomPosition", false, [](T& x) { return x.CustomPosition(); },
                         [](T& x, bool v) { x.SetCustomPosition(v); });
  // An automatic position is the result of the layout and not a setting, so it is written only
  // together with CustomPosition. The same condition guards "Top".
  s.template ValueWhen<int>("Left", [](T& x) { return x.CustomPosition(); }, [](T& x) { return x.Left(); },
                            [](T& x, int v) { x.SetLeft(v); });
  s.template ValueWhen<int>("Top", [](T& x) { return x.CustomPosition(); }, [](T& x) { return x.Top(); },
                            [](T& x, int v) { x.SetTop(v); });
}

// Views an object as its shape base without adding a step to the path: the empty name makes the
// frame of the back wall "BackWall.Pen" and not something deeper. StoreShape can then serve
// titles, the legend, walls and axis labels alike.
template <class T>
SubObject<TVuzCustomShape> ShapeOf(const SubObject<T>& s) {
  return s.template Sub<TVuzCustomShape>("", [](T& x) { return static_cast<TVuzCustomShape*>(&x); });
}

// The title is reached through a function pointer that the closure copies, so one declaration
// serves all four titles; path alone tells their entries apart.
void StoreTitle(SubObject<Chart> c, const char* path, TChartTitle& (*title)(Chart&)) {
  auto t = c.Sub<TChartTitle>(path, [title](Chart& x) { return &title(x); });
  // The declared default is an empty list of lines, so a title with any text is written in full,
  // one list item for each line.
  t.Value<std::vector<std::string>>("Text", {}, [](TChartTitle& x) { return x.Text(); },
                                    [](TChartTitle& x, std::vector<std::string> v) { x.SetText(std::move(v)); });
  t.Value<bool>("AdjustFrame", true, [](TChartTitle& x) { return x.AdjustFrame(); },
                [](TChartTitle& x, bool v) { x.SetAdjustFrame(v); });
  t.Enum<TAlignment>("Alignment", kAlignments, taCenter, [](TChartTitle& x) { return x.Alignment(); },
                     [](TChartTitle& x, TAlignment v) { x.SetAlignment(v); });
  StorePosition(t);
  StoreShape(ShapeOf(t));
}

void StoreLegend(SubObject<Chart> c) {
  using L = TCustomChartLegend;
  auto l = c.Sub<L>("Legend", [](Chart& x) { return &x.Legend(); });
  // The legend's starting look differs from that of a plain shape, so it is passed here as the
  // defaults to compare with: visible, white, a pen stored as "Frame", and a gradient from silver
  // to white that runs right to left.
  StoreShape(ShapeOf(l), TShapeLook{true, clWhite, "Frame", TGradientLook{gdRightLeft, clSilver, clWhite}});
  StorePosition(l);
  l.Enum<TLegendAlignment>("Alignment", kLegendAlignments, laRight, [](L& x) { return x.Alignment(); },
                           [](L& x, TLegendAlignment v) { x.SetAlignment(v); });
  l.Value<bool>("CheckBoxes", false, [](L& x) { return x.CheckBoxes(); }, [](L& x, bool v) { x.SetCheckBoxes(v); });
  l.Enum<TCheckBoxesStyle>("CheckBoxesStyle", kCheckBoxStyles, cbsCheck, [](L& x) { return x.CheckBoxesStyle(); },
                           [](L& x, TCheckBoxesStyle v) { x.SetCheckBoxesStyle(v); });
  l.Value<bool>("CurrentPage", true, [](L& x) { return x.CurrentPage(); }, [](L& x, bool v) { x.SetCurrentPage(v); });
  StorePen(l.Sub<TChartPen>("DividingLines", [](L& x) { return &x.DividingLines(); }));
  l.Value<int>("FirstValue", 0, [](L& x) { return x.FirstValue(); }, [](L& x, int v) { x.SetFirstValue(v); });
  l.Value<bool>("FontSeriesColor", false, [](L& x) { return x.FontSeriesColor(); },
                [](L& x, bool v) { x.SetFontSeriesColor(v); });
  l.Value<int>("HorizMargin", 0, [](L& x) { return x.HorizMargin(); }, [](L& x, int v) { x.SetHorizMargin(v); });
  l.Value<bool>("Inverted", false, [](L& x) { return x.Inverted(); }, [](L& x, bool v) { x.SetInverted(v); });
  l.Value<int>("LeftPercent", 0, [](L& x) { return x.LeftPercent(); }, [](L& x, int v) { x.SetLeftPercent(v); });
  l.Enum<TLegendStyle>("LegendStyle", kLegendStyles, lsAuto, [](L& x) { return x.LegendStyle(); },
                       [](L& x, TLegendStyle v) { x.SetLegendStyle(v); });
  l.Value<int>("MaxNumRows", 10, [](L& x) { return x.MaxNumRows(); }, [](L& x, int v) { x.SetMaxNumRows(v); });
  // The legend's units default to pixels, while the chart's margins and the axes' positions
  // default to percent.
  l.Enum<TVuzUnits>("PositionUnits", kUnits, muPixels, [](L& x) { return x.PositionUnits(); },
                    [](L& x, TVuzUnits v) { x.SetPositionUnits(v); });
  l.Value<bool>("ResizeChart", true, [](L& x) { return x.ResizeChart(); }, [](L& x, bool v) { x.SetResizeChart(v); });
  l.Enum<TLegendTextStyle>("TextStyle", kTextStyles, ltsLeftValue, [](L& x) { return x.TextStyle(); },
                           [](L& x, TLegendTextStyle v) { x.SetTextStyle(v); });
  l.Value<int>("TopPos", 10, [](L& x) { return x.TopPos(); }, [](L& x, int v) { x.SetTopPos(v); });
  l.Value<int>("TopPercent", 0, [](L& x) { return x.TopPercent(); }, [](L& x, int v) { x.SetTopPercent(v); });
  l.Value<int>("VertMargin", 0, [](L& x) { return x.VertMargin(); }, [](L& x, int v) { x.SetVertMargin(v); });
  l.Value<int>("VertSpacing", 0, [](L& x) { return x.VertSpacing(); }, [](L& x, int v) { x.SetVertSpacing(v); });

  // Nested under the legend, so the names here begin with "Legend.Symbol.". AddForwarderNames
  // looks for "Legend.Symbol.Width" by that exact text, so renaming either step of the path would
  // cut off the older name.
  auto s = l.Sub<TLegendSymbol>("Symbol", [](L& x) { return &x.Symbol(); });
  using Y = TLegendSymbol;
  s.Value<bool>("Continuous", false, [](Y& x) { return x.Continuous(); }, [](Y& x, bool v) { x.SetContinuous(v); });
  s.Value<bool>("DefaultPen", true, [](Y& x) { return x.DefaultPen(); }, [](Y& x, bool v) { x.SetDefaultPen(v); });
  StoreGradient(s.Sub<TCustomVuzGradient>("Gradient", [](Y& x) { return &x.Gradient(); }));
  StorePen(s.Sub<TChartPen>("Pen", [](Y& x) { return &x.Pen(); }));
  s.Enum<TLegendSymbolPosition>("Position", kSymbolPositions, spLeft, [](Y& x) { return x.Position(); },
                                [](Y& x, TLegendSymbolPosition v) { x.SetPosition(v); });
  s.Value<bool>("Squared", false, [](Y& x) { return x.Squared(); }, [](Y& x, bool v) { x.SetSquared(v); });
  s.Value<bool>("Visible", true, [](Y& x) { return x.Visible(); }, [](Y& x, bool v) { x.SetVisible(v); });
  // The width is to be read together with "WidthUnits" below: the default pair is 20 and percent.
  s.Value<int>("Width", 20, [](Y& x) { return x.Width(); }, [](Y& x, int v) { x.SetWidth(v); });
  s.Enum<TLegendSymbolSize>("WidthUnits", kSymbolSizes, lcsPercent, [](Y& x) { return x.WidthUnits(); },
                            [](Y& x, TLegendSymbolSize v) { x.SetWidthUnits(v); });

  // A title of a type of its own, with fewer entries than the chart's titles: it declares no
  // position and no frame adjustment.
  auto t = l.Sub<TLegendTitle>("Title", [](L& x) { return &x.Title(); });
  t.Value<std::vector<std::string>>("Text", {}, [](TLegendTitle& x) { return x.Text(); },
                                    [](TLegendTitle& x, std::vector<std::string> v) { x.SetText(std::move(v)); });
  t.Enum<TAlignment>("TextAlignment", kAlignments, taLeftJustify, [](TLegendTitle& x) { return x.TextAlignment(); },
                     [](TLegendTitle& x, TAlignment v) { x.SetTextAlignment(v); });
  StoreShape(ShapeOf(t));
}

// The visible argument is the declared default of the wall's visibility, not a value to set. It
// has to match what a new chart gives that wall, or the wrong state would be left out of the
// stored chart.
void StoreWall(SubObject<Chart> c, const char* path, TCustomChartWall& (*wall)(Chart&), bool visible) {
  using W = TCustomChartWall;
  auto w = c.Sub<W>(path, [wall](Chart& x) { return &wall(x); });
  // The wall itself tells whether its colour differs from what it would have anyway, since there
  // is no one default for all walls.
  w.ColorWhen("Color", [](W& x) { return x.IsColorStored(); }, [](W& x) { return x.Color(); },
              [](W& x, TColor v) { x.SetColor(v); });
  w.Value<bool>("AutoHide", false, [](W& x) { return x.AutoHide(); }, [](W& x, bool v) { x.SetAutoHide(v); });
  w.Value<bool>("Dark3D", true, [](W& x) { return x.Dark3D(); }, [](W& x, bool v) { x.SetDark3D(v); });
  w.Value<int>("Size", 0, [](W& x) { return x.Size(); }, [](W& x, int v) { x.SetSize(v); });
  // The look leaves out colour and gradient: the colour already has its own entry and condition
  // above, and the walls declare no gradient default of their own. The pen is stored as "Pen", the
  // name that the "Frame." forwarder relies on.
  StoreShape(ShapeOf(w), TShapeLook{visible, std::nullopt, "Pen", std::nullopt});
}

// ---- Lists of objects (custom axes, custom axis labels): the number of objects
// is not fixed, the property table is, so their values go into one list of
// "index.name=value" texts, the value as its kind's letter and text.

// A list item: its kind's letter, then the text with backslash and line feed escaped.
std::string ListItemText(const std::variant<std::int64_t, std::string>& item) {
  if (const auto* i = std::get_if<std::int64_t>(&item)) return "i" + std::to_string(*i);
  std::string out = "s";
  for (const char ch : std::get<std::string>(item)) {
    // Doubling the backslash keeps two cases apart: a real line feed becomes a backslash and n,
    // while a backslash followed by n in the text becomes two backslashes and n. The escape is
    // needed because ValueText separates list items by line feeds.
    if (ch == '\\') out += "\\\\";
    else if (ch == '\n') out += "\\n";
    else out += ch;
  }
  return out;
}

// The first letter names the kind, so ValueFromText can rebuild the same kind without knowing the
// property: true is "b1", 12 is "i12", the identifier muPixels is "nmuPixels". A new kind needs a
// letter here and a case there.
std::string ValueText(const NativeValue& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "b1" : "b0";
  if (const auto* i = std::get_if<std::int64_t>(&v)) return "i" + std::to_string(*i);
  if (const double* d = std::get_if<double>(&v)) {
    char buf[64];
    // This form of to_chars writes the shortest text that reads back as the same double, whatever
    // the locale: 0.1 gives "d0.1" and 5.0 gives "d5". Such a text fits easily in 64 characters,
    // so the result code is not looked at.
    const auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return "d" + std::string(buf, r.ptr);
  }
  // A plain string is not escaped: it is the last part of its entry, and the reader takes
  // everything after the first equals sign.
  if (const std::string* s = std::get_if<std::string>(&v)) return "s" + *s;
  if (const NativeIdent* id = std::get_if<NativeIdent>(&v)) return "n" + id->name;
  if (const NativeBinary* bin = std::get_if<NativeBinary>(&v)) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "x";
    // The bytes must be read as unsigned: a negative char shifted right would index outside the
    // digit table. Byte 167 is 10 * 16 + 7 and becomes "A7".
    for (const unsigned char ch : bin->bytes) {
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
    return out;
  }
  if (const NativeSet* set = std::get_if<NativeSet>(&v)) {
    std::string out = "e";
    // The comma goes in front of every name but the first. The reader splits at commas, so a name
    // in a set must not contain one.
    for (std::size_t i = 0; i < set->names.size(); ++i) out += (i ? "," : "") + set->names[i];
    return out;
  }
  // Whatever is left must be a list; std::get throws for any other kind. The items 1 and "a" give
  // "li1", a line feed and "sa"; an empty list is the letter alone.
  std::string out = "l";
  const auto& items = std::get<NativeList>(v).items;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "\n" : "") + ListItemText(items[i]);
  return out;
}

template <class N>
N NumberFromText(const std::string& text, const std::string& name) {
  N n{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text has to be one number: from_chars stops at the first character it cannot use, so
  // "12x" is caught by the comparison of the end pointer, and a number too large for N by the
  // error code.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) WrongValue(name);
  return n;
}

// Undoes ListItemText for one item, after the caller has split the list at its line feeds.
std::variant<std::int64_t, std::string> ListItemFromText(const std::string& text, const std::string& name) {
  // Even an empty string is written with its letter, as "s", so an item without any character was
  // not made by the writer.
  if (text.empty()) WrongValue(name);
  if (text[0] == 'i') return NumberFromText<std::int64_t>(text.substr(1), name);
  if (text[0] != 's') WrongValue(name);
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps over the backslash to the character it escapes. A backslash at the very end has none
    // and is refused before the next line would look past the text.
    if (++i == text.size()) WrongValue(name);
    if (text[i] == 'n') out += '\n';
    else if (text[i] == '\\') out += '\\';
    else WrongValue(name);
  }
  return out;
}

// Upper case alone is accepted, as that is what ValueText writes; "a7" is refused.
int HexDigit(char ch, const std::string& name) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  WrongValue(name);
}

NativeValue ValueFromText(const std::string& text, const std::string& name) {
  // Every kind has a letter, so a property with an empty string still has the text "s". This check
  // also allows text[0] and substr(1) below.
  if (text.empty()) WrongValue(name);
  const std::string rest = text.substr(1);
  switch (text[0]) {
    case 'b':
      // Compared with both valid texts, so "b2" or a lone "b" is an error and not false.
      if (rest != "0" && rest != "1") WrongValue(name);
      return rest == "1";
    case 'i':
      return NumberFromText<std::int64_t>(rest, name);
    case 'd':
      return NumberFromText<double>(rest, name);
    case 's':
      return rest;
    case 'n':
      return NativeIdent{rest};
    case 'x': {
      // Two digits make one byte; the check on the length is what lets the loop read rest[i + 1]
      // without running over the end.
      if (rest.size() % 2 != 0) WrongValue(name);
      NativeBinary bin;
      for (std::size_t i = 0; i < rest.size(); i += 2)
        bin.bytes += static_cast<char>(HexDigit(rest[i], name) * 16 + HexDigit(rest[i + 1], name));
      return bin;
    }
    case 'e': {
      NativeSet set;
      for (std::size_t at = 0; at < rest.size();) {
        // After the last name find gives npos, which min turns into the length. For "a,b" the
        // first pass ends at 1 and goes on at 2, the second ends at 3, and at = 4 stops the loop.
        const std::size_t end = std::min(rest.find(',', at), rest.size());
        set.names.push_back(rest.substr(at, end - at));
        at = end + 1;
      }
      return set;
    }
    case 'l': {
      NativeList list;
      for (std::size_t at = 0; at < rest.size();) {
        // Splitting at raw line feeds is right here because those inside an item are still escaped
        // at this point. An empty line between two items reaches ListItemFromText as empty text
        // and is refused.
        const std::size_t end = std::min(rest.find('\n', at), rest.size());
        list.items.push_back(ListItemFromText(rest.substr(at, end - at), name));
        at = end + 1;
      }
      return list;
    }
    default:
      WrongValue(name);
  }
}

// One object's values, as the entries of its index.
void AddEntries(NativeList& list, int index, QObject& object, const std::vector<TStoredProperty>& table) {
  // Goes by each getter alone, without comparing with a new object as StoredValuesOf does. An
  // angle of 45 on object 2 gives "2.LabelsAngle=i45"; an object that has only defaults may add no
  // entry at all.
  for (const TStoredProperty& q : table)
    if (q.write != TStoredWrite::Never)
      if (std::optional<NativeValue> v = q.get(object))
        list.items.emplace_back(std::to_string(index) + "." + q.name + "=" + ValueText(*v));
}

// Gives each entry to the object of its index (`at`: none refuses the entry).
void ReadEntries(const NativeValue& value, const std::string& name, const std::vector<TStoredProperty>& table,
                 const std::function<QObject*(int)>& at, TStoredReading& reading) {
  for (const std::string& entry : FromNative<std::vector<std::string>>(value, name)) {
    // The first dot and the first equals sign count, since both may occur again further on. In
    // "1.Title.Caption=sa=b" the dot is at 1 and the sign at 15, which gives index 1, property
    // "Title.Caption" and value text "sa=b".
    const std::size_t dot = entry.find('.'), eq = entry.find('=');
    // An equals sign in front of the first dot means the dot belongs to the value and the index is
    // missing.
    if (dot == std::string::npos || eq == std::string::npos || eq < dot) WrongValue(name);
    int index = -1;
    const auto r = std::from_chars(entry.data(), entry.data() + dot, index);
    // Everything before the dot must be digits: an empty index fails to parse, "1x" stops short of
    // the dot, and "-1" parses but is turned down by the last test. The callers' accessors can
    // thus count on an index of 0 or more.
    if (r.ec != std::errc() || r.ptr != entry.data() + dot || index < 0) WrongValue(name);
    const std::string property = entry.substr(dot + 1, eq - dot - 1);
    // Current names are compared here, not legacy ones, so renaming a property of an axis or a
    // label makes stored lists with the old name unreadable.
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const TStoredProperty& q) { return q.name == property; });
    if (it == table.end()) WrongValue(name + " " + property);
    // Asked for after the property is known, because the accessor may make a new object, as it
    // does for axis labels.
    QObject* object = at(index);
    if (!object) WrongValue(name);
    // Each entry takes effect at once; when a later one is refused, the earlier ones have already
    // changed their objects.
    it->set(*object, ValueFromText(entry.substr(eq + 1), name), reading);
  }
}

// A custom label of an axis as the object its table reaches.
struct AxisItemHolder : QObject {
  // Not owned. It has to point at the label in question before any getter or setter of
  // AxisItemTable runs with this holder.
  TAxisItem* item = nullptr;
};

// Built once and shared by the labels of every axis. The property functions take a QObject, so the
// root accessor below unwraps the holder to get from there to the label.
const std::vector<TStoredProperty>& AxisItemTable() {
  static const std::vector<TStoredProperty> table = [] {
    std::vector<TStoredProperty> out;
    SubObject<TAxisItem> item(out, "", [](QObject& o) { return dynamic_cast<AxisItemHolder&>(o).item; });
    // Always written, so that every label has an entry.
    item.Add("Value", TStoredType::Double, std::nullopt,
             [](TAxisItem& x) -> std::optional<NativeValue> { return x.Value(); },
             [](TAxisItem& x, const NativeValue& v, const std::string& n) { x.SetValue(FromNative<double>(v, n)); });
    // A label without a text of its own has no such entry, since the empty string is the declared
    // default.
    item.Value<std::string>("Text", std::string(), [](TAxisItem& x) { return x.Text(); },
                            [](TAxisItem& x, const std::string& v) { x.SetText(v); });
    StoreShape(ShapeOf(item));
    return out;
  }();
  return table;
}

void StoreAxisItems(SubObject<Axis> a) {
  a.Add("Items", TStoredType::List, std::nullopt,
        [](Axis& x) -> std::optional<NativeValue> {
          // An axis without labels of its own has no "Items" entry, so reading leaves its labels
          // alone.
          if (x.Items().Count() == 0) return std::nullopt;
          NativeList list;
          // One holder serves all labels in turn: it is pointed at label i just before the entries
          // of i are collected.
          AxisItemHolder holder;
          for (int i = 0; i < x.Items().Count(); ++i) {
            holder.item = &x.Items().GetItem(i);
            AddEntries(list, i, holder, AxisItemTable());
          }
          return list;
        },
        [](Axis& x, const NativeValue& v, const std::string& n) {
          // The read labels replace those present, and the count has to start from 0 for the rule
          // on the next index below.
          x.Items().Clear();
          AxisItemHolder holder;
          // Work that a setter leaves here is dropped when the function ends, so the properties of
          // a label must take their values at once.
          TStoredReading unused;
          // The labels come in order: the next index makes the next label.
          ReadEntries(v, n, AxisItemTable(),
                      [&](int index) -> QObject* {
                        // A new label starts with the value 0, which its "Value" entry then
                        // replaces. With two labels present, index 2 makes the third.
                        if (index == x.Items().Count()) x.Items().AddValue(0);
                        // An index that skips a place, such as 4 with two labels present, gives
                        // null, and ReadEntries raises the error.
                        if (index >= x.Items().Count()) return nullptr;
                        holder.item = &x.Items().GetItem(index);
                        return &holder;
                      },
                      unused);
        });
}

// Every setting of an axis, for a standard or a custom one.
void StoreAxis(SubObject<Axis> a) {
  // Orientation and side first: they decide what the rest means.
  a.ValueWhen<bool>("Horizontal", [](Axis& x) { return x.IsHorizontalStored(); },
                    [](Axis& x) { return x.Horizontal(); }, [](Axis& x, bool v) { x.SetHorizontal(v); });
  // The axis answers for itself whether this differs from its usual side, as the six standard axes
  // do not share one default.
  a.ValueWhen<bool>("OtherSide", [](Axis& x) { return x.IsOtherSideStored(); },
                    [](Axis& x) { return x.OtherSide(); }, [](Axis& x, bool v) { x.SetOtherSide(v); });
  // A depth axis is hidden by default and the others are shown, so the value is stored when the
  // two flags are equal: a visible depth axis (both true) or another axis that is hidden (both
  // false).
  a.ValueWhen<bool>("Visible", [](Axis& x) { return x.Visible() == x.IsDepthAxis(); },
                    [](Axis& x) { return x.Visible(); }, [](Axis& x, bool v) { x.SetVisible(v); });
  // The general flag stands ahead of those for the two ends, and these ahead of the limits, so a
  // stream in table order applies the finer settings last.
  a.Value<bool>("Automatic", true, [](Axis& x) { return x.Automatic(); }, [](Axis& x, bool v) { x.SetAutomatic(v); });
  a.Value<bool>("AutomaticMaximum", true, [](Axis& x) { return x.AutomaticMaximum(); },
                [](Axis& x, bool v) { x.SetAutomaticMaximum(v); });
  a.Value<bool>("AutomaticMinimum", true, [](Axis& x) { return x.AutomaticMinimum(); },
                [](Axis& x, bool v) { x.SetAutomaticMinimum(v); });
  // The axis decides whether its limits are worth storing, so the conditions for "Maximum" and
  // "Minimum" live in the axis and not in this table.
  a.ValueWhen<double>("Maximum", [](Axis& x) { return x.IsMaximumStored(); }, [](Axis& x) { return x.Maximum(); },
                      [](Axis& x, double v) { x.SetMaximum(v); });
  a.ValueWhen<double>("Minimum", [](Axis& x) { return x.IsMinimumStored(); }, [](Axis& x) { return x.Minimum(); },
                      [](Axis& x, double v) { x.SetMinimum(v); });
  a.Value<double>("Increment", 0.0, [](Axis& x) { return x.Increment(); }, [](Axis& x, double v) { x.SetIncrement(v); });
  a.Value<bool>("Logarithmic", false, [](Axis& x) { return x.Logarithmic(); },
                [](Axis& x, bool v) { x.SetLogarithmic(v); });
  a.Value<double>("LogarithmicBase", 10.0, [](Axis& x) { return x.LogarithmicBase(); },
                  [](Axis& x, double v) { x.SetLogarithmicBase(v); });
  a.Value<bool>("Inverted", false, [](Axis& x) { return x.Inverted(); }, [](Axis& x, bool v) { x.SetInverted(v); });
  a.Value<int>("MaximumOffset", 0, [](Axis& x) { return x.MaximumOffset(); },
               [](Axis& x, int v) { x.SetMaximumOffset(v); });
  a.Value<int>("MinimumOffset", 0, [](Axis& x) { return x.MinimumOffset(); },
               [](Axis& x, int v) { x.SetMinimumOffset(v); });
  a.ValueWhen<double>("ZPosition", [](Axis& x) { return x.IsZPositionStored(); }, [](Axis& x) { return x.ZPosition(); },
                      [](Axis& x, double v) { x.SetZPosition(v); });
  a.Value<double>("StartPosition", 0.0, [](Axis& x) { return x.StartPosition(); },
                  [](Axis& x, double v) { x.SetStartPosition(v); });
  a.Value<double>("EndPosition", 100.0, [](Axis& x) { return x.EndPosition(); },
                  [](Axis& x, double v) { x.SetEndPosition(v); });
  a.Value<double>("PositionPercent", 0.0, [](Axis& x) { return x.PositionPercent(); },
                  [](Axis& x, double v) { x.SetPositionPercent(v); });
  a.Enum<TVuzUnits>("PositionUnits", kUnits, muPercent, [](Axis& x) { return x.PositionUnits(); },
                    [](Axis& x, TVuzUnits v) { x.SetPositionUnits(v); });
  // The pen's entries lie one step deeper than the axis, for example under "LeftAxis.Axis" for the
  // left axis.
  StorePen(a.Sub<TChartPen>("Axis", [](Axis& x) { return &x.Axis(); }));
  StorePen(a.Sub<TChartPen>("Grid", [](Axis& x) { return &x.Grid(); }));
  a.Value<bool>("GridCentered", false, [](Axis& x) { return x.GridCentered(); },
                [](Axis& x, bool v) { x.SetGridCentered(v); });
  StorePen(a.Sub<TChartPen>("MinorGrid", [](Axis& x) { return &x.MinorGrid(); }));
  StorePen(a.Sub<TChartPen>("MinorTicks", [](Axis& x) { return &x.MinorTicks(); }));
  StorePen(a.Sub<TChartPen>("Ticks", [](Axis& x) { return &x.Ticks(); }));
  StorePen(a.Sub<TChartPen>("TicksInner", [](Axis& x) { return &x.TicksInner(); }));
  a.Value<int>("MinorTickCount", 3, [](Axis& x) { return x.MinorTickCount(); },
               [](Axis& x, int v) { x.SetMinorTickCount(v); });
  a.Value<int>("MinorTickLength", 2, [](Axis& x) { return x.MinorTickLength(); },
               [](Axis& x, int v) { x.SetMinorTickLength(v); });
  a.Value<int>("TickInnerLength", 0, [](Axis& x) { return x.TickInnerLength(); },
               [](Axis& x, int v) { x.SetTickInnerLength(v); });
  a.Value<int>("TickLength", 4, [](Axis& x) { return x.TickLength(); }, [](Axis& x, int v) { x.SetTickLength(v); });
  a.Value<bool>("TickOnLabelsOnly", true, [](Axis& x) { return x.TickOnLabelsOnly(); },
                [](Axis& x, bool v) { x.SetTickOnLabelsOnly(v); });
  a.Value<bool>("Labels", true, [](Axis& x) { return x.Labels(); }, [](Axis& x, bool v) { x.SetLabels(v); });
  StoreFont(a.Sub<TVuzFont>("LabelsFont", [](Axis& x) { return &x.LabelsFont(); }));
  a.Enum<TAxisLabelAlign>("LabelsAlign", kLabelAligns, alDefault, [](Axis& x) { return x.LabelsAlign(); },
                          [](Axis& x, TAxisLabelAlign v) { x.SetLabelsAlign(v); });
  a.Value<bool>("LabelsAlternate", false, [](Axis& x) { return x.LabelsAlternate(); },
                [](Axis& x, bool v) { x.SetLabelsAlternate(v); });
  a.Value<int>("LabelsAngle", 0, [](Axis& x) { return x.LabelsAngle(); }, [](Axis& x, int v) { x.SetLabelsAngle(v); });
  a.Value<bool>("LabelsOnAxis", true, [](Axis& x) { return x.LabelsOnAxis(); },
                [](Axis& x, bool v) { x.SetLabelsOnAxis(v); });
  a.Value<int>("LabelsSeparation", 10, [](Axis& x) { return x.LabelsSeparation(); },
               [](Axis& x, int v) { x.SetLabelsSeparation(v); });
  a.Value<int>("LabelsSize", 0, [](Axis& x) { return x.LabelsSize(); }, [](Axis& x, int v) { x.SetLabelsSize(v); });
  a.Enum<TAxisLabelStyle>("LabelStyle", kLabelStyles, talAuto, [](Axis& x) { return x.LabelStyle(); },
                          [](Axis& x, TAxisLabelStyle v) { x.SetLabelStyle(v); });
  a.Value<bool>("LabelsExponent", false, [](Axis& x) { return x.LabelsExponent(); },
                [](Axis& x, bool v) { x.SetLabelsExponent(v); });
  a.Value<bool>("LabelsMultiLine", false, [](Axis& x) { return x.LabelsMultiLine(); },
                [](Axis& x, bool v) { x.SetLabelsMultiLine(v); });
  // No fixed default is declared for this format, so the axis tells whether it has one to store;
  // the date format below is simply compared with the empty string.
  a.ValueWhen<std::string>("AxisValuesFormat", [](Axis& x) { return x.IsAxisValuesFormatStored(); },
                           [](Axis& x) { return x.AxisValuesFormat(); },
                           [](Axis& x, const std::string& v) { x.SetAxisValuesFormat(v); });
  a.Value<std::string>("DateTimeFormat", std::string(), [](Axis& x) { return x.DateTimeFormat(); },
                       [](Axis& x, const std::string& v) { x.SetDateTimeFormat(v); });
  a.Value<bool>("ExactDateTime", true, [](Axis& x) { return x.ExactDateTime(); },
                [](Axis& x, bool v) { x.SetExactDateTime(v); });
  a.Value<bool>("RoundFirstLabel", true, [](Axis& x) { return x.RoundFirstLabel(); },
                [](Axis& x, bool v) { x.SetRoundFirstLabel(v); });
  a.Value<int>("TitleSize", 0, [](Axis& x) { return x.TitleSize(); }, [](Axis& x, int v) { x.SetTitleSize(v); });
  auto title = a.Sub<TChartAxisTitle>("Title", [](Axis& x) { return &x.Title(); });
  title.Value<std::string>("Caption", std::string(), [](TChartAxisTitle& t) { return t.Caption(); },
                           [](TChartAxisTitle& t, const std::string& v) { t.SetCaption(v); });
  // The title's angle has a condition of its own and no declared default.
  title.ValueWhen<int>("Angle", [](TChartAxisTitle& t) { return t.IsAngleStored(); },
                       [](TChartAxisTitle& t) { return t.Angle(); }, [](TChartAxisTitle& t, int v) { t.SetAngle(v); });
  StoreShape(ShapeOf(title));
  // For a custom axis the labels become a list inside a list: label 0 with value 5 on custom axis
  // 1 ends up as "1.Items=ls0.Value=d5". This nesting is why list items escape their line feeds.
  StoreAxisItems(a);
}

// The same settings as for a standard axis but with an empty root path, since the index in each
// entry already says which axis is meant. The accessor gives null for an object that is not a
// TChartAxis.
const std::vector<TStoredProperty>& CustomAxisTable() {
  static const std::vector<TStoredProperty> table = [] {
    std::vector<TStoredProperty> out;
    StoreAxis(SubObject<Axis>(out, "", [](QObject& o) -> Axis* { return dynamic_cast<TChartAxis*>(&o); }));
    return out;
  }();
  return table;
}

void StoreCustomAxes(SubObject<Chart> c) {
  TStoredProperty p{"CustomAxes.Settings", TStoredType::List, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  p.get = [](QObject& o) -> std::optional<NativeValue> {
    Chart& chart = dynamic_cast<Chart&>(o);
    NativeList list;
    // The loop index written here is the place that "CustomHorizAxis" and "CustomVertAxis" of a
    // series refer to. An axis without entries is not lost, as "CustomAxes.Count" still makes it.
    for (int i = 0; i < chart.CustomAxes().Count(); ++i)
      AddEntries(list, i, chart.CustomAxes().GetAxis(i), CustomAxisTable());
    if (list.items.empty()) return std::nullopt;
    return list;
  };
  // The axes are made by "CustomAxes.Count", read before.
  p.set = [](QObject& o, const NativeValue& v, TStoredReading& reading) {
    Chart& chart = dynamic_cast<Chart&>(o);
    ReadEntries(v, "CustomAxes.Settings", CustomAxisTable(),
                [&chart](int index) -> QObject* {
                  // Unlike axis labels, axes are not made on demand: an index beyond the count
                  // gives null and the entry is refused. Negative ones have been turned down by
                  // ReadEntries.
                  if (index >= chart.CustomAxes().Count()) return nullptr;
                  return &chart.CustomAxes().GetAxis(index);
                },
                reading);
  };
  c.Out().push_back(std::move(p));
}

// The published forwarders of the chart and the legend, read under their own names.
void AddForwarderNames(std::vector<TStoredProperty>& out, std::size_t from) {
  // Each pair holds the start of a current name and the text that stands for it in an older one.
  // The rest of the name is carried over, so everything under "BackWall.Pen." is also read under
  // "Frame.".
  const std::pair<std::string, std::string> kForwarders[] = {{"BackWall.Pen.", "Frame."},
                                                              {"Legend.Symbol.Width", "Legend.ColorWidth"},
                                                              {"BackImage.Inside", "BackImageInside"},
                                                              {"BackImage.Mode", "BackImageMode"}};
  // Begins at from, so entries that were in the table before this call get no extra names. The
  // rfind with position 0 tests whether the name starts with the given text.
  for (std::size_t i = from; i < out.size(); ++i)
    for (const auto& [name, forwarder] : kForwarders)
      if (out[i].name.rfind(name, 0) == 0) out[i].legacyNames.push_back(forwarder + out[i].name.substr(name.size()));
}

}  // namespace

// Opens the "index.name=value" format to other source files, since AddEntries itself can be
// reached in this one alone.
void AddIndexedEntries(NativeList& list, int index, QObject& object, const std::vector<TStoredProperty>& table) {
  AddEntries(list, index, object, table);
}

// Needs the same kind of table that wrote the entries. The accessor gets an index of 0 or more and
// may make the object or return null to refuse the entry; left work goes into the caller's
// reading.
void ReadIndexedEntries(const NativeValue& value, const std::string& name, const std::vector<TStoredProperty>& table,
                        const std::function<QObject*(int)>& at, TStoredReading& reading) {
  ReadEntries(value, name, table, at, reading);
}

void AddChartStoredProperties(std::vector<TStoredProperty>& out) {
  // Remembers where the entries of this call begin; ChartProperties has put some in the table
  // already.
  const std::size_t from = out.size();
  // The empty path makes the names below start at the chart itself.
  SubObject<Chart> c(out, "", Self<Chart>());
  StorePanel(c);
  StoreView3D(c);
  StoreZoomAndScroll(c);
  StorePaging(c);
  StoreTitle(c, "Title", [](Chart& x) -> TChartTitle& { return x.Title(); });
  StoreTitle(c, "SubTitle", [](Chart& x) -> TChartTitle& { return x.SubTitle(); });
  StoreTitle(c, "Foot", [](Chart& x) -> TChartTitle& { return x.Foot(); });
  StoreTitle(c, "SubFoot", [](Chart& x) -> TChartTitle& { return x.SubFoot(); });
  StoreLegend(c);
  // The last argument of these four calls is the default visibility: the back, bottom and left
  // walls are shown, the right wall is hidden and is stored once it is visible.
  StoreWall(c, "BackWall", [](Chart& x) -> TCustomChartWall& { return x.BackWall(); }, true);
  StoreWall(c, "BottomWall", [](Chart& x) -> TCustomChartWall& { return x.BottomWall(); }, true);
  StoreWall(c, "LeftWall", [](Chart& x) -> TCustomChartWall& { return x.LeftWall(); }, true);
  StoreWall(c, "RightWall", [](Chart& x) -> TCustomChartWall& { return x.RightWall(); }, false);
  // The place of a name is the number given to Axis(i), so "LeftAxis" is axis 2. Reordering the
  // names alone would store each axis under another one's name.
  static const char* const kAxes[] = {"BottomAxis", "TopAxis", "LeftAxis", "RightAxis", "DepthAxis", "DepthTopAxis"};
  for (int i = 0; i < 6; ++i)
    StoreAxis(c.Sub<Axis>(kAxes[i], [i](Chart& x) -> Axis* { return x.Axis(i); }));
  StoreCustomAxes(c);
  // Has to come last, because it looks through the names of the entries added so far and would
  // miss later ones.
  AddForwarderNames(out, from);
}

}  // namespace tarv::chart::stored
