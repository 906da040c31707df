/*
 * Lays out and paints the content of a button face and builds the glyph image of a state the first
 * time it is drawn. Draw takes positions from CalcLayout, then DrawGlyph gets the image from
 * CreateStateImage, which calls BuildImage only when index_ holds no slot for the state. index_
 * and lists_ belong together: a slot is a number in the list of the same row, row 0 being for the
 * disabled image and row 1 for the others. Setters that change the picture call ReleaseImages, so
 * the next drawing builds anew.
 */
#include "widgets/button_glyph.h"

#include <QPainter>
#include <exception>

#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "widgets/component_graphics.h"

namespace tarv {
namespace {

// Bits of a palette-relative colour.
constexpr TColor kPaletteRelative = 0x02000000;

QImage Filled(int w, int h, const QColor& color) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

// Copies the w x h area of src at (sx, sy) to dst at (dx, dy).
void CopyArea(const QImage& src, int sx, int sy, int w, int h, QImage& dst, int dx, int dy) {
  QPainter p(&dst);
  // Source mode replaces the destination pixels instead of blending src over them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(dx, dy), src, QRect(sx, sy, w, h));
}

// White where a or b is white (a 1-bit OR of two masks of one size).
void OrInto(QImage& a, const QImage& b) {
  for (int y = 0; y < a.height() && y < b.height(); ++y) {
    uchar* row = a.scanLine(y);
    const uchar* other = b.constScanLine(y);
    // Whole bytes of packed pixels are combined, so both masks need the same format and the same
    // meaning of a set bit.
    for (qsizetype i = 0; i < a.bytesPerLine() && i < b.bytesPerLine(); ++i) row[i] |= other[i];
  }
}

QImage Inverted(const QImage& mask) {
  QImage inv = mask.copy();
  inv.invertPixels();
  return inv;
}

TColor ToRgbColor(QRgb c) { return RGBColor(qRed(c), qGreen(c), qBlue(c)); }

}  // namespace

// Works relative to the face's top left corner and adds the corner and the offset at the end. For
// a 100 x 22 face with a 16 x 16 glyph on the left, a 30 x 13 caption, no arrow, margin -1 and
// spacing 4, the margin becomes (100 - 50 + 1) / 2 = 25, so the glyph lands at (25, 3) and the
// caption at (45, 5).
TGlyphLayout CalcGlyphLayout(const TGlyphLayoutInput& in, const TTextMeasure& measure) {
  const QPoint cs(in.face.Width(), in.face.Height());
  const QPoint gs = in.drawGlyph ? QPoint(in.glyph.width(), in.glyph.height()) : QPoint();
  const bool hasGlyph = gs.x() != 0 && gs.y() != 0;
  const int as = in.showArrow ? in.arrowWidth : 0;
  const int ah = in.showArrow ? 3 : 0;
  TButtonLayout layout = in.layout;
  bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  // Without a glyph there is nothing to stack, so the caption is laid out in a row and the arrow
  // follows it.
  if (!horizontal && !hasGlyph) {
    layout = blGlyphLeft;
    horizontal = true;
  }
  int margin = in.margin;
  int spacing = in.spacing;

  TRect text;
  QPoint ts;
  if (in.drawCaption && !in.caption.isEmpty()) {
    // The rectangle goes in with the width available to the caption and comes back from measure
    // with the size of the text.
    text = {0, 0, cs.x(), 0};
    if (horizontal) text.Right -= as;
    unsigned format = DT_CALCRECT;
    if (in.wordWrap) {
      format |= DT_WORDBREAK;
      int pad = 4;
      if (horizontal && hasGlyph) {
        // A wrapped caption must leave room for glyph, spacing and a pad on both sides. With a
        // 100-pixel face, a 16-pixel glyph, margin -1 and spacing 4, the text wraps at 100 - 20 -
        // 8 = 72.
        text.Right -= gs.x() + (spacing == -1 ? 4 : spacing);
        pad = margin != -1 ? margin : spacing != -1 ? spacing : 4;
      }
      text.Right -= 2 * pad;
    }
    measure(in.caption, text, format);
    ts = QPoint(text.Right - text.Left, text.Bottom - text.Top);
  }

  QPoint glyphPos, textPos, arrowPos;
  if (horizontal) {
    glyphPos.setY((cs.y() - gs.y() + 1) / 2);
    textPos.setY((cs.y() - ts.y() + 1) / 2);
  } else {
    // In a stacked layout the arrow stands beside the glyph, so the two are centred as one block
    // while the caption is centred alone.
    glyphPos.setX((cs.x() - gs.x() - as + 1) / 2);
    textPos.setX((cs.x() - ts.x() + 1) / 2);
    arrowPos.setX(glyphPos.x() + gs.x());
  }
  // Spacing only has a meaning between two parts. Clearing it also turns an automatic -1 into 0,
  // so a lone part with an automatic margin is centred by the second case below and not put at a
  // third.
  if (ts.x() == 0 || ts.y() == 0 || !hasGlyph) spacing = 0;

  // Sizes along the layout direction.
  const int c = horizontal ? cs.x() : cs.y();
  const int g = horizontal ? gs.x() : gs.y();
  const int t = horizontal ? ts.x() : ts.y();
  const int a = horizontal ? as : 0;
  // Both automatic: the free space is split in three. With c = 100, g = 16 and t = 30 that is 54 /
  // 3 = 18 before the glyph, between the parts and after the caption.
  if (margin == -1 && spacing == -1) {
    margin = (c - (g + t + a)) / 3;
    spacing = margin;
  } else if (margin == -1) {
    margin = (c - (g + spacing + t + a) + 1) / 2;
  } else if (spacing == -1) {
    // Only the spacing is automatic: the caption is centred in what the glyph leaves. With margin
    // 4 and the same sizes it is (100 - 20 - 30) / 2 = 25 on either side of the caption.
    spacing = (c - (margin + g + a) - t) / 2;
  }

  switch (layout) {
    case blGlyphLeft:
      glyphPos.setX(margin);
      textPos.setX(glyphPos.x() + gs.x() + spacing);
      arrowPos.setX(textPos.x() + ts.x());
      break;
    case blGlyphRight:
      // This layout is built inward from the right edge, each part placed from the one before it,
      // so the order of the three lines matters.
      arrowPos.setX(cs.x() - margin - as);
      glyphPos.setX(arrowPos.x() - gs.x());
      textPos.setX(glyphPos.x() - spacing - ts.x());
      break;
    case blGlyphTop:
      glyphPos.setY(margin);
      textPos.setY(glyphPos.y() + gs.y() + spacing);
      break;
    case blGlyphBottom:
      glyphPos.setY(cs.y() - margin - gs.y());
      textPos.setY(glyphPos.y() - spacing - ts.y());
      break;
  }
  arrowPos.setX(arrowPos.x() + 1);
  // The arrow is three pixels high and is centred on the glyph, or on the caption when there is no
  // glyph: beside a 16-pixel glyph at y = 3 it starts at 3 + 13 / 2 = 9.
  arrowPos.setY(hasGlyph ? glyphPos.y() + (gs.y() - ah) / 2 : textPos.y() + (ts.y() - ah) / 2);

  const QPoint shift = QPoint(in.face.Left, in.face.Top) + in.offset;
  TGlyphLayout out;
  out.glyphPos = glyphPos + shift;
  out.arrowPos = arrowPos + shift;
  const QPoint at = textPos + shift;
  out.textBounds = {text.Left + at.x(), text.Top + at.y(), text.Right + at.x(), text.Bottom + at.y()};
  return out;
}

TabcTBButtonGlyph::TabcTBButtonGlyph(TGlyphCacheHolder& cache) : cache_(cache) {
  // Zero counts as a valid slot, so the zeroed table must be set to -1, meaning not built, before
  // anything reads it.
  for (auto& row : index_) row.fill(-1);
  cache_.Acquire();
}

TabcTBButtonGlyph::~TabcTBButtonGlyph() {
  // The connections are made without a receiver object, so Qt does not cut them when this glyph
  // goes; left alone, their lambdas would use a dead this. ReleaseImages must come before
  // FreeIfEmpty, since it returns the lists to the cache.
  QObject::disconnect(images_changed_);
  QObject::disconnect(images_destroyed_);
  ReleaseImages();
  cache_.FreeIfEmpty();
}

void TabcTBButtonGlyph::Notify() {
  if (on_change_) on_change_();
}

void TabcTBButtonGlyph::SetGlyph(const QImage& glyph) {
  ReleaseImages();
  glyph_ = glyph.copy();
  // The listener runs here and again from DetectNumGlyphs, the first time still with the former
  // number of cells.
  GlyphChanged(true);
  glyph_size_ = glyph_.size();
  DetectNumGlyphs();
}

void TabcTBButtonGlyph::SetMask(const QImage& mask) {
  ReleaseImages();
  mask_ = mask.copy();
  GlyphChanged(false);
  mask_size_ = mask_.size();
}

void TabcTBButtonGlyph::DetectNumGlyphs() {
  const int w = glyph_size_.width();
  const int h = glyph_size_.height();
  // Cells are taken to be square: a 64 x 16 strip has 4, while 40 x 16 is no multiple and counts
  // as one image. The height is tested first to keep the modulo from dividing by zero.
  int n = w > 0 && h > 0 && w % h == 0 ? w / h : 1;
  if (n > 5) n = 1;
  SetNumGlyphs(n);
}

void TabcTBButtonGlyph::SetNumGlyphs(int n) {
  ReleaseImages();
  // Keeps num_glyphs_ between 1 and 5, which GlyphSize relies on when it divides by it. An image
  // list supplies one whole picture, so its count is 1.
  num_glyphs_ = images_ || n <= 0 || n > 5 ? 1 : n;
  GlyphChanged(false);
}

void TabcTBButtonGlyph::SetImages(TImageList* images) {
  if (images == images_) return;
  QObject::disconnect(images_changed_);
  QObject::disconnect(images_destroyed_);
  images_ = images;
  if (images_) {
    images_changed_ = QObject::connect(images_, &TImageList::Changed, [this] { GlyphChanged(false); });
    images_destroyed_ = QObject::connect(images_, &QObject::destroyed, [this] { SetImages(nullptr); });
  }
  // Through SetNumGlyphs this also releases the images built from the former source and tells the
  // listener. Once the list is taken away, the count comes from the strip again.
  DetectNumGlyphs();
}

void TabcTBButtonGlyph::SetImageIndex(int index) {
  // Any value is accepted; CreateStateImage treats one outside the list as nothing to show.
  image_index_ = index;
  if (images_) GlyphChanged(false);
}

void TabcTBButtonGlyph::SetOldDisabledStyle(bool on) {
  old_disabled_style_ = on;
  ReleaseImages();
}

void TabcTBButtonGlyph::GlyphChanged(bool fromGlyph) {
  if (fromGlyph && glyph_.width() > 0 && glyph_.height() > 0) {
    // The bottom-left pixel stands for the background. An empty glyph leaves the former colour in
    // place.
    transparent_color_ = ToRgbColor(glyph_.pixel(0, glyph_.height() - 1)) | kPaletteRelative;
  }
  ReleaseImages();
  glyph_size_ = glyph_.size();
  mask_size_ = mask_.size();
  Notify();
}

// Slots are released while the list pointer is still there, then the list is returned and
// forgotten. Afterwards every slot is -1 and both lists are null, so a second call does nothing.
void TabcTBButtonGlyph::ReleaseImages() {
  for (std::size_t row = 0; row < 2; ++row) {
    for (int& slot : index_[row]) {
      if (slot >= 0 && lists_[row]) lists_[row]->ReleaseIndex(slot);
      slot = -1;
    }
    if (lists_[row] && cache_.Cache()) cache_.Cache()->ReturnList(lists_[row]);
    lists_[row] = nullptr;
  }
}

QSize TabcTBButtonGlyph::GlyphSize() const {
  if (images_) return QSize(images_->Width(), images_->Height());
  return QSize(glyph_size_.width() / num_glyphs_, glyph_size_.height());
}

// A state beyond the strip falls back to the up image: with 2 cells, tbsHot (4) becomes tbsUp. The
// disabled state keeps its own key, because with a single cell its image is generated from cell 0.
// The palette counts only while building; a cached image keeps its colours until ReleaseImages.
std::optional<TabcTBButtonGlyph::TStateImage> TabcTBButtonGlyph::CreateStateImage(TabcTBButtonState state,
                                                                                   const QPalette& palette) {
  TabcTBButtonState key = state;
  if (key != tbsDisabled && key >= num_glyphs_) key = tbsUp;
  const int row = key == tbsDisabled ? 0 : 1;
  const int cell = key >= num_glyphs_ ? 0 : key;
  if (Index(1, key) >= 0) return TStateImage{1, Index(1, key)};
  if (Index(0, key) >= 0) return TStateImage{0, Index(0, key)};

  if (images_ && (image_index_ < 0 || image_index_ >= images_->Count())) return std::nullopt;
  if (!images_ && glyph_size_.width() == 0 && glyph_size_.height() == 0) return std::nullopt;
  const QSize size = GlyphSize();
  const int cw = size.width();
  const int ch = size.height();
  if (cw <= 0 || ch <= 0) return std::nullopt;
  // The disabled image is one pixel wider and higher to hold the highlight that is drawn shifted
  // by one.
  const int extra = key == tbsDisabled ? 1 : 0;
  if (!lists_[static_cast<std::size_t>(row)]) {
    lists_[static_cast<std::size_t>(row)] = cache_.Acquire().GetList(cw + extra, ch + extra);
  }
  int slot = -1;
  BuildImage(key, cell, cw, ch, palette, slot);
  // Written only after BuildImage has returned: if it throws, the entry stays -1 and the next call
  // tries again.
  index_[static_cast<std::size_t>(row)][static_cast<std::size_t>(key)] = slot;
  return TStateImage{row, slot};
}

// Builds one of three kinds of image on a ground of the button face colour: a plain copy of the
// cell for a state other than disabled, a recoloured copy when the strip has a disabled cell, and
// otherwise an embossed outline made from the only picture. The caller must already have set the
// list of the row.
void TabcTBButtonGlyph::BuildImage(TabcTBButtonState key, int cell, int cw, int ch, const QPalette& palette,
                                     int& slot) {
  TabcGlyphList& list = *lists_[key == tbsDisabled ? 0 : 1];
  const bool hasMask = !images_ && mask_size_.width() != 0 && mask_size_.height() != 0;
  const QColor face = ToQColor(clBtnFace, palette);
  const int extra = key == tbsDisabled ? 1 : 0;
  // Glyphs are compared exactly on their 32-bit pixels; the device case of fewer
  // bits keys on the recorded transparent colour, which is the same pixel.
  const bool exact = !images_ && glyph_.depth() >= 8;
  // Masking with 0x00FFFFFF strips the palette-relative mark and leaves the bare colour value.
  const TColor transparentKey = exact ? -1 : (transparent_color_ & 0x00FFFFFF);
  const QImage g = images_ ? QImage() : glyph_.convertToFormat(QImage::Format_RGB32);
  QImage img = Filled(cw + extra, ch + extra, face);
  // The cell's area in the strip: cell 2 of 16-pixel cells spans 32 to 48.
  const TRect s{cell * cw, 0, cell * cw + cw, ch};
  const TRect ir{0, 0, cw, ch};
  const QImage im = images_ ? images_->Mask(image_index_) : QImage();
  auto colorMask = [&](const QImage& src, std::vector<TColor> colors) {
    return CreateColorMaskExact(src, s, colors, cw, ch, palette);
  };

  if (key != tbsDisabled) {
    if (images_) {
      CopyArea(images_->Image(image_index_), 0, 0, cw, ch, img, 0, 0);
      slot = list.AddImage(img, im);
    } else {
      CopyArea(g, s.Left, 0, cw, ch, img, 0, 0);
      slot = hasMask ? list.AddImage(img, WhitePixelsOf(mask_, s.Left, 0, cw, ch))
                     : list.AddMaskedImage(img, clDefault, palette);
    }
    return;
  }

  QImage d;
  if (images_) {
    d = Filled(cw, ch, Qt::black);
    CopyArea(images_->Image(image_index_), 0, 0, cw, ch, d, 0, 0);
  } else {
    d = CopyBitmapDIB(g);
  }
  const QImage maskCell = hasMask ? WhitePixelsOf(mask_, s.Left, 0, cw, ch) : QImage();
  // The source cell S of d; with an image list d holds the one image at (0, 0).
  auto cellMask = [&](std::vector<TColor> colors) {
    if (images_) return CreateColorMaskExact(d, ir, colors, cw, ch, palette);
    return colorMask(d, std::move(colors));
  };

  if (num_glyphs_ >= 2) {
    CopyArea(d, s.Left, 0, cw, ch, img, 0, 0);
    // White and gray in the drawn cell are replaced by the palette's highlight and shadow, so the
    // disabled picture follows the colour scheme.
    DrawMasked(cellMask({clWhite}), img, ir, clBtnHighlight, cw, ch, palette);
    DrawMasked(cellMask({clGray}), img, ir, clBtnShadow, cw, ch, palette);
    QImage x = hasMask ? maskCell : cellMask({transparentKey});
    // One more column and row, transparent.
    QImage wide = BlankMask(cw + 1, ch + 1);
    // The mask has to match the enlarged disabled image, so the cell's mask is copied bit by bit
    // and the added edge is set; otherwise that edge would show as a line of face colour.
    for (int y = 0; y < ch; ++y) {
      for (int xx = 0; xx < cw; ++xx) {
        if ((x.pixel(xx, y) & 0xFFFFFF) == 0xFFFFFF) wide.setPixel(xx, y, 1);
      }
    }
    for (int xx = 0; xx <= cw; ++xx) wide.setPixel(xx, ch, 1);
    for (int y = 0; y <= ch; ++y) wide.setPixel(cw, y, 1);
    slot = list.AddImage(img, wide);
    return;
  }

  // Generated disabled image: X is white where the cell has ink to emboss.
  QImage x;
  if (old_disabled_style_) {
    if (images_) {
      // Only black counts as ink in the old style. Drawing over white, or painting the masked part
      // white as in the next case, keeps transparent areas from being taken for black.
      QImage white = Filled(cw, ch, Qt::white);
      {
        QPainter p(&white);
        images_->Draw(p, 0, 0, image_index_, ILD_TRANSPARENT);
      }
      x = CreateColorMaskExact(white, ir, {clBlack}, cw, ch, palette);
    } else if (hasMask) {
      QImage dm = d;
      DrawMasked(maskCell, dm, s, clWhite, cw, ch, palette);
      x = colorMask(dm, {clBlack});
    } else {
      x = colorMask(d, {clBlack});
    }
  } else if (!images_ && !hasMask) {
    // The new style gathers what is not ink: transparent, white and silver pixels. With an image
    // list or a mask the transparent part is ORed in from there, and the result is inverted before
    // use.
    x = colorMask(d, {transparentKey, clWhite, clSilver});
  } else {
    x = cellMask({clWhite, clSilver});
    OrInto(x, images_ ? WhitePixelsOf(im, 0, 0, cw, ch) : maskCell);
  }
  img.fill(face);
  // Old style: the brush lands where X is white; new style: where X is black.
  const QImage where = old_disabled_style_ ? x : Inverted(x);
  // The highlight goes one pixel down and right first and the shadow over it, so the highlight
  // remains only along the lower right edges. In the other order it would cover parts of the
  // shadow.
  DrawMasked(where, img, TRect{1, 1, cw + 1, ch + 1}, clBtnHighlight, cw, ch, palette);
  DrawMasked(where, img, ir, clBtnShadow, cw, ch, palette);
  // Pixels still in the face colour become the transparent part.
  slot = list.AddMaskedImage(img, clBtnFace, palette);
}

void TabcTBButtonGlyph::DrawGlyph(QPainter& painter, QPoint p, TabcTBButtonState state, const QPalette& palette) {
  std::optional<TStateImage> image;
  try {
    image = CreateStateImage(state, palette);
  } catch (const std::exception&) {
    // An image that cannot be built leaves the state without one; the face is
    // still drawn.
    return;
  }
  if (image) List(image->row)->Draw(painter, p.x(), p.y(), image->slot, ILD_TRANSPARENT);
}

TGlyphLayout TabcTBButtonGlyph::CalcLayout(const TGlyphLayoutInput& in, WinPainter& wp) const {
  TGlyphLayoutInput with = in;
  // The size given by the caller is replaced by the real image size, so callers need not fill it
  // in.
  with.glyph = GlyphSize();
  return CalcGlyphLayout(with, [&wp](const QString& text, TRect& r, unsigned format) {
    // CalcGlyphLayout passes DT_CALCRECT in the format, so this call only measures and the colour
    // does not matter.
    wp.DrawText(text, r, format, QColor());
  });
}

void TabcTBButtonGlyph::Draw(WinPainter& wp, const TButtonFace& face) {
  const TGlyphLayout l = CalcLayout(face, wp);
  if (face.drawGlyph) DrawGlyph(wp.painter(), l.glyphPos, face.state, wp.palette());
  if (face.drawCaption) {
    DrawCaption(wp, face.caption, l.textBounds, face.state, face.alignment, face.wordWrap, face.fontColor);
  }
  if (face.showArrow) DrawDropArrow(wp, l.arrowPos.x(), l.arrowPos.y(), face.arrowWidth, face.state, face.fontColor);
}

void TabcTBButtonGlyph::DrawCaption(WinPainter& wp, const QString& caption, TRect bounds, TabcTBButtonState state,
                                    TAlignment alignment, bool wordWrap, const QColor& fontColor) {
  if (caption.isEmpty()) return;
  // Draw passes the measured text box as bounds, so the alignment shows between wrapped lines of
  // different length and hardly on a single line.
  unsigned format = alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
  format |= DT_VCENTER | (wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  if (state == tbsDisabled) {
    // Disabled text is engraved like the glyph: a highlight copy one pixel down and right, then
    // the shadow copy on top.
    TRect moved{bounds.Left + 1, bounds.Top + 1, bounds.Right + 1, bounds.Bottom + 1};
    wp.DrawText(caption, moved, format, wp.Color(clBtnHighlight));
    wp.DrawText(caption, bounds, format, wp.Color(clBtnShadow));
  } else {
    wp.DrawText(caption, bounds, format, fontColor);
  }
}

void TabcTBButtonGlyph::DrawDropArrow(WinPainter& wp, int x, int y, int width, TabcTBButtonState state,
                                      const QColor& fontColor) {
  // With the default width of 9 the centre is x + 4 and the top row covers x + 2 to x + 6, two
  // pixels free on either side.
  const int cx = x + width / 2;
  // A filled triangle of 5, 3 and 1 pixels, its outline included.
  auto arrow = [&wp](int cx, int y, const QColor& color) {
    for (int i = 0; i < 3; ++i) wp.FillRect(TRect{cx - 2 + i, y + i, cx + 3 - i, y + i + 1}, color);
  };
  QColor color = fontColor;
  if (state == tbsDisabled) {
    arrow(cx + 1, y + 1, wp.Color(clBtnHighlight));
    color = wp.Color(clBtnShadow);
  }
  arrow(cx, y, color);
}

}  // namespace tarv
