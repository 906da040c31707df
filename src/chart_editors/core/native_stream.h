#pragma once
// The native chart stream: a typed object tree (an object: class, name, properties,
// child objects) behind the four header bytes 60 30 57 01, or as text: "object"
// blocks closed by "end", one property a line, UTF-8, CR LF; a set is written
// "[fsBold, fsItalic]". The binary form
// converts to exactly the text the tree writes, and the text reads back to the same
// tree, so write, read, write gives the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/core/native_value.h"
#include "platform/status.h"

namespace tarv::chart {

struct NativeProperty {
  std::string name;
  NativeValue value;
  friend bool operator==(const NativeProperty&, const NativeProperty&) = default;
};

struct NativeObject {
  std::string className;
  std::string name;
  std::vector<NativeProperty> properties;
  std::vector<NativeObject> children;
  const NativeProperty* Find(std::string_view property) const;
  friend bool operator==(const NativeObject&, const NativeObject&) = default;
};

// The header and the tree.
std::string WriteNativeBinary(const NativeObject& root);
std::string WriteNativeText(const NativeObject& root);

// At least four bytes, starting 60 30 or with "o"/"O" (the text's "object"); fewer
// bytes are not a native stream.
bool IsNativeChartStream(std::string_view bytes);
bool HasNativeChartHeader(std::string_view bytes);

// Not native: "Wrong *.vuz file format"; a damaged binary tree: "Invalid Chart in
// *.vuz file". Text is copied as it is. `text` is only set on success.
Status ConvertNativeChartToText(std::string_view bytes, std::string& text);

// A tree from either form; empty: "Empty *.vuz file", not native: "Wrong *.vuz file
// format", any damage: "Invalid Chart in *.vuz file". `root` is only set on success.
Status ReadNativeTree(std::string_view bytes, NativeObject& root);

// A name without any extension gets ".vuz"; one with an extension stays.
std::string NativeChartFileName(const std::string& name);

}  // namespace tarv::chart
