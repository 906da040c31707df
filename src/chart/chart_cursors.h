#pragma once
// Cursor numbers of the engine (the platform's numbers and the engine's hand
// cursor 2020) and the Qt cursors they stand for.
#include <span>

class QCursor;

namespace tarv::chart {

inline constexpr int crDefault = 0;
inline constexpr int crNone = -1;
inline constexpr int crArrow = -2;
inline constexpr int crCross = -3;
inline constexpr int crIBeam = -4;
inline constexpr int crSizeNESW = -6;
inline constexpr int crSizeNS = -7;
inline constexpr int crSizeNWSE = -8;
inline constexpr int crSizeWE = -9;
inline constexpr int crUpArrow = -10;
inline constexpr int crHourGlass = -11;
inline constexpr int crDrag = -12;
inline constexpr int crNoDrop = -13;
inline constexpr int crHSplit = -14;
inline constexpr int crVSplit = -15;
inline constexpr int crMultiDrag = -16;
inline constexpr int crSQLWait = -17;
inline constexpr int crNo = -18;
inline constexpr int crAppStart = -19;
inline constexpr int crHelp = -20;
inline constexpr int crHandPoint = -21;
inline constexpr int crSizeAll = -22;
// The chart engine's hand cursor (a resource of the program).
inline constexpr int crVuzHand = 2020;

// The Qt cursor of an engine cursor number; unknown numbers give the arrow.
QCursor ChartCursor(int cursor);

// The engine's cursor identifiers ("crDefault" ...), in the order above; the hand
// cursor 2020 is not among them.
struct ChartCursorIdent {
  int cursor;
  const char* identifier;
};
std::span<const ChartCursorIdent> ChartCursorTable();

}  // namespace tarv::chart
