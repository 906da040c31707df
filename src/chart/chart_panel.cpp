/*
 * Paints a chart panel into a buffer, onto the widget or onto an output device, and turns Qt
 * events into the engine's own calls. Part notifications and resizing call Invalidate, and the
 * next paintEvent runs ScreenPass, which reports exceptions instead of letting them out. Pictures,
 * bitmaps and printouts reach the same DrawToCanvas through DrawUnbuffered. Screen and output
 * share the canvas, the chart rectangle and the printing and metafiling flags, so scope guards put
 * the flags back and the screen is marked for redrawing. The extended panel adds background, back
 * image, shadow and the zoom overlay.
 */
#include "chart/chart_panel.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QScreen>
#include <QSvgGenerator>
#include <QTimer>

#include "chart/chart_cursors.h"
#include "chart/clipped_svg.h"
#include "platform/file_io.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/win_painter.h"
#include "platform/scope_guard.h"

namespace tarv::chart {
namespace {

// Buttons without a case, such as the back and forward buttons, count as the left one.
TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

// Builds the state from modifiers and held buttons: Ctrl with a left press gives ssCtrl | ssLeft.
// On a release Qt no longer lists the button that went up, so that button is known from ButtonOf
// alone.
TShiftState ShiftOf(const QMouseEvent& e) {
  TShiftState s = e.type() == QEvent::MouseButtonDblClick ? ssDouble : 0;
  const Qt::KeyboardModifiers m = e.modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  const Qt::MouseButtons b = e.buttons();
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

}  // namespace

// One set of switches serves all panels. eraseBackground is read when a panel is constructed, so
// it must be set before that; the print and metafile switches are read during the passes and take
// effect at the next one.
PanelSwitches& ChartPanelSwitches() {
  static PanelSwitches switches;
  return switches;
}

// ---- TCustomVuzPanel.

TCustomVuzPanel::TCustomVuzPanel(QWidget* parent)
    : TCustomPanelNoCaption(parent),
      border_([this](TPersistent& p) { ChildChanged(p); }),
      shadow_([this](TPersistent& p) { ChildChanged(p); }) {
  resize(400, 250);
  // Every pass paints every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, !ChartPanelSwitches().eraseBackground);
  view3DOptions_.repaint = [this] { Invalidate(); };
  canvas_.SetPalette(palette());
  SavedCursor = cursor_;
  // Turned on last: the member starts as false, so an Invalidate during construction returns at
  // once.
  repaintEnabled_ = true;
}

// The body runs before the members are destroyed, so the flag is already up while they go.
TCustomVuzPanel::~TCustomVuzPanel() { destroying_ = true; }

// update() only queues a paint, and Qt merges queued requests, so a run of changes costs one pass.
void TCustomVuzPanel::Invalidate() {
  if (!repaintEnabled_) return;
  canvas_.MarkDirty();
  update();
}

// With repainting off, Invalidate does nothing but repaint() still runs; a clean buffer of the
// right size is then simply copied again.
void TCustomVuzPanel::PaintClientArea() {
  Invalidate();
  repaint();
}

void TCustomVuzPanel::ChildChanged(TPersistent&) { Invalidate(); }

void TCustomVuzPanel::SetBorderRound(int v) {
  if (!Change(borderRound_, v)) return;
  ApplyBorderRegion();
}

// An index outside 0 to 3 reads the bottom margin, while SetMargin ignores such an index.
int TCustomVuzPanel::GetMargin(int index) const {
  switch (index) {
    case 0:
      return margins_.Left;
    case 1:
      return margins_.Top;
    case 2:
      return margins_.Right;
    default:
      return margins_.Bottom;
  }
}

void TCustomVuzPanel::SetMargin(int index, int value) {
  int* fields[] = {&margins_.Left, &margins_.Top, &margins_.Right, &margins_.Bottom};
  if (index >= 0 && index < 4) ChangeInteger(*fields[index], value);
}

void TCustomVuzPanel::SetView3D(bool v) {
  if (!ChangeBoolean(view3D_, v)) return;
  TVuzView3DEvent event;
  BroadcastEvent(event);
}

void TCustomVuzPanel::SetChartCursor(int cursor) {
  cursor_ = cursor;
  setCursor(ChartCursor(cursor));
}

void TCustomVuzPanel::DrawPanelContents(const TRect&) {}

TRect TCustomVuzPanel::PanelRect() const { return {0, 0, width(), height()}; }

// Adds up the frame that the margins are measured inside. A border width of 2, two bevels of 1 and
// a visible border pen of 3 give 2 + 1 + 1 + 3 = 7. A custom rectangle is left as its owner set
// it.
void TCustomVuzPanel::CalcChartRect() {
  if (CustomRectangle) return;
  int frame = borderWidth_;
  if (bevelInner_ != bvNone) frame += bevelWidth_;
  if (bevelOuter_ != bvNone) frame += bevelWidth_;
  if (border_.Visible()) frame += border_.Width();
  ChartRectangle = ChartRectFromMargins(DrawBounds, frame, margins_, marginUnits_);
}

// The size and centre are derived for a custom rectangle too, so they match ChartRectangle after
// this call, whichever way it was set.
void TCustomVuzPanel::UpdateChartRect() {
  if (!CustomRectangle) {
    ChartRectangle = NormalizeChartRect(ChartRectangle, DrawBounds, width(), height());
  }
  ChartRectWidth = ChartRectangle.Width();
  ChartRectHeight = ChartRectangle.Height();
  const TPoint centre = RectCenter(ChartRectangle);
  ChartCenterX = centre.x;
  ChartCenterY = centre.y;
}

void TCustomVuzPanel::DrawToCanvas(QPaintDevice* dest, const TRect& rect) {
  // What the pass changes must not ask for another pass.
  const Restore<bool> quiet(repaintEnabled_, false);
  canvas_.SetPalette(palette());
  try {
    // The order matters: PrepareFrame gives DrawBounds, the chart rectangle is worked out from
    // those bounds, and the projection needs the finished rectangle before anything is drawn.
    DrawBounds = canvas_.PrepareFrame(dest, &view3DOptions_, view3D_, rect);
    CalcChartRect();
    UpdateChartRect();
    canvas_.SetProjection(0, ChartRectangle);
    DrawPanelContents(DrawBounds);
  } catch (...) {
    canvas_.FlushBuffer(nullptr);  // ends the pass; what it drew stays
    throw;
  }
  canvas_.FlushBuffer(dest, QPoint(rect.Left, rect.Top));
}

// A message already in reported_ is dropped, so a chart that fails at each paint does not raise a
// prompt each time. The timer has the panel as its context, so nothing is called if the panel is
// gone by then. The panel's own prompt is created at the first need and kept.
void TCustomVuzPanel::ReportFailure(const std::string& message) {
  if (!reported_.insert(message).second) return;
  // Told after the paint, never from inside it.
  QTimer::singleShot(0, this, [this, message] {
    Prompt* prompt = failurePrompt_;
    if (!prompt) {
      if (!ownPrompt_) ownPrompt_ = std::make_unique<QtPrompt>(this);
      prompt = ownPrompt_.get();
    }
    prompt->Message(message);
  });
}

// Exceptions must not leave a Qt event handler, so both kinds end here as a report.
void TCustomVuzPanel::ScreenPass(QPaintDevice* dest) {
  try {
    DrawToCanvas(dest, PanelRect());
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  } catch (...) {
    ReportFailure("The chart could not be drawn.");
  }
}

void TCustomVuzPanel::PaintOverlay(QImage&) {}

void TCustomVuzPanel::paintEvent(QPaintEvent*) {
  if (IsBuffered()) {
    const TRect r = PanelRect();
    const QImage& buffer = canvas_.Buffer();
    // A buffer is redrawn when it is stale, missing or of another size, and during printing. The
    // size check uses at least 1 x 1, so a panel of zero width looks for a buffer one pixel wide.
    if (isPrinting_ || canvas_.IsDirty() || buffer.isNull() ||
        buffer.size() != QSize(std::max(1, r.Width()), std::max(1, r.Height()))) {
      ScreenPass(nullptr);
    }
    // Opened after the pass, because the unbuffered branch lets the canvas paint on this same
    // widget and Qt allows one active painter per device.
    QPainter painter(this);
    if (HasOverlay()) {
      // A deep copy: the overlay is drawn on the frame, and the next drag step starts again from
      // the untouched chart.
      QImage frame = canvas_.Buffer().copy();
      PaintOverlay(frame);
      painter.drawImage(QPoint(0, 0), frame);
    } else {
      painter.drawImage(QPoint(0, 0), canvas_.Buffer());
    }
  } else {
    ScreenPass(this);
  }
  if (AfterPaintHook) AfterPaintHook(*this);
}

void TCustomVuzPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Invalidate();
  // The mask is in widget coordinates, so a new size needs a new one.
  if (borderRound_ > 0) ApplyBorderRegion();
}

void TCustomVuzPanel::mousePressEvent(QMouseEvent* event) {
  // Cleared for each event, so that a stop asked for during an earlier one does not carry over.
  StopMouse = false;
  const TMouseButton b = ButtonOf(event->button());
  const TShiftState s = ShiftOf(*event);
  const QPoint p = event->position().toPoint();
  // The listeners hear a press first; one of them may stop it.
  BroadcastMouseEvent(TVuzMouseEvent::Down, b, s, p.x(), p.y());
  MouseDown(b, s, p.x(), p.y());
}

void TCustomVuzPanel::mouseReleaseEvent(QMouseEvent* event) {
  const TMouseButton b = ButtonOf(event->button());
  const TShiftState s = ShiftOf(*event);
  const QPoint p = event->position().toPoint();
  StopMouse = false;
  BroadcastMouseEvent(TVuzMouseEvent::Up, b, s, p.x(), p.y());
  MouseUp(b, s, p.x(), p.y());
}

void TCustomVuzPanel::mouseMoveEvent(QMouseEvent* event) {
  StopMouse = false;
  const TShiftState s = ShiftOf(*event);
  const QPoint p = event->position().toPoint();
  // For a move the panel's own handler runs before the listeners, the reverse of press and
  // release. A move has no button of its own, so mbLeft below is a filler and the held buttons are
  // in s.
  MouseMove(s, p.x(), p.y());
  BroadcastMouseEvent(TVuzMouseEvent::Move, mbLeft, s, p.x(), p.y());
}

void TCustomVuzPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  StopMouse = false;
  if (OnDblClick) OnDblClick(*this);
  // A receiver that stopped the mouse ends the click here, silently.
  if (StopMouse) {
    event->accept();
    return;
  }
  // Qt's default handler calls mousePressEvent with the same event, so the double click goes on as
  // a press whose state has ssDouble set.
  QWidget::mouseDoubleClickEvent(event);
}

