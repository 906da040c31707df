/*
 * Draws a sheet of paper with the listed charts inside their print margins, lets the mouse drag
 * those margins, and prints the charts on one page. A drawing pass computes the paper rectangle,
 * then each chart's margins rectangle, and stretches a cached picture of the chart into it. The
 * margin lines stay out of the screen buffer and are added at each paint, so a drag can repaint
 * narrow strips without a new pass. Mouse moves write whole new margins into the first listed
 * chart, and the next pass reads them from there. The mouse code and the overlay rely on the
 * rectangles left by the last pass.
 */
#include "chart_editors/preview_panel.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "chart/chart_cursors.h"
#include "chart/core/chart_bitmap.h"
#include "chart/core/panel_layout.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/export_formats.h"
#include "chart_editors/printer_service.h"
#include "platform/qt/win_painter.h"
#include "platform/scope_guard.h"

namespace tarv::chart {
namespace {

int PartCursor(int part) {
  switch (part) {
    case ppTopLeft:
    case ppBottomRight:
      return crSizeNWSE;
    case ppTopRight:
    case ppBottomLeft:
      return crSizeNESW;
    case ppLeft:
    case ppRight:
      return crSizeWE;
    case ppTop:
    case ppBottom:
      return crSizeNS;
    case ppWhole:
      return crVuzHand;
    // MouseMove reads crDefault as "no part hit", so each part that can be dragged needs a cursor
    // of its own above.
    default:
      return crDefault;
  }
}

PixelView View(QImage& image) {
  // The row length is given in pixels, four bytes each, so the image must have a 32-bit format.
  // The view points into the image's own memory and is valid only while that image lives
  // unchanged.
  return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
          static_cast<int>(image.bytesPerLine() / 4)};
}

// Lanczos-3 into the size; a bitmap too small to resample is stretched.
QImage Resampled(const QImage& bitmap, QSize size) {
  if (size.width() < 2 || size.height() < 2 || bitmap.width() < 2 || bitmap.height() < 2) {
    return bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  // Both images are RGB32 to satisfy View(), so transparency in the bitmap is lost here.
  QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
  QImage dest(size, QImage::Format_RGB32);
  ResampleBitmap(View(source), View(dest), false);
  return dest;
}

// The picture played back stretched from its size onto `size`, over transparency.
QImage Played(const QPicture& picture, QSize from, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // A picture 600 wide played onto 300 is scaled by 0.5. Neither side of `from` may be zero;
  // ImagesOf keeps both at 1 or more.
  p.scale(static_cast<double>(size.width()) / from.width(),
          static_cast<double>(size.height()) / from.height());
  p.drawPicture(0, 0, picture);
  return image;
}

// The chart is drawn for a page for the scope: white, without its bevels, clipped
// as printouts are.
class DrawnForPage {
 public:
  // The earlier state is remembered rather than assumed to be false because these scopes nest:
  // PanelBitmap opens one inside that of DrawPanelImage, and the inner end must leave printing on
  // for the outer.
  explicit DrawnForPage(TCustomVuzPanel& panel) : panel_(panel), was_(panel.IsPrinting()) {
    panel_.SetIsPrinting(true);
  }
  ~DrawnForPage() { panel_.SetIsPrinting(was_); }
  DrawnForPage(const DrawnForPage&) = delete;
  DrawnForPage& operator=(const DrawnForPage&) = delete;

 private:
  TCustomVuzPanel& panel_;
  bool was_;
};

}  // namespace

TPreviewChartPen::TPreviewChartPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  Quietly([this] {
    SetStyle(psDot);
    SetSmallDots(true);
  });
}

// ---- TVuzPanelsList.

TCustomVuzPanel* TVuzPanelsList::Get(int index) const {
  // Null means either an index out of range or a chart that is gone, so callers that dereference
  // the result call Pack() first.
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].data() : nullptr;
}

