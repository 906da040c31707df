/*
 * Measures protocol rows on the VIV-IRO instrument, tests electrode grounding and replays raw
 * record files. To measure a row, its electrodes and current are first copied into the tab's
 * lists; the button handlers then read those lists to switch on the generator, start pulses, test
 * the load and register a recording, in that order. The evaluated result goes back into the survey
 * row. Device commands are started and then polled until they end. The tab and the run window work
 * through a RunWindowState passed by reference, which carries the stop flag, the raw file and the
 * status texts.
 */
#include "instruments/viviro_measurement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "instruments/switch_modes.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/protocol_edit.h"
#include "model/protocol_table.h"
#include "model/solvers.h"
#include "platform/file_io.h"
#include "platform/rounding.h"
#include "platform/ui_language.h"

namespace tarv {

namespace {

constexpr std::chrono::milliseconds kPoll{50};
constexpr int kLoadTestStarts = 16;
constexpr int kLoadTestPolls = 255;  // 12.75 s
constexpr int kRegistrationGainType = 2;
constexpr double kLiveSampleRate = 20000.0;

// The list index that shows electrode number `label`, or 0 when it is not one of
// 1..count.
int ListIndexOf(double label, int count) {
  // The label must be a whole number: 2.5 rounds to something other than itself and gives 0. With
  // 48 electrodes, label 48 gives 48 and label 49 gives 0. As 0 is also the list position for no
  // electrode, a caller must tell the two cases apart itself.
  const auto k = RoundToInt32(label);
  if (!k || static_cast<double>(*k) != label || *k < 1 || *k > count) return 0;
  return *k;
}

std::string ElectrodeNumberText(double label) { return FloatToStrDigits(label, 0, 1); }

// The electrodes of a row as the protocol grid names them.
std::string RowElectrodesText(const SurveyModel& model, const MeasurementRow& r) {
  std::string out;
  const char* names[] = {"A", "B", "M", "N"};
  const int columns[] = {col::A, col::B, col::M, col::N};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t e = r.Int(columns[k]);
    if (k > 0) out += ", ";
    out += std::string(names[k]) + " " +
           (model.IsElectrodeIndex(e) ? ElectrodeNumberText(model.ElectrodeAt(e).label) : std::string("-"));
  }
  return out;
}

// The reason alone, or empty.
std::string RowProblemReason(const SurveyModel& model, const MeasurementRow& r, int electrodeCount,
                             int currentCount) {
  // The checks run in a fixed order and the first failure is the one reported: both current
  // electrodes absent, then A, B, M and N in turn, then the current. MeasureRow applies the same
  // limits when it measures, so a change to one needs the other changed with it.
  const bool english = UiLanguage() == kLanguageEnglish;
  auto noSuchNumber = [&](double label) {
    const std::string n = ElectrodeNumberText(label);
    // A count of zero or less means that the number of electrodes is not known, so the text gives
    // no upper limit.
    if (electrodeCount > 0) {
      const std::string range = "1…" + std::to_string(electrodeCount);
      return english ? "the instrument has no electrode " + n + " (its electrodes are " + range + ")"
                     : "у прибора нет электрода " + n + " (его электроды " + range + ")";
    }
    return english ? "the instrument has no electrode " + n + " (it numbers its electrodes from 1)"
                   : "у прибора нет электрода " + n + " (он нумерует электроды с 1)";
  };
  auto onList = [&](double label) {
    // The same test as ListIndexOf, except that without a known count the upper limit is dropped.
    const auto k = RoundToInt32(label);
    return k && static_cast<double>(*k) == label && *k >= 1 && (electrodeCount <= 0 || *k <= electrodeCount);
  };
  const bool noA = r.Int(col::A) == -1, noB = r.Int(col::B) == -1;
  if (noA && noB) return english ? "it has neither A nor B" : "в ней нет ни A, ни B";
  for (int column : {col::A, col::B, col::M, col::N}) {
    const std::int32_t e = r.Int(column);
    const bool current = column == col::A || column == col::B;
    // An index of -1 marks a current electrode that is absent on purpose. One of A and B may be
    // so; receivers have no such exception and fail the index check below.
    if (current && e == -1) continue;
    const char* name = column == col::A ? "A" : column == col::B ? "B" : column == col::M ? "M" : "N";
    if (!model.IsElectrodeIndex(e)) {
      return english ? std::string("it has no electrode ") + name : std::string("в ней нет электрода ") + name;
    }
    const elecrec& el = model.ElectrodeAt(e);
    // Only receivers are refused for being remote. A current electrode with the remote flag goes
    // on to the number check like any other.
    if (!current && el.remote != 0) {
      return english ? std::string("receiver ") + name + " is a remote electrode, which the instrument does not switch"
                     : std::string("приёмный электрод ") + name + " удалённый, прибор его не коммутирует";
    }
    if (!onList(el.label)) return noSuchNumber(el.label);
  }
  const std::int32_t current = r.Int(col::Current);
  if (current < 0 || current >= currentCount) {
    return english ? "its current is not in the instrument's list of currents"
                   : "её тока нет в списке токов прибора";
  }
  return {};
}

// An evaluation that could not be made is said so, with its reason; the row stays
// unmeasured. No stacked window: the frequency is too high, however long the record.
void ReportEvaluation(const RecordingEvaluation& ev, SgdMessageSink& messages, Prompt& prompt) {
  if (!ev.ok) messages.Raise(ev.window.M < 1 ? kSgdErrFrequencyTooHigh : kSgdErrTooShort);
  if (ev.trendSingular)
    prompt.Message(InUiLanguage(kGaussjSingularMessageRu, kGaussjSingularMessage));
}

}  // namespace

