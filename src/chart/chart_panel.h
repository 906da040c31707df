#pragma once
// The window every chart is drawn on. One drawing pass serves the screen, pictures,
// bitmaps, SVG files and the printer:
//
//   paintEvent ─ clean buffer? ─ yes: copy it
//              └ no: DrawToCanvas (the canvas prepares the frame, CalcChartRect,
//                    UpdateChartRect, DrawPanelContents, flush); then the zoom
//                    rectangle of a drag goes over the copy, never into the buffer.
//   MakeBitmap, MakeMetafile, WriteMetafile, PrintToCanvas ─ DrawUnbuffered: the
//              same pass straight onto the target, the screen buffer kept.
//
// Nothing draws on the widget outside paintEvent; a change only marks the buffer
// dirty and asks for a paint. A pass never asks for another one (repainting is off
// while it runs), and a pass that fails keeps what it drew and reports its failure
// once, after the paint. The panel owns its canvas, 3-D options, border pen,
// shadow, zoom settings, gradient and back image.
#include <QPicture>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "chart/core/framed_shape.h"
#include "chart/core/panel_layout.h"
#include "chart/core/panel_parts.h"
#include "chart/qpainter_canvas.h"
#include "platform/status.h"

class QPrinter;

namespace tarv {
class Prompt;
}

namespace tarv::chart {

// Switches of the panel unit.
struct PanelSwitches {
  bool eraseBackground = false;
  bool printClip = true;
  bool metafileClip = true;
  bool printBackground = false;  // print the panel colour and the bevels
};
PanelSwitches& ChartPanelSwitches();

// A panel whose caption is not taken from its name.
class TCustomPanelNoCaption : public QWidget {
 public:
  using QWidget::QWidget;
};

class TCustomVuzPanel : public TCustomPanelNoCaption, public TChartPanelLink {
 public:
  explicit TCustomVuzPanel(QWidget* parent = nullptr);
  ~TCustomVuzPanel() override;

  // ---- TChartPanelLink.
  TCanvas3D& ChartCanvas() override { return canvas_; }
  // Marks the buffer dirty and asks for a paint; nothing while repainting is off.
  void Invalidate() override;
  // Invalidate, and the paint at once rather than from the event loop.
  void PaintClientArea();
  QPainterCanvas& Canvas() { return canvas_; }

