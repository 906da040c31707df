#include "app/app_services.h"

#include "app/processing_join.h"
#include "processing/qt/processing_commands.h"

namespace tarv {

AppServices::AppServices() = default;
AppServices::~AppServices() = default;

void AppServices::CreateProcessingWindows(TForm1& form) { processing_ = std::make_unique<ProcessingJoin>(form); }

void AppServices::ErrorDistributionRowClicked(int row) {
  if (processing_) processing_->Commands().ProtocolRowChanged(row);
}

}  // namespace tarv
