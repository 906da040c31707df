#include "chart/stored_property_decl.h"

namespace tarv::chart::stored {

void AddPen(std::vector<TStoredProperty>&, const std::string&, std::function<TChartPen*(QObject&)>) {}
void AddBrush(std::vector<TStoredProperty>&, const std::string&, std::function<TChartBrush*(QObject&)>) {}
void AddFont(std::vector<TStoredProperty>&, const std::string&, std::function<TVuzFont*(QObject&)>) {}
void AddGradient(std::vector<TStoredProperty>&, const std::string&, std::function<TCustomVuzGradient*(QObject&)>) {}
void AddShadow(std::vector<TStoredProperty>&, const std::string&, std::function<TVuzShadow*(QObject&)>) {}
void AddShape(std::vector<TStoredProperty>&, const std::string&, std::function<TVuzCustomShape*(QObject&)>) {}

}  // namespace tarv::chart::stored