// Leaving also ends a pan in progress, so coming back does not resume it.
void TCustomVuzPanel::leaveEvent(QEvent* event) {
  SetChartCursor(SavedCursor);
  panState_.Active = false;
  QWidget::leaveEvent(event);
}

void TCustomVuzPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Colours such as clBtnFace are resolved through the palette, so a buffer drawn with the old
  // palette is out of date.
  if (event->type() == QEvent::PaletteChange) Invalidate();
}

void TCustomVuzPanel::DrawBorderAndBevels(TRect r) {
  canvas_.SetBrushStyle(bsClear);
  if (border_.Visible()) {
    canvas_.UsePen(border_);
    const bool dots = border_.SmallDots();
    // A wide pen is centred on its line, so the rectangle is moved inwards to keep the stroke
    // inside. Width 4 gives w = 3 and half = 1: left and top move by (3 + 1) / 2 = 2, right and
    // bottom by 1 + 1 = 2. Width 1 gives w = 0 and no move.
    int w = dots ? 1 : border_.Width() - 1;
    if (w > 0 && !dots) {
      const int half = w / 2;
      r.Left += (w + 1) / 2;
      r.Top += (w + 1) / 2;
      const int cut = half + (half % 2 != 0 ? 1 : 0);
      r.Right -= cut;
      r.Bottom -= cut;
    }
    if (borderRound_ > 0) {
      --r.Right;
      --r.Bottom;
      canvas_.DrawRoundedRect(r, borderRound_, borderRound_);
    } else {
      canvas_.DrawRect(r);
      if (!dots) ++w;
    }
    r = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
  }
  if (isPrinting_ && !ChartPanelSwitches().printBackground) return;
  // The border pen may have left a wide, dashed or dotted pen on the canvas; the bevels need a
  // plain solid line one pixel wide.
  PenState pen = canvas_.Pen();
  pen.style = psSolid;
  pen.width = 1;
  pen.mode = pmCopy;
  pen.geometric = false;
  pen.smallDots = false;
  canvas_.SetPen(pen);
  DrawBevel(canvas_, bevelOuter_, r, borderRound_, bevelWidth_);
  if (borderWidth_ > 0) canvas_.BevelFrame(r, color_, color_, borderWidth_);
  DrawBevel(canvas_, bevelInner_, r, borderRound_, bevelWidth_);
}

