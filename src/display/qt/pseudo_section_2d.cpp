/*
 * Draws a pseudosection in a chart: coloured bands and isolines behind grid, station and marker
 * points, with a colour bar and a legend at the right. Node data, colour levels and settings live
 * in data_; Rebuild refreshes them and the grid points, and RefreshImage then projects the nodes
 * through the axes, renders a shared vector picture and hands it to the image tool, which sits on
 * a hidden two-point series. The constructor hooks into the chart's drawing pass, so legend and
 * colour bar are fitted to the plot while that pass runs. Mouse moves record the region under the
 * cursor, and a double click there opens the menu for setup, preview and saving. Settings travel
 * as one text plus a font string in the user settings store.
 */
#include "display/qt/pseudo_section_2d.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "chart/chart_cursors.h"
#include "chart/chart_line_series.h"
#include "chart/chart_resources.h"
#include "chart/chart_settings.h"
#include "chart/chart_series_styles.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_styles.h"
#include "chart/legend_scroll_bar.h"
#include "chart/qpainter_canvas.h"
#include "display/qt/pseudo_setup_form.h"
#include "model/messages.h"
#include "platform/color.h"
#include "platform/file_chooser.h"
#include "platform/prompt.h"
#include "platform/qt/user_settings.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/ui_language.h"