GroundingColour GroundingBarColour(double ohms) {
  // The limits are inclusive: 10000 ohms is already red and 5000 already blue, while 4999 stays
  // black.
  if (ohms >= 10000.0) return GroundingColour::Red;
  if (ohms >= 5000.0) return GroundingColour::Blue;
  return GroundingColour::Black;
}

std::vector<GroundingBar> GroundingBars(const arofdoubleM& logs, const ararofdoubleM& g) {
  std::vector<GroundingBar> bars;
  for (std::size_t j = 0; j < logs.size(); ++j) {
    // The solver's zero for an electrode no measurement ties is no resistance.
    if (j < g.size() && j < g[j].size() && g[j][j] == 0.0) continue;
    // The solver works in natural logarithms, so a solution of about 6.908 becomes a bar of about
    // 1000 ohms. Bars are numbered from 1 by position, and a skipped electrode leaves a gap rather
    // than moving the later ones down.
    const double ohms = std::exp(logs[j]);
    bars.push_back({static_cast<double>(j + 1), ohms, GroundingBarColour(ohms)});
  }
  return bars;
}

std::vector<GroundingBar> GroundingFromData(const SurveyModel& model) {
  const std::size_t m = model.Electrodes.size();
  if (m == 0) return {};
  // Sets up least-squares equations for the logarithm of each electrode's resistance. A row with
  // both A and B says that the mean of their two logarithms equals that of the measured value, so
  // the measured value is taken as a geometric mean: electrodes of 1000 and 4000 ohms would show
  // 2000 as a pair.
  ararofdoubleM g(m, arofdoubleM(m, 0.0));
  arofdoubleM h(m, 0.0);
  for (const MeasurementRow& row : model.Measurements) {
    const double r = row[col::LineResistance];
    // Rows never load-tested hold MissingValue, which is no resistance.
    if (!IsValid(r) || !std::isfinite(r) || !(r > kGroundingMinResistance)) continue;
    const std::int32_t a = row.Int(col::A);
    const std::int32_t b = row.Int(col::B);
    const bool hasA = model.IsElectrodeIndex(a);
    const bool hasB = model.IsElectrodeIndex(b);
    // An absent electrode (-1) is allowed here, but another index that fits no electrode drops the
    // whole row. Treating it as absent would put the pair's resistance on one electrode alone.
    if ((!hasA && a != -1) || (!hasB && b != -1)) continue;  // no electrode of this survey
    const double lr = std::log(r);
    if (hasA && hasB) {
      const auto ua = static_cast<std::size_t>(a);
      const auto ub = static_cast<std::size_t>(b);
      g[ua][ua] += 0.5;
      g[ua][ub] += 0.5;
      g[ub][ua] += 0.5;
      g[ub][ub] += 0.5;
      h[ua] += lr;
      h[ub] += lr;
    } else if (hasA || hasB) {
      // With one end absent, the measured logarithm belongs entirely to the electrode that is
      // there, hence the full weight of 1 instead of two halves.
      const auto e = static_cast<std::size_t>(hasA ? a : b);
      g[e][e] += 1.0;
      h[e] += lr;
    }
  }
  arofdoubleM x;
  SvdSolve(g, h, x);
  return GroundingBars(x, g);
}

// ---- VIV-IRO tab ----

VivIroTab::VivIroTab(CommandSGD& device, TickSource& clock, SurveyModel& model, Prompt& prompt,
                     SgdMessageSink& messages, RunWindowState& run, VivIroHooks hooks)
    : device_(device),
      clock_(clock),
      model_(model),
      prompt_(prompt),
      messages_(messages),
      run_(run),
      hooks_(std::move(hooks)),
      tables_(SwitchModeTablesFor(kSwitchUniversal)) {
  // The lists start at the defaults of the universal mode, whose tables the constructor has just
  // loaded. The frequency and current indices used below are positions in these same tables.
  c_.ComboBox5 = tables_.DefaultFrequencyIndex;
  c_.ComboBox15 = tables_.DefaultCurrentIndex;
}

int VivIroTab::WaitResult(int maxPolls) {
  // A negative limit waits for as long as the device reports running. When a limit runs out, the
  // code returned is normally still kSgdRunning, so callers compare with kSgdDone and treat a
  // timeout like a failure.
  for (int polls = 0; device_.SgdResultCode() == kSgdRunning; ++polls) {
    if (maxPolls >= 0 && polls >= maxPolls) break;
    clock_.Sleep(kPoll);
  }
  return device_.SgdResultCode();
}

