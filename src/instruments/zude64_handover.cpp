/*
 * Writes the protocol file and then the parameter file into one folder, and starts the loader
 * there only once both are written. The first step that fails decides the result: it returns
 * false, and the later steps do not run. The protocol's contents come from the caller's writer;
 * only the parameter text is made here.
 */
#include "instruments/zude64_handover.h"

#include "model/messages.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"
#include "platform/ui_language.h"

namespace tarv {

std::string LoaderParameterText(int port) {
  LineWriter w;
  w.Line("COM" + std::to_string(port));
  w.Line("1");
  w.Line(kSwiHandOverName);
  return w.Take();
}

bool HandOverToZude64(const Zude64HandOver& handOver, const SwiProtocolWriter& writeSwi,
                      ProgramStarter& starter, Prompt& prompt) {
  // An empty writer becomes an error status here, because calling an empty std::function would
  // throw instead of reaching the prompt.
  Status written = writeSwi ? writeSwi(handOver.folder / kSwiHandOverName)
                            : Status::Error("no ZUDe64 protocol writer");
  if (written) {
    written =
        WriteFileAtomic(handOver.folder / kLoaderParameterName, LoaderParameterText(handOver.port));
  }
  if (!written) {
    // An error without text comes from a writer that has shown its own message.
    if (!written.message().empty()) prompt.Error(written.message());
    return false;
  }
  StartResult started =
      starter.Start(handOver.loader, {std::string(kLoaderParameterName)}, handOver.folder);
  switch (started.outcome) {
    case StartOutcome::Started:
      return true;
    case StartOutcome::NotFound:
      prompt.Error(kLoaderNotFound);
      return false;
    case StartOutcome::Failed:
      prompt.Error(std::string(InUiLanguage("Не удалось запустить Loader.exe: ", "Cannot start Loader.exe: ")) +
                     started.error);
      return false;
  }
  return false;
}

}  // namespace tarv
