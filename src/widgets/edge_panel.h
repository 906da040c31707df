#pragma once
// A panel whose bevels can be drawn on chosen edges only and which can be made
// transparent; the splitter panels derive from it and take their frame painting
// from it.
#include <QString>
#include <QWidget>

#include "platform/color.h"
#include "platform/rect.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class WinPainter;

class TabcCustomEdgePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TabcCustomEdgePanel(QWidget* parent = nullptr);

  TBevelEdges BevelEdges() const { return bevel_edges_; }
  void SetBevelEdges(TBevelEdges edges);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);

  // The panel properties used as the toolkit panel has them.
  TPanelBevel BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TPanelBevel bevel);
  TPanelBevel BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TPanelBevel bevel);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // The two ways of painting: the toolkit panel's (bevel, border, inner bevel, fill
  // of the inside, caption) and the edge-wise one (fill unless transparent, then the
  // bevels on the chosen edges, border and caption). paintEvent takes the first with
  // all four edges on an opaque panel.
  void PaintPanel(WinPainter& wp) const;
  void PaintEdgeWise(WinPainter& wp) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The area the panel painting covers; a frame drawn outside it (the split's
  // single border) shrinks it.
  virtual TRect PanelRect() const { return {0, 0, width(), height()}; }

 private:
  void DrawBevel(WinPainter& wp, TRect& r, TPanelBevel bevel, TBevelEdges edges) const;
  void DrawCaption(WinPainter& wp, TRect r) const;
  void UpdateOpacity();

  TBevelEdges bevel_edges_ = kAllBevelEdges;
  bool transparent_ = false;
  TPanelBevel bevel_inner_ = bvNone;
  TPanelBevel bevel_outer_ = bvRaised;
  int bevel_width_ = 1;
  int border_width_ = 0;
  TColor color_ = clBtnFace;
  TAlignment alignment_ = taCenter;
  QString caption_;
};

}  // namespace tarv
