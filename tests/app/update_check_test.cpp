/*
 * Tests the update check at two levels. The first four tests call the date comparison, the HTTP
 * head reader and the HTTP date parser directly, without a network. The rest run an UpdateChecker
 * against a QTcpServer on the loopback interface. Client and server share one thread, so nothing
 * moves until the local QEventLoop runs: a test sets the callbacks, connects finished to the loop,
 * calls Check and then enters the loop. Results come back through callbacks that write to local
 * variables by reference, and a 20 second timer ends a loop that finished never quits.
 */
#include "app/update_check.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

#include <array>

#include <optional>

#include "app/update_checker.h"

namespace tarv {
namespace {

// The executable's date comes first and the server's second. Year outranks month and month
// outranks day: from 2012-12-31 to 2013-1-1 both lower parts shrink, yet the verdict is Newer. A
// zero in any part of the server's date gives NoDate, even where the year 2013 alone would make it
// newer.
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

TEST(UpdateCheck, ReadsTheHeadOfTheAnswerInWhateverPiecesItComes) {
  const std::string answer =
      "HTTP/1.1 200 OK\r\nServer: test\r\nlast-modified:  Thu, 17 May 2012 12:00:00 GMT \r\n"
      "Content-Length: 0\r\n\r\nbody that is not kept";
  // The cut runs from 0 to the full length inclusive, so either piece may be empty and a cut may
  // fall between CR and LF or inside a name. Where the first piece already holds the whole head,
  // the second Feed brings only body bytes and must still report Complete.
  for (std::size_t cut = 0; cut <= answer.size(); ++cut) {
    HttpHeadReader reader;
    reader.Feed(std::string_view(answer).substr(0, cut));
    ASSERT_EQ(reader.Feed(std::string_view(answer).substr(cut)), HttpHeadReader::State::Complete) << cut;
    EXPECT_EQ(reader.head().status, 200);
    // The answer spells the name in lower case and puts two spaces before the value and one after
    // it, so this needs a lookup that ignores case and a value trimmed at both ends.
    EXPECT_EQ(reader.head().Field("Last-Modified"), "Thu, 17 May 2012 12:00:00 GMT");
    EXPECT_EQ(reader.head().Field("content-length"), "0");
    EXPECT_FALSE(reader.head().Field("Location"));
  }
  struct Case {
    const char* what;
    std::string bytes;
    HttpHeadReader::State state;
  } cases[] = {
      {"lines ending in LF alone", "HTTP/1.0 302 Found\nLocation: /x\n\n", HttpHeadReader::State::Complete},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", HttpHeadReader::State::Failed},
      {"a status that is no number", "HTTP/1.1 2x0 OK\r\n\r\n", HttpHeadReader::State::Failed},
      {"a field without a colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", HttpHeadReader::State::Failed},
      {"a head not ended yet", "HTTP/1.1 200 OK\r\nA: b\r\n", HttpHeadReader::State::Reading},
  };
  for (const Case& c : cases) {
    // Each case gets its own reader, because the state reached by one input would carry over into
    // the next.
    HttpHeadReader reader;
    EXPECT_EQ(reader.Feed(c.bytes), c.state) << c.what;
  }
}

TEST(UpdateCheck, AHeadWithoutEndIsCutOffAtTheLimit) {
  HttpHeadReader reader(1000);
  ASSERT_EQ(reader.Feed("HTTP/1.1 200 OK\r\n"), HttpHeadReader::State::Reading);
  // One field is 7 + 90 + 2 = 99 bytes.
  const std::string field = "X-Pad: " + std::string(90, 'a') + "\r\n";
  std::size_t fed = 0;
  // The second condition only stops the loop if the reader never fails; the expectations below
  // then report it.
  while (reader.state() == HttpHeadReader::State::Reading && fed < 100'000'000) {
    reader.Feed(field);
    fed += field.size();
  }
  EXPECT_EQ(reader.state(), HttpHeadReader::State::Failed);
  // fed leaves out the 17-byte status line but includes the piece that caused the failure. Nine
  // fields make 17 + 891 = 908 bytes, the tenth makes 1007 and passes the limit, so fed should
  // stop at 990; an eleventh field would bring it to 1089 and fail here.
  EXPECT_LE(fed, 1000u);
  // The same head within the limit is read.
  HttpHeadReader roomy(4000);
  roomy.Feed("HTTP/1.1 200 OK\r\n");
  // Ten fields and the closing blank line make 17 + 990 + 2 = 1009 bytes, a head that only the
  // larger limit lets through.
  for (int i = 0; i < 10; ++i) roomy.Feed(field);
  EXPECT_EQ(roomy.Feed("\r\n"), HttpHeadReader::State::Complete);
  // Ten fields of the same name stay ten entries; they are not merged.
  EXPECT_EQ(roomy.head().fields.size(), 10u);
  EXPECT_EQ(kUpdateTimeoutMs, 10000);
  EXPECT_EQ(UpdateChecker().timeoutMs, kUpdateTimeoutMs);
}

// The accepted forms include a two-digit year, where 94 means 1994 and 31 means 2031, and one with
// a space-padded day, the year last and no zone. Names match in any case. Days are checked against
// the month and leap year, so 29 February passes in 2024 and not in 2023.
TEST(UpdateCheck, HttpDatesInTheirThreeForms) {
  struct Case {
    const char* text;
    std::optional<std::array<int, 6>> date;
  } cases[] = {
      {"Thu, 17 May 2012 12:00:00 GMT", std::array<int, 6>{2012, 5, 17, 12, 0, 0}},
      {"Sunday, 06-Nov-94 08:49:37 GMT", std::array<int, 6>{1994, 11, 6, 8, 49, 37}},
      {"Wed, 01-Jan-31 00:00:00 GMT", std::array<int, 6>{2031, 1, 1, 0, 0, 0}},
      {"Sun Nov  6 08:49:37 1994", std::array<int, 6>{1994, 11, 6, 8, 49, 37}},
      {"thu, 29 feb 2024 23:59:59 gmt", std::array<int, 6>{2024, 2, 29, 23, 59, 59}},
      {"Thu, 29 Feb 2023 12:00:00 GMT", std::nullopt},
      {"Thu, 31 Apr 2012 12:00:00 GMT", std::nullopt},
      {"Thu, 17 May 2012 24:00:00 GMT", std::nullopt},
      {"Thu, 17 Mai 2012 12:00:00 GMT", std::nullopt},
      {"Thu, 17 May 2012 12:00:00 +0300", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto d = ParseHttpDate(c.text);
    // ASSERT rather than EXPECT: past this line both sides have a date or neither has, which makes
    // the dereference of c.date below valid.
    ASSERT_EQ(d.has_value(), c.date.has_value()) << c.text;
    if (d) {
      EXPECT_EQ((std::array<int, 6>{d->year, d->month, d->day, d->hour, d->minute, d->second}), *c.date)
          << c.text;
    }
  }
}

// A one-reply HTTP server on the loopback interface.
class LocalServer {
 public:
  // The headers are pasted between the status line and Content-Length as they are, so each one
  // passed in must end with CR LF; an empty array adds none.
  explicit LocalServer(QByteArray headers) : headers_(std::move(headers)) {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        // A request may arrive in several pieces, so they are collected and the reply waits for
        // the blank line that ends the request head.
        request_ += s->readAll();
        if (!request_.contains("\r\n\r\n")) return;
        s->write("HTTP/1.1 200 OK\r\n" + headers_ + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        // Qt sends what is still waiting to be written before it closes the connection, so the
        // reply is not cut short.
        s->disconnectFromHost();
      });
    });
    // Without a port argument the system picks a free one, which url() then reads back. EXPECT is
    // used because a fatal ASSERT cannot return from a constructor.
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/TarvProtocol.zip").arg(server_.serverPort())); }
  const QByteArray& request() const { return request_; }

