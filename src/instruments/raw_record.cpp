/*
 * Converts measured voltage and current samples to and from binary records, finds an unused file
 * name and writes the records out. A record is a header of doubles followed by voltage and current
 * pairs, and EncodeRawRecord and ParseRawRecords must agree on that order. For writing,
 * RawRecordPath proposes a name, Create opens it, Append adds encoded records and Close reports
 * the final result.
 */
#include "instruments/raw_record.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/rounding.h"

namespace tarv {

namespace {

// Shifting puts the lowest byte first whatever the byte order of the machine; GetDouble reverses
// this.
void PutDouble(std::string& out, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The caller makes sure that eight bytes follow `at`. The cast to unsigned char keeps a byte such
// as 0xFF from being sign-extended over the higher bits.
double GetDouble(std::string_view bytes, std::size_t at) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    bits |= static_cast<std::uint64_t>(
                static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
            << (8 * i);
  }
  return std::bit_cast<double>(bits);
}

// Reads errno, so it has to be called straight after the call that failed.
std::string SystemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

// Samples without a partner in the other array are dropped. The pair count must be above
// kOlderLayoutLastCode, or ParseRawRecords takes it for a sampling code.
std::string EncodeRawRecord(const RawRecordHeader& h, const arofdoubleM& voltage,
                            const arofdoubleM& current) {
  const std::size_t n = std::min(voltage.size(), current.size());
  std::string out;
  out.reserve(kRawHeaderBytes + 16 * n);
  for (int v : {h.a, h.b, h.m, h.n, h.currentIndex}) PutDouble(out, v);
  PutDouble(out, static_cast<double>(n));
  PutDouble(out, h.frequencyIndex);
  for (std::size_t i = 0; i < n; ++i) {
    PutDouble(out, voltage[i]);
    PutDouble(out, current[i]);
  }
  return out;
}

// Records are gathered aside and handed over only at the end, so on an error the caller's vector
// is unchanged. A tail shorter than kRawMinRecordBytes is ignored.
Status ParseRawRecords(std::string_view bytes, std::vector<RawRecord>& records) {
  std::vector<RawRecord> out;
  std::size_t pos = 0;
  while (bytes.size() - pos >= kRawMinRecordBytes) {
    double h[kRawHeaderValues];
    for (int i = 0; i < kRawHeaderValues; ++i)
      h[i] = GetDouble(bytes, pos + 8 * static_cast<std::size_t>(i));
    pos += kRawHeaderBytes;
    RawRecord r;
    r.a = h[0];
    r.b = h[1];
    r.m = h[2];
    r.n = h[3];
    r.currentIndex = RoundToInt32Or(h[4], -1);
    r.frequencyIndex = RoundToInt32Or(h[6], -1);
    // The registration writes the sample count here, always far above 6; the older
    // layout wrote a sampling code 0..6.
    std::size_t pairs;
    const std::int32_t code = RoundToInt32Or(h[5], -1);
    if (code >= 0 && code <= kOlderLayoutLastCode) {
      r.olderLayout = true;
      // Each code doubles the step: code 0 gives 5e-5 and code 3 gives 4e-4.
      r.dt = std::ldexp(5e-5, code);
      pairs = kOlderLayoutPairs;
    } else {
      const double n = h[5];
      // The negated comparison also catches NaN, and the upper bound rejects infinity, so the cast
      // to size_t below is defined.
      if (!(n >= 1.0) || n != std::floor(n) || n > static_cast<double>(bytes.size())) {
        return Status::Error("Bad sample count in the record at byte " +
                             std::to_string(pos - kRawHeaderBytes));
      }
      pairs = static_cast<std::size_t>(n);
    }
    // Dividing the bytes left avoids an overflow in pairs * 16: 40 bytes hold 2 pairs, so a count
    // of 3 fails here before anything is allocated.
    if ((bytes.size() - pos) / 16 < pairs) return Status::Error(kRawReadPastEnd);
    r.voltage.resize(pairs);
    r.current.resize(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
      r.voltage[i] = GetDouble(bytes, pos);
      r.current[i] = GetDouble(bytes, pos + 8);
      pos += 16;
    }
    out.push_back(std::move(r));
  }
  records = std::move(out);
  return Status::Ok();
}

// Tries the name as typed, then numbered ones: "data.bin" is followed by "data_1.bin",
// "data_2.bin" and so on. A name whose existence cannot be determined counts as taken. When all
// attempts fail the result is empty.
std::optional<std::filesystem::path> RawRecordPath(const std::filesystem::path& folder,
                                                   std::string_view boxText) {
  std::error_code ec;
  const std::filesystem::path first = folder / std::filesystem::path(boxText);
  if (!std::filesystem::exists(first, ec) && !ec) return first;
  const std::string stem = std::filesystem::path(boxText).replace_extension().string();
  for (int k = 1; k <= kRawNameAttempts; ++k) {
    std::filesystem::path candidate = folder / (stem + "_" + std::to_string(k) + ".bin");
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
  }
  return std::nullopt;
}

std::string RawNamesTakenMessage(std::string_view boxText, int language) {
  const std::string first(boxText);
  // Built in the same way as the last candidate of RawRecordPath; the two must change together.
  const std::string last = std::filesystem::path(boxText).replace_extension().string() + "_" +
                           std::to_string(kRawNameAttempts) + ".bin";
  if (language == 1) {
    return "The raw files " + first + " ... " + last +
           " all exist: the measurement goes on without writing a raw file.";
  }
  return "Файлы " + first + " ... " + last +
         " уже существуют: измерение продолжается без записи в файл.";
}

// A failure while closing is lost here; call Close first to learn of it.
RawRecordFile::~RawRecordFile() {
  if (file_) std::fclose(file_);
}

Status RawRecordFile::Create(const std::filesystem::path& path) {
  // An earlier file is closed first, and if that fails the new one is not created.
  if (file_) {
    Status s = Close();
    if (!s) return s;
  }
  // "x": a file that appeared meanwhile is not replaced.
  file_ = std::fopen(path.c_str(), "wbx");
  if (!file_) return Status::Error(SystemError("Cannot create file", path));
  path_ = path;
  return Status::Ok();
}

Status RawRecordFile::Append(std::string_view bytes) {
  if (!file_) return Status::Error("File not open");
  // Flushing after each append hands the bytes to the system at once, so a write failure shows at
  // this record and not only at Close.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
      std::fflush(file_) != 0) {
    return Status::Error(SystemError("Cannot write file", path_));
  }
  return Status::Ok();
}

Status RawRecordFile::Close() {
  if (!file_) return Status::Ok();
  const int rc = std::fclose(file_);
  // Cleared before the result is tested: after fclose the pointer is invalid even on failure, and
  // the destructor would close it again.
  file_ = nullptr;
  if (rc != 0) return Status::Error(SystemError("Cannot write file", path_));
  return Status::Ok();
}

}  // namespace tarv