// Printing also runs as metafiling once DrawAsMetafile has started, and then either switch is
// enough to allow clipping. An accelerated canvas refuses in all cases.
bool TCustomVuzPanel::ClippingAllowed() const {
  if (canvas_.IsAccelerated()) return false;
  const bool metafiling = canvas_.Metafiling();
  const PanelSwitches& s = ChartPanelSwitches();
  return (!isPrinting_ && !metafiling) || (isPrinting_ && s.printClip) ||
         (metafiling && s.metafileClip);
}

void TCustomVuzPanel::AssignBrushContrast(TColor color, const TChartBrush& brush,
                                          TColor background) {
  chart::AssignBrushContrast(canvas_, color, brush, background);
}

QPoint TCustomVuzPanel::MouseClientPos() const { return mapFromGlobal(QCursor::pos()); }

void TCustomVuzPanel::DrawUnbuffered(QPaintDevice* dest, const TRect& rect) {
  const bool buffered = canvas_.IsBuffered();
  // Raised before buffering goes off and lowered after it is back, so the screen buffer is kept
  // across both switches.
  canvas_.keepBitmap = true;
  canvas_.SetBuffered(false);
  const Finally restore([&] {
    canvas_.SetBuffered(buffered);
    canvas_.keepBitmap = false;
    // The pass left DrawBounds and ChartRectangle laid out for the output, so a screen pass has to
    // work them out again. This runs after a failed pass too.
    Invalidate();
  });
  DrawToCanvas(dest, rect);
}

