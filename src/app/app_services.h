#pragma once
// The services of the running program: the display, comparison and processing
// windows that the main window reaches through MainWindowServices. Each window
// overrides the calls it answers; the rest stay no-ops. Tests may hand the main
// window a recording fake instead.
#include "app/main_services.h"

namespace tarv {

class AppServices : public MainWindowServices {
 public:
  AppServices();
  ~AppServices() override;
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;
};

}  // namespace tarv
