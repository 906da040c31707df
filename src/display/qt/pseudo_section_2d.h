#pragma once
// The pseudosection chart: a chart that owns the section engine, shows its
// contoured picture through an image tool stretched over the node extent, draws a
// colour bar beside the plot and carries its own popup menu, settings text and
// exports. The picture is a vector QPicture in picture pixels; an axis change
// re-projects the nodes and redraws it, never re-triangulates.
#include <QPicture>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "chart/chart.h"
#include "chart/chart_image_tool.h"
#include "display/section.h"
#include "display/section_settings.h"
#include "platform/file_chooser.h"
#include "platform/status.h"

class QAction;
class QMenu;
class QPainter;

namespace tarv::chart {
class TLegendScrollBar;
class TPointSeries;
}

namespace tarv {

class FileChooser;
class Prompt;
class TPseudosetupForm;

// What the main window fills in; each has a plain stand-in until then.
struct SectionHooks {
  // The status bar's panel 1.
  std::function<void(const std::string&)> ShowStatus;
  // The main window's view mode (2: graphs).
  std::function<int()> ViewMode;
  // The selection brush's cursor, while Alt is held in the graphs view.
  std::function<void(chart::TShiftState, int x, int y)> DrawBrushCursor;
  // The chart print preview (the program's print dialog); nothing when empty.
  std::function<void(chart::TCustomVuzPanel&)> PreviewPseudoSection;
  // The name the save dialogs offer (the survey's), without extension.
  std::function<std::string()> SurveyName;
  // The chart font editor, asked for by the window `owner` (which it keeps in
  // view); nothing when empty. True when the font may have changed.
  std::function<bool(QWidget* owner, chart::TVuzFont&)> ShowChartFontEditor;
  // The focus handover of the main window when the mouse enters the plot.
  std::function<void()> TakeFocus;
  // Whether the plot may take the keyboard as the mouse enters it: not from an edit
  // left open in a grid, which the keyboard gone elsewhere would end behind the
  // user's back. It may when empty.
  std::function<bool()> MayTakeFocus;
};

class TPseudoSection2d : public chart::TChart {
 public:
  // Messages go to `prompt`; the saves' file names come from the file chooser.
  explicit TPseudoSection2d(QWidget* parent = nullptr, Prompt* prompt = nullptr,
                            const std::filesystem::path& colorNamesFile = "attrib.ini");
  ~TPseudoSection2d() override;

  PseudoSectionData& Data() { return data_; }
  const PseudoSectionData& Data() const { return data_; }

  // Node store, triangles and levels: the engine's.
  std::int32_t AddNode(bool blank, double x, double y, double value) {
    return data_.AddNode(blank, x, y, value);
  }
  // The engine's rebuild, then the grid points: one per node at its input
  // position with its label when the nodes changed (or the shown series is empty),
  // else only the labels again.
  void Rebuild(bool changed);
  void BuildColorLevels() { data_.BuildColorLevels(); }

  // Re-projects the nodes for the axes and hands the new picture to the image tool.
  void RefreshImage();
  // The picture of the current projection: the engine's bands and isolines, drawn
  // by DrawPicture; empty when there is nothing to show.
  void RenderSection();
  // Draws the picture in picture pixels onto `painter`.
  static void DrawPicture(QPainter& painter, const SectionPicture& picture);
  // The picture recorded as vectors, `width` by `height` picture pixels.
  static QPicture RecordPicture(const SectionPicture& picture, int width, int height);
  // The picture's drawing onto any device, through the chart canvas.
  static void DrawThroughCanvas(QPaintDevice& device, const SectionPicture& picture, int width, int height);
  void InternalAfterDraw();
  void DrawColorBar(int x, int y, chart::TCanvas3D& canvas, const std::string& title, int height,
                    int width);
  // The colour bar's layout with its fonts' heights measured on `canvas`, which is
  // left with the labels' font; `titleFont` becomes the title's.
  ColorBarLayout ColorBarOn(chart::TCanvas3D& canvas, int x, int y, int height, int width,
                            chart::TVuzFont& titleFont) const;
  void PlaceLegend();

