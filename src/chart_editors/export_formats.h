#pragma once
// Picture export formats: a chart panel as a picture. The formats are classes in a
// list, in the order they registered (the metafile, then the bitmap): the export
// dialog offers them in that order and numbers their entries in the picture save
// dialog's filter; the print preview draws charts through the bitmap format; the
// chart's text renderer gets an empty picture by file extension.
//
// The metafile here is a QPicture in memory (an SVG where one is read or written),
// with one filter entry; the bitmap is a QImage, 32 bits by default.
#include <QImage>
#include <QPicture>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/rich_text.h"
#include "platform/dib_codec.h"
#include "platform/status.h"

class QWidget;

namespace tarv::chart {

class TCustomVuzPanel;
class TBMPOptions;

class TVuzExportFormat {
 public:
  virtual ~TVuzExportFormat() = default;

  QPointer<TCustomVuzPanel> SourcePanel;
  // The 1-based place of the format's first entry in the picture save filter.
  int FirstFilterIndex = 0;
  // 0: the panel's own size.
  int PictureWidth = 0;
  int PictureHeight = 0;

  virtual int DialogFilterIndex() const { return FirstFilterIndex; }
  // Takes the next entry of the filter: the counter goes on by one.
  virtual void TakeFilterIndex(int& counter);
  virtual bool MatchesFilterIndex(int index) { return index == DialogFilterIndex(); }
  // The export dialog's list item, the file extension (no dot) and the filter
  // entry "text|pattern", in the chart texts of the moment.
  virtual std::string MenuText() const = 0;
  virtual std::string Extension() const = 0;
  virtual std::string DialogFilter() const = 0;
  // A new empty picture of the format's kind; none in the base.
  virtual std::unique_ptr<TGraphic> NewPicture() const { return nullptr; }

  // A size of 0 takes the panel's width or height.
  void FillDefaultSize();

  // ---- Pictures as files and on the clipboard.
  // The options form, made when `create` asks and none exists yet; freed with the
  // format. None for a format without options.
  virtual QWidget* OptionsForm(bool create) {
    (void)create;
    return nullptr;
  }
  virtual void PutOnClipboard() = 0;
  // The picture's file form.
  virtual Status WritePicture(std::string& bytes) = 0;
  // Both raise "Panel property is not set in Export format" without a panel; the
  // file is replaced whole or not at all.
  void CopyPicture();
  Status SavePictureFile(const std::filesystem::path& path);

 private:
  void CheckPanel() const;
};

// The metafile: the panel's whole drawing pass recorded as vectors.
class TEMFExportFormat : public TVuzExportFormat {
 public:
  std::string MenuText() const override;
  std::string Extension() const override { return "svg"; }
  std::string DialogFilter() const override;
  std::unique_ptr<TGraphic> NewPicture() const override;
  // The panel at PictureWidth x PictureHeight; an empty picture without a panel.
  QPicture MakeMetafile();
  // The SVG on the clipboard as "image/svg+xml".
  void PutOnClipboard() override;
  // The SVG document.
  Status WritePicture(std::string& bytes) override;
};

class TBMPExportFormat : public TVuzExportFormat {
 public:
  std::string MenuText() const override;
  std::string Extension() const override { return "bmp"; }
  std::string DialogFilter() const override;
  std::unique_ptr<TGraphic> NewPicture() const override;
  // The pixel format of the chosen depth: the default is 32 bits.
  QImage::Format PixelFormat = QImage::Format_RGB32;
  // The panel drawn unbuffered onto a bitmap of PictureWidth x PictureHeight filled
  // with its colour first; 24 bits on a hardware-accelerated canvas whatever the
  // depth. A null image without a panel.
  QImage MakeBitmap();

  TBMPExportFormat();
  ~TBMPExportFormat() override;
  // The depth of the written bitmap and its monochrome choice: the options form's
  // when it exists; 24 bits on a hardware-accelerated canvas.
  BmpDepth Depth = BmpDepth::Default;
  bool Monochrome = false;
  QWidget* OptionsForm(bool create) override;
  // The bitmap as its file reads back, so the clipboard gets the chosen depth.
  void PutOnClipboard() override;
  Status WritePicture(std::string& bytes) override;

 private:
  void TakeOptions();
  std::unique_ptr<TBMPOptions> options_;
};

// A format class: it makes a new object of its format.
using TVuzExportFormatClass = std::unique_ptr<TVuzExportFormat> (*)();
template <class Format>
std::unique_ptr<TVuzExportFormat> NewExportFormat() {
  return std::make_unique<Format>();
}

// The list is made at the first registration; a class is listed once.
void RegisterExportFormat(TVuzExportFormatClass format);
void UnregisterExportFormat(TVuzExportFormatClass format);
// The registered classes in order; none before the first registration.
const std::vector<TVuzExportFormatClass>* ExportFormatList();
TVuzExportFormatClass ExportFormatAt(int index);

// The two formats of the chart editors, metafile first.
void RegisterStandardExportFormats();

// A new empty picture for a file extension with its dot, letter case ignored: that
// of the first registered format whose extension it is; none when no format's is.
// The chart's text renderer gets its pictures here.
std::unique_ptr<TGraphic> PictureForExtension(const std::string& extension);

}  // namespace tarv::chart
