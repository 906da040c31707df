#pragma once
// The services of the running program: the display, comparison and processing
// windows that the main window reaches through MainWindowServices. Each window
// overrides the calls it answers; the rest stay no-ops. Tests may hand the main
// window a recording fake instead.
#include <memory>

#include "app/main_services.h"

namespace tarv {

class ProcessingJoin;

class AppServices : public MainWindowServices {
 public:
  AppServices();
  ~AppServices() override;
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // Processing windows: the error distribution and the parameter histogram, with
  // the processing menu items and the electrode list's popup.
  void CreateProcessingWindows(TForm1& form) override;
  void ErrorDistributionRowClicked(int row) override;
  ProcessingJoin* processing() const { return processing_.get(); }

 private:
  std::unique_ptr<ProcessingJoin> processing_;
};

}  // namespace tarv
