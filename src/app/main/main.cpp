/*
 * Creates the application object and then the main window, hands the window the arguments without
 * the program's name, shows it and runs the event loop until exit.
 */
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "instruments/variant.h"
#include "platform/big_block_allocator.h"

int main(int argc, char** argv) {
  tarv::big_block::KeepHeapReserve();
  tarv::TarvApplication app(argc, argv);
  // argc may be 0, and then an empty program name is passed.
  const bool variant = tarv::IsVivIroVariant(argc > 0 ? argv[0] : "",
                                             tarv::TarvApplication::applicationFilePath().toStdString());
  tarv::TForm1 form(variant);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  form.StartUp(arguments);
  form.show();
  return app.exec();
}
