/*
 * Tests drive a TThreadServer on a system-chosen port through qmtest::Client sockets and record
 * what it hands to a RecordingHost, an IServerHost that checks every call runs on the thread that
 * built it. SetUp builds the server and polls until a port is bound. Connect then waits until the
 * host has seen a new connection, so host.last names that connection's context; tests that connect
 * again reset host.last to nullptr first. The cases cover line framing, lifecycle and counts,
 * overlong lines, ordered output, closing and stopping, a full receive queue, giving way to a due
 * timer, port conflicts and TCnx's check for a late reader.
 */
#include "core/TThreadServer.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using qmtest::WaitFor;

// Records every hand-over, checking that each runs on the interface thread.
class RecordingHost : public IServerHost {
 public:
  // Keeps the context so Connect can see the hand-over happened and later Send calls can address
  // this connection.
  void NewConnection(const TCtx& ctx) override {
    Check();
    events << "new";
    last = ctx;
  }
  void DeleteConnection(const TCtx&) override {
    Check();
    events << "delete";
  }
  // Lines are appended in arrival order, then onRx runs, which lets a test act from inside a
  // hand-over (the timer test starts its timer on the first line).
  void ServerRx(const TCtx& ctx, const QString& line) override {
    Check();
    rx << line;
    last = ctx;
    if (onRx) onRx();
  }
  void Log(const QString& text) override {
    Check();
    logs << text;
  }
  void Debug(const QString& text) override {
    Check();
    debugs << text;
  }
  // A call from any other thread fails this expectation instead of passing unnoticed.
  void Check() { EXPECT_EQ(QThread::currentThread(), main); }
  int LogCount(const QString& part) const {
    int n = 0;
    for (const QString& l : logs) n += l.contains(part) ? 1 : 0;
    return n;
  }

  // Initialized when the host is constructed, so the host must be built on the thread that is to
  // receive the hand-overs.
  QThread* main = QThread::currentThread();
  QStringList events, rx, logs, debugs;
  TCtx last;
  // Empty by default, in which case ServerRx skips it.
  std::function<void()> onRx;
};

// Members are destroyed in reverse order, so server goes before host and debug, and its stop can
// still call the host and read the flag.
class TThreadServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port; the test polls BoundPort rather than assume binding
    // is done when the constructor returns.
    server = std::make_unique<TThreadServer>(&host, 0, &debug);
    ASSERT_TRUE(WaitFor([&] { return server->BoundPort() != 0; }));
  }
  std::unique_ptr<qmtest::Client> Connect() {
    auto c = std::make_unique<qmtest::Client>(server->BoundPort());
    EXPECT_TRUE(c->Connected());
    // A stale last from an earlier connection would satisfy this at once, which is why callers
    // clear it before connecting again.
    EXPECT_TRUE(WaitFor([&] { return host.last != nullptr; }));
    return c;
  }

  std::atomic<bool> debug{false};
  RecordingHost host;
  std::unique_ptr<TThreadServer> server;
};

TEST_F(TThreadServerTest, FramingCases) {
  struct Case {
    std::vector<QByteArray> segments;
    QStringList lines;
  } cases[] = {
      {{"text\r\n"}, {"text"}},
      {{"text\n"}, {"text"}},
      {{"a\rb\n"}, {"a\rb"}},
      {{"one\ntwo\r\nthree\n"}, {"one", "two", "three"}},
      {{"sp", "li", "t\r", "\n"}, {"split"}},
      {{"\n", "\r\n", "x\n"}, {"x"}},
      {{"caf\xc3\xa9\n"}, {"caf??"}},
  };
  // Each case uses a fresh client and sends its segments 20 ms apart so they arrive as separate
  // reads; "end" goes last, and since lines arrive in order, once it is seen every earlier line
  // has been handed over. The cases show CR LF and bare LF both end a line, a lone CR stays in the
  // text, empty lines are dropped and each non-ASCII byte arrives as '?'.
  for (const auto& c : cases) {
    host.rx.clear();
    // Clearing last makes Connect wait for this case's own connection.
    host.last = nullptr;
    auto client = Connect();
    for (const QByteArray& s : c.segments) {
      client->Send(s);
      QThread::msleep(20);
    }
    client->Send("end\n");
    ASSERT_TRUE(WaitFor([&] { return host.rx.contains("end"); })) << c.segments[0].constData();
    host.rx.removeAll("end");
    EXPECT_EQ(host.rx, c.lines) << c.segments[0].constData();
  }
}