void TVuzPanelsList::Put(int index, TCustomVuzPanel* panel) {
  if (index >= 0 && index < Count()) items_[static_cast<std::size_t>(index)] = panel;
}

void TVuzPanelsList::Insert(int index, TCustomVuzPanel* panel) {
  // An index out of range is moved to the nearest end: with two entries, 9 appends and -1 puts the
  // chart first.
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), QPointer<TCustomVuzPanel>(panel));
}

void TVuzPanelsList::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int TVuzPanelsList::IndexOf(const TCustomVuzPanel* panel) const {
  for (int i = 0; i < Count(); ++i) {
    // A null panel matches the first entry whose chart is gone.
    if (items_[static_cast<std::size_t>(i)].data() == panel) return i;
  }
  return -1;
}

void TVuzPanelsList::Exchange(int a, int b) {
  if (a >= 0 && b >= 0 && a < Count() && b < Count()) {
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
  }
}

void TVuzPanelsList::Pack() {
  std::erase_if(items_, [](const QPointer<TCustomVuzPanel>& p) { return p.isNull(); });
}

// ---- TVuzPreviewPanel.

TVuzPreviewPanel::TVuzPreviewPanel(QWidget* parent)
    : TCustomVuzPanelExtended(parent),
      marginsPen_([this](TPersistent&) { update(); }) {
  resize(432, 312);
  paperShadow_.SetDefaults(clGray, 4);
  paperShadow_.SetColor(clGray);
  paperShadow_.SetBothSizes(4);
  // The shadow is part of the buffered page and needs a new drawing pass, whereas the margins pen
  // above asks only for a repaint, since its lines are drawn over the buffer.
  paperShadow_.SetOnChange([this](TPersistent&) { Invalidate(); });
  // Moves must arrive without a pressed button too, for the cursor to show which part is under the
  // mouse.
  setMouseTracking(true);
}

TVuzPreviewPanel::~TVuzPreviewPanel() = default;

void TVuzPreviewPanel::SetAsBitmap(bool v) { ChangeBoolean(asBitmap_, v); }
void TVuzPreviewPanel::SetPaperColor(TColor v) { Change(paperColor_, v); }
void TVuzPreviewPanel::SetShowImage(bool v) { ChangeBoolean(showImage_, v); }
void TVuzPreviewPanel::SetSmoothBitmap(bool v) { ChangeBoolean(smoothBitmap_, v); }
void TVuzPreviewPanel::SetOrientation(TVuzPreviewPanelOrientation v) { Change(orientation_, v); }

TCustomVuzPanel* TVuzPreviewPanel::Panel() const {
  for (int i = 0; i < panels_.Count(); ++i) {
    if (TCustomVuzPanel* panel = panels_.Get(i)) return panel;
  }
  return nullptr;
}

void TVuzPreviewPanel::SetPanel(TCustomVuzPanel* panel) {
  // Empty entries go first, so that entry 0 is the chart Panel() returns and Delete(0) below
  // removes that one.
  panels_.Pack();
  if (panel == Panel() || panel == this) return;
  panels_.Delete(0);
  if (panel) {
    // Searched after the old first entry is gone, so the index fits the shortened list. With A, B,
    // C listed, setting C removes A, finds C at 1, and ends with C, B.
    const int listed = panels_.IndexOf(panel);
    if (listed >= 0) {
      panels_.Delete(listed);
    } else {
      Watch(panel);
    }
    panels_.Insert(0, panel);
  }
  // Setting a chart also resets the drawing mode: bitmap for an accelerated canvas, metafile for
  // others and for no chart. An AsBitmap choice made earlier is replaced.
  SetAsBitmap(panel && panel->Canvas().IsAccelerated());
  InvalidatePanelImages();
  Invalidate();
}

