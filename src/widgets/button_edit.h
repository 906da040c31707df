#pragma once
// A one-line edit with a small push button inside its right edge that shows three
// dots and runs an action; the file-open edit's action chooses a file and puts its
// name into the edit.
#include <QLineEdit>
#include <QString>
#include <functional>

#include "platform/file_chooser.h"
#include "platform/rect.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class WinPainter;

class TabcCustomButtonEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TabcCustomButtonEdit(QWidget* parent = nullptr);

  int ButtonWidth() const { return button_width_; }
  bool ButtonVisible() const { return button_visible_; }
  void SetButtonVisible(bool on);
  // A disabled button is drawn grey and does not react; Enter still runs the action.
  bool ButtonDisabled() const { return button_disabled_; }
  void SetButtonDisabled(bool on);
  bool ClickOnEnterKey() const { return click_on_enter_; }
  void SetClickOnEnterKey(bool on) { click_on_enter_ = on; }
  void SetOnButtonClick(TNotifyEvent e) { on_button_click_ = std::move(e); }

  // The area inside the border, in widget coordinates; the button in client
  // coordinates (its right edge).
  TRect ClientRect() const;
  TRect ButtonRect() const;
  bool Tracking() const { return tracking_; }
  bool PressedLook() const { return pressed_; }

  // The button's action: here the button-click event.
  virtual void ButtonClick();

  // The border and the button, over the edit's own painting.
  void PaintFrame(WinPainter& wp) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool OnButton(const QPointF& widgetPos) const;
  void UpdatePressed(const QPointF& widgetPos);
  void StopTracking();
  void UpdateTextArea();

  int button_width_;
  bool button_visible_ = true;
  bool button_disabled_ = false;
  bool click_on_enter_ = true;
  bool tracking_ = false;
  bool pressed_ = false;
  TNotifyEvent on_button_click_;
};

using TCloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;
using TIncludeItemEvent = std::function<void(QObject* sender, const QString& path, bool& include)>;

// The file-open edit's dialog settings, passed to the file chooser when it runs.
class TabcOpenDialogWrapper : public QObject {
  Q_OBJECT

 public:
  explicit TabcOpenDialogWrapper(QWidget* owner);

  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool on) { ctl3d_ = on; }
  const QString& DefaultExt() const { return default_ext_; }
  void SetDefaultExt(const QString& ext) { default_ext_ = ext; }
  const QString& FileName() const { return file_name_; }
  void SetFileName(const QString& name) { file_name_ = name; }
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  int FilterIndex() const { return filter_index_; }
  void SetFilterIndex(int index) { filter_index_ = index; }
  int HelpContext() const { return help_context_; }
  void SetHelpContext(int context) { help_context_ = context; }
  const QString& InitialDir() const { return initial_dir_; }
  void SetInitialDir(const QString& dir) { initial_dir_ = dir; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }
  TOpenOptionsEx OptionsEx() const { return options_ex_; }
  void SetOptionsEx(TOpenOptionsEx options) { options_ex_ = options; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  // The dialog's events, with this wrapper as sender.
  const TNotifyEvent& OnClose() const { return on_close_; }
  void SetOnClose(TNotifyEvent e) { on_close_ = std::move(e); }
  const TNotifyEvent& OnShow() const { return on_show_; }
  void SetOnShow(TNotifyEvent e) { on_show_ = std::move(e); }
  const TCloseQueryEvent& OnCanClose() const { return on_can_close_; }
  void SetOnCanClose(TCloseQueryEvent e) { on_can_close_ = std::move(e); }
  const TNotifyEvent& OnFolderChange() const { return on_folder_change_; }
  void SetOnFolderChange(TNotifyEvent e) { on_folder_change_ = std::move(e); }
  const TIncludeItemEvent& OnIncludeItem() const { return on_include_item_; }
  void SetOnIncludeItem(TIncludeItemEvent e) { on_include_item_ = std::move(e); }
  const TNotifyEvent& OnSelectionChange() const { return on_selection_change_; }
  void SetOnSelectionChange(TNotifyEvent e) { on_selection_change_ = std::move(e); }
  const TNotifyEvent& OnTypeChange() const { return on_type_change_; }
  void SetOnTypeChange(TNotifyEvent e) { on_type_change_ = std::move(e); }

  // The file dialog; none: Qt's, over the owner.
  void SetFileChooser(FileChooser* chooser) { chooser_ = chooser; }

  // Runs the dialog modally; true, and FileName the chosen file, when the user chose one.
  bool Execute();
  bool LastResult() const { return last_result_; }
  const QString& GetFileName() const { return file_name_; }

 private:
  QWidget* owner_;
  bool ctl3d_ = true;
  QString default_ext_;
  QString file_name_;
  QString filter_ = QStringLiteral("All Files (*.*)|*.*");
  int filter_index_ = 1;
  int help_context_ = 0;
  QString initial_dir_;
  TOpenOptions options_ = OpenOptions({ofHideReadOnly});
  TOpenOptionsEx options_ex_ = 0;
  int tag_ = 0;
  QString title_;
  TNotifyEvent on_close_;
  TNotifyEvent on_show_;
  TCloseQueryEvent on_can_close_;
  TNotifyEvent on_folder_change_;
  TIncludeItemEvent on_include_item_;
  TNotifyEvent on_selection_change_;
  TNotifyEvent on_type_change_;
  FileChooser* chooser_ = nullptr;
  bool last_result_ = false;
};

