/*
 * Adds titles, walls and a legend to the axis panel and settles the order in which they are
 * painted. The parts share ChartRectangle: a title without a custom position is placed in what is
 * left of it, then cuts its own height off, so painting order is also layout order.
 * DrawTitlesAndLegend runs twice, first for automatically placed parts and later for custom ones.
 * DrawWalls paints the walls behind the series, and the second title pass ends with
 * DrawFrontParts, which paints the side and back walls turned to the viewer. Presses are answered
 * from the bounds the last painting stored.
 */
#include "chart/chart.h"

#include <algorithm>
#include <cstdlib>

#include "chart/core/chart_texts.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

// ---- Titles.

TChartTitle::TChartTitle(TCustomChart* chart, bool onTop)
    : TVuzCustomShapePosition(chart), chart_(chart), onTop_(onTop) {
  SetDefaultTransparent(true);
  Font().InitDefaults(clBlue, 0);
}

TChartFootTitle::TChartFootTitle(TCustomChart* chart) : TChartTitle(chart, false) {
  // The base constructor has already set blue as the default; this second call replaces it, so it
  // must stay in the body.
  Font().InitDefaults(clRed, fsItalic);
}

void TChartTitle::SetText(std::vector<std::string> lines) {
  // Setting the same lines again costs no repaint.
  if (lines == text_) return;
  text_ = std::move(lines);
  RepaintParent();
}

// A bevel wins over the pen. A visible pen whose colour is clDefault counts as no frame and gives
// 0.
int TChartTitle::FrameWidth() const {
  if (Bevel() != bvNone) return BevelWidth();
  return Pen().Visible() && Pen().Color() != clDefault ? Pen().Width() : 0;
}

bool TChartTitle::ContainsPoint(int x, int y) const {
  // All four edges belong to the title: with Left 10 and Right 50, both x 10 and x 50 hit.
  return Visible() && drawn_ && x >= ShapeBounds.Left && x <= ShapeBounds.Right && y >= ShapeBounds.Top &&
         y <= ShapeBounds.Bottom;
}

// Which chart the title belongs to, whether it is a top title and whether it was drawn stay its
// own.
void TChartTitle::Assign(const TChartTitle& other) {
  adjustFrame_ = other.adjustFrame_;
  alignment_ = other.alignment_;
  text_ = other.text_;
  TVuzCustomShapePosition::Assign(other);
}

