#include "widgets/pic_button_glyph.h"

#include <QPainter>
#include <exception>

#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "widgets/component_graphics.h"

namespace tarv {
namespace {

TColor ToRgbColor(QRgb c) { return RGBColor(qRed(c), qGreen(c), qBlue(c)); }

QImage Filled(int w, int h, const QColor& color) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  return img;
}

QImage Inverted(const QImage& mask) {
  QImage inv = mask.copy();
  inv.invertPixels();
  return inv;
}

}  // namespace

TGlyphCacheHolder& PictureGlyphCache() {
  static TGlyphCacheHolder holder;
  return holder;
}

QRgb Blend25(QRgb pixel, QRgb toward) {
  auto mix = [](int p, int t) { return (3 * p + t + 2) / 4; };
  return qRgb(mix(qRed(pixel), qRed(toward)), mix(qGreen(pixel), qGreen(toward)), mix(qBlue(pixel), qBlue(toward)));
}

TPicGlyphLayout CalcPicGlyphLayout(const TRect& area, QSize glyph, const QString& caption, TabcButtonLayout layout,
                                   int margin, int spacing, bool rightToLeft, const TTextMeasure& measure) {
  if (rightToLeft && layout == ablGlyphLeft) {
    layout = ablGlyphRight;
  } else if (rightToLeft && layout == ablGlyphRight) {
    layout = ablGlyphLeft;
  }
  TPicGlyphLayout out;
  if (layout != ablGlyphCenter && layout != ablGlyphTiled) {
    TGlyphLayoutInput in;
    in.face = area;
    in.glyph = glyph;
    in.caption = caption;
    in.layout = static_cast<TButtonLayout>(layout);  // the four sides are numbered alike
    in.margin = margin;
    in.spacing = spacing;
    const TGlyphLayout l = CalcGlyphLayout(in, measure);
    out.glyphPos = l.glyphPos;
    out.textBounds = l.textBounds;
    return out;
  }
  const int cx = area.Width();
  const int cy = area.Height();
  TRect text;
  if (!caption.isEmpty()) {
    text = {0, 0, cx, 0};
    measure(caption, text, DT_CALCRECT);
  }
  const int tw = text.Right - text.Left;
  const int th = text.Bottom - text.Top;
  const QPoint textPos((cx - tw + 1) / 2, (cy - th + 1) / 2);
  const QPoint glyphPos = layout == ablGlyphTiled
                              ? QPoint(0, 0)
                              : QPoint((cx - glyph.width() + 1) / 2, (cy - glyph.height() + 1) / 2);
  const QPoint origin(area.Left, area.Top);
  out.glyphPos = glyphPos + origin;
  const QPoint at = textPos + origin;
  out.textBounds = {text.Left + at.x(), text.Top + at.y(), text.Right + at.x(), text.Bottom + at.y()};
  return out;
}

TabcButtonGlyph::TabcButtonGlyph(TGlyphCacheHolder& cache) : cache_(cache) {
  index_.fill(-1);
  cache_.Acquire();
  picture_.SetOnChange([this] { PictureChanged(); });
}

TabcButtonGlyph::~TabcButtonGlyph() {
  QObject::disconnect(images_changed_);
  QObject::disconnect(images_destroyed_);
  ReleaseImages();
  cache_.FreeIfEmpty();
}

void TabcButtonGlyph::Changed() {
  if (on_change_) on_change_();
}

void TabcButtonGlyph::PictureChanged() {
  ReleaseImages();
  picture_size_ = QSize(picture_.Width(), picture_.Height());
  const TBitmap* bitmap = picture_.Bitmap();
  const TColor bitmapColor = bitmap ? bitmap->TransparentColor() : clDefault;
  transparent_color_ = bitmapColor != clDefault ? bitmapColor : clFuchsia;
  transparent_explicit_ = false;
  DetectNumGlyphs();
}

void TabcButtonGlyph::SetHighlight(TabcGlyphHighlight highlight) {
  if (highlight == highlight_) return;
  highlight_ = highlight;
  ReleaseImages();
  Changed();
}