namespace tarv {

using chart::TPointSeries;

namespace {

// The position in this table is the item number: MakePopupMenu stores it in the action and
// PopupMenuClick switches on it. A caption moved here must move there too, and the first three
// must stay the on/off items.
constexpr const char* kMenuCaptions[] = {"Log data scale", "Display grid point",
                                         "Display ColorBar", "Setup",
                                         "Print preview",  "Save picture",
                                         "Save XYZ file",  "Default"};

// Marker points are left out of the automatic axis limits, so a station or grid node outside the
// picture does not stretch the axes.
void StyleMarkerSeries(TPointSeries& s, int size, chart::TSeriesPointerStyle style) {
  s.Pointer().SetVisible(true);
  s.Pointer().SetHorizSize(size);
  s.Pointer().SetVertSize(size);
  s.Pointer().SetStyle(style);
  s.Pointer().SetColor(clBlack);
  s.SetExcludeFromAutoX(true);
  s.SetExcludeFromAutoY(true);
  s.SetShowInLegend(false);
}

// Meaningful only after the axis has computed its limits, since they decide whether the signed
// logarithmic mode is active; RefreshImage does that first.
AxisProjection ProjectionOf(const chart::TChartAxisCore& axis) {
  return {axis.Logarithmic(), axis.SignedLogActive(), axis.SignedLogConstant()};
}

}  // namespace

// ---- The section.

TPseudoSection2d::TPseudoSection2d(QWidget* parent, Prompt* prompt,
                                   const std::filesystem::path& colorNamesFile)
    : chart::TChart(parent), prompt_(prompt), data_(prompt, colorNamesFile, true) {
  data_.FColorToRGB = [](std::int32_t c) { return chart::ColorToRGB(c); };
  // The main window makes its section before it sets the language chosen: a fault
  // of the colour file is told once the window is up, in that language.
  QTimer::singleShot(0, this, [this] { data_.TellColourFileProblem(); });
  // The one font for the colour bar's labels; ColorBarOn derives the title font from it, two sizes
  // larger, so 7 gives a title of 9.
  FColorBarFont = std::make_unique<chart::TVuzFont>();
  FColorBarFont->SetName("Small fonts");
  FColorBarFont->SetSize(7);

  // Holds no visible data: RefreshImage keeps two corner points in it, the smallest and the
  // largest node coordinates, and the automatic axes take their range from them.
  FImageSeries = AddSeriesOfClass<TPointSeries>();
  FImageSeries->Pointer().SetVisible(false);
  FImageSeries->SetShowInLegend(false);
  FImageTool = new chart::TChartImageTool(this);
  Tools().AddTool(FImageTool);
  FImageTool->SetSeries(FImageSeries);
  // Picture row 0 (the smallest y) at the top of the inverted left axis.
  FImageTool->FlipVertical = true;

  FGridSeries = AddSeriesOfClass<TPointSeries>();
  StyleMarkerSeries(*FGridSeries, 2, chart::psCircle);
  // Point k is node k + 1: the rows name their node by its point.
  FGridSeries->XValues().SetOrder(chart::TChartListOrder::loNone);
  chart::TSeriesMarks& marks = FGridSeries->Marks();
  marks.SetVisible(false);
  marks.SetStyle(chart::smsLabel);
  marks.SetTransparent(true);
  marks.Font().SetColor(clBlack);
  marks.Font().SetName("small fonts");
  marks.Font().SetSize(7);
  marks.Pen().SetVisible(false);
  marks.SetArrowLength(0);
  // The built-in look is stored as the default before the saved style is read; the other way round
  // the user's saved style would become the default.
  chart::StoreDefaultSeriesStyle(*FGridSeries);
  chart::LoadSeriesStyleFromIni("res2d_ps_grid", *FGridSeries);

  FStationSeries = AddSeriesOfClass<TPointSeries>();
  StyleMarkerSeries(*FStationSeries, 3, chart::psDownTriangle);
  FStationSeries->SetSeriesColor(clBlack);
  FStationSeries->SetColorEachPoint(true);
  chart::StoreDefaultSeriesStyle(*FStationSeries);
  chart::LoadSeriesStyleFromIni("res2d_ps_st", *FStationSeries);

  FMarkerSeries = AddSeriesOfClass<TPointSeries>();
  StyleMarkerSeries(*FMarkerSeries, 3, chart::psCircle);
  FMarkerSeries->Marks().SetVisible(true);
  FMarkerSeries->Marks().SetTransparent(true);
  FMarkerSeries->SetSeriesColor(clBlack);
  FMarkerSeries->SetColorEachPoint(true);
  FMarkerSeries->Cursor = chart::crCross;
  // Only the default is stored for this series; unlike grid and stations, no saved style is read
  // for it here.
  chart::StoreDefaultSeriesStyle(*FMarkerSeries);

  SetAllowZoom(true);
  Zoom().Pen().SetColor(clBlack);
  BackWall().Brush().SetStyle(chart::bsClear);
  BackWall().SetColor(clWhite);
  SetMarginUnits(chart::muPixels);
  Title().SetVisible(true);
  Title().Font().SetName("arial");
  Title().Font().SetSize(8);
  SetView3D(false);
  SetBevelOuter(chart::bvNone);
  SetColor(clWhite);

  chart::TChartAxis& left = LeftAxis();
  left.SetAutomatic(true);
  left.SetInverted(true);  // depth grows downwards
  left.Grid().SetVisible(false);
  left.SetStartPosition(5);
  left.SetLabelsSize(1);
  left.SetMinorTickCount(1);
  left.SetLogarithmic(false);
  left.SetLabelStyle(chart::talValue);
  left.Axis().SetVisible(false);
  chart::TChartAxis& bottom = BottomAxis();
  bottom.SetLabelsSize(1);
  bottom.SetMinorTickCount(1);
  bottom.SetAutomatic(true);
  bottom.Grid().SetVisible(false);
  bottom.SetLabelStyle(chart::talValue);
  bottom.Axis().SetVisible(false);
  RightAxis().SetLabelsSize(1);
  RightAxis().Axis().SetWidth(0);

  chart::TCustomChartLegend& legend = Legend();
  legend.SetVisible(false);
  // Position in pixels and no resizing of the plot belong together: PlaceLegend sets the place
  // itself. FollowLegendSide reverses both settings when the legend leaves the right side.
  legend.SetCustomPosition(true);
  legend.SetPositionUnits(chart::muPixels);
  legend.SetCheckBoxes(true);
  legend.SetResizeChart(false);
  legend.Font().SetName("small fonts");
  legend.Font().SetSize(7);
  FLegendScrollBar = new chart::TLegendScrollBar(this);
  FLegendScrollBar->Brush().SetColor(clWhite);
  FLegendScrollBar->DrawStyle = chart::dsAlways;
  FLegendScrollBar->Pen().SetColor(clWindowFrame);
  FLegendScrollBar->SetSize(7);
  FLegendScrollBar->ThumbBrush().SetColor(clSilver);
  FLegendScrollBar->SetParentChart(this);
  FLegendScrollBar->SetActive(true);
  // Taken after the axes are set up above, so the stored defaults include these settings.
  StoreDefaultAxisStyles();

  SetMargins(SectionMargins{});
  OnDblClick = [this](chart::TCustomVuzPanel&) { InternalDblClick(); };
  OnAfterDraw = [this](chart::TCustomVuzPanelExtended&) { InternalAfterDraw(); };
  // The plot of a pass is known before its legend is drawn: the legend goes beside
  // it in that same pass, so a resize never shows it where the old plot ended.
  OnBeforeDrawSeries = [this](chart::TCustomAxisPanel&) { KeepLegendBesidePlot(); };
  // The legend side goes first because it can change how the plot and legend share the room; the
  // colour bar is then measured against the plot rectangle.
  OnBeforeDrawChart = [this](chart::TCustomAxisPanel&) {
    FollowLegendSide();
    KeepColorBarInside();
  };
  // The nodes are projected with the axes' linear or logarithmic mode, so a picture rendered under
  // the old scale no longer fits the new one.
  const auto refresh = [this](chart::TChartAxisCore&) { RefreshImage(); };
  LeftAxis().OnScaleChange = refresh;
  BottomAxis().OnScaleChange = refresh;
  // The chart's own series and legend popup commands may change what is shown.
  OnPopupAction = [this](chart::TCustomAxisPanel&, chart::PanelSeries*) {
    RefreshImage();
  };

  // The picture is five times the primary screen each way: 1920 by 1080 gives 9600 by 5400.
  // Without a screen the sizes data_ came with are kept.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    data_.FPictureWidth = 5 * std::max(1, screen->size().width());
    data_.FPictureHeight = 5 * std::max(1, screen->size().height());
  }
  PlaceLegend();
}