void TChartTitle::PaintTitle() {
  // A title not drawn has no bounds a press could hit.
  drawn_ = false;
  if (!Visible() || text_.empty() || !chart_) return;
  drawn_ = true;
  TCustomChart& c = *chart_;
  TVuzCanvas& canvas = c.Canvas();
  const int f = FrameWidth();
  const int lines = static_cast<int>(text_.size());
  // A reference, so each change below stays in ShapeBounds. ContainsPoint reads it later, and a
  // custom-placed title starts from its kept Left and Top at the next painting.
  TRect& b = ShapeBounds;
  if (!CustomPosition()) {
    b = c.ChartRectangle;
    if (onTop_) b.Top += f;
  }
  // The font has to be selected before FontHeight and TextWidth measure with it.
  canvas.UseFont(Font());
  canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
  const int h = canvas.FontHeight();
  // A foot grows upwards from the bottom of the chart rectangle, but a custom-placed one grows
  // down from its Top like any other title.
  if (onTop_ || CustomPosition())
    b.Bottom = b.Top + lines * h;
  else
    b.Top = b.Bottom - lines * h;
  // Puts the frame around the text. For a top title this undoes the earlier shift by f: with Top
  // 10, f 2 and two lines of 15, the text takes 12 to 42 and the bounds become 10 to 44.
  if (!CustomPosition()) b = {b.Left - f, b.Top - f, b.Right + f, b.Bottom + f};
  // The width of one "W" is the side margin, half of it on each side of the text.
  const int w = canvas.TextWidth("W");
  if (adjustFrame_) {
    int widest = 0;
    for (const std::string& line : text_) widest = std::max(widest, canvas.TextWidth(line));
    const int width = w + f + widest;
    switch (alignment_) {
      case taLeftJustify: b.Right = b.Left + width; break;
      case taRightJustify: b.Left = b.Right - width; break;
      case taCenter: {
        // A custom title has only its Left as a fixed point, so Right is derived first and
        // centring then leaves the title where it is. An automatic one is centred in the chart's
        // width: bounds 0 to 400 and width 100 give 150 to 250.
        if (CustomPosition()) b.Right = b.Left + width;
        const int centre = (b.Left + b.Right) / 2;
        b.Left = centre - width / 2;
        b.Right = centre + width / 2;
        break;
      }
    }
  }
  DrawAtBounds();
  canvas.UseFont(Font());
  canvas.SetBkMode(TRANSPARENT);
  canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
  if (TextFormat() == ttfHtml) {
    // HTML text goes out in one call with the lines joined by carriage returns; its x ignores
    // alignment_ and starts half a "W" from the left edge.
    std::string all;
    for (size_t i = 0; i < text_.size(); ++i) all += (i ? "\r" : "") + text_[i];
    canvas.TextOutHtml(b.Left + w / 2, onTop_ ? b.Top + f : b.Bottom - h - f, all, true);
  } else {
    for (int i = 0; i < lines; ++i) {
      const std::string& line = text_[static_cast<size_t>(i)];
      int x = 0;
      switch (alignment_) {
        case taLeftJustify: x = b.Left + w / 2; break;
        case taRightJustify: x = b.Right - canvas.TextWidth(line) - w / 2; break;
        case taCenter: x = (b.Left + b.Right) / 2 - canvas.TextWidth(line) / 2; break;
      }
      // A foot's first line is its lowest.
      const int y = onTop_ ? b.Top + i * h + f : b.Bottom - h - (i * h + f);
      canvas.TextOut(x, y, line);
    }
  }
  // A title placed by hand, or a chart whose rectangle is fixed, takes no room from the plot.
  if (CustomPosition() || c.CustomRectangle) return;
  // With no frame or shadow, one line of height 15 at Top 0 moves the chart rectangle's top to 20.
  // A shadow counts only when the title is opaque.
  int gap = 5 + f;
  if (!Transparent() && Shadow()) gap += Shadow()->VertSize();
  if (onTop_)
    c.ChartRectangle.Top = b.Bottom + gap;
  else
    c.ChartRectangle.Bottom = b.Bottom - gap - lines * h;
  c.UpdateChartRect();
}

// ---- Walls.

TCustomChartWall::TCustomChartWall(TCustomChart* chart, TColor color)
    : TVuzCustomShape(chart), defaultColor_(color) {
  SetColor(color);
}

void TCustomChartWall::Assign(const TCustomChartWall& other) {
  // defaultColor_ is not copied: it stays the one this wall was constructed with.
  autoHide_ = other.autoHide_;
  dark3D_ = other.dark3D_;
  size_ = other.size_;
  TVuzCustomShape::Assign(other);
}

TChartBackWall::TChartBackWall(TCustomChart* chart) : TChartWall(chart, clSilver) {
  SetDefaultTransparent(true);
}

TChartRightWall::TChartRightWall(TCustomChart* chart) : TChartWall(chart, clSilver) {
  TVuzCustomShapeBrushPen::SetVisible(false);
}

TChartWalls::TChartWalls(TCustomChart* chart)
    : back_(chart),
      bottom_(chart, clWhite),
      chart_(chart),
      left_(chart, 0x80FFFF),
      right_(chart) {}

// Turns the chart's common switch, not the walls' own flags. Drawing asks for both, so a wall
// hidden by itself, as the right one is at first, stays hidden.
void TChartWalls::SetAllVisible(bool visible) { chart_->SetView3DWalls(visible); }

void TChartWalls::SetAllSizes(int size) {
  left_.SetSize(size);
  right_.SetSize(size);
  back_.SetSize(size);
  bottom_.SetSize(size);
}

void TChartWalls::Assign(const TChartWalls& other) {
  back_.Assign(other.back_);
  bottom_.Assign(other.bottom_);
  left_.Assign(other.left_);
  right_.Assign(other.right_);
}

// ---- Chart.