void TVuzPreviewPanel::Watch(TCustomVuzPanel* panel) {
  // Qt clears the QPointers to an object before it emits destroyed, so Pack() already sees the
  // entry as empty. With `this` as context, the connection ends with the preview.
  connect(panel, &QObject::destroyed, this, [this] {
    panels_.Pack();
    InvalidatePanelImages();
    Invalidate();
  });
}

void TVuzPreviewPanel::InvalidatePanelImages() { images_.clear(); }

int TVuzPreviewPanel::HitTest(int x, int y) const {
  // Tests against the margins rectangle last stored, which belongs to the chart that the last pass
  // or mouse move dealt with.
  return PreviewHitTest(marginsRect_, x, y, AllowResize, AllowMove);
}

void TVuzPreviewPanel::ApplyOrientation(PrinterService& printer) {
  // The default orientation leaves the printer's own setting untouched. The other two change the
  // printer itself, not just the preview.
  if (orientation_ == ppoDefault || !HasPrinter(printer)) return;
  printer.SetOrientation(orientation_ == ppoPortrait ? poPortrait : poLandscape);
}

TRect TVuzPreviewPanel::CalcPaperRect() {
  PrinterService& printer = Printer();
  // Must come before the page size is read, so that the paper takes the shape of the chosen
  // orientation.
  ApplyOrientation(printer);
  const QSize page = PageSizeOrScreen(printer);
  const TRect client = PanelRect();
  return chart::CalcPaperRect(client.Width(), client.Height(), page.width(), page.height());
}

TRect TVuzPreviewPanel::MarginsRectOf(TCustomVuzPanel* panel) {
  TRect percents = kPreviewDefaultMargins;
  if (panel) {
    PrinterService& printer = Printer();
    if (panel->PrintProportional && HasPrinter(printer)) {
      // Proportional margins are worked out anew on each call and stored in the chart, replacing
      // what it had. Code that sets margins by hand must therefore clear PrintProportional first.
      panel->PrintMargins = ProportionalPrintMargins(*panel, printer);
    }
    percents = panel->PrintMargins;
  }
  return CalcMarginsRect(paperRect_, percents);
}

// ---- Drawing.

void TVuzPreviewPanel::DrawPanelContents(const TRect& bounds) {
  TCustomVuzPanelExtended::DrawPanelContents(bounds);
  TCanvas3D& canvas = ChartCanvas();
  canvas.RestoreDefaults();
  paperRect_ = CalcPaperRect();
  // The handler may change the paper rectangle, and runs before anything is placed on it, so
  // paper, charts and lines all follow the change.
  if (OnGetPaperRect) OnGetPaperRect(*this, paperRect_);
  DrawPaper();
  // The loop below dereferences each entry, so the handler's or anyone else's leftovers of
  // destroyed charts must be gone by now.
  panels_.Pack();
  marginsRect_ = MarginsRectOf(Panel());
  for (int i = 0; i < panels_.Count(); ++i) DrawPanelImage(*panels_.Get(i));
  // Brings the lines back to the margins the page was drawn with, after a drag may have moved them
  // ahead.
  linesRect_ = marginsRect_;
  linesValid_ = true;
  // The screen's buffer gets its lines at each paint; any other target has them now.
  if (!Canvas().IsBuffered() && HasOverlay()) DrawMarginLines(canvas, ToQRect(PanelRect()));
  canvas.RestoreDefaults();
  if (OnAfterDraw) OnAfterDraw(*this);
}

void TVuzPreviewPanel::DrawPaper() {
  TCanvas3D& canvas = ChartCanvas();
  canvas.SetPen(PenState{});
  BrushState brush;
  brush.color = paperColor_;
  canvas.SetBrush(brush);
  canvas.DrawRect(paperRect_);
  paperShadow_.PaintRect(canvas, paperRect_);
}