void TCustomVuzPanel::DrawAsMetafile(QPaintDevice* dest, const TRect& rect) {
  canvas_.SetMetafiling(true);
  const Finally restore([&] { canvas_.SetMetafiling(false); });
  DrawUnbuffered(dest, rect);
}

QPicture TCustomVuzPanel::MakeMetafile(bool, const TRect& rect) {
  QPicture picture;
  DrawAsMetafile(&picture, rect);
  picture.setBoundingRect(QRect(0, 0, std::max(1, rect.Width()), std::max(1, rect.Height())));
  return picture;
}

Status TCustomVuzPanel::WriteMetafile(const std::filesystem::path& path) {
  return WriteMetafileRect(false, path, PanelRect());
}

// On failure svg keeps its former content. Exceptions derived from std::exception become an error
// status; others pass through to the caller.
Status TCustomVuzPanel::MakeSvg(const TRect& rect, QByteArray& svg) {
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  {
    const QSize size(std::max(1, rect.Width()), std::max(1, rect.Height()));
    QSvgGenerator generator;
    generator.setOutputDevice(&bytes);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(rect.Left, rect.Top), size));
    generator.setResolution(96);
    ClippedSvgDevice clipped(generator);
    try {
      DrawAsMetafile(&clipped, rect);
    } catch (const std::exception& e) {
      return Status::Error(e.what());
    }
  }
  // Read after the block has closed, when the clipping device and the generator are destroyed and
  // can write nothing more into the buffer.
  svg = bytes.data();
  return Status::Ok();
}

