// The stored properties each chart tool class adds to those of every tool.
#include <cstdint>
#include <cstring>

#include "chart/chart_annotation_tool.h"
#include "chart/chart_axis_tools.h"
#include "chart/chart_draw_line_tool.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_image_tool.h"
#include "chart/chart_series_animation.h"
#include "chart/chart_value_tools.h"
#include "chart/stored_property_kinds.h"
#include "chart/stored_sub_object.h"

namespace tarv::chart::stored {

namespace stored_tools {

// StoredEnum is handed each of these tables together with the enum type it names, so a table and
// its enum have to be changed together. The array sizes are written out, so adding a name means
// raising the count as well.
constexpr std::array<const char*, 4> kColorLineStyleNames{"clCustom", "clMaximum", "clCenter", "clMinimum"};
constexpr std::array<const char*, 3> kCursorStyleNames{"cssHorizontal", "cssVertical", "cssBoth"};
constexpr std::array<const char*, 4> kNearestStyleNames{"hsNone", "hsCircle", "hsRectangle", "hsDiamond"};
constexpr std::array<const char*, 2> kMouseActionNames{"mtmMove", "mtmClick"};
constexpr std::array<const char*, 10> kTipStyleNames{
    "smsValue",        "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue", "smsLegend",
    "smsPercentTotal", "smsLabelPercentTotal", "smsXValue", "smsXY"};
constexpr std::array<const char*, 3> kArrowPositionNames{"aaStart", "aaEnd", "aaBoth"};
constexpr std::array<const char*, 3> kRotateStyleNames{"rsAll", "rsRotation", "rsElevation"};
// Shared by the rotate tool and the draw-line tool, which both store a TMouseButton under the name
// "Button".
constexpr std::array<const char*, 3> kButtonNames{"mbLeft", "mbRight", "mbMiddle"};
constexpr std::array<const char*, 4> kAnnotationPositionNames{"ppLeftTop", "ppLeftBottom", "ppRightTop",
                                                              "ppRightBottom"};
constexpr std::array<const char*, 3> kAnimationLoopNames{"salNo", "salOneWay", "salCircular"};

// Four doubles of 8 bytes and one style byte make 4 * 8 + 1 = 33, so a block for three lines is 99
// bytes long. The reader of "Lines" steps through the block by this size, so it must change
// together with what the writer appends.
constexpr std::size_t kDrawLineBytes = 33;

// Copies the bits of the double into an integer and appends them from the lowest byte up, so the
// stored order does not depend on the machine's own byte order. For example 1.0 has the bits
// 0x3FF0000000000000 and is appended as six zero bytes, then F0, then 3F.
void AppendDouble(std::string& out, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The inverse of AppendDouble: puts the eight bytes back together, lowest first, and copies the
// bits into a double. The caller must make sure that eight bytes can be read at p; the setter of
// "Lines" does so by checking the block's length first.
double ReadDouble(const char* p) {
  std::uint64_t bits = 0;
  // The step through unsigned char matters where char is signed: there the byte F0 would be -16
  // and widen to a number with all its upper bits set, which would spoil the bytes above it.
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

// Turns a getter such as &T::Pen into the accessor AddPen wants. Object is deduced from the
// getter, so one that returns a class derived from TChartPen works too, the pointer being
// converted on return. The getter is captured by value, so the lambda does not refer to this
// call's parameters. The cast to a reference throws std::bad_cast if the object is not a T.
template <class T, class Object>
void AddPenOf(std::vector<TStoredProperty>& out, const std::string& path, Object& (T::*of)()) {
  AddPen(out, path, [of](QObject& o) -> TChartPen* { return &(dynamic_cast<T&>(o).*of)(); });
}

// The same adapter as AddPenOf, for getters whose result is a TChartBrush or derives from it.
template <class T, class Object>
void AddBrushOf(std::vector<TStoredProperty>& out, const std::string& path, Object& (T::*of)()) {
  AddBrush(out, path, [of](QObject& o) -> TChartBrush* { return &(dynamic_cast<T&>(o).*of)(); });
}

// The value after a property's name is its default, here true. In this and the tables below it has
// to agree with the value a newly made tool starts with.
std::vector<TStoredProperty> CommonToolProperties() {
  using T = TVuzCustomTool;
  return {Stored<T, bool>("ShowInEditor", true, [](T& t) { return t.ShowInEditor(); },
                          [](T& t, bool v) { t.SetShowInEditor(v); })};
}

// Value is the one entry here marked TStoredWrite::Always; the others keep the usual write rule.
// It also has the only setter that does more than hand the value on, because SetValue and Style
// influence each other.
std::vector<TStoredProperty> ColorLineProperties() {
  using T = TColorLineTool;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<T, bool>("AllowDrag", true, [](T& t) { return t.AllowDrag; },
                                [](T& t, bool v) { t.AllowDrag = v; }));
  out.push_back(Stored<T, bool>("DragRepaint", false, [](T& t) { return t.DragRepaint; },
                                [](T& t, bool v) { t.DragRepaint = v; }));
  out.push_back(Stored<T, bool>("Draw3D", true, [](T& t) { return t.Draw3D(); }, [](T& t, bool v) { t.SetDraw3D(v); }));
  out.push_back(Stored<T, bool>("DrawBehind", false, [](T& t) { return t.DrawBehind(); },
                                [](T& t, bool v) { t.SetDrawBehind(v); }));
  out.push_back(Stored<T, bool>("NoLimitDrag", false, [](T& t) { return t.NoLimitDrag; },
                                [](T& t, bool v) { t.NoLimitDrag = v; }));
  out.push_back(StoredEnum<T, TColorLineStyle>("Style", kColorLineStyleNames, [](T& t) { return t.Style(); },
                                               [](T& t, TColorLineStyle v) { t.SetStyle(v); }, clCustom));
  // A read value keeps the read style; set by hand it makes the line custom.
  out.push_back(Stored<T, double>("Value", 0.0, [](T& t) { return t.Value(); },
                                  [](T& t, double v) {
                                    // The earlier flag is remembered and put back instead of being
                                    // cleared, so a tool that was already loading when its value
                                    // arrives is still loading afterwards.
                                    const bool loading = t.Loading;
                                    t.Loading = true;
                                    t.SetValue(v);
                                    t.Loading = loading;
                                  }, TStoredWrite::Always));
  AddPenOf<T>(out, "Pen", &T::Pen);
  return out;
}

// The band's fill, its limits and its two edge lines share one table. The edge lines contribute
// just their pens, under names of their own, so they do not clash with the band's "Pen".
std::vector<TStoredProperty> ColorBandProperties() {
  using T = TColorBandTool;
  std::vector<TStoredProperty> out;
  out.push_back(StoredColor<T>("Color", 0xFFFFFF, [](T& t) { return t.Color(); }, [](T& t, TColor v) { t.SetColor(v); }));
  out.push_back(Stored<T, int>("Cursor", 0, [](T& t) { return t.Cursor; }, [](T& t, int v) { t.Cursor = v; }));
  out.push_back(Stored<T, bool>("DrawBehind", true, [](T& t) { return t.DrawBehind(); },
                                [](T& t, bool v) { t.SetDrawBehind(v); }));
  out.push_back(Stored<T, bool>("DrawBehindAxes", false, [](T& t) { return t.DrawBehindAxes(); },
                                [](T& t, bool v) { t.SetDrawBehindAxes(v); }));
  out.push_back(Stored<T, double>("StartValue", 0.0, [](T& t) { return t.StartValue(); },
                                  [](T& t, double v) { t.SetStartValue(v); }));
  out.push_back(Stored<T, double>("EndValue", 0.0, [](T& t) { return t.EndValue(); },
                                  [](T& t, double v) { t.SetEndValue(v); }));
  // A value being read passes through Percent before it reaches the setter; the value being
  // written is taken from the tool as it stands.
  out.push_back(Stored<T, int>("Transparency", 0, [](T& t) { return t.Transparency(); },
                               [](T& t, int v) { t.SetTransparency(Percent(v, "Transparency")); }));
  out.push_back(Stored<T, bool>("ResizeStart", false, [](T& t) { return t.ResizeStart(); },
                                [](T& t, bool v) { t.SetResizeStart(v); }));
  out.push_back(Stored<T, bool>("ResizeEnd", false, [](T& t) { return t.ResizeEnd(); },
                                [](T& t, bool v) { t.SetResizeEnd(v); }));
  AddPenOf<T>(out, "Pen", &T::Pen);
  AddBrushOf<T>(out, "Brush", &T::Brush);
  // The gradient and the two edge pens below use handwritten accessors: AddPenOf and AddBrushOf
  // cover pens and brushes that a getter of the tool returns directly, while an edge pen is
  // reached in two steps, through StartLine() or EndLine().
  AddGradient(out, "Gradient", [](QObject& o) -> TCustomVuzGradient* { return &dynamic_cast<T&>(o).Gradient(); });
  AddPen(out, "StartLinePen", [](QObject& o) -> TChartPen* { return &dynamic_cast<T&>(o).StartLine().Pen(); });
  AddPen(out, "EndLinePen", [](QObject& o) -> TChartPen* { return &dynamic_cast<T&>(o).EndLine().Pen(); });
  return out;
}

// Adds the entries of one band under the given path; with "Band1" the names become
// "Band1.BackColor", "Band1.Transparency" and so on. The band argument picks the brush from the
// tool and is a plain function pointer, so each accessor can capture it by value and a caller may
// pass only a lambda without captures.
void AddBand(std::vector<TStoredProperty>& out, const std::string& path, TGridBandBrush& (*band)(TGridBandTool&)) {
  using T = TGridBandTool;
  out.push_back(StoredColor<T>(path + ".BackColor", clNone, [band](T& t) { return band(t).BackColor(); },
                               [band](T& t, TColor v) { band(t).SetBackColor(v); }));
  out.push_back(Stored<T, int>(path + ".Transparency", 0, [band](T& t) { return band(t).Transparency(); },
                               [band](T& t, int v) { band(t).SetTransparency(Percent(v, "Transparency")); }));
  // The band is itself a brush, so its brush entries go directly under the path, with no further
  // name between them.
  AddBrush(out, path, [band](QObject& o) -> TChartBrush* { return &band(dynamic_cast<T&>(o)); });
  AddGradient(out, path + ".Gradient",
              [band](QObject& o) -> TCustomVuzGradient* { return &band(dynamic_cast<T&>(o)).Gradient(); });
}

// Both bands get the same set of entries from AddBand, so a property added there appears for each
// of them.
std::vector<TStoredProperty> GridBandProperties() {
  std::vector<TStoredProperty> out;
  AddBand(out, "Band1", [](TGridBandTool& t) -> TGridBandBrush& { return t.Band1(); });
  AddBand(out, "Band2", [](TGridBandTool& t) -> TGridBandBrush& { return t.Band2(); });
  return out;
}

// Head width, length, position and size go through setters, while ScrollInverted and ScrollPercent
// are assigned directly as fields.
std::vector<TStoredProperty> AxisArrowProperties() {
  using T = TAxisArrowTool;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<T, int>("HeadWidth", 8, [](T& t) { return t.HeadWidth(); }, [](T& t, int v) { t.SetHeadWidth(v); }));
  out.push_back(Stored<T, int>("Length", 16, [](T& t) { return t.Length(); }, [](T& t, int v) { t.SetLength(v); }));
  out.push_back(StoredEnum<T, TAxisArrowToolPosition>("Position", kArrowPositionNames,
      [](T& t) { return t.Position(); }, [](T& t, TAxisArrowToolPosition v) { t.SetPosition(v); }, aaBoth));
  out.push_back(Stored<T, bool>("ScrollInverted", false, [](T& t) { return t.ScrollInverted; },
                                [](T& t, bool v) { t.ScrollInverted = v; }));
  out.push_back(Stored<T, int>("ScrollPercent", 10, [](T& t) { return t.ScrollPercent; },
                               [](T& t, int v) { t.ScrollPercent = v; }));
  out.push_back(Stored<T, int>("SizePercent", 50, [](T& t) { return t.SizePercent(); },
                               [](T& t, int v) { t.SetSizePercent(v); }));
  AddPenOf<T>(out, "Pen", &T::Pen);
  AddBrushOf<T>(out, "Brush", &T::Brush);
  return out;
}

// The axis arrow tool has a property of the same name, but the cast here is to TAxisScrollTool, so
// each table reads and writes the field of its own class.
std::vector<TStoredProperty> AxisScrollProperties() {
  using T = TAxisScrollTool;
  return {Stored<T, bool>("ScrollInverted", false, [](T& t) { return t.ScrollInverted; },
                          [](T& t, bool v) { t.ScrollInverted = v; })};
}

// Button, Inverted and Style are plain fields, so reading them assigns the value and calls no
// setter of the tool.
std::vector<TStoredProperty> RotateProperties() {
  using T = TRotateTool;
  std::vector<TStoredProperty> out;
  out.push_back(StoredEnum<T, TMouseButton>("Button", kButtonNames, [](T& t) { return t.Button; },
                                            [](T& t, TMouseButton v) { t.Button = v; }, mbLeft));
  out.push_back(Stored<T, bool>("Inverted", false, [](T& t) { return t.Inverted; }, [](T& t, bool v) { t.Inverted = v; }));
  out.push_back(StoredEnum<T, TRotateToolStyles>("Style", kRotateStyleNames, [](T& t) { return t.Style; },
                                                 [](T& t, TRotateToolStyles v) { t.Style = v; }, rsAll));
  AddPenOf<T>(out, "Pen", &T::Pen);
  return out;
}

// Style and UseSeriesZ are set through methods, the other values directly as fields. The tolerance
// defaults to 3 here but to 0 in the draw-line tool, so the two entries cannot share a default.
std::vector<TStoredProperty> CursorProperties() {
  using T = TCursorTool;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<T, int>("ClickTolerance", 3, [](T& t) { return t.ClickTolerance; },
                               [](T& t, int v) { t.ClickTolerance = v; }));
  out.push_back(Stored<T, bool>("FollowMouse", false, [](T& t) { return t.FollowMouse; },
                                [](T& t, bool v) { t.FollowMouse = v; }));
  out.push_back(Stored<T, bool>("Snap", false, [](T& t) { return t.Snap; }, [](T& t, bool v) { t.Snap = v; }));
  out.push_back(StoredEnum<T, TCursorToolStyle>("Style", kCursorStyleNames, [](T& t) { return t.Style(); },
                                                [](T& t, TCursorToolStyle v) { t.SetStyle(v); }, cssBoth));
  out.push_back(Stored<T, bool>("UseChartRect", false, [](T& t) { return t.UseChartRect; },
                                [](T& t, bool v) { t.UseChartRect = v; }));
  out.push_back(Stored<T, bool>("UseSeriesZ", false, [](T& t) { return t.UseSeriesZ(); },
                                [](T& t, bool v) { t.SetUseSeriesZ(v); }));
  AddPenOf<T>(out, "Pen", &T::Pen);
  return out;
}

// The tool has two pens, stored apart as "Pen" and "LinePen"; the brush has no such counterpart.
std::vector<TStoredProperty> NearestProperties() {
  using T = TNearestTool;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<T, bool>("DrawLine", true, [](T& t) { return t.DrawLine(); }, [](T& t, bool v) { t.SetDrawLine(v); }));
  out.push_back(Stored<T, bool>("FullRepaint", true, [](T& t) { return t.FullRepaint; },
                                [](T& t, bool v) { t.FullRepaint = v; }));
  out.push_back(Stored<T, int>("Size", 20, [](T& t) { return t.Size(); }, [](T& t, int v) { t.SetSize(v); }));
  out.push_back(StoredEnum<T, TNearestToolStyle>("Style", kNearestStyleNames, [](T& t) { return t.Style(); },
                                                 [](T& t, TNearestToolStyle v) { t.SetStyle(v); }, hsCircle));
  AddPenOf<T>(out, "Pen", &T::Pen);
  AddPenOf<T>(out, "LinePen", &T::LinePen);
  AddBrushOf<T>(out, "Brush", &T::Brush);
  return out;
}

