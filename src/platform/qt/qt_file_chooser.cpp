#include "platform/qt/qt_file_chooser.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QLineEdit>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_prompt.h"
#include "platform/qt/user_settings.h"
#include "platform/scope_guard.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QtFileChooser::TypeNamer& TypeNamerOfTheProgram() {
  static QtFileChooser::TypeNamer namer;
  return namer;
}

// Refusing the user's choice keeps the dialog open, as the platform's does.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const FileDialogEvents& events) : QFileDialog(parent), events_(events) {}

  // A save's choice as the user confirms it: No keeps the dialog open. The
  // toolkit's own question whether to replace the file is never asked: the rule's
  // is, and the project saved over its own file asks none.
  std::function<SaveChoice(const QString& chosen)> checkSave;
  // Whether the user said Yes to replacing the file of the choice confirmed last.
  bool replaceAgreed = false;

  void accept() override {
    const QStringList files = selectedFiles();
    replaceAgreed = false;
    if (checkSave && !files.isEmpty() && !QFileInfo(files.first()).isDir()) {
      const SaveChoice choice = checkSave(files.first());
      if (choice == SaveChoice::Keep) return;
      replaceAgreed = choice == SaveChoice::WriteAsked;
    }
    QFileDialog::accept();
  }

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

// The listing as the dialog shows it. Qt's file model writes sizes and dates in the
// machine's locale and "Folder" untranslated: here they are in the program's language.
// Files the include notification refuses are left out; folders stay. The order stays
// the file model's own (by size and date, not by their texts).
class Listing : public QSortFilterProxyModel {
 public:
  // `filter`: the filter the dialog shows, kept current by the dialog.
  Listing(const FileDialogEvents* include, const QLocale& locale, const FileFilter* filter, QObject* parent)
      : QSortFilterProxyModel(parent), include_(include), locale_(locale), filter_(filter) {}

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
      return QSortFilterProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const bool folder = files->isDir(source);
    switch (index.column()) {
      case 1:
        return folder ? QString() : SizeText(files->size(source));
      case 2: {
        if (folder) return QString::fromUtf8(InUiLanguage("Папка", "Folder").data());
        // The program's own types by its names, not by the system's guess.
        if (const QtFileChooser::TypeNamer& namer = TypeNamerOfTheProgram()) {
          const QFileInfo info = files->fileInfo(source);
          // A namer may look into the file: once for each of its states.
          const QString key = info.absoluteFilePath() + QChar(0) + QString::number(info.size()) + QChar(0) +
                              QString::number(info.lastModified().toMSecsSinceEpoch()) + QChar(0) +
                              QString::fromStdString(filter_->Description);
          auto known = names_.constFind(key);
          if (known == names_.constEnd())
            known = names_.insert(key, Q(namer(info.absoluteFilePath().toStdString(), *filter_)));
          if (!known->isEmpty()) return *known;
        }
        return QSortFilterProxyModel::data(index, role);
      }
      default:
        return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
    }
  }
  // Units of the language ("кБ", not the IEC "KiB" Qt writes in Russian too).
  QString SizeText(qint64 bytes) const {
    if (bytes < 1024) {
      // The noun agrees with the number: 1 byte, 2 байта (2-4, 22-24, not 12-14).
      const qint64 last = bytes % 10, lastTwo = bytes % 100;
      const bool few = last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
      return locale_.toString(bytes) +
             QString::fromUtf8(InUiLanguage(few ? " байта" : " байт", bytes == 1 ? " byte" : " bytes").data());
    }
    return locale_.formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
  }
  void sort(int column, Qt::SortOrder order) override {
    if (sourceModel()) sourceModel()->sort(column, order);
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || include_ == nullptr) return true;
    const QModelIndex index = files->index(row, 0, parent);
    if (files->isDir(index)) return true;
    bool include = true;
    include_->OnIncludeItem(files->filePath(index).toStdString(), include);
    return include;
  }

 private:
  const FileDialogEvents* include_;
  QLocale locale_;
  const FileFilter* filter_;
  mutable QHash<QString, QString> names_;
};

// The default locale is the dialog's while it is open: the file types' names follow
// it. The program's own number texts do not use it.
class DialogLocale {
 public:
  explicit DialogLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DialogLocale() { QLocale::setDefault(previous_); }
  DialogLocale(const DialogLocale&) = delete;
  DialogLocale& operator=(const DialogLocale&) = delete;

 private:
  QLocale previous_;
};

// Qt sizes the detail view's columns for English texts ("128.88 GB", "mp3Folder"),
// too narrow for the Russian ones. Once a folder is listed, the size, type and date
// columns take the width of their texts and the name column what is left of the
// view, so that at the dialog's first size no column is cut or pushed out of sight.
void FitDetailColumns(QTreeView& view) {
  QHeaderView* header = view.header();
  if (header->count() < 4) return;
  int others = 0;
  for (int column = 1; column <= 3; ++column) {
    if (header->isSectionHidden(column)) continue;
    // Through the base, where the measure is public.
    const auto& rows = static_cast<const QAbstractItemView&>(view);
    const int width = std::max(header->sectionSizeHint(column), rows.sizeHintForColumn(column));
    header->resizeSection(column, width);
    others += width;
  }
  const int nameAtLeast = view.fontMetrics().horizontalAdvance(QStringLiteral("wwwwwwwwwwww"));
  header->resizeSection(0, std::max(nameAtLeast, view.viewport()->width() - others));
}

}  // namespace

