/*
 * Puts one QPrinter behind the PrinterService interface and works out chart margins against its
 * page. Callers get the service from Printer(), which prefers an injected one. A job runs in
 * order: ChooseOutputFile, BeginDoc, drawing with Painter(), EndDoc; the painter being active is
 * what marks a job as running. The flag pdf_ records that the PDF entry, listed after the
 * installed printers, is chosen, and the index, the name and the file question depend on it.
 */
#include "chart_editors/printer_service.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include "chart/chart_panel.h"
#include "chart/core/panel_layout.h"
#include "chart_editors/editor_kit.h"
#include "platform/file_chooser.h"
#include "platform/ui_language.h"

namespace tarv::chart {

// The switch has no default; Stopped leaves it for the last return, which also covers any other
// value. That text does without the printer's name.
std::string PrinterFailureText(PrinterFailure failure, const std::string& printer) {
  const bool russian = UiLanguage() == kLanguageRussian;
  switch (failure) {
    case PrinterFailure::NoPageSize:
      return russian ? "Принтер " + printer + " не сообщает размер страницы."
                     : "The printer " + printer + " gives no page size.";
    case PrinterFailure::CannotStart:
      return russian ? "Принтер " + printer + " не смог начать печать."
                     : "The printer " + printer + " could not start printing.";
    case PrinterFailure::Stopped:
      break;
  }
  return russian ? "Принтер прекратил печать." : "The printer stopped printing.";
}

namespace {

// Qt's printer, one for the run: the choice and the orientation last as long as the
// program does. It goes with the application object. After the installed printers
// it offers a PDF file, which Qt writes on every platform: a machine without a
// printer still prints.
class QtPrinterService : public QObject, public PrinterService {
 public:
  // The application object is the parent and deletes the service, so it must exist before the
  // first Printer() call. With printers installed, Qt's default one stays chosen.
  QtPrinterService() : QObject(qApp), printer_(QPrinter::HighResolution) {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) ChoosePdf();
  }

  std::vector<std::string> Printers() override {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
    names.push_back(PdfPrinterName());
    return names;
  }
  // The PDF entry's index equals the number of installed printers: with two of them it is 2. A
  // printer name no longer in the list gives -1.
  int PrinterIndex() override {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (pdf_) return static_cast<int>(names.size());
    return static_cast<int>(names.indexOf(printer_.printerName()));
  }
  // The list is read again here, so an index counts against the printers installed now. One
  // outside the list, such as -1, changes nothing.
  void SetPrinterIndex(int index) override {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (index == names.size()) {
      ChoosePdf();
    } else if (index >= 0 && index < names.size()) {
      pdf_ = false;
      printer_.setOutputFormat(QPrinter::NativeFormat);
      printer_.setPrinterName(names[index]);
    }
  }
  TPrinterOrientation Orientation() override {
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  }
  void SetOrientation(TPrinterOrientation orientation) override {
    printer_.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
  }
  // Qt's width and height follow the orientation, so callers must set that first. A size of zero
  // or less is raised as an error, since margins cannot be worked out from it.
  QSize PageSize() override {
    const QSize size(printer_.width(), printer_.height());
    if (size.width() <= 0 || size.height() <= 0) {
      throw EPrinter(PrinterFailureText(PrinterFailure::NoPageSize, Name()));
    }
    return size;
  }
  // A printer of 600 by 300 dots per inch gives 2. With no vertical resolution the pixels count as
  // square, which avoids a division by zero.
  double AspectRatio() override {
    const int y = printer_.logicalDpiY();
    return y > 0 ? static_cast<double>(printer_.logicalDpiX()) / y : 1;
  }
  std::string Title() override { return printer_.docName().toStdString(); }
  void SetTitle(const std::string& title) override { printer_.setDocName(QString::fromStdString(title)); }
  // To be called before BeginDoc, so that the PDF job has its file. The suggested name comes from
  // the title: "Section" gives "Section.pdf", an empty title "chart.pdf". On cancel the output
  // file name is left as it was.
  bool ChooseOutputFile(QWidget* parent) override {
    if (!pdf_) return true;
    FileDialogRequest r;
    r.Kind = FileDialogKind::Save;
    r.Filter = std::string(InUiLanguage("Файлы PDF", "PDF files")) + "|*.pdf";
    r.DefaultExt = "pdf";
    r.FileName = printer_.docName().isEmpty() ? std::string("chart.pdf") : printer_.docName().toStdString() + ".pdf";
    r.Options = OpenOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
    r.Writes.Kind = SaveWrites::Always(FileKind::PdfDocument);
    const FileDialogResult chosen = EditorFileChooser(parent).Execute(r);
    if (!chosen.Accepted || chosen.Files.empty()) return false;
    printer_.setOutputFileName(QString::fromStdString(chosen.Files.front()));
    return true;
  }
  // Beginning the painter on the printer is what starts the job; after a failure no job is running
  // and Painter() stays null.
  void BeginDoc() override {
    if (!painter_.begin(&printer_)) {
      throw EPrinter(PrinterFailureText(PrinterFailure::CannotStart, Name()));
    }
  }
  // Does nothing without a running job, so it can be called after a failed BeginDoc.
  void EndDoc() override {
    if (painter_.isActive()) painter_.end();
  }
  // Leaves the painter active: Printing() stays true until EndDoc.
  void Abort() override { printer_.abort(); }
  bool Printing() override { return painter_.isActive(); }
  QPainter* Painter() override { return painter_.isActive() ? &painter_ : nullptr; }
  bool Setup(QWidget* parent) override {
    QPageSetupDialog dialog(&printer_, parent);
    return RunModalDialog(dialog) == QDialog::Accepted;
  }