// MouseAction goes through its setter, whereas Style is assigned directly.
std::vector<TStoredProperty> MarksTipProperties() {
  using T = TMarksTipTool;
  std::vector<TStoredProperty> out;
  out.push_back(StoredEnum<T, TMarkToolMouseAction>("MouseAction", kMouseActionNames,
      [](T& t) { return t.MouseAction(); }, [](T& t, TMarkToolMouseAction v) { t.SetMouseAction(v); }, mtmMove));
  out.push_back(StoredEnum<T, TSeriesMarksStyle>("Style", kTipStyleNames, [](T& t) { return t.Style; },
                                                 [](T& t, TSeriesMarksStyle v) { t.Style = v; }, smsLabel));
  return out;
}

// This table also serves TRectangleTool, which a dynamic_cast tells apart where its defaults
// differ. For AutoSize the cast gives null on a plain annotation, so the comparison is with true
// and the value is written when AutoSize is off. On a rectangle the comparison is with false and
// it is written when AutoSize is on.
std::vector<TStoredProperty> AnnotationProperties() {
  using T = TAnnotationTool;
  std::vector<TStoredProperty> out;
  // The rectangle tool starts without AutoSize: its own default.
  out.push_back(StoredWhen<T, bool>("AutoSize",
      [](T& t) { return t.AutoSize() != !dynamic_cast<TRectangleTool*>(&t); },
      [](T& t) { return t.AutoSize(); }, [](T& t, bool v) { t.SetAutoSize(v); }));
  // The starting cursor is -21 for a rectangle and 0 for other annotations. A rectangle whose
  // cursor is 0 is therefore written, while a plain annotation with 0 is not.
  out.push_back(StoredWhen<T, int>("Cursor",
      [](T& t) { return t.Cursor != (dynamic_cast<TRectangleTool*>(&t) ? -21 : 0); },
      [](T& t) { return t.Cursor; }, [](T& t, int v) { t.Cursor = v; }));
  out.push_back(StoredEnum<T, TAnnotationPosition>("Position", kAnnotationPositionNames,
      [](T& t) { return t.Position(); }, [](T& t, TAnnotationPosition v) { t.SetPosition(v); }, ppLeftTop));
  out.push_back(Stored<T, bool>("PercentUnits", false, [](T& t) { return t.PercentUnits(); },
                                [](T& t, bool v) { t.SetPercentUnits(v); }));
  out.push_back(Stored<T, std::string>("Text", std::string(), [](T& t) { return t.Text(); },
                                       [](T& t, const std::string& v) { t.SetText(v); }));
  out.push_back(Stored<T, int>("TextAlignment", 0, [](T& t) { return t.TextAlignment(); },
                               [](T& t, int v) { t.SetTextAlignment(v); }));
  // The box's size is its own only without AutoSize.
  out.push_back(StoredWhen<T, int>("Width", [](T& t) { return !t.AutoSize(); }, [](T& t) { return t.Width(); },
                                   [](T& t, int v) { t.SetWidth(v); }));
  // Written under the same condition as Width, so the two sizes are stored together or not at all.
  out.push_back(StoredWhen<T, int>("Height", [](T& t) { return !t.AutoSize(); }, [](T& t) { return t.Height(); },
                                   [](T& t, int v) { t.SetHeight(v); }));
  // The callout's values are reached through the tool's Callout() and carry its name as a prefix,
  // which keeps "Callout.Visible" and the positions apart from the tool's own properties.
  out.push_back(Stored<T, int>("Callout.XPosition", 0, [](T& t) { return t.Callout().XPosition(); },
                               [](T& t, int v) { t.Callout().SetXPosition(v); }));
  out.push_back(Stored<T, int>("Callout.YPosition", 0, [](T& t) { return t.Callout().YPosition(); },
                               [](T& t, int v) { t.Callout().SetYPosition(v); }));
  out.push_back(Stored<T, int>("Callout.ZPosition", 0, [](T& t) { return t.Callout().ZPosition(); },
                               [](T& t, int v) { t.Callout().SetZPosition(v); }));
  out.push_back(Stored<T, bool>("Callout.Visible", false, [](T& t) { return t.Callout().Visible(); },
                                [](T& t, bool v) { t.Callout().SetVisible(v); }));
  AddShape(out, "Shape", [](QObject& o) -> TVuzCustomShape* { return &dynamic_cast<T&>(o).Shape(); });
  AddPen(out, "Callout.Arrow", [](QObject& o) -> TChartPen* { return &dynamic_cast<T&>(o).Callout().Arrow(); });
  return out;
}

