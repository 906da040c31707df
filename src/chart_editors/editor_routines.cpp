/*
 * Holds the working steps the chart dialogs have in common: turning a form into a page, asking
 * Yes/No questions, moving list items, mapping cursor names to numbers, and picking fonts and
 * pictures. Questions and pickers go through the editor kit, so scripted answers set there apply
 * here too. The cursor functions share one lookup that adds the hand cursor to the engine's table.
 * ToggleBackImage chains the file picker and the loader, and a file that cannot be read surfaces
 * from it as an exception.
 */
#include "chart_editors/editor_routines.h"

#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <algorithm>

#include "chart/chart_cursors.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "chart/core/panel_parts.h"
#include "chart/core/series_texts.h"
#include "chart/qpainter_canvas.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/core/font_chooser.h"
#include "chart_editors/editor_kit.h"
#include "platform/file_chooser.h"
#include "platform/prompt.h"
#include "platform/qt/tab_rows.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

// The picture kinds Qt reads, as patterns; the same text describes them, so the
// filter needs no translation.
std::string PictureFilter() {
  // With the formats bmp and png the result is "*.bmp;*.png|*.bmp;*.png": description, bar,
  // patterns.
  std::string patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    if (!patterns.empty()) patterns += ';';
    patterns += "*." + format.toLower().toStdString();
  }
  return patterns + '|' + patterns;
}

// The engine's cursor table and the hand cursor: the first entry that matches.
template <class Match>
const ChartCursorIdent* FindCursorIdent(Match match) {
  static constexpr ChartCursorIdent hand{crVuzHand, "crVuzHand"};
  if (match(hand)) return &hand;
  for (const ChartCursorIdent& c : ChartCursorTable()) {
    if (match(c)) return &c;
  }
  return nullptr;
}

}  // namespace

QObject* EditorOwnerForm(QObject* component) {
  if (auto* w = qobject_cast<QWidget*>(component); w && w->parentWidget()) return w->window();
  return component;
}

void EmbedEditorForm(TChartEditorForm& form, QWidget& parent, QObject* object) {
  form.setParent(&parent, Qt::Widget);
  form.setAutoFillBackground(false);
  form.setPalette(parent.palette());
  // The form must know its object before show(), which on a visible parent runs FormShow and fills
  // the controls from it. setParent() above has hidden the form, so the show is needed even for a
  // form that was visible.
  form.SetTag(object);
  form.move(kEmbeddedFormLeft, EmbeddedFormTop(parent.height(), form.height()));
  form.show();
  FitTabRows(form);
}

void ShowControls(bool visible, const QList<QWidget*>& controls) {
  for (QWidget* w : controls) {
    if (w) w->setVisible(visible);
  }
}

// Unwinds the whole stack of override cursors, so an hourglass still in scope at the caller is
// gone too; its later restore on the empty stack does nothing. An injected prompt answers
// directly, otherwise the box runs through RunModalDialog. Closing it without pressing Yes, or
// having it refused, counts as No.
bool ConfirmYesNo(const std::string& message, QWidget* control) {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (HasEditorPrompt()) return EditorPrompt(control).YesNo(message);
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                  QString::fromStdString(message), QMessageBox::Yes | QMessageBox::No,
                  control ? control->window() : nullptr);
  if (control) {
    box.adjustSize();
    box.move(control->mapToGlobal(QPoint(20, 30)));
  }
  RunModalDialog(box);
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

bool ConfirmDelete(const std::string& name, QWidget* control) {
  return ConfirmYesNo(FillPlaceholders(Text(EngineText::DeleteS), name, {}), control);
}

void AddValueFormats(QStringList& list) {
  std::vector<std::string> formats;
  AddValueFormats(formats);
  for (const std::string& f : formats) list.append(QString::fromStdString(f));
}

void LoadArrowBitmaps(QImage& up, QImage& down) {
  InitChartEditorResources();
  LoadBitmapFromResource(up, "VuzArrowUp", {});
  LoadBitmapFromResource(down, "VuzArrowDown", {});
}

