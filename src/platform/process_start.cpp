#include "platform/process_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system_errors.h"

namespace tarv {
namespace {

// Between fork and exec only async-signal-safe calls are made.
[[noreturn]] void ReportAndExit(int fd, int error) {
  ssize_t ignored = ::write(fd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// A bare program name is looked up in the folders of PATH, as the shell does (an
// empty path when it is in none); a name with a folder is taken as it stands.
std::filesystem::path FindProgram(const std::filesystem::path& program) {
  if (program.empty() || program.has_parent_path()) return program;
  const char* env = std::getenv("PATH");
  const std::string folders = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    const std::filesystem::path candidate = (folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder)) / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};  // not on PATH: nothing to start
}

}  // namespace

StartResult DetachedStarter::Start(const std::filesystem::path& name,
                                   const std::vector<std::string>& arguments,
                                   const std::filesystem::path& workingFolder) {
  std::error_code ec;
  const std::filesystem::path program = FindProgram(name);
  if (!std::filesystem::is_regular_file(program, ec)) {
    return {StartOutcome::NotFound, SystemErrorText(ENOENT)};
  }
  // Everything the child needs is prepared before the fork.
  const std::string path = program.string();
  const std::string folder = workingFolder.string();
  std::vector<std::string> args;
  args.push_back(path);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {StartOutcome::Failed, SystemErrorText(errno)};
  const pid_t child = ::fork();
  if (child < 0) {
    const int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return {StartOutcome::Failed, SystemErrorText(e)};
  }
  if (child == 0) {
    // The intermediate child ends at once, so the program is adopted by init and
    // nothing has to wait for it.
    ::close(fds[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) ReportAndExit(fds[1], errno);
    if (grandchild > 0) ::_exit(0);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ReportAndExit(fds[1], errno);
    ::execv(path.c_str(), argv.data());
    ReportAndExit(fds[1], errno);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec; an error number arrives otherwise.
  int error = 0;
  ssize_t n;
  while ((n = ::read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    return {error == ENOENT ? StartOutcome::NotFound : StartOutcome::Failed, SystemErrorText(error)};
  }
  return {StartOutcome::Started, {}};
}

}  // namespace tarv