 private:
  // A PDF file has no paper of its own, so it gets A4 each time it is chosen.
  void ChoosePdf() {
    pdf_ = true;
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::A4));
  }
  std::string Name() const { return pdf_ ? PdfPrinterName() : printer_.printerName().toStdString(); }

  QPrinter printer_;
  QPainter painter_;
  bool pdf_ = false;
};

// One static pointer shared by the setter and Printer(). It is not owned: whoever sets a printer
// keeps it alive and sets null to go back to the program's.
PrinterService*& InjectedPrinter() {
  static PrinterService* printer = nullptr;
  return printer;
}

}  // namespace

void SetPrinterService(PrinterService* printer) { InjectedPrinter() = printer; }

// The injected printer is looked at on each call, before Qt's is made, so a test with a fake never
// creates a QPrinter.
PrinterService& Printer() {
  if (PrinterService* printer = InjectedPrinter()) return *printer;
  static QtPrinterService* program = new QtPrinterService;  // owned by the application
  return *program;
}

// True for the Qt service even on a machine without printers, because of its PDF entry; an
// injected service may list none.
bool HasPrinter(PrinterService& printer) { return !printer.Printers().empty(); }

std::string PdfPrinterName() { return std::string(InUiLanguage("Файл PDF", "PDF file")); }

// A page error is swallowed here, so margins can still be computed. Without a screen either, the
// result is an invalid QSize.
QSize PageSizeOrScreen(PrinterService& printer) {
  if (HasPrinter(printer)) {
    try {
      return printer.PageSize();
    } catch (const EPrinter&) {
      // the screen's, as without a printer
    }
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize();
}

// Only computes; storing the result on the chart is up to the caller.
TRect ProportionalPrintMargins(const TCustomVuzPanel& panel, PrinterService& printer) {
  const QSize page = PageSizeOrScreen(printer);
  const double aspect = HasPrinter(printer) ? printer.AspectRatio() : 1;
  const TRect r = panel.PanelRect();
  return ProportionalMargins(r.Width(), r.Height(), page.width(), page.height(), aspect);
}

// Unlike PageSizeOrScreen it lets EPrinter through, as there is no printing on a screen's size. By
// then proportional margins have already been stored.
TRect PrinterPageRect(TCustomVuzPanel& panel, PrinterService& printer) {
  if (panel.PrintProportional) panel.PrintMargins = ProportionalPrintMargins(panel, printer);
  const QSize page = printer.PageSize();
  return PrinterRectFromMargins(panel.PrintMargins, page.width(), page.height());
}

}  // namespace tarv::chart