  // ---- Settings.
  bool DepthOrdering = true;
  bool RepaintEnabled() const { return repaintEnabled_; }
  void SetRepaintEnabled(bool v) { repaintEnabled_ = v; }
  TChartHiddenPen& Border() { return border_; }
  void SetBorder(const TChartPen& pen) { border_.Assign(pen); }
  int BorderRound() const { return borderRound_; }
  // A changed corner size reshapes the window.
  void SetBorderRound(int v);
  // The platform panel's frame: bevels and the border between them.
  TBevelCut BevelInner() const { return bevelInner_; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  int BevelWidth() const { return bevelWidth_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBevelInner(TBevelCut v) { Change(bevelInner_, v); }
  void SetBevelOuter(TBevelCut v) { Change(bevelOuter_, v); }
  void SetBevelWidth(int v) { Change(bevelWidth_, v); }
  void SetBorderWidth(int v) { Change(borderWidth_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Change(color_, v); }

  // Margins by index: 0 left, 1 top, 2 right, 3 bottom.
  int GetMargin(int index) const;
  void SetMargin(int index, int value);
  int MarginLeft() const { return margins_.Left; }
  int MarginTop() const { return margins_.Top; }
  int MarginRight() const { return margins_.Right; }
  int MarginBottom() const { return margins_.Bottom; }
  TVuzUnits MarginUnits() const { return marginUnits_; }
  void SetMarginUnits(TVuzUnits v) { Change(marginUnits_, v); }

  // Page margins in percent (Left, Top, Right, Bottom).
  TRect PrintMargins{15, 15, 15, 15};
  bool PrintProportional = true;
  // Percent by which the printout's layout is smaller than the panel.
  int PrintReduction = 0;
  std::function<void(TCustomVuzPanel& sender, QPaintDevice* canvas, const TRect& rect)>
      OnBeforePrint;

  TVuzShadow& Shadow() { return shadow_; }
  bool View3D() const { return view3D_; }
  // A change is broadcast to the listeners as a TVuzView3DEvent.
  void SetView3D(bool v);
  TView3DOptions& View3DOptions() { return view3DOptions_; }
  bool IsBuffered() const { return canvas_.IsBuffered(); }
  void SetBuffered(bool v) { canvas_.SetBuffered(v); }
  bool Monochrome() const { return canvas_.GetMonochrome(); }
  void SetMonochrome(bool v) { canvas_.SetMonochrome(v); }

  // The engine cursor number of the panel, and the one restored when the mouse
  // leaves.
  int ChartCursorNumber() const { return cursor_; }
  void SetChartCursor(int cursor);
  int SavedCursor = 0;
  TZoomPanning& PanState() { return panState_; }

  // ---- The pass.
  TRect DrawBounds;
  bool CustomRectangle = false;
  TRect ChartRectangle;
  int ChartRectWidth = 0, ChartRectHeight = 0, ChartCenterX = 0, ChartCenterY = 0;
  int DepthX3D = 0, DepthY3D = 0;
  std::function<void(TCustomVuzPanel&)> AfterPaintHook;

  virtual TColor GetBackgroundColor() const { return color_; }
  virtual void DrawPanelContents(const TRect& bounds);
  // The notification given to the panel's parts.
  virtual void ChildChanged(TPersistent& sender);
  // One pass onto `dest` in `rect` (buffered: into the buffer, then copied to dest
  // when given).
  virtual void DrawToCanvas(QPaintDevice* dest, const TRect& rect);
  // The client rectangle.
  virtual TRect PanelRect() const;
  void CalcChartRect();
  void UpdateChartRect();
  // The border pen and the bevels inside r (not the bevels on a printout).
  void DrawBorderAndBevels(TRect r);
  // The canvas may clip: on screen, and on printouts and pictures as the switches say.
  bool ClippingAllowed() const;
  void AssignBrushContrast(TColor color, const TChartBrush& brush, TColor background);
  QPoint MouseClientPos() const;

  // ---- Output. A pass that fails raises; buffering, flags and mapping are back.
  void DrawUnbuffered(QPaintDevice* dest, const TRect& rect);
  void DrawAsMetafile(QPaintDevice* dest, const TRect& rect);
  // A picture at least 1 x 1.
  QPicture MakeMetafile(bool enhanced, const TRect& rect);
  // The chart drawn into `rect` as an SVG document whose view box is `rect`, clipped
  // as the screen clips it.
  Status MakeSvg(const TRect& rect, QByteArray& svg);
  // The picture as an SVG file (callers name it ".svg"), replaced whole or not at all.
  Status WriteMetafile(const std::filesystem::path& path);
  Status WriteMetafileRect(bool enhanced, const std::filesystem::path& path, const TRect& rect);
  // A fresh white image of the rectangle's size; any colour but white fills the
  // rectangle first.
  QImage MakeBitmap(TColor color, const TRect& rect, QImage::Format format = QImage::Format_RGB32);
  QImage MakePanelBitmap();
  // The panel as an image.
  void AssignTo(QImage& dest) { dest = MakePanelBitmap(); }

  // ---- Printing. Pages in device pixels.
  TRect ProportionalMargins(const QPrinter* printer) const;
  TRect PrinterRect(const QPrinter& printer);
  // The chart laid out at the panel's size grown to `page`'s shape (less
  // PrintReduction), mapped onto `page` of the device at one scale both ways.
  void PrintToCanvas(QPaintDevice& device, const TRect& page);
  void PrintInRect(QPrinter& printer, const TRect& page) {
    PrintToCanvas(printerDevice(printer), page);
  }

  // ---- Events.
  // Called on a double click; a receiver that sets StopMouse ends the click there.
  std::function<void(TCustomVuzPanel&)> OnDblClick;
  // A window shape with rounded corners while BorderRound is above 0.
  void ApplyBorderRegion();

  // Border, corners, buffering, page settings, margins, monochrome, shadow, 3-D
  // settings and colour.
  void Assign(const TCustomVuzPanel& other);

  // Where failures of screen passes are told (a dialog on the panel when none).
  void SetFailurePrompt(Prompt* prompt) { failurePrompt_ = prompt; }

 protected:
  // The platform handling of the mouse; the chart's own goes here.
  virtual void MouseDown(TMouseButton, TShiftState, int, int) {}
  virtual void MouseUp(TMouseButton, TShiftState, int, int) {}
  virtual void MouseMove(TShiftState, int, int) {}
  // The zoom rectangle's overlay over the copied buffer; nothing here.
  virtual void PaintOverlay(QImage& frame);
  virtual bool HasOverlay() const { return false; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

  static QPaintDevice& printerDevice(QPrinter& printer);
  // A print pass laid out in s.logical and mapped onto the device's page.
  void PrintScaled(QPaintDevice& device, const TPrintScaling& s);

 private:
  // Hidden, flat ends (also the stored default).
  class BorderPen : public TChartHiddenPen {
   public:
    explicit BorderPen(TNotifyEvent onChange) : TChartHiddenPen(std::move(onChange)) {
      InitEndStyle(esFlat);
    }
  };

  void ReportFailure(const std::string& message);
  void ScreenPass(QPaintDevice* dest);

  QPainterCanvas canvas_;
  TView3DOptions view3DOptions_;
  BorderPen border_;
  TVuzShadow shadow_;
  TZoomPanning panState_;
  bool repaintEnabled_ = false;
  int borderRound_ = 0;
  bool regionBusy_ = false;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TColor color_ = clBtnFace;
  TRect margins_{3, 4, 3, 4};
  TVuzUnits marginUnits_ = muPercent;
  bool view3D_ = true;
  int cursor_ = 0;
  Prompt* failurePrompt_ = nullptr;
  std::unique_ptr<Prompt> ownPrompt_;
  std::set<std::string> reported_;
};

enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };

class TCustomVuzPanelExtended : public TCustomVuzPanel {
 public:
  explicit TCustomVuzPanelExtended(QWidget* parent = nullptr);
  ~TCustomVuzPanelExtended() override;

  TPanningMode AllowPanning = pmBoth;
  // Made on first read; none drops it.
  TVuzGradient& Gradient();
  bool HasGradient() const { return gradient_ != nullptr; }
  void SetGradient(const TVuzGradient* gradient);
  TVuzZoom& Zoom() { return zoom_; }
  void SetZoom(const TVuzZoom& zoom) { zoom_.Assign(zoom); }
  void SetAllowZoom(bool v) { zoom_.Allow = v; }
  bool IsZoomed = false;
  TBackImage& BackImage();
  void SetBackImage(const TBackImage* image);
  bool HasBackImage() const { return backImage_ && backImage_->HasGraphic(); }
  bool BackImageInside() { return BackImage().Inside(); }
  void SetBackImageInside(bool v) { BackImage().SetInside(v); }
  TVuzBackImageMode BackImageMode() { return BackImage().Mode(); }
  void SetBackImageMode(TVuzBackImageMode v) { BackImage().SetMode(v); }
  bool BackImageTransp() const { return backImage_ && backImage_->Transparent(); }
  void SetBackImageTransp(bool v) {
    if (backImage_) backImage_->SetTransparent(v);
  }

  std::function<void(TCustomVuzPanelExtended&)> OnAfterDraw, OnScroll, OnUndoZoom, OnZoom;
  // Called before a zoom changes any axis; it finds the ordered rectangle in Zoom()
  // and may set ZoomCancel.
  bool ZoomCancel = false;
  std::function<void(TCustomVuzPanelExtended& sender)> BeforeZoomHook;

  // The gradient, else (not on printouts) the panel colour.
  virtual void FillBackground(const TRect& r);
  // Shadow, background, back image, border and bevels.
  virtual void DrawPanelBackground(const TRect& r);
  void DrawBackImage(const TRect& r, int z);
  // The zoom rectangle of a drag is painted over the chart at the next paint.
  void DrawZoomRectangle();
  // After the chart undid a zoom.
  void NotifyUndoZoom();
  // Back image, gradient, panning and zoom, then the panel's settings.
  void Assign(const TCustomVuzPanelExtended& other);

  // The panel alone draws its background; the chart's pass does more.
  void DrawPanelContents(const TRect& bounds) override;

 protected:
  void PaintOverlay(QImage& frame) override;
  bool HasOverlay() const override { return zoom_.Active; }

 private:
  void DrawPanelShadow(TRect& r);

  std::unique_ptr<TVuzGradient> gradient_;
  TVuzZoom zoom_;
  std::unique_ptr<TBackImage> backImage_;
};

}  // namespace tarv::chart