// One live connection counts 1 and comes from loopback; a client close yields exactly "new" then
// "delete", one "Read terminated" log and a count of 0, and the first log is the listening
// message.
TEST_F(TThreadServerTest, ConnectionLifecycleAndCount) {
  auto client = Connect();
  EXPECT_EQ(server->CnxCount(), 1);
  EXPECT_EQ(host.last->PeerAddress(), "127.0.0.1");
  client->Close();
  ASSERT_TRUE(WaitFor([&] { return host.events.contains("delete"); }));
  EXPECT_EQ(host.events, QStringList({"new", "delete"}));
  EXPECT_EQ(host.LogCount("Read terminated, buffer emptied"), 1);
  EXPECT_EQ(server->CnxCount(), 0);
  EXPECT_EQ(host.logs.first(), "Listening on port " + QString::number(server->BoundPort()));
}

TEST_F(TThreadServerTest, OverlongLineIsDiscardedAndTheConnectionStays) {
  auto client = Connect();
  // 48001 bytes with no end of line: one more than the 48000-character line sent below, which
  // still arrives whole. The buffer is emptied once and the log ends with this connection's
  // suffix.
  client->Send(QByteArray(48001, 'x'));
  ASSERT_TRUE(WaitFor([&] { return host.LogCount("Read terminated, buffer emptied") == 1; }));
  EXPECT_TRUE(host.logs.last().endsWith(CtxSuffix(host.last)));
  // The leading newline ends the rest of the discarded line as an empty line, which is dropped, so
  // "after" and the 48000-character line are the only two received and the connection stays.
  client->Send("\nafter\n" + QByteArray(48000, 'y') + "\n");
  ASSERT_TRUE(WaitFor([&] { return host.rx.size() == 2; }));
  EXPECT_EQ(host.rx[0], "after");
  EXPECT_EQ(host.rx[1].size(), 48000);
  EXPECT_EQ(server->CnxCount(), 1);
}

