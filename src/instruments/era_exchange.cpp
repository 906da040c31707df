/*
 * Runs two serial exchanges with the switch, sending a protocol and fetching stored records, as
 * state machines that Step moves on in slices of time. Until the handshake is over Step calls
 * Handshake, then the derived job's Advance, which keeps its own stage. Both return false while
 * they wait or once they have failed, so a stage must be able to be entered again where it left
 * off. Received bytes gather in one buffer that Await fills and Take or Consume empties. Every
 * failure passes through Fail, which fixes the order of telling the switch, closing the port and
 * dropping partial work.
 */
#include "instruments/era_exchange.h"

#include <algorithm>
#include <thread>

#include "instruments/era_link.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/int_text.h"
#include "platform/text_lines.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

// The upload waits this long both before the protocol command and after the name.
constexpr std::chrono::milliseconds kNamePause{50};
constexpr std::chrono::milliseconds kRowPause{5};
// Serves twice: as the most that one read asks for, and as the number of spent bytes Consume
// tolerates before it moves the rest of the buffer down.
constexpr std::size_t kReadAhead = 4096;
constexpr std::size_t kFlushBytes = 1 << 16;
// The length word counts 16-bit words: four of name and two per row.
constexpr std::size_t kMaxUploadRows = (0xFFFF - 4) / 2;

// The order matters: Step compares with kTalking and InExchange with kAwaitId, so a new phase must
// be placed by its position in the exchange.
enum Phase { kNotStarted, kAwaitHello, kAwaitId, kTalking };

}  // namespace

// ---------------------------------------------------------------- EraJob

EraJob::EraJob(SerialOpener opener, int port, Prompt& prompt, EraLinkOptions options)
    : prompt_(prompt), opener_(std::move(opener)), port_(port), options_(options) {}

// Neither Leave nor Abandon is called from here: destroying a running job closes the port but
// sends the switch nothing. Cancel does both.
EraJob::~EraJob() = default;

// The deadline is looked at only when a step reports no movement, so a step that got on is
// followed by another even past `until`. A failure changes state_, which ends the loop without
// waiting for the slice.
EraJobState EraJob::Step(std::chrono::milliseconds slice) {
  const auto until = Clock::now() + slice;
  while (state_ == EraJobState::Running) {
    const bool moved = phase_ < kTalking ? Handshake(until) : Advance(until);
    if (!moved && Clock::now() >= until) break;
  }
  return state_;
}

// This does not spin: while nothing can be done, each Step blocks inside Await or Pausing for up
// to its second.
EraJobState EraJob::Run() {
  while (Step(std::chrono::milliseconds(1000)) == EraJobState::Running) {
  }
  return state_;
}

// Leave comes before ClosePort because it writes to the open port. The state becomes Failed as
// after an error, so only the empty failure() tells a cancelled job from a failed one.
void EraJob::Cancel() {
  if (state_ != EraJobState::Running) return;
  if (link_) Leave();
  ClosePort();
  Abandon();
  failure_.clear();
  state_ = EraJobState::Failed;
}

bool EraJob::Handshake(Clock::time_point until) {
  switch (phase_) {
    case kNotStarted: {
      // Prepare has already called Fail when it returns false, so the job is over and the port was
      // never opened.
      if (!Prepare()) return false;
      link_ = opener_ ? opener_(port_) : nullptr;
      if (!link_) {
        Fail(EraText(kEraPortError));
        return false;
      }
      if (!SendHex(era_cmd::Hello)) return false;
      phase_ = kAwaitHello;
      return true;
    }
    case kAwaitHello: {
      if (!Await(2, until)) return false;
      std::vector<std::uint8_t> reply = Take(2);
      if (reply != HexToBytes(era_cmd::HelloReply)) {
        Fail(EraText(kEraNoConnection));
        return false;
      }
      // The same two bytes go back as the echo. phase_ advances only after both sends succeed, so
      // InExchange stays false if the identify command did not get out.
      if (!Send(reply) || !SendHex(era_cmd::Identify)) return false;
      phase_ = kAwaitId;
      return true;
    }
    case kAwaitId: {
      if (!Await(kEraIdLength + 4, until)) return false;
      std::vector<std::uint8_t> id = Take(kEraIdLength + 4);
      deviceId_.assign(id.begin(), id.begin() + kEraIdLength);
      // High byte first: 01h 2Ch gives 1 * 256 + 44 = 300 records. The last two of the bytes taken
      // are not used.
      storedCount_ = static_cast<std::uint16_t>(id[kEraIdLength] << 8 | id[kEraIdLength + 1]);
      phase_ = kTalking;
      return true;
    }
    default:
      return false;
  }
}

