#include "platform/qt/qt_file_chooser.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

namespace tarv {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Refusing the user's choice keeps the dialog open, as the platform's does.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const FileDialogEvents& events) : QFileDialog(parent), events_(events) {}

  void done(int result) override {
    if (result == QDialog::Accepted && events_.OnCanClose) {
      bool canClose = true;
      events_.OnCanClose(canClose);
      if (!canClose) return;
    }
    QFileDialog::done(result);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Show && events_.OnShow) events_.OnShow();
    return QFileDialog::event(e);
  }

 private:
  const FileDialogEvents& events_;
};

// Files the include notification refuses are left out of the listing; folders stay.
class IncludeFilter : public QSortFilterProxyModel {
 public:
  IncludeFilter(const FileDialogEvents& events, QObject* parent) : QSortFilterProxyModel(parent), events_(events) {}

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QModelIndex index = files->index(row, 0, parent);
    if (files->isDir(index)) return true;
    bool include = true;
    events_.OnIncludeItem(files->filePath(index).toStdString(), include);
    return include;
  }

 private:
  const FileDialogEvents& events_;
};

}  // namespace

FileDialogResult QtFileChooser::Execute(const FileDialogRequest& request) {
  const FileDialogEvents& ev = request.Events;
  FileDialog dialog(parent_, ev);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The description shows as written; the patterns stay hidden, as on the platform.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const bool save = request.Kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !HasOption(request.Options, ofOverwritePrompt));
  } else if (HasOption(request.Options, ofAllowMultiSelect)) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode(HasOption(request.Options, ofFileMustExist) ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontResolveSymlinks, HasOption(request.Options, ofNoDereferenceLinks));
  if (HasOption(request.Options, ofForceShowHidden)) {
    dialog.setFilter(dialog.filter() | QDir::Hidden);
  }
  if (!request.Title.empty()) dialog.setWindowTitle(Q(request.Title));
  if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(Q(request.DefaultExt));

  QStringList filters;
  QStringList shown;  // what the dialog shows and reports with the patterns hidden
  for (const FileFilter& f : ParseFileFilter(request.Filter)) {
    filters << Q(NameFilter(f));
    shown << Q(f.Description).trimmed();
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size()) {
      dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    }
  }
  if (!request.InitialDir.empty()) dialog.setDirectory(Q(request.InitialDir));
  if (!request.FileName.empty()) dialog.selectFile(Q(request.FileName));

  if (HasOption(request.Options, ofEnableIncludeNotify) && ev.OnIncludeItem) {
    dialog.setProxyModel(new IncludeFilter(ev, &dialog));
  }
  if (ev.OnFolderChange) QObject::connect(&dialog, &QFileDialog::directoryEntered, [&ev] { ev.OnFolderChange(); });
  if (ev.OnSelectionChange) QObject::connect(&dialog, &QFileDialog::currentChanged, [&ev] { ev.OnSelectionChange(); });
  if (ev.OnTypeChange) QObject::connect(&dialog, &QFileDialog::filterSelected, [&ev] { ev.OnTypeChange(); });

  FileDialogResult result;
  result.FilterIndex = request.FilterIndex;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (ev.OnClose) ev.OnClose();
  if (!accepted) return result;
  result.Accepted = true;
  for (const QString& f : dialog.selectedFiles()) result.Files.push_back(f.toStdString());
  const QString selected = dialog.selectedNameFilter();
  qsizetype chosen = filters.indexOf(selected);
  if (chosen < 0) chosen = shown.indexOf(selected.trimmed());
  if (chosen >= 0) result.FilterIndex = static_cast<int>(chosen) + 1;
  return result;
}

}  // namespace tarv
