/*
 * Paints a captioned panel with an outer bevel, a border and an inner bevel. The setters store a
 * value and ask for a repaint when it changed; paintEvent then picks one of two painters. Both
 * pass a single rectangle by reference from one frame step to the next, so the order of the
 * drawing calls decides where the rings and the caption land.
 */
#include "widgets/edge_panel.h"

#include <QPainter>

#include "platform/qt/win_painter.h"

namespace tarv {

TabcCustomEdgePanel::TabcCustomEdgePanel(QWidget* parent) : QWidget(parent) {
  resize(185, 41);
  UpdateOpacity();
}

void TabcCustomEdgePanel::SetBevelEdges(TBevelEdges edges) {
  edges &= kAllBevelEdges;
  if (StoreIfChanged(bevel_edges_, edges)) update();
}

void TabcCustomEdgePanel::SetTransparent(bool on) {
  if (!StoreIfChanged(transparent_, on)) return;
  // The attribute is changed before the repaint, since Qt prepares the background only for widgets
  // not marked as painting every pixel.
  UpdateOpacity();
  update();
}

void TabcCustomEdgePanel::SetBevelInner(TPanelBevel bevel) {
  if (StoreIfChanged(bevel_inner_, bevel)) update();
}

void TabcCustomEdgePanel::SetBevelOuter(TPanelBevel bevel) {
  if (StoreIfChanged(bevel_outer_, bevel)) update();
}

void TabcCustomEdgePanel::SetBevelWidth(int width) {
  if (width < 1) width = 1;
  if (StoreIfChanged(bevel_width_, width)) update();
}

void TabcCustomEdgePanel::SetBorderWidth(int width) {
  if (width < 0) width = 0;
  if (StoreIfChanged(border_width_, width)) update();
}

void TabcCustomEdgePanel::SetColor(TColor color) {
  if (StoreIfChanged(color_, color)) update();
}

void TabcCustomEdgePanel::SetAlignment(TAlignment alignment) {
  if (StoreIfChanged(alignment_, alignment)) update();
}

void TabcCustomEdgePanel::SetCaption(const QString& caption) {
  if (StoreIfChanged(caption_, caption)) update();
}

void TabcCustomEdgePanel::UpdateOpacity() {
  // Opaque panels paint every pixel; a transparent one lets the parent show.
  setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
}

void TabcCustomEdgePanel::DrawBevel(WinPainter& wp, TRect& r, TPanelBevel bevel,
                                    TBevelEdges edges) const {
  if (bevel == bvNone) return;
  const bool lowered = bevel == bvLowered;
  const QColor light = wp.Color(clBtnHighlight);
  const QColor shadow = wp.Color(clBtnShadow);
  wp.DrawBevelRings(r, lowered ? shadow : light, lowered ? light : shadow, bevel_width_, edges);
}

void TabcCustomEdgePanel::DrawCaption(WinPainter& wp, TRect r) const {
  if (caption_.isEmpty()) return;
  const int h = wp.TextExtent(QStringLiteral("W")).height();
  // Centres one line as high as a W, whatever the caption holds: between 0 and 41 with a height of
  // 13 it spans 14 to 27. r is a copy, so the caller's rectangle stays.
  r.Top = (r.Top + r.Bottom - h) / 2;
  r.Bottom = r.Top + h;
  unsigned flags = DT_EXPANDTABS | DT_VCENTER;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  wp.DrawText(caption_, r, flags, palette().color(QPalette::Active, QPalette::WindowText));
}

void TabcCustomEdgePanel::PaintPanel(WinPainter& wp) const {
  TRect r = PanelRect();
  const QColor color = wp.Color(color_);
  DrawBevel(wp, r, bevel_outer_, kAllBevelEdges);
  wp.Frame3D(r, color, color, border_width_);
  DrawBevel(wp, r, bevel_inner_, kAllBevelEdges);
  wp.FillRect(r, color);
  DrawCaption(wp, r);
}

void TabcCustomEdgePanel::PaintEdgeWise(WinPainter& wp) const {
  TRect r = PanelRect();
  const QColor color = wp.Color(color_);
  // Filled before the bevels, because an edge left out of bevel_edges_ has no bevel to cover its
  // strip; PaintPanel draws all four and can fill the inside last.
  if (!transparent_) wp.FillRect(r, color);
  DrawBevel(wp, r, bevel_outer_, bevel_edges_);
  wp.Frame3D(r, color, color, border_width_);
  DrawBevel(wp, r, bevel_inner_, bevel_edges_);
  DrawCaption(wp, r);
}

void TabcCustomEdgePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  WinPainter wp(p, palette());
  // PaintPanel fills and draws four edges without looking at transparent_ or bevel_edges_, so it
  // is used where neither setting asks otherwise.
  if (bevel_edges_ == kAllBevelEdges && !transparent_) {
    PaintPanel(wp);
  } else {
    PaintEdgeWise(wp);
  }
}

}  // namespace tarv
