#include "app/form_text.h"
#include "app/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <exception>
#include <set>
#include <utility>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/command_gate.h"
#include "app/decay_window.h"
#include "app/current_entry.h"
#include "app/file_commands.h"
#include "app/protocol_tab.h"
#include "app/translatable_controls.h"
#include "grid/ext_string_grid.h"
#include "app/update_check.h"
#include "app/update_checker.h"
#include "app/run_window.h"
#include "app/viviro_page.h"
#include "instruments/serial_port.h"
#include "files/file_kinds.h"
#include "files/file_types.h"
#include "files/open_save.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/qt_host.h"
#include "i18n/qt/qt_translations.h"
#include "i18n/translator.h"
#include "platform/qt/qt_focus.h"
#include "model/cable.h"
#include "model/current_values.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/protocol_edit.h"
#include "model/status_line.h"
#include "model/undo_history.h"
#include "platform/qt/ui_text.h"
#include "platform/ini_file.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/user_settings.h"
#include "platform/qt/radio_group.h"
#include "processing/remeasure.h"
#include "platform/ui_language.h"
#include "widgets/alt_menu_bar.h"
#include "widgets/status_panel.h"
#include "widgets/view_editor_focus.h"

namespace tarv {

namespace {

// The electrode count box's designed upper end; an opened survey may have more.
constexpr int kDesignedMaxElectrodes = 256;
// How long the start-up timer waits when it has a project to open.
constexpr std::chrono::milliseconds kCommandLineOpenDelay{50};

// The recent files in the user's settings: "Software/TarvProtocol/Files".
class QSettingsRecentStore final : public RecentFileStore {
 public:
  std::string Value(const std::string& name) const override {
    return OpenUserSettings()->value(Key(name)).toString().toStdString();
  }
  void SetValue(const std::string& name, const std::string& value) override {
    (void)StoreUserSetting(Key(name), U(value));  // a convenience: a refused store keeps the old list
  }
  void SetValues(const std::vector<std::pair<std::string, std::string>>& values) override {
    std::vector<std::pair<QString, QVariant>> stored;
    for (const auto& [name, value] : values) stored.emplace_back(Key(name), U(value));
    // A store that would grow past what the program opens keeps its list; the user
    // is told once.
    if (const Status s = StoreUserSettings(stored); !s.ok() && told_.insert(s.message()).second) refusal_ = s.message();
  }
  std::string TakeRefusal() override {
    if (refusal_.empty()) return {};
    return std::string(InUiLanguage("Список последних файлов не сохранён: ", "The recent files were not kept: ")) +
           std::exchange(refusal_, {});
  }

 private:
  std::string refusal_;
  std::set<std::string> told_;
  static QString Key(const std::string& name) {
    return QStringLiteral("Software/TarvProtocol/Files/") + U(name);
  }
};

// The hooks of the settings file between "common3"/"common4" and "common7"/"common9".
class FormSettingsHooks final : public SettingsHooks {
 public:
  explicit FormSettingsHooks(MainWindowServices& s) : s_(s) {}
  void AfterCommon3(const IniFile& ini) override {
    s_.LoadPseudoSectionSettings("ps1");
    s_.LoadSeriesStyle(ini, "elser");
    s_.LoadSeriesStyle(ini, "grdser");
    s_.LoadSeriesStyle(ini, "cabser");
    s_.LoadAxes(ini, "psaxi");
    s_.LoadCurveSettings(ini, "obsgr");
  }
  Status AfterCommon7(IniFile& ini) override { return s_.SaveCurveSettings(ini, "obsgr"); }

 private:
  MainWindowServices& s_;
};

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setObjectName(name);
  return e;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int index) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(items);
  c->setCurrentIndex(index);
  return c;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  return l;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
  auto* c = new QCheckBox(QString::fromUtf8(text), parent);
  c->setObjectName(name);
  return c;
}

// Toolbar buttons: the flat look is their on/off state, kept in the property "Flat"
// (a tool bar raises its buttons by itself, so the look alone cannot hold it).

QToolButton* Button(QWidget* parent, const char* name, const char* hint, bool flat = false,
                    QStyle::StandardPixmap icon = QStyle::SP_CommandLink) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(QString::fromUtf8(hint));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SetFlat(b, flat);
  b->setMinimumHeight(27);
  return b;
}

struct ButtonSpec {
  const char* name;
  const char* hint;
  bool flat;
  QStyle::StandardPixmap icon;
};

// A row of toolbar buttons above a page's contents.
QHBoxLayout* ButtonRow(QWidget* page, std::initializer_list<ButtonSpec> buttons, bool stretch = true) {
  auto* row = new QHBoxLayout();
  for (const ButtonSpec& b : buttons) row->addWidget(Button(page, b.name, b.hint, b.flat, b.icon));
  if (stretch) row->addStretch();
  static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
  return row;
}

QAction* Item(QMenu* menu, const char* name, const char* caption) {
  auto* a = new QAction(QString::fromUtf8(caption), menu);
  a->setObjectName(name);
  menu->addAction(a);
  return a;
}

QMenu* Menu(QMenuBar* bar, const char* name, const char* caption) {
  auto* m = new QMenu(QString::fromUtf8(caption), bar);
  m->setObjectName(name);
  bar->addMenu(m);
  return m;
}

TForm1::SerialPortLister& PortLister() {
  static TForm1::SerialPortLister lister;
  return lister;
}

// This system's serial devices take the place of COM1..COM15: the stored index
// keeps meaning "the n-th port", the same n the serial opener takes.
QStringList ComPorts() {
  QStringList out;
  if (PortLister()) {
    for (const std::string& name : PortLister()()) out << QString::fromStdString(name);
  } else {
    for (const auto& path : ListSerialPorts()) out << QString::fromStdString(path.string());
  }
  return out;
}

// The same survey rows, bit for bit, apart from the columns the views and the
// graph grouping rewrite whenever they draw.
bool SameSurveyRows(const SharedRows& saved, const MeasurementTable& rows) {
  static const std::vector<std::int32_t> kCompared = [] {
    static constexpr int kViewColumns[] = {col::AbGroup, col::SpacingGroup,  col::Node,        col::GraphX,
                                           col::MnGroup,  col::GraphY,        col::PositionClass, col::CompareNode,
                                           col::CompareSide};
    std::vector<std::int32_t> compared;
    for (int c = 0; c < kRowColumns; ++c) {
      if (std::find(std::begin(kViewColumns), std::end(kViewColumns), c) == std::end(kViewColumns))
        compared.push_back(c);
    }
    return compared;
  }();
  return saved.SameColumns(rows, kCompared, true);
}

}  // namespace

TForm1::TForm1(bool vivIroVariant, std::unique_ptr<Prompt> prompt, QWidget* parent)
    : TForm1(vivIroVariant, std::move(prompt), nullptr, nullptr, parent) {}

