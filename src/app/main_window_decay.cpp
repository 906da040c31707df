// The main window's commands of the IP decay and SP-data windows.
#include "app/sp_window.h"
#include "app/main_window.h"

namespace tarv {

void TForm1::N66Click() {
  if (!spWindow_) spWindow_ = new TFormSP(this);
  spWindow_->ShowSurvey(model_);
}

}  // namespace tarv
