#pragma once
// The protocol files of the electrode switches.
//
// RUD (".txt"): one line per selected row, "A B M N " as electrode numbers, 255 for
// an absent electrode; in switch mode 1 the A and B of cable electrodes carry the
// channel offset of SpinEdit14. Read back through a column text ("ertemp.tmp")
// whose positions are the numbers times the spacing of Edit1.
//
// ZUDe64 (".swi"): "# X Y Z" and the cable electrodes not marked remote, then
// "# A B M N" and every row with A = 0 when absent. Read back into electrodes, one
// profile and the rows; numbers beyond the listed electrodes are remote electrodes
// on the line's continuation.
//
// Writers check every row first: a row naming an electrode that does not exist is
// refused with its row number and nothing is written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_context.h"
#include "model/survey.h"

namespace tarv {

// The RUD protocol text of `model`, or an error naming the first row that refers
// to an electrode that does not exist (M and N must exist; A and B may be absent).
Status FormatEraProtocol(const SurveyModel& model, int switchMode, int channelOffset,
                         std::string& out);
// Writes it with the extension ".txt" (SaveEraProtocol). A file that would not
// read back as the rows it carries (the ZUDe64 and universal modes write M and N
// only; the channel offset of mode 1 shifts A and B) is written only when the user
// answers Yes to a question that says so; No writes nothing. Without a row ticked
// for measuring nothing is written and the user is told why.
FileCommandResult SaveEraProtocol(const std::filesystem::path& file, const SurveyModel& model,
                                  const FileControls& controls, const FileSettings& settings,
                                  Prompt& prompt);

// Why a RUD protocol text (its first lines will do) is refused: none of its lines
// holds four numbers, A B M N. Empty when one does.
std::optional<std::string> EraProtocolRefusal(std::string_view text, const std::filesystem::path& file);

// Whether the whole lines `head` are a RUD protocol's as the program writes it: each
// line that is not blank holds four numbers, A B M N, and one at least.
bool LooksLikeRudProtocol(std::string_view head);

// The column text of a RUD protocol file: positions = number × spacing, "*" for 255.
std::string EraProtocolColumnText(std::string_view bytes, double spacing);
// The reader of the RUD modes' protocol filter (ImportEraProtocol); a text it
// refuses (EraProtocolRefusal) is refused with the reason.
ReadResult ImportEraProtocol(ReaderCall& call);
ReadResult ImportEraProtocolText(ReaderCall& call, std::string_view bytes);

// The ".swi" text of `model`; an error names the first row whose B, M or N does
// not exist, or whose A is neither absent nor an electrode. Coordinates have two
// decimals, or as many more (up to 10) as give them back.
Status FormatSwiProtocol(const SurveyModel& model, std::string& out);
// The switch (and the reader) take number k for the k-th electrode listed: a cable
// numbered otherwise (from 0, say) is written as it is but reads back on other
// electrodes, or is refused. The warning names the first electrode out of step.
std::optional<std::string> SwiNumberingWarning(const SurveyModel& model);
// Writes it with the extension ".swi" (SaveSwiProtocol). A cable numbered otherwise
// than 1..n in its order is first offered to be numbered so (result.changes then
// says Electrodes; No writes nothing); a text the reader would give other
// electrodes in some row is refused with that row, and nothing is written; so is a
// survey without rows.
FileCommandResult SaveSwiProtocol(const std::filesystem::path& file, SurveyModel& model,
                                  const FileControls& controls, const FileSettings& settings,
                                  Prompt& prompt);

// Why a ".swi" text (its first lines will do) is refused: no line opens the
// electrodes ("#" and "x"). Empty when one does.
std::optional<std::string> SwiProtocolRefusal(std::string_view text, const std::filesystem::path& file);

// Whether the first lines `head` are a ".swi" text: its first line that is not blank
// opens the electrodes.
bool LooksLikeSwiProtocol(std::string_view head);

// The reader of the ZUDe64 mode's protocol filter (ImportSwiProtocol): replaces
// electrodes, profiles and rows of the draft. A file without the electrodes'
// heading (SwiProtocolRefusal) or with fewer than two electrodes, or a line naming
// an M or N the electrode section does not hold, is refused with a message and the
// draft is left as it was.
ReadResult ImportSwiProtocol(ReaderCall& call);
ReadResult ImportSwiProtocolText(ReaderCall& call, std::string_view bytes);

}  // namespace tarv