void TVuzPreviewPanel::DrawPanelImage(TCustomVuzPanel& panel) {
  const TRect r = MarginsRectOf(&panel);
  const DrawnForPage printing(panel);
  TCanvas3D& canvas = ChartCanvas();
  // A chart that allows clipping is cut at its margins; another may draw beyond them, but not off
  // the paper.
  canvas.ClipToRect(panel.ClippingAllowed() ? r : paperRect_);
  // Removes the clip on the early return below as well, so it cannot cut off the next chart.
  const Finally unclip([&] { canvas.RemoveClip(); });
  if (!showImage_ || r.IsEmpty()) return;
  if (asBitmap_) {
    DrawPanelBitmap(panel, r);
  } else {
    DrawPanelMetafile(panel, r);
  }
}

// Finds or makes the cache entry for a chart at its current print size. The reference points into
// the images_ vector: a later call for another chart may insert or erase entries and leave it
// dangling.
TVuzPreviewPanel::PanelImages& TVuzPreviewPanel::ImagesOf(TCustomVuzPanel& panel) {
  std::erase_if(images_, [](const PanelImages& i) { return i.panel.isNull(); });
  // The chart laid out as it is printed: at its size grown to the shape of its
  // rectangle on the printer's page, enlarged by its print detail.
  const TRect own = panel.PanelRect();
  const QSize page = PageSizeOrScreen(Printer());
  const TRect onPage = PrinterRectFromMargins(panel.PrintMargins, page.width(), page.height());
  const TExtent layout = PrintLayoutExtent(own.Width(), own.Height(), onPage.Width(), onPage.Height());
  const TPrintScaling size = ScaleToPrinter({}, layout.width, layout.height, panel.PrintReduction);
  // The scaled extents may carry a sign and may come out as zero; images need a positive size and
  // Played() divides by it.
  const int width = std::max(1, std::abs(size.logicalWidth));
  const int height = std::max(1, std::abs(size.logicalHeight));
  auto it = std::find_if(images_.begin(), images_.end(),
                         [&](const PanelImages& i) { return i.panel.data() == &panel; });
  if (it == images_.end()) it = images_.insert(images_.end(), PanelImages{});
  // A margin moved by a percent leaves the picture: its texts change shape by no
  // more than 2 %, which no eye sees, and a drag stays quick.
  const auto near = [](int have, int want) { return std::abs(have - want) * 50 <= want; };
  // For a wanted width of 1000, a picture 981 wide is kept (19 * 50 = 950) and one 979 wide is
  // dropped (21 * 50 = 1050). Dropping replaces the entire entry, so the images derived from the
  // old picture go with it.
  if (it->panel.data() != &panel || !near(it->width, width) || !near(it->height, height)) {
    *it = PanelImages{};
    it->panel = &panel;
    it->width = width;
    it->height = height;
  }
  return *it;
}

void TVuzPreviewPanel::DrawPanelMetafile(TCustomVuzPanel& panel, const TRect& r) {
  PanelImages& images = ImagesOf(panel);
  if (!images.hasPicture) {
    // Recorded at the print size, not at the size on screen; drawing only stretches the result, so
    // texts keep the proportions they have on paper.
    images.picture = panel.MakeMetafile(true, {0, 0, images.width, images.height});
    images.hasPicture = true;
  }
  QPainter* painter = Canvas().Painter();
  if (!painter) return;
  const QSize from(images.width, images.height), size(r.Width(), r.Height());
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Only a raster target gains from the pixel copy. Other paint engines get the picture's drawing
  // commands, which keeps them independent of the preview's resolution.
  if (painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster) {
    // Played once into an image of the rectangle's size, then only copied.
    if (images.played.size() != size) images.played = Played(images.picture, from, size);
    painter->drawImage(QPoint(r.Left, r.Top), images.played);
  } else {
    painter->translate(r.Left, r.Top);
    painter->scale(static_cast<double>(size.width()) / from.width(),
                   static_cast<double>(size.height()) / from.height());
    painter->drawPicture(0, 0, images.picture);
  }
  painter->restore();
}