void VivIroTab::abcToolbarButton2Click() {
  // The button's image doubles as the connection state, so a second click does nothing. It changes
  // only after the device reports success; a failed connection leaves the buttons and lists as
  // they were.
  if (c_.abcToolbarButton2.imageIndex == kImageConnected) return;
  if (!device_.SgdConnect()) return;
  if (WaitResult() != kSgdDone) return;
  deviceElectrodeCount_ = device_.ElectrodeCount();
  c_.abcToolbarButton2.imageIndex = kImageConnected;
  c_.abcToolbarButton2.caption = Message(49);
  c_.abcToolbarButton4.enabled = true;
  c_.abcToolbarButton6.enabled = true;
  c_.abcToolbarButton7.enabled = true;
  for (ListState* list : {&c_.ComboBox16, &c_.ComboBox17, &c_.ComboBox18, &c_.ComboBox19}) {
    // Item 0 stands for no numbered electrode and item k for electrode k, so a list index can be
    // used directly as an electrode number. With 48 electrodes each list has 49 items. MeasureRow
    // and the raw record header both depend on this layout.
    list->items.assign(1, Message(50));
    for (int k = 1; k <= deviceElectrodeCount_; ++k) list->items.push_back(std::to_string(k));
    list->itemIndex = 0;
  }
  c_.SpinEdit1 = deviceElectrodeCount_;
  c_.SpinEdit1Enabled = false;
}

void VivIroTab::SetPulsesStopped() {
  // Changes the button only and sends nothing to the device. The run window reads this image to
  // decide whether pulses still have to be stopped.
  c_.abcToolbarButton3.imageIndex = kImagePulsesStopped;
  c_.abcToolbarButton3.caption = Message(52);
}

void VivIroTab::abcToolbarButton4Click() {
  if (!GeneratorOn()) {
    // The button changes only once the device has finished the command. After a refusal or an
    // error it keeps showing the former state, and the next click tries the same command again.
    if (!device_.SgdGeneratorOn() || WaitResult() != kSgdDone) return;
    c_.abcToolbarButton4.imageIndex = kImageGeneratorOn;
    c_.abcToolbarButton4.caption = Message(53);
    c_.abcToolbarButton3.enabled = true;
    return;
  }
  if (!device_.SgdGeneratorOff() || WaitResult() != kSgdDone) return;
  c_.abcToolbarButton4.imageIndex = kImageGeneratorOff;
  c_.abcToolbarButton4.caption = Message(54);
  // The generator is off by now, so the device may refuse this stop. The refusal branch of the
  // pulse handler then checks the last device state and resets the button if no pulses run. The
  // pulse button is disabled afterwards, since pulses need the generator.
  if (PulsesRunning()) abcToolbarButton3Click();
  c_.abcToolbarButton3.enabled = false;
}

void VivIroTab::abcToolbarButton3Click() {
  if (!PulsesRunning()) {
    if (c_.ComboBox15 < 0 || c_.ComboBox15 >= tables_.CurrentCount()) return;
    const int index = c_.ComboBox15;
    // The table counts currents from 0 and the device command from 1, so list index 2 goes out as
    // 3. The index is held in a local variable, so the current stored after the wait belongs to
    // the command that was sent.
    if (!device_.SgdStartGenerator(index + 1, c_.ComboBox5, c_.RadioGroup1 == 0)) return;
    generatorCurrentIndex_ = index;
    if (WaitResult() != kSgdDone) return;
    generatorCurrent_ = tables_.CurrentList[static_cast<std::size_t>(index)];
    c_.abcToolbarButton3.imageIndex = kImagePulsesRunning;
    c_.abcToolbarButton3.caption = Message(51);
    return;
  }
  if (!device_.SgdStopGenerator()) {
    // A stop is refused when the pulses are not running (or the generator is off):
    // the button must not go on saying they run.
    if (!device_.LastState().Running()) SetPulsesStopped();
    return;
  }
  if (WaitResult() != kSgdDone) return;
  SetPulsesStopped();
}

void VivIroTab::StopPulsesIfRunning() {
  if (PulsesRunning()) abcToolbarButton3Click();
}

bool VivIroTab::MeasureLoadResistance(double& resistance) {
  // Returns true when the load is not good, either because nothing was measured or because the
  // current did not settle, and false after a good test. The argument is written only when there
  // are values; the outcome is also kept in lastLoadResistance_, which the grounding test reads.
  int a = c_.ComboBox16.itemIndex;
  int b = c_.ComboBox17.itemIndex;
  // An absent electrode has to go out in the first position. Lists showing A 5 and B none become a
  // = remote, b = 5; A none and B 5 give the same command. The registration below orders its
  // electrodes in the same way.
  if (b == 0) std::swap(a, b);
  if (a == 0) a = kSgdRemoteElectrode;
  bool started = false;
  // A refused start is tried again at once, up to 16 times in all. If none succeeds, the values
  // stay empty and the case is handled like a test that timed out.
  for (int attempt = 0; attempt < kLoadTestStarts && !started; ++attempt) {
    started = device_.SgdLoadTest(a, b);
  }
  std::optional<CommandSGD::LoadValues> values;
  if (started && WaitResult(kLoadTestPolls) == kSgdDone) values = device_.LoadTestValues();
  if (!values) {
    // A test that measured nothing leaves no resistance behind, not an older one.
    loadTestFailed_ = true;
    lastLoadResistance_ = MissingValue;
    return true;
  }
  // A current that never settled ends the test "done" too, but not well: the
  // pause option must be able to ask.
  loadTestFailed_ = !values->stabilised;
  lastLoadResistance_ = values->resistance;
  resistance = values->resistance;
  c_.Label34 = Message(62) + FloatToStrDigits(values->voltage, 0, 1) + Message(63);
  c_.Label35 = Message(64) + FloatToStrDigits(values->resistance, 0, 1) + Message(65);
  return loadTestFailed_;
}

