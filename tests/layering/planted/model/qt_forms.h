// Planted for the layering test, which must find three Qt headers here (the
// standard library and the platform layer are allowed).
  #  include <QString>
#include "QtCore/qstring.h"
#include <qglobal.h>
#include <queue>
#include "platform/status.h"
