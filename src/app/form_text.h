#pragma once
// Small helpers of the windows in this folder: UTF-8 text for Qt, the flat look of
// a two-state button, a control created under its design name, and a handler run
// so that its failure is shown.
#include <QString>
#include <QToolButton>
#include <exception>
#include <string>

#include "platform/prompt.h"

namespace tarv {

inline QString U(const std::string& s) { return QString::fromStdString(s); }

// The flat look is a two-state button's off state (as the shell keeps it).
inline bool IsFlat(const QToolButton* b) { return b && b->property("Flat").toBool(); }
inline void SetFlat(QToolButton* b, bool flat) {
  b->setProperty("Flat", flat);
  b->setAutoRaise(flat);
}

// Runs a handler so that no exception reaches the event loop: its text is shown.
template <class F>
void Guarded(Prompt& prompt, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    prompt.Message(e.what());
  }
}

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace tarv
