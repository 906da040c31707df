// Planted for the layering test: UI components include Qt and the platform layer,
// never survey code (one violation).
#include <QWidget>
#include "platform/qt/qt_prompt.h"
#include "model/survey.h"
