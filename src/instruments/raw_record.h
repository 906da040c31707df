#pragma once
// Raw VIV-IRO record files ("Out.bin"): a sequence of records of little-endian
// doubles. A record is a header of seven values (A, B, M, N as the tab's list
// indices, i.e. electrode numbers with 0 for none; the generator current's
// CurrentList index; the sample count n; the FrequencyList index) followed by n
// sample pairs (voltage, current). Files of the older layout carry a sampling code
// c (0..6, interval 5e-5 x 2^c s) in place of n and always 19968 pairs.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/supermath.h"
#include "platform/status.h"

namespace tarv {

inline constexpr int kRawHeaderValues = 7;
inline constexpr std::size_t kRawHeaderBytes = kRawHeaderValues * 8;
inline constexpr std::size_t kOlderLayoutPairs = 19968;
inline constexpr int kOlderLayoutLastCode = 6;
// A replay stops when fewer bytes than this remain.
inline constexpr std::size_t kRawMinRecordBytes = 100;
inline constexpr int kRawNameAttempts = 50;
inline constexpr const char* kRawReadPastEnd = "Read beyond end of file";

struct RawRecordHeader {
  int a = 0, b = 0, m = 0, n = 0;  // list indices, 0 none
  int currentIndex = 0;
  int frequencyIndex = 0;
};

// One record as the registration writes it: header, then the pairs.
std::string EncodeRawRecord(const RawRecordHeader& header, const arofdoubleM& voltage,
                            const arofdoubleM& current);

struct RawRecord {
  double a = 0, b = 0, m = 0, n = 0;  // as stored (list indices)
  int currentIndex = -1;              // rounded; -1 when no integer
  int frequencyIndex = -1;
  bool olderLayout = false;
  double dt = 5e-5;
  arofdoubleM voltage;
  arofdoubleM current;
};

// Reads every record of a file's bytes. A file that ends inside a record, or a
// header whose sample count is no positive whole number, is an error and gives no
// records at all.
Status ParseRawRecords(std::string_view bytes, std::vector<RawRecord>& records);

// The raw file for the name in the tab's box: the name itself in `folder` when no
// such file exists, else the first free "<name without extension>_<k>.bin" for
// k = 1..50; empty when all of them exist.
std::optional<std::filesystem::path> RawRecordPath(const std::filesystem::path& folder,
                                                   std::string_view boxText);

// What a run says when every name of RawRecordPath is taken (language 0 Russian,
// 1 English).
std::string RawNamesTakenMessage(std::string_view boxText, int language);

// The run's raw file, open while a run writes to it. Records are written whole.
class RawRecordFile {
 public:
  RawRecordFile() = default;
  ~RawRecordFile();
  RawRecordFile(const RawRecordFile&) = delete;
  RawRecordFile& operator=(const RawRecordFile&) = delete;

  // Creates a new file (never replaces one).
  Status Create(const std::filesystem::path& path);
  bool IsOpen() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  Status Append(std::string_view bytes);
  Status Close();

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace tarv
