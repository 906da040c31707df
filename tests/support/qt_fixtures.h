#pragma once
// Fixtures for drawing tests: a fixed palette and font, pixel pictures as text, and
// screenshots to look at.
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace tarv::testing {

// A palette with a distinct colour on every role the system colours use.
inline QPalette FixedPalette() {
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    p.setColor(g, QPalette::WindowText, QColor(0x00, 0x00, 0x00));
    p.setColor(g, QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(g, QPalette::Text, QColor(0x00, 0x00, 0x00));
    p.setColor(g, QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    p.setColor(g, QPalette::ButtonText, QColor(0x10, 0x10, 0x10));
    p.setColor(g, QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
    p.setColor(g, QPalette::Midlight, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(g, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(g, QPalette::Dark, QColor(0x80, 0x80, 0x80));
    p.setColor(g, QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    p.setColor(g, QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    p.setColor(g, QPalette::HighlightedText, QColor(0xFE, 0xFE, 0xFE));
    p.setColor(g, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(g, QPalette::ToolTipText, QColor(0x01, 0x01, 0x01));
    p.setColor(g, QPalette::Link, QColor(0xA6, 0xCA, 0xF0));
  }
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
  return p;
}

// DejaVu Sans without antialiasing, so that text pixels are exact.
inline QFont FixedFont(int pixelSize = 11) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixelSize);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

inline QImage Canvas(int w, int h, QColor fill = Qt::white) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// The image as rows of letters: each pixel's colour looked up in `legend`, '?' for
// colours not in it.
inline std::vector<std::string> Picture(const QImage& img, const std::map<char, QColor>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < img.height(); ++y) {
    std::string row;
    for (int x = 0; x < img.width(); ++x) {
      char c = '?';
      for (const auto& [letter, color] : legend) {
        if (img.pixelColor(x, y).rgb() == color.rgb()) {
          c = letter;
          break;
        }
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// A 32-bit image from rows of letters, each letter a colour of `legend`.
inline QImage FromRows(const std::vector<std::string>& rows, const std::map<char, QColor>& legend,
                       QImage::Format format = QImage::Format_RGB32) {
  QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), format);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) img.setPixelColor(x, y, legend.at(rows[y][x]));
  }
  return img;
}

// A mask as rows of '#' (white, marked) and '.' (black).
inline std::vector<std::string> MaskRows(const QImage& mask) {
  std::vector<std::string> rows;
  for (int y = 0; y < mask.height(); ++y) {
    std::string row;
    for (int x = 0; x < mask.width(); ++x) row += (mask.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Bounding box of the pixels that differ from `background`; empty when none do.
inline QRect InkBox(const QImage& img, QColor background = Qt::white) {
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixelColor(x, y).rgb() != background.rgb()) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The widget's own painting (no background fill of its own) over `unpainted`.
inline QImage RenderWidget(QWidget& widget, QColor unpainted) {
  QImage img = Canvas(widget.width(), widget.height(), unpainted);
  widget.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
  return img;
}

// Counts the paint events of the widgets it filters.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Screenshots go to the folder named by TARV_SCREENSHOTS (for people who want to look
// at them), else to a temporary folder removed at exit: a test run writes nothing into
// the working tree.
inline QString ScreenshotDir() {
  static const QString dir = [] {
    const QString named = qEnvironmentVariable("TARV_SCREENSHOTS");
    if (!named.isEmpty()) {
      QDir().mkpath(named);
      return named;
    }
    static QTemporaryDir scratch;
    return scratch.path();
  }();
  return dir;
}

inline void SaveScreenshot(const QImage& img, const QString& name) {
  img.save(ScreenshotDir() + "/" + name + ".png");
}

}  // namespace tarv::testing
