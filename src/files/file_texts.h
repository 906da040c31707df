#pragma once
// The texts the file commands show of their own when a file cannot be read or
// written, in Russian and English (0 and 1, as MessageLanguage). They name the
// file, the line and what was expected, so that the user can find the fault.
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarv {

enum class FileText {
  CannotRead,          // prefix: "Cannot read file "
  CannotWrite,         // prefix: "Cannot write file "
  Line,                // "line "
  HeaderMissing,       // the first line (header) is missing
  HeaderNumbers,       // a project header needs three numbers
  CountExpected,       // a count line is not a whole number
  ShortElectrodeLine,  // fewer than 7 numbers
  ShortProfileLine,    // fewer than 5 numbers
  LongRowLine,         // more than 70 values
  ShortRowLine,        // no electrode columns
  FileEndsEarly,
  BadWindowWord,      // "ipi" without a window number 1..48
  NoData,             // nothing to load
  NoPositionColumns,  // comma-separated header without a, b, m, n; the columns found follow
  BadShift,           // the shift of "add to project" is no number
  UnknownFormat,      // no reader recognised the file
  NoReader,           // no reader for this filter and switch mode
  NoWriter,           // no writer for this filter or extension
  BadSurvey,          // the data contradict themselves (an index out of range)
  UnknownArrayType,    // an array type no position rule exists for
  NumberExpected,      // a number is expected where a word stands
  ShortDataLine,       // a data line lacks a number its array type needs
  ElectrodeCount,      // a general-array line names no 2, 3 or 4 electrodes
  ShortReliefLine,     // a relief line needs two numbers
  NoPositionNames,     // an instrument header names no electrode position
  MissingElectrode,    // a row refers to an electrode that does not exist
  NoElectrodes,        // a switch protocol lists too few electrodes
  UnknownElectrode,    // a protocol line names an electrode the file does not list
  BadStartCoordinate, // the start coordinate of an export is no number
  BadSpacing,         // the electrode spacing box holds no number
  Utf16Text,          // a UTF-16 text (byte-order mark FF FE or FE FF)
  TooLarge,           // the memory ran out while the file was read
  DataPointsMissing,  // %1 data points declared, %2 found
  NoElectrodePositions,  // no record gives an electrode position
  FileNote,              // prefix of a note on a file that loaded: "File "
  NoValueColumns,        // %1: the value columns a header may name; the layout loads alone
  WindowTimesDiffer,     // %1 rows of times %2 kept; %3 rows of other times (%4) lose their windows
  HeaderValueExpected,   // %1: what the header line holds, %2: the line found
  SpacingItem,           // the unit electrode spacing (a positive number)
  ArrayTypeItem,         // the array type (a whole number 1 to 11)
  CountItem,             // the number of data points (a whole number)
  HeaderNumberItem,      // a whole number (sub-type, measurement, x-location, IP flag)
  ShortLinesSkipped,     // %1 lines with fewer than %2 fields skipped, the first is line %3
  LineTooLong,           // %1 bytes in a line, %2 at most
  LineLongerThan,        // more than %1 bytes in a line whose end was not read, %2 at most
  EmptyFile,             // nothing but blanks and line ends
  ZeroBytesOnly,         // more than %1 bytes from the start, all zero bytes
  FoundQuoted,           // ", found "%1"" after what was expected
  RudDataIdentification,  // line 1 holds neither "brelvane" nor "era"; %1 the line
  Zire24Title,            // line 1 holds no "МЭРИ"; %1 the line
  Zire24NoRows,           // %1 the file: nothing imported, the protocol has no rows
  RudProtocolNoLines,     // no line of four numbers in %1 lines; %2 the first
  SwiNoElectrodeHeader,   // no line "# X Y Z" in %1 lines; %2 the first
  ReliefTooLong,          // %1 bytes hold %2 points, more than %3 electrodes, and the file goes on
  ReliefNoPoints,         // no relief point in the first %1 lines, and the file goes on
  SwiNumbering,          // written: cable electrode %1 has the number %2, read back as another
  ModeChangedForFormat,  // the switch mode list now shows %1, the mode this format is read in
  WindowTimesAssumed,    // %1: the IP window times assumed where the file gives none
  Milliseconds,          // the unit of window times
  TimingSetRows,         // %1: window times, %2 rows of them from line %3 on
  DefaultWindowTimes,    // windows %1 ms wide, the first from %2 ms (what is assumed)
  OtherTimingRows,       // "rows: %1; " before the sets of other times when there are several
  UnknownHeaderWords,    // an electrode column a header needs is missing; words naming nothing follow
  SwiNumberingQuestion,  // %1 cable electrodes, electrode %2 numbered %3: number them 1..%1?
  SwiReadsBackOtherwise,  // %1: the first row the written file would give other electrodes
  RudProtocolMnOnly,      // %1 the switch mode whose RUD protocol holds M and N only: write it?
  RudProtocolReadsBackOtherwise,  // row %1 (A B M N %2) reads back as %3, %4 why or empty: write it?
  RudNumberedAlike,               // why: two electrodes (%2, their places) have the number %1
  // Files for other programs that cannot carry the survey (writer_checks.h).
  GeometryLossQuestion,  // %1 file kind: keeps places only %2; %3 of %4 rows have electrodes %5; first row %6
  KeepsLine,             // along one line on the surface (x)
  KeepsPlane,            // in one vertical plane (x and depth)
  OffLine,               // off one line (their y differ)
  BelowSurface,          // below the surface (a depth other than 0)
  ReasonsJoined,         // " and " between two reasons
  KindTarv,              // %1: the extension; the inversion text
  KindRes2dInv,          // the Res2dInv file
  KindIP2d,              // the 2-D IP file
  KindIP1d,              // the 1-D IP file
  NothingMeasured,       // %1 not written: no row holds U/I
  NothingSelected,       // %1 not written: no row selected for measuring
  NoRowsToWrite,         // %1 not written: the protocol has no rows
  AllRowsPassedOver,     // %1 not written: the export's choices pass every row over
  NoRowsOfPage,          // %1: the 1-D page's array; no row of it, nothing written
  NothingMeasuredOfPage, // %1: the 1-D page's array; none of its rows holds a value
  AbsentSwitchElectrode,  // row %1 has no electrode %2, which a switch protocol needs
  OffCableElectrode,      // row %1: its electrode %2 (number %3, x %4) stands off the cable
  // After GeometryLossQuestion (or the file kind and a colon where no row moves).
  RowsReadBackOtherwise,  // %1 rows read back with another K and apparent resistivity
  RowsLeftOut,            // %1 rows left out: K infinite or undefined in the file; first row %2
  RowsLeftOutFirstNamed,  // the same, their first the row the question named already
  FileWouldHold,          // the file would hold %1 of %2 rows: write it?
  NoRowHeld,              // %1 not written: keeps places only %2, where K of all %3 rows is unusable
  // %1 file kind: every line holds a chargeability; %2 of %3 rows have none, the first
  // protocol row %4: write the file without them (it would hold %5 of %3)?
  RowsWithoutChargeability,
  // %1 file kind: it holds measured rows only (with a U/I); %2 of %3 rows have
  // none, the first protocol row %4: write the file without them (it would hold %5
  // of %3)?
  RowsWithoutTransferResistance,
  NoSoundingValue,        // %1: the 1-D page's array; no sounding gets a value; %2 why, or empty
  UnpairedReadings,       // why: "Transform to symmetric" values a point only from forward and reverse
  // What a data import did with the records of its file (ImportTallyText).
  ImportNoRecords,        // %1 holds no record
  ImportNoneTaken,        // %1: none of its %2 records gave a row its values; the reasons follow
  ImportTaken,            // %1: %2 of the %3 records gave rows their values
  ImportPassedOver,       // %1 passed over; the reasons follow
  ImportBadSpacing,       // %1: nothing imported, the spacing box (%2) placing the switch's numbers is no number
  TallyOtherMethod,       // %1 records of method %2
  TallyMalformed,         // %1 lines too short, the first is line %2
  TallyOtherSets,         // %1 of other sets than the one chosen, %2
  TallyNoRow,             // %1 with electrodes no row has, the first %2
  TallyNoRowNumber,       // %1 with a number no row has, the first %2
  TallyReplaced,          // %1 for a row a later record gave its values
  TallyUnplaced,          // %1 with an electrode that is no number
  TallyNoVoltage,         // %1 rows got no voltage
  RecordsKeptDownloaded,  // the downloaded records are in %1 and in the switch
  RecordsKeptInFile,      // the records stay in %1
  // Positions of %2 or more in size read as absent electrodes: %1 of them, the first in line %3.
  RemotePositionsRead,
  // The remote electrode %1: its Z (%2) is not taken; it stands on the surface.
  RemoteDepthPassedOver,
  // Apparent resistivities of remote electrodes at infinity: U/I is each over that
  // factor (%1 of the first data point gives %2), rho_a that of the electrodes placed.
  ApproximateFactorTaken,
  // %1 file kind: cannot mark the remote electrodes off the line (%2: where they stand,
  // RemoteElectrodesText); %3 of %4 rows have them, the first protocol row %5; they
  // read back as the line's: write it?
  RemotesReadAsLine,
  // A line of a column text whose words do not match its header's columns.
  RowFewerFields,  // %1 fields, fewer than the %2 columns of the header line
  RowMoreFields,   // %1 fields, more than the %2 words of the header line
  FieldNotNumber,  // the field under the header's word %1 is no number: %2 (the word)
  RowAfterRelief,  // %1 fields after the topography section, whose lines are relief points
  RowBeyondCount,  // one row more than the %1 the file declares on line %2
  NumbersExpected,  // %1 numbers where %2 are expected (%3: what they are)
  AtLeast,          // at least %1
  RudProtocolLineNumbers,   // electrode numbers A B M N
  ReliefPointNumbers,       // x and elevation
  SwiElectrodeLineNumbers,  // the electrode's running number and x
  SwiRowLineNumbers,        // the row's number and A B M N
  MeasurementLineNumbers,   // the electrodes' places and the values of a measurement
  // Rows that cannot be added to an inversion text in its own columns: the file %1
  // exists, the reasons %2 (joined by "; "): replace it?
  AppendQuestion,
  AppendNotOurHeader,     // its first line (%1) is no header of a Tarv file
  AppendOtherSurveyType,  // its position columns (%1), the rows' (%2)
  AppendFileHasIP,        // it has eta_a, the rows have no chargeability
  AppendRowsHaveIP,       // the rows have chargeabilities, it has no eta_a
  AppendNoRemoteColumns,  // %1 of %2 rows have remote electrodes off the line (%3: where), it has no marks
  AppendPlannedValues,    // its tres column holds a plan's U/I, the rows have measured U/I
  AppendFileUnread,       // it does not read as it stands (%1: the reader's refusal)
  // A number a file cannot hold as its writer writes it (writer_checks.h).
  UnwritableValue,        // %1 = %2, a value the file cannot hold: %3 (the reason)
  NotFiniteValue,         // it is infinite or not a number
  ValueTimesBeyondRange,  // the file holds it times %1, beyond the largest number
  ValueReadsAbsent,       // the file's reader would take it for an absent value
  ValueReadsBeyondRange,  // the file's reader would make a number beyond the largest of it
  ValueReadsBackAs,       // the file's reader would read it back as %1
  WindowOverZeroResistance,  // the file holds it times U/I / 100, and the row's U/I is 0
  OfProtocolRow,          // the %2 of protocol row %1
  OfElectrode,            // the %2 of electrode %1
  OfSounding,             // the %2 of sounding %1
  OfSoundingColumn,       // the %2 of column %1
  IPWindowTime,           // the time of IP window %1
  QuantityResistance,
  QuantityApparentResistivity,
  QuantityChargeability,
  QuantityWindow,         // the value of IP window %1
  QuantityWeight,
  QuantityVoltage,
  QuantityCurrent,
  QuantitySelfPotential,
  QuantityLineResistance,
  QuantityColumn,         // column %1
  QuantityDepth,
  QuantityElevation,
  QuantityNumber,
  QuantityField,          // field %1 of an electrode's line
  QuantityPosition,
  PlaceNotFinite,  // an electrode's place is no finite number (nan, inf, 1e400): the word follows
};

const std::string& FileTextFor(FileText id, int language);
const std::string& FileTextFor(FileText id);  // current language

// "<prefix><file name>: <text>" with "line <n>: " before the text when line > 0,
// and `detail` after it.
std::string FileProblem(FileText prefix, const std::filesystem::path& file, std::size_t line,
                        FileText problem, std::string_view detail = {});
// The same for a problem text with "%1", "%2", ... in it, each replaced by the value
// of its place in `values`.
std::string FileProblemWith(FileText prefix, const std::filesystem::path& file, std::size_t line,
                            FileText problem, std::initializer_list<std::string> values);

// "Cannot read file <name>: line <n>: an electrode's place is not a finite number
// ...: "<word>"", for every reader of places.
std::string PlaceNotFiniteProblem(const std::filesystem::path& file, std::size_t line, std::string_view word);

// Text of a file quoted in a message: the printable characters of the Windows-1251
// bytes (a run of other bytes stands as one "?"), at most kMaxQuotedChars of them
// and then "...", as UTF-8. A binary file's bytes are no text to show.
inline constexpr std::size_t kMaxQuotedChars = 60;
std::string QuotedFileText(std::string_view bytes);

// The header words that name nothing, each quoted, comma-separated: the values of
// UnknownHeaderWords, said alike by every reader that finds columns by name.
template <typename Words>
std::string UnknownWordsList(const Words& words) {
  std::string list;
  for (const auto& w : words) list += (list.empty() ? "\"" : ", \"") + QuotedFileText(w) + "\"";
  return list;
}

// The text of `id` with "%1", "%2", ... replaced by the values of their places.
std::string FileTextWith(FileText id, std::initializer_list<std::string> values);

// "<prefix><file name>: <reason>" for a failure of the file layer on `path`, whose
// message already says "<action> <path>: <reason>": the reason alone follows, so
// that the text names the file once. Any other message follows as it is.
std::string FileFailureText(FileText prefix, const std::filesystem::path& path, const std::string& message);

// What an exception of a reader says to the user: memory that ran out, or a size
// worked out from the file beyond what a table holds, means a file too large to
// load; anything else, data that contradict themselves.
std::string ReadExceptionProblem(const std::filesystem::path& file, const std::exception& e);

}  // namespace tarv
