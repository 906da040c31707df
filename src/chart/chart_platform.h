#pragma once
// The engine's system settings taken from Qt: the system colours from a palette and
// the decimal and thousands characters and date patterns of the system locale, for
// display only.
class QPalette;
class QLocale;

namespace tarv::chart {

// Fills the engine's system colour table through the program's one palette table.
void UseSystemColors(const QPalette& palette);

// Sets the engine's number locale from `locale` (the system's by default).
void UseLocaleNumberFormat(const QLocale& locale);
void UseSystemNumberFormat();

}  // namespace tarv::chart