TCustomChart::TCustomChart(QWidget* parent) : TCustomAxisPanel(parent) {
  // Painting uses the titles, walls and legend without null checks, so repaints stay off until the
  // last of them exists.
  SetRepaintEnabled(false);
  title_ = std::make_unique<TChartTitle>(this, true);
  subTitle_ = std::make_unique<TChartTitle>(this, true);
  foot_ = std::make_unique<TChartFootTitle>(this);
  subFoot_ = std::make_unique<TChartFootTitle>(this);
  walls_ = std::make_unique<TChartWalls>(this);
  SetView3DWalls(true);
  legend_ = std::make_unique<TCustomChartLegend>(this);
  SetRepaintEnabled(true);
}

TCustomChart::~TCustomChart() {
  // From here on the parts disappear one by one, and a repaint would reach one already gone.
  SetRepaintEnabled(false);
  // Tools (the legend's scroll bar) let go of the legend before it goes.
  Tools().Clear();
  subTitle_.reset();
  title_.reset();
  subFoot_.reset();
  foot_.reset();
  walls_.reset();
  legend_.reset();
}

PanelSeries* FirstActiveSeries(const TCustomAxisPanel& chart) {
  // The first in list order wins; null when no series is active.
  for (PanelSeries* s : chart.SeriesList())
    if (s->Active()) return s;
  return nullptr;
}

void TCustomChart::ApplyColorPalette(int index) {
  ColorPalette = ColorPaletteColors(index);
  colorPaletteIndex_ = index;
  const PanelSeriesList& list = SeriesList();
  // Colours go by place in the list, inactive series included, and replace whatever colour a
  // series had.
  for (size_t i = 0; i < list.size(); ++i)
    list[i]->SetSeriesColor(PaletteColorAt(static_cast<int>(i)));
  Invalidate();
}

std::string TCustomChart::AxisCaptionOrDefault(const TChartAxisCore& axis) const {
  if (!axis.Title().Caption().empty()) return axis.Title().Caption();
  // The depth axes are recognised by address before the sides are asked, since Horizontal and
  // OtherSide tell apart only the other four captions.
  if (&axis == &DepthAxis()) return Text(EngineText::DepthRight);
  if (&axis == &DepthTopAxis()) return Text(EngineText::DepthTop);
  if (axis.Horizontal()) return Text(axis.OtherSide() ? EngineText::TopAxis : EngineText::BottomAxis);
  return Text(axis.OtherSide() ? EngineText::RightAxis : EngineText::LeftAxis);
}

