#pragma once
// The routines the chart editor dialogs share: making a dialog on its caller's
// window, embedding an editor form as a page, confirmations, value-format lists,
// list moves, cursor names and the font and picture pickers.
#include <QImage>
#include <QList>
#include <QStringList>
#include <string>
#include <string_view>

#include "chart/core/chart_look.h"
#include "chart_editors/core/editor_rules.h"

class QComboBox;
class QListWidget;
class QObject;
class QWidget;

namespace tarv::chart {

class TBackImage;
class TChartEditorForm;

// The window a control is on; anything else stays itself.
QObject* EditorOwnerForm(QObject* component);

// A dialog of class Form owned by the window of `owner` (none: a dialog of its
// own), which Qt centres on that window, else on the screen. The caller frees it.
template <class Form>
Form* CreateEditorDialog(QObject* owner) {
  return new Form(qobject_cast<QWidget*>(EditorOwnerForm(owner)));
}

// Makes the form a borderless page of `parent` showing `object`: at left 4 and a
// top of at most 4 (EmbeddedFormTop), shown.
void EmbedEditorForm(TChartEditorForm& form, QWidget& parent, QObject* object);

void ShowControls(bool visible, const QList<QWidget*>& controls);

// A Yes/No question, true for Yes; beside the control (20 right and 30 down of its
// origin), or centred without one. The cursor is the normal one again first.
bool ConfirmYesNo(const std::string& message, QWidget* control);
// The chart message "Delete %s ?" for the name.
bool ConfirmDelete(const std::string& name, QWidget* control);

void AddValueFormats(QStringList& list);

// The glyphs "VuzArrowUp" and "VuzArrowDown" of the move buttons.
void LoadArrowBitmaps(QImage& up, QImage& down);

// Every selected item (with its data) goes to the end of `target`, in order.
void MoveSelectedItems(QListWidget& source, QListWidget& target);
// Every item goes to the end of `target`; `source` is left empty.
void MoveAllItems(QListWidget& source, QListWidget& target);

// "crVuzHand" is the hand cursor 2020; the others come from the engine's cursor
// table. False when the identifier names no cursor.
bool ChartIdentToCursor(std::string_view identifier, int& cursor);
bool ChartCursorToIdent(int cursor, std::string& identifier);
// The cursor "cr" + name, else `fallback`.
int CursorFromName(int fallback, std::string_view name);
// The cursor names without "cr", then "VuzHand"; the cursor's name selected (none
// for a cursor without one).
void FillCursorCombo(QComboBox& combo, int cursor);

// The font dialog on a copy of the font; OK gives the font the chosen one. True on OK.
bool PickFont(QWidget* form, TFont& font);
// A picture file chosen in the open dialog; empty when cancelled.
std::string PickPictureFile(QWidget* form);
// The picture of a file any of Qt's image readers reads, as a bitmap of its size.
// A file it cannot read raises EInvalidGraphic.
TPicture LoadPictureFile(const std::string& path);
// A picture is cleared; without one, a picture file is picked and loaded.
void ToggleBackImage(QWidget* form, TBackImage& image);

}  // namespace tarv::chart