QImage TVuzPreviewPanel::PanelBitmap(TCustomVuzPanel& panel) {
  PanelImages& images = ImagesOf(panel);
  if (images.bitmap.isNull()) {
    // Needed here although DrawPanelImage has such a scope already, because Print() calls this
    // function without one.
    const DrawnForPage printing(panel);
    TBMPExportFormat format;
    format.SourcePanel = &panel;
    format.PictureWidth = images.width;
    format.PictureHeight = images.height;
    images.bitmap = format.MakeBitmap();
  }
  return images.bitmap;
}

void TVuzPreviewPanel::DrawPanelBitmap(TCustomVuzPanel& panel, const TRect& r) {
  const QImage bitmap = PanelBitmap(panel);
  QPainter* painter = Canvas().Painter();
  if (!painter || bitmap.isNull()) return;
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (smoothBitmap_) {
    // Asks for the same chart and size as PanelBitmap just did, so it finds the same entry. The
    // resampled image is made again only when the rectangle's size differs; moving the margins as
    // a whole reuses it.
    PanelImages& images = ImagesOf(panel);
    const QSize size(r.Width(), r.Height());
    if (images.smooth.size() != size) images.smooth = Resampled(bitmap, size);
    painter->drawImage(QPoint(r.Left, r.Top), images.smooth);
  } else {
    painter->drawImage(ToQRect(r), bitmap);
  }
  painter->restore();
}

// ---- Margin lines.

bool TVuzPreviewPanel::HasOverlay() const {
  // Before the first pass there is no rectangle to put lines on, so nothing is drawn even with a
  // visible pen.
  return linesValid_ && marginsPen_.Visible();
}

std::array<TVuzPreviewPanel::MarginLine, 4> TVuzPreviewPanel::MarginLines(const TRect& m) const {
  const TRect& p = paperRect_;
  // The lines lie just outside the margins: a rectangle with Left 50 and Right 150 covers 50 to
  // 149, and its lines stand at 49 and 150. MouseMove compares two of these arrays by index, so
  // the order must stay fixed.
  return {{{true, m.Left - 1, p.Top + 1, p.Bottom},
           {true, m.Right, p.Top + 1, p.Bottom},
           {false, m.Top - 1, p.Left + 1, p.Right},
           {false, m.Bottom, p.Left + 1, p.Right}}};
}

QRect TVuzPreviewPanel::Strip(const MarginLine& line) const {
  // A wide pen reaches beyond its line by its half width, and beyond its ends.
  const int pad = std::max(1, marginsPen_.Width()) + 1;
  // With a pen of width 1, pad is 2. A vertical line at 50 from 10 to 100 then gets the strip x 48
  // to 52, y 8 to 101, which is 5 wide and 94 high.
  const int length = line.to - line.from + 2 * pad;
  return line.vertical ? QRect(line.at - pad, line.from - pad, 2 * pad + 1, length)
                       : QRect(line.from - pad, line.at - pad, length, 2 * pad + 1);
}

void TVuzPreviewPanel::DrawMarginLines(TCanvas3D& canvas, const QRect& area) const {
  canvas.UsePen(marginsPen_);
  PenState pen = canvas.Pen();
  // This mode inverts against what is beneath, so a line drawn twice on the same pixels vanishes.
  // The lines must go onto a fresh copy of the page each time.
  pen.mode = pmNotXor;
  canvas.SetPen(pen);
  BrushState brush;
  brush.style = bsClear;
  brush.color = paperColor_;
  canvas.SetBrush(brush);
  canvas.SetBkMode(TRANSPARENT);
  // Lines are in panel coordinates and the target starts at the area's corner: for an area at x =
  // 40, a line at 49 is drawn at 9.
  const int dx = area.left(), dy = area.top();
  // Each line whole or not at all, so that its dots fall where they always do.
  for (const MarginLine& line : MarginLines(linesRect_)) {
    if (!Strip(line).intersects(area)) continue;
    if (line.vertical) {
      canvas.VertLine(line.at - dx, line.from - dy, line.to - dy);
    } else {
      canvas.HorizLine(line.from - dx, line.to - dx, line.at - dy);
    }
  }
  canvas.SetBkMode(OPAQUE);
  // The copy mode is put back so that later drawing on this canvas does not invert.
  pen.mode = pmCopy;
  canvas.SetPen(pen);
}