void VivIroTab::WriteRawRecord() {
  if (!c_.CheckBox19 || !run_.rawFile.IsOpen()) return;
  RawRecordHeader h;
  // The header takes the list positions as they are, with 0 for no electrode, and thus counts
  // electrodes from 1. The replay subtracts one to reach the row's own indices.
  h.a = c_.ComboBox16.itemIndex;
  h.b = c_.ComboBox17.itemIndex;
  h.m = c_.ComboBox18.itemIndex;
  h.n = c_.ComboBox19.itemIndex;
  h.currentIndex = generatorCurrentIndex_;
  h.frequencyIndex = c_.ComboBox5;
  Status s = run_.rawFile.Append(EncodeRawRecord(h, vdata_.voltage, vdata_.current));
  // A failed write is reported, but the recording in memory is still evaluated and can still fill
  // the row.
  if (!s) prompt_.Message(s.message());
}

bool VivIroTab::abcToolbarButton6Click() {
  // An index outside its table stops the run, as a device failure does. A recording that was made
  // but could not be evaluated also returns false, yet leaves the stop flag alone, so that a run
  // can go on to the next row.
  if (c_.ComboBox5 < 0 || c_.ComboBox5 >= tables_.FrequencyCount() || c_.ComboBox13 < 0 ||
      c_.ComboBox13 >= static_cast<int>(kStackCounts.size())) {
    run_.stopFlag = true;
    return false;
  }
  const double f = tables_.FrequencyList[static_cast<std::size_t>(c_.ComboBox5)];
  const int stacks = kStackCounts[static_cast<std::size_t>(c_.ComboBox13)];
  // The recording must hold the chosen number of periods: 10 stacks at 5 Hz would need 10 * 20000
  // / 5 = 40000 samples, or 2 seconds. A count that cannot be represented becomes 0.
  const std::int64_t n = RoundToInt64(stacks * kLiveSampleRate / f).value_or(0);

  int a = c_.ComboBox16.itemIndex;
  int b = c_.ComboBox17.itemIndex;
  if (b == 0) std::swap(a, b);
  if (a == 0) a = kSgdRemoteElectrode;
  if (!device_.SgdMeasure(a, b, c_.ComboBox18.itemIndex, c_.ComboBox19.itemIndex,
                          kRegistrationGainType, n) ||
      WaitResult() != kSgdDone) {
    run_.stopFlag = true;
    return false;
  }

  CommandSGD::Samples samples = device_.TakeSamples();
  // Starting from an empty record keeps results of the previous recording out of this one. The
  // sample arrays are moved, so the local copy must not be used afterwards.
  vdata_ = vdata{};
  vdata_.dt = kSgdSampleInterval;
  vdata_.voltage = std::move(samples.voltage);
  vdata_.current = std::move(samples.current);
  vdata_.time.resize(vdata_.voltage.size());
  for (std::size_t i = 0; i < vdata_.time.size(); ++i) {
    // Multiplying by the index, rather than adding the interval up, keeps rounding errors from
    // growing along the record.
    vdata_.time[i] = static_cast<double>(i) * vdata_.dt;
  }
  // Header and samples go to the raw file together, once the recording succeeded.
  WriteRawRecord();
  // Converts amperes to milliamperes and has to be set before the evaluation. MeasureRow later
  // takes U, U/I and quality from this same record.
  vdata_.I = generatorCurrent_ * 1000.0;
  evaluation_ = ProcessRecording(vdata_, f);
  // The recording is shown even when its evaluation failed, and before any message, so the user
  // can see the curve the message is about.
  if (hooks_.recordingShown) hooks_.recordingShown(vdata_, evaluation_);
  Hook(hooks_.processMessages);
  ReportEvaluation(evaluation_, messages_, prompt_);
  return evaluation_.ok;
}

std::string VivIroRowProblem(const SurveyModel& model, std::size_t row, int electrodeCount,
                             int currentCount) {
  // An empty text is also returned for a row past the end, so it does not prove that the row
  // exists.
  if (row >= model.Measurements.size()) return {};
  const MeasurementRow& r = model.Measurements[row];
  const std::string reason = RowProblemReason(model, r, electrodeCount, currentCount);
  if (reason.empty()) return {};
  const std::string what = std::to_string(row + 1) + " (" + RowElectrodesText(model, r) + ")";
  return UiLanguage() == kLanguageEnglish ? "Row " + what + " cannot be measured: " + reason + "."
                                          : "Строку " + what + " нельзя измерить: " + reason + ".";
}

std::string VivIroUnmeasurableRows(const SurveyModel& model, int electrodeCount, int currentCount) {
  constexpr std::size_t kListed = 10;
  const bool english = UiLanguage() == kLanguageEnglish;
  std::size_t marked = 0;
  std::size_t found = 0;
  std::string lines;
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
    const MeasurementRow& r = model.Measurements[i];
    if (r[col::Selected] == 0.0) continue;
    ++marked;
    const std::string reason = RowProblemReason(model, r, electrodeCount, currentCount);
    if (reason.empty()) continue;
    // Counting goes on past the ten rows that are listed, so the heading stays correct: with 25
    // marked rows of which 13 are bad, it says 13 of 25, followed by ten lines and a note of 3
    // more.
    if (++found <= kListed) {
      lines += "\n" + std::string(english ? "row " : "строка ") + std::to_string(i + 1) + " (" +
               RowElectrodesText(model, r) + "): " + reason;
    }
  }
  if (found == 0) return {};
  if (found > kListed) {
    const std::string more = std::to_string(found - kListed);
    lines += english ? "\n… and " + more + " more" : "\n… и ещё " + more;
  }
  const std::string count = std::to_string(found), of = std::to_string(marked);
  return (english ? "Rows marked for measuring that cannot be measured (" + count + " of " + of + "):"
                  : "Строки, отмеченные для измерения, которые нельзя измерить (" + count + " из " + of + "):") +
         lines;
}

