#include "app/update_checker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "app/update_check.h"

namespace tarv {

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {}

QDate UpdateChecker::ExecutableDate() {
  return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toLocalTime().date();
}

void UpdateChecker::Check(const QUrl& url, const QDate& executableDate, int delayMs) {
  QTimer::singleShot(delayMs, this, [this, url, executableDate] { Request(url, executableDate); });
}

void UpdateChecker::Request(const QUrl& url, const QDate& executableDate) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("LastModifiedRss"));
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Only the headers matter: the package itself is not downloaded here.
  QNetworkReply* reply = network_->head(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, executableDate] {
    reply->deleteLater();
    const QVariant header = reply->header(QNetworkRequest::LastModifiedHeader);
    const QUrl url = reply->request().url();
    if (reply->error() == QNetworkReply::NoError && header.isValid()) {
      const QDate server = header.toDateTime().toLocalTime().date();
      const CalendarDate s{server.year(), server.month(), server.day()};
      const CalendarDate e{executableDate.year(), executableDate.month(), executableDate.day()};
      switch (DecideUpdate(e, s)) {
        case UpdateVerdict::Newer:
          if (openUrl) openUrl(url.toString().toStdString());
          break;
        case UpdateVerdict::NotNewer:
          if (showMessage) showMessage(LastVersionMessage(s));
          break;
        case UpdateVerdict::NoDate:
          break;
      }
    }
    emit finished();
  });
}

}  // namespace tarv