// The 256-line limit itself needs a peer that does not read (FullSocketTest): the writer drains
// a reading peer's queue while it is being filled.
TEST_F(TThreadServerTest, SendWritesCrLfLinesInOrderToEachConnection) {
  auto client = Connect();
  const TCtx ctx = host.last;
  for (int i = 0; i < 256; ++i)
    EXPECT_TRUE(server->Send(ctx, i == 5 ? QString() : QString::number(i))) << i;
  host.last = nullptr;
  // A second connection made while the first's lines are queued gets only its own line.
  auto other = Connect();
  EXPECT_TRUE(server->Send(host.last, "other"));
  EXPECT_EQ(other->ReadLines(1), QList<QByteArray>{"other"});
  const auto lines = client->ReadLines(256);
  ASSERT_EQ(lines.size(), 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(lines[i], i == 5 ? "" : QByteArray::number(i));
  // Nothing beyond the 256 lines arrives within 250 ms.
  EXPECT_TRUE(client->ReadFor(250).isEmpty());
}

// With debug on, a send to no connection returns false and reports the text only through Debug,
// never as a full buffer; outgoing non-ASCII characters become one '?' each.
TEST_F(TThreadServerTest, NullConnectionAndNonAsciiOutput) {
  debug = true;
  host.debugs.clear();
  EXPECT_FALSE(server->Send(nullptr, "x"));
  EXPECT_EQ(host.debugs, QStringList{"TThreadServer.Send(): x"});
  EXPECT_EQ(host.LogCount("TX buffer full"), 0);
  auto client = Connect();
  server->Send(host.last, QString::fromUtf8("d\xc3\xa9j\xc3\xa0"));
  EXPECT_EQ(client->ReadLines(1), QList<QByteArray>{"d?j?"});
}

TEST_F(TThreadServerTest, ClosingFromTheInterfaceThreadReportsTheClose) {
  auto client = Connect();
  // Closed from the test's own thread; the client sees the close within 2 s and the host still
  // receives the delete.
  host.last->Close();
  EXPECT_TRUE(client->WaitClosed(2000));
  ASSERT_TRUE(WaitFor([&] { return host.events.contains("delete"); }));
  // Lines for a closed connection are dropped quietly.
  EXPECT_TRUE(server->Send(host.last, "late"));
  // Gives the server time to handle the late line; the check is only that nothing logged an
  // exception.
  QThread::msleep(250);
  EXPECT_EQ(host.LogCount("EXCEPTION"), 0);
}

TEST_F(TThreadServerTest, StoppingClosesEveryConnectionWhileServingHandOvers) {
  auto a = Connect();
  host.last = nullptr;
  auto b = Connect();
  // Both deletes are counted right after reset without waiting, so stopping must deliver them
  // before the destructor returns.
  server.reset();
  EXPECT_EQ(host.events.count("delete"), 2);
  EXPECT_TRUE(a->WaitClosed(1000));
  EXPECT_TRUE(b->WaitClosed(1000));
}

// Many readers with far more lines than the queue holds, short ones (its line limit) and long
// ones (its character limit): each waits for room, none is lost or overtaken, and a stop while
// readers wait for room still ends. Lines of each peer must arrive as an unbroken prefix of what
// it sent.
TEST_F(TThreadServerTest, ReadersWaitForRoomInAFullQueue) {
  constexpr int kPeers = 8;
  const QByteArray longTail = '-' + QByteArray(20000, 'v');
  int lines = 0;
  auto send = [&](std::vector<std::unique_ptr<qmtest::Client>>& peers, const QByteArray& tail) {
    for (int p = 0; p < kPeers; ++p) {
      host.last = nullptr;
      peers.push_back(Connect());
    }
    for (int p = 0; p < kPeers; ++p) {
      QByteArray bytes;
      for (int i = 0; i < lines; ++i)
        bytes += QByteArray::number(p) + '-' + QByteArray::number(i) + tail + '\n';
      // peers keeps every earlier round's clients connected, so the last kPeers entries are the
      // ones just added.
      peers[peers.size() - kPeers + std::size_t(p)]->Send(bytes);
    }
  };
  // Each line starts with peer and sequence split by '-'; for each peer the sequence must run 0,
  // 1, 2 without gap, which shows no line was lost or overtaken even when not all lines arrived.
  auto checkPrefixes = [&] {
    std::vector<int> next(kPeers, 0);
    for (const QString& l : host.rx) {
      const QStringList f = l.split(QLatin1Char('-'));
      ASSERT_GE(f.size(), 2) << l.left(40).toStdString();
      const int p = f[0].toInt();
      ASSERT_EQ(f[1].toInt(), next[std::size_t(p)]) << l.left(40).toStdString();
      ++next[std::size_t(p)];
    }
  };
  std::vector<std::unique_ptr<qmtest::Client>> peers;
  // Half again the queue's line limit per peer, so with 8 peers twelve times kMaxRx lines compete
  // for room.
  lines = int(TThreadServer::kMaxRx) * 3 / 2;
  send(peers, QByteArray());
  ASSERT_TRUE(WaitFor([&] { return host.rx.size() == kPeers * lines; }, 30000)) << host.rx.size();
  checkPrefixes();
  host.rx.clear();
  // Each long line is a little over longTail.size(), 20001 characters, so kMaxRxChars / 20001
  // lines are about what the character limit holds, and each peer sends twice that.
  lines = int(TThreadServer::kMaxRxChars / std::size_t(longTail.size())) * 2;
  send(peers, longTail);
  ASSERT_TRUE(WaitFor([&] { return host.rx.size() == kPeers * lines; }, 30000)) << host.rx.size();
  checkPrefixes();

  host.rx.clear();
  std::vector<std::unique_ptr<qmtest::Client>> more;
  // A third round's readers are left waiting for room when the server stops; not every line need
  // arrive, so only the prefix rule is checked.
  send(more, QByteArray());
  server.reset();
  checkPrefixes();
  // The first two rounds' clients stay in peers and the third round's in more, giving three rounds
  // of kPeers deletes.
  EXPECT_EQ(host.events.count("delete"), 3 * kPeers);
}

// A timer that falls due while lines are being handed over runs before the rest of them, and
// every line still arrives, in order.
TEST_F(TThreadServerTest, ADueTimerGoesBeforeTheRestOfTheLines) {
  QTimer due;
  due.setSingleShot(true);
  due.setTimerType(Qt::PreciseTimer);
  // The server asks this predicate between hand-overs; it is true once the single-shot timer is
  // active with no time left, so the timeout runs before further lines.
  server->SetGiveWay([&] { return due.isActive() && due.remainingTime() == 0; });
  qsizetype handledWhenDue = -1;
  // A count of at least 1 and under kLines when the timer fires shows it ran in the middle of the
  // batch.
  QObject::connect(&due, &QTimer::timeout, [&] { handledWhenDue = host.rx.size(); });
  host.onRx = [&] {
    // A zero-interval start on the first line makes the timer due at once while many lines remain.
    if (host.rx.size() == 1) due.start(0);
  };
  auto peer = Connect();
  constexpr int kLines = 2000;
  QByteArray bytes;
  for (int i = 0; i < kLines; ++i) bytes += "line-" + QByteArray::number(i) + '\n';
  peer->Send(bytes);
  ASSERT_TRUE(WaitFor([&] { return host.rx.size() == kLines; }, 10000)) << host.rx.size();
  EXPECT_GE(handledWhenDue, 1);
  EXPECT_LT(handledWhenDue, kLines);
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(host.rx[i], "line-" + QString::number(i));
}

// Both servers share one host; the second cannot listen on the first's port, logs that once and
// leaves BoundPort at 0.
TEST(TThreadServerPortTest, PortInUseIsLogged) {
  RecordingHost host;
  std::atomic<bool> debug{false};
  auto first = std::make_unique<TThreadServer>(&host, 0, &debug);
  ASSERT_TRUE(WaitFor([&] { return first->BoundPort() != 0; }));
  TThreadServer second(&host, first->BoundPort(), &debug);
  ASSERT_TRUE(WaitFor([&] { return host.LogCount("Failed to listen on port") == 1; }));
  EXPECT_EQ(second.BoundPort(), 0);
}

}  // namespace

