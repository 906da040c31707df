/*
 * Runs one update check as a chain of event-loop callbacks, so no call blocks. Check schedules the
 * start, Request opens a socket for one address, Read feeds arriving bytes to the head reader, and
 * Headed either goes back to Request for a redirection or compares the dates. Each path finishes
 * in End, which clears the shared socket, reader and timer and emits finished.
 */
#include "app/update_checker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "app/update_check.h"

namespace tarv {

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent), deadline_(new QTimer(this)) {
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, [this] { End(); });
}

// Defined here, where HttpHeadReader is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
UpdateChecker::~UpdateChecker() = default;

QDate UpdateChecker::ExecutableDate() {
  return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toLocalTime().date();
}

void UpdateChecker::Check(const QUrl& url, const QDate& executableDate, int delayMs) {
  if (running_) End();
  running_ = true;
  // The number tells a delayed start whether it is still current: if Check is called twice within
  // the delay, the first start holds 1, finds checks_ at 2 and does nothing.
  const int check = ++checks_;
  QTimer::singleShot(delayMs, this, [this, url, executableDate, check] {
    if (!running_ || check != checks_) return;
    package_ = url;
    executableDate_ = executableDate;
    // Started only now, so the delay does not count against the time-out.
    deadline_->start(timeoutMs);
    Request(url, kUpdateRedirects);
  });
}

void UpdateChecker::Request(const QUrl& url, int redirectsLeft) {
  url_ = url;
  redirectsLeft_ = redirectsLeft;
  reader_ = std::make_unique<HttpHeadReader>();
  const bool secure = url.scheme() == QLatin1String("https");
  // Also reached by a redirection, so one leading to another scheme ends the check here.
  if (!secure && url.scheme() != QLatin1String("http")) return End();
  const int port = url.port(secure ? 443 : 80);
  // The system's proxy: an HTTP proxy is asked for the whole address; others tunnel.
  QNetworkProxy proxy = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url)).value(0);
  const bool askProxy = !secure && proxy.type() == QNetworkProxy::HttpProxy;
  if (secure) {
    auto* ssl = new QSslSocket(this);
    socket_ = ssl;
  } else {
    socket_ = new QTcpSocket(this);
  }
  socket_->setReadBufferSize(static_cast<qint64>(kUpdateHeadLimit));
  // When the proxy is asked directly, the socket connects to it as an ordinary host; a proxy left
  // set here would make Qt go through it a second time.
  socket_->setProxy(askProxy ? QNetworkProxy(QNetworkProxy::NoProxy) : proxy);
  QTcpSocket* socket = socket_;
  const std::string request =
      UpdateHeadRequest(url.host(QUrl::FullyEncoded).toStdString(), port, url.port() == -1,
                        askProxy ? url.toString(QUrl::FullyEncoded).toStdString()
                                 : url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                                QUrl::RemoveFragment | QUrl::FullyEncoded)
                                       .toStdString());
  auto send = [socket, request] { socket->write(request.data(), static_cast<qint64>(request.size())); };
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    if (socket == socket_) Read();
  });
  // A server that closes the line right after its answer: the answer is still read.
  auto closed = [this, socket] {
    if (socket != socket_) return;
    if (socket->bytesAvailable() > 0) Read();
    // Read may have finished the check or moved on to a redirection's socket; only a socket that
    // is still current ends the check.
    if (socket == socket_) End();
  };
  connect(socket, &QTcpSocket::errorOccurred, this, closed);
  connect(socket, &QTcpSocket::disconnected, this, closed);
  if (secure) {
    auto* ssl = static_cast<QSslSocket*>(socket);
    // Waits for the handshake, not just the connection, before the request is written.
    connect(ssl, &QSslSocket::encrypted, this, send);
    ssl->connectToHostEncrypted(url.host(), static_cast<quint16>(port));
  } else if (askProxy) {
    connect(socket, &QTcpSocket::connected, this, send);
    socket->connectToHost(proxy.hostName(), proxy.port());
  } else {
    connect(socket, &QTcpSocket::connected, this, send);
    socket->connectToHost(url.host(), static_cast<quint16>(port));
  }
}

void UpdateChecker::Read() {
  char buffer[8192];
  while (socket_ != nullptr && reader_->state() == HttpHeadReader::State::Reading) {
    const qint64 n = socket_->read(buffer, sizeof buffer);
    // Nothing more for now: the reader keeps its partial head and the next readyRead continues it.
    if (n <= 0) return;
    reader_->Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  if (reader_->state() == HttpHeadReader::State::Complete) return Headed();
  End();  // no HTTP head, or one without end
}

void UpdateChecker::Headed() {
  // Read before stop(), since a stopped timer reports -1.
  const int timeLeft = deadline_->remainingTime();
  deadline_->stop();  // a message shown below may wait for the user
  const HttpHead head = reader_->head();
  // Disconnected first, because abort() can emit disconnected and run the handler that ends the
  // check. Deletion is deferred as this may be running inside one of the socket's own signals.
  socket_->disconnect(this);
  socket_->abort();
  socket_->deleteLater();
  socket_ = nullptr;
  const std::optional<std::string> location = head.Field("Location");
  if (head.status >= 300 && head.status < 400 && location && redirectsLeft_ > 0) {
    // Redirections share one time budget: with 10000 ms allowed and 3500 used, the next request
    // gets 6500.
    deadline_->start(std::max(1, timeLeft));
    // Resolving against the current address lets Location be relative.
    return Request(url_.resolved(QUrl(QString::fromStdString(*location))), redirectsLeft_ - 1);
  }
  const std::optional<std::string> modified = head.Field("Last-Modified");
  const std::optional<HttpDateTime> date = modified ? ParseHttpDate(*modified) : std::nullopt;
  if (head.status >= 200 && head.status < 300 && date) {
    // Converted to local time to match the executable's date: 22:30 UTC on 17 May is 18 May at
    // UTC+3. Seconds are capped because QTime rejects a leap second's 60.
    const QDate server = QDateTime(QDate(date->year, date->month, date->day),
                                   QTime(date->hour, date->minute, std::min(date->second, 59)),
                                   Qt::UTC)
                             .toLocalTime()
                             .date();
    const CalendarDate s{server.year(), server.month(), server.day()};
    const CalendarDate e{executableDate_.year(), executableDate_.month(), executableDate_.day()};
    switch (DecideUpdate(e, s)) {
      case UpdateVerdict::Newer:
        if (openUrl) openUrl(package_.toString().toStdString());
        break;
      case UpdateVerdict::NotNewer:
        if (showMessage) showMessage(LastVersionMessage(s));
        break;
      case UpdateVerdict::NoDate:
        break;
    }
  }
  End();
}

void UpdateChecker::End() {
  // Makes a repeated call harmless, so finished is emitted once per check.
  if (!running_) return;
  running_ = false;
  deadline_->stop();
  if (socket_ != nullptr) {
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
  }
  reader_.reset();
  // Emitted last, when the state is already cleared, so a slot may start another check.
  emit finished();
}

}  // namespace tarv
