#pragma once
// Small helpers of the windows in this folder: UTF-8 text for Qt, and a control
// created under its design name.
#include <QString>
#include <string>

namespace tarv {

inline QString U(const std::string& s) { return QString::fromStdString(s); }

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace tarv