bool EraJob::Send(std::span<const std::uint8_t> bytes) {
  if (!link_ || !link_->Write(bytes, options_.writeTimeout)) {
    // Must be set before Fail, which calls Leave: SendLast sees the flag and does not try the dead
    // line for another whole write time-out.
    lineFailed_ = true;
    Fail(EraLinkFaultText(EraLinkFault::WriteFailed));
    return false;
  }
  lastActivity_ = Clock::now();  // an answer, if one is due, is due from now
  return true;
}

bool EraJob::SendHex(std::string_view hex) { return Send(HexToBytes(hex)); }

// Returns false both when the slice has run out and when the job has failed; callers just return,
// and Step tells the two apart by state_. Bytes already received stay buffered, so the next call
// goes on from them.
bool EraJob::Await(std::size_t n, Clock::time_point until, std::size_t want) {
  const std::size_t target = std::max(n, want);
  std::uint8_t buf[kReadAhead];
  while (in_.size() - inStart_ < n) {
    const auto now = Clock::now();
    // Silence is counted from the last byte sent or received, not from the start of this call, so
    // a long answer may take more than readTimeout in all as long as bytes keep coming.
    const auto silentUntil = lastActivity_ + options_.readTimeout;
    if (now >= silentUntil) {
      Fail(EraLinkFaultText(EraLinkFault::NoAnswer));
      return false;
    }
    const auto waitEnd = std::min(until, silentUntil);
    if (now >= waitEnd) return false;
    // Rounded up, since a remainder under a millisecond would otherwise become a wait of zero and
    // the loop would spin until the deadline.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(waitEnd - now);
    const std::size_t have = in_.size() - inStart_;
    // Never zero: the loop runs only while have < n, and target is at least n.
    const std::size_t ask = std::min(target - have, sizeof buf);
    LinkRead r = link_->Read({buf, ask}, wait);
    if (r.count > 0) {
      in_.insert(in_.end(), buf, buf + r.count);
      lastActivity_ = Clock::now();
    } else if (r.broken) {
      lineFailed_ = true;
      Fail(EraLinkFaultText(EraLinkFault::LineLost));
      return false;
    }
  }
  return true;
}

// The caller must have seen Await(n) return true; the size is not checked here.
std::vector<std::uint8_t> EraJob::Take(std::size_t n) {
  auto first = in_.begin() + static_cast<std::ptrdiff_t>(inStart_);
  std::vector<std::uint8_t> out(first, first + static_cast<std::ptrdiff_t>(n));
  Consume(n);
  return out;
}

// Moves the start offset instead of erasing each time, so taking many small records does not shift
// the buffer for every one. Spent bytes are erased once they exceed kReadAhead, which keeps the
// buffer from growing through a long download. Spans from Buffered() must not be used after this
// call.
void EraJob::Consume(std::size_t n) {
  inStart_ += n;
  if (inStart_ == in_.size()) {
    in_.clear();
    inStart_ = 0;
  } else if (inStart_ > kReadAhead) {
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inStart_));
    inStart_ = 0;
  }
}

std::span<const std::uint8_t> EraJob::Buffered() const {
  return std::span<const std::uint8_t>(in_).subspan(inStart_);
}

bool EraJob::Pausing(Clock::time_point until) {
  auto now = Clock::now();
  if (now >= pauseEnd_) return false;
  // Sleeps no further than the end of the slice; if the pause outlasts it, the result is true and
  // the caller returns to be stepped again.
  std::this_thread::sleep_until(std::min(until, pauseEnd_));
  return Clock::now() < pauseEnd_;
}

// Writes to the link directly rather than through Send, because Send reports a failure through
// Fail, and Fail is what leads here.
void EraJob::SendLast(std::string_view hex) {
  if (!link_ || lineFailed_) return;
  const std::vector<std::uint8_t> bytes = HexToBytes(hex);
  (void)link_->Write(bytes, options_.writeTimeout);
}

bool EraJob::InExchange() const { return phase_ >= kAwaitId; }

// The order is binding: Leave needs the open port, and FailureNote reads counters that Abandon
// therefore must leave alone. The state is set before the prompt appears, so a Step made while the
// message is up does nothing.
void EraJob::Fail(std::string message) {
  if (link_) Leave();
  ClosePort();
  Abandon();
  failure_ = std::move(message);
  if (std::string note = FailureNote(); !note.empty()) failure_ += "\n" + note;
  state_ = EraJobState::Failed;
  prompt_.Error(failure_);
}

