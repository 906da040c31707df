#pragma once
// The processing windows and commands joined to the main window: the host they
// reach it through, the menu items of "Опции" and the electrode list's popup.
#include <QPointer>
#include <memory>

namespace tarv {

class ProcessingCommands;
class ProcessingHost;
class TForm1;
namespace grid {
class TExtStringGrid;
}

class ProcessingJoin {
 public:
  // Makes the error-distribution and histogram windows and wires the menu items
  // and the electrode list (ExtStringGrid2) of `form`.
  explicit ProcessingJoin(TForm1& form);
  ~ProcessingJoin();
  ProcessingJoin(const ProcessingJoin&) = delete;
  ProcessingJoin& operator=(const ProcessingJoin&) = delete;

  ProcessingCommands& Commands() const { return *commands_; }
  ProcessingHost& Host() const { return *host_; }

 private:
  std::unique_ptr<ProcessingHost> host_;
  QPointer<grid::TExtStringGrid> electrodes_;
  QPointer<ProcessingCommands> commands_;  // a child of the main window, freed first
};

}  // namespace tarv
