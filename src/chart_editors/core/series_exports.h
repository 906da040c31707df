#pragma once
// The series data exports: delimited text, an XML document, an HTML table and the
// early spreadsheet record file. They work on plain copies of the series (the
// export dialog's classes fill them from a chart), so every byte is testable here.
// Texts are UTF-8 until written: SeriesExportFileBytes gives the Windows-1251 form a
// file gets; spreadsheet labels are Windows-1251 already. Lines end in CR LF.
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/status.h"

namespace tarv::chart {

struct ExportValueList {
  std::string name;
  bool dateTime = false;
  std::vector<double> values;
};

struct ExportSeries {
  std::string title;     // the display title
  std::string typeText;  // the gallery's description of the series' kind
  TColor color = clBlack;
  ExportValueList x;          // the list that is not mandatory
  ExportValueList mandatory;  // the series' main values
  std::vector<ExportValueList> extra;
  std::vector<std::string> labels;  // one a point, or empty
  std::vector<TColor> colors;       // each point's colour as drawn (clNone: no value)
  int kinds = 0;                    // the series' own data kinds (1 X, 2 colours, 4 labels)
  int Count() const { return static_cast<int>(mandatory.values.size()); }
  int ListCount() const { return 2 + static_cast<int>(extra.size()); }
  std::string Label(int i) const;
  TColor PointColor(int i) const;
};

struct SeriesExport {
  // One series (the export's source series) or every series of the chart in order.
  std::vector<ExportSeries> series;
  bool oneSeries = false;
  bool withLabels = true;
  bool withIndex = false;
  bool withHeader = false;
  bool withColors = false;
  char separator = '\t';
  std::string quote;
  std::string xmlEncoding = "windows-1251";
  // The header words, in the active language.
  std::string indexWord = "Index";
  std::string textWord = "Text";
  std::string colorsWord = "Colors";
};

// The kinds written (1 X values, 2 point colours, 4 labels): those of the one series,
// or of the first series with points; the text export also takes labels from any
// series. Labels and colours only when asked for.
int ExportDataKinds(const SeriesExport& e, bool textExport);
// The one series' points, or the most points of any series.
int ExportRowCount(const SeriesExport& e);

// "#rrggbb", lower case; system colours resolved, clDefault black.
std::string HtmlColorText(TColor color);
// Shortest text of up to 15 significant digits, "." as the decimal point.
std::string ExportNumberText(double value);

// Every field is written, empty ones too, so values stay under their header.
std::string SeriesExportText(const SeriesExport& e);
std::string SeriesExportXml(const SeriesExport& e);
std::string SeriesExportHtml(const SeriesExport& e);
// Refuses (out untouched) a sheet past 65,535 rows or 256 columns: its 16-bit row
// and column fields would wrap and overwrite cells.
Status SeriesExportSpreadsheet(const SeriesExport& e, std::string& out);

// The Windows-1251 bytes of an export text.
std::string SeriesExportFileBytes(const std::string& utf8Text);

}  // namespace tarv::chart
