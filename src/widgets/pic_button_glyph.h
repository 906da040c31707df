#pragma once
// The picture of a picture button: a strip of state cells (any picture kind) or an
// image of an image list, turned once per state into an opaque image on the face
// colour and kept in the picture buttons' own glyph lists; and the layout of picture
// and caption in the face.
#include <QImage>
#include <QMetaObject>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "platform/color.h"
#include "platform/rect.h"
#include "widgets/button_glyph.h"
#include "widgets/glyph_list.h"
#include "widgets/image_list.h"
#include "widgets/picture.h"

class QPainter;

namespace tarv {

// How the picture looks while the button is not hot.
enum TabcGlyphHighlight { aghNormal, aghGray, aghFade, aghDarken };
enum TabcButtonLayout { ablGlyphLeft, ablGlyphRight, ablGlyphTop, ablGlyphBottom, ablGlyphCenter, ablGlyphTiled };

// The cache of the picture buttons (the tool-bar buttons have their own).
TGlyphCacheHolder& PictureGlyphCache();

// Each pixel moved a quarter of the way towards `toward`, halves rounded up.
QRgb Blend25(QRgb pixel, QRgb toward);

struct TPicGlyphLayout {
  QPoint glyphPos;
  TRect textBounds;
};

// Picture and caption in `area`: the tool-bar glyph's layout for the four sides
// (left and right swapped for right-to-left reading), both centred each on its own
// for ablGlyphCenter, the caption centred and the picture at the area's top-left for
// ablGlyphTiled.
TPicGlyphLayout CalcPicGlyphLayout(const TRect& area, QSize glyph, const QString& caption, TabcButtonLayout layout,
                                   int margin, int spacing, bool rightToLeft, const TTextMeasure& measure);

class TabcButtonGlyph {
 public:
  explicit TabcButtonGlyph(TGlyphCacheHolder& cache = PictureGlyphCache());
  ~TabcButtonGlyph();
  TabcButtonGlyph(const TabcButtonGlyph&) = delete;
  TabcButtonGlyph& operator=(const TabcButtonGlyph&) = delete;

  // Changing it in place (or through SetPicture) drops the images, detects
  // NumGlyphs and resets TransparentColor.
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }
  TabcGlyphHighlight Highlight() const { return highlight_; }
  void SetHighlight(TabcGlyphHighlight highlight);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  // The colour the transparent pixels take; images are dropped when it changes.
  TColor FaceColor() const { return face_color_; }
  void SetFaceColor(TColor color);
  TColor TransparentColor() const { return transparent_color_; }
  bool TransparentColorExplicit() const { return transparent_explicit_; }
  void SetTransparentColor(TColor color);
  int NumGlyphs() const { return num_glyphs_; }
  // 1 while a valid image-list image is used, and for 0 and values above 5.
  void SetNumGlyphs(int n);
  // Cells of the strip: width div height when the width is a whole multiple of the
  // height and the quotient below 6, else 1.
  void DetectNumGlyphs();
  // An image list with an image at ImageIndex.
  bool HasValidImage() const;

  void SetOnChange(std::function<void()> listener) { on_change_ = std::move(listener); }

  void ReleaseImages();
  // The slot of the state's image in List(), built when missing; none when there is
  // nothing to show. Errors of the glyph list pass to the caller.
  std::optional<int> CreateStateImage(TabcTBButtonState state, const QPalette& palette);
  TabcGlyphList* List() const { return list_; }
  int Index(TabcTBButtonState state) const { return index_[static_cast<std::size_t>(state)]; }
  // The image size the layout reserves: of the image list divided by NumGlyphs, or
  // of one cell of the picture.
  QSize GlyphSize() const;

  // The state's image at p, or, tiled, at every multiple of the cell size from the
  // area's top-left while inside the area. A state whose image cannot be built is
  // drawn without one.
  void DrawGlyph(QPainter& painter, QPoint p, TabcTBButtonState state, const QPalette& palette);
  void DrawTiled(QPainter& painter, const TRect& area, TabcTBButtonState state, const QPalette& palette);

 private:
  void PictureChanged();
  void Changed();
  QImage SourceImage(const QPalette& palette);
  void BuildImage(TabcTBButtonState key, const QImage& source, int cw, int ch, const QPalette& palette, int& slot);

  TGlyphCacheHolder& cache_;
  TPicture picture_;
  QSize picture_size_;
  TabcGlyphHighlight highlight_ = aghNormal;
  QPointer<TImageList> images_;
  QMetaObject::Connection images_changed_;
  QMetaObject::Connection images_destroyed_;
  int image_index_ = -1;
  TColor face_color_ = clBtnFace;
  TColor transparent_color_ = clFuchsia;
  bool transparent_explicit_ = false;
  int num_glyphs_ = 1;
  TabcGlyphList* list_ = nullptr;
  std::array<int, kButtonStateCount> index_{};
  std::function<void()> on_change_;
};

}  // namespace tarv
