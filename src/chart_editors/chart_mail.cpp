#include "chart_editors/chart_mail.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

namespace {
std::optional<bool>& MapiFound() {
  static std::optional<bool> found;
  return found;
}
}  // namespace

bool MapiAvailable() {
  std::optional<bool>& found = MapiFound();
  if (!found) found = !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
  return *found;
}

void ForgetMapiAvailable() { MapiFound().reset(); }

std::string NewMailFolder() {
  // Kept to the end: a mail program may read its attachment long after sending.
  static std::vector<std::unique_ptr<QTemporaryDir>> folders;
  const QString temp = QDir::tempPath();
  auto folder = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/Halvero-XXXXXX"));
  if (!QFileInfo(temp).isDir() || !folder->isValid()) throw std::runtime_error(Text(EngineText::CanNotFindTempFolder));
  std::string path = folder->path().toStdString();
  folders.push_back(std::move(folder));
  return path;
}

void SendFileByMail(const std::string& path, const std::string& subject) {
  QProcess mailer;
  mailer.start(QStringLiteral("xdg-email"),
               {QStringLiteral("--subject"), QString::fromStdString(subject), QStringLiteral("--attach"),
                QString::fromStdString(path)});
  int code = -1;
  if (mailer.waitForStarted(-1) && mailer.waitForFinished(-1) &&
      mailer.exitStatus() == QProcess::NormalExit) {
    code = mailer.exitCode();
  }
  if (code != 0) {
    throw std::runtime_error(WithInts(Text(EngineText::CanNotEmailHalveroMapiError), {code}));
  }
}

}  // namespace tarv::chart