 private:
  QTcpServer server_;
  QByteArray headers_;
  QByteArray request_;
};

// An empty member means that its callback was never called, which differs from a call with an
// empty string.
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
    // Each block starts its own server, since request_ only grows and would mix the requests of
    // several checks.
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
    // Without Last-Modified there is no date to compare, and the check ends with neither a message
    // nor an opened address.
    LocalServer server("");
    Outcome o = RunCheck(server, QDate(2012, 5, 16));
    EXPECT_FALSE(o.message);
    EXPECT_FALSE(o.opened);
  }
}

TEST(UpdateChecker, NoServerIsSilent) {
  quint16 port = 0;
  {
    // The listener lives only in this block. Its destructor closes the port, which leaves a number
    // that was just free and on which this test no longer listens.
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

// Runs a check against `server` with a short time-out; true when it ended.
bool RunBounded(UpdateChecker& checker, quint16 port, int timeoutMs, bool& shown) {
  checker.timeoutMs = timeoutMs;
  checker.showMessage = [&](const std::string&) { shown = true; };
  checker.openUrl = [&](const std::string&) { shown = true; };
  // Both finished and the guard timer quit the loop, so this flag is what tells a check that ended
  // from one that hung.
  bool ended = false;
  QEventLoop loop;
  QObject::connect(&checker, &UpdateChecker::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a hung check fails, not forever
  checker.Check(QUrl(QStringLiteral("http://127.0.0.1:%1/x.zip").arg(port)), QDate(2012, 1, 1), 0);
  loop.exec();
  return ended;
}

TEST(UpdateChecker, AServerThatNeverAnswersEndsTheCheckAtItsTimeOut) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // The request is kept to prove that the client connected and asked; otherwise a failed
  // connection would look the same as a silent server.
  QByteArray request;
  QTcpSocket* peer = nullptr;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    QObject::connect(peer, &QTcpSocket::readyRead, peer, [&] { request += peer->readAll(); });
  });
  UpdateChecker checker;
  bool shown = false;
  // 300 ms is far below the 20 second guard in RunBounded, so a true result means the check
  // stopped by itself.
  ASSERT_TRUE(RunBounded(checker, server.serverPort(), 300, shown));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(request.startsWith("HEAD /x.zip HTTP/1.1\r\n")) << request.toStdString();
}