TPseudoSection2d::~TPseudoSection2d() = default;

SectionRect TPseudoSection2d::PlotRect() const {
  const chart::TRect r = ChartRect();
  return {r.Left, r.Top, r.Right, r.Bottom};
}

// The chart numbers its sides 0 left, 1 top, 2 right, 3 bottom; FollowLegendSide reads sides 0 and
// 3 by the same numbers.
void TPseudoSection2d::SetMargins(const SectionMargins& m) {
  SetMargin(0, m.left);
  SetMargin(1, m.top);
  SetMargin(2, m.right);
  SetMargin(3, m.bottom);
}

SectionMargins TPseudoSection2d::Margins() const {
  return {GetMargin(0), GetMargin(2), GetMargin(1), GetMargin(3)};
}

// Renews the data and the grid series but not the picture, which stays as it was until
// RefreshImage runs.
void TPseudoSection2d::Rebuild(bool changed) {
  data_.Rebuild(changed);
  TPointSeries& g = *FGridSeries;
  const std::int32_t n = data_.NodeCount();
  // Points are reloaded when the data changed, and also when the grid is switched on but still
  // empty. Otherwise the coordinates still hold and only the labels are rewritten.
  if (changed || (g.Active() && g.PointCount() == 0)) {
    g.ClearValues();
    g.Pointer().SetVisible(true);
    std::vector<double> xs(static_cast<std::size_t>(n)), ys(xs.size());
    std::vector<std::string> labels(xs.size());
    for (std::int32_t k = 0; k < n; ++k) {
      // Nodes count from 1 and chart points from 0, so point 0 shows node 1. The label update
      // below uses the same shift.
      const dVertex3d& v = data_.FNodes[static_cast<std::size_t>(k) + 1];
      xs[static_cast<std::size_t>(k)] = v.x0;
      ys[static_cast<std::size_t>(k)] = v.y0;
      labels[static_cast<std::size_t>(k)] = v.Label;
    }
    g.AddXYValues(xs, ys, labels);
  } else if (g.Active()) {
    // The smaller of the two counts keeps the loop inside both the series and the node list if
    // they differ in length.
    const int count = std::min(g.PointCount(), n);
    for (int k = 0; k < count; ++k) g.PutLabel(k, data_.FNodes[static_cast<std::size_t>(k) + 1].Label);
  }
}

// Each step needs the one before: anchor points, axis limits, projection of the nodes, drawing
// extent, rendering, and last the hand-over to the image tool.
void TPseudoSection2d::RefreshImage() {
  // With the tool switched off nothing is computed, and the picture it had before is left in
  // place.
  if (!FImageTool->Active()) return;
  if (data_.NodeCount() < 2) {
    // The previous data's picture would stay over an empty section.
    FPicture.reset();
    FImageTool->SetPicture(QPicture());
    return;
  }
  // The extent call takes ymax before ymin, unlike the x pair; swapping them would turn the
  // anchors round.
  double xmin = 0, xmax = 0, ymax = 0, ymin = 0;
  data_.InputNodeExtent(xmin, xmax, ymax, ymin);
  // Two anchors already there are moved in place; any other count is cleared and built again, so
  // the series ends with exactly two points.
  if (FImageSeries->PointCount() == 2) {
    FImageSeries->PutXValue(0, xmin);
    FImageSeries->PutYValue(0, ymin);
    FImageSeries->PutXValue(1, xmax);
    FImageSeries->PutYValue(1, ymax);
  } else {
    FImageSeries->ClearValues();
    FImageSeries->AddXYValue(xmin, ymin);
    FImageSeries->AddXYValue(xmax, ymax);
  }
  // The repaint of the anchors: the axes' limits decide whether a logarithmic axis
  // runs in its signed mode.
  Invalidate();
  BottomAxis().ComputeLimits();
  LeftAxis().ComputeLimits();
  data_.ProjectNodes(ProjectionOf(BottomAxis()), ProjectionOf(LeftAxis()));
  data_.SetDrawingExtent();
  RenderSection();
  if (!FPicture) {
    FImageTool->SetPicture(QPicture());
    return;
  }
  // The screen stretches the drawing calls; the picture stream is written only for
  // those who ask for it (printing, saving).
  const int width = data_.FPictureWidth, height = data_.FPictureHeight;
  // The callback holds its own share of the picture, so it stays valid after FPicture is replaced
  // or reset by a later rendering.
  FImageTool->SetPicture(QRect(0, 0, width, height),
                         [picture = FPicture, width, height](QPaintDevice& device) {
                           DrawThroughCanvas(device, *picture, width, height);
                         });
}

