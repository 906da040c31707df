#pragma once
// Base of the chart data exports: the data as text, put on the clipboard, written
// to a stream or to a file.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "platform/status.h"

namespace tarv::chart {

class TVuzExportData {
 public:
  virtual ~TVuzExportData() = default;
  // Empty in the base.
  virtual std::string AsText() const;
  virtual void CopyToClipboard() const;
  // The characters of AsText, without terminator.
  virtual void WriteToStream(std::ostream& stream) const;
  // Replaces the file whole; on failure the file is left as it was.
  virtual Status WriteToFile(const std::filesystem::path& path) const;
};

}  // namespace tarv::chart
