#include "app/app_services.h"

namespace tarv {

AppServices::AppServices() = default;
AppServices::~AppServices() = default;

}  // namespace tarv