// The three values are plain fields. ImageTransparency has no setter that could check it, so
// Percent is applied before the assignment.
std::vector<TStoredProperty> ImageProperties() {
  using T = TChartImageTool;
  return {Stored<T, bool>("FlipHorizontal", false, [](T& t) { return t.FlipHorizontal; },
                          [](T& t, bool v) { t.FlipHorizontal = v; }),
          Stored<T, bool>("FlipVertical", false, [](T& t) { return t.FlipVertical; },
                          [](T& t, bool v) { t.FlipVertical = v; }),
          Stored<T, int>("ImageTransparency", 0, [](T& t) { return t.ImageTransparency; },
                         [](T& t, int v) { t.ImageTransparency = Percent(v, "ImageTransparency"); })};
}

// A draw-line as the object its table reaches.
struct DrawLineHolder : QObject {
  // Not owned: it points at a line in the tool's Lines() and must be set before the table's
  // accessors use the holder. The holder exists because those accessors take a QObject.
  TDrawLine* line = nullptr;
};

// A line's own pen. "Pen" is written for every line that has one: reading it makes
// the pen at its class defaults, which the values after it change.
const std::vector<TStoredProperty>& DrawLinePenTable() {
  // Built once, on the first call, by a lambda that runs at once; later calls return a reference
  // to the same table.
  static const std::vector<TStoredProperty> table = [] {
    std::vector<TStoredProperty> out;
    // The empty path makes the entry names start at "Pen", without a prefix for the line itself.
    SubObject<TDrawLine> line(out, "", [](QObject& o) { return dynamic_cast<DrawLineHolder&>(o).line; });
    line.Add("Pen", TStoredType::Bool, std::nullopt,
             [](TDrawLine& l) -> std::optional<NativeValue> {
               // A line without a pen of its own gives no value at all, rather than false.
               if (!l.HasPen()) return std::nullopt;
               return true;
             },
             [](TDrawLine& l, const NativeValue& v, const std::string& n) {
               // A stored false takes the line's own pen away, which is the state the getter
               // reports by giving no value.
               if (!FromNative<bool>(v, n)) return l.ClearPen();
               // Assigning a fresh TChartPen also resets a pen the line already had, so no earlier
               // setting shows through where the stored data leaves a value out.
               l.Pen().Assign(TChartPen());
             });
    // These entries must stay behind the "Pen" flag, whose setter resets the pen and would wipe
    // out values read before it. The accessor asks HasPen() first and gives null for a line
    // without its own pen, so that looking at a line does not call Pen() on it.
    StorePen(line.Sub<TChartPen>("Pen", [](TDrawLine& l) -> TChartPen* { return l.HasPen() ? &l.Pen() : nullptr; }));
    return out;
  }();
  return table;
}