// Works from its arguments alone, without a section object, so the image tool's callback and
// RecordPicture can both use it for any paint device.
void TPseudoSection2d::DrawThroughCanvas(QPaintDevice& device, const SectionPicture& picture, int width,
                                         int height) {
  // Through the chart canvas, as every chart picture is; vectors only, never a
  // raster of the picture's size.
  chart::QPainterCanvas canvas;
  canvas.SetBuffered(false);
  canvas.PrepareFrame(&device, nullptr, false, {0, 0, width, height});
  // A device the canvas gets no painter for is left undrawn rather than treated as an error.
  if (QPainter* painter = canvas.Painter()) DrawPicture(*painter, picture);
  canvas.FlushBuffer(nullptr);
}

QPicture TPseudoSection2d::RecordPicture(const SectionPicture& picture, int width, int height) {
  QPicture recorded;
  const QRect bounds(0, 0, width, height);
  recorded.setBoundingRect(bounds);
  DrawThroughCanvas(recorded, picture, width, height);
  // Set once more after painting has ended, so the recording reports the full width and height
  // even if the drawing covers less.
  recorded.setBoundingRect(bounds);
  return recorded;
}

// Leaves FPicture either null or holding something to draw, so callers need only test the pointer.
void TPseudoSection2d::RenderSection() {
  // Rendered into a new object instead of the current one, because the image tool may still be
  // drawing from the old picture.
  auto picture = std::make_shared<SectionPicture>();
  try {
    *picture = data_.RenderSection();
  } catch (const std::exception&) {
    // An extent too small for the picture's pixels: nothing to show.
    picture->bands = {};
    // Both parts are emptied after a failure, so the test below sees an empty picture and resets
    // FPicture.
    picture->isolines.clear();
  }
  if (picture->empty()) {
    FPicture.reset();
  } else {
    FPicture = std::move(picture);
  }
}