// A connection's reader busy with a round for longer than kReaderLate may hold bytes of it that
// have not reached the queue: its lines count as waiting then, and not while it waits or has
// only just begun, nor once the connection is released.
TEST(TCnxReaderTest, AReaderLateInItsRoundCountsAsLinesWaiting) {
  using namespace std::chrono;
  asio::io_context io;
  TCnx cnx(asio::ip::tcp::socket(io), 1);
  // The start of the reader's current round as steady_clock nanoseconds; 0 stands for no round in
  // progress.
  std::atomic<std::int64_t> roundSince{0};
  // Before WatchReader no reader is watched, so nothing counts as waiting.
  EXPECT_FALSE(cnx.RxWaiting());
  cnx.WatchReader(&roundSince);
  // Converts a time that long ago into the same nanosecond count roundSince holds.
  const auto ago = [](milliseconds ms) {
    return duration_cast<nanoseconds>((steady_clock::now() - ms).time_since_epoch()).count();
  };
  const struct {
    std::int64_t since;
    bool waiting;
  } cases[] = {{0, false}, {ago(milliseconds(5)), false}, {ago(TCnx::kReaderLate * 3), true}};
  for (const auto& c : cases) {
    roundSince = c.since;
    EXPECT_EQ(cnx.RxWaiting(), c.waiting) << c.since;
  }
  // After Release nothing counts as waiting, though roundSince still shows a late round.
  cnx.Release();
  EXPECT_FALSE(cnx.RxWaiting());
}
