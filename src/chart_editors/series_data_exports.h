#pragma once
// The export dialog's data exporters: each copies the chart's series into the plain
// export (chart_editors/core/series_exports.h) and gives its text, the clipboard,
// a stream or a file. AsText is UTF-8 (the clipboard's); streams and files get the
// Windows-1251 bytes.
#include <string>

#include "chart/export_data.h"
#include "chart_editors/core/series_exports.h"

namespace tarv::chart {

class TCustomAxisPanel;
class TChartSeries;

class TSeriesData : public TVuzExportData {
 public:
  // Without a series every series of the chart is exported, in the chart's order.
  TSeriesData(TCustomAxisPanel* chart, TChartSeries* series = nullptr);

  TCustomAxisPanel* SourceChart = nullptr;
  TChartSeries* SourceSeries = nullptr;
  bool WithLabels = true;
  bool WithIndex = false;
  bool WithHeader = false;
  bool WithColors = false;
  // What the last export wrote (1 X values, 2 point colours, 4 labels): set by the
  // exports themselves, which are const.
  mutable int DataKinds = 0;

  void WriteToStream(std::ostream& stream) const override;
  // Refused, writing nothing, when no series exported holds a point.
  Status WriteToFile(const std::filesystem::path& path) const override;

 protected:
  // The series and options as the plain exports take them.
  SeriesExport Prepared() const;
  // The file bytes: the text in Windows-1251 unless a format says otherwise.
  virtual Status FileBytes(std::string& out) const;
};

class TSeriesDataText : public TSeriesData {
 public:
  using TSeriesData::TSeriesData;
  char Separator = '\t';
  std::string Quote;
  std::string AsText() const override;
};

class TSeriesDataXML : public TSeriesData {
 public:
  TSeriesDataXML(TCustomAxisPanel* chart, TChartSeries* series = nullptr);
  std::string XmlEncoding = "windows-1251";
  std::string AsText() const override;
};

class TSeriesDataHTML : public TSeriesData {
 public:
  using TSeriesData::TSeriesData;
  std::string AsText() const override;
};

// Binary: its text is only the line ends, so the dialog never copies it.
class TSeriesDataXLS : public TSeriesData {
 public:
  using TSeriesData::TSeriesData;
  std::string AsText() const override;

 protected:
  Status FileBytes(std::string& out) const override;
};

}  // namespace tarv::chart