  // Margins, the grid points' switch and the section's own settings.
  SectionSettings Settings() const;
  void ApplySettingsText(const SectionSettings& settings);
  std::string SettingsToText() const;
  // A text that cannot be used changes nothing.
  void SettingsFromText(std::string_view text);
  void SaveSettings(const std::string& prefix);
  // The store without a message: the first part that could not be stored, and why.
  Status SaveSettingsQuietly(const std::string& prefix);
  // What SaveSettings shows when the store fails, in the language of the texts.
  static std::string SettingsNotSavedText(const std::string& reason);
  void LoadSettings(const std::string& prefix);
  // "Software/<prefix>_<executable file name>_colorbar".
  static QString SettingsKey(const std::string& prefix);

  // The popup menu: eight items, made per call.
  std::unique_ptr<QMenu> MakePopupMenu();
  void InternalDblClick();
  void PopupMenuClick(int item);
  void InternalMouseMove(chart::TShiftState shift, int x, int y);
  int HitTestPlot(int x, int y) const;
  void HitRegion(int x, int y);

  // The chart as SVG and the nodes as text; failures reported through the prompt.
  bool SavePicture(const std::filesystem::path& path);
  bool SaveXyz(const std::filesystem::path& path);
  // The save dialogs' chooser; the platform's file dialog when none is given.
  void SetFileChooser(FileChooser* chooser) { chooser_ = chooser; }

  SectionHooks Hooks;
  // How the popup menu is shown; QMenu::exec at the cursor when empty (tests answer here).
  std::function<QAction*(QMenu&)> PopupExecHook;

  chart::TPointSeries* FImageSeries = nullptr;
  chart::TPointSeries* FStationSeries = nullptr;
  chart::TPointSeries* FGridSeries = nullptr;
  chart::TPointSeries* FMarkerSeries = nullptr;
  chart::TChartImageTool* FImageTool = nullptr;
  chart::TLegendScrollBar* FLegendScrollBar = nullptr;
  std::shared_ptr<const SectionPicture> FPicture;
  std::string FStatusText;
  std::string FColorBarTitle;
  std::unique_ptr<chart::TVuzFont> FColorBarFont;
  std::int32_t FRegion = 0;
  TPseudoSection2d* FPreviewChart = nullptr;

  // The plot rectangle of the last pass.
  SectionRect PlotRect() const;

 protected:
  void MouseMove(chart::TShiftState shift, int x, int y) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetMargins(const SectionMargins& m);
  // The legend beside this pass's plot, during the pass.
  void KeepLegendBesidePlot();
  // At the start of a pass: the legend at the right stands beside the plot, as
  // designed; put at another side it is laid out by the chart there.
  void FollowLegendSide();
  // At the start of a pass: the plot leaves the colour bar the room its labels
  // need inside the chart.
  void KeepColorBarInside();
  bool LegendAtTheRight() { return Legend().Alignment() == chart::laRight; }
  SectionMargins Margins() const;
  void ShowSetup();
  void PrintPreview();
  // `writes`: the kind of file the save writes, the only kind of existing file it
  // offers by name.
  void PromptSave(std::string_view title, std::string_view filter, const char* extension,
                  FileKind writes,
                  bool (TPseudoSection2d::*save)(const std::filesystem::path&));

  Prompt* prompt_ = nullptr;
  FileChooser* chooser_ = nullptr;
  std::unique_ptr<FileChooser> ownChooser_;
  std::string saveFolder_;  // the folder of the last save
  PseudoSectionData data_;
  SectionRect legendPlacedBeside_;  // the plot the legend was last placed beside
  bool legendBeside_ = true;        // the side the last pass found was the right
  // The legend's margins before it left the right side, and as the section set them.
  std::pair<int, int> legendMarginsKept_, legendMarginsSet_;
};

// The setup dialog's single instance, made on first use in the program's language
// (made again if the language has changed since, as between tests).
TPseudosetupForm& PseudoSetupForm();

}  // namespace tarv
