#pragma once
// The kit every chart editor dialog is built with:
//   - editor forms by class name (a series, tool or function names its editor form;
//     the dialogs find it with letter case ignored and embed it as a page);
//   - one runner for every modal chart dialog, which tests script;
//   - the questions and choosers the dialogs ask through (confirmations and input
//     boxes, picture files, fonts; colours through the engine's colour chooser), so
//     that every dialog runs headless with scripted answers;
//   - the small widgets of the dialogs: right-aligned labels, up-downs.
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QSpinBox;

namespace tarv {
class FileChooser;
class Prompt;
}

namespace tarv::chart {

class FontChooser;
class TFont;

// A chart editor form: a modal dialog of its own, or a page embedded in another
// form (EmbedEditorForm). Its object name is its class name; Tag is the object it
// edits as a page, if any. Every time it is shown FormShow fills its controls from
// the edited object; meanwhile Filling() is set, and the controls' handlers, which
// write into the object, do nothing.
class TChartEditorForm : public QDialog {
 public:
  TChartEditorForm(QWidget* parent, const char* className);
  const char* ClassName() const { return className_; }
  QObject* Tag() const { return tag_.data(); }
  void SetTag(QObject* object) { tag_ = object; }
  // Fills the form now, as its showing does: for a page whose sheet is not on
  // screen yet, and for a window prepared before its modal show.
  void RunFormShow();
  // Whether the form may go (its page be left or it be replaced); a form with
  // unapplied changes it cannot keep refuses.
  virtual bool CloseQuery() { return true; }

 protected:
  virtual void FormShow() {}
  // While FormShow runs, and before the form was first shown.
  bool Filling() const { return filling_ || !shown_; }
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitCaption();

  const char* className_;
  QPointer<QObject> tag_;
  bool filling_ = false;
  bool shown_ = false;
};

// A control of a form with its name and its designed place.
template <class Control>
Control* Placed(Control* control, const char* name, const QRect& place) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  return control;
}

// ---- Editor forms by class name.

using EditorFormFactory = std::function<TChartEditorForm*(QWidget* parent)>;
// A later registration of a name replaces the earlier one.
void RegisterEditorForm(const std::string& className, EditorFormFactory make);
void UnregisterEditorForm(std::string_view className);
// The factory of the class name, letter case ignored; none when no form has it.
const EditorFormFactory* FindEditorForm(std::string_view className);
// A new form of that class, or none.
TChartEditorForm* CreateEditorForm(std::string_view className, QWidget* parent);

// ---- Modal dialogs.

// Runs a chart dialog modally and returns its result (QDialog::Accepted or
// Rejected): the dialog's own loop, or the next step of the script tests install.
int RunModalDialog(QDialog& dialog);

// Places `dialog` (about to be shown) where it leaves `watched` in view: the
// chart or window whose look it edits, so that a change is seen as it is made.
// Beside it on the side with room on the screen; with no room on either side and
// `watched` a window of its own, the two side by side. A dialog already clear of
// it stays where it is.
void PlaceBesideEdited(QWidget& dialog, QWidget& watched);

// What the user does with the next modal chart dialogs, for tests. A step gets the
// dialog once it is shown, acts on its controls (found by object name) and closes
// it: OK, Cancel, Escape or the title bar; a step that leaves it open cancels it.
// A dialog opened inside a step takes the next step. While a script is installed
// (it installs itself for its life), a dialog without a step left is cancelled and
// counted as unexpected.
class ScriptedDialogs {
 public:
  using Step = std::function<void(QDialog& dialog)>;
  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  ScriptedDialogs& Then(Step step);
  // The object names of the dialogs run, in order.
  const std::vector<std::string>& shown() const { return shown_; }
  int unexpected() const { return unexpected_; }
  bool AllStepsUsed() const { return steps_.empty(); }

 private:
  friend int RunModalDialog(QDialog& dialog);

// Places `dialog` (about to be shown) where it leaves `watched` in view: the
// chart or window whose look it edits, so that a change is seen as it is made.
// Beside it on the side with room on the screen; with no room on either side and
// `watched` a window of its own, the two side by side. A dialog already clear of
// it stays where it is.
void PlaceBesideEdited(QWidget& dialog, QWidget& watched);
  int Run(QDialog& dialog);

  std::deque<Step> steps_;
  std::vector<std::string> shown_;
  int unexpected_ = 0;
  ScriptedDialogs* previous_;
};

// For test programs: with no script installed, a modal chart dialog is cancelled
// at once (and counted) instead of waiting for a user who is not there.
void RefuseUnscriptedDialogs(bool refuse);
int RefusedDialogCount();

// ---- Questions and choosers: the ones set (tests set scripted ones), else Qt's
// dialogs on the asking window.

void SetEditorPrompt(Prompt* prompt);
void SetEditorFileChooser(FileChooser* chooser);
void SetEditorFontChooser(FontChooser* chooser);
bool HasEditorPrompt();
Prompt& EditorPrompt(QWidget* window);
FileChooser& EditorFileChooser(QWidget* window);
FontChooser& EditorFontChooser(QWidget* window);
// A chart font as Qt's font (name, size in points and styles, the rest of `base`),
// and those of a Qt font into a chart font.
QFont QtFontOf(const TFont& font, QFont base = QFont());
void AssignQtFont(const QFont& q, TFont& font);

// The hourglass for a scope: an override cursor, restored however the scope ends.
class THourGlass {
 public:
  THourGlass();
  ~THourGlass();
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;
};

// ---- Widgets.

// A label whose right edge stays where it was placed when its text (a translation)
// changes its width.
class TRightLabel : public QLabel {
 public:
  // The text ends at x = right (the designed place's right edge), its top at `top`.
  TRightLabel(const QString& text, QWidget* parent, int right, int top);
  void SetRight(int right);
  int Right() const { return right_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int right_;
};

// Right labels, each ending at the left of its control: when a text (a translation)
// begins left of `margin`, every label moves right with its control by the missing
// room. The move, 0 when every text fits.
int FitLabelColumn(const std::vector<std::pair<TRightLabel*, QWidget*>>& rows, int margin);

// An edit with its up-down as one spin box over the edit's place widened by the
// up-down: the spin box carries the up-down's name, its edit the edit's. No wrap.
QSpinBox* MakeUpDown(QWidget* parent, const char* editName, const char* upDownName,
                     const QRect& editPlace, int upDownWidth, int minimum, int maximum);

}  // namespace tarv::chart
