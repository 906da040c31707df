#pragma once
// Printers for the print preview's tests: none at all, or one "A4" printer whose
// page is an image at a chosen resolution (600 dpi gives 4961 x 7016 pixels). The
// fake records its jobs and can be told to fail.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart_editors/printer_service.h"

namespace tarv::chart::editor_test {

class FakePrinter : public PrinterService {
 public:
  // No printer.
  FakePrinter() = default;
  static FakePrinter A4(int dpi = 600) {
    FakePrinter p;
    p.names = {"A4"};
    p.dpi = dpi;
    p.portrait = QSize(static_cast<int>(std::lround(210 / 25.4 * dpi)),
                       static_cast<int>(std::lround(297 / 25.4 * dpi)));
    return p;
  }

  std::vector<std::string> names;
  int index = 0;
  TPrinterOrientation orientation = poPortrait;
  QSize portrait;
  int dpi = 96;  // the page image's resolution, as a printer's device tells it
  bool pageSizeFails = false;
  bool beginFails = false;
  std::string title;
  int setups = 0;
  int begun = 0;
  int ended = 0;
  int aborted = 0;
  // The page of the last job; kept after it ends.
  QImage page;

  std::vector<std::string> Printers() override { return names; }
  int PrinterIndex() override { return names.empty() ? -1 : index; }
  void SetPrinterIndex(int i) override { index = i; }
  TPrinterOrientation Orientation() override { return orientation; }
  void SetOrientation(TPrinterOrientation o) override { orientation = o; }
  QSize PageSize() override {
    if (names.empty() || pageSizeFails) throw EPrinter("no page");
    return orientation == poPortrait ? portrait : portrait.transposed();
  }
  double AspectRatio() override { return 1; }
  std::string Title() override { return title; }
  void SetTitle(const std::string& t) override { title = t; }
  void BeginDoc() override {
    ++begun;
    if (beginFails) throw EPrinter("The printer A4 could not start printing.");
    page = QImage(PageSize(), QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    page.fill(Qt::white);
    painter_ = std::make_unique<QPainter>(&page);
  }
  void EndDoc() override {
    ++ended;
    painter_.reset();
  }
  void Abort() override { ++aborted; }
  bool Printing() override { return painter_ != nullptr; }
  QPainter* Painter() override { return painter_.get(); }
  bool Setup(QWidget*) override {
    ++setups;
    return true;
  }

 private:
  std::unique_ptr<QPainter> painter_;
};

// The preview uses `printer` for the scope.
class PrinterScope {
 public:
  explicit PrinterScope(PrinterService& printer) { SetPrinterService(&printer); }
  ~PrinterScope() { SetPrinterService(nullptr); }
  PrinterScope(const PrinterScope&) = delete;
  PrinterScope& operator=(const PrinterScope&) = delete;
};

}  // namespace tarv::chart::editor_test