void TPseudoSection2d::DrawPicture(QPainter& painter, const SectionPicture& picture) {
  // Whole-pixel polygons and polylines: a recorded picture keeps every point as two
  // integers and every curve piece as one call.
  const auto qcolor = [](TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  painter.save();
  // With smoothing, polygons that share an edge would let the background through as a thin seam.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  // Band polygons never overlap, so they go band by band: one brush per band.
  std::vector<const BandPolygon*> order;
  // Pointers are sorted because the picture is const and the polygons are large to move; the
  // stable sort keeps the rendered order within a band.
  order.reserve(picture.bands.polygons.size());
  for (const BandPolygon& poly : picture.bands.polygons) order.push_back(&poly);
  std::stable_sort(order.begin(), order.end(),
                   [](const BandPolygon* a, const BandPolygon* b) { return a->band < b->band; });
  QPolygon shape;
  // Needed because 0 is a colour too: if the first polygon were black it would equal the starting
  // value of brush, and no brush would be set for it.
  bool first = true;
  std::int32_t brush = 0;
  for (const BandPolygon* poly : order) {
    if (first || poly->color != brush) {
      first = false;
      brush = poly->color;
      painter.setBrush(qcolor(brush));
    }
    shape.clear();
    for (const PixelPoint& p : picture.bands.Points(*poly)) shape << QPoint(p.x, p.y);
    // Odd-even filling leaves a hole where the outline encloses an area twice, whichever way round
    // the inner part runs.
    painter.drawPolygon(shape, Qt::OddEvenFill);
  }
  painter.setBrush(Qt::NoBrush);
  for (const Isoline& line : picture.isolines) {
    // One device pixel whatever the picture is stretched to: a pen in picture
    // pixels would shrink to a fraction of a screen pixel and vanish.
    QPen pen(qcolor(line.color), 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (std::size_t k = 0; k < line.drawing.PieceCount(); ++k) {
      shape.clear();
      for (const PixelPoint& p : line.drawing.Piece(k)) shape << QPoint(p.x, p.y);
      painter.drawPolyline(shape);
    }
  }
  painter.restore();
}

void TPseudoSection2d::InternalAfterDraw() {
  // Placed before the chart had a plot (never drawn, or drawn at another size):
  // the next paint shows it beside the plot this pass laid out.
  if (const SectionRect plot = PlotRect(); LegendAtTheRight() && plot != legendPlacedBeside_)
    PlaceLegend();
  // With fewer than two nodes there is no section, so no bar either; the same test guards
  // KeepColorBarInside and RefreshImage.
  if (data_.NodeCount() < 2 || !data_.FShowColorBar) return;
  const SectionRect plot = PlotRect();
  DrawColorBar(plot.right + kColorBarGap, plot.top, Canvas(), FColorBarTitle,
               std::abs(plot.top - plot.bottom), kColorBarWidth);
}

ColorBarLayout TPseudoSection2d::ColorBarOn(chart::TCanvas3D& canvas, int x, int y, int height, int width,
                                            chart::TVuzFont& titleFont) const {
  // Measuring and drawing both come through here, so the room KeepColorBarInside reserves matches
  // what DrawColorBar paints. titleFont is an output: it is overwritten with the enlarged label
  // font.
  canvas.UseFont(*FColorBarFont);
  const int th = std::abs(canvas.TextHeight("123"));
  titleFont.Assign(*FColorBarFont);
  titleFont.SetSize(FColorBarFont->Size() + 2);
  canvas.UseFont(titleFont);
  const int th2 = std::abs(canvas.TextHeight("123"));
  // The label font is left selected on return; both callers rely on it for the label texts that
  // follow.
  canvas.UseFont(*FColorBarFont);
  return LayoutColorBar(data_, x, y, height, width, th, th2);
}

void TPseudoSection2d::KeepColorBarInside() {
  // A plot rectangle fixed by hand is respected, and a bar that will not be drawn takes no room.
  if (CustomRectangle || data_.NodeCount() < 2 || !data_.FShowColorBar || data_.FFillColors.empty()) return;
  // The margin is the user's; wider labels (a difference of -23.0720 %) take the
  // plot's room for this pass rather than run off the chart's edge.
  chart::TCanvas3D& canvas = Canvas();
  chart::TVuzFont titleFont;
  const chart::TRect plot = ChartRectangle;
  const ColorBarLayout bar =
      ColorBarOn(canvas, plot.Right + kColorBarGap, plot.Top, std::abs(plot.Top - plot.Bottom), kColorBarWidth, titleFont);
  // Labels are measured in the current font. The second function switches to the title font and
  // must switch back, or later labels would be measured too wide.
  const int room = ColorBarRoom(
      bar, FColorBarTitle, [&](const std::string& text) { return canvas.TextWidth(text); },
      [&](const std::string& text) {
        canvas.UseFont(titleFont);
        const int w = canvas.TextWidth(text);
        canvas.UseFont(*FColorBarFont);
        return w;
      });
  // Room is counted from the plot's right edge. With the plot ending at 900, a room of 120 and a
  // chart edge at 1000, the bar would reach 1020, so the plot is cut to end at 880.
  if (plot.Right + room <= DrawBounds.Right) return;
  // The lower bound keeps the plot at least one pixel wide when the chart is narrower than the bar
  // needs.
  ChartRectangle.Right = std::max(plot.Left + 1, DrawBounds.Right - room);
  UpdateChartRect();
}

void TPseudoSection2d::DrawColorBar(int x, int y, chart::TCanvas3D& canvas,
                                    const std::string& title, int height, int width) {
  chart::PenState pen;
  canvas.SetPen(pen);
  if (data_.FFillColors.empty()) return;
  chart::TVuzFont titleFont;
  const ColorBarLayout bar = ColorBarOn(canvas, x, y, height, width, titleFont);
  for (const ColorBarCell& cell : bar.cells) {
    canvas.SetBrush({cell.color, chart::bsSolid, nullptr});
    canvas.FillRect({cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom});
  }
  for (const ColorBarTick& tick : bar.ticks) {
    pen.color = tick.color;
    canvas.SetPen(pen);
    canvas.DrawLine(tick.x1, tick.y, tick.x2, tick.y);
  }
  // A clear brush, so the texts do not paint a filled box over the cells and ticks.
  canvas.SetBrushStyle(chart::bsClear);
  for (const ColorBarLabel& label : bar.labels) canvas.TextOut(label.x, label.y, label.text);
  if (!title.empty()) {
    canvas.UseFont(titleFont);
    canvas.TextOutHtml(x, bar.titleY, title, true);
  }
  pen.color = clBlack;
  canvas.SetPen(pen);
  canvas.SetBrushStyle(chart::bsClear);
  // The frame comes last, over the edges of the cells; with a solid brush it would cover them.
  canvas.DrawRectangle(bar.frame.left, bar.frame.top, bar.frame.right, bar.frame.bottom);
}

// For use outside a drawing pass, as it asks for a repaint, even when the legend is not at the
// right. A plot ending at 800 with its top at 40 puts the legend at 805, 40.
void TPseudoSection2d::PlaceLegend() {
  Invalidate();
  if (!LegendAtTheRight()) return;
  const SectionRect plot = PlotRect();
  Legend().SetLeft(plot.right + 5);
  Legend().SetTop(plot.top);
  // Remembers which plot the legend was placed for; KeepLegendBesidePlot and InternalAfterDraw
  // compare with it and do nothing while it matches.
  legendPlacedBeside_ = plot;
}

void TPseudoSection2d::KeepLegendBesidePlot() {
  const SectionRect plot = PlotRect();
  if (!LegendAtTheRight() || plot == legendPlacedBeside_) return;
  // Inside the drawing pass: the bounds are written without a change notice (a
  // pass never invalidates the chart it draws).
  chart::TRect& b = Legend().ShapeBounds;
  // The size is kept and only the position moves: a legend from 805 to 905 goes to 765 to 865 when
  // the plot's right edge shrinks from 800 to 760.
  const int width = b.Right - b.Left, height = b.Bottom - b.Top;
  b.Left = plot.right + 5;
  b.Top = plot.top;
  b.Right = b.Left + width;
  b.Bottom = b.Top + height;
  legendPlacedBeside_ = plot;
}

void TPseudoSection2d::FollowLegendSide() {
  const bool beside = LegendAtTheRight();
  // Acts only when the side changes; running in every pass, it would otherwise overwrite the kept
  // margins with the ones it set itself.
  if (beside == legendBeside_) return;
  legendBeside_ = beside;
  // Inside the pass the settings change without a notice. Elsewhere the plot gives
  // way to the legend, as on any chart, and leaves its axis labels the room the
  // section's margins give them (the labels take none of the plot's); back beside
  // the plot the legend is as it was.
  chart::TCustomChartLegend& legend = Legend();
  legend.SetCustomPosition(beside);
  legend.SetResizeChart(!beside);
  if (!beside) {
    // The legend's own margins are kept before any are filled in. Only a margin of zero is
    // replaced, so one chosen by the user stays.
    legendMarginsKept_ = {legend.HorizMargin(), legend.VertMargin()};
    if (legend.HorizMargin() == 0) legend.SetHorizMargin(GetMargin(0));
    if (legend.VertMargin() == 0) legend.SetVertMargin(GetMargin(3));
    // Records what was left in place, to tell later whether someone else has changed it.
    legendMarginsSet_ = {legend.HorizMargin(), legend.VertMargin()};
  } else if (std::pair(legend.HorizMargin(), legend.VertMargin()) == legendMarginsSet_) {
    // Reached only if the margins are still those set on leaving the side; margins edited
    // meanwhile are not overwritten.
    legend.SetHorizMargin(legendMarginsKept_.first);
    legend.SetVertMargin(legendMarginsKept_.second);
  }
  // Forgets the last placement, so the legend is placed afresh beside the plot even if the plot
  // has not moved.
  legendPlacedBeside_ = {};
}

void TPseudoSection2d::resizeEvent(QResizeEvent* event) {
  chart::TChart::resizeEvent(event);
  // The plot may still be the one from the last pass here; KeepLegendBesidePlot corrects the place
  // once the new plot is known.
  PlaceLegend();
}

// ---- Settings.

SectionSettings TPseudoSection2d::Settings() const {
  // Margins and grid visibility are read from the chart and the grid series, which hold them; the
  // rest comes from data_.
  return CaptureSettings(data_, Margins(), FGridSeries->Active());
}

void TPseudoSection2d::ApplySettingsText(const SectionSettings& settings) {
  // Neither the colour levels nor the picture are renewed here. SettingsFromText builds the levels
  // afterwards, and the picture waits for RefreshImage.
  ApplySettings(settings, data_);
  SetMargins(settings.margins);
  FGridSeries->SetActive(settings.gridPoints);
}

// The namespace is spelled out because the member of the same name hides the free function.
std::string TPseudoSection2d::SettingsToText() const { return tarv::SettingsToText(Settings()); }

void TPseudoSection2d::SettingsFromText(std::string_view text) {
  const auto settings = tarv::SettingsFromText(text, Settings());
  // Text that cannot be read leaves all settings as they are.
  if (!settings) return;
  ApplySettingsText(*settings);
  data_.BuildColorLevels();
}

QString TPseudoSection2d::SettingsKey(const std::string& prefix) {
  // The program's file name is part of the key, so differently named executables keep separate
  // settings: prefix "abc" in "x.exe" gives "Software/abc_x.exe_colorbar".
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return QStringLiteral("Software/") + QString::fromStdString(prefix) + "_" + exe + "_colorbar";
}

std::string TPseudoSection2d::SettingsNotSavedText(const std::string& reason) {
  return std::string(InUiLanguage("Не удалось сохранить настройки цветовой шкалы: ",
                                  "The colour bar settings could not be saved: ")) +
         reason;
}

void TPseudoSection2d::SaveSettings(const std::string& prefix) {
  // A failed save is told to the user only if the section was given a prompt; SaveSettingsQuietly
  // returns the status instead.
  if (const Status s = SaveSettingsQuietly(prefix); !s.ok() && prompt_ != nullptr)
    prompt_->Message(SettingsNotSavedText(s.message()));
}

Status TPseudoSection2d::SaveSettingsQuietly(const std::string& prefix) {
  // The label font beside the settings text, whose layout older runs read.
  const Status params =
      StoreUserSetting(SettingsKey(prefix) + "/params", QString::fromStdString(SettingsToText()));
  const Status font =
      StoreUserSetting(SettingsKey(prefix) + "/font", QString::fromStdString(chart::WriteFontStyle(*FColorBarFont)));
  // Both values are written even if the first fails, and the first failure is the one reported.
  return params.ok() ? font : params;
}

// The two values are independent: one that is absent from the store leaves the present settings or
// font untouched.
void TPseudoSection2d::LoadSettings(const std::string& prefix) {
  const auto store = OpenUserSettings();
  const QVariant value = store->value(SettingsKey(prefix) + "/params");
  if (value.isValid()) SettingsFromText(value.toString().toStdString());
  const QVariant font = store->value(SettingsKey(prefix) + "/font");
  if (font.isValid()) chart::ReadFontStyle(*FColorBarFont, font.toString().toStdString());
}

// ---- Popup menu and mouse.

std::unique_ptr<QMenu> TPseudoSection2d::MakePopupMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName("PseudoSectionMenu");
  for (int i = 0; i < 8; ++i) {
    QAction* a = menu->addAction(QString::fromUtf8(kMenuCaptions[i]));
    // The choice is read back from this number, not from the caption, so translating the menu
    // below cannot change what an item does.
    a->setData(i);
    if (i < 3) a->setCheckable(true);
  }
  const auto actions = menu->actions();
  actions[0]->setChecked(data_.FLogScale);
  actions[1]->setChecked(FGridSeries->Active());
  actions[2]->setChecked(data_.FShowColorBar);
  chart::TranslateChartDialog(menu.get());
  return menu;
}

void TPseudoSection2d::InternalDblClick() {
  // FRegion is the region found at the last mouse move, so the menu opens only over a recognised
  // region and while the bar is shown.
  if (!data_.FShowColorBar || FRegion == 0) return;
  StopMouse = true;
  FPreviewChart = this;
  auto menu = MakePopupMenu();
  // A hook can choose in place of the real menu. No action comes back when the menu is dismissed,
  // and then nothing is done.
  QAction* chosen = PopupExecHook ? PopupExecHook(*menu) : menu->exec(QCursor::pos());
  if (chosen != nullptr) PopupMenuClick(chosen->data().toInt());
}

void TPseudoSection2d::PopupMenuClick(int item) {
  switch (item) {
    case 0: {
      const bool before = data_.FLogScale;
      data_.FLogScale = !data_.FLogScale;
      // A logarithmic scale needs both lower limits above zero. With FUserMin at 0, switching it
      // on falls straight back to false, and the comparison below then skips the rebuild.
      if (!(data_.FScaleMin > 0 && data_.FUserMin > 0)) data_.FLogScale = false;
      if (data_.FLogScale != before) {
        // The levels must exist in the new scale before the picture is rendered from them.
        data_.BuildColorLevels();
        RefreshImage();
      }
      break;
    }
    case 1:
      FGridSeries->SetActive(!FGridSeries->Active());
      break;
    case 2:
      data_.FShowColorBar = !data_.FShowColorBar;
      // The bar is painted after the chart, apart from the picture, so a repaint is enough.
      Invalidate();
      break;
    case 3:
      ShowSetup();
      break;
    case 4:
      PrintPreview();
      break;
    case 5:
      PromptSave(InUiLanguage("Сохранить рисунок", "Save picture"),
                 InUiLanguage("Метафайлы [*.svg]|*.svg", "Meta files [*.svg]|*.svg"), ".svg", FileKind::Picture,
                 &TPseudoSection2d::SavePicture);
      break;
    case 6:
      // Survey data come in ".dat" files too: only a node file is one of its kind.
      PromptSave(InUiLanguage("Сохранить файл XYZ", "Save XYZ file"),
                 InUiLanguage("Файлы XYZ [*.dat]|*.dat", "XYZ files [*.dat]|*.dat"), ".dat", FileKind::SectionNodes,
                 &TPseudoSection2d::SaveXyz);
      break;
    default:
      break;  // "Default": no default settings text exists
  }
}

void TPseudoSection2d::PromptSave(std::string_view title, std::string_view filter, const char* extension,
                                  FileKind writes,
                                  bool (TPseudoSection2d::*save)(const std::filesystem::path&)) {
  // A chooser already set is used as it is; otherwise one is made at the first save and kept by
  // the section for later ones.
  if (chooser_ == nullptr) {
    if (!ownChooser_) ownChooser_ = std::make_unique<QtFileChooser>(this);
    chooser_ = ownChooser_.get();
  }
  FileDialogRequest request;
  request.Kind = FileDialogKind::Save;
  request.Title = std::string(title);
  request.Filter = std::string(filter);
  // The dialog wants the extension without its dot: ".svg" becomes "svg".
  request.DefaultExt = std::string(extension).substr(1);
  request.InitialDir = saveFolder_;
  if (Hooks.SurveyName) {
    if (const std::string name = Hooks.SurveyName(); !name.empty()) request.FileName = name + extension;
  }
  // The file written takes the save's extension in place of the one typed.
  request.Writes.File = [extension](const std::string& chosen, int) {
    // Whatever follows the last dot is replaced: "line.txt" is written as "line.svg", and so is
    // "line.1". The same replacement is made on the path below, so the file announced to the
    // chooser is the file written.
    return std::filesystem::path(chosen).replace_extension(extension).string();
  };
  request.Writes.Kind = SaveWrites::Always(writes);
  const FileDialogResult chosen = chooser_->Execute(request);
  if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) return;
  std::filesystem::path path(chosen.Files.front());
  // The folder is remembered before saving, so the next dialog starts there even if this save
  // fails.
  saveFolder_ = path.parent_path().string();
  path.replace_extension(extension);
  (this->*save)(path);
}

