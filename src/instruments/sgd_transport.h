#pragma once
// The link to the VIV-IRO instrument: one device that takes device-control requests
// and answers with overlapped reads. Linux has no driver for the instrument, so the
// program's implementation is the simulated instrument.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace tarv {

class SgdTransport {
 public:
  virtual ~SgdTransport() = default;
  // Drops any input or output still pending on the device.
  virtual void CancelIo() = 0;
  // One device-control request; false when the device refused it.
  virtual bool DeviceControl(std::uint32_t controlCode, std::span<const std::uint8_t> input) = 0;
  // Reads up to buffer.size() bytes, waiting at most `timeout`; returns the number
  // of bytes that arrived (fewer on a time-out).
  virtual std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
};

// Opens the device at a path; null when it cannot be opened.
using SgdDeviceOpener = std::function<std::shared_ptr<SgdTransport>(std::string_view path)>;

}  // namespace tarv
