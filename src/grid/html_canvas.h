#pragma once
// The mini-HTML renderer on a QPainter: text runs in QFonts measured by
// QFontMetrics (heights are line spacings, external leading included), themed form
// controls through ThemeStyle, the grid's image list, file icons and HTML pictures.
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QPixmap>
#include <QStaticText>
#include <string>
#include <unordered_map>
#include <vector>

#include "grid/core/html_render.h"

class QPainter;
class QPaintDevice;

namespace tarv::grid {

class ThemeStyle;

// Measures in fonts made from `base` (its rendering settings carry over) at the
// device's DPI. Cells are painted again and again with the same texts, so the
// metrics of recently used fonts, the widths of their texts and their shaped text
// are kept (a bounded number of each).
class QtHtmlMeasurer : public THtmlMeasurer {
 public:
  explicit QtHtmlMeasurer(const QFont& base = QFont(), QPaintDevice* device = nullptr)
      : base_(base), device_(device) {}

  TGridSize TextExtent(const TFont& font, std::string_view text) override;
  QFont ToQFont(const TFont& font) const;
  const QFontMetrics& Metrics(const TFont& font);
  const QFont& Font(const TFont& font);
  // The text laid out once for drawing in that font.
  const QStaticText& Shaped(const TFont& font, const QString& text);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  struct Entry {
    TFont font;
    QFont qfont;
    QFontMetrics metrics;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
    std::unordered_map<QString, QStaticText> shaped;
  };
  Entry& Find(const TFont& font);
  QFont base_;
  QPaintDevice* device_;
  std::vector<Entry> fonts_;
  std::size_t next_ = 0;
};

// The grid's image list ("IDX:" images): pictures of one size.
class HtmlImageList : public THtmlImageList {
 public:
  std::vector<QPixmap> Images;
  TGridSize Size{16, 16};
  int Count() const override { return static_cast<int>(Images.size()); }
  TGridSize ImageSize() const override { return Size; }
};

class QtHtmlCanvas : public THtmlCanvas {
 public:
  // `theme` draws the form controls (none: they are left out); system colours come
  // from `palette`. PixelsPerInch is the painter device's logical DPI.
  QtHtmlCanvas(QPainter& painter, QtHtmlMeasurer& measurer, const ThemeStyle* theme, const QPalette& palette);

  void DrawTextRun(const THtmlTextRun& run) override;
  void DrawLine(int x1, int y1, int x2, int y2, TColor color) override;
  void FrameRect(const TRect& r, TColor color) override;
  void FillRect(const TRect& r, TColor color) override;
  void DrawThemedPart(const char* themeClass, int part, int state, const TRect& r) override;
  void DrawListImage(const THtmlImageList& images, int index, int x, int y) override;
  bool SystemIconSize(std::string_view path, bool large, TGridSize& size) override;
  void DrawSystemIcon(std::string_view path, bool large, int x, int y) override;
  void DrawPicture(THtmlPictureBase& picture, const TRect& r, bool stretch) override;
  void TilePicture(THtmlPictureBase& picture, const TRect& clip) override;

 private:
  QColor Q(TColor c) const;

  QPainter& painter_;
  QtHtmlMeasurer& measurer_;
  const ThemeStyle* theme_;
  QPalette palette_;
};

}  // namespace tarv::grid