bool CableNumberedFromZero(const elecarray& electrodes) {
  bool any = false;
  double lowest = 0.0;
  for (const elecrec& e : electrodes) {
    // Remote electrodes do not count, as their numbers say nothing about the cable. An empty list,
    // or one with remote electrodes alone, gives false, and so does a cable whose lowest number is
    // negative.
    if (e.remote != 0) continue;
    if (!any || e.label < lowest) lowest = e.label;
    any = true;
  }
  return any && lowest == 0.0;
}

void NumberCableFromOne(elecarray& electrodes) {
  // Remote electrodes move up as well, which keeps all numbers distinct: a cable 0 to 47 with a
  // remote electrode 48 becomes 1 to 48 with 49. Protocol rows refer to electrodes by position,
  // not by label, so they need no change.
  for (elecrec& e : electrodes) e.label += 1.0;
}

std::string NumberCableFromOneQuestion(std::size_t switched) {
  const std::string n = std::to_string(switched);
  return UiLanguage() == kLanguageEnglish
             ? "The cable's electrodes are numbered from 0, while the VIV-IRO instrument numbers its electrodes "
               "from 1: rows with electrode 0 cannot be measured. Number the cable 1…" +
                   n + "?"
             : "Электроды косы пронумерованы с 0, а прибор VIV-IRO нумерует электроды с 1: строки с электродом 0 "
               "измерить нельзя. Перенумеровать косу 1…" +
                   n + "?";
}

bool OfferNumberingFromOne(elecarray& electrodes, Prompt& prompt) {
  // True is returned only when the labels were really changed. A cable that does not start at 0
  // causes no question.
  if (!CableNumberedFromZero(electrodes)) return false;
  const auto switched = static_cast<std::size_t>(
      std::count_if(electrodes.begin(), electrodes.end(), [](const elecrec& e) { return e.remote == 0; }));
  if (!prompt.YesNo(NumberCableFromOneQuestion(switched))) return false;
  NumberCableFromOne(electrodes);
  return true;
}

bool MarkedRowsNeedNumberingFromOne(const SurveyModel& model) {
  // Narrower than the cable test alone: the answer is true only if a marked row really uses the
  // switched electrode labelled 0. Absent electrodes are passed over.
  if (!CableNumberedFromZero(model.Electrodes)) return false;
  for (const MeasurementRow& r : model.Measurements) {
    if (r[col::Selected] == 0.0) continue;
    for (int column : {col::A, col::B, col::M, col::N}) {
      const std::int32_t e = r.Int(column);
      if (!model.IsElectrodeIndex(e)) continue;
      const elecrec& el = model.ElectrodeAt(e);
      if (el.remote == 0 && el.label == 0.0) return true;
    }
  }
  return false;
}

bool ProtocolDoubleClickMeasures(const MeasurementRow& row, int gridColumn) {
  // In the eta column a double click measures only while the row has no measured values; in the
  // other columns it measures in either case.
  return gridColumn != pcol::Eta || !HasMeasuredValues(row);
}

std::string ReplayOverMeasuredRowsQuestion(std::size_t rows) {
  const std::string n = std::to_string(rows);
  if (MessageLanguage() == kLanguageEnglish) {
    return "The file's records are for " + n + " " + std::string(CountForm(rows, "row|rows", kLanguageEnglish)) +
           " measured already. Replace " + (rows == 1 ? "its" : "their") +
           " measured values (U, I, rho, eta, IP windows) with the file's?";
  }
  return "Записи файла относятся к " + n + " уже " +
         std::string(CountForm(rows, "измеренной строке|измеренным строкам|измеренным строкам", kLanguageRussian)) +
         ". Заменить " + (rows == 1 ? "её" : "их") + " измеренные значения (U, I, ρк, ηк, окна ВП) значениями файла?";
}