Status TCustomVuzPanel::WriteMetafileRect(bool, const std::filesystem::path& path,
                                          const TRect& rect) {
  QByteArray data;
  // The document is finished in memory first, so a failed pass never touches the file.
  if (Status st = MakeSvg(rect, data); !st.ok()) return st;
  return WriteFileAtomic(path,
                         std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

QImage TCustomVuzPanel::MakeBitmap(TColor color, const TRect& rect, QImage::Format format) {
  QImage image(rect.Width(), rect.Height(), format);
  // An empty rectangle, or one too large to allocate, gives a null image, which is returned
  // undrawn; callers have to check for it.
  if (image.isNull()) return image;
  // 3780 dots per metre are 96 per inch (3780 x 0.0254 = 96.01), the resolution MakeSvg sets, so
  // point sizes of text come out alike in both.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  if (color != clWhite && color != clNone) {
    QPainter p(&image);
    p.fillRect(ToQRect(rect), ToQColor(color, palette()));
  }  // the pass paints with a painter of its own
  DrawUnbuffered(&image, rect);
  return image;
}

QImage TCustomVuzPanel::MakePanelBitmap() { return MakeBitmap(color_, PanelRect()); }

TRect TCustomVuzPanel::ProportionalMargins(const QPrinter* printer) const {
  int pageWidth = 0, pageHeight = 0;
  double aspect = 1;
  if (printer) {
    pageWidth = printer->width();
    pageHeight = printer->height();
    // Guards the division. Different resolutions across and down change the page's shape: 600 by
    // 300 dots per inch gives an aspect of 2. Without a printer the primary screen stands for the
    // page, with an aspect of 1.
    if (printer->logicalDpiY() > 0) {
      aspect = static_cast<double>(printer->logicalDpiX()) / printer->logicalDpiY();
    }
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    pageWidth = screen->size().width();
    pageHeight = screen->size().height();
  }
  const TRect panel = PanelRect();
  return chart::ProportionalMargins(panel.Width(), panel.Height(), pageWidth, pageHeight, aspect);
}

TRect TCustomVuzPanel::PrinterRect(const QPrinter& printer) {
  // Overwrites the stored PrintMargins, so margins set by hand last only while PrintProportional
  // is off.
  if (PrintProportional) PrintMargins = ProportionalMargins(&printer);
  return PrinterRectFromMargins(PrintMargins, printer.width(), printer.height());
}

void TCustomVuzPanel::PrintToCanvas(QPaintDevice& device, const TRect& page) {
  const TRect panel = PanelRect();
  const TRect r = NormalizeRect(page);
  // Laid out in the page rectangle's shape: a page of another shape than the
  // panel's gives the chart more room, and never stretches its texts.
  const TExtent layout = PrintLayoutExtent(panel.Width(), panel.Height(), r.Width(), r.Height());
  PrintScaled(device, ScaleToPrinter(r, layout.width, layout.height, PrintReduction));
}

void TCustomVuzPanel::PrintScaled(QPaintDevice& device, const TPrintScaling& s) {
  // Must come before ClippingAllowed below, which reads the flag. The guards unwind in reverse, so
  // the mapping is removed while the panel still counts as printing.
  const Restore<bool> printing(isPrinting_, true);
  // The chart laid out in logical units, stretched onto the page rectangle.
  DeviceMapping mapping;
  mapping.window = QRect(0, 0, s.logicalWidth, s.logicalHeight);
  mapping.viewport = QRect(0, 0, s.physicalWidth, s.physicalHeight);
  // Metafiling is not on yet at this point, so printClip alone decides about this clip.
  if (ClippingAllowed()) mapping.clip = ToQRect(s.logical);
  canvas_.SetDeviceMapping(mapping);
  const Finally unmap([&] { canvas_.SetDeviceMapping(std::nullopt); });
  // The hook runs with the printing flag and the mapping in place but before the pass, so what it
  // changes on the panel counts for this printout.
  if (OnBeforePrint) OnBeforePrint(*this, &device, s.logical);
  DrawAsMetafile(&device, s.logical);
}

QPaintDevice& TCustomVuzPanel::printerDevice(QPrinter& printer) { return printer; }

void TCustomVuzPanel::ApplyBorderRegion() {
  // A panel without a parent is not given a shape. The busy flag stops a nested call, since
  // changing the mask can bring new events to the widget.
  if (!parentWidget() || regionBusy_) return;
  const Restore<bool> busy(regionBusy_, true);
  if (borderRound_ <= 0) {
    clearMask();
    return;
  }
  QPainterPath path;
  // borderRound_ is the full width of the corner's ellipse and Qt wants the radius: 20 gives 10.
  path.addRoundedRect(QRectF(0, 0, width(), height()), borderRound_ / 2.0, borderRound_ / 2.0);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Uses the setters where there are any, so listeners hear of a changed 3-D state and the window
// shape follows the corner size. Bevels, border width and cursor stay the receiver's own.
void TCustomVuzPanel::Assign(const TCustomVuzPanel& other) {
  border_.Assign(other.border_);
  SetBorderRound(other.borderRound_);
  SetBuffered(other.IsBuffered());
  PrintMargins = other.PrintMargins;
  PrintProportional = other.PrintProportional;
  PrintReduction = other.PrintReduction;
  for (int i = 0; i < 4; ++i) SetMargin(i, other.GetMargin(i));
  SetMarginUnits(other.marginUnits_);
  SetMonochrome(other.Monochrome());
  shadow_.Assign(other.shadow_);
  SetView3D(other.view3D_);
  view3DOptions_.Assign(other.view3DOptions_);
  SetColor(other.color_);
}

// ---- TCustomVuzPanelExtended.

TCustomVuzPanelExtended::TCustomVuzPanelExtended(QWidget* parent) : TCustomVuzPanel(parent) {}

TCustomVuzPanelExtended::~TCustomVuzPanelExtended() = default;

// The reference is good until SetGradient is called with null, which destroys the object.
TVuzGradient& TCustomVuzPanelExtended::Gradient() {
  if (!gradient_) {
    gradient_ = std::make_unique<TVuzGradient>([this](TPersistent& p) { ChildChanged(p); });
  }
  return *gradient_;
}

void TCustomVuzPanelExtended::SetGradient(const TVuzGradient* gradient) {
  if (!gradient) {
    gradient_.reset();
    Invalidate();
    return;
  }
  // The panel assigns into its own object and never keeps the caller's pointer. Gradient() creates
  // that object if there was none.
  Gradient().Assign(*gradient);
}

TBackImage& TCustomVuzPanelExtended::BackImage() {
  if (!backImage_) {
    backImage_ = std::make_unique<TBackImage>([this](TPersistent& p) { ChildChanged(p); });
  }
  return *backImage_;
}

void TCustomVuzPanelExtended::SetBackImage(const TBackImage* image) {
  if (!image) {
    backImage_.reset();
    Invalidate();
    return;
  }
  BackImage().Assign(*image);
}

// A visible gradient wins over the colour and is drawn on printouts whatever printBackground says.
// DrawPanelBackground calls this with rotation already suspended, so the suspend and resume pairs
// nest.
void TCustomVuzPanelExtended::FillBackground(const TRect& r) {
  TCanvas3D& c = ChartCanvas();
  c.SuspendRotation();
  if (gradient_ && gradient_->Visible()) {
    gradient_->FillRect(c, r);
  } else if ((!IsPrinting() || ChartPanelSwitches().printBackground) && Color() != clNone) {
    BrushState brush;
    brush.color = Color();
    c.SetBrush(brush);
    c.EraseRect(r);
  }
  c.ResumeRotation();
}

// Shrinks the caller's rectangle, so that what follows is drawn beside the shadow: with a shadow
// of 4 by 4, a 400 x 250 panel keeps 396 x 246. The area is first filled with the parent's
// background, so the shadow seems to fall on the parent.
void TCustomVuzPanelExtended::DrawPanelShadow(TRect& r) {
  TColor parentColor = Color();
  if (const QWidget* parent = parentWidget()) {
    parentColor = ToTColor(parent->palette().color(parent->backgroundRole()));
  }
  TCanvas3D& c = ChartCanvas();
  BrushState brush;
  brush.color = parentColor;
  c.SetBrush(brush);
  c.EraseRect(r);
  r.Right -= Shadow().HorizSize();
  r.Bottom -= Shadow().VertSize();
  Shadow().DrawRectAtZ(c, r, 0);
}

// Later steps paint over earlier ones, so the border and bevels come last and cover the edges of
// the back image. An image marked as inside is not drawn here.
void TCustomVuzPanelExtended::DrawPanelBackground(const TRect& bounds) {
  TCanvas3D& c = ChartCanvas();
  c.SuspendRotation();
  TRect r = bounds;
  if (Shadow().GetMaxSize() > 0) DrawPanelShadow(r);
  FillBackground(r);
  if (HasBackImage() && !backImage_->Inside()) DrawBackImage(r, 0);
  DrawBorderAndBevels(r);
  c.ResumeRotation();
}

void TCustomVuzPanelExtended::DrawPanelContents(const TRect& bounds) {
  DrawPanelBackground(bounds);
}

void TCustomVuzPanelExtended::DrawBackImage(const TRect& rect, int z) {
  if (!HasBackImage()) return;
  TCanvas3D& c = ChartCanvas();
  const TPicture& picture = backImage_->Picture();
  const int iw = picture.Width(), ih = picture.Height();
  // There are three ways to draw: flat for z below 1, flat in a projected rectangle for a deeper z
  // in an orthogonal view, and through the canvas at depth z when the view is turned.
  const bool rotated = z > 0 && c.Is3D() && !c.Projection().IsOrthogonal();
  auto project = [&](const TRect& r) {
    TRect p = c.ProjectRect(r, z);
    if (!View3D()) ++p.Top;
    return p;
  };
  TRect r = rect;
  if (backImage_->Mode() == pbmStretch) {
    if (z < 1) {
      c.StretchGraphic(r, &picture);
    } else if (!rotated) {
      c.StretchGraphic(project(r), &picture);
    } else {
      c.StretchGraphicAtZ(r, &picture, z);
    }
    // Returns before any clip is set, so there is none to remove; a stretched picture cannot run
    // over its rectangle.
    return;
  }
  const bool clip = ClippingAllowed();
  if (clip) {
    if (z != 0) {
      c.ClipToCube(r, 0, DepthX3D);
    } else {
      c.ClipToRect(r);
    }
  }
  // Follows the clipping because ClipToCube is given the unprojected rectangle.
  if (z > 0 && !rotated) r = project(r);
  auto place = [&](int x, int y) {
    if (rotated) {
      c.StretchGraphicAtZ({x, y, x + iw, y + ih}, &picture, z);
    } else {
      c.DrawGraphic(x, y, &picture);
    }
  };
  switch (backImage_->Mode()) {
    case pbmTile:
      // A picture of zero width or height would never advance the loops. Otherwise tiles start
      // while their offset lies inside: a picture 100 wide in a width of 250 starts at 0, 100 and
      // 200, and the clip, when allowed, cuts the last one. The wide counters keep the products
      // from overflowing.
      if (iw > 0 && ih > 0) {
        for (long long j = 0; j * ih < r.Height(); ++j) {
          for (long long i = 0; i * iw < r.Width(); ++i) {
            place(static_cast<int>(r.Left + i * iw), static_cast<int>(r.Top + j * ih));
          }
        }
      }
      break;
    case pbmCenter:
    case pbmCustom:
      // The picture may leave part of the rectangle uncovered, so the background is painted under
      // it first.
      FillBackground(r);
      if (backImage_->Mode() == pbmCustom) {
        place(r.Left + backImage_->Left(), r.Top + backImage_->Top());
      } else {
        // Inflated by the difference: the picture's middle over the rectangle's.
        place(r.Left - (iw - r.Width()) / 2, r.Top - (ih - r.Height()) / 2);
      }
      break;
    case pbmStretch:
      break;
  }
  if (clip) c.RemoveClip();
}

// Calls update() and not Invalidate, so the buffer stays clean and a drag step costs a copy
// instead of a whole pass.
void TCustomVuzPanelExtended::DrawZoomRectangle() { update(); }

void TCustomVuzPanelExtended::PaintOverlay(QImage& frame) {
  // A separate, unbuffered canvas, so the chart canvas keeps its own pen, brush and dirty state.
  QPainterCanvas overlay;
  overlay.SetPalette(palette());
  overlay.SetBuffered(false);
  overlay.PrepareFrame(&frame, nullptr, false, {0, 0, frame.width(), frame.height()});
  overlay.RestoreDefaults();
  // Pen and brush are turned against the background, so that they show on it.
  QColor back = ToQColor(GetBackgroundColor(), palette(), Qt::white);
  if (!back.isValid() || back.alpha() == 0) back = Qt::white;
  const TColor c = RGBColor(back.red(), back.green(), back.blue());
  // The inverse of the background in 24 bits. Drawing with pmNotXor gives NOT(pixel XOR pen), so a
  // pen colour XORed with this inverse shows as itself over the background. On white the inverse
  // is 0, and pen 0x0000FF gives NOT(0xFFFFFF XOR 0x0000FF) = 0x0000FF; over a black part of the
  // chart it turns to 0xFFFF00.
  const TColor invert = 0xFFFFFF - c;
  auto rgb = [&](TColor color) {
    return ToTColor(ToQColor(color, palette(), Qt::white)) & 0xFFFFFF;
  };
  const bool brush = zoom_.HasBrush() && zoom_.Brush().Style() != bsClear;
  if (zoom_.HasBrush()) {
    chart::AssignBrushContrast(overlay, rgb(zoom_.Brush().Color()) ^ invert, zoom_.Brush(), c);
  } else {
    overlay.SetBrushStyle(bsClear);
  }
  overlay.UsePenWithColor(zoom_.Pen(), rgb(zoom_.Pen().Color()) ^ invert);
  PenState pen = overlay.Pen();
  pen.mode = pmNotXor;
  overlay.SetPen(pen);
  if (!brush) overlay.SetBkMode(TRANSPARENT);
  overlay.DrawRectangle(zoom_.X0, zoom_.Y0, zoom_.X1, zoom_.Y1);
  // Ends the drawing on the frame before paintEvent copies it to the widget.
  overlay.FlushBuffer(nullptr);
}

// OnUndoZoom is called before IsZoomed is cleared, so a receiver still finds its former value.
void TCustomVuzPanelExtended::NotifyUndoZoom() {
  if (OnUndoZoom) OnUndoZoom(*this);
  Invalidate();
  IsZoomed = false;
}

// A back image or gradient the other panel lacks is passed as null, which drops this panel's own.
void TCustomVuzPanelExtended::Assign(const TCustomVuzPanelExtended& other) {
  SetBackImage(other.backImage_.get());
  SetGradient(other.gradient_.get());
  AllowPanning = other.AllowPanning;
  zoom_.Assign(other.zoom_);
  TCustomVuzPanel::Assign(other);
}

}  // namespace tarv::chart
