#pragma once
// The page preview of the print dialog: a sheet of paper with the printer page's
// shape, the listed charts on it inside their print margins, the margins as dotted
// lines that the mouse drags, and printing. Margins and print scaling are read from
// and written to the charts themselves, so the preview and the printout share one
// geometry.
//
//   drawing pass (into the panel's buffer): background, paper and its shadow, each
//     chart's picture stretched into its margins rectangle; the pictures (and in
//     bitmap mode the smoothed one) are kept until the chart's print size, the
//     rectangle or the chart changes.
//   paintEvent: the buffer, and over it the margin lines (NOT-XOR, so that they
//     show on anything); a drag moves only the lines and repaints only where they
//     were and are, and the chart follows at the mouse-up.
#include <QPicture>
#include <QPointer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_panel.h"
#include "chart_editors/core/preview_geometry.h"

namespace tarv::chart {

class PrinterService;

// Dotted with small dots by default.
class TPreviewChartPen : public TChartPen {
 public:
  explicit TPreviewChartPen(TNotifyEvent onChange = {});
};

enum TVuzPreviewPanelOrientation { ppoDefault, ppoPortrait, ppoLandscape };

// The charts of a preview, held by reference: a chart that goes leaves its entry
// empty, and the list skips it.
class TVuzPanelsList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TCustomVuzPanel* Get(int index) const;
  void Put(int index, TCustomVuzPanel* panel);
  void Add(TCustomVuzPanel* panel) { items_.emplace_back(panel); }
  void Insert(int index, TCustomVuzPanel* panel);
  void Delete(int index);
  int IndexOf(const TCustomVuzPanel* panel) const;
  void Exchange(int a, int b);
  void Clear() { items_.clear(); }
  // Drops the entries of charts that are gone.
  void Pack();

 private:
  std::vector<QPointer<TCustomVuzPanel>> items_;
};

class TVuzPreviewPanel : public TCustomVuzPanelExtended {
 public:
  using TOnChangeMarginsEvent =
      std::function<void(TVuzPreviewPanel& sender, bool disableProportional, const TRect& newMargins)>;
  using TOnGetPaperRect = std::function<void(TVuzPreviewPanel& sender, TRect& paperRect)>;

  explicit TVuzPreviewPanel(QWidget* parent = nullptr);
  ~TVuzPreviewPanel() override;

  // ---- Settings.
  bool AllowResize = true;
  bool AllowMove = true;
  // While dragging, the whole page follows each mouse move, not only the lines.
  bool DragImage = false;
  // The print job's title; empty: the first chart's name.
  std::string Title;
  bool AsBitmap() const { return asBitmap_; }
  void SetAsBitmap(bool v);
  TColor PaperColor() const { return paperColor_; }
  void SetPaperColor(TColor v);
  bool ShowImage() const { return showImage_; }
  void SetShowImage(bool v);
  // In bitmap mode: resampled (Lanczos-3) into the margins rectangle, else stretched.
  bool SmoothBitmap() const { return smoothBitmap_; }
  void SetSmoothBitmap(bool v);
  TVuzPreviewPanelOrientation Orientation() const { return orientation_; }
  void SetOrientation(TVuzPreviewPanelOrientation v);
  TPreviewChartPen& Margins() { return marginsPen_; }
  void SetMargins(const TChartPen& pen) { marginsPen_.Assign(pen); }
  TVuzShadow& PaperShadow() { return paperShadow_; }
  void SetPaperShadow(const TVuzShadow& shadow) { paperShadow_.Assign(shadow); }

  // The first listed chart. Setting one makes it the first entry in place of the
  // one that was.
  TCustomVuzPanel* Panel() const;
  void SetPanel(TCustomVuzPanel* panel);
  TVuzPanelsList& Panels() { return panels_; }
  // A listed chart changed: its picture is made again at the next pass.
  void InvalidatePanelImages();

  TOnChangeMarginsEvent OnChangeMargins;
  TOnGetPaperRect OnGetPaperRect;

  // ---- State of the last pass and of the mouse.
  const TRect& PaperRect() const { return paperRect_; }
  const TRect& MarginsRect() const { return marginsRect_; }
  int DraggingPart() const { return draggingPart_; }
  // The part of the margins rectangle at (x, y).
  int HitTest(int x, int y) const;

  // Every listed chart on one page of the printer, each in its own page rectangle.
  // An error aborts the job and is passed on.
  void Print();

  void DrawPanelContents(const TRect& bounds) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;
  void PaintOverlay(QImage& frame) override;
  bool HasOverlay() const override;

 private:
  // A chart's pictures as last made, for its print size.
  struct PanelImages {
    PanelImages() = default;
    QPointer<TCustomVuzPanel> panel;
    int width = 0;  // the enlarged print size they were made at
    int height = 0;
    QPicture picture;
    bool hasPicture = false;
    QImage played;  // the picture played at the margins rectangle's size
    QImage bitmap;
    QImage smooth;  // the bitmap resampled to that size
  };

  void ApplyOrientation(PrinterService& printer);
  TRect CalcPaperRect();
  TRect MarginsRectOf(TCustomVuzPanel* panel);
  void DrawPaper();
  void DrawPanelImage(TCustomVuzPanel& panel);
  PanelImages& ImagesOf(TCustomVuzPanel& panel);
  void DrawPanelMetafile(TCustomVuzPanel& panel, const TRect& r);
  void DrawPanelBitmap(TCustomVuzPanel& panel, const TRect& r);
  QImage PanelBitmap(TCustomVuzPanel& panel);
  // A margin line: vertical at x = `at` or horizontal at y = `at`, from `from` to
  // just before `to`.
  struct MarginLine {
    bool vertical;
    int at, from, to;
  };
  std::array<MarginLine, 4> MarginLines(const TRect& margins) const;
  // Where a line may change pixels.
  QRect Strip(const MarginLine& line) const;
  // The lines that cross `area` (panel pixels), drawn on a target whose origin is
  // the area's.
  void DrawMarginLines(TCanvas3D& canvas, const QRect& area) const;
  void DrawMarginLines(QImage& image, const QRect& area) const;
  void Watch(TCustomVuzPanel* panel);

  bool asBitmap_ = false;
  TColor paperColor_ = clWhite;
  bool showImage_ = true;
  bool smoothBitmap_ = true;
  TVuzPreviewPanelOrientation orientation_ = ppoDefault;
  TPreviewChartPen marginsPen_;
  TVuzShadow paperShadow_;
  TVuzPanelsList panels_;
  std::vector<PanelImages> images_;

  TRect paperRect_;
  TRect marginsRect_;
  // Where the margin lines show; a drag moves them ahead of the page.
  TRect linesRect_;
  bool linesValid_ = false;
  int draggingPart_ = ppNone;
  TMarginsDragStart dragStart_;
};

}  // namespace tarv::chart