bool VivIroTab::MeasureRow(std::size_t row, bool chosen) {
  const MeasurementRow& r = model_.Measurements.at(row);
  // A false result means that the row was not written, for whatever reason; the stop flag tells
  // separately whether the run should end. A row the user has chosen needs no mark, and the
  // question about existing values is skipped because RunMeasurements has asked it already.
  if (!chosen && r[col::Selected] == 0.0) return false;

  const int count = deviceElectrodeCount_;
  // A current electrode that the lists cannot show is not measured at all, rather
  // than measured as a remote one.
  auto currentElectrode = [&](int column, int& index) {
    const std::int32_t e = r.Int(column);
    if (e == -1) {
      index = 0;
      return true;
    }
    if (!model_.IsElectrodeIndex(e)) return false;
    index = ListIndexOf(model_.ElectrodeAt(e).label, count);
    return index != 0;
  };
  auto receiver = [&](int column) {
    const std::int32_t e = r.Int(column);
    // Here 0 covers a missing, a remote and an unlisted receiver alike, since each of them makes
    // the row unmeasurable.
    if (!model_.IsElectrodeIndex(e)) return 0;
    const elecrec& el = model_.ElectrodeAt(e);
    return el.remote != 0 ? 0 : ListIndexOf(el.label, count);
  };
  int a = 0;
  int b = 0;
  if (!currentElectrode(col::A, a) || !currentElectrode(col::B, b)) return false;
  const int m = receiver(col::M);
  const int n = receiver(col::N);
  const std::int32_t current = r.Int(col::Current);
  if (current < 0 || current >= tables_.CurrentCount()) return false;
  const bool measurable = !((a == 0 && b == 0) || m == 0 || n == 0);
  // Asked before anything is switched: a stray click must not replace a
  // measurement, and a stray Enter keeps it too.
  if (!chosen && measurable && HasMeasuredValues(r) && !prompt_.YesNoKeepByDefault(MeasuredRowMeasureQuestion(row))) {
    run_.stopFlag = true;
    return false;
  }

  // The load test and the registration take their electrodes from these lists, not from arguments,
  // so the lists must be set first. They are also set for a row that turns out not to be
  // measurable, which lets the window show it.
  c_.ComboBox16.itemIndex = a;
  c_.ComboBox17.itemIndex = b;
  c_.ComboBox18.itemIndex = m;
  c_.ComboBox19.itemIndex = n;
  c_.ComboBox15 = current;
  if (!measurable) return false;

  // The generator comes first, because the pulse handler relies on it. Both handlers are toggles,
  // so the checks keep a running generator or running pulses from being switched off.
  if (!GeneratorOn()) abcToolbarButton4Click();
  if (!PulsesRunning()) abcToolbarButton3Click();

  for (;;) {
    double resistance = 0.0;
    // A good test leaves the loop, and so does a bad one when the pause option is off. Otherwise
    // Yes lowers the current by one step and tests again, No measures regardless, and Cancel stops
    // the run. Starting at index 2 with tests that stay bad, the user is asked at 2 and at 1; at 0
    // the row is given up without a question.
    if (!MeasureLoadResistance(resistance) || !c_.CheckBox15) break;
    if (c_.ComboBox15 == 0) return false;  // no lower current left
    const Prompt::Answer answer = prompt_.YesNoCancel(Message(61));
    if (answer == Prompt::Answer::Cancel) {
      StopPulsesIfRunning();
      run_.stopFlag = true;
      return false;
    }
    if (answer == Prompt::Answer::No) break;
    // The current is sent only when pulses start, so they must be stopped before the lower index
    // can take effect.
    StopPulsesIfRunning();
    --c_.ComboBox15;
    if (!PulsesRunning()) abcToolbarButton3Click();
  }

  // A failed registration leaves the row as it was.
  if (!abcToolbarButton6Click()) return false;

  MeasurementRow& w = model_.Measurements.at(row);
  // All of the last measurement goes, never a part: the chargeability and IP windows
  // of an earlier one would stand beside this one's U/I (a current read from a file
  // too; this one is measured with the list's current).
  ClearRowMeasurement(w);
  w[col::UI] = vdata_.UI;
  w[col::U] = vdata_.U;
  // This is the current really used, which may be lower than the planned one: a row planned at
  // index 3 and lowered twice is stored with 1.
  w[col::Current] = generatorCurrentIndex_;
  w[col::LineResistance] = lastLoadResistance_;
  // Removing the mark keeps a measured row from being taken again by a later pass over the marked
  // rows.
  w[col::Selected] = 0.0;
  w[col::Weight] = vdata_.quality;
  // Works on the row in the model, so the new values and the current index are written first. The
  // grid is refreshed last and thus shows the finished row.
  ComputeRowGeometry(row, model_, tables_.CurrentList);
  model_.MarkDataChanged();
  if (hooks_.refreshProtocolRow) hooks_.refreshProtocolRow(row);
  return true;
}

std::optional<std::vector<GroundingBar>> VivIroTab::SpeedButton23Click(int switchMode,
                                                                       bool vivIroVariant) {
  // No value means that the test does not apply in this mode or variant, while an empty list means
  // that it applies but has no bars to show. Without a connection, the resistances stored in the
  // rows are used instead.
  if (switchMode != kSwitchUniversal || !vivIroVariant) return std::nullopt;
  if (Connected()) return TestGroundingLive();
  return GroundingFromData(model_);
}

