/*
 * Keeps one program-wide list of factory functions for picture formats, and draws a chart panel as
 * vectors or as a bitmap. Registration fills the list, and lookups read it in that order. A lookup
 * by extension makes a short-lived format object, asks it for its extension and, on a match, for
 * an empty picture. Such a picture decodes bytes later and keeps them as an opaque bitmap. Drawing
 * needs a source panel: without one the result is empty, otherwise zero sizes are first filled
 * from the panel.
 */
#include "chart_editors/export_formats.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "chart/chart_panel.h"
#include "chart/core/chart_texts.h"
#include "chart/qpainter_canvas.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

// Null until the first registration. Unregistering the last format leaves an empty vector, not
// null, so callers must handle both.
std::unique_ptr<std::vector<TVuzExportFormatClass>>& FormatList() {
  static std::unique_ptr<std::vector<TVuzExportFormatClass>> list;
  return list;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

QByteArray Bytes(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Pictures read from bytes become bitmaps of their size, drawn over white.
class PictureOfBytes : public TGraphic {
 public:
  const TPicture& Picture() const override { return picture_; }

 protected:
  void Keep(const QImage& image) {
    // RGB32 holds no alpha, so transparent areas must be blended onto the white fill here.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
      // The inner scope ends painting before the image is read.
      QPainter painter(&flat);
      painter.drawImage(0, 0, image);
    }
    picture_ = PictureFromImage(flat);
  }

 private:
  TPicture picture_;
};

class BitmapPicture : public PictureOfBytes {
 public:
  void LoadFromStream(std::string_view bytes) override {
    QImage image;
    if (!image.loadFromData(Bytes(bytes), "BMP")) throw EInvalidGraphic("Bitmap image is not valid");
    Keep(image);
  }
};

class SvgPicture : public PictureOfBytes {
 public:
  void LoadFromStream(std::string_view bytes) override {
    QSvgRenderer svg(Bytes(bytes));
    const QSize size = svg.defaultSize();
    // A valid document may still have an empty default size, which could not give a usable image.
    if (!svg.isValid() || size.isEmpty()) throw EInvalidGraphic("Metafile is not valid");
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the SVG need not cover them all.
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      svg.render(&painter);
    }
    Keep(image);
  }
};

}  // namespace

void TVuzExportFormat::TakeFilterIndex(int& counter) {
  // Counting up first makes the index 1-based: a counter of 0 gives this format 1 and the next one
  // 2.
  ++counter;
  FirstFilterIndex = counter;
}

void TVuzExportFormat::FillDefaultSize() {
  if (!SourcePanel) return;
  const TRect r = SourcePanel->PanelRect();
  // Each side is filled separately and then stored: 300 x 0 on a 400 x 250 panel becomes 300 x
  // 250, and later panel resizes don't change it.
  if (PictureWidth == 0) PictureWidth = r.Width();
  if (PictureHeight == 0) PictureHeight = r.Height();
}

// ---- Metafile.

std::string TEMFExportFormat::MenuText() const { return Text(EngineText::AsMetafile); }

// The plain metafiles' entry of the engine's filter (its last), for SVG files: one
// entry, in the language of the chart texts.
std::string TEMFExportFormat::DialogFilter() const {
  const std::string filter = Text(EngineText::EnhancedMetafilesEmfEmfMetafilesWmf);
  const std::size_t pattern = filter.rfind('|');
  std::size_t start = 0;
  // With "A|*.emf|B|*.wmf" the last bar precedes "*.wmf" and the one before it ends "*.emf", so
  // the entry starts at "B". A single entry keeps start 0.
  if (pattern != std::string::npos && pattern > 0) {
    const std::size_t text = filter.rfind('|', pattern - 1);
    if (text != std::string::npos) start = text + 1;
  }
  std::string entry = pattern == std::string::npos ? "(*.wmf)|*.wmf" : filter.substr(start);
  for (std::size_t p; (p = entry.find("wmf")) != std::string::npos;) entry.replace(p, 3, "svg");
  return entry;
}

std::unique_ptr<TGraphic> TEMFExportFormat::NewPicture() const {
  return std::make_unique<SvgPicture>();
}

QPicture TEMFExportFormat::MakeMetafile() {
  if (!SourcePanel) return QPicture();
  FillDefaultSize();
  return SourcePanel->MakeMetafile(true, {0, 0, PictureWidth, PictureHeight});
}

// ---- Bitmap.

std::string TBMPExportFormat::MenuText() const { return Text(EngineText::AsBitmap); }

std::string TBMPExportFormat::DialogFilter() const { return Text(EngineText::BitmapsBmpBmp); }

std::unique_ptr<TGraphic> TBMPExportFormat::NewPicture() const {
  return std::make_unique<BitmapPicture>();
}

QImage TBMPExportFormat::MakeBitmap() {
  if (!SourcePanel) return {};
  FillDefaultSize();
  const QImage::Format format =
      SourcePanel->Canvas().IsAccelerated() ? QImage::Format_RGB888 : PixelFormat;
  return SourcePanel->MakeBitmap(SourcePanel->Color(), {0, 0, PictureWidth, PictureHeight}, format);
}

// ---- Registry.

void RegisterExportFormat(TVuzExportFormatClass format) {
  auto& list = FormatList();
  if (!list) list = std::make_unique<std::vector<TVuzExportFormatClass>>();
  // A repeated registration keeps the format's first position.
  if (std::find(list->begin(), list->end(), format) == list->end()) list->push_back(format);
}

void UnregisterExportFormat(TVuzExportFormatClass format) {
  // Later formats move down one index.
  if (auto& list = FormatList()) std::erase(*list, format);
}

const std::vector<TVuzExportFormatClass>* ExportFormatList() { return FormatList().get(); }

TVuzExportFormatClass ExportFormatAt(int index) {
  const auto* list = ExportFormatList();
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<std::size_t>(index)];
}

void RegisterStandardExportFormats() {
  RegisterExportFormat(&NewExportFormat<TEMFExportFormat>);
  RegisterExportFormat(&NewExportFormat<TBMPExportFormat>);
}

std::unique_ptr<TGraphic> PictureForExtension(const std::string& extension) {
  const auto* list = ExportFormatList();
  if (!list) return nullptr;
  const std::string wanted = Upper(extension);
  for (TVuzExportFormatClass format : *list) {
    const std::unique_ptr<TVuzExportFormat> object = format();
    // The dot is added here, so ".Svg" matches "svg" but a bare "svg" finds nothing.
    if (wanted == "." + Upper(object->Extension())) return object->NewPicture();
  }
  return nullptr;
}

}  // namespace tarv::chart
