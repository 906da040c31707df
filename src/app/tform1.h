#pragma once
// The main window: owns the survey model and the working objects of the program.
#include <QMainWindow>
#include <memory>

#include "model/survey.h"
#include "platform/prompt.h"

class QTabWidget;
class QWidget;

namespace tarv {

class QtTranslatorHost;
class TtrLang;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "TForm1";

  // `vivIroVariant` shows the instrument tab; `prompt` answers the questions the
  // commands ask (dialogs when null).
  explicit TForm1(bool vivIroVariant, std::unique_ptr<Prompt> prompt = nullptr,
                  QWidget* parent = nullptr);
  ~TForm1() override;

  SurveyModel& model() { return model_; }
  const SurveyModel& model() const { return model_; }
  Prompt& prompt() { return *prompt_; }
  bool isVivIroVariant() const { return vivIroVariant_; }

  QTabWidget* mainPages() const { return pageControl1_; }
  TtrLang& translator() const { return *trLang1_; }

 private:
  QWidget* AddPage(const char* objectName, const QString& caption);

  bool vivIroVariant_;
  std::unique_ptr<Prompt> prompt_;
  SurveyModel model_;
  QTabWidget* pageControl1_ = nullptr;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv
