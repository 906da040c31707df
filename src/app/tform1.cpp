/*
 * Builds the main window: the tab pages with empty layouts, the prompt that asks the user
 * questions, and the window's translator. The pages get their object names and captions before the
 * translator is loaded and its language activated.
 */
#include "app/tform1.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/qt_host.h"
#include "model/messages.h"
#include "platform/qt/qt_prompt.h"

namespace tarv {

TForm1::TForm1(bool vivIroVariant, std::unique_ptr<Prompt> prompt, QWidget* parent)
    : QMainWindow(parent), vivIroVariant_(vivIroVariant), prompt_(std::move(prompt)) {
  // Chart dialogs and messages are Russian in both languages of the windows.
  UseRussianChartTexts();
  setObjectName(kClassName);
  // A prompt passed in is kept; only a null one is replaced by dialogs belonging to this window.
  if (!prompt_) prompt_ = std::make_unique<QtPrompt>(this);
  setWindowTitle(QStringLiteral("TarvProtocol"));
  resize(1024, 700);

  pageControl1_ = new QTabWidget(this);
  pageControl1_->setObjectName("PageControl1");
  setCentralWidget(pageControl1_);
  AddPage("TabSheet2", QStringLiteral("Коса"));
  AddPage("TabSheet3", QStringLiteral("Установки"));
  AddPage("TabSheet1", QStringLiteral("Протокол"));
  AddPage("TabSheet4", QStringLiteral("Настройки"));
  AddPage("TabSheet9", QStringLiteral("VIV-IRO"));
  // Hides the last tab, so the VIV-IRO page must stay the last one added. It exists in both
  // variants, which keeps the page indexes the same.
  pageControl1_->setTabVisible(pageControl1_->count() - 1, vivIroVariant_);

  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
}

TForm1::~TForm1() = default;

QWidget* TForm1::AddPage(const char* objectName, const QString& caption) {
  auto* page = new QWidget(pageControl1_);
  page->setObjectName(objectName);
  new QVBoxLayout(page);
  pageControl1_->addTab(page, caption);
  return page;
}

}  // namespace tarv
