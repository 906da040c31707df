#pragma once
// The exchanges with the RUD switch: protocol upload and data download. Each is a
// job that works in steps, so a window can run it from a timer, show its progress
// and stay responsive; Run() steps it to its end for callers that may block.
//
// Every exchange opens the port, makes the opening handshake (07h, the reply
// 05h 6Ch echoed, $OK, 16 identification bytes, two 2-byte values) and closes the
// port at its end, also when it fails. Failures show the link's message through
// the prompt and end the job: a port that cannot be opened, a wrong handshake, a
// byte that cannot be written, a switch that sends nothing for the read time-out
// or a line that is gone.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instruments/era_record.h"
#include "instruments/serial_port.h"
#include "platform/file_io.h"
#include "platform/prompt.h"

namespace tarv {

struct EraLinkOptions {
  // How long the switch may stay silent while an answer is due, and how long a
  // write may wait for the port to take bytes.
  std::chrono::milliseconds readTimeout{3000};
  std::chrono::milliseconds writeTimeout{3000};
};

enum class EraJobState { Running, Done, Failed };

struct EraProgress {
  std::size_t done = 0;  // records sent or received
  std::size_t total = 0;
};

class EraJob {
 public:
  EraJob(SerialOpener opener, int port, Prompt& prompt, EraLinkOptions options);
  virtual ~EraJob();
  EraJob(const EraJob&) = delete;
  EraJob& operator=(const EraJob&) = delete;

  // Does the next piece of the exchange, waiting for the switch or a pause at
  // most about `slice`.
  EraJobState Step(std::chrono::milliseconds slice = std::chrono::milliseconds(50));
  // Steps until the exchange has ended.
  EraJobState Run();
  // Ends a running exchange at the user's request: drops what was half done, tells
  // the switch what an ended exchange tells it (Leave) and closes the port; nothing
  // is shown and failure() stays empty.
  void Cancel();

  EraJobState state() const { return state_; }
  // The message the failure showed; empty unless Failed.
  const std::string& failure() const { return failure_; }
  EraProgress progress() const { return progress_; }
  // The 16 identification bytes of the last handshake (empty before it).
  const std::string& EraDeviceId() const { return deviceId_; }
  // The first 2-byte value after the identification: the stored record count.
  std::uint16_t StoredCount() const { return storedCount_; }

 protected:
  using Clock = std::chrono::steady_clock;

  // One step of the derived exchange after the handshake; returns false while
  // it waits (the step then ends).
  virtual bool Advance(Clock::time_point until) = 0;
  // Called once before the port is opened; false ends the job (it has shown why).
  virtual bool Prepare() { return true; }
  // Called when the job fails: drop what was half done.
  virtual void Abandon() {}
  // Called when the job fails or is cancelled, the port still open: what the switch
  // must still be told of the exchange's end (SendLast).
  virtual void Leave() {}
  // What the failure leaves behind, said after its message (empty: nothing).
  virtual std::string FailureNote() const { return {}; }

  // Sends bytes; on failure shows "Error write" and ends the job.
  bool Send(std::span<const std::uint8_t> bytes);
  bool SendHex(std::string_view hex);
  // True once `n` bytes are buffered; reads up to `want` bytes ahead. Shows
  // "Error read" and ends the job when the switch stays silent too long.
  bool Await(std::size_t n, Clock::time_point until, std::size_t want = 0);
  // Removes and returns the first n buffered bytes.
  std::vector<std::uint8_t> Take(std::size_t n);
  std::span<const std::uint8_t> Buffered() const;
  void Consume(std::size_t n);
  // Starts a pause; Pausing is true while it lasts (and sleeps up to `until`).
  void StartPause(std::chrono::milliseconds d) { pauseEnd_ = Clock::now() + d; }
  bool Pausing(Clock::time_point until);
  // Sends bytes as the exchange ends: a line that failed before is not tried, and
  // a failure to send is none of the job's (it has ended already).
  void SendLast(std::string_view hex);
  // The switch took the handshake's $OK: it is in the exchange until told its end.
  bool InExchange() const;
  // Tells the switch (Leave), shows `message`, closes the port, ends the job as failed.
  void Fail(std::string message);
  // Closes the port and ends the job as done.
  void Finish();
  void ClosePort() { link_.reset(); }

  Prompt& prompt_;
  EraProgress progress_;

 private:
  bool Handshake(Clock::time_point until);

