#pragma once
// Options of the chart editors, kept per user under "Orvane Software/Halvero Pro",
// group "Editor".
#include <string>

namespace tarv::chart {

// The store's organisation and application, for the check of its files at start.
inline constexpr char kEditorOptionsOrganization[] = "Orvane Software";
inline constexpr char kEditorOptionsApplication[] = "Halvero Pro";

// The stored value, or `fallback` when none is stored or it is not of the kind.
bool ReadEditorOptionBool(const std::string& name, bool fallback);
int ReadEditorOptionInt(const std::string& name, int fallback);
void WriteEditorOptionBool(const std::string& name, bool value);
void WriteEditorOptionInt(const std::string& name, int value);

}  // namespace tarv::chart