// An exception from the writer is turned into an error status, so both kinds of failure end in the
// same message and a false result.
bool TPseudoSection2d::SavePicture(const std::filesystem::path& path) {
  Status st = Status::Ok();
  try {
    st = WriteMetafile(path);
  } catch (const std::exception& e) {
    st = Status::Error(e.what());
  }
  if (!st.ok() && prompt_ != nullptr) prompt_->Message(st.message());
  return st.ok();
}

bool TPseudoSection2d::SaveXyz(const std::filesystem::path& path) {
  const Status st = WriteSectionXyz(path, data_);
  if (!st.ok() && prompt_ != nullptr) prompt_->Message(st.message());
  return st.ok();
}

void TPseudoSection2d::ShowSetup() {
  TPseudosetupForm& form = PseudoSetupForm();
  // The form is filled from this section each time before it is shown, as the same form may last
  // have shown other values.
  form.LoadPseudoSetup(*this);
  form.exec();
}

void TPseudoSection2d::PrintPreview() {
  // Falls back to this section when no preview chart was set; a double click sets it to this
  // section. Without the preview hook the command does nothing.
  chart::TCustomVuzPanel& target = FPreviewChart ? *FPreviewChart : *this;
  if (Hooks.PreviewPseudoSection) Hooks.PreviewPseudoSection(target);
}

