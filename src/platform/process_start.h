#pragma once
// Starting another program without waiting for it (the shell's "open" of a program
// file): it runs on its own in the given working folder and is never waited for.
#include <filesystem>
#include <string>
#include <vector>

namespace tarv {

enum class StartOutcome { Started, NotFound, Failed };

struct StartResult {
  StartOutcome outcome = StartOutcome::Failed;
  std::string error;  // the system's reason when not Started
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual StartResult Start(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder) = 0;
};

// Starts the program as a process of its own session (it outlives the program and
// leaves no zombie behind); reports whether the program could be executed. A bare
// name (no folder) is searched for in PATH.
class DetachedStarter final : public ProgramStarter {
 public:
  StartResult Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& workingFolder) override;
};

}  // namespace tarv
