#pragma once
// Whole-file reading and atomic writing. A written file is first complete in a
// temporary file beside the target and replaces the target only on success, so a
// failed write never leaves a half-written or lost file.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tarv {

Status ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Streaming form: write pieces, then Commit. Destroying an uncommitted writer
// removes the temporary file and leaves the target untouched.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once any step failed; the first failure's message is kept.
  bool ok() const { return status_.ok(); }
  void Write(std::string_view bytes);
  Status Commit();

 private:
  void Fail(const std::string& what);
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
  Status status_ = Status::Ok();
};

}  // namespace tarv
