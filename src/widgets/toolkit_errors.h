#pragma once
// Misuse of a component raises one of the toolkit's exception classes with a fixed
// English text; the UI entry points catch them.
#include <functional>
#include <stdexcept>
#include <string>

class QWidget;

namespace tarv {

// An operation the object cannot carry out in its present state.
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside a list.
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A class name that no registry knows.
class EClassNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A component placed where it cannot work (a shape control not owned by a form).
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Picture data that cannot be read, or a picture file of an unknown kind.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stream that ends before what is read from it.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A resource of the program that is not there ("Resource BBitmap50 not found").
class EResNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How an entry point of a component (an event of the toolkit) shows the error of a
// handler it caught: a message box on the widget's window unless a reporter is set.
using TErrorReporter = std::function<void(QWidget* widget, const std::string& message)>;
TErrorReporter SetErrorReporter(TErrorReporter reporter);  // returns the previous one
void ReportError(QWidget* widget, const std::string& message);

// Runs an event handler of a component; an exception ends there and is shown.
template <typename F>
void GuardEntry(QWidget* widget, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportError(widget, e.what());
  } catch (...) {
    ReportError(widget, "Unknown error");
  }
}

}  // namespace tarv
