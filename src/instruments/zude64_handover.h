#pragma once
// The ZUDe64 switch takes its protocol through its own loader program: the
// protocol file "out.swi" and the parameter file "param.dat" (port, "1", the
// protocol file's name) are written into one folder, and the loader is started in
// that folder with the parameter " param.dat"; it is not waited for.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/process_start.h"
#include "platform/prompt.h"
#include "platform/status.h"

namespace tarv {

inline constexpr std::string_view kLoaderNotFound = "File not found - Loader.exe";
inline constexpr std::string_view kLoaderProgramName = "loader.exe";
inline constexpr std::string_view kSwiHandOverName = "out.swi";
inline constexpr std::string_view kLoaderParameterName = "param.dat";

// Writes the ZUDe64 protocol file of the open survey at the path given. A failure
// without text means the writer has shown its message itself.
using SwiProtocolWriter = std::function<Status(const std::filesystem::path&)>;

struct Zude64HandOver {
  std::filesystem::path folder;  // receives both files; the loader's working folder
  std::filesystem::path loader;  // the loader program, "loader.exe" in the program's folder
  int port = 0;                  // position in the port list + 1 (0: none chosen)
};

// The three lines of "param.dat": "COM" and the port number, "1", "out.swi".
std::string LoaderParameterText(int port);

// Writes both files and starts the loader. A file that cannot be written ends the
// hand-over with its error before the loader starts; a missing loader shows
// "File not found - Loader.exe", one that cannot be started says why. True when
// the loader was started.
bool HandOverToZude64(const Zude64HandOver& handOver, const SwiProtocolWriter& writeSwi,
                      ProgramStarter& starter, Prompt& prompt);

}  // namespace tarv
