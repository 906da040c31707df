#pragma once
// The update check over HTTP, asynchronous: asks the server for the package's
// Last-Modified date (a HEAD request, agent "LastModifiedRss", never from a cache)
// and compares it with the executable's date. A newer package is opened in the
// browser; otherwise "Last version : Y M D" is shown. Failures end the check
// silently, and so does a server that takes longer than the time-out (10 s for the
// whole check) or sends a head longer than kUpdateHeadLimit: no more than that is
// ever held.
#include <QDate>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

class QTcpSocket;
class QTimer;

namespace tarv {

class HttpHeadReader;

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  explicit UpdateChecker(QObject* parent = nullptr);
  ~UpdateChecker() override;

  std::function<void(const std::string&)> showMessage;
  std::function<void(const std::string&)> openUrl;
  int timeoutMs = 10000;  // kUpdateTimeoutMs

  // `executableDate` in local time; the request starts after `delayMs`. A check
  // still running is ended first.
  void Check(const QUrl& url, const QDate& executableDate, int delayMs);
  // The modification date of the running executable (local time).
  static QDate ExecutableDate();

 signals:
  void finished();  // after every check, whatever its outcome

 private:
  void Request(const QUrl& url, int redirectsLeft);
  void Read();
  void Headed();
  void End();

  QUrl package_;  // the address asked for, opened when newer
  QDate executableDate_;
  QUrl url_;      // the address of the current request (after redirections)
  int redirectsLeft_ = 0;
  QTcpSocket* socket_ = nullptr;
  std::unique_ptr<HttpHeadReader> reader_;
  QTimer* deadline_;
  bool running_ = false;
  int checks_ = 0;
};

}  // namespace tarv
