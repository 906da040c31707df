#pragma once
// Importers of measured values from the switches' data files: the RUD data file
// (written by the RUD download or by the switch's own software) and the ZIRE-24
// export. The user picks one measurement set of the file in the measurement-set
// window; its records then complete the rows of the open protocol (add mode) or,
// for RUD files, become a new data set through the universal column text.
//
// The importers work on the survey they are given and change it only when they
// report Imported; callers hand them a draft and commit it afterwards.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "instruments/measurement_set_window.h"
#include "model/change.h"
#include "model/survey.h"
#include "platform/big_block_allocator.h"
#include "model/switch_mode_tables.h"
#include "platform/prompt.h"
#include "platform/status.h"
#include "processing/remeasure.h"

namespace tarv {

// One accepted line of an RUD data file. Absent values are MissingValue; A, B, M
// and N are switch numbers, 255 for an absent electrode.
struct EraDataRecord {
  double file = MissingValue;
  double line = MissingValue;
  double U = MissingValue;         // mV
  double currentA = MissingValue;  // amperes
  double quality = MissingValue;   // from the harmonics
  double station = MissingValue;
  double A = MissingValue, B = MissingValue, M = MissingValue, N = MissingValue;
  std::array<double, 4> harmonics{MissingValue, MissingValue, MissingValue, MissingValue};
  double ip = MissingValue;  // percent, from the harmonics
};

struct EraDataFile {
  std::vector<EraDataRecord, BigBlockAllocator<EraDataRecord>> records;
  std::size_t switchNumbers = 0;  // distinct switch numbers other than 255
  bool absentElectrode = false;   // some record has 255 in A, B, M or N
  bool measuredCurrent = false;   // some record holds the current it was measured with
  std::size_t skippedLines = 0;   // record lines of method 3 or 4 too short to read
  std::size_t otherMethodLines = 0;  // record lines of a method other than 3 and 4
  std::vector<std::string> otherMethods;  // those methods, as the file writes them
};

// Whether the first line of an RUD data file (the switch's identification) is one
// the import knows: it holds "brelvane" or "era", in any letter case.
bool IsEraDataIdentification(std::string_view firstLine);

// Why the text of an RUD data file (its first lines will do) is refused: its first
// line holds neither "brelvane" nor "era". Empty when it holds one.
std::optional<std::string> EraDataRefusal(std::string_view text, const std::filesystem::path& file);

// Reads the bytes of an RUD data file; empty when its first line holds neither
// "brelvane" nor "era". Lines of a method other than 3 or 4, and lines too short
// for the fields they need, are passed over.
std::optional<EraDataFile> ReadEraDataFile(std::string_view bytes);

// The record of one data line (after the five opening lines), or empty when the
// line is no record the import takes. `malformed` is set for a line of method 3 or
// 4 with fewer than the twelve fields of a record; `otherMethod` receives the
// method of a record line of another method (empty otherwise).
std::optional<EraDataRecord> ReadEraDataLine(std::string_view line, bool* malformed = nullptr,
                                             std::string* otherMethod = nullptr);

// Quality and IP value from the harmonic amplitudes: quality 1 - |U1 - 3 U2| /
// max(|U1|, |3 U2|) when U1 and U2 are present and not both zero; IP (5 U3 - U1) /
// (5 U3) * 100 when U1 and U2 are present and U3 is present and not zero.
void EraHarmonicValues(EraDataRecord& r);

// A run of records that the user can choose: records first..last (0-based,
// inclusive) with the same `number` (RUD: file number; ZIRE-24: profile number).
struct RecordSet {
  std::size_t first = 0;
  std::size_t last = 0;
  double number = 0;
  std::size_t size() const { return last - first + 1; }
};

// RUD measurement sets: consecutive records with the same file and line number
// whose stations differ from the record before by at most 1.
std::vector<RecordSet> SplitEraSets(std::span<const EraDataRecord> records);

// The set's line in the window, for example "Профиль 3 измерения 1-120 120".
std::string RecordSetLine(const RecordSet& set);

// What the imports take from the main window besides the survey.
struct DataImportSettings {
  SwitchModeTables tables;            // CurrentList, the default current, the mode
  RemeasureLimitTexts limits;         // Edit4 .. Edit8
  std::string spacingText = "5";      // Edit1: electrode spacing of a new data set
  int firstCurrentElectrode = 0;      // SpinEdit14: channel offset of A and B in mode 1
};

enum class DataImportStatus {
  Imported,
  Nothing,   // not such a file, no record, no set chosen: nothing shown, nothing changed
  Declined,  // the user said No to message 26
  Failed,    // `message` says why; the survey is unchanged
};

// What became of the records of a data file: each record line is taken or passed
// over for one reason.
struct ImportTally {
  std::size_t lines = 0;        // record lines of the file
  std::size_t taken = 0;        // records whose values a row got
  std::size_t otherMethod = 0;  // RUD: of a method the import does not take
  std::string methods;          // those methods: "1", "1, 2"
  std::size_t malformed = 0;    // too short to be read
  std::size_t otherSets = 0;    // of the sets not chosen
  std::string chosenSet;        // the chosen set's line in the window
  std::size_t noRow = 0;        // no row of the protocol with their electrodes (or number)
  std::string firstNoRow;       // the first of them: its A B M N (or number)
  std::size_t replaced = 0;     // a later record gave the same row its values
  std::size_t unplaced = 0;     // RUD new set: an electrode that is no number
  std::size_t noVoltage = 0;    // taken without a voltage: their rows got none
  std::size_t passedOver() const { return otherMethod + malformed + otherSets + noRow + replaced + unplaced; }
  // Whether the user is to be told: a record passed over, none taken, a row left
  // without a voltage.
  bool worthSaying() const { return passedOver() > 0 || taken == 0 || noVoltage > 0; }
};

// What the tally says, in the program's language: how many records gave rows their
// values, how many were passed over and why, and `kept` (where the records are).
std::string ImportTallyText(const ImportTally& tally, const std::string& fileName, const std::string& kept);

// What the currents of the records that gave rows their values were.
struct RecordCurrents {
  // Rows whose read current has no entry of the current list within 0.0001 A: their
  // U/I is that of the file's current; the first row's current, amperes.
  std::size_t off = 0;
  double firstOffAmps = MissingValue;
  // Rows whose record gave no current ("*", or 0, the switch's code for a current it
  // does not know): they have no U/I; the first of them, 0-based in the table.
  std::size_t none = 0;
  std::size_t firstNoneRow = 0;
  bool any() const { return off > 0 || none > 0; }
};

// The message that says which rows got U/I of a current the list does not hold
// and which got none, in `language`; empty when neither.
std::string RecordCurrentsText(const RecordCurrents& currents, int language);

struct DataImportResult {
  DataImportStatus status = DataImportStatus::Nothing;
  std::string message;
  ModelChanges changes;
  std::size_t rowsFilled = 0;
  RecordCurrents currents;
  ImportTally tally;
  bool imported() const { return status == DataImportStatus::Imported; }
};

// Loads a universal column text into the survey being imported into, replacing
// its electrodes, profiles and rows ("temp.tmp" of the new-set mode). Its
// positions are switch numbers times the spacing: the loader numbers the
// electrodes by position / spacing (ColumnTextOptions::labelsFromSpacing), so
// that they keep the switch's numbers.
using ColumnTextLoader = std::function<Status(std::string_view text)>;

struct DataImportCall {
  std::string_view bytes;    // the data file
  std::string fileName;      // without its folder, for the window's caption
  SurveyModel& model;        // the survey to complete
  const DataImportSettings& settings;
  MeasurementSetWindow& window;
  MeasurementSetChooser& chooser;
  Prompt& prompt;
  bool newDataSet = false;            // RUD: build a new data set (forced when no rows)
  ColumnTextLoader loadColumnText;    // RUD new-set mode
  // Where the file's records are kept, said after the tally (ImportTallyText).
  std::string kept = {};
};

// TForm1.ImportEraData. A file whose first line is no switch's identification
// fails with the reason (EraDataRefusal). The window's "Задать ток" starts ticked only
// for a file of absent electrodes whose records hold no current: a current measured is
// replaced only by the user's choice. Closed otherwise than with "Ok", the window
// imports nothing (Nothing). Records are matched to rows through a hash on their
// electrodes: a record fills the first row in table order of its electrodes that no
// earlier record of the import filled (a protocol that holds a combination twice was
// measured twice); a record beyond them replaces the values of the last.
// A read current with no list entry within 0.0001 A gets the nearest entry's
// index, is kept in the row's read-current column and gives U/I; the user is told
// once how many rows that concerns. A file of records of which none gives a row its
// values fails with the tally's text (nothing changes); one that passes records
// over, or leaves rows without a voltage, is imported and the tally is shown.
DataImportResult ImportEraData(DataImportCall& call);

// ---- ZIRE-24 ------------------------------------------------------------------

struct Meri24Record {
  double profile = 0;
  double number = 0;  // measurement number, 1-based
  double Ua = 0, Ub = 0;
  double quality = MissingValue;  // absent when Ua = Ub = 0
};

struct Meri24File {
  std::vector<Meri24Record> records;
  std::size_t repeats = 0;      // lines that replaced an earlier record
  std::size_t skippedLines = 0;  // record lines with fewer than eight numbers
};

// Why the text of a ZIRE-24 export (its first lines will do) is refused: its first
// line lacks "МЭРИ". Empty when it holds it.
std::optional<std::string> Meri24Refusal(std::string_view text, const std::filesystem::path& file);

// Reads a ZIRE-24 export; empty when its first line lacks "МЭРИ".
std::optional<Meri24File> ReadMeri24File(std::string_view bytes);

// max(0, 1 - |Ua - Ub| / |max(Ua, Ub)|); MissingValue when both are zero.
double Meri24Quality(double Ua, double Ub);

// Profile sets: consecutive records with the same profile number.
std::vector<RecordSet> SplitMeri24Sets(std::span<const Meri24Record> records);

// TForm1.ImportMeri24Data. Its records are told of as ImportEraData's are. A survey
// without rows, which its records would complete, and a file whose first line
// lacks "МЭРИ" fail with the reason (nothing changes).
DataImportResult ImportMeri24Data(DataImportCall& call);

}  // namespace tarv