void QtFileChooser::SetTypeNamer(TypeNamer namer) { TypeNamerOfTheProgram() = std::move(namer); }

FileDialogResult QtFileChooser::Run(const FileDialogRequest& request, const SaveRule& rule) {
  const FileDialogEvents& ev = request.Events;
  // The dialog reads the toolkit's store as it is made and writes it as it is
  // destroyed: a store that would hold it is left alone, and the user told once.
  const ToolkitDialogStore store;
  if (const std::string notice = store.Notice(); !notice.empty()) QtPrompt(parent_).Message(notice);
  std::unique_ptr<FileDialog> made;
  store.Within([&] { made = std::make_unique<FileDialog>(parent_, ev); });
  const Finally destroy([&] { store.Within([&] { made.reset(); }); });
  FileDialog& dialog = *made;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QLocale locale = UiLanguage() == kLanguageRussian ? QLocale(QLocale::Russian, QLocale::Russia)
                                                          : QLocale(QLocale::English, QLocale::UnitedStates);
  dialog.setLocale(locale);
  // The description shows as written; the patterns stay hidden, as on the platform.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const bool save = request.Kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // The rule asks before a file is replaced (FileChooser::Execute), not the toolkit.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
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
  const std::vector<FileFilter> parsed = ParseFileFilter(request.Filter);
  for (const FileFilter& f : parsed) {
    filters << Q(NameFilter(f));
    shown << Q(f.Description).trimmed();
  }
  // The filter shown, for the listing's names of the files it takes.
  FileFilter current = parsed.empty() ? FileFilter{} : parsed.front();
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size()) {
      dialog.selectNameFilter(filters[request.FilterIndex - 1]);
      current = parsed[static_cast<std::size_t>(request.FilterIndex - 1)];
    }
  }
  if (!request.InitialDir.empty()) dialog.setDirectory(Q(request.InitialDir));
  if (!request.FileName.empty()) dialog.selectFile(Q(request.FileName));

  const bool filtered = HasOption(request.Options, ofEnableIncludeNotify) && ev.OnIncludeItem;
  dialog.setProxyModel(new Listing(filtered ? &ev : nullptr, locale, &current, &dialog));
  if (ev.OnFolderChange) QObject::connect(&dialog, &QFileDialog::directoryEntered, [&ev] { ev.OnFolderChange(); });
  if (ev.OnSelectionChange) QObject::connect(&dialog, &QFileDialog::currentChanged, [&ev] { ev.OnSelectionChange(); });
  if (ev.OnTypeChange) QObject::connect(&dialog, &QFileDialog::filterSelected, [&ev] { ev.OnTypeChange(); });
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* files = dialog.findChild<QFileSystemModel*>();
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&, details](const QString& chosen) {
    qsizetype at = filters.indexOf(chosen);
    if (at < 0) at = shown.indexOf(chosen.trimmed());
    if (at >= 0) current = parsed[static_cast<std::size_t>(at)];
    if (details) details->viewport()->update();
  });
  if (details && files) {
    // Once shown at its size, after the view has taken each listed folder's rows,
    // and when a long listing brings its scroll bar.
    const auto fit = [details] { QTimer::singleShot(0, details, [details] { FitDetailColumns(*details); }); };
    fit();
    QObject::connect(files, &QFileSystemModel::directoryLoaded, details, fit);
    QObject::connect(details->verticalScrollBar(), &QScrollBar::rangeChanged, details, fit);
  }

  // The filter shown, as the dialog reports it.
  const auto shownIndex = [&] {
    const QString selected = dialog.selectedNameFilter();
    qsizetype at = filters.indexOf(selected);
    if (at < 0) at = shown.indexOf(selected.trimmed());
    return at >= 0 ? static_cast<int>(at) + 1 : request.FilterIndex;
  };
  if (rule.check) {
    dialog.checkSave = [&](const QString& chosen) {
      // Asked over the dialog, in the program's language.
      QtPrompt asker(&dialog);
      return rule.check(chosen.toStdString(), shownIndex(), asker);
    };
  }
  if (rule.mayShow) {
    // The dialog has put the filter's extension in the name typed or offered by now:
    // a name of a file the rule would not offer goes, and so does the listing's
    // selection of that file, which would put the name back.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* listed = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&, name, listed] {
      if (name == nullptr || name->text().isEmpty()) return;
      const QString typed = name->text();
      const QString whole = QFileInfo(typed).isAbsolute() ? typed : dialog.directory().filePath(typed);
      if (rule.mayShow(whole.toStdString(), shownIndex())) return;
      if (listed != nullptr) listed->clearSelection();
      name->clear();
    });
  }

  FileDialogResult result;
  result.FilterIndex = request.FilterIndex;
  bool accepted = false;
  {
    const DialogLocale shown(locale);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (ev.OnClose) ev.OnClose();
  if (!accepted) return result;
  result.Accepted = true;
  result.ReplaceAgreed = dialog.replaceAgreed;
  for (const QString& f : dialog.selectedFiles()) result.Files.push_back(f.toStdString());
  const QString selected = dialog.selectedNameFilter();
  qsizetype chosen = filters.indexOf(selected);
  if (chosen < 0) chosen = shown.indexOf(selected.trimmed());
  if (chosen >= 0) result.FilterIndex = static_cast<int>(chosen) + 1;
  return result;
}

}  // namespace tarv
