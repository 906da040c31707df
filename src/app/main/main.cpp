#include "app/application.h"
#include "app/tform1.h"
#include "instruments/variant.h"

int main(int argc, char** argv) {
  tarv::TarvApplication app(argc, argv);
  const bool variant = tarv::IsVivIroVariant(argc > 0 ? argv[0] : "",
                                             tarv::TarvApplication::applicationFilePath().toStdString());
  tarv::TForm1 form(variant);
  form.show();
  return app.exec();
}
