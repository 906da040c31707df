/*
 * Clipboard, stream and file output each call the virtual AsText anew, so a subclass that
 * overrides AsText alone feeds all three.
 */
#include "chart/export_data.h"

#include <QClipboard>
#include <QGuiApplication>
#include <ostream>

#include "platform/file_io.h"

namespace tarv::chart {

std::string TVuzExportData::AsText() const { return {}; }

void TVuzExportData::CopyToClipboard() const {
  // Without a clipboard the call does nothing.
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(AsText()));
}

void TVuzExportData::WriteToStream(std::ostream& stream) const { stream << AsText(); }

Status TVuzExportData::WriteToFile(const std::filesystem::path& path) const {
  return WriteFileAtomic(path, AsText());
}

}  // namespace tarv::chart