void EraJob::Finish() {
  ClosePort();
  state_ = EraJobState::Done;
}

// ---------------------------------------------------------------- upload

std::vector<EraUploadRow> ReadEraUploadRows(std::string_view fileBytes) {
  std::vector<EraUploadRow> rows;
  LineReader reader(fileBytes);
  std::string_view line;
  arofintM ints;
  while (reader.Next(line)) {
    SplitInts(line, 0, ints);
    // Numbers after the fourth are ignored. The file order is A, B, M, N, while the wire takes M
    // with A and N with B.
    if (ints.size() < 4) continue;
    rows.push_back({ints[0], ints[1], ints[2], ints[3], reader.LineNumber()});
  }
  return rows;
}

// Reports only the first number out of range, looking at M, N, A, B in that order. The limits
// follow from PackEraWord, which masks without checking: M = 130 would go out as 130 & 7Fh = 2,
// and A = 300 as 300 & FFh = 44.
std::string EraRowRangeError(const EraUploadRow& row, std::size_t rowNumber) {
  const char* name = nullptr;
  int value = 0;
  const char* range = nullptr;
  if (row.M < 0 || row.M > 127) {
    name = "M", value = row.M, range = "0..127";
  } else if (row.N < 0 || row.N > 127) {
    name = "N", value = row.N, range = "0..127";
  } else if (row.A < -255 || row.A > 255) {
    name = "A", value = row.A, range = "-255..255";
  } else if (row.B < -255 || row.B > 255) {
    name = "B", value = row.B, range = "-255..255";
  } else {
    return {};
  }
  const std::string electrodes = "A " + std::to_string(row.A) + ", B " + std::to_string(row.B) + ", M " +
                                 std::to_string(row.M) + ", N " + std::to_string(row.N);
  if (MessageLanguage() == kLanguageEnglish) {
    return "Protocol line " + std::to_string(rowNumber) + " (" + electrodes + "): number " + name + " = " +
           std::to_string(value) + " is outside " + range +
           ", the switch would connect another electrode. The protocol was not loaded.";
  }
  return "Строка " + std::to_string(rowNumber) + " протокола (" + electrodes + "): номер " + name + " = " +
         std::to_string(value) + " вне пределов " + range +
         ", коммутатор переключил бы другой электрод. "
         "Протокол не загружен.";
}

EraUploadJob::EraUploadJob(SerialOpener opener, int port, std::string name,
                           std::vector<EraUploadRow> rows, Prompt& prompt, EraLinkOptions options)
    : EraJob(std::move(opener), port, prompt, options),
      name_(std::move(name)),
      rows_(std::move(rows)) {
  // Counts the member, since the constructor's `rows` parameter has been moved from by now.
  progress_.total = rows_.size();
}

std::string EraUploadRefusal(const std::vector<EraUploadRow>& rows) {
  // An empty protocol would replace what the switch holds with nothing.
  if (rows.empty()) return std::string(InUiLanguage(kEraNothingToUpload[0], kEraNothingToUpload[1]));
  // The limit is (65535 - 4) / 2 = 32765 rows, which gives a length word of 65534. One more row
  // would need 65536 and wrap to 0.
  if (rows.size() > kMaxUploadRows) {
    const std::string count = std::to_string(rows.size()), most = std::to_string(kMaxUploadRows);
    const int language = MessageLanguage();
    return WithCounts(language == kLanguageEnglish
                          ? "A protocol of %1 {%1:line|lines} does not fit into one transfer: at most %2 "
                            "{%2:line|lines}. The protocol was not loaded."
                          : "Протокол из %1 {%1:строки|строк|строк} не помещается в одну передачу: не больше %2 "
                            "{%2:строки|строк|строк}. Протокол не загружен.",
                      {count, most}, language);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // A fileLine of 0 means the row came from no file; its position counted from 1 is named
    // instead.
    std::string error = EraRowRangeError(r, r.fileLine ? r.fileLine : i + 1);
    if (!error.empty()) return error;
  }
  return {};
}

bool EraUploadJob::Prepare() {
  std::string refusal = EraUploadRefusal(rows_);
  if (refusal.empty()) return true;
  Fail(std::move(refusal));
  return false;
}

