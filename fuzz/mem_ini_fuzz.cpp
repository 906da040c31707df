// INI text from any bytes: reading never fails, typed reads never fail, and the
// text written reads back to the same sections, keys and values.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "i18n/mem_ini.h"
#include "platform/cp1251.h"

namespace {

using Content = std::vector<std::tuple<std::string, std::string, std::string>>;

// Flattens an INI object into (section, key, value) triples that two objects can be compared by.
// The section name goes through Fold, so two spellings that fold alike count as one.
Content ContentOf(const tarv::TMemIniFile& ini) {
  Content out;
  tarv::StringList sections;
  ini.ReadSections(sections);
  for (const std::string& s : sections) {
    tarv::StringList keys;
    tarv::StringList values;
    ini.ReadSection(s, keys);
    ini.ReadSectionValues(s, values);
    // Keys and values come from two separate calls and are paired by index below, so the lists
    // must be equally long.
    if (keys.size() != values.size()) std::abort();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      out.emplace_back(tarv::TMemIniFile::Fold(s), keys[i], values[i]);
      // The typed results are dropped: the calls only have to return, whatever text the value
      // holds.
      ini.ReadInteger(s, keys[i], 0);
      ini.ReadFloat(s, keys[i], 0);
      ini.ReadDateTime(s, keys[i], 0);
    }
  }
  // Sorting takes the order of sections and keys out of the comparison, while repeated triples
  // still count.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tarv::TMemIniFile first;
  first.SetStrings(tarv::ParseListText(tarv::Cp1251ToUtf8(bytes)));
  tarv::StringList lines;
  first.GetStrings(lines);
  tarv::TMemIniFile second;
  second.SetStrings(lines);
  if (ContentOf(first) != ContentOf(second)) std::abort();
  return 0;
}
