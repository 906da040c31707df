#pragma once
// The printer as the print preview sees it: the installed printers, the one chosen
// and its orientation, its page in device pixels, and one print job at a time drawn
// with the job's painter. The program has one printer object for its whole run
// (Qt's); tests set fakes. With no printing system there is no printer.
#include <QSize>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/core/chart_geometry.h"

class QPainter;
class QWidget;

namespace tarv::chart {

class TCustomVuzPanel;

enum TPrinterOrientation { poPortrait, poLandscape };

// The printer could not do or tell what it was asked.
class EPrinter : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a printer failure tells the user, in the program's language; `printer` is
// the printer's name.
enum class PrinterFailure { NoPageSize, CannotStart, Stopped };
std::string PrinterFailureText(PrinterFailure failure, const std::string& printer);

class PrinterService {
 public:
  virtual ~PrinterService() = default;

  virtual std::vector<std::string> Printers() = 0;
  // The chosen printer's position in Printers(); -1 for none.
  virtual int PrinterIndex() = 0;
  virtual void SetPrinterIndex(int index) = 0;
  virtual TPrinterOrientation Orientation() = 0;
  virtual void SetOrientation(TPrinterOrientation orientation) = 0;
  // The printable page in device pixels; raises EPrinter when the printer cannot
  // tell.
  virtual QSize PageSize() = 0;
  // Horizontal over vertical resolution.
  virtual double AspectRatio() = 0;
  virtual std::string Title() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Asks where a printer that writes a file (a PDF file) puts the job; false when
  // the user cancels. Other printers need nothing.
  virtual bool ChooseOutputFile(QWidget* parent) {
    (void)parent;
    return true;
  }
  // Starts a job, raising EPrinter when the printer cannot; Painter() then draws
  // the page until EndDoc.
  virtual void BeginDoc() = 0;
  virtual void EndDoc() = 0;
  virtual void Abort() = 0;
  virtual bool Printing() = 0;
  virtual QPainter* Painter() = 0;
  // The platform's printer set-up dialog; true on OK.
  virtual bool Setup(QWidget* parent) = 0;
};

// The printer the preview uses: the one set (tests), else the program's.
void SetPrinterService(PrinterService* printer);
PrinterService& Printer();

bool HasPrinter(PrinterService& printer);
// The printer that is always there, after the installed ones: a PDF file.
std::string PdfPrinterName();
// The printer's page, or the screen's size without a printer or when the printer
// cannot tell.
QSize PageSizeOrScreen(PrinterService& printer);

// A chart's print settings against a printer:
// margins that keep the chart's shape on the page (the screen's without a printer),
TRect ProportionalPrintMargins(const TCustomVuzPanel& panel, PrinterService& printer);
// and the page rectangle its margins leave, proportional ones stored first when
// the chart asks for them.
TRect PrinterPageRect(TCustomVuzPanel& panel, PrinterService& printer);

}  // namespace tarv::chart