  SerialOpener opener_;
  int port_;
  EraLinkOptions options_;
  std::unique_ptr<SerialLink> link_;
  EraJobState state_ = EraJobState::Running;
  std::string failure_;
  std::string deviceId_;
  std::uint16_t storedCount_ = 0;
  int phase_ = 0;  // 0 not started, 1..3 handshake, 4 handshake done
  bool lineFailed_ = false;  // a write failed or the line was lost
  std::vector<std::uint8_t> in_;
  std::size_t inStart_ = 0;
  Clock::time_point lastActivity_{};
  Clock::time_point pauseEnd_{};
};

// A protocol row as the upload reads it from the RUD protocol file: the electrode
// numbers A, B, M, N (255 for an absent A or B) and the file line it came from.
struct EraUploadRow {
  int A = 0, B = 0, M = 0, N = 0;
  std::size_t fileLine = 0;
};

// The rows of a RUD protocol file: every line that yields at least four integers,
// in file order; other lines are skipped.
std::vector<EraUploadRow> ReadEraUploadRows(std::string_view fileBytes);

// Sends a protocol: the handshake, a 50 ms pause, $DP 18h 00h, the length word
// (2 words per row + 4), the 8 name bytes, a 50 ms pause, then per row the words
// (M, A) and (N, B) and a 5 ms pause; reads the 2-byte reply; sends $A5EB and $GB.
// Before the port is opened every row is checked: a row whose M or N lies outside
// 0..127, or whose A or B lies outside -255..255, would switch other electrodes
// than the protocol names; the job refuses it with a message naming the row and
// sends nothing.
class EraUploadJob final : public EraJob {
 public:
  EraUploadJob(SerialOpener opener, int port, std::string name, std::vector<EraUploadRow> rows,
               Prompt& prompt, EraLinkOptions options = {});

  // Whether the protocol command went out: from then on the switch's earlier
  // protocol is gone.
  bool ProtocolStarted() const { return started_; }
  // The rows the switch confirmed: it answers once, after the last row, so none
  // until that answer came and all of them after it.
  std::size_t Confirmed() const { return confirmed_; }

 private:
  bool Prepare() override;
  bool Advance(Clock::time_point until) override;
  std::string FailureNote() const override;

  std::string name_;
  std::vector<EraUploadRow> rows_;
  int stage_ = 0;
  std::size_t next_ = 0;
  std::size_t confirmed_ = 0;
  bool started_ = false;
};

// Why `rows` cannot be uploaded (no rows, more than one transfer holds, a number
// the switch cannot take), in the program's language; empty when they can.
std::string EraUploadRefusal(const std::vector<EraUploadRow>& rows);

// The text of the refusal of an upload row that the switch cannot take; empty
// when the row fits.
std::string EraRowRangeError(const EraUploadRow& row, std::size_t rowNumber);

// Downloads the stored records into the RUD data file `file`. On a harmonic
// switch the harmonic number is asked right after the handshake, before the switch
// starts sending, so that the question cannot overrun the port's buffer; an answer
// that is no integer 1..4 ends the job with nothing sent. The file appears only
// when every record was read (it is written beside the target and renamed over it
// at the end), then "Успешно выгружено n измерений" is shown and $GB sent.
// With `limits`, a record that cannot be (EraRecordCheck: the line lost or gained
// a byte, or the record names an electrode the table's cable lacks, which the
// message names) ends the job with "Error read" at once: no file. Every failure once
// the records were asked for says so after its message: how many were read and
// dropped, and that the switch keeps them. However a download ends once the switch
// took the handshake (refused, broken off, cancelled), the switch is sent $GB as a
// completed one sends it, unless the line itself failed: the switch leaves the
// exchange, keeps its records and answers the next download.
class EraDownloadJob final : public EraJob {
 public:
  EraDownloadJob(SerialOpener opener, int port, std::filesystem::path file, std::tm now,
                 Prompt& prompt, EraLinkOptions options = {},
                 std::optional<EraRecordLimits> limits = std::nullopt);

  const std::filesystem::path& file() const { return file_; }
  bool harmonic() const { return harmonic_; }

 private:
  bool Advance(Clock::time_point until) override;
  void Abandon() override;
  void Leave() override;
  std::string FailureNote() const override;
  bool AskHarmonicNumber();

  std::filesystem::path file_;
  std::tm now_;
  int stage_ = 0;
  bool harmonic_ = false;
  int harmonicNumber_ = 1;
  // The download command went out (or was being sent), and what was read is not in
  // the file yet.
  bool requested_ = false;
  std::optional<EraRecordDecoder> decoder_;
  std::optional<EraRecordCheck> check_;
  // The record that names an electrode off the cable, until the next one tells why.
  std::optional<EraRecordJudgement> offCable_;
  std::unique_ptr<AtomicFileWriter> writer_;
  std::string lines_;
};

// Integer text as the harmonic box takes it: leading blanks, an optional sign and
// decimal digits, nothing after them.
std::optional<int> ParseHarmonicNumber(std::string_view text);
// Why a typed harmonic number is refused (anything but a whole number 1 to 4), in
// the language of the texts shown, with the text typed.
std::string HarmonicNumberRefusal(std::string_view typed);

}  // namespace tarv