TForm1::TForm1(bool vivIroVariant, std::unique_ptr<Prompt> prompt, MainWindowServices* services,
               std::unique_ptr<RecentFileStore> recent, QWidget* parent)
    : QMainWindow(parent),
      vivIroVariant_(vivIroVariant),
      prompt_(std::move(prompt)),
      recent_(std::move(recent)),
      updateUrl_(kUpdatePackageUrl) {
  if (services) {
    services_ = services;
  } else {
    ownServices_ = std::make_unique<AppServices>();
    services_ = ownServices_.get();
  }
  if (!recent_) recent_ = std::make_unique<QSettingsRecentStore>();
  RegisterTranslatableControls();
  setObjectName(kClassName);
  if (!prompt_) prompt_ = std::make_unique<QtPrompt>(this);
  fileSettings_.vivIroVariant = vivIroVariant_;
  setWindowTitle(QStringLiteral("TarvProtocol"));
  resize(1024, 700);
  Build();
  fileCommands_ = new FileCommands(*this);  // file and switch commands
  // An opened file replaces the survey: the cable tab shows the new cable and profiles.
  fileCommands_->applyActiveProfile = [this] { cableTab_->SurveyReplaced(); };
  fileCommands_->applySurveyType = [this] { cableTab_->ComboBox1Change(); };
  // The value column's header follows the rows the file brought.
  fileCommands_->setValueHeader = [this](const std::string&) { protocolTab_->FollowValueColumn(); };
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::SetSerialPortLister(SerialPortLister lister) { PortLister() = std::move(lister); }

QWidget* TForm1::AddPage(const char* objectName, const QString& caption) {
  auto* page = new QWidget(pageControl1_);
  page->setObjectName(objectName);
  new QVBoxLayout(page);
  pageControl1_->addTab(page, caption);
  return page;
}

void TForm1::Build() {
  BuildMenus();
  BuildToolbar();
  pageControl1_ = new QTabWidget(this);
  pageControl1_->setObjectName("PageControl1");
  setCentralWidget(pageControl1_);
  BuildCablePage(AddPage("TabSheet2", QStringLiteral("Коса")));
  BuildArrayPages(AddPage("TabSheet3", QStringLiteral("Установки")));
  QWidget* protocol = AddPage("TabSheet1", QStringLiteral("Протокол"));
  BuildProtocolPage(protocol);
  BuildSettingsPage(AddPage("TabSheet4", QStringLiteral("Настройки")));
  QWidget* viv = AddPage("TabSheet9", QStringLiteral("VIV-IRO"));
  BuildInstrumentPage(viv);
  pageControl1_->setTabVisible(pageControl1_->count() - 1, vivIroVariant_);

  const char* viewButtons[] = {"SpeedButton22", "SpeedButton4", "SpeedButton5"};
  for (int v = 0; v < 3; ++v) {
    connect(findChild<QToolButton*>(viewButtons[v]), &QToolButton::clicked, this,
            [this, v] { Guarded(*prompt_, [this, v] { services_->ShowView(v); }); });
  }

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  setStatusBar(status);
  for (int i = 0; i < 3; ++i) {
    // The stretching last panel keeps a plain label: its width follows the window.
    QLabel* panel = i == 2 ? new QLabel(status) : new StatusPanel(status, i == 0 ? 260 : 160);
    panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    panel->setMinimumWidth(i == 0 ? 260 : 160);
    status->addWidget(panel, i == 2 ? 1 : 0);
  }

  // The undo snapshots' timer; the undo history starts it.
  auto* timer2 = new QTimer(this);
  timer2->setObjectName("Timer2");
  timer2->setInterval(2000);

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setSingleShot(true);
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, [this] { Guarded(*prompt_, [this] { Timer1Timer(); }); });

  // Protocol tab: grid, split and row commands.
  protocolTab_ = new ProtocolTab(*this);
  // Cable tab: its split, grids, popups and the undo timer's handler.
  cableTab_ = new CableTab(*this, findChild<QWidget*>("TabSheet2"), protocol);
  // Protocol tab: joined with the cable tab (electrode list pane, hooks).
  protocolTab_->JoinCableTab(*cableTab_);

  // VIV-IRO page: instrument buttons, grounding button, run window.
  vivIroPage_ = new VivIroPage(*this);
  // Runs write their values into the protocol grid; its double click starts a run.
  vivIroPage_->refreshProtocolRow = [this](std::size_t row) {
    protocolTab_->RefreshProtocolRow(row);
    // A decay shown of the row would be of the measurement just replaced.
    if (decayWindow_) decayWindow_->RowValuesChanged(static_cast<int>(row));
  };
  vivIroPage_->fillProtocolGrid = [this] { protocolTab_->FillProtocolGrid(1); };

  // IP decay window, joined with the protocol grid. The grid's double click opens
  // the decay of the chargeability cell and, with an instrument connected, runs the row.
  decayWindow_ = new DecayWindow(*this);
  protocolTab_->JoinDecayWindow(*decayWindow_);
  decayWindow_->runMeasurements = [this] {
    // A double click that measures its row is no edit of the clicked cell.
    if (vivIroPage_->ProtocolGridDoubleClick()) protocolTab_->Grid().TakeDblClick();
  };
  protocolTab_->Grid().OnDblClick = [this] {
    Guarded(*prompt_, [this] { decayWindow_->ExtStringGrid1DblClick(); });
  };

  WireCommands();
  // Every command the user gives passes the gate: an edit left open ends first.
  commandGate_ = new CommandGate(this, [this] { return EditOpen(); },
                                 [this](const QWidget* target) { return EndOpenEdits(target); });

  updateChecker_ = new UpdateChecker(this);
  updateChecker_->showMessage = [this](const std::string& text) { prompt_->Message(text); };
  updateChecker_->openUrl = [this](const std::string& url) {
    if (urlOpener_)
      urlOpener_(url);
    else
      QDesktopServices::openUrl(QUrl(U(url)));
  };
}

void TForm1::BuildMenus() {
  // Alt+Down in a list editor opens the list, never the menu bar.
  setMenuBar(new AltMenuBar(this));
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  QMenu* file = Menu(bar, "N6", "Файл");
  connect(file, &QMenu::aboutToShow, this, [this] { N6Click(); });
  Item(file, "N12", "Открыть");
  n50_ = new QMenu(QStringLiteral("Последние.."), file);
  n50_->setObjectName("N50");
  file->addMenu(n50_);
  Item(file, "N13", "Сохранить");
  // The project file commands of the open dialog OpenDialog2.
  Item(file, "N53", "Второй сет");
  Item(file, "N55", "Добавить в проект");
  connect(Item(file, "N14", "Редактировать"), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { N14Click(); }); });
  Item(file, "MenuClose", "Закрыть");
  Item(file, "N15", "Печать");
  file->addSeparator();
  QAction* russian = Item(file, "Russian1", "Russian");
  QAction* english = Item(file, "English1", "English");
  russian->setCheckable(true);
  english->setCheckable(true);
  connect(russian, &QAction::triggered, this, [this] { Russian1Click(); });
  connect(english, &QAction::triggered, this, [this] { English1Click(); });
  connect(Item(file, "N72", "Проверить обновления"), &QAction::triggered, this, [this] { N72Click(); });
  file->addSeparator();
  Item(file, "N25", "Выход");

  QMenu* cable = Menu(bar, "MenuCable", "Коса");
  Item(cable, "N16", "Добавить электрод");
  Item(cable, "N17", "Удалить электрод");
  Item(cable, "N18", "Создать автоматически");
  Item(cable, "N19", "Задать профиль");

  QMenu* protocol = Menu(bar, "N10", "Протокол");
  connect(protocol, &QMenu::aboutToShow, this, [this] { N10Click(); });
  Item(protocol, "N20", "Добавить измерение в протокол");
  Item(protocol, "N21", "Удалить измерение из протокола");
  Item(protocol, "N24", "Добавить установку в протокол");
  Item(protocol, "N22", "Сортировать протокол");
  Item(protocol, "N23", std::string(ProtocolLockName(kLanguageRussian)).c_str())->setCheckable(true);
  Item(protocol, "N26", "Удалить ошибки из протокола");
  Item(protocol, "N27", "Подсвечивать ошибки")->setCheckable(true);
  Item(protocol, "N34", "Добавить взаимные измерения");
  Item(protocol, "N33", "Назначить повторные измерения");

  QMenu* options = Menu(bar, "N11", "Опции");
  connect(options, &QMenu::aboutToShow, this, [this] { N11Click(); });
  Item(options, "N28", "Преобразовать в симметричную");
  Item(options, "N35", "Осреднить взаимные измерения");
  Item(options, "N86", "Осреднить повторы");
  // Quality control: the processing windows connect these by name.
  for (auto [name, caption] : {std::pair{"N46", "Средняя ошибка по разносам"}, {"N47", "Средняя ошибка по электродам"},
                               {"N48", "Средняя ошибка по измерениям"}, {"N65", "Средняя дисперсия по электродам"},
                               {"N49", "Выделить P-эффект"}, {"C1", "Выделить C-эффект"},
                               {"N38", "Суммировать разнос со следующим"}, {"N39", "Удалить скрытые графики"},
                               {"N41", "Удалить выделенные измерения"}, {"N64", "Удалить выделенные ВП"},
                               {"N52", "Гистограмма параметра"}})
    Item(options, name, caption);
  findChild<QAction*>("N41")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(Item(options, "N88", "Установить ток"), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { N88Click(); }); });
  Item(options, "N76", "Зафиксировать ось")->setCheckable(true);
  // SP-data window.
  connect(Item(options, "N66", "Показать ЕП"), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { N66Click(); }); });
  // The 2-D IP export through the save dialog SaveDialog2.
  Item(options, "TarvIP2d1", "Экспорт в TarvIP2d");

  QMenu* show = Menu(bar, "N74", "Показать");
  connect(show, &QMenu::aboutToShow, this, [this] { N74Click(); });
  const char* views[] = {"N30", "N31", "N32"};
  const char* viewCaptions[] = {"Схема наблюдений ", "Псевдоразрез", "Графики"};
  for (int v = 0; v < 3; ++v) Item(show, views[v], viewCaptions[v])->setCheckable(true);
  show->addSeparator();
  Item(show, "MenuSymmetricView", "Преобразовать в симметричную");
  // The comparison window's fillings.
  connect(Item(show, "N44", "Встречные трехэлектродные"), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { N44Click(); }); });
  connect(Item(show, "Dtrans1", "Трансформанты (Шлюмб. и D)"), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { Dtrans1Click(); }); });
  connect(Item(show, "N45", "Встречные диполь-дипольные"), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { N45Click(); }); });
  connect(Item(show, "N54", "Два сета данных "), &QAction::triggered, this,
          [this] { Guarded(*prompt_, [this] { N54Click(); }); });
}