void TabcButtonGlyph::SetImages(TImageList* images) {
  if (images == images_) return;
  QObject::disconnect(images_changed_);
  QObject::disconnect(images_destroyed_);
  images_ = images;
  if (images_) {
    images_changed_ = QObject::connect(images_, &TImageList::Changed, [this] {
      ReleaseImages();
      Changed();
    });
    images_destroyed_ = QObject::connect(images_, &QObject::destroyed, [this] { SetImages(nullptr); });
  }
  DetectNumGlyphs();
}

void TabcButtonGlyph::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  DetectNumGlyphs();
}

void TabcButtonGlyph::SetFaceColor(TColor color) {
  if (color == face_color_) return;
  face_color_ = color;
  ReleaseImages();
}

void TabcButtonGlyph::SetTransparentColor(TColor color) {
  if (color == transparent_color_) return;
  transparent_color_ = color;
  transparent_explicit_ = true;
  ReleaseImages();
  Changed();
}

bool TabcButtonGlyph::HasValidImage() const {
  return images_ && image_index_ >= 0 && image_index_ < images_->Count();
}

void TabcButtonGlyph::SetNumGlyphs(int n) {
  ReleaseImages();
  num_glyphs_ = HasValidImage() || n <= 0 || n > 5 ? 1 : n;
  Changed();
}

void TabcButtonGlyph::DetectNumGlyphs() {
  const int w = picture_size_.width();
  const int h = picture_size_.height();
  const int n = w > 0 && h > 0 && w % h == 0 && w / h < 6 ? w / h : 1;
  SetNumGlyphs(n);
}

void TabcButtonGlyph::ReleaseImages() {
  for (int& slot : index_) {
    if (slot >= 0 && list_) list_->ReleaseIndex(slot);
    slot = -1;
  }
  if (list_ && cache_.Cache()) cache_.Cache()->ReturnList(list_);
  list_ = nullptr;
}

QSize TabcButtonGlyph::GlyphSize() const {
  if (HasValidImage()) return QSize(images_->Width() / num_glyphs_, images_->Height());
  return QSize(picture_size_.width() / num_glyphs_, picture_size_.height());
}

QImage TabcButtonGlyph::SourceImage(const QPalette& palette) {
  if (HasValidImage()) {
    QImage source = images_->Image(image_index_);
    if (!transparent_explicit_) transparent_color_ = ToRgbColor(source.pixel(0, source.height() - 1));
    return source;
  }
  const TGraphic* graphic = picture_.Graphic();
  if (!graphic || graphic->Width() <= 0 || graphic->Height() <= 0) return {};
  const bool icon = dynamic_cast<const TIcon*>(graphic) != nullptr;
  QImage source = Filled(graphic->Width(), graphic->Height(),
                         icon ? ToQColor(transparent_color_, palette) : QColor(Qt::white));
  {
    QPainter p(&source);
    if (picture_.Bitmap()) p.setCompositionMode(QPainter::CompositionMode_Source);
    graphic->Draw(p, 0, 0);
  }
  // A bitmap with a fixed transparent colour keeps it.
  const TBitmap* bitmap = picture_.Bitmap();
  const bool automatic = !icon && !(bitmap && bitmap->TransparentMode() == tmFixed);
  if (!transparent_explicit_ && automatic) transparent_color_ = ToRgbColor(source.pixel(0, source.height() - 1));
  return source;
}

std::optional<int> TabcButtonGlyph::CreateStateImage(TabcTBButtonState state, const QPalette& palette) {
  // Without a cell of its own, pressing shows the hot image.
  const TabcTBButtonState key = state == tbsPressed && num_glyphs_ < 3 ? tbsHot : state;
  if (Index(key) >= 0) return Index(key);
  const QImage source = SourceImage(palette);
  if (source.isNull()) return std::nullopt;
  const int cw = source.width() / num_glyphs_;
  const int ch = source.height();
  if (cw <= 0 || ch <= 0) return std::nullopt;
  if (!list_) list_ = cache_.Acquire().GetList(cw, ch);
  int slot = -1;
  BuildImage(key, source, cw, ch, palette, slot);
  index_[static_cast<std::size_t>(key)] = slot;
  return slot;
}

void TabcButtonGlyph::BuildImage(TabcTBButtonState key, const QImage& source, int cw, int ch,
                                 const QPalette& palette, int& slot) {
  const QColor face = ToQColor(face_color_, palette);
  const int cell = key < num_glyphs_ ? key : 0;
  const TRect ir{0, 0, cw, ch};
  const QImage cellImage = source.copy(cell * cw, 0, cw, ch).convertToFormat(QImage::Format_RGB32);
  auto mask = [&](std::vector<TColor> colors) { return CreateColorMaskExact(cellImage, ir, colors, cw, ch, palette); };
  // The cell with its transparent pixels in the face colour.
  auto onFace = [&] {
    QImage img = cellImage;
    DrawMasked(mask({transparent_color_}), img, ir, face_color_, cw, ch, palette);
    return img;
  };

  switch (key) {
    case tbsUp: {
      QImage img;
      if (highlight_ == aghNormal || highlight_ == aghGray) {
        img = onFace();
        if (highlight_ == aghGray) MakeGreyscale(img);
      } else {
        const std::optional<int> hot = CreateStateImage(tbsHot, palette);
        const QImage hotImage = hot ? list_->Image(*hot) : Filled(cw, ch, face);
        img = Filled(cw, ch, face);
        const QRgb f = face.rgb();
        for (int y = 0; y < ch; ++y) {
          QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
          for (int x = 0; x < cw; ++x) {
            const QRgb h = hotImage.pixel(x, y);
            row[x] = highlight_ == aghFade ? Blend25(h, f) : (h & f) | 0xFF000000u;
          }
        }
      }
      slot = list_->AddImage(img, QImage());
      break;
    }
    case tbsDisabled: {
      QImage img;
      if (num_glyphs_ >= 2) {
        img = cellImage;
        // All three masks from the cell as drawn, so that a recoloured pixel is not
        // matched again.
        const QImage white = mask({clWhite});
        const QImage grey = mask({clGray});
        const QImage clear = mask({transparent_color_});
        DrawMasked(white, img, ir, clBtnHighlight, cw, ch, palette);
        DrawMasked(grey, img, ir, clBtnShadow, cw, ch, palette);
        DrawMasked(clear, img, ir, face_color_, cw, ch, palette);
      } else {
        // Embossed: every pixel that is none of the transparent colour, white and
        // silver, in highlight one pixel right and down, then in shadow.
        const QImage ink = Inverted(mask({transparent_color_, clWhite, clSilver}));
        img = Filled(cw, ch, face);
        DrawMasked(ink, img, TRect{1, 1, cw + 1, ch + 1}, clBtnHighlight, cw, ch, palette);
        DrawMasked(ink, img, ir, clBtnShadow, cw, ch, palette);
      }
      slot = list_->AddImage(img, QImage());
      break;
    }
    case tbsPressed:
    case tbsHot:
      slot = list_->AddImage(onFace(), QImage());
      break;
    case tbsDown:
      slot = list_->AddMaskedImage(cellImage, transparent_color_, palette);
      break;
  }
}

void TabcButtonGlyph::DrawGlyph(QPainter& painter, QPoint p, TabcTBButtonState state, const QPalette& palette) {
  std::optional<int> slot;
  try {
    slot = CreateStateImage(state, palette);
  } catch (const std::exception&) {
    return;  // the face is drawn without the picture
  }
  if (slot) list_->Draw(painter, p.x(), p.y(), *slot, state == tbsDown ? ILD_TRANSPARENT : ILD_NORMAL);
}

void TabcButtonGlyph::DrawTiled(QPainter& painter, const TRect& area, TabcTBButtonState state,
                                const QPalette& palette) {
  std::optional<int> slot;
  try {
    slot = CreateStateImage(state, palette);
  } catch (const std::exception&) {
    return;
  }
  const QSize cell = GlyphSize();
  if (!slot || cell.width() <= 0 || cell.height() <= 0) return;
  for (int y = area.Top; y < area.Bottom; y += cell.height()) {
    for (int x = area.Left; x < area.Right; x += cell.width()) list_->Draw(painter, x, y, *slot, ILD_TRANSPARENT);
  }
}

}  // namespace tarv
