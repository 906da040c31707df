// The menu "Показать" commands of the comparison window: each fills it and shows it
// modally through the program's services.
#include "app/main_window.h"

namespace tarv {

void TForm1::N44Click() { services_->ShowOpposingArrays(true); }

void TForm1::N45Click() { services_->ShowOpposingArrays(false); }

void TForm1::N54Click() { services_->ShowTwoDataSets(); }

void TForm1::Dtrans1Click() { ShowTransforms(); }

void TForm1::ShowTransforms() { services_->ShowTransforms(); }

}  // namespace tarv