void TForm1::BuildToolbar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  addToolBar(bar);
  QWidget* host = bar;
  bar->addWidget(Button(host, "SpeedButton1", "Открыть", false, QStyle::SP_DialogOpenButton));
  auto* save = Button(host, "SpeedButton2", "Сохранить", false, QStyle::SP_DialogSaveButton);
  save->setEnabled(false);
  bar->addWidget(save);
  auto* upload = Button(host, "SpeedButton8", "", false, QStyle::SP_ArrowUp);
  upload->setEnabled(false);
  bar->addWidget(upload);
  bar->addWidget(Button(host, "SpeedButton25", "", false, QStyle::SP_ArrowDown));
  auto* inversion = Button(host, "SpeedButton9", "Открыть в программе Tarv", false, QStyle::SP_ComputerIcon);
  inversion->setEnabled(false);
  bar->addWidget(inversion);
  bar->addSeparator();
  bar->addWidget(Button(host, "SpeedButton12", "Обновить изображение", false, QStyle::SP_BrowserReload));
  // The view buttons: the flat one marks the view shown (the observation scheme at start).
  bar->addWidget(Button(host, "SpeedButton22", "Показать в виде системы наблюдений", true, QStyle::SP_FileDialogListView));
  bar->addWidget(Button(host, "SpeedButton4", "Показать в виде псевдоразреза", false, QStyle::SP_FileDialogDetailedView));
  bar->addWidget(Button(host, "SpeedButton5", "Показать в виде графиков", false, QStyle::SP_FileDialogContentsView));
  bar->addWidget(Button(host, "SpeedButton14", std::string(ProtocolLockName(kLanguageRussian)).c_str(), false,
                        QStyle::SP_DialogApplyButton));
  bar->addSeparator();
  // The active profile can be switched from every page.
  auto* profileImage = new QLabel(host);
  profileImage->setObjectName("ActiveProfileImage");
  profileImage->setPixmap(host->style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(20, 20));
  profileImage->setToolTip(QStringLiteral("Активный профиль"));
  bar->addWidget(profileImage);
  QComboBox* profiles = Combo(host, "ComboBox8", {}, -1);
  profiles->setMinimumWidth(60);
  bar->addWidget(profiles);
  bar->addSeparator();
  QComboBox* modes = Combo(host, "ComboBox21", {}, -1);
  for (const std::string& item : SwitchModeItems(kLanguageRussian, false)) modes->addItem(U(item));
  modes->setCurrentIndex(0);
  modes->setEnabled(false);  // enabled while the window is created
  modes->setMinimumWidth(180);
  bar->addWidget(modes);
  connect(modes, &QComboBox::activated, this, [this](int index) {
    // The mode in force chosen again changes nothing, so nothing is asked. (With a
    // screen reader running, Qt also activates the chosen item a second time once
    // the question about it has closed.)
    if (index == fileControls_.switchMode.Mode()) return;
    Guarded(*prompt_, [this] { ComboBox21Change(); });
  });
}

