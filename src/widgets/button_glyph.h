#pragma once
// The glyph of a tool-bar button: the strip of state cells (or an image of an image
// list), the state images built from it once and kept in the shared glyph lists,
// and the layout and drawing of glyph, caption and drop-down arrow in the face.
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
#include "widgets/glyph_list.h"
#include "widgets/image_list.h"
#include "widgets/toolkit_types.h"

class QPainter;

namespace tarv {

class WinPainter;

// The states of a button; cell n of a glyph strip shows state n.
enum TabcTBButtonState { tbsUp, tbsDisabled, tbsPressed, tbsDown, tbsHot };
inline constexpr int kButtonStateCount = 5;

// Measures text as DrawText with DT_CALCRECT does: r's right and bottom come back
// bounding the text.
using TTextMeasure = std::function<void(const QString& text, TRect& r, unsigned format)>;

struct TGlyphLayoutInput {
  TRect face;                // the face rectangle C
  QSize glyph;               // image size: of the image list, or of one cell
  bool drawGlyph = true;
  bool drawCaption = true;
  QString caption;
  bool showArrow = false;
  int arrowWidth = 9;
  TButtonLayout layout = blGlyphLeft;
  int margin = -1;
  int spacing = 4;
  bool wordWrap = false;
  QPoint offset;
};

struct TGlyphLayout {
  QPoint glyphPos;
  QPoint arrowPos;
  TRect textBounds;
};

// Positions of glyph, in-line arrow and caption rectangle in the face.
TGlyphLayout CalcGlyphLayout(const TGlyphLayoutInput& in, const TTextMeasure& measure);

// What the button hands over to draw its face content.
struct TButtonFace : TGlyphLayoutInput {
  TabcTBButtonState state = tbsUp;
  TAlignment alignment = taCenter;
  QColor fontColor;
};

class TabcTBButtonGlyph {
 public:
  explicit TabcTBButtonGlyph(TGlyphCacheHolder& cache = ToolbarGlyphCache());
  ~TabcTBButtonGlyph();
  TabcTBButtonGlyph(const TabcTBButtonGlyph&) = delete;
  TabcTBButtonGlyph& operator=(const TabcTBButtonGlyph&) = delete;

  const QImage& Glyph() const { return glyph_; }
  void SetGlyph(const QImage& glyph);
  const QImage& Mask() const { return mask_; }
  void SetMask(const QImage& mask);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int n);
  void DetectNumGlyphs();
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  bool OldDisabledStyle() const { return old_disabled_style_; }
  void SetOldDisabledStyle(bool on);
  // The glyph's bottom-left colour, marked palette-relative.
  TColor TransparentColor() const { return transparent_color_; }

  // Told after every change (the owning button repaints).
  void SetOnChange(std::function<void()> listener) { on_change_ = std::move(listener); }

  // Every built image goes back to its list; the lists go back to the cache.
  void ReleaseImages();

  struct TStateImage {
    int row;
    int slot;
  };
  // The cached image of a state, built when missing; none when there is nothing to
  // show. Errors of the image lists pass to the caller.
  std::optional<TStateImage> CreateStateImage(TabcTBButtonState state, const QPalette& palette);
  TabcGlyphList* List(int row) const { return lists_[static_cast<std::size_t>(row)]; }
  int Index(int row, TabcTBButtonState state) const {
    return index_[static_cast<std::size_t>(row)][static_cast<std::size_t>(state)];
  }

  // The image of the state at p; a state whose image cannot be built is drawn
  // without one.
  void DrawGlyph(QPainter& painter, QPoint p, TabcTBButtonState state, const QPalette& palette);
  // Image size the layout reserves: the image list's, or one cell of the strip.
  QSize GlyphSize() const;
  TGlyphLayout CalcLayout(const TGlyphLayoutInput& in, WinPainter& wp) const;
  void Draw(WinPainter& wp, const TButtonFace& face);

  static void DrawCaption(WinPainter& wp, const QString& caption, TRect bounds, TabcTBButtonState state,
                          TAlignment alignment, bool wordWrap, const QColor& fontColor);
  static void DrawDropArrow(WinPainter& wp, int x, int y, int width, TabcTBButtonState state,
                            const QColor& fontColor);

 private:
  void GlyphChanged(bool fromGlyph);
  void Notify();
  void BuildImage(TabcTBButtonState key, int cell, int cw, int ch, const QPalette& palette, int& slot);

  TGlyphCacheHolder& cache_;
  QImage glyph_;
  QSize glyph_size_;
  QImage mask_;
  QSize mask_size_;
  QPointer<TImageList> images_;
  QMetaObject::Connection images_changed_;
  QMetaObject::Connection images_destroyed_;
  int image_index_ = -1;
  int num_glyphs_ = 1;
  TColor transparent_color_ = clNone;
  bool old_disabled_style_ = false;
  std::array<TabcGlyphList*, 2> lists_{};
  std::array<std::array<int, kButtonStateCount>, 2> index_{};
  std::function<void()> on_change_;
};

}  // namespace tarv
