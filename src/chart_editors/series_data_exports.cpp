/*
 * Turns chart series into export text, streams and files. Prepared copies the live series and the
 * options into a plain SeriesExport; a format's AsText adds its own settings and hands that copy
 * to the plain formatter. FileBytes sits between text and output: the base converts AsText, while
 * the spreadsheet overrides it to build its bytes straight from the copy. Both WriteToStream and
 * WriteToFile go through it, so a format with its own bytes overrides that one method.
 */
#include "chart_editors/series_data_exports.h"

#include <ostream>

#include "chart/chart_axis_panel.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/series_types.h"
#include "platform/file_io.h"
#include "platform/ui_language.h"

namespace tarv::chart {

namespace {

// The caller gives the count: CopySeries passes the series' point count for x, mandatory and extra
// alike, so entry i belongs to the same point in all of them.
ExportValueList CopyList(const TChartValueList& list, int count) {
  ExportValueList out{list.Name(), list.DateTime(), {}};
  out.values.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.values.push_back(list.Value(i));
  return out;
}

ExportSeries CopySeries(const TChartSeries& s) {
  ExportSeries out;
  const int n = s.PointCount();
  out.title = SeriesDisplayTitle(s);
  out.typeText = SeriesTypeDescription(s);
  out.color = s.GetSeriesColor();
  out.x = CopyList(s.NotMandatoryValueList(), n);
  out.mandatory = CopyList(s.MandatoryValueList(), n);
  // Starts at 2 because x and mandatory are copied above: a series with four value lists gives two
  // extra ones.
  for (int k = 2; k < s.ValueLists().Count(); ++k) out.extra.push_back(CopyList(s.GetList(k), n));
  out.colors.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.colors.push_back(s.ValueColor(i));
  // Without point labels the vector stays empty instead of holding n blank strings.
  if (s.HasPointLabels()) {
    out.labels.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.labels.push_back(s.PointLabel(i));
  }
  out.kinds = SeriesDataKinds(s.StoredPoints(), s.MayHaveXValues, s.GetSeriesColor());
  return out;
}

}  // namespace

TSeriesData::TSeriesData(TCustomAxisPanel* chart, TChartSeries* series)
    : SourceChart(chart), SourceSeries(series) {}

// A given series wins over the chart; with neither, the result has no series but still carries the
// options and words.
SeriesExport TSeriesData::Prepared() const {
  SeriesExport e;
  e.oneSeries = SourceSeries != nullptr;
  if (SourceSeries) {
    e.series.push_back(CopySeries(*SourceSeries));
  } else if (SourceChart) {
    for (PanelSeries* p : SourceChart->SeriesList())
      if (const auto* s = dynamic_cast<const TChartSeries*>(p)) e.series.push_back(CopySeries(*s));
  }
  e.withLabels = WithLabels;
  e.withIndex = WithIndex;
  e.withHeader = WithHeader;
  e.withColors = WithColors;
  e.indexWord = Text(EngineText::Index);
  e.textWord = Text(EngineText::Text);
  e.colorsWord = Text(EngineText::Colors);
  return e;
}

Status TSeriesData::FileBytes(std::string& out) const {
  out = SeriesExportFileBytes(AsText());
  return Status::Ok();
}

void TSeriesData::WriteToStream(std::ostream& stream) const {
  std::string bytes;
  if (!FileBytes(bytes).ok()) {
    stream.setstate(std::ios::failbit);
    return;
  }
  stream << bytes;
}

Status TSeriesData::WriteToFile(const std::filesystem::path& path) const {
  // A file without a point hands the other program nothing: it is not written, and
  // an earlier file of that name stays.
  bool points = false;
  for (const ExportSeries& s : Prepared().series) points = points || s.Count() > 0;
  if (!points) {
    return Status::Error(std::string(InUiLanguage("Файл ", "The file ")) + path.filename().string() +
                         std::string(InUiLanguage(" не записан: на графике нет ни одной точки.",
                                                  " was not written: the chart holds no point.")));
  }
  // The bytes are complete before the file is touched, so a failed FileBytes leaves an earlier
  // file as it was.
  std::string bytes;
  if (Status st = FileBytes(bytes); !st.ok()) return st;
  return WriteFileAtomic(path, bytes);
}

std::string TSeriesDataText::AsText() const {
  SeriesExport e = Prepared();
  e.separator = Separator;
  e.quote = Quote;
  DataKinds = ExportDataKinds(e, true);
  return SeriesExportText(e);
}

TSeriesDataXML::TSeriesDataXML(TCustomAxisPanel* chart, TChartSeries* series)
    : TSeriesData(chart, series) {
  WithHeader = true;
}

std::string TSeriesDataXML::AsText() const {
  SeriesExport e = Prepared();
  e.xmlEncoding = XmlEncoding;
  DataKinds = ExportDataKinds(e, false);
  return SeriesExportXml(e);
}

std::string TSeriesDataHTML::AsText() const {
  const SeriesExport e = Prepared();
  DataKinds = ExportDataKinds(e, false);
  return SeriesExportHtml(e);
}

// One line end per export row, so three rows give three "\r\n". DataKinds is set in FileBytes
// instead, where the real content is made.
std::string TSeriesDataXLS::AsText() const {
  const SeriesExport e = Prepared();
  std::string out;
  for (int i = 0; i < ExportRowCount(e); ++i) out += "\r\n";
  return out;
}

Status TSeriesDataXLS::FileBytes(std::string& out) const {
  const SeriesExport e = Prepared();
  DataKinds = ExportDataKinds(e, false);
  return SeriesExportSpreadsheet(e, out);
}

}  // namespace tarv::chart