void TVuzPreviewPanel::DrawMarginLines(QImage& image, const QRect& area) const {
  // A canvas of its own, unbuffered on the given image, keeps the preview's canvas and its buffer
  // out of the overlay's drawing.
  QPainterCanvas canvas;
  canvas.SetPalette(palette());
  canvas.SetBuffered(false);
  canvas.PrepareFrame(&image, nullptr, false, {0, 0, image.width(), image.height()});
  canvas.RestoreDefaults();
  DrawMarginLines(canvas, area);
  canvas.FlushBuffer(nullptr);
}

void TVuzPreviewPanel::PaintOverlay(QImage& frame) {
  if (HasOverlay()) DrawMarginLines(frame, frame.rect());
}

void TVuzPreviewPanel::paintEvent(QPaintEvent* event) {
  const QImage& buffer = Canvas().Buffer();
  const TRect client = PanelRect();
  // The buffer may be used only if it is current and has the panel's exact size; after a resize or
  // an Invalidate() the inherited paint must do its work first. The lower bound of 1 matches a
  // panel without width or height to the smallest buffer.
  const bool clean = IsBuffered() && !IsPrinting() && !Canvas().IsDirty() && !buffer.isNull() &&
                     buffer.size() == QSize(std::max(1, client.Width()), std::max(1, client.Height()));
  if (!clean) {
    TCustomVuzPanelExtended::paintEvent(event);
    return;
  }
  // Only what the event asks for: a drag asks for the strips of its lines.
  QPainter painter(this);
  const bool lines = HasOverlay();
  for (const QRect& rect : event->region()) {
    if (!lines) {
      painter.drawImage(rect.topLeft(), buffer, rect);
      continue;
    }
    // The lines go onto a copy, so the buffer itself stays free of them and the next paint starts
    // from clean pixels.
    QImage part = buffer.copy(rect);
    DrawMarginLines(part, rect);
    painter.drawImage(rect.topLeft(), part);
  }
  if (AfterPaintHook) AfterPaintHook(*this);
}

// ---- Mouse.

void TVuzPreviewPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomVuzPanelExtended::MouseDown(button, shift, x, y);
  draggingPart_ = HitTest(x, y);
  // Moving the whole rectangle needs the point of the press and the rectangle as it was then, to
  // measure the shift from.
  if (draggingPart_ == ppWhole) dragStart_ = {{x, y}, marginsRect_};
}

void TVuzPreviewPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomVuzPanelExtended::MouseMove(shift, x, y);
  // Off the paper nothing happens: a drag holds its last position, and the cursor stays as it was,
  // until the mouse is back on the sheet.
  if (!RectContainsXY(paperRect_, x, y)) return;
  if (draggingPart_ == ppNone) {
    // The first chart whose rectangle the mouse is on comes first.
    for (int i = 0; i < panels_.Count(); ++i) {
      TCustomVuzPanel* panel = panels_.Get(i);
      if (!panel) continue;
      // The hit test works on marginsRect_, so each chart's rectangle is stored there in turn. On
      // a hit it remains, ready for the press that may follow.
      marginsRect_ = MarginsRectOf(panel);
      const int cursor = PartCursor(HitTest(x, y));
      SetChartCursor(cursor);
      if (cursor != crDefault) {
        // The first entry is the chart a drag changes, so the one under the mouse is brought
        // there. This also changes the order in which the charts are drawn and printed.
        panels_.Exchange(i, 0);
        break;
      }
    }
    return;
  }
  // Copied before linesRect_ is overwritten below, because the strips of the old lines have to be
  // repainted too.
  const TRect shown = linesRect_;
  DragMargins(marginsRect_, draggingPart_, x, y, paperRect_, dragStart_);
  if (TCustomVuzPanel* panel = Panel()) {
    // A paper without width or height stands for no margins.
    if (const std::optional<TRect> percents = MarginPercents(marginsRect_, paperRect_)) {
      // Switched off along with the new margins; otherwise MarginsRectOf would compute
      // proportional ones at the next pass and undo the drag.
      panel->PrintProportional = false;
      panel->PrintMargins = *percents;
      if (OnChangeMargins) OnChangeMargins(*this, true, *percents);
    }
  }
  if (DragImage) {
    Invalidate();
    return;
  }
  linesRect_ = marginsRect_;
  if (!HasOverlay()) return;
  // Only the lines that moved, where they were and where they are.
  const auto before = MarginLines(shown), after = MarginLines(linesRect_);
  QRegion moved;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Dragging one edge leaves the other lines in place, and they need no repaint unless a strip
    // crosses them.
    if (before[i].at == after[i].at) continue;
    moved += Strip(before[i]);
    moved += Strip(after[i]);
  }
  // Asks for a paint without marking the buffer dirty, so paintEvent can take its quick way and
  // copy just these strips.
  if (!moved.isEmpty()) update(moved);
}

void TVuzPreviewPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomVuzPanelExtended::MouseUp(button, shift, x, y);
  if (draggingPart_ == ppNone) return;
  // Ends the drag, so later moves go back to choosing the cursor and the chart.
  draggingPart_ = ppNone;
  // The chart in its new margins, which now are whole percents.
  if (!DragImage) Invalidate();
}

// ---- Printing.

void TVuzPreviewPanel::Print() {
  // After this each entry holds a live chart, which makes the dereferences of Panel() and Get(i)
  // below valid once the count is not zero.
  panels_.Pack();
  if (panels_.Count() == 0) return;
  const THourGlass wait;
  PrinterService& printer = Printer();
  ApplyOrientation(printer);
  if (!Title.empty()) {
    printer.SetTitle(Title);
  } else if (const QString name = Panel()->objectName(); !name.isEmpty()) {
    printer.SetTitle(name.toStdString());
  }
  // Asked before BeginDoc(), so giving up here leaves no job to end or abort.
  if (!printer.ChooseOutputFile(this)) return;
  try {
    printer.BeginDoc();
    for (int i = 0; i < panels_.Count(); ++i) {
      TCustomVuzPanel& panel = *panels_.Get(i);
      const TRect r = PrinterPageRect(panel, printer);
      QPainter* painter = printer.Painter();
      // Thrown inside the try block, so the job is aborted like after any other failure.
      if (!painter) throw EPrinter(PrinterFailureText(PrinterFailure::Stopped, {}));
      if (asBitmap_) {
        // The bitmap cached for the screen serves here too and is stretched onto the chart's page
        // rectangle.
        painter->drawImage(ToQRect(r), PanelBitmap(panel));
        continue;
      }
      // The chart's own pass on the job's painter: every chart on the same page.
      panel.Canvas().SetSharedPainter(painter);
      // Each chart gives the job's painter back at the end of its turn, also when printing throws,
      // so no chart is left holding a painter that ends with the job.
      const Finally unshare([&] { panel.Canvas().SetSharedPainter(nullptr); });
      panel.PrintToCanvas(*painter->device(), r);
    }
    if (OnAfterDraw) OnAfterDraw(*this);
    printer.EndDoc();
  } catch (...) {
    // The job is closed if the abort leaves it running, and only then does the error go on to the
    // caller.
    printer.Abort();
    if (printer.Printing()) printer.EndDoc();
    throw;
  }
}

}  // namespace tarv::chart
