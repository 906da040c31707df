/*
 * Checks how the switch's raw records become text lines, and how records that cannot be are told
 * from those that can. Encode turns a filled record into bytes, EraRecordDecoder turns the bytes
 * back into fields, and these are then either printed by FormatEraRecordLine or judged by
 * EraRecordCheck. The decoder and the check both carry state from one record to the next, so
 * records of one run must pass through the same objects in order, and a test that wants no history
 * builds new ones. The last tests cover a survey's limits, the voltage scale and the data file's
 * opening and name.
 */
#include "instruments/era_record.h"

#include <gtest/gtest.h>

#include "model/supermath.h"
#include "rud_emulator.h"

namespace tarv {
namespace {

using testing::Encode;
using testing::HarmonicRecord;
using testing::StandardRecord;

// File 1, line 2, station 15, U 123.4 mV, 20 mA, method 1, 4.88 Hz, A 3, B 4, M 5, N 6.
StandardRecord Example() {
  // The voltage is mantissa / 10^exponent, 12340 / 100 = 123.40, and the method printed is the
  // code less 9, so 10 gives 1. The expected lines of the tests below are mostly this record's
  // line with a field or two changed, so a new value here changes them too.
  StandardRecord r;
  r.file = 1;
  r.line = 2;
  r.station = 15;
  r.mantissa = 12340;
  r.exponent = 2;
  r.currentCode = 6;
  r.methodCode = 10;
  r.frequencyCode = 3;
  r.A = 3;
  r.B = 4;
  r.M = 5;
  r.N = 6;
  return r;
}

// The decoder comes by reference because it keeps the last known current and frequency; a copy
// would lose them between calls. `harmonic` has to agree with the mode the decoder was built for,
// as it adds the four voltages to the end of the line.
std::string Line(EraRecordDecoder& d, const std::vector<std::uint8_t>& bytes,
                 bool harmonic = false) {
  return FormatEraRecordLine(d.Decode(bytes), harmonic);
}

TEST(EraRecord, StandardRecordGivesTheDataFileLine) {
  EraRecordDecoder d(false);
  EXPECT_EQ(d.RecordSize(), 16u);
  EXPECT_EQ(Line(d, Encode(Example())), "1 2 15 123.40 20.0 Method 1 4.88 3 4 5 6");
}

TEST(EraRecord, FieldsAndCodesOfStandardRecords) {
  struct Case {
    const char* what;
    void (*edit)(StandardRecord&);
    const char* line;
  };
  // Exponents 6 and 7 mean no value, printed as *, while exponent 5 still scales: 7 / 100000 =
  // 0.00007. The line byte is signed, so FFh gives -1, but file and station are unsigned and reach
  // 255 and 65535. A and B are signed 9-bit fields: 1FFh is -1, and 255 still fits. Method code 9
  // breaks the "code less 9" rule and prints -1.
  const Case cases[] = {
      {"exponent 6 is no value", [](StandardRecord& r) { r.exponent = 6; },
       "1 2 15 * 20.0 Method 1 4.88 3 4 5 6"},
      {"exponent 7 is no value", [](StandardRecord& r) { r.exponent = 7; },
       "1 2 15 * 20.0 Method 1 4.88 3 4 5 6"},
      {"exponent 0", [](StandardRecord& r) { r.exponent = 0, r.mantissa = 65535; },
       "1 2 15 65535 20.0 Method 1 4.88 3 4 5 6"},
      {"exponent 5", [](StandardRecord& r) { r.exponent = 5, r.mantissa = 7; },
       "1 2 15 0.000070 20.0 Method 1 4.88 3 4 5 6"},
      {"method code 9", [](StandardRecord& r) { r.methodCode = 9; },
       "1 2 15 123.40 20.0 Method -1 4.88 3 4 5 6"},
      {"method code 13", [](StandardRecord& r) { r.methodCode = 13; },
       "1 2 15 123.40 20.0 Method 4 4.88 3 4 5 6"},
      {"A = 1FFh", [](StandardRecord& r) { r.A = 0x1FF; },
       "1 2 15 123.40 20.0 Method 1 4.88 -1 4 5 6"},
      {"pole source", [](StandardRecord& r) { r.A = 255, r.B = -3; },
       "1 2 15 123.40 20.0 Method 1 4.88 255 -3 5 6"},
      {"largest receivers", [](StandardRecord& r) { r.M = 126, r.N = 127; },
       "1 2 15 123.40 20.0 Method 1 4.88 3 4 126 127"},
      {"line byte FFh", [](StandardRecord& r) { r.line = 0xFF; },
       "1 -1 15 123.40 20.0 Method 1 4.88 3 4 5 6"},
      {"station 65535", [](StandardRecord& r) { r.station = 65535, r.file = 255; },
       "255 2 65535 123.40 20.0 Method 1 4.88 3 4 5 6"},
      {"0.5 mA, 0 Hz", [](StandardRecord& r) { r.currentCode = 0, r.frequencyCode = 0; },
       "1 2 15 123.40 0.5 Method 1 0.00 3 4 5 6"},
      {"2000 mA, 625 Hz", [](StandardRecord& r) { r.currentCode = 16, r.frequencyCode = 8; },
       "1 2 15 123.40 2000.0 Method 1 625.00 3 4 5 6"},
      {"1.5 mA, 2500 Hz", [](StandardRecord& r) { r.currentCode = 2, r.frequencyCode = 10; },
       "1 2 15 123.40 1.5 Method 1 2500.00 3 4 5 6"},
  };
  for (const auto& c : cases) {
    StandardRecord r = Example();
    c.edit(r);
    // Each case gets its own decoder: with a shared one, a code that was not understood would show
    // the value of the case before it.
    EraRecordDecoder d(false);
    EXPECT_EQ(Line(d, Encode(r)), c.line) << c.what;
  }
}

TEST(EraRecord, UnknownCodesKeepThePreviousRecordsValues) {
  EraRecordDecoder d(false);
  StandardRecord first = Example();
  first.currentCode = 20;  // before any record: 0
  first.frequencyCode = 11;
  EXPECT_EQ(Line(d, Encode(first)), "1 2 15 123.40 0.0 Method 1 0.00 3 4 5 6");
  StandardRecord second = Example();
  second.currentCode = 8;
  second.frequencyCode = 9;
  EXPECT_EQ(Line(d, Encode(second)), "1 2 15 123.40 100.0 Method 1 1250.00 3 4 5 6");
  StandardRecord third = Example();
  // Codes 2047 and 31 name no current or frequency, so the 100 mA and 1250 Hz of the second record
  // stay. The three records have to go through `d` in this order for that.
  third.currentCode = 2047;
  third.frequencyCode = 31;
  EXPECT_EQ(Line(d, Encode(third)), "1 2 15 123.40 100.0 Method 1 1250.00 3 4 5 6");
  // A new download starts again from 0.
  EraRecordDecoder fresh(false);
  EXPECT_EQ(Line(fresh, Encode(third)), "1 2 15 123.40 0.0 Method 1 0.00 3 4 5 6");
}

TEST(EraRecord, HarmonicRecordsGiveTheChosenHarmonicAndAllFour) {
  HarmonicRecord h;
  h.file = 3;
  h.line = 1;
  h.station = 7;
  h.methodCode = 12;
  h.frequencyCode = 4;
  h.currentCode = 9;
  h.M = 10, h.A = 255, h.N = 11, h.B = 12;
  // Each harmonic has its own scale: 300 / 10 = 30, -950 / 100 = -9.50, 55 x 10 = 550 for exponent
  // -1, and no value for exponent 6. The electrodes are set as M, A, N, B, but the line prints
  // them as A, B, M, N: 255 12 10 11.
  h.exponents = {1, 2, -1, 6};
  h.mantissas = {300, -950, 55, 1};
  const auto bytes = Encode(h);
  ASSERT_EQ(bytes.size(), 32u);
  const char* expected[] = {
      "3 1 7 30 200.0 Method 3 9.76 255 12 10 11 30 -9.50 550 *",
      "3 1 7 -9.50 200.0 Method 3 9.76 255 12 10 11 30 -9.50 550 *",
      "3 1 7 550 200.0 Method 3 9.76 255 12 10 11 30 -9.50 550 *",
      "3 1 7 * 200.0 Method 3 9.76 255 12 10 11 30 -9.50 550 *",
  };
  for (int k = 1; k <= 4; ++k) {
    // The harmonic number counts from 1 and picks the voltage of the fourth column; the four
    // voltages at the end of the line do not depend on it.
    EraRecordDecoder d(true, k);
    EXPECT_EQ(d.RecordSize(), 32u);
    EXPECT_EQ(Line(d, bytes, true), expected[k - 1]) << "harmonic " << k;
  }
  // Current and frequency codes are 16 and 8 bits wide in these records.
  h.currentCode = 0x100 + 3;
  // Cut to its low byte, 103h would be the code 3, and 200 cut to five bits would be 8, which is
  // 625 Hz. Taken whole, both are unknown, and a decoder with no earlier record prints 0 for them.
  h.frequencyCode = 200;
  EraRecordDecoder d(true, 1);
  EXPECT_EQ(Line(d, Encode(h), true), "3 1 7 30 0.0 Method 3 0.00 255 12 10 11 30 -9.50 550 *");
}

// A 24-electrode RUD cable with one remote pair, in the currents of the RUD modes.
EraRecordLimits Cable24() {
  // Electrodes count from 0, so 24 of them with one remote pair give the range -1 to 24, one step
  // past either end of 0 to 23. The currents are passed in amperes and compared in mA.
  return EraLimitsOfSurvey({}, 24, 1, 0, {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2});
}

// A record that cannot be is told from one that can; and one sound in every field
// but an electrode off the cable, in the run of the records before it, from a
// shifted one: that record is of another cable than the table's.
TEST(EraRecord, RecordsThatCannotBeAreToldFromThoseThatCan) {
  using enum EraRecordFault;
  struct Case {
    const char* what;
    void (*edit)(StandardRecord& next);  // the record after Example() (station 15)
    EraRecordFault fault;
    const char* field = "";  // the electrode off the cable, and its number
    std::int64_t electrode = 0;
  };
  // From station 15 a step of -1, 0 or 1 passes and 17 does not; a new line or file lifts the
  // rules on station and method. A current code past the table passes on its own, because the
  // decoder keeps the 20 mA before it. Beside an electrode off the cable the same code makes the
  // record Broken, since OffCable asks that all else be sound.
  const Case cases[] = {
      {"the next station", [](StandardRecord& r) { r.station = 16; }, None},
      {"the same station again", [](StandardRecord&) {}, None},
      {"a station back", [](StandardRecord& r) { r.station = 14; }, None},
      {"absent A and remote B", [](StandardRecord& r) { r.A = 255, r.B = -1; }, None},
      {"the last remote electrode", [](StandardRecord& r) { r.M = 0, r.N = 24, r.A = 24; }, None},
      {"a current code past the table keeps the one before", [](StandardRecord& r) { r.currentCode = 40; }, None},
      {"a new line starts anywhere", [](StandardRecord& r) { r.line = 3, r.station = 1, r.methodCode = 12; }, None},
      {"a new file starts anywhere", [](StandardRecord& r) { r.file = 2, r.station = 300; }, None},
      {"a station jump", [](StandardRecord& r) { r.station = 512; }, Broken},
      {"a jump of two", [](StandardRecord& r) { r.station = 17; }, Broken},
      {"another method code", [](StandardRecord& r) { r.methodCode = 11; }, Broken},
      {"2000 mA", [](StandardRecord& r) { r.currentCode = 16; }, Broken},
      {"500 mA", [](StandardRecord& r) { r.currentCode = 10; }, Broken},
      {"M off the cable", [](StandardRecord& r) { r.M = 25; }, OffCable, "M", 25},
      {"N off the cable", [](StandardRecord& r) { r.N = 127; }, OffCable, "N", 127},
      {"A far below the cable", [](StandardRecord& r) { r.A = -248; }, OffCable, "A", -248},
      {"B beyond the remote electrodes", [](StandardRecord& r) { r.B = 25; }, OffCable, "B", 25},
      {"B below the remote electrodes", [](StandardRecord& r) { r.B = -2; }, OffCable, "B", -2},
      {"the next station, N off the cable", [](StandardRecord& r) { r.station = 16, r.N = 40; }, OffCable, "N", 40},
      // Off the cable and more wrong: a shifted record.
      {"N off the cable and a station jump", [](StandardRecord& r) { r.N = 40, r.station = 19; }, Broken},
      {"M off the cable and another method code", [](StandardRecord& r) { r.M = 40, r.methodCode = 11; }, Broken},
      {"M off the cable and a method code of none", [](StandardRecord& r) { r.M = 40, r.methodCode = 3; }, Broken},
      {"N off the cable and 500 mA", [](StandardRecord& r) { r.N = 40, r.currentCode = 10; }, Broken},
      {"N off the cable and a current code past the table",
       [](StandardRecord& r) { r.N = 40, r.currentCode = 40; }, Broken},
      {"N off the cable on a new line", [](StandardRecord& r) { r.line = 3, r.station = 1, r.N = 40; }, Broken},
  };
  for (const Case& c : cases) {
    EraRecordDecoder d(false);
    EraRecordCheck check(Cable24());
    // This gives the check its previous record. Without one, a station such as 512 would have
    // nothing to jump from, and the decoder would have no current to keep for code 40.
    ASSERT_TRUE(check.Plausible(d.Decode(Encode(Example())))) << c.what;
    StandardRecord next = Example();
    c.edit(next);
    const EraRecordJudgement j = check.Judge(d.Decode(Encode(next)));
    EXPECT_EQ(j.fault, c.fault) << c.what;
    if (c.fault != OffCable) continue;
    EXPECT_EQ(std::string(1, j.field), c.field) << c.what;
    EXPECT_EQ(j.electrode, c.electrode) << c.what;
    // The cable's electrodes that field may name: A and B also the remote pair's.
    EXPECT_EQ(j.lowest, -1) << c.what;
    EXPECT_EQ(j.highest, 24) << c.what;
  }
  // The first record has nothing before it; a harmonic switch is judged alike.
  EraRecordDecoder d(true, 1);
  EraRecordCheck check(Cable24());
  HarmonicRecord h;
  // Station 700 passes because nothing came before it. The second record differs in its current
  // alone, 2000 mA, which Cable24() does not list, so that is what refuses it.
  h.file = 1, h.line = 1, h.station = 700, h.methodCode = 12, h.currentCode = 3;
  h.M = 3, h.A = 1, h.N = 4, h.B = 2;
  EXPECT_TRUE(check.Plausible(d.Decode(Encode(h))));
  h.currentCode = 16;
  EXPECT_FALSE(check.Plausible(d.Decode(Encode(h))));
  // A first record sound but for an electrode is of another cable.
  StandardRecord first = Example();
  // Electrode 30 is past the 24 of Cable24(). With no record before it the verdict is OffCable,
  // whereas the same kind of fault on a new line after other records is Broken.
  first.N = 30;
  EraRecordDecoder d0(false);
  EraRecordCheck check0(Cable24());
  const EraRecordJudgement j = check0.Judge(d0.Decode(Encode(first)));
  EXPECT_EQ(j.fault, EraRecordFault::OffCable);
  EXPECT_EQ(j.field, 'N');
  EXPECT_EQ(j.electrode, 30);
  // The record after it tells another cable's records, which go on with its run,
  // from a byte gained or lost inside it, which moves the next record's fields too.
  struct After {
    const char* what;
    void (*edit)(StandardRecord& next);
    bool goesOn;
  };
  const After after[] = {
      {"the next station", [](StandardRecord& r) { r.station = 16; }, true},
      {"the next station, off the cable too", [](StandardRecord& r) { r.station = 16, r.M = 40; }, true},
      {"the line of the byte before", [](StandardRecord& r) { r.line = 0, r.station = 16; }, false},
      {"another file", [](StandardRecord& r) { r.file = 7, r.station = 16; }, false},
      {"a station jump", [](StandardRecord& r) { r.station = 300; }, false},
      {"another method code", [](StandardRecord& r) { r.station = 16, r.methodCode = 6; }, false},
      {"a current the mode lacks", [](StandardRecord& r) { r.station = 16, r.currentCode = 16; }, false},
  };
  for (const After& a : after) {
    // Each case starts from `first`, so N stays 30 throughout: an electrode off the cable does not
    // stop a record from going on with the run. A wrong line, file, station step, method or
    // current does.
    StandardRecord next = first;
    a.edit(next);
    EXPECT_EQ(check0.GoesOn(d0.Decode(Encode(next))), a.goesOn) << a.what;
  }
  // In switch mode 1 A and B are channels: their range lies the offset lower.
  EraRecordCheck offset(EraLimitsOfSurvey({}, 48, 0, 24, {0.02}));
  StandardRecord a = Example();
  a.A = -30;
  EraRecordDecoder d1(false);
  const EraRecordJudgement ja = offset.Judge(d1.Decode(Encode(a)));
  EXPECT_EQ(ja.fault, EraRecordFault::OffCable);
  EXPECT_EQ(ja.field, 'A');
  EXPECT_EQ(ja.lowest, -24);
  EXPECT_EQ(ja.highest, 47);
}

TEST(EraRecord, TheLimitsOfASurvey) {
  // The labels set both ends here, as -2 and 30 lie outside the -1 to 24 that 24 electrodes and a
  // pair would give. The MissingValue label must not count, or it could become an end itself.
  elecarray electrodes(3);
  electrodes[0].label = -2;
  electrodes[1].label = 30;
  electrodes[2].label = MissingValue;
  const EraRecordLimits l = EraLimitsOfSurvey(electrodes, 24, 1, 6, {0.001, 0.5});
  EXPECT_EQ(l.lowestElectrode, -2);
  EXPECT_EQ(l.highestElectrode, 30);
  EXPECT_EQ(l.channelOffset, 6);
  EXPECT_EQ(l.currentsMa, (std::vector<double>{1, 500}));
  const EraRecordLimits bare = EraLimitsOfSurvey({}, 48, 0, 0, {});
  EXPECT_EQ(bare.lowestElectrode, 0);
  EXPECT_EQ(bare.highestElectrode, 47);
  // Switch mode 1: A and B of cable electrodes are channels, counted from the offset.
  EraRecordCheck check(EraLimitsOfSurvey({}, 48, 0, 24, {0.02}));
  StandardRecord r = Example();
  // -20 is no electrode number, but it is above the lowest channel, -24; 255 stands for an absent
  // B.
  r.A = -20, r.B = 255;
  EraRecordDecoder d(false);
  EXPECT_TRUE(check.Plausible(d.Decode(Encode(r))));
}

TEST(EraRecord, VoltageScale) {
  // A negative exponent multiplies: -7 with -2 gives -700. The comparisons are exact, so scaling
  // by a rounded factor such as 0.01 could fail them. That MissingValue compares equal here also
  // shows that it is not NaN.
  EXPECT_EQ(EraVoltage(12340, 2), 123.4);
  EXPECT_EQ(EraVoltage(1, 5), 0.00001);
  EXPECT_EQ(EraVoltage(1, 6), MissingValue);
  EXPECT_EQ(EraVoltage(-7, -2), -700.0);
  EXPECT_EQ(EraVoltage(0, 0), 0.0);
}

TEST(EraRecord, DataFileOpeningAndName) {
  std::tm t{};
  t.tm_mday = 10;
  // tm_mon counts from 0, so 11 prints as month 12, and tm_year counts from 1900.
  t.tm_mon = 11;
  t.tm_year = 126;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ(EraDateLine(t), "10.12.2026 14:05:03");
  EXPECT_EQ(EraDataFileName(t), "10_12_2026_14_05_03.txt");
  // The explicit length keeps the zero byte, at which a plain C string would end. The
  // identification has to reach the file unchanged, with its line break and zero byte.
  const std::string id("ERA\r\nVER-M\0abcdef", 16);
  EXPECT_EQ(
      EraDataFileOpening(id, t, false),
      id + "\r\n\r\n10.12.2026 14:05:03\r\n"
           "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N\r\n \r\n");
  // The harmonic opening differs in the four added columns U1 to U4, which head the four voltages
  // ending each harmonic line.
  EXPECT_EQ(EraDataFileOpening(id, t, true),
            id + "\r\n\r\n10.12.2026 14:05:03\r\nFile  Line   Station   U[mV]     I      Metka     "
                 "Frequency[Hz]  A  B  M  N   U1 U2 U3 U4\r\n \r\n");
}

}  // namespace
}  // namespace tarv