std::string TCustomChart::LegendTextOf(PanelSeries* series, int index) {
  // A negative index, no series, or a series that offers no legend items gives an empty text.
  if (index < 0 || !series) return {};
  auto* items = dynamic_cast<ChartLegendSeries*>(series);
  if (!items) return {};
  std::string text = items->LegendItemText(index, legend_->TextStyle());
  // Keeps the item on one line: "A\rB" becomes "A B".
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

std::string TCustomChart::FormattedLegendText(int index) {
  std::string text = legend_->ItemText(index);
  // The handler gets the finished text and may replace it before it is returned.
  if (OnGetLegendText) OnGetLegendText(*this, legend_->ResolvedStyle(), index, text);
  return text;
}

TColor TCustomChart::GetBackgroundColor() const {
  const TChartBackWall& back = walls_->Back();
  // A transparent back wall lets the panel show through, so the panel's colour is the background
  // then.
  return back.Transparent() ? Color() : back.Color();
}

int TCustomChart::WallSizeForAxis(const TChartAxisCore& axis) const {
  if (!View3D() || !View3DWalls()) return 0;
  // The back wall answers for axes that have no wall of their own, such as the top and depth axes.
  const TCustomChartWall* wall = &walls_->Back();
  if (&axis == &LeftAxis()) wall = &walls_->Left();
  if (&axis == &BottomAxis()) wall = &walls_->Bottom();
  if (&axis == &RightAxis()) wall = &walls_->Right();
  return wall->Visible() ? wall->Size() : 0;
}

void TCustomChart::DrawLegendShapeRect(const TRect& rect) {
  TVuzGradient& g = legend_->Symbol().Gradient();
  if (g.Visible()) {
    // The end colour is the item's only for this fill: no repaint.
    const TColor keep = g.EndColor();
    TNotifyEvent notify = g.OnChange();
    g.SetOnChange({});
    // The caller must have set the canvas brush to the item's colour beforehand.
    g.SetEndColor(Canvas().Brush().color);
    g.FillRect(Canvas(), rect, 0);
    // The colour is restored before the handler; the other way round, restoring it would notify.
    g.SetEndColor(keep);
    g.SetOnChange(std::move(notify));
    return;
  }
  TCustomAxisPanel::DrawLegendShapeRect(rect);
}

void TCustomChart::TakenSeriesColors(bool checkBackground, const PanelSeries* series,
                                     std::unordered_set<TColor>& taken) {
  TCustomAxisPanel::TakenSeriesColors(checkBackground, series, taken);
  // The back wall's colour counts as taken even while the wall is transparent.
  if (checkBackground) taken.insert(walls_->Back().Color());
}

void TCustomChart::DrawLegendIfAny() { legend_->PaintLegend(); }

// ---- Press answers.

int TCustomChart::LegendItemAt(int x, int y, bool customPosition) {
  // A legend that does not draw keeps the layout of its last drawing: no item.
  if (!legend_->WillDraw() || legend_->CustomPosition() != customPosition) return -1;
  return legend_->ItemAtPoint(x, y);
}

TChartClickedPartStyle TCustomChart::TitleAt(int x, int y) {
  // Where titles overlap, the first in this order gets the press.
  for (TChartClickedPartStyle part : {cpTitle, cpSubTitle, cpFoot, cpSubFoot})
    if (TitleOfPart(part)->ContainsPoint(x, y)) return part;
  return cpNone;
}

TChartTitle* TCustomChart::TitleOfPart(TChartClickedPartStyle part) {
  switch (part) {
    case cpTitle: return title_.get();
    case cpSubTitle: return subTitle_.get();
    case cpFoot: return foot_.get();
    case cpSubFoot: return subFoot_.get();
    // Null for parts that are not titles, so callers passing other parts must check.
    default: return nullptr;
  }
}

bool TCustomChart::LegendItemClick(int item, TShiftState shift, int x, int y) {
  (void)shift, (void)x, (void)y;
  return legend_->ClickCheckBox(item);
}

PanelSeries* TCustomChart::LegendItemSeries(int item) {
  // The series the legend shows at that place: the listed series, or the one
  // whose values it lists.
  if (legend_->ResolvedStyle() == lsValues) return legend_->ValueSeries();
  return legend_->SeriesItem(item);
}

namespace {
// No active series, or an active series drawn on axes.
bool UsesAxes(const TCustomAxisPanel& chart) {
  bool anyActive = false;
  for (PanelSeries* s : chart.SeriesList()) {
    if (!s->Active()) continue;
    anyActive = true;
    if (s->UsesAxes()) return true;
  }
  // An empty chart, or one with only inactive series, still shows walls and axes; one whose active
  // series all do without axes does not.
  return !anyActive;
}
// Twice the signed area of the chart box's side at x from the front to the depth:
// positive when the side's outer face is turned to the viewer on the right.
long long SideArea(const TCanvas3D& canvas, int x, int top, int bottom, int depth) {
  // The corners go round the side in turn: front top, deep top, deep bottom, front bottom. The
  // sign of the area depends on this order.
  const TPoint p[4] = {canvas.ProjectPoint(x, top, 0), canvas.ProjectPoint(x, top, depth),
                       canvas.ProjectPoint(x, bottom, depth), canvas.ProjectPoint(x, bottom, 0)};
  return TwiceSignedArea(p, 4);
}
}  // namespace

void TCustomChart::DrawTitlesAndLegend(bool firstPass) {
  TCanvas3D& canvas = Canvas();
  {
    // Titles and legend are drawn flat.
    canvas.SuspendRotation();
    // Rotation resumes however the block is left, and before DrawFrontParts, which needs it for
    // the projected walls.
    const Finally resume([&] { canvas.ResumeRotation(); });
    auto titles = [&] {
      for (TChartTitle* t : {title_.get(), subTitle_.get(), static_cast<TChartTitle*>(foot_.get()),
                             static_cast<TChartTitle*>(subFoot_.get())})
        if (t->CustomPosition() != firstPass) t->PaintTitle();
    };
    const bool legendDraws = legend_->WillDraw();
    if (firstPass) {
      if (legend_->CustomPosition() || !legendDraws) {
        titles();
      } else if (legend_->IsVerticalLayout()) {
        DrawLegendIfAny();
        titles();
      } else {
        titles();
        DrawLegendIfAny();
      }
    } else {
      if (legend_->CustomPosition() && legendDraws) DrawLegendIfAny();
      titles();
    }
  }
  if (!firstPass) DrawFrontParts();
}

void TCustomChart::DrawFrontParts() {
  if (!View3D() || !UsesAxes(*this)) return;
  const TRect& r = ChartRectangle;
  TCanvas3D& canvas = Canvas();
  // DrawWalls left this wall out because it faces the viewer, so it is painted here over the
  // series. With AutoHide it is painted in neither place. The axis follows, to lie on top of the
  // wall.
  if (SideArea(canvas, r.Right, r.Top, r.Bottom, DepthX3D) > 0) {
    TChartRightWall& wall = walls_->Right();
    if (View3DWalls() && wall.Visible() && !wall.AutoHide()) DrawWall(wall, 3);
    if (RightAxis().AxisShown()) DrawAxis(RightAxis());
  }
  if (SideArea(canvas, r.Left, r.Top, r.Bottom, DepthX3D) < 0) {
    TChartWall& wall = walls_->Left();
    if (View3DWalls() && wall.Visible() && !wall.AutoHide()) DrawWall(wall, 1);
    if (LeftAxis().AxisShown()) DrawAxis(LeftAxis());
  }
  // Here the wall comes after the axes, unlike at the sides, and is painted over them.
  if (IsFaceVisible(DepthX3D)) {
    if (TopAxis().AxisShown()) DrawAxis(TopAxis());
    if (BottomAxis().AxisShown()) DrawAxis(BottomAxis());
    TChartBackWall& wall = walls_->Back();
    if (View3DWalls() && wall.Visible() && !wall.AutoHide()) DrawWall(wall, 0);
  }
}

void TCustomChart::CalcWallsRect() {
  TCustomAxisPanel::CalcWallsRect();
  if (!View3D() || !View3DOptions().Orthogonal() || CustomRectangle) return;
  // Without axes no back wall is drawn, so its thickness takes no room.
  const int s = UsesAxes(*this) ? walls_->Back().Size() : 0;
  TRect& r = ChartRectangle;
  if (View3DOptions().OrthoAngle() <= 90) {
    // Makes room for the depth on the side it leans to. With DepthX3D 20, a back wall of 3 and a
    // visible right wall of 4, Right moves in by 20 + 3 + 4 + 1 = 28.
    r.Right -= std::abs(DepthX3D) + s;
    if (walls_->Right().Visible()) r.Right -= walls_->Right().Size() + 1;
  } else {
    r.Left += std::abs(DepthX3D) + s;
    if (walls_->Left().Visible()) r.Left += walls_->Left().Size() + 1;
  }
  r.Top += s + std::abs(DepthY3D);
  UpdateChartRect();
}

// `which` picks the geometry: 0 back, 1 left, 2 bottom, 3 right. It must match the wall passed,
// since colours and size come from `wall` alone.
void TCustomChart::DrawWall(TCustomChartWall& wall, int which) {
  TCanvas3D& canvas = Canvas();
  const TRect& r = ChartRectangle;
  canvas.UsePen(wall.Pen());
  if (wall.Transparent())
    canvas.SetBrushStyle(bsClear);
  else
    canvas.UseBrush(wall.Brush(), wall.Color());
  const int depth = DepthX3D;
  const int size = wall.Size();
  // Stays null for an opaque wall. Otherwise everything drawn until FinishTransparency at the end
  // belongs to the blend, so no case may return early.
  std::unique_ptr<TVuzBlend> blend;
  if (wall.Transparency() > 0) blend = canvas.StartTransparency(r, wall.Transparency());
  const bool gradient = wall.HasGradient() && wall.Gradient().Visible() && !wall.Transparent();
  switch (which) {
    case 0: {  // back
      if (!View3D()) {
        const TRect face{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
        if (gradient) {
          wall.Gradient().FillRect(canvas, face, 0);
          // The brush is cleared so that the rectangle drawn next adds only the outline and leaves
          // the gradient visible.
          canvas.SetBrushStyle(bsClear);
        }
        canvas.DrawRect(face);
      } else if (size == 0) {
        canvas.RectAtZ(r, depth);
      } else {
        // The cube reaches out by the thickness of the left and bottom walls to close the corners:
        // Left 100 with a left wall of 5 starts it at 95.
        canvas.DrawCube(r.Left - walls_->Left().Size(), r.Right, r.Top,
                        r.Bottom + walls_->Bottom().Size(), depth, depth + size, wall.Dark3D());
      }
      // After the wall itself, which would otherwise cover the image.
      if (HasBackImage() && BackImageInside()) DrawBackImage(r, View3D() ? depth : 0);
      break;
    }
    case 1:  // left
      // A thick wall grows outwards and leaves the plot area alone: size 5 at Left 100 fills 95 to
      // 100.
      if (size == 0)
        canvas.RectAtX(r.Left, r.Top, r.Bottom + walls_->Bottom().Size(), 0, depth);
      else
        canvas.DrawCube(r.Left - size, r.Left, r.Top, r.Bottom, 0, depth, wall.Dark3D());
      break;
    case 2: {  // bottom
      const int y = r.Bottom + (canvas.IsAccelerated() ? 1 : 0);
      if (size == 0)
        canvas.RectAtY(r.Left, y, r.Right, 0, depth);
      else
        canvas.DrawCube(r.Left, r.Right, y, y + size, 0, depth, wall.Dark3D());
      break;
    }
    case 3:  // right
      if (size == 0)
        canvas.RectAtX(r.Right, r.Top, r.Bottom, 0, depth);
      else
        canvas.DrawCube(r.Right, r.Right + size, r.Top, r.Bottom, 0, depth, wall.Dark3D());
      break;
  }
  if (blend) canvas.FinishTransparency(std::move(blend));
}

void TCustomChart::DrawWalls() {
  if (!UsesAxes(*this) || !View3DWalls()) return;
  const bool is3D = View3D();
  const TRect& r = ChartRectangle;
  // Walls turned to the viewer are drawn over the series instead.
  if (is3D && walls_->Right().Visible() && SideArea(Canvas(), r.Right, r.Top, r.Bottom, DepthX3D) <= 0)
    DrawWall(walls_->Right(), 3);
  // A flat chart has only this wall, and its facing is not asked. In 3D a back wall turned to the
  // viewer is left to DrawFrontParts.
  if (walls_->Back().Visible() && !(is3D && IsFaceVisible(DepthX3D))) DrawWall(walls_->Back(), 0);
  if (!is3D) return;
  // A side seen exactly edge-on has area 0 and is drawn here, since DrawFrontParts takes only
  // strictly facing sides; no wall is drawn twice.
  if (walls_->Left().Visible() && SideArea(Canvas(), r.Left, r.Top, r.Bottom, DepthX3D) >= 0)
    DrawWall(walls_->Left(), 1);
  // The bottom wall has no counterpart in DrawFrontParts, so it is drawn here whichever way it
  // faces.
  if (walls_->Bottom().Visible()) DrawWall(walls_->Bottom(), 2);
}

void TCustomChart::Assign(const TCustomChart& other) {
  if (&other == this) return;
  {
    // The earlier state is kept rather than assumed on: a caller may have switched repaints off
    // already.
    const bool repaint = RepaintEnabled();
    SetRepaintEnabled(false);
    const Finally back([&] { SetRepaintEnabled(repaint); });
    colorPaletteIndex_ = other.colorPaletteIndex_;
    foot_->Assign(*other.foot_);
    legend_->Assign(*other.legend_);
    ScrollMouseButton = other.ScrollMouseButton;  // the axis panel's, which scrolls
    subFoot_->Assign(*other.subFoot_);
    subTitle_->Assign(*other.subTitle_);
    title_->Assign(*other.title_);
    walls_->Assign(*other.walls_);
  }
  // Runs after the block, with the repaint state already restored.
  TCustomAxisPanel::Assign(other);
}

}  // namespace tarv::chart