std::vector<GroundingBar> VivIroTab::TestGroundingLive() {
  const int n = deviceElectrodeCount_;
  if (n < 1) return {};
  const auto un = static_cast<std::size_t>(n);
  ararofdoubleM g(un, arofdoubleM(un, 0.0));
  arofdoubleM h(un, 0.0);
  // The test takes over a second a pair: it says so from its start, with the share
  // of the pairs done while each one is measured.
  if (hooks_.groundingProgress) hooks_.groundingProgress(0, n - 1);
  // The lowest current is chosen before pulses start, because a later change of the list would not
  // reach pulses already running.
  c_.ComboBox15 = 0;
  if (!GeneratorOn()) abcToolbarButton4Click();
  if (!PulsesRunning()) abcToolbarButton3Click();
  // Neighbouring electrodes are tested in pairs 1-2, 2-3 and so on, so 48 electrodes need 47
  // tests. Pulses are stopped after every pair and started again for the next one.
  for (int k = 1; k <= n - 1; ++k) {
    if (!PulsesRunning()) abcToolbarButton3Click();
    c_.ComboBox16.itemIndex = k;
    c_.ComboBox17.itemIndex = k + 1;
    c_.ComboBox18.itemIndex = 0;
    c_.ComboBox19.itemIndex = 0;
    // Together with the pause after the test this adds 1.2 seconds a pair, or 56.4 seconds for 47
    // pairs, on top of the tests themselves.
    clock_.Sleep(std::chrono::milliseconds(700));
    double ignored = 0.0;
    // The return value is not needed: a test without a result leaves MissingValue in
    // lastLoadResistance_, and the check below skips that pair.
    MeasureLoadResistance(ignored);
    clock_.Sleep(std::chrono::milliseconds(500));
    StopPulsesIfRunning();
    if (hooks_.groundingProgress) hooks_.groundingProgress(k, n - 1);
    // A pair without a measured resistance says nothing about its electrodes; one
    // whose current never settled counts with the instrument's high resistance.
    const double r = lastLoadResistance_;
    if (r == MissingValue || !(r > 0.0) || !std::isfinite(r)) continue;
    const auto i = static_cast<std::size_t>(k - 1);
    const auto j = static_cast<std::size_t>(k);
    // Inner electrodes belong to two pairs and ends to one, so with three electrodes and both
    // pairs measured the diagonal is 0.5, 1.0, 0.5. An electrode whose pairs were both skipped
    // keeps 0 and gets no bar.
    g[i][i] += 0.5;
    g[i][j] += 0.5;
    g[j][i] += 0.5;
    g[j][j] += 0.5;
    h[i] += std::log(r);
    h[j] += std::log(r);
  }
  arofdoubleM x;
  // Pairs in a chain do not fix the values completely: raising and lowering the logarithms in turn
  // by the same amount leaves every pair's mean unchanged. The matrix is therefore singular, which
  // is why singular value decomposition is used here.
  SvdSolve(g, h, x);
  return GroundingBars(x, g);
}

// ---- run window ----

MeasurementRun::MeasurementRun(VivIroTab& tab, RunWindowState& run, SurveyModel& model,
                               Prompt& prompt, SgdMessageSink& messages,
                               std::filesystem::path folder, VivIroHooks hooks)
    : tab_(tab),
      run_(run),
      model_(model),
      prompt_(prompt),
      messages_(messages),
      folder_(std::move(folder)),
      hooks_(std::move(hooks)) {}

bool MeasurementRun::OpenRawFile() {
  // True means that the run may go on, not that a file is open: when no free name is left, the
  // user is told and WriteRawRecord later skips the closed file. False is returned only when
  // creating the file failed.
  const auto path = RawRecordPath(folder_, tab_.controls().Edit11);
  if (!path) {
    // The run goes on without a raw file, but not without a word.
    prompt_.Message(RawNamesTakenMessage(tab_.controls().Edit11, MessageLanguage()));
    return true;
  }
  Status s = run_.rawFile.Create(*path);
  if (!s) {
    prompt_.Message(s.message());
    return false;
  }
  return true;
}

void MeasurementRun::RunMeasurements(const ProtocolGridLine& line, const std::function<void()>& starting) {
  run_.stopFlag = false;
  run_.statusPanel0 = "A " + line.cells[0] + ", B " + line.cells[1] + ", M " + line.cells[2] +
                      ", N " + line.cells[3];
  // Grid lines count rows from 1, so a number below 1 belongs to no survey row and there is
  // nothing to measure.
  if (line.number < 1) {
    run_.statusPanel1.clear();
    return;
  }
  const auto row = static_cast<std::size_t>(line.number - 1);
  // The double click names its row, ticked or not. A row the instrument cannot
  // take is said, and a measured row asks once, before anything is switched or
  // shown, rather than nothing being measured without a word.
  const std::string problem =
      VivIroRowProblem(model_, row, tab_.DeviceElectrodeCount(), tab_.tables().CurrentCount());
  const bool refused = !problem.empty();
  if (refused) prompt_.Message(problem);
  if (refused || (HasMeasuredValues(model_.Measurements.at(row)) &&
                  !prompt_.YesNoKeepByDefault(MeasuredRowMeasureQuestion(row)))) {
    run_.stopFlag = true;
    // The results of an earlier row would read as this row's.
    run_.statusPanel1.clear();
    return;
  }
  if (starting) starting();
  if (tab_.controls().CheckBox19 && !OpenRawFile()) return;
  // The row counts as chosen, because the question about replacing its values was answered above
  // and must not be asked twice.
  const bool measured = tab_.MeasureRow(row, true);
  if (!measured) {
    // The results of an earlier row would read as this row's.
    run_.statusPanel1.clear();
  } else if (!run_.stopFlag) {
    const vdata& v = tab_.recording();
    run_.statusPanel1 = FloatToStrDigits(v.U, 2, 1) + " " + FloatToStrDigits(v.UI, 2, 1) + " " +
                        FloatToStrDigits(v.quality, 2, 1);
  }
  // A successful measurement leaves the pulses running, so they are ended here. After Cancel they
  // are normally stopped already, and an unchecked click would start them again.
  if (tab_.controls().abcToolbarButton3.imageIndex == kImagePulsesRunning) {
    tab_.abcToolbarButton3Click();
  }
  if (tab_.controls().CheckBox19) {
    Status s = run_.rawFile.Close();
    if (!s) prompt_.Message(s.message());
  }
}

