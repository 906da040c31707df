#include "app/update_check.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

#include "app/update_checker.h"

namespace tarv {
namespace {

TEST(UpdateCheck, ComparesCalendarDates) {
  struct Case {
    CalendarDate exe, server;
    UpdateVerdict verdict;
  } cases[] = {
      {{2012, 5, 17}, {2012, 5, 17}, UpdateVerdict::NotNewer},  // same day is not newer
      {{2012, 5, 17}, {2012, 5, 18}, UpdateVerdict::Newer},
      {{2012, 1, 31}, {2012, 2, 1}, UpdateVerdict::Newer},      // no 30-day months
      {{2012, 1, 31}, {2012, 1, 30}, UpdateVerdict::NotNewer},
      {{2012, 12, 31}, {2013, 1, 1}, UpdateVerdict::Newer},
      {{2013, 1, 1}, {2012, 12, 31}, UpdateVerdict::NotNewer},
      {{2012, 5, 17}, {0, 5, 17}, UpdateVerdict::NoDate},
      {{2012, 5, 17}, {2013, 0, 17}, UpdateVerdict::NoDate},
      {{2012, 5, 17}, {2013, 5, 0}, UpdateVerdict::NoDate},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideUpdate(c.exe, c.server), c.verdict);
  EXPECT_EQ(LastVersionMessage({2012, 5, 17}), "Last version : 2012 5 17");
}

// A one-reply HTTP server on the loopback interface.
class LocalServer {
 public:
  explicit LocalServer(QByteArray headers) : headers_(std::move(headers)) {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        request_ += s->readAll();
        if (!request_.contains("\r\n\r\n")) return;
        s->write("HTTP/1.1 200 OK\r\n" + headers_ + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
      });
    });
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/TarvProtocol.zip").arg(server_.serverPort())); }
  const QByteArray& request() const { return request_; }

 private:
  QTcpServer server_;
  QByteArray headers_;
  QByteArray request_;
};

struct Outcome {
  std::optional<std::string> message;
  std::optional<std::string> opened;
};

Outcome RunCheck(LocalServer& server, QDate exeDate) {
  UpdateChecker checker;
  Outcome out;
  checker.showMessage = [&](const std::string& m) { out.message = m; };
  checker.openUrl = [&](const std::string& u) { out.opened = u; };
  QEventLoop loop;
  QObject::connect(&checker, &UpdateChecker::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a hung check fails below, not forever
  checker.Check(server.url(), exeDate, 0);
  loop.exec();
  return out;
}

TEST(UpdateChecker, AsksTheServerAndActsOnItsDate) {
  // Noon UTC is the same calendar day in every time zone from -11 to +11.
  const QByteArray may17 = "Last-Modified: Thu, 17 May 2012 12:00:00 GMT\r\n";
  {
    LocalServer server(may17);
    Outcome o = RunCheck(server, QDate(2012, 5, 17));
    EXPECT_EQ(o.message, "Last version : 2012 5 17");
    EXPECT_FALSE(o.opened);
    EXPECT_TRUE(server.request().contains("User-Agent: LastModifiedRss"));
    EXPECT_TRUE(server.request().toLower().contains("cache-control: no-cache"));
  }
  {
    LocalServer server(may17);
    Outcome o = RunCheck(server, QDate(2012, 5, 16));
    EXPECT_FALSE(o.message);
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(*o.opened, server.url().toString().toStdString());
  }
  {
    LocalServer server("");
    Outcome o = RunCheck(server, QDate(2012, 5, 16));
    EXPECT_FALSE(o.message);
    EXPECT_FALSE(o.opened);
  }
}

TEST(UpdateChecker, NoServerIsSilent) {
  quint16 port = 0;
  {
    QTcpServer s;
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
    port = s.serverPort();
  }
  UpdateChecker checker;
  bool shown = false;
  checker.showMessage = [&](const std::string&) { shown = true; };
  checker.openUrl = [&](const std::string&) { shown = true; };
  QEventLoop loop;
  QObject::connect(&checker, &UpdateChecker::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  checker.Check(QUrl(QStringLiteral("http://127.0.0.1:%1/x.zip").arg(port)), QDate(2012, 1, 1), 0);
  loop.exec();
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace tarv