std::string EraUploadJob::FailureNote() const {
  // A refusal before the port was opened leaves the switch as it was: nothing to add.
  return started_ ? EraUploadLeftText(true, confirmed_, next_, rows_.size()) : std::string();
}

// Stage 0 only starts the pause, so that stage 1, which may be entered several times while
// waiting, does not start it anew.
bool EraUploadJob::Advance(Clock::time_point until) {
  switch (stage_) {
    case 0:
      StartPause(kNamePause);
      stage_ = 1;
      return true;
    case 1: {
      if (Pausing(until)) return false;
      // Ten rows give 2 * 10 + 4 = 24 words, sent as 00h 18h, high byte first.
      const std::size_t words = 2 * rows_.size() + 4;
      const std::uint8_t length[2] = {static_cast<std::uint8_t>(words >> 8),
                                      static_cast<std::uint8_t>(words & 0xFF)};
      const auto name = EraProtocolName(name_);
      // Set before the first byte goes out: if a write breaks off midway, the switch may already
      // have taken the command, and the failure note must not claim otherwise.
      started_ = true;
      if (!SendHex(era_cmd::Protocol) || !Send(length) || !Send(name)) return false;
      StartPause(kNamePause);
      stage_ = 2;
      return true;
    }
    case 2:
      // The pause after the name, then each row followed by its own pause.
      for (;;) {
        // Every row starts a pause, so this check also hands control back when the slice is over,
        // however many rows remain. The pause after the last row is waited out too before the
        // answer is read.
        if (Pausing(until)) return false;
        if (next_ == rows_.size()) break;
        const auto& r = rows_[next_];
        // A row with A 1, B 4, M 2, N 3 packs to 0401h and 0604h, so the bytes are 04h 01h 06h
        // 04h.
        const auto ma = PackEraWord(r.M, r.A);
        const auto nb = PackEraWord(r.N, r.B);
        const std::uint8_t bytes[4] = {ma[0], ma[1], nb[0], nb[1]};
        if (!Send(bytes)) return false;
        // Counted after the send succeeded, so a row whose write failed is reported as not sent.
        progress_.done = ++next_;
        StartPause(kRowPause);
      }
      stage_ = 3;
      return true;
    case 3:
      if (!Await(2, until)) return false;
      Take(2);  // the switch's answer is not examined
      // Set before the closing commands: if one of them fails, the note says that all rows were
      // confirmed and only the ending was lost.
      confirmed_ = rows_.size();
      if (!SendHex(era_cmd::ProtocolEnd) || !SendHex(era_cmd::End)) return false;
      Finish();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- download

std::string HarmonicNumberRefusal(std::string_view typed) {
  return UiLanguage() == kLanguageEnglish
             ? "The harmonic number must be a whole number from 1 to 4, and \"" + std::string(typed) + "\" was typed."
             : "Номер гармоники должен быть целым числом от 1 до 4, а введено «" + std::string(typed) + "».";
}

// Blank text leaves i at text.size(), where substr is still valid and yields an empty view.
std::optional<int> ParseHarmonicNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return ParseInt32(text.substr(i));
}

EraDownloadJob::EraDownloadJob(SerialOpener opener, int port, std::filesystem::path file,
                               std::tm now, Prompt& prompt, EraLinkOptions options,
                               std::optional<EraRecordLimits> limits)
    : EraJob(std::move(opener), port, prompt, options), file_(std::move(file)), now_(now) {
  // Without limits check_ stays empty and records are written as decoded, with no judgement.
  if (limits) check_.emplace(std::move(*limits));
}

void EraDownloadJob::Leave() {
  // The switch that took the handshake waits for the end of the exchange, as after
  // a download done; without it the next download's handshake goes unanswered.
  if (InExchange()) SendLast(era_cmd::End);
}

void EraDownloadJob::Abandon() {
  writer_.reset();  // removes the unfinished file beside the target
  lines_.clear();
}

std::string EraDownloadJob::FailureNote() const {
  // Before the command the switch was asked for nothing.
  return requested_ ? EraDownloadLeftText(progress_.done, progress_.total) : std::string();
}

// Blocks the step until the question is answered. No answer at all counts as 1, the value the box
// proposes.
bool EraDownloadJob::AskHarmonicNumber() {
  std::optional<std::string> answer = prompt_.InputText(EraText(kEraHarmonicCaption), "", "1");
  const std::string text = answer ? *answer : std::string("1");
  std::optional<int> k = ParseHarmonicNumber(text);
  if (!k || *k < 1 || *k > 4) {
    Fail(HarmonicNumberRefusal(text));
    return false;
  }
  harmonicNumber_ = *k;
  return true;
}

bool EraDownloadJob::Advance(Clock::time_point until) {
  switch (stage_) {
    case 0: {
      harmonic_ = IsHarmonicDevice(EraDeviceId());
      if (harmonic_ && !AskHarmonicNumber()) return false;
      decoder_.emplace(harmonic_, harmonicNumber_);
      // Opened before the download command, so a target that cannot be written ends the job before
      // the switch is asked for records. Commit is called on the failed writer only for its
      // message.
      writer_ = std::make_unique<AtomicFileWriter>(file_);
      if (!writer_->ok()) {
        Fail(writer_->Commit().message());
        return false;
      }
      const std::uint16_t n = StoredCount();
      progress_.total = n;
      // The count goes back high byte first with the top bit set: 300 is 012Ch and is sent as 81h
      // 2Ch.
      const std::uint8_t count[2] = {static_cast<std::uint8_t>(n >> 8 | 0x80),
                                     static_cast<std::uint8_t>(n & 0xFF)};
      // Set ahead of the send, so a command that failed halfway still gets the note about what was
      // read and what the switch keeps.
      requested_ = true;
      if (!SendHex(era_cmd::Download) || !Send(count)) return false;
      writer_->Write(EraDataFileOpening(EraDeviceId(), now_, harmonic_));
      stage_ = 1;
      return true;
    }
    case 1: {
      const std::size_t size = decoder_->RecordSize();
      // With no stored records the loop is skipped and the file gets just its opening.
      while (progress_.done < progress_.total) {
        const std::size_t left = (progress_.total - progress_.done) * size;
        // Needs one whole record but reads ahead up to what is still due, so many records can come
        // from one read. A partial record stays buffered for the next pass.
        if (!Await(size, until, std::min(left, kReadAhead))) return false;
        while (progress_.done < progress_.total && Buffered().size() >= size) {
          const EraRecordValues record = decoder_->Decode(Buffered().first(size));
          if (check_) {
            // While a record is held in offCable_, done has not moved, so this number still names
            // the held record and not the one just decoded.
            const std::size_t number = progress_.done + 1;
            if (offCable_) {
              // The record after one of another cable's: the records go on, or a byte
              // lost or gained inside that one shifted this one too.
              if (check_->GoesOn(record)) {
                const EraRecordJudgement& j = *offCable_;
                Fail(EraOffCableText(number, progress_.total, j.field, j.electrode, j.lowest, j.highest));
              } else {
                Fail(EraLinkFaultText(EraLinkFault::BrokenRecord, number, progress_.total));
              }
              return false;
            }
            const EraRecordJudgement j = check_->Judge(record);
            if (j.fault == EraRecordFault::OffCable) {
              // The last record has no successor to settle the question, so the cable is blamed at
              // once.
              if (number == progress_.total) {
                Fail(EraOffCableText(number, progress_.total, j.field, j.electrode, j.lowest, j.highest));
                return false;
              }
              // Told by the record after it; it is not counted as read.
              offCable_ = j;
              Consume(size);
              continue;
            }
            if (j.fault != EraRecordFault::None) {
              Fail(EraLinkFaultText(EraLinkFault::BrokenRecord, number, progress_.total));
              return false;
            }
          }
          lines_.append(FormatEraRecordLine(record, harmonic_));
          lines_.append("\r\n");
          // Only after the record was decoded and formatted: Decode reads from a span into the
          // buffer that this call may shift.
          Consume(size);
          ++progress_.done;
        }
        // Tested after each batch of buffered records, so the text may pass 64 KiB by what one
        // batch adds.
        if (lines_.size() >= kFlushBytes) {
          writer_->Write(lines_);
          lines_.clear();
        }
      }
      writer_->Write(lines_);
      lines_.clear();
      stage_ = 2;
      return true;
    }
    case 2: {
      // The file is completed before the switch is told the end, so a full disk or a refused
      // rename is reported while the exchange is still open.
      Status written = writer_->Commit();
      if (!written) {
        Fail(written.message());
        return false;
      }
      requested_ = false;  // the records are in the file: nothing read is lost from here on
      prompt_.Message(WithCounts(EraText(kEraDownloaded), {std::to_string(progress_.done)}, UiLanguage()));
      // If this send fails the job still ends as Failed, but with requested_ cleared no note
      // claims that the measurements were dropped.
      if (!SendHex(era_cmd::End)) return false;
      Finish();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tarv
