/*
 * Paints the renderer's text runs, lines, boxes, theme parts, icons and pictures on a QPainter,
 * and measures text for its layout. QtHtmlMeasurer keeps one entry per font with its QFont,
 * metrics, text widths and shaped texts, and measuring and drawing both go through that entry, so
 * a run is drawn with the metrics it was laid out with. QtHtmlCanvas holds the painter and the
 * measurer by reference, so both must outlive it. References handed out by the measurer hold until
 * a call with a font it has no entry for.
 */
#include "grid/html_canvas.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>

#include "grid/html_pictures.h"
#include "grid/theme_style.h"
#include "platform/qt/qt_color.h"

namespace tarv::grid {
namespace {

// Also the size of the ring that Find replaces entries in.
constexpr std::size_t kKeptFonts = 16;
constexpr std::size_t kKeptTexts = 20000;  // per font

QString HtmlQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QRect HtmlQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The provider is built at the first call and shared by later ones.
QIcon HtmlFileIcon(std::string_view path) {
  static QFileIconProvider provider;
  return provider.icon(QFileInfo(HtmlQString(path)));
}

}  // namespace

// An empty name keeps the base font's family. The size is clamped because a QFont needs a point
// size above 0: 0 and -5 both give 1, 500 gives 200.
QFont QtHtmlMeasurer::ToQFont(const TFont& font) const {
  QFont f = base_;
  if (!font.Name.empty()) f.setFamily(QString::fromStdString(font.Name));
  f.setPointSize(std::clamp(font.Size, 1, 200));
  f.setBold((font.Style & fsBold) != 0);
  f.setItalic((font.Style & fsItalic) != 0);
  f.setUnderline((font.Style & fsUnderline) != 0);
  f.setStrikeOut((font.Style & fsStrikeOut) != 0);
  return f;
}

// A linear search over at most kKeptFonts entries. The returned reference lasts until the next
// miss, which may move the vector's contents or overwrite the slot.
QtHtmlMeasurer::Entry& QtHtmlMeasurer::Find(const TFont& font) {
  // The colour changes neither the QFont nor a width.
  for (Entry& e : fonts_) {
    if (e.font.Size == font.Size && e.font.Style == font.Style && e.font.Charset == font.Charset &&
        e.font.Name == font.Name) {
      return e;
    }
  }
  QFont q = ToQFont(font);
  // With a device the metrics are taken at its resolution, so widths match what is later painted
  // there.
  Entry e{font, q, device_ != nullptr ? QFontMetrics(q, device_) : QFontMetrics(q), {}, {}};
  if (fonts_.size() < kKeptFonts) {
    fonts_.push_back(std::move(e));
    return fonts_.back();
  }
  // Full: slots are replaced in turn, whether or not they were used lately. The 17th font takes
  // slot 0, the 18th slot 1, and after slot 15 next_ wraps to 0.
  Entry& slot = fonts_[next_];
  next_ = (next_ + 1) % kKeptFonts;
  slot = std::move(e);
  return slot;
}

const QFontMetrics& QtHtmlMeasurer::Metrics(const TFont& font) { return Find(font).metrics; }

const QFont& QtHtmlMeasurer::Font(const TFont& font) { return Find(font).qfont; }

const QStaticText& QtHtmlMeasurer::Shaped(const TFont& font, const QString& text) {
  Entry& e = Find(font);
  auto it = e.shaped.find(text);
  if (it == e.shaped.end()) {
    // Emptied before the insertion, so the reference returned below is to a text that stays in the
    // map.
    if (e.shaped.size() >= kKeptTexts) e.shaped.clear();
    QStaticText shaped(text);
    // QStaticText otherwise guesses the format, and a cell text that looks like markup would be
    // drawn as rich text.
    shaped.setTextFormat(Qt::PlainText);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    it = e.shaped.emplace(text, std::move(shaped)).first;
  }
  return it->second;
}

// The height is the font's line spacing whatever the text, even an empty one. The map is searched
// with the view itself, so a known text costs no string copy.
TGridSize QtHtmlMeasurer::TextExtent(const TFont& font, std::string_view text) {
  Entry& e = Find(font);
  const auto known = e.widths.find(text);
  if (known != e.widths.end()) return {known->second, e.metrics.lineSpacing()};
  const QString s = HtmlQString(text);
  // horizontalAdvance does not expand tabs. The flags are those DrawTextRun draws such a text
  // with, so the measured and the drawn width agree.
  const int width = s.contains(QLatin1Char('\t')) ? e.metrics.size(Qt::TextExpandTabs | Qt::TextSingleLine, s).width()
                                                   : e.metrics.horizontalAdvance(s);
  if (e.widths.size() >= kKeptTexts) e.widths.clear();
  e.widths.emplace(text, width);
  return {width, e.metrics.lineSpacing()};
}

QtHtmlCanvas::QtHtmlCanvas(QPainter& painter, QtHtmlMeasurer& measurer, const ThemeStyle* theme,
                           const QPalette& palette)
    : THtmlCanvas(measurer), painter_(painter), measurer_(measurer), theme_(theme), palette_(palette) {
  const QPaintDevice* device = painter.device();
  // Without a usable device the inherited PixelsPerInch stays as it is.
  if (device != nullptr && device->logicalDpiX() > 0) PixelsPerInch = device->logicalDpiX();
}

QColor QtHtmlCanvas::Q(TColor c) const { return ToQColor(c, palette_); }

void QtHtmlCanvas::DrawTextRun(const THtmlTextRun& run) {
  if (run.Text.empty()) return;
  // Stays valid to the end: the later measurer calls ask for the same font, find its entry and so
  // replace none.
  const QFontMetrics& fm = measurer_.Metrics(run.Font);
  QString text = HtmlQString(run.Text);
  const int width = std::max(run.Rect.Right - run.Rect.Left, 0);
  painter_.setFont(measurer_.Font(run.Font));
  painter_.setPen(Q(run.Font.Color));
  // A centred run ends here; its background, ellipsis, underline and orientation are not looked
  // at.
  if (run.Center) {
    painter_.drawText(HtmlQRect(run.Rect), Qt::AlignCenter | Qt::TextSingleLine, text);
    return;
  }
  // The prefix character's place, before the text may be cut.
  int underlineX = -1;
  int underlineW = 0;
  if (run.UnderlineAt >= 0) {
    // UnderlineAt counts UTF-8 bytes and must not exceed the text's length, or substr throws.
    // Converting the part before it gives the QString index: after two Cyrillic letters the offset
    // is 4, before.size() is 2.
    const QString before = HtmlQString(std::string_view(run.Text).substr(0, static_cast<std::size_t>(run.UnderlineAt)));
    if (before.size() < text.size()) {
      underlineX = fm.horizontalAdvance(before);
      // A character outside the basic plane fills two QChars, and both are needed for its width.
      underlineW = fm.horizontalAdvance(text.mid(before.size(), text.at(before.size()).isHighSurrogate() ? 2 : 1));
    }
  }
  int textWidth = measurer_.TextExtent(run.Font, run.Text).Width;
  if (run.Ellipsis && textWidth > width) {
    text = fm.elidedText(text, Qt::ElideRight, width);
    // Measured again so that the background and the underline test below follow the shortened
    // text.
    textWidth = fm.horizontalAdvance(text);
  }
  // Bottom-aligned: the line spacing ends at the rectangle's bottom. Rotation turns
  // the run about its origin.
  const int baseline = run.Rect.Bottom - (fm.lineSpacing() - fm.ascent());
  const QTransform saved = painter_.worldTransform();
  painter_.translate(run.Rect.Left, baseline);
  // Orientation is in tenths of a degree, counter-clockwise. QPainter turns clockwise, hence the
  // sign: 900 becomes -90 degrees.
  if (run.Orientation != 0) painter_.rotate(-run.Orientation / 10.0);
  if (run.Background != clNone) painter_.fillRect(QRect(0, -fm.ascent(), textWidth, fm.lineSpacing()), Q(run.Background));
  if (text.contains(QLatin1Char('\t'))) {
    painter_.drawText(QRect(0, -fm.ascent(), textWidth + 1, fm.height()), Qt::TextExpandTabs | Qt::TextSingleLine, text);
  } else {
    painter_.drawStaticText(0, -fm.ascent(), measurer_.Shaped(run.Font, text));
  }
  // An underline that would start beyond the shortened text is left out. drawLine includes its end
  // point, hence the -1: 7 pixels from 10 run to 16.
  if (underlineX >= 0 && underlineX < textWidth) {
    const int y = fm.underlinePos();
    painter_.drawLine(underlineX, y, underlineX + std::max(underlineW, 1) - 1, y);
  }
  // Only the transform is put back; the painter keeps this run's font and pen.
  painter_.setWorldTransform(saved);
}

void QtHtmlCanvas::DrawLine(int x1, int y1, int x2, int y2, TColor color) {
  painter_.save();
  painter_.setPen(QPen(Q(color), 1));
  painter_.drawLine(x1, y1, x2, y2);
  painter_.restore();
}

void QtHtmlCanvas::FrameRect(const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  painter_.save();
  painter_.setPen(QPen(Q(color), 1));
  painter_.setBrush(Qt::NoBrush);
  // A one-pixel pen covers one pixel more than the given width and height. For 0 to 10 the width
  // passed is 9 and pixels 0 to 9 are painted, inside r.
  painter_.drawRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
  painter_.restore();
}

void QtHtmlCanvas::FillRect(const TRect& r, TColor color) {
  if (color == clNone || r.IsEmpty()) return;
  painter_.fillRect(HtmlQRect(r), Q(color));
}

void QtHtmlCanvas::DrawThemedPart(const char* themeClass, int part, int state, const TRect& r) {
  if (theme_ != nullptr && !r.IsEmpty()) theme_->DrawThemeBackground(painter_, themeClass, part, state, HtmlQRect(r));
}

// A list of another class, or an index out of range, draws nothing.
void QtHtmlCanvas::DrawListImage(const THtmlImageList& images, int index, int x, int y) {
  const auto* list = dynamic_cast<const HtmlImageList*>(&images);
  if (list == nullptr || index < 0 || index >= list->Count()) return;
  const TGridSize s = list->ImageSize();
  painter_.drawPixmap(QRect(x, y, s.Width * PixelsPerInch / 96, s.Height * PixelsPerInch / 96),
                      list->Images[static_cast<std::size_t>(index)]);
}

// The size is given for 96 DPI and DrawSystemIcon does the scaling. When the path has no icon,
// `size` is left untouched.
bool QtHtmlCanvas::SystemIconSize(std::string_view path, bool large, TGridSize& size) {
  if (HtmlFileIcon(path).isNull()) return false;
  const int side = large ? 32 : 16;
  size = {side, side};
  return true;
}

void QtHtmlCanvas::DrawSystemIcon(std::string_view path, bool large, int x, int y) {
  // Multiplied before dividing, as 120 / 96 alone would be 1 in integers: 16 * 120 / 96 is 20.
  const int side = (large ? 32 : 16) * PixelsPerInch / 96;
  HtmlFileIcon(path).paint(&painter_, QRect(x, y, side, side));
}

// The caller's `stretch` decides here, not the picture's own Stretch.
void QtHtmlCanvas::DrawPicture(THtmlPictureBase& picture, const TRect& r, bool stretch) {
  const auto* p = dynamic_cast<const THTMLPicture*>(&picture);
  if (p == nullptr) return;
  if (stretch) {
    p->DrawStretched(painter_, HtmlQRect(r));
  } else {
    p->DrawNatural(painter_, r.Left, r.Top);
  }
}

void QtHtmlCanvas::TilePicture(THtmlPictureBase& picture, const TRect& clip) {
  const auto* p = dynamic_cast<const THTMLPicture*>(&picture);
  if (p == nullptr || p->Image().isNull() || clip.IsEmpty()) return;
  painter_.save();
  // Intersected with the clip already set, so tiles stay inside both areas. The tiling starts at
  // the top-left of `clip`.
  painter_.setClipRect(HtmlQRect(clip), Qt::IntersectClip);
  painter_.drawTiledPixmap(HtmlQRect(clip), QPixmap::fromImage(p->Image()));
  painter_.restore();
}

}  // namespace tarv::grid