TEST(UpdateChecker, AnEndlessHeadIsCutOff) {
  constexpr qint64 kOffered = 100'000'000;
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  qint64 sent = 0;
  bool hungUp = false;
  // One header line of exactly 65536 bytes: 7 for the name, 65527 of padding and 2 for the line
  // end.
  const QByteArray chunk = QByteArray("X-Pad: ") + QByteArray(65536 - 9, 'a') + "\r\n";
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    auto more = [&, s] {
      // The next chunk waits until the socket's own buffer is empty. Queuing everything at once
      // would raise sent to the full offer whatever the client read.
      if (s->bytesToWrite() > 0 || sent >= kOffered || s->state() != QAbstractSocket::ConnectedState) return;
      // The status line goes out once, before the first chunk; no blank line ever follows, so the
      // head never ends.
      sent += s->write(sent == 0 ? QByteArray("HTTP/1.1 200 OK\r\n") + chunk : chunk);
    };
    // The client's request starts the first write, and from then on each bytesWritten signal asks
    // for the next.
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, more] {
      s->readAll();
      more();
    });
    QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
    QObject::connect(s, &QTcpSocket::disconnected, s, [&] { hungUp = true; });
  });
  UpdateChecker checker;
  bool shown = false;
  ASSERT_TRUE(RunBounded(checker, server.serverPort(), 20000, shown));
  EXPECT_FALSE(shown);
  // The check hung up long before the server had said all it had to say.
  for (int i = 0; i < 500 && !hungUp; ++i) QTest::qWait(10);
  EXPECT_TRUE(hungUp);
  // The bound is 25,000,000 bytes, far looser than a head limit, because sent also counts data the
  // system's socket buffers took and the client never read.
  EXPECT_LT(sent, kOffered / 4) << "the client read on";
}

TEST(UpdateChecker, FollowsARedirection) {
  LocalServer target("Last-Modified: Thu, 17 May 2012 12:00:00 GMT\r\n");
  // LocalServer can only answer 200, so the redirecting server is written out here. The text still
  // lacks its closing blank line, which is added when it is sent.
  const QByteArray moved = "HTTP/1.1 302 Found\r\nLocation: " + target.url().toEncoded() + "\r\n";
  QTcpServer first;
  ASSERT_TRUE(first.listen(QHostAddress::LocalHost));
  QObject::connect(&first, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = first.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, moved] {
      s->readAll();
      s->write(moved + "Content-Length: 0\r\n\r\n");
      s->disconnectFromHost();
    });
  });
  UpdateChecker checker;
  std::optional<std::string> message, opened;
  checker.showMessage = [&](const std::string& m) { message = m; };
  checker.openUrl = [&](const std::string& u) { opened = u; };
  QEventLoop loop;
  QObject::connect(&checker, &UpdateChecker::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  const QUrl package(QStringLiteral("http://127.0.0.1:%1/TarvProtocol.zip").arg(first.serverPort()));
  // 1 May is older than the target's 17 May, so the check must open an address rather than show a
  // message.
  checker.Check(package, QDate(2012, 5, 1), 0);
  loop.exec();
  EXPECT_FALSE(message);
  // Both addresses have the same path and differ only in the port, so this comparison shows that
  // the first one is opened and not the redirection's target.
  EXPECT_EQ(opened, package.toString().toStdString());  // the address the program knows
  // The second request proves that the redirection was followed, and that it is still a HEAD.
  EXPECT_TRUE(target.request().startsWith("HEAD /TarvProtocol.zip "));
}

}  // namespace
}  // namespace tarv