void MoveSelectedItems(QListWidget& source, QListWidget& target) {
  QList<int> rows;
  for (int i = 0; i < source.count(); ++i) {
    if (source.item(i)->isSelected()) rows.append(i);
  }
  QList<QListWidgetItem*> taken;
  // Rows are taken from the last one up, because each removal shifts the rows after it: taking row
  // 1 first would turn row 3 into row 2. prepend() puts the items back in their old order.
  // takeItem() hands the item over, and addItem() gives it to target.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) taken.prepend(source.takeItem(*it));
  for (QListWidgetItem* item : taken) target.addItem(item);
}

// The two lists must be different widgets, or the count would not reach zero.
void MoveAllItems(QListWidget& source, QListWidget& target) {
  while (source.count() > 0) target.addItem(source.takeItem(0));
}

bool ChartIdentToCursor(std::string_view identifier, int& cursor) {
  const ChartCursorIdent* found =
      FindCursorIdent([&](const ChartCursorIdent& c) { return identifier == c.identifier; });
  // Written on a match alone, which lets a caller pass in a default.
  if (found) cursor = found->cursor;
  return found != nullptr;
}

bool ChartCursorToIdent(int cursor, std::string& identifier) {
  const ChartCursorIdent* found =
      FindCursorIdent([&](const ChartCursorIdent& c) { return cursor == c.cursor; });
  if (found) identifier = found->identifier;
  return found != nullptr;
}

int CursorFromName(int fallback, std::string_view name) {
  int cursor = fallback;
  return ChartIdentToCursor("cr" + std::string(name), cursor) ? cursor : fallback;
}

void FillCursorCombo(QComboBox& combo, int cursor) {
  // Stops repainting, not signals: currentIndexChanged still fires while the list is rebuilt.
  combo.setUpdatesEnabled(false);
  combo.clear();
  for (const ChartCursorIdent& c : ChartCursorTable()) {
    combo.addItem(QString::fromStdString(StripCursorPrefix(c.identifier)));
  }
  combo.addItem(QStringLiteral("VuzHand"));
  std::string identifier;
  combo.setCurrentIndex(ChartCursorToIdent(cursor, identifier)
                            ? combo.findText(QString::fromStdString(StripCursorPrefix(identifier)))
                            : -1);
  combo.setUpdatesEnabled(true);
}

bool PickFont(QWidget* form, TFont& font) {
  // The chooser edits the font itself: the chart shows each choice while the
  // dialog is open, and a cancel leaves the font as it was.
  return EditorFontChooser(form).Execute(font);
}

std::string PickPictureFile(QWidget* form) {
  FileDialogRequest request;
  request.Kind = FileDialogKind::Open;
  request.Filter = PictureFilter();
  request.Options = OpenOptions({ofHideReadOnly, ofFileMustExist});
  const FileDialogResult result = EditorFileChooser(form).Execute(request);
  if (!result.Accepted || result.Files.empty()) return {};
  return result.Files.front();
}

TPicture LoadPictureFile(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  const QImage image = reader.read();
  if (image.isNull()) {
    throw EInvalidGraphic("Cannot read the picture " + path + ": " +
                          reader.errorString().toStdString());
  }
  // Whatever the kind, the picture becomes a bitmap: drawn over white, as onto a
  // new bitmap of its size.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    // The inner scope ends the painter before flat is read.
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  return PictureFromImage(flat);
}

void ToggleBackImage(QWidget* form, TBackImage& image) {
  if (image.HasGraphic()) {
    image.SetPicture(TPicture());
    return;
  }
  const std::string file = PickPictureFile(form);
  // Loading comes before SetPicture, so when the file cannot be read the exception leaves the
  // image without a picture, as it was.
  if (!file.empty()) image.SetPicture(LoadPictureFile(file));
}

}  // namespace tarv::chart