// Beside its plain values the tool stores its lines in two entries: "Lines" holds coordinates and
// styles as one block, and "Lines.Settings" holds the pens by line index. The second means nothing
// without the first, so their order in the table matters.
std::vector<TStoredProperty> DrawLineProperties() {
  using T = TDrawLineTool;
  std::vector<TStoredProperty> out;
  out.push_back(StoredEnum<T, TMouseButton>("Button", kButtonNames, [](T& t) { return t.Button; },
                                            [](T& t, TMouseButton v) { t.Button = v; }, mbLeft));
  out.push_back(Stored<T, int>("ClickTolerance", 0, [](T& t) { return t.ClickTolerance; },
                               [](T& t, int v) { t.ClickTolerance = v; }));
  out.push_back(Stored<T, bool>("EnableDraw", true, [](T& t) { return t.EnableDraw; },
                                [](T& t, bool v) { t.EnableDraw = v; }));
  out.push_back(Stored<T, bool>("EnableSelect", true, [](T& t) { return t.EnableSelect(); },
                                [](T& t, bool v) { t.SetEnableSelect(v); }));
  out.push_back(Stored<T, bool>("SelectNewLines", true, [](T& t) { return t.SelectNewLines; },
                                [](T& t, bool v) { t.SelectNewLines = v; }));
  // The lines as a block: X0, Y0, X1, Y1 (8-byte doubles, little-endian) and the style (1 byte) each.
  TStoredProperty lines{"Lines", TStoredType::Binary, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  lines.get = [](QObject& o) -> std::optional<NativeValue> {
    T& t = dynamic_cast<T&>(o);
    // A tool without lines gives no value, so no empty block is stored for it.
    if (t.Lines().Count() == 0) return std::nullopt;
    std::string block;
    for (int i = 0; i < t.Lines().Count(); ++i) {
      const TDrawLine& l = t.Lines().Item(i);
      // This order must match the order in which the setter passes the four numbers to Add.
      for (const double d : {l.X0(), l.Y0(), l.X1(), l.Y1()}) AppendDouble(block, d);
      // The style is cut down to a single byte, which the setter compares with dlVertParallel, the
      // highest style it accepts.
      block.push_back(static_cast<char>(l.Style()));
    }
    return NativeBinary{block};
  };
  // The whole block is checked before the tool is touched, so a wrong length or style is found
  // while the existing lines are still in place.
  lines.set = [](QObject& o, const NativeValue& v, TStoredReading&) {
    const NativeBinary* b = std::get_if<NativeBinary>(&v);
    // A block of 66 bytes holds two lines, while 70 leaves a remainder of 4 and is refused. An
    // empty block passes and leaves the tool without lines. WrongValue must not return, because b
    // is used right after this check.
    if (!b || b->bytes.size() % kDrawLineBytes != 0) WrongValue("Lines");
    // The style is the last byte of each record, at offset 32 after the four doubles. It is
    // compared as unsigned because a byte such as FF could otherwise count as -1 and slip under
    // the upper limit.
    for (std::size_t i = 0; i < b->bytes.size(); i += kDrawLineBytes)
      if (static_cast<unsigned char>(b->bytes[i + 32]) > dlVertParallel) WrongValue("Lines");
    T& t = dynamic_cast<T&>(o);
    // The stored lines replace those the tool has; without this they would be added to them.
    t.Lines().Clear();
    for (std::size_t i = 0; i < b->bytes.size(); i += kDrawLineBytes) {
      const char* p = b->bytes.data() + i;
      // The doubles lie at offsets 0, 8, 16 and 24 of the record, and the style at 32. For the
      // second line the record starts at byte 33 and its style is byte 65 of the block. Add
      // returns the new line, so the style is set on that one.
      t.Lines().Add(ReadDouble(p), ReadDouble(p + 8), ReadDouble(p + 16), ReadDouble(p + 24))
          .SetStyle(static_cast<TDrawLineStyle>(p[32]));
    }
  };
  out.push_back(std::move(lines));
  // The lines' own pens, after the lines they belong to.
  TStoredProperty pens{"Lines.Settings", TStoredType::List, std::nullopt, TStoredWrite::WhenSet, {}, {}, {}, {}};
  // One holder serves all the lines: it is pointed at each in turn before the line's entries are
  // added under its index. That index is what leads the pen back to its line when the list is
  // read.
  pens.get = [](QObject& o) -> std::optional<NativeValue> {
    T& t = dynamic_cast<T&>(o);
    NativeList list;
    DrawLineHolder holder;
    for (int i = 0; i < t.Lines().Count(); ++i) {
      holder.line = &t.Lines().Item(i);
      AddIndexedEntries(list, i, holder, DrawLinePenTable());
    }
    // If no line contributed an entry, the property gives no value instead of an empty list.
    if (list.items.empty()) return std::nullopt;
    return list;
  };
  // Changes lines that already exist and creates none, so "Lines" has to be read first. The lookup
  // returns the same holder each time, pointed at another line, so its result holds only until the
  // next lookup.
  pens.set = [](QObject& o, const NativeValue& v, TStoredReading& reading) {
    T& t = dynamic_cast<T&>(o);
    DrawLineHolder holder;
    ReadIndexedEntries(v, "Lines.Settings", DrawLinePenTable(),
                       [&](int index) -> QObject* {
                         // Indexes count from 0, so with two lines an index of 2 has no line and
                         // the lookup answers with null.
                         if (index >= t.Lines().Count()) return nullptr;
                         holder.line = &t.Lines().Item(index);
                         return &holder;
                       },
                       reading);
  };
  out.push_back(std::move(pens));
  // This is the pen of the tool itself; the pens of single lines are kept in "Lines.Settings".
  AddPenOf<T>(out, "Pen", &T::Pen);
  return out;
}

// Every value here is a plain field, so reading assigns it and calls no setter of the animation
// tool.
std::vector<TStoredProperty> AnimationProperties() {
  using T = TSeriesAnimationTool;
  std::vector<TStoredProperty> out;
  out.push_back(Stored<T, int>("DrawEvery", 0, [](T& t) { return t.DrawEvery; }, [](T& t, int v) { t.DrawEvery = v; }));
  out.push_back(StoredEnum<T, TSeriesAnimationLoop>("Loop", kAnimationLoopNames, [](T& t) { return t.Loop; },
                                                    [](T& t, TSeriesAnimationLoop v) { t.Loop = v; }, salNo));
  out.push_back(Stored<T, bool>("StartAtMin", true, [](T& t) { return t.StartAtMin; },
                                [](T& t, bool v) { t.StartAtMin = v; }));
  out.push_back(Stored<T, double>("StartValue", 0.0, [](T& t) { return t.StartValue; },
                                  [](T& t, double v) { t.StartValue = v; }));
  out.push_back(Stored<T, int>("Steps", 100, [](T& t) { return t.Steps; }, [](T& t, int v) { t.Steps = v; }));
  return out;
}

}  // namespace stored_tools