class TabcFileOpenEdit : public TabcCustomButtonEdit {
  Q_OBJECT

 public:
  explicit TabcFileOpenEdit(QWidget* parent = nullptr);

  TabcOpenDialogWrapper* OpenDialog() const { return open_dialog_; }
  void SetBeforeExecute(TNotifyEvent e) { before_execute_ = std::move(e); }
  void SetAfterExecute(TNotifyEvent e) { after_execute_ = std::move(e); }

  // The wrapped dialog's events, straight through.
  const TNotifyEvent& OnDlgClose() const { return open_dialog_->OnClose(); }
  void SetOnDlgClose(TNotifyEvent e) { open_dialog_->SetOnClose(std::move(e)); }
  const TNotifyEvent& OnDlgShow() const { return open_dialog_->OnShow(); }
  void SetOnDlgShow(TNotifyEvent e) { open_dialog_->SetOnShow(std::move(e)); }
  const TCloseQueryEvent& OnDlgCanClose() const { return open_dialog_->OnCanClose(); }
  void SetOnDlgCanClose(TCloseQueryEvent e) { open_dialog_->SetOnCanClose(std::move(e)); }
  const TNotifyEvent& OnDlgFolderChange() const { return open_dialog_->OnFolderChange(); }
  void SetOnDlgFolderChange(TNotifyEvent e) { open_dialog_->SetOnFolderChange(std::move(e)); }
  const TIncludeItemEvent& OnDlgIncludeItem() const { return open_dialog_->OnIncludeItem(); }
  void SetOnDlgIncludeItem(TIncludeItemEvent e) { open_dialog_->SetOnIncludeItem(std::move(e)); }
  const TNotifyEvent& OnDlgSelectionChange() const { return open_dialog_->OnSelectionChange(); }
  void SetOnDlgSelectionChange(TNotifyEvent e) { open_dialog_->SetOnSelectionChange(std::move(e)); }
  const TNotifyEvent& OnDlgTypeChange() const { return open_dialog_->OnTypeChange(); }
  void SetOnDlgTypeChange(TNotifyEvent e) { open_dialog_->SetOnTypeChange(std::move(e)); }

  // BeforeExecute, the dialog, the chosen name into the text, AfterExecute (also
  // when nothing was chosen).
  void ButtonClick() override;

 private:
  TabcOpenDialogWrapper* open_dialog_;
  TNotifyEvent before_execute_;
  TNotifyEvent after_execute_;
};

}  // namespace tarv