// A negative result means outside both plot and legend; InternalMouseMove relies on that sign.
int TPseudoSection2d::HitTestPlot(int x, int y) const {
  const chart::TRect b = Legend().ShapeBounds;
  return SectionHitTestPlot({b.Left, b.Top, b.Right, b.Bottom}, PlotRect(), x, y);
}

void TPseudoSection2d::HitRegion(int x, int y) {
  const chart::TRect& r = FImageTool->ImageRect;
  // The image rectangle can run backwards on an inverted axis, so its sides are ordered before the
  // test.
  const SectionRect picture{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                          std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
  // The previous region goes in as well as the position, so the result may depend on where the
  // cursor was before.
  FRegion = SectionHitRegion(picture, PlotRect(), x, y, FRegion);
}

void TPseudoSection2d::InternalMouseMove(chart::TShiftState shift, int x, int y) {
  const double dataX = FImageTool->ScreenToXValue(x);
  const double dataY = FImageTool->ScreenToYValue(y);
  // Moving over the plot or legend takes the keyboard focus, unless the hook forbids it; with no
  // hook set it is allowed.
  if (!hasFocus() && HitTestPlot(x, y) >= 0 && (!Hooks.MayTakeFocus || Hooks.MayTakeFocus())) {
    if (Hooks.TakeFocus) Hooks.TakeFocus();
    setFocus();
  }
  HitRegion(x, y);
  FStatusText = SectionMouseText(dataX, dataY, LeftAxis().Logarithmic(), 0.0);
  if (Hooks.ShowStatus) Hooks.ShowStatus(FStatusText);
  // The brush cursor follows the mouse only while Alt is held and the host reports view mode 2.
  if ((shift & chart::ssAlt) != 0 && Hooks.ViewMode && Hooks.ViewMode() == 2 &&
      Hooks.DrawBrushCursor)
    Hooks.DrawBrushCursor(shift, x, y);
}

void TPseudoSection2d::MouseMove(chart::TShiftState shift, int x, int y) {
  // The chart handles the move first, so the region test and status text work on the state it
  // leaves behind.
  chart::TChart::MouseMove(shift, x, y);
  InternalMouseMove(shift, x, y);
}

}  // namespace tarv