// Pairs a type test with the table for that type and appends the pairs to out, keeping what the
// list already holds. A new tool class with stored properties needs its own line here.
void AddToolStoredClasses(std::vector<StoredClass>& out) {
  using namespace stored_tools;
  // The accessors in a table cast the object to the table's class, so each test must name the same
  // class as the function beside it uses.
  out.push_back({&IsA<TVuzCustomTool>, CommonToolProperties()});
  out.push_back({&IsA<TColorLineTool>, ColorLineProperties()});
  out.push_back({&IsA<TColorBandTool>, ColorBandProperties()});
  out.push_back({&IsA<TGridBandTool>, GridBandProperties()});
  out.push_back({&IsA<TAxisArrowTool>, AxisArrowProperties()});
  out.push_back({&IsA<TAxisScrollTool>, AxisScrollProperties()});
  out.push_back({&IsA<TRotateTool>, RotateProperties()});
  out.push_back({&IsA<TCursorTool>, CursorProperties()});
  out.push_back({&IsA<TNearestTool>, NearestProperties()});
  out.push_back({&IsA<TMarksTipTool>, MarksTipProperties()});
  // TRectangleTool has no line of its own; the annotation table takes care of it and its different
  // defaults.
  out.push_back({&IsA<TAnnotationTool>, AnnotationProperties()});
  out.push_back({&IsA<TChartImageTool>, ImageProperties()});
  out.push_back({&IsA<TDrawLineTool>, DrawLineProperties()});
  out.push_back({&IsA<TSeriesAnimationTool>, AnimationProperties()});
}

}  // namespace tarv::chart::stored