void MeasurementRun::abcToolbarButton1Click() {
  if (tab_.controls().CheckBox19 && OpenRawFile()) {
    Status s = run_.rawFile.Close();
    if (!s) prompt_.Message(s.message());
  }
  run_.stopFlag = false;
}

void MeasurementRun::abcToolbarButton2Click() {
  // Only sets a flag and sends nothing to the instrument, so a registration in progress runs to
  // its end. If it succeeds, its values are still stored, but the status panel is not updated.
  run_.stopFlag = true;
  if (hooks_.processMessages) hooks_.processMessages();
}

Status MeasurementRun::abcToolbarButton3Click(const std::filesystem::path& file) {
  std::string bytes;
  std::vector<RawRecord> records;
  Status s = ReadWholeFile(file, bytes);
  if (s) s = ParseRawRecords(bytes, records);
  const SwitchModeTables& tables = tab_.tables();
  // Every record is checked before any row is touched, so one bad frequency index rejects the
  // whole file and the survey stays unchanged. The evaluation loop can then index the frequency
  // table without another check.
  for (std::size_t k = 0; s && k < records.size(); ++k) {
    if (records[k].frequencyIndex < 0 || records[k].frequencyIndex >= tables.FrequencyCount()) {
      s = Status::Error("Frequency index out of range in record " + std::to_string(k + 1));
    }
  }
  if (!s) {
    prompt_.Message(s.message() + " (" + file.string() + ")");
    return s;
  }

  // The row each record writes: the first whose electrodes are the record's.
  auto rowOf = [this](const RawRecord& rec) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < model_.Measurements.size(); ++i) {
      const MeasurementRow& row = model_.Measurements[i];
      // Records count electrodes from 1 and rows from 0: a record with A 5 matches a row holding
      // 4, and 0 matches the -1 of an absent electrode. Of several rows with the same electrodes,
      // the first one is used.
      if (row[col::A] == rec.a - 1 && row[col::B] == rec.b - 1 && row[col::M] == rec.m - 1 &&
          row[col::N] == rec.n - 1) {
        return i;
      }
    }
    return std::nullopt;
  };
  // Rows measured before the replay are replaced only when the user says so, all
  // of them together; those the replay itself wrote are its own to write again.
  std::vector<bool> keep(model_.Measurements.size(), false);
  std::size_t measuredRows = 0;
  for (const RawRecord& rec : records) {
    const auto i = rowOf(rec);
    // Several records may name one row; checking the flag first counts that row once, so the
    // question gives the number of rows and not of records.
    if (i && !keep[*i] && HasMeasuredValues(model_.Measurements[*i])) {
      keep[*i] = true;
      ++measuredRows;
    }
  }
  if (measuredRows > 0 && prompt_.YesNoKeepByDefault(ReplayOverMeasuredRowsQuestion(measuredRows))) {
    keep.assign(keep.size(), false);
  }

  for (const RawRecord& rec : records) {
    vdata v;
    v.dt = rec.dt;
    v.voltage = rec.voltage;
    v.current = rec.current;
    v.time.resize(v.voltage.size());
    for (std::size_t i = 0; i < v.time.size(); ++i) v.time[i] = static_cast<double>(i) * v.dt;
    // An index outside the current table gives a current of 0 instead of rejecting the file.
    v.I = CurrentAmperes(tables, rec.currentIndex).value_or(0.0) * 1000.0;
    run_.statusPanel0 = FloatToStrDigits(RoundHalfEven(rec.a - 1), 0, 0) + " " +
                        FloatToStrDigits(RoundHalfEven(rec.b - 1), 0, 0) + " " +
                        FloatToStrDigits(RoundHalfEven(rec.m - 1), 0, 0) + " " +
                        FloatToStrDigits(RoundHalfEven(rec.n - 1), 0, 0);
    const RecordingEvaluation ev =
        ProcessRecording(v, tables.FrequencyList[static_cast<std::size_t>(rec.frequencyIndex)]);
    if (hooks_.recordingShown) hooks_.recordingShown(v, ev);
    if (hooks_.processMessages) hooks_.processMessages();
    ReportEvaluation(ev, messages_, prompt_);
    // One record that cannot be evaluated does not end the replay; its row stays as it was and the
    // next record follows.
    if (!ev.ok) continue;
    const auto i = rowOf(rec);
    // Records without a matching row, or for a row the user wants to keep, have been shown but are
    // not stored. When two records name the same free row, the later one replaces the earlier.
    if (!i || keep[*i]) continue;
    MeasurementRow& row = model_.Measurements[*i];
    // The record's U and quality replace all of the row's last measurement.
    ClearRowMeasurement(row);
    row[col::U] = v.U;
    row[col::Weight] = v.quality;
    ComputeRowGeometry(*i, model_, tables.CurrentList);
    model_.MarkDataChanged();
    if (hooks_.refreshProtocolRow) hooks_.refreshProtocolRow(*i);
  }
  // The grid is filled again once at the end, even if no record changed a row.
  if (hooks_.fillProtocolGrid) hooks_.fillProtocolGrid();
  return Status::Ok();
}

}  // namespace tarv
