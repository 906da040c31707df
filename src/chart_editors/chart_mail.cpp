#include "chart_editors/chart_mail.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <set>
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

namespace {

// The mailers still running. Never freed: one running when the program ends is left
// to run (a mailer's process ended with ours would close the message being written).
std::set<QProcess*>& RunningMailers() {
  static auto* running = new std::set<QProcess*>;
  return *running;
}

}  // namespace

void SendFileByMail(const std::string& path, const std::string& subject,
                    std::function<void(const std::string&)> failed) {
  auto mailer = std::make_unique<QProcess>();
  QProcess* started = mailer.get();
  QObject::connect(started, &QProcess::finished, started,
                   [started, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
                     RunningMailers().erase(started);
                     started->deleteLater();
                     const int code = status == QProcess::NormalExit ? exitCode : -1;
                     if (code != 0 && failed) failed(WithInts(Text(EngineText::CanNotEmailHalveroMapiError), {code}));
                   });
  // Nothing reads what it writes: a pipe no one empties would stop the mail program
  // once full.
  mailer->setStandardInputFile(QProcess::nullDevice());
  mailer->setStandardOutputFile(QProcess::nullDevice());
  mailer->setStandardErrorFile(QProcess::nullDevice());
  mailer->start(QStringLiteral("xdg-email"),
                {QStringLiteral("--subject"), QString::fromStdString(subject), QStringLiteral("--attach"),
                 QString::fromStdString(path)});
  // The start itself is a matter of the system's process calls, not of the mail
  // program.
  if (!mailer->waitForStarted()) {
    throw std::runtime_error(WithInts(Text(EngineText::CanNotEmailHalveroMapiError), {-1}));
  }
  RunningMailers().insert(mailer.release());
}

}  // namespace tarv::chart
