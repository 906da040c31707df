#pragma once
// The update check over HTTP, asynchronous: asks the server for the package's
// Last-Modified date (agent "LastModifiedRss", never from a cache) and compares it
// with the executable's date. A newer package is opened in the browser; otherwise
// "Last version : Y M D" is shown. Failures end the check silently.
#include <QDate>
#include <QObject>
#include <QUrl>
#include <functional>
#include <string>

class QNetworkAccessManager;

namespace tarv {

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  explicit UpdateChecker(QObject* parent = nullptr);

  std::function<void(const std::string&)> showMessage;
  std::function<void(const std::string&)> openUrl;

  // `executableDate` in local time; the request starts after `delayMs`.
  void Check(const QUrl& url, const QDate& executableDate, int delayMs);
  // The modification date of the running executable (local time).
  static QDate ExecutableDate();

 signals:
  void finished();  // after every check, whatever its outcome

 private:
  void Request(const QUrl& url, const QDate& executableDate);
  QNetworkAccessManager* network_;
};

}  // namespace tarv