void TForm1::BuildCablePage(QWidget* page) {
  ButtonRow(page, {{"SpeedButton18", "Создать косу автоматически", false, QStyle::SP_FileDialogNewFolder},
                   {"SpeedButton19", "Добавить электрод", false, QStyle::SP_FileDialogStart},
                   {"SpeedButton20", "Удалить электрод", false, QStyle::SP_TrashIcon},
                   {"SpeedButton21", "Добавить профиль", false, QStyle::SP_FileDialogEnd},
                   {"SpeedButton27", "Отсортировать электроды", false, QStyle::SP_ArrowDown},
                   {"SpeedButton10", "Выделить электроды профиля(заменить)", true, QStyle::SP_DialogResetButton},
                   {"SpeedButton11", "Выделить электроды профиля(добавить)", true, QStyle::SP_DialogYesButton}});
  auto* form = new QFormLayout();
  // A field that cannot keep its width beside a long label goes below it.
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
  form->addRow(Label(page, "LabelSpinEdit1", "Количество электродов"),
               Spin(page, "SpinEdit1", 4, kDesignedMaxElectrodes, 24));
  form->addRow(Label(page, "LabelEdit1", "Расстояние между электродами, м"), Edit(page, "Edit1", "5"));
  form->addRow(Label(page, "LabelSpinEdit13", "Количество выносных электродов/2"), Spin(page, "SpinEdit13", 0, 10, 0));
  form->addRow(Label(page, "LabelComboBox1", "Тип работ"),
               Combo(page, "ComboBox1",
                     {QStringLiteral("Наземная 2D"), QStringLiteral("Наземная 3D"),
                      QStringLiteral("Межскважинная 2D"), QStringLiteral("Акватория 2D"),
                      QStringLiteral("Акватория 3D")},
                     0));
  // The box is as wide as its longest item: "2D" and "3D" stay apart.
  findChild<QComboBox*>("ComboBox1")->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  form->addRow(Label(page, "Label48", "Первый питающий электрод "), Spin(page, "SpinEdit14", 0, 120, 0));
  auto* showProfile = Check(page, "CheckBox9", "Отображать активный профиль");
  showProfile->setChecked(true);
  form->addRow(showProfile);
  static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void TForm1::BuildArrayPages(QWidget* page) {
  ButtonRow(page, {{"SpeedButton6", "Добавить установку в протокол", false, QStyle::SP_FileDialogNewFolder},
                   {"SpeedButton7", "Задать новый протокол", false, QStyle::SP_FileIcon}});
  // The style's blank sheet read as a disabled button: the protocol's own icon.
  QIcon newProtocol;
  newProtocol.addFile(QStringLiteral(":/app/NewProtocol16.png"));
  newProtocol.addFile(QStringLiteral(":/app/NewProtocol32.png"));
  page->findChild<QToolButton*>("SpeedButton7")->setIcon(newProtocol);
  pageControl2_ = new QTabWidget(page);
  pageControl2_->setObjectName("PageControl2");
  page->layout()->addWidget(pageControl2_);
  auto addArrayPage = [this](const char* name, const char* caption) {
    auto* p = new QWidget(pageControl2_);
    p->setObjectName(name);
    auto* form = new QFormLayout(p);
    form->setObjectName(QString::fromUtf8(name) + "Layout");
    // The spin edits and lists keep their own width; stretched across a wide window
    // they read as one with the next page.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    pageControl2_->addTab(p, QString::fromUtf8(caption));
    return p;
  };
  auto row = [](QWidget* p, QWidget* label, QWidget* field) {
    static_cast<QFormLayout*>(p->layout())->addRow(label, field);
  };
  // Every spin edit of the array pages keeps 1..100; most pages start with the MN range.
  auto spin = [&row](QWidget* p, const char* name, const char* caption, int value) {
    row(p, Label(p, (std::string("Label") + name).c_str(), caption), Spin(p, name, 1, 100, value));
  };
  auto mnRange = [&spin](QWidget* p, const char* first, const char* last) {
    spin(p, first, "Начальное значение MN", 1);
    spin(p, last, "Максимальное значение MN", 3);
  };
  auto typeList = [](QWidget* p, const char* name, const QStringList& items) {
    QComboBox* list = Combo(p, name, items, 0);
    list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // a row of its own keeps its width
    static_cast<QFormLayout*>(p->layout())->addRow(list);
  };
  auto manual = [](QWidget* p, const char* name) {
    return Button(p, name, "Ручная настройка", false, QStyle::SP_FileDialogDetailedView);
  };

  QWidget* pd = addArrayPage("TabSheet5", "Поль-диполь");
  typeList(pd, "ComboBox2", {"AMN&MNA", "AMN", "MNA"});
  mnRange(pd, "SpinEdit2", "SpinEdit3");
  spin(pd, "SpinEdit12", "Шаг электрода A", 1);
  row(pd, Check(pd, "CheckBox21", "Без перекрытий MN"), Check(pd, "CheckBox11", "Ручная настройка"));
  row(pd, manual(pd, "SpeedButton32"), new QWidget(pd));

  QWidget* dd = addArrayPage("TabSheet6", "Диполь-диполь");
  typeList(dd, "ComboBox6", {"ABMN&MNAB", "ABMN", "MNAB"});
  mnRange(dd, "SpinEdit4", "SpinEdit5");
  spin(dd, "SpinEdit6", "Длина AB", 1);
  row(dd, Check(dd, "CheckBox22", "Без перекрытий MN"), Check(dd, "CheckBox14", "Ручная настройка"));
  row(dd, manual(dd, "SpeedButton33"), new QWidget(dd));

  QWidget* w = addArrayPage("TabSheet7", "Веннер");
  typeList(w, "ComboBox7", {"AMNB", "MANB", "AMBN"});
  mnRange(w, "SpinEdit7", "SpinEdit8");

  QWidget* g = addArrayPage("TabSheet8", "Градиент");
  typeList(g, "ComboBox10", {"AMNB&MNABMN", "AMNB"});
  mnRange(g, "SpinEdit9", "SpinEdit10");
  spin(g, "SpinEdit11", "Длина AB", 10);

  QWidget* v = addArrayPage("TabSheet13", "ВЭЗ");
  mnRange(v, "SpinEdit15", "SpinEdit16");
  row(v, Check(v, "CheckBox23", "Ручная настройка"), manual(v, "SpeedButton34"));

  addArrayPage("TabSheet14", "ВЭЗ-М");
}

void TForm1::BuildProtocolPage(QWidget* page) {
  QHBoxLayout* tools =
      ButtonRow(page, {{"SpeedButton15", "Добавить измерение в протокол", false, QStyle::SP_FileDialogStart},
                       {"SpeedButton16", "Удалить измерение из протокола", false, QStyle::SP_TrashIcon},
                       {"SpeedButton13", "Сортировать протокол", false, QStyle::SP_ArrowDown},
                       {"SpeedButton3", "Удалить ошибки из протокола", false, QStyle::SP_DialogDiscardButton},
                       {"SpeedButton24",
                        "Добавить инверсную установку. Опция \nиспользуется для оценки качества измерений \n"
                        "по принципу взаимности, но увеличивает их количество.",
                        false, QStyle::SP_BrowserReload},
                       {"abcToolbarButton1", "Назначить повторные измерения", false, QStyle::SP_MediaSeekForward}},
                false);
  // The error display is on while the button is flat (it starts flat).
  auto* highlight = Button(page, "SpeedButton17", "Показывать/не показывать ошибки в протоколе", true,
                           QStyle::SP_MessageBoxWarning);
  connect(highlight, &QToolButton::clicked, this, [this] { SpeedButton17Click(); });
  tools->addWidget(highlight);
  // Rotates the page's panes; the protocol page wires it with its split container.
  tools->addWidget(Button(page, "SpeedButton28", "Переставить панели протокола", true, QStyle::SP_BrowserReload));
  // The cable as a chart beside the protocol or as the electrode list.
  tools->addWidget(Button(page, "abcToolbarButton9", "Показать косу в виде таблицы/графика", false,
                          QStyle::SP_FileDialogInfoView));
  // Kept hidden: a button that does nothing only puzzles the user.
  tools->addWidget(Button(page, "abcToolbarButton8", "Кнопка без команды", false, QStyle::SP_FileDialogBack));
  page->findChild<QToolButton*>("abcToolbarButton8")->hide();
  tools->addStretch();
  static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void TForm1::BuildInstrumentPage(QWidget* page) {
  auto* groups = new QHBoxLayout();
  static_cast<QVBoxLayout*>(page->layout())->addLayout(groups);
  auto group = [page, groups](const char* name, const char* title) {
    auto* g = new QGroupBox(QString::fromUtf8(title), page);
    g->setObjectName(name);
    groups->addWidget(g, 0, Qt::AlignTop);
    return g;
  };
  auto button = [](QWidget* parent, const char* name, const char* caption, QStyle::StandardPixmap icon) {
    QToolButton* b = Button(parent, name, "", false, icon);
    b->setText(QString::fromUtf8(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
  };

  QGroupBox* receiver = group("GroupBox8", "Измеритель");
  auto* rf = new QFormLayout(receiver);
  rf->addRow(Label(receiver, "LabelComboBox13", "Количество накоплений"),
             Combo(receiver, "ComboBox13", {"1", "2", "3", "4", "5", "10", "15", "20", "25"}, 4));
  rf->addRow(button(receiver, "abcToolbarButton2", "Подключение", QStyle::SP_DriveNetIcon));
  // The electrodes of a registration: item 0 none, item k electrode k.
  const char* electrodes[][2] = {{"ComboBox16", "А"}, {"ComboBox17", "B"}, {"ComboBox18", "M"}, {"ComboBox19", "N"}};
  // A and B above M and N: filled when the instrument connects, each box follows
  // its items ("Не подключен" and the electrode numbers), and four in a row would
  // widen the window past a 1024-pixel screen.
  auto* quad = new QGridLayout();
  int place = 0;
  for (auto& [name, letter] : electrodes) {
    const int row = place / 2, column = (place % 2) * 2;
    ++place;
    quad->addWidget(Label(receiver, (std::string("Label") + name).c_str(), letter), row, column);
    QComboBox* box = Combo(receiver, name, {QString()}, 0);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    quad->addWidget(box, row, column + 1);
  }
  rf->addRow(quad);
  QToolButton* assign = button(receiver, "abcToolbarButton7", "Назначить", QStyle::SP_DialogApplyButton);
  assign->setEnabled(false);  // enabled once connected
  rf->addRow(assign, button(receiver, "abcToolbarButton6", "Регистрация", QStyle::SP_DialogSaveButton));

  QGroupBox* transmitter = group("GroupBox9", "Генератор");
  auto* tf = new QFormLayout(transmitter);
  tf->addRow(button(transmitter, "abcToolbarButton4", "ВКЛ", QStyle::SP_MediaVolume),
             button(transmitter, "abcToolbarButton3", "Старт", QStyle::SP_MediaPlay));
  auto* pulse = new TRadioGroup(QStringLiteral("Тип импульса"), transmitter);
  pulse->setObjectName("RadioGroup1");
  pulse->AddItem(QStringLiteral("С паузой"));
  pulse->AddItem(QStringLiteral("Без паузы"));
  pulse->SetItemIndex(1);
  tf->addRow(pulse);
  tf->addRow(Label(transmitter, "LabelComboBox15", "Сила тока, mA"), Combo(transmitter, "ComboBox15", {}, -1));
  tf->addRow(Label(transmitter, "Label34", "Напряжение на нагрузке..."));
  tf->addRow(Label(transmitter, "Label35", "Сопротивление..."));

  QGroupBox* options = group("GroupBox10", "Опции");
  auto* of = new QFormLayout(options);
  auto* pause = Check(options, "CheckBox15", "Пауза если нет стабилизации");
  pause->setChecked(true);
  of->addRow(pause);
  of->addRow(Check(options, "CheckBox19", "В файл"), Edit(options, "Edit11", "Out.bin"));
  groups->addStretch();
  static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void TForm1::BuildSettingsPage(QWidget* page) {
  auto* tabs = new QTabWidget(page);
  tabs->setObjectName("PageControl3");
  page->layout()->addWidget(tabs);
  auto* general = new QWidget(tabs);
  general->setObjectName("TabSheet10");
  tabs->addTab(general, QStringLiteral("Общие"));
  auto* grid = new QGridLayout(general);
  auto* generator = new QGroupBox(general);
  generator->setObjectName("GroupBox1");
  auto* gf = new QFormLayout(generator);
  gf->addRow(Label(generator, "LabelComboBox3", "Минимальный ток, mА"), Combo(generator, "ComboBox3", {}, -1));
  gf->addRow(Label(generator, "LabelComboBox4", "Максимальный ток, mА"), Combo(generator, "ComboBox4", {}, -1));
  gf->addRow(Label(generator, "LabelComboBox5", "Частота, Гц"), Combo(generator, "ComboBox5", {}, -1));
  auto* resistivity = Edit(generator, "Edit2", "500");
  resistivity->setToolTip(QStringLiteral("Среднее сопротивление пород участка работ."));
  gf->addRow(Label(generator, "LabelEdit2", "Сопротивление"), resistivity);
  gf->addRow(Label(generator, "LabelEdit3", "Минимальный сигнал, мВ"), Edit(generator, "Edit3", "1"));
  gf->addRow(Label(generator, "LabelEdit10", "Максимальный сигнал, мВ"), Edit(generator, "Edit10", "2000"));
  grid->addWidget(generator, 0, 0);

  auto* link = new QGroupBox(general);
  link->setObjectName("GroupBox2");
  auto* lf = new QFormLayout(link);
  lf->addRow(Label(link, "Label43", "Порт для связи"), Combo(link, "ComboBox20", ComPorts(), -1));
  lf->addRow(Label(link, "Label44", "Имя протокола"), Edit(link, "Edit9", ""));
  const QStringList parameters = {
      QStringLiteral("синтетические значения U/I"), QStringLiteral("кажущиеся сопротивления"),
      QStringLiteral("значения U/I"), QStringLiteral("дисперсии"),
      QStringLiteral("кажущиеся поляризуемости"), QStringLiteral("U/I поляризуемости"),
      QStringLiteral("MF"), QStringLiteral("Напряжение"), QStringLiteral("E(mn)")};
  lf->addRow(Combo(link, "ComboBox9", parameters, 2));
  grid->addWidget(link, 0, 1);

  grid->setRowStretch(1, 1);

  // "Ошибки": the re-measurement limits, the protocol error tests and the rows the
  // inversion file leaves out.
  auto* errors = new QWidget(tabs);
  errors->setObjectName("TabSheet12");
  tabs->addTab(errors, QStringLiteral("Ошибки"));
  auto* eg = new QGridLayout(errors);
  auto* remeasure = new QGroupBox(QStringLiteral("Переизмерения"), errors);
  remeasure->setObjectName("GroupBox3");
  auto* rg = new QGridLayout(remeasure);
  rg->addWidget(Edit(remeasure, "Edit4", "0.1"), 0, 0);
  rg->addWidget(Label(remeasure, "LabelEdit5", "> рк >"), 0, 1);
  rg->addWidget(Edit(remeasure, "Edit5", "100000"), 0, 2);
  rg->addWidget(Edit(remeasure, "Edit6", "0.1"), 1, 0);
  rg->addWidget(Label(remeasure, "LabelEdit8", "> dU >"), 1, 1);
  rg->addWidget(Edit(remeasure, "Edit8", "3000"), 1, 2);
  rg->addWidget(Label(remeasure, "LabelEdit7", "вес <"), 2, 1);
  rg->addWidget(Edit(remeasure, "Edit7", "0.5"), 2, 2);
  eg->addWidget(remeasure, 0, 0);

  auto* checks = new QGroupBox(QStringLiteral("Выделять"), errors);
  checks->setObjectName("GroupBox4");
  auto* cl = new QVBoxLayout(checks);
  // Coinciding electrodes are marked in every case.
  auto* coincidence = Check(checks, "CheckBox1", "Электроды в одной позиции");
  coincidence->setChecked(true);
  coincidence->setEnabled(false);
  auto* reciprocity = Check(checks, "CheckBox2", "Принцип взаимности");
  auto* mnnm = Check(checks, "CheckBox3", "MN=NM");
  cl->addWidget(coincidence);
  cl->addWidget(reciprocity);
  cl->addWidget(mnnm);
  connect(reciprocity, &QCheckBox::clicked, this, [this] { Guarded(*prompt_, [this] { CheckBox2Click(); }); });
  connect(mnnm, &QCheckBox::clicked, this, [this] { Guarded(*prompt_, [this] { CheckBox3Click(); }); });
  eg->addWidget(checks, 0, 1);

  // Not kept in the settings file: cleared at every start.
  auto* exportChoices = new QGroupBox(QStringLiteral("Запись в файл интерпретации Tarv"), errors);
  exportChoices->setObjectName("GroupBox5");
  auto* el = new QVBoxLayout(exportChoices);
  el->addWidget(Check(exportChoices, "CheckBox13", "Не записывать ошибки"));
  el->addWidget(Check(exportChoices, "CheckBox17", "Не записывать выделенные"));
  el->addWidget(Check(exportChoices, "CheckBox16", "Записывать только показанные графики"));
  eg->addWidget(exportChoices, 1, 0);
  eg->setRowStretch(2, 1);

  auto* min = findChild<QComboBox*>("ComboBox3");
  auto* max = findChild<QComboBox*>("ComboBox4");
  connect(min, &QComboBox::activated, this, [this] { ComboBox3Change(); });
  connect(max, &QComboBox::activated, this, [this] { ComboBox4Change(); });
  connect(findChild<QComboBox*>("ComboBox9"), &QComboBox::currentIndexChanged, this,
          [this](int i) { model_.DisplayParameter = i; });
}

// ---------------------------------------------------------------------------
// Start-up and close.

void TForm1::FormCreate() {
  // Read once: the windows made below read their settings from the same copy.
  const IniFile settings = IniFile::ProgramSettings();
  ClearHistory(model_);
  services_->CreateDisplay(*this);
  // The display's page "Графика" comes before "Ошибки".
  if (auto* settings = findChild<QTabWidget*>("PageControl3"))
    settings->tabBar()->moveTab(settings->indexOf(findChild<QWidget*>("TabSheet12")), settings->count() - 1);
  services_->InstallSelectInRectangle();
  SetMessageLanguage(kLanguageRussian);
  services_->MakeDecayAxisLogarithmic();
  services_->SetChartWheelScroll(false);
  model_.RegroupPending = true;
  model_.HighlightMode = 0;
  model_.GraphGrouping = 1;
  auto* modes = findChild<QComboBox*>("ComboBox21");
  if (vivIroVariant_) modes->setItemText(kSwitchUniversal, QStringLiteral("VIV-IRO"));
  modes->setEnabled(true);
  model_.TopoHeader.clear();
  model_.TopoExtraLine = "n";
  ApplySwitchMode(fileControls_.switchMode.Apply(kSwitchRudMn, vivIroVariant_));
  model_.PseudoSectionDirty = true;
  model_.ViewMode = 0;
  for (const char* name : {"SpeedButton2", "SpeedButton8", "SpeedButton9"})
    findChild<QToolButton*>(name)->setEnabled(true);

  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  trLang1_->OnChangeLanguage = [this](TtrCustomLang&) { LanguageApplied(); };
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
  UseRussianChartTexts();

  if (settings.Exists()) {
    MainSettingsControls c = GatherSettingsControls();
    FormSettingsHooks hooks(*services_);
    ReadMainSettings(settings, c, hooks);
    SetMessageLanguage(c.language);
    ApplySettingsControls(c);
    startSettings_ = c;
    vivIroPage_->runWindow().ReadPlacement(settings);
    protocolTab_->ReadSplitPlace(settings);
  }
  // A file the program cannot read is left alone and the user told why.
  if (const Status problem = settings.ReadProblem(); !problem.ok()) prompt_->Message(problem.message());
  if (const std::string notice = settings.ReadNotice(); !notice.empty()) prompt_->Message(notice);
  if (const std::string store = UserSettingsStoreProblem(); !store.empty()) prompt_->Message(store);
  // The mode list in the window's language (the variant's fourth item included).
  {
    const int index = modes->currentIndex();
    modes->clear();
    for (const std::string& item : SwitchModeItems(MessageLanguage(), vivIroVariant_)) modes->addItem(U(item));
    modes->setCurrentIndex(index);
  }
  // Also without a settings file: the list shows the parameter in use.
  model_.DisplayParameter = findChild<QComboBox*>("ComboBox9")->currentIndex();
  services_->CreateProcessingWindows(*this);
  services_->CreateComparisonWindow(*this);
  ApplyProgramLanguage();
  MarkSurveySaved();
  RebuildRecentMenu();
  UpdateStatusLine();
}

void TForm1::ApplyProgramLanguage() {
  const bool russian = MessageLanguage() == kLanguageRussian;
  UseQtTranslations(russian);  // without Qt's translations its own texts stay English
  // The file dialogs name the program's own file types, in the dialogs' language.
  QtFileChooser::SetTypeNamer(
      [](const std::string& path, const FileFilter&) { return ListedFileTypeName(path, UiLanguage()); });
  // Every save says what an existing file it would replace holds.
  SetFileKindTeller([](const std::filesystem::path& file) { return TellFileKindIn(file, UiLanguage()); });
  if (russian)
    UseRussianChartTexts();
  else
    UseEnglishChartTexts();
  // The windows made before the language was read (the fine-tuning dialog, the
  // run window) switch with this one.
  ApplyLanguageToWindows(this, MessageLanguage() + 1);
  LanguageApplied();
}

std::string TForm1::Text(std::string_view name) const {
  if (!trLang1_) return {};
  return trLang1_->LookupString(*trLang1_->GetSectionList(stStrings), name, true);
}

void TForm1::LanguageApplied() {
  // Texts this window writes itself follow the language as the translator's do.
  ApplyUploadHints();
  // The language items read the same in both languages, so that a user who cannot
  // read the one shown finds the other.
  findChild<QAction*>("Russian1")->setText(QStringLiteral("Russian"));
  findChild<QAction*>("English1")->setText(QStringLiteral("English"));
  if (protocolTab_) protocolTab_->LanguageApplied();
  UpdateStatusLine();
}

void TForm1::StartUp(const std::vector<std::string>& arguments) {
  {
    const Status s = RegisterFileAssociation(UserDataHome(), ExecutablePath());
    (void)s;  // a convenience: an unwritable data folder leaves the desktop as it was
  }
  auto* modes = findChild<QComboBox*>("ComboBox21");
  modes->setCurrentIndex(kSwitchRudMn);
  ComboBox21Change();
  // Applying the first mode selects its default currents, frequency and array page;
  // the choices the settings file holds for them come back where the mode has them.
  if (startSettings_) {
    for (const char* name : {"ComboBox3", "ComboBox4", "ComboBox5"}) {
      auto* combo = findChild<QComboBox*>(name);
      const int index = startSettings_->at(name).number;
      if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
    }
    const int page = startSettings_->at("PageControl2").number;
    if (page >= 0 && page < pageControl2_->count() && pageControl2_->isTabVisible(page))
      pageControl2_->setCurrentIndex(page);
    startSettings_.reset();
  }
  // The lists as the program set them are the empty survey's, not a change of it.
  MarkSurveySaved();
  commandLine_ = arguments;
  // A project on the command line is opened as soon as the window has had time to
  // appear: a long open shows its own progress and keeps the window painting.
  timer1_->start(CommandLineProject(commandLine_) ? kCommandLineOpenDelay
                                                   : std::chrono::milliseconds(timer1_->interval()));
}

void TForm1::Timer1Timer() {
  timer1_->stop();
  if (findChild<QComboBox*>("ComboBox21")->currentIndex() == kSwitchUniversal) {
    services_->ConnectVivIroInstrument();
    if (vivIroVariant_) vivIroPage_->abcToolbarButton2Click();  // VIV-IRO page
  }
  std::optional<std::string> project = CommandLineProject(commandLine_);
  if (!project) return;
  OpenProject(*project, false);
}

MainSettingsControls TForm1::GatherSettingsControls() const {
  MainSettingsControls c = DesignedMainControls();
  c.language = NextStartLanguage();
  for (auto& [name, v] : c.controls) {
    QObject* o = findChild<QObject*>(QString::fromStdString(name));
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
      v.number = combo->currentIndex();
      v.itemCount = combo->count();
    } else if (auto* spin = qobject_cast<QSpinBox*>(o)) {
      v.number = spin->value();
    } else if (auto* edit = qobject_cast<QLineEdit*>(o)) {
      v.text = edit->text().toStdString();
    } else if (auto* check = qobject_cast<QCheckBox*>(o)) {
      v.number = check->isChecked() ? 1 : 0;
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
      v.number = tabs->currentIndex();
      v.itemCount = tabs->count();
    }
  }
  return c;
}

void TForm1::ApplySettingsControls(const MainSettingsControls& c) {
  for (const auto& [name, v] : c.controls) {
    QObject* o = findChild<QObject*>(QString::fromStdString(name));
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
      combo->setCurrentIndex(v.number);
    } else if (auto* spin = qobject_cast<QSpinBox*>(o)) {
      spin->setValue(v.number);
    } else if (auto* edit = qobject_cast<QLineEdit*>(o)) {
      edit->setText(U(v.text));
    } else if (auto* check = qobject_cast<QCheckBox*>(o)) {
      check->setChecked(v.number != 0);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
      tabs->setCurrentIndex(v.number);
    }
  }
}

void TForm1::FormClose() {
  // Once per run, whichever way the window is closed.
  if (settingsWritten_) return;
  settingsWritten_ = true;
  findChild<QTimer*>("Timer2")->stop();
  if (cableTab_) cableTab_->StopUndoTimer();
  const Status bar = services_->SavePseudoSectionSettings("ps1");
  // Kept in memory and written once; the first refusal is the one reported.
  IniFile ini = IniFile::ProgramSettings();
  Status s = services_->SaveSeriesStyle(ini, "elser");
  if (s.ok()) s = services_->SaveSeriesStyle(ini, "grdser");
  if (s.ok()) s = services_->SaveSeriesStyle(ini, "cabser");
  if (s.ok()) s = services_->SaveAxes(ini, "psaxi");
  if (s.ok()) {
    FormSettingsHooks hooks(*services_);
    s = WriteMainSettings(ini, GatherSettingsControls(), hooks);
  }
  if (s.ok()) s = vivIroPage_->runWindow().WritePlacement(ini);
  if (s.ok()) s = protocolTab_->WriteSplitPlace(ini);
  // A store that refuses for the same reason at every close is said of once.
  const std::string barText = ColourBarRefusalToTell(ini, bar, MessageLanguage());
  if (s.ok()) s = ini.UpdateFile();
  // Both stores fail together on a full disk: one message says it.
  std::string text = barText;
  if (!s.ok()) {
    if (!text.empty()) text += "\n";
    text += SettingsNotSavedMessage(s.message(), MessageLanguage());
  }
  if (!text.empty()) prompt_->Message(text);
}

bool TForm1::AskToKeepChanges() {
  const SurveyChange change = ChangeSinceSave();
  if (change == SurveyChange::None) return true;
  const std::string target = saveForClose_ ? std::string() : lastProjectPath_.string();
  switch (prompt_->YesNoCancel(KeepChangesQuestion(target, change, MessageLanguage()))) {
    case Prompt::Answer::Yes: {
      if (saveForClose_) return saveForClose_();
      std::filesystem::path file = lastProjectPath_;
      bool replaceAgreed = false;
      if (file.empty()) {
        FileDialogRequest request;
        request.Kind = FileDialogKind::Save;
        request.Filter = InUiLanguage("Файл проекта|*.qkp", "Project file|*.qkp");
        request.DefaultExt = "qkp";
        if (const std::string name = SurveyName(); !name.empty()) request.FileName = name + ".qkp";
        request.InitialDir = fileControls_.saveFolder.string();
        request.Writes = SaveCommandWrites(0);
        const FileDialogResult r = fileCommands_->chooser().Execute(request);
        if (!r.Accepted || r.Files.empty()) return false;
        file = r.Files.front();
        replaceAgreed = r.ReplaceAgreed;
      }
      GatherFileControls();
      FileContext ctx{model_, fileControls_, *prompt_, fileSettings_};
      // The project, whatever name was typed: the changes asked about are the survey's,
      // which only the project file holds.
      const FileCommandResult r = SaveCommand(ctx, file, 1, replaceAgreed);
      if (!r.done) return false;
      lastProjectPath_ = r.written;
      surveyFile_ = r.written;
      MarkSurveySaved();
      setWindowTitle(U(fileControls_.caption));
      return true;
    }
    case Prompt::Answer::No:
      return true;
    case Prompt::Answer::Cancel:
      return false;
  }
  return false;
}

bool TForm1::EditOpen() const {
  const auto grids = QObject::findChildren<grid::TExtStringGrid*>();
  return std::any_of(grids.begin(), grids.end(), [](const grid::TExtStringGrid* g) { return g->EditorVisible(); });
}

bool TForm1::EndOpenEdits(const QWidget* target) {
  for (grid::TExtStringGrid* g : QObject::findChildren<grid::TExtStringGrid*>()) {
    if (WithinWidget(target, g)) continue;
    bool ended = false;
    Guarded(*prompt_, [&] { ended = g->EndEdit(); });
    if (!ended) return false;
  }
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closed by the window manager too: an open edit ends first, and a refused value
  // keeps the window open on it.
  if (!commandGate_->Pass()) {
    event->ignore();
    return;
  }
  bool keep = true;
  Guarded(*prompt_, [&] { keep = AskToKeepChanges(); });
  if (!keep) {
    event->ignore();
    return;
  }
  Guarded(*prompt_, [this] { FormClose(); });
  event->accept();
}

void TForm1::MarkSurveySaved() {
  // Made whole first: a copy the memory cannot hold leaves the last one as it was.
  SavedState saved{model_.Electrodes, SharedRows::Of(model_.Measurements, nullptr), model_.Profiles,
                   ShownProjectHead(), false, false};
  saved_ = std::move(saved);
}

void TForm1::MarkSurveyImported() {
  // The survey as imported is what later edits are compared with; the mark stays.
  MarkSurveySaved();
  saved_.imported = true;
}

ProjectFileHead TForm1::ShownProjectHead() const {
  // The header as the save gathers it from the lists (GatherFileControls).
  const ProjectHeader header{fileControls_.switchMode.Mode(), findChild<QComboBox*>("ComboBox5")->currentIndex(),
                             findChild<QComboBox*>("ComboBox1")->currentIndex()};
  return ProjectFileHeadOf(model_, header);
}

bool TForm1::RowsAsSaved() const { return SameSurveyRows(saved_.rows, model_.Measurements); }

void TForm1::RenewSavedRows() {
  SharedRows rows = SharedRows::Of(model_.Measurements, &saved_.rows);
  saved_.rows = std::move(rows);
}

SurveyChange TForm1::ChangeSinceSave() const {
  // Currents moved by a mode change are the rows' own.
  if (saved_.currentsMoved || saved_.imported || !SameSurveyRows(saved_.rows, model_.Measurements))
    return SurveyChange::Protocol;
  if (saved_.electrodes == model_.Electrodes && saved_.profiles == model_.Profiles && saved_.head == ShownProjectHead())
    return SurveyChange::None;
  return SurveyChange::Survey;
}

// ---------------------------------------------------------------------------
// Settings handlers.

void TForm1::ComboBox3Change() {
  auto* min = findChild<QComboBox*>("ComboBox3");
  auto* max = findChild<QComboBox*>("ComboBox4");
  CurrentRange r = MinimalCurrentChosen({min->currentIndex(), max->currentIndex()});
  max->setCurrentIndex(r.maximum);
}

void TForm1::ComboBox4Change() {
  auto* min = findChild<QComboBox*>("ComboBox3");
  auto* max = findChild<QComboBox*>("ComboBox4");
  CurrentRange r = MaximalCurrentChosen({min->currentIndex(), max->currentIndex()});
  min->setCurrentIndex(r.minimum);
}

// ---------------------------------------------------------------------------
// Switch modes.

void TForm1::ComboBox21Change() {
  auto* modes = findChild<QComboBox*>("ComboBox21");
  const int requested = modes->currentIndex();
  const bool leavesUniversal = previousSwitchMode_ == kSwitchUniversal && requested != kSwitchUniversal;
  if (leavesUniversal && !vivIroPage_->MayLeaveUniversalMode()) {
    modes->setCurrentIndex(previousSwitchMode_);
    return;
  }
  const arofdoubleM oldCurrents = fileControls_.switchMode.Tables().CurrentList;
  const int oldMode = fileControls_.switchMode.Mode();
  // The instrument chosen for a survey not begun (the VIV-IRO variant's first step)
  // gives it nothing to save: a click chooses it again.
  const bool notBegun = model_.Electrodes.empty() && model_.Measurements.empty() && !SurveyChangedSinceSave();
  std::optional<SwitchModeSetup> setup =
      fileControls_.switchMode.Change(requested, model_.Measurements, *prompt_, vivIroVariant_);
  if (!setup) {
    modes->setCurrentIndex(previousSwitchMode_);
    return;
  }
  ApplySwitchMode(*setup);
  previousSwitchMode_ = requested;
  if (leavesUniversal) vivIroPage_->LeftUniversalMode();
  const bool moved = setup->tables.CurrentList != oldCurrents && MoveRowsToCurrentList(oldCurrents);
  // The steps taken before hold no switch mode: undone after the change they would
  // come back under the new mode, and the undo would seem to take back the change
  // itself. The history starts again here, as after an open, and undo says so.
  if (!moved && setup->tables.mode != oldMode) ClearHistory(model_, HistoryStart::SwitchModeOnly);
  if (requested == kSwitchUniversal && vivIroVariant_) cableTab_->OfferNumberingFromOne();
  if (notBegun) MarkSurveySaved();
}

bool TForm1::MoveRowsToCurrentList(const arofdoubleM& oldCurrents) {
  const arofdoubleM& currents = fileControls_.switchMode.Tables().CurrentList;
  const CurrentRemap remap = RemapCurrents(model_.Measurements, oldCurrents, currents);
  if (remap.rowsChanged == 0 && remap.currentsChanged == 0) return false;
  saved_.currentsMoved = true;
  // The steps taken before index the old list: undoing to them would give the rows
  // other currents. The history starts again here, as after an open.
  ClearHistory(model_, HistoryStart::SwitchMode);
  // U/I, rho_a and the expected voltage follow at once, not when the page is shown.
  for (std::size_t i = 0; i < model_.Measurements.size(); ++i) {
    if (!RowGeometryFails(model_.Measurements[i], model_.Electrodes, model_.Profiles))
      ComputeRowGeometry(i, model_, currents);
  }
  model_.PseudoSectionDirty = true;
  if (protocolTab_) {
    protocolTab_->FillProtocolGrid(1);
    protocolTab_->SpeedButton12Click();
  }
  const std::string text = CurrentRemapText(remap);
  if (!text.empty()) prompt_->Message(text);
  return true;
}

void TForm1::ApplySwitchMode(const SwitchModeSetup& s) {
  auto tabVisible = [](QTabWidget* tabs, const char* name, bool visible) {
    QWidget* p = tabs->findChild<QWidget*>(name);
    if (p) tabs->setTabVisible(tabs->indexOf(p), visible);
  };
  tabVisible(pageControl2_, "TabSheet7", s.showWenner);
  tabVisible(pageControl2_, "TabSheet8", s.showGradient);
  tabVisible(pageControl2_, "TabSheet13", s.showVes);
  tabVisible(pageControl2_, "TabSheet14", s.showVesM);
  if (s.turnArrayPagesToFirst) pageControl2_->setCurrentIndex(0);
  tabVisible(pageControl1_, "TabSheet9", s.showVivIroTab);
  findChild<QWidget*>("Label48")->setVisible(s.showFirstCurrentElectrode);
  findChild<QWidget*>("SpinEdit14")->setVisible(s.showFirstCurrentElectrode);
  if (s.resetRemoteElectrodeCount) findChild<QSpinBox*>("SpinEdit13")->setValue(0);
  uploadHint_ = s.uploadHintMessage;
  downloadHint_ = s.downloadHintMessage;
  ApplyUploadHints();
  findChild<QToolButton*>("SpeedButton25")->setEnabled(s.downloadEnabled);
  for (const char* name : {"Label43", "ComboBox20"}) findChild<QWidget*>(name)->setVisible(s.showSerialPort);
  for (const char* name : {"Label44", "Edit9"}) findChild<QWidget*>(name)->setVisible(s.showProtocolName);
  if (s.openVivIroDevice) {
    services_->OpenVivIroDevice();
    if (vivIroPage_) vivIroPage_->OpenDevice();  // VIV-IRO page
  }
  setWindowTitle(U(s.caption));
  fileControls_.caption = s.caption;

  auto fill = [](QComboBox* c, const std::vector<std::string>& items, int index) {
    c->clear();
    for (const std::string& i : items) c->addItem(U(i));
    c->setCurrentIndex(index);
  };
  fill(findChild<QComboBox*>("ComboBox5"), s.frequencyItems, s.tables.DefaultFrequencyIndex);
  for (const char* name : {"ComboBox3", "ComboBox4", "ComboBox15"})
    fill(findChild<QComboBox*>(name), s.currentItems, s.tables.DefaultCurrentIndex);
  gridCurrentItems_ = s.gridCurrentItems;
  if (protocolTab_) protocolTab_->SetCurrentItems(gridCurrentItems_);  // protocol tab
  model_.DefaultCurrentIndex = s.tables.DefaultCurrentIndex;
}

void TForm1::ApplyUploadHints() {
  findChild<QToolButton*>("SpeedButton8")->setToolTip(U(Message(uploadHint_)));
  findChild<QToolButton*>("SpeedButton25")->setToolTip(downloadHint_ ? U(Message(*downloadHint_)) : QString());
}

// ---------------------------------------------------------------------------
// Files.

void TForm1::GatherFileControls() {
  FileControls& f = fileControls_;
  f.frequencyIndex = findChild<QComboBox*>("ComboBox5")->currentIndex();
  f.surveyType = findChild<QComboBox*>("ComboBox1")->currentIndex();
  f.spacingText = findChild<QLineEdit*>("Edit1")->text().toStdString();
  f.electrodeCount = findChild<QSpinBox*>("SpinEdit1")->value();
  f.remotePairs = findChild<QSpinBox*>("SpinEdit13")->value();
  f.firstCurrentElectrode = findChild<QSpinBox*>("SpinEdit14")->value();
  f.protocolName = findChild<QLineEdit*>("Edit9")->text().toStdString();
  RemeasureLimitTexts& l = fileSettings_.remeasureLimits;
  l.Edit4 = findChild<QLineEdit*>("Edit4")->text().toStdString();
  l.Edit5 = findChild<QLineEdit*>("Edit5")->text().toStdString();
  l.Edit6 = findChild<QLineEdit*>("Edit6")->text().toStdString();
  l.Edit7 = findChild<QLineEdit*>("Edit7")->text().toStdString();
  l.Edit8 = findChild<QLineEdit*>("Edit8")->text().toStdString();
  fileSettings_.protocolChecks.reciprocity = findChild<QCheckBox*>("CheckBox2")->isChecked();
  fileSettings_.protocolChecks.nestedReceivers = findChild<QCheckBox*>("CheckBox3")->isChecked();
}

void TForm1::ApplyFileResult(const FileCommandResult& r) {
  // The grid's current row may stay where it was and mark nothing anew: the marks of
  // the survey before would stand over this one and stretch the cable chart's axes.
  services_->ForgetMarks();
  if (r.switchModeSetup) {
    const std::string caption = fileControls_.caption;  // the file's caption wins
    ApplySwitchMode(*r.switchModeSetup);
    fileControls_.caption = caption;
    auto* modes = findChild<QComboBox*>("ComboBox21");
    modes->setCurrentIndex(fileControls_.switchMode.Mode());
    if (previousSwitchMode_ == kSwitchUniversal && fileControls_.switchMode.Mode() != kSwitchUniversal)
      vivIroPage_->LeftUniversalMode();  // the file's mode has no run window
    previousSwitchMode_ = fileControls_.switchMode.Mode();
  }
  const FileControls& f = fileControls_;
  findChild<QComboBox*>("ComboBox5")->setCurrentIndex(f.frequencyIndex);
  findChild<QComboBox*>("ComboBox1")->setCurrentIndex(f.surveyType);
  findChild<QLineEdit*>("Edit1")->setText(U(f.spacingText));
  {
    // The box's designed range, widened for a survey of more electrodes.
    auto* count = findChild<QSpinBox*>("SpinEdit1");
    count->setMaximum(std::max(kDesignedMaxElectrodes, f.electrodeCount));
    count->setValue(f.electrodeCount);
  }
  findChild<QSpinBox*>("SpinEdit13")->setValue(f.remotePairs);
  findChild<QLineEdit*>("Edit9")->setText(U(f.protocolName));
  findChild<QComboBox*>("ComboBox9")->setCurrentIndex(model_.DisplayParameter);
  setWindowTitle(U(f.caption));
  // Protocol tab: the lock and the rows as the command left them.
  protocolTab_->ApplyLock(f.locked);
  protocolTab_->FillProtocolGrid(1);
  // The views' next build takes the file's survey on its own ranges.
  services_->SurveyReplaced();
  if (vivIroPage_) vivIroPage_->SurveyReplaced();
}

std::string TForm1::SurveyName() const {
  if (!surveyFile_.empty()) return surveyFile_.stem().string();
  const auto* protocol = findChild<QLineEdit*>("Edit9");
  const std::string name = protocol != nullptr ? protocol->text().toStdString() : fileControls_.protocolName;
  return std::filesystem::path(name).stem().string();
}

void TForm1::OpenProject(const std::filesystem::path& path, bool fullOpen) {
  // The open dialog's own path, so the tabs are refreshed alike whichever way a
  // project is opened (start-up, recent files, dialog).
  fileCommands_->OpenDataFile(path, 1, fullOpen);
}

void TForm1::UpdateStatusLine() {
  auto* panel = findChild<QLabel*>("StatusBar1Panel0");
  StatusPanel::Show(panel, U(FormatSelectionStatus(model_)));
}

void TForm1::SayProtocolLocked() { SayEditRefused(ProtocolLockedNote()); }

void TForm1::SayEditRefused(const std::string& why) {
  // The row status's panel: the widest, and the row's status comes back with the
  // next row.
  auto* panel = findChild<QLabel*>("StatusBar1Panel2");
  StatusPanel::Show(panel, U(why));
  refusalShown_ = true;
}

void TForm1::EditAccepted() {
  if (!refusalShown_) return;
  refusalShown_ = false;
  protocolTab_->ShowCurrentRowStatus();
}

void TForm1::EditDropped() { EditAccepted(); }

void TForm1::FileMenuOpens1Action(const std::string& path) {
  // A name without its folder is not looked for where the program happens to run.
  if (const std::string problem = RecentEntryProblem(path); !problem.empty()) {
    // Taken off the list first: the menu the user sees after the message lacks it.
    if (RemoveRecentFile(*recent_, path)) RebuildRecentMenu();
    prompt_->Message(problem);
    if (const std::string refusal = recent_->TakeRefusal(); !refusal.empty()) prompt_->Message(refusal);
    return;
  }
  // The whole open command, so that the history and the array codes are as after
  // any other open: it clears the history only when the file was read.
  OpenProject(path, true);
  services_->PlaceLegend();
  services_->GraphicsPageShown();
}

void TForm1::RebuildRecentMenu() {
  for (QAction* a : recentActions_) {
    n50_->removeAction(a);
    // The entry chosen may be the one taken off: it goes once its click is through.
    a->deleteLater();
  }
  recentActions_.clear();
  int i = 0;
  for (const std::string& path : RecentEntries(*recent_)) {
    ++i;
    auto* a = new QAction(U(path), n50_);
    a->setObjectName(QStringLiteral("FileOpen%1").arg(i));
    connect(a, &QAction::triggered, this, [this, path] {
      Guarded(*prompt_, [this, &path] { FileMenuOpens1Action(path); });
    });
    n50_->addAction(a);
    recentActions_.push_back(a);
  }
}

// ---------------------------------------------------------------------------
// Language, update check and menus.

// The choice is the next start's: until then every message and question speaks
// the language of the windows. The notice speaks the language chosen, so that it
// reads as the choice's answer whichever language was in use.
void TForm1::Russian1Click() {
  ChooseNextStartLanguage(kLanguageRussian);
  prompt_->Message(RestartNotice(kLanguageRussian));
}

void TForm1::English1Click() {
  ChooseNextStartLanguage(kLanguageEnglish);
  prompt_->Message(RestartNotice(kLanguageEnglish));
}

void TForm1::N6Click() {
  findChild<QAction*>("Russian1")->setChecked(NextStartLanguage() == kLanguageRussian);
  findChild<QAction*>("English1")->setChecked(NextStartLanguage() == kLanguageEnglish);
}

void TForm1::N72Click() {
  updateChecker_->Check(QUrl(U(updateUrl_)), UpdateChecker::ExecutableDate(), updateDelayMs_);
}

void TForm1::N10Click() {
  // The error display is on while its button is flat.
  auto* highlight = findChild<QToolButton*>("SpeedButton17");
  findChild<QAction*>("N27")->setChecked(IsFlat(highlight));
  findChild<QAction*>("N23")->setChecked(fileControls_.locked);
}

void TForm1::N11Click() {
  QAction* fix = findChild<QAction*>("N76");
  fix->setEnabled(model_.ViewMode == 2);
  if (model_.ViewMode == 2) fix->setChecked(!services_->LeftAxisAutomatic());
  TickShownView();
}

// The flat view button marks the view shown; its item is the only one ticked (a
// checkable item ticks itself when chosen, so the marks are set afresh).
void TForm1::TickShownView() {
  const char* views[] = {"N30", "N31", "N32"};
  const char* buttons[] = {"SpeedButton22", "SpeedButton4", "SpeedButton5"};
  for (int v = 0; v < 3; ++v) findChild<QAction*>(views[v])->setChecked(IsFlat(findChild<QToolButton*>(buttons[v])));
}

void TForm1::N74Click() {
  auto checked = [this](const char* name) {
    auto* c = findChild<QCheckBox*>(name);
    return c && c->isChecked();
  };
  const bool poleDipole = checked("CheckBox4") && checked("CheckBox5");
  const bool dipoleDipole = checked("CheckBox6") && checked("CheckBox7");
  for (const char* name : {"MenuSymmetricView", "N44", "Dtrans1"})
    findChild<QAction*>(name)->setEnabled(poleDipole);
  findChild<QAction*>("N45")->setEnabled(dipoleDipole);
  TickShownView();
}

void TForm1::SpeedButton17Click() {
  auto* b = findChild<QToolButton*>("SpeedButton17");
  SetFlat(b, !IsFlat(b));
}

void TForm1::N14Click() {
  std::error_code ec;
  if (openDialogFileName_.empty() || !std::filesystem::is_regular_file(openDialogFileName_, ec)) return;
  StartResult r;
  if (editorStarter_) {
    r = editorStarter_(openDialogFileName_);
  } else {
    DetachedStarter starter;
    r = starter.Start("xdg-open", {openDialogFileName_.string()}, openDialogFileName_.parent_path());
  }
  if (r.outcome == StartOutcome::NotFound) prompt_->Message("File not found - NotePad.exe");
}

namespace {

constexpr int kEntryItemRole = Qt::UserRole;        // the item chosen for the pair, -1 none
constexpr int kEntryShownItemRole = Qt::UserRole + 1;  // the item the pair had

// The list of currents in a cell of the current-entry grid. A key or a wheel step
// over it (typing "1" that the list takes to "1.50") only changes the item it shows.
class CurrentEntryEditor : public QComboBox {
 public:
  using QComboBox::QComboBox;
  bool Stepping() const { return stepping_ > 0; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    ++stepping_;
    QComboBox::keyPressEvent(e);
    --stepping_;
  }
  void wheelEvent(QWheelEvent* e) override {
    ++stepping_;
    QComboBox::wheelEvent(e);
    --stepping_;
  }

 private:
  int stepping_ = 0;
};

// The current cell of the current-entry grid edits through the list of currents,
// as the protocol grid's current cell does.
class CurrentEntryDelegate : public QStyledItemDelegate {
 public:
  CurrentEntryDelegate(QStringList items, QObject* parent) : QStyledItemDelegate(parent), items_(std::move(items)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new CurrentEntryEditor(parent);
    c->setObjectName("CurrentEntryEditor");
    c->addItems(items_);
    auto* self = const_cast<CurrentEntryDelegate*>(this);
    // A choice in the list is the edit: it is stored at once. An item the keys or
    // the wheel show is stored by Enter, Tab or leaving the cell, and Esc drops it.
    connect(c, &QComboBox::activated, self, [self, c] {
      if (c->Stepping()) return;
      emit self->commitData(c);
      emit self->closeEditor(c);
    });
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(kEntryItemRole).toInt());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const int item = static_cast<QComboBox*>(editor)->currentIndex();
    if (item < 0 || item >= items_.size()) return;
    model->setData(index, item, kEntryItemRole);
    model->setData(index, items_[item], Qt::DisplayRole);
  }
  // The open list's item, stored as an ending would store it (Ok takes what the
  // dialog shows).
  void StoreOpenEditor(QTableWidget& grid) {
    for (auto* editor : grid.findChildren<CurrentEntryEditor*>()) {
      if (!editor->isVisible()) continue;
      emit commitData(editor);
      emit closeEditor(editor);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The keyboard gone to another control or window (the Ok button, another
    // application) ends the edit as Enter does: the list's item is stored.
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    auto* editor = qobject_cast<QWidget*>(watched);
    if (view && editor && EndEditOnFocusLoss(*view, *editor, *event, [this, editor] {
          emit commitData(editor);
          emit closeEditor(editor);
        }))
      return false;
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  QStringList items_;
};

}  // namespace

void TForm1::N88Click() {
  const arofdoubleM& currents = fileControls_.switchMode.Tables().CurrentList;
  const std::vector<CurrentEntryRow> rows = FillCurrentEntryGrid(model_.Measurements, model_.Electrodes, currents);
  auto* dialog = new QDialog(this);
  dialog->setObjectName("CurrentEntryDialog");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(MessageLanguage() == kLanguageEnglish ? QStringLiteral("Current entry") : QStringLiteral("Ввод тока"));
  auto* layout = new QVBoxLayout(dialog);
  auto* grid = new QTableWidget(static_cast<int>(rows.size()), 4, dialog);
  grid->setObjectName("CurrentEntryGrid");
  // Only the current column takes edits: a pair's current is chosen from the list.
  grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed);
  grid->verticalHeader()->hide();
  grid->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("A"), QStringLiteral("B"),
                                   U(Message(57))});
  QStringList items;
  for (const std::string& i : CurrentEntryItems(currents)) items << U(i);
  auto* delegate = new CurrentEntryDelegate(items, grid);
  grid->setItemDelegateForColumn(3, delegate);
  KeepKeysInOpenEditor(*grid);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const CurrentEntryRow& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(U(row.texts[static_cast<std::size_t>(c)]));
      if (c < 3) {
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      } else {
        item->setData(kEntryItemRole, row.currentIndex);
        item->setData(kEntryShownItemRole, row.currentIndex);
      }
      grid->setItem(r, c, item);
    }
  }
  layout->addWidget(grid);
  auto* ok = new QPushButton(QStringLiteral("Ok"), dialog);
  ok->setObjectName("Button1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, dialog, [this, dialog, grid, delegate, rows] {
    delegate->StoreOpenEditor(*grid);
    Guarded(*prompt_, [&] {
      std::vector<CurrentEntryPick> picks;
      for (int r = 0; r < grid->rowCount() && r < static_cast<int>(rows.size()); ++r) {
        const QTableWidgetItem* item = grid->item(r, 3);
        const int chosen = item->data(kEntryItemRole).toInt();
        if (chosen < 0 || chosen == item->data(kEntryShownItemRole).toInt()) continue;
        const CurrentEntryRow& row = rows[static_cast<std::size_t>(r)];
        picks.push_back({row.first, row.second, chosen});
      }
      if (!picks.empty()) TakeUndoStep();
      const CurrentEntryResult result =
          SetCurrentEntryPairs(model_, picks, fileControls_.switchMode.Tables().CurrentList);
      if (!result.changed.empty()) {
        model_.MarkDataChanged();
        if (protocolTab_) {
          protocolTab_->FillProtocolGrid(1);
          protocolTab_->SpeedButton12Click();
        }
      }
      // A choice that left measured rows says so: the grid shows them unchanged.
      if (result.measuredLeft > 0) prompt_->Message(CurrentEntryLeftText(result.measuredLeft, MessageLanguage()));
    });
    dialog->accept();
  });
  // Every header and value whole, the dialog as wide as the table.
  grid->resizeColumnsToContents();
  int tableWidth = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (int c = 0; c < grid->columnCount(); ++c) tableWidth += grid->columnWidth(c);
  const QMargins m = layout->contentsMargins();
  dialog->resize(std::max(420, tableWidth + m.left() + m.right()), 360);
  currentEntry_ = dialog;
  dialog->setModal(true);
  dialog->show();
}

}  // namespace tarv
