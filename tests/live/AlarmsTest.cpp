/*
 * Tests alarm bookkeeping in TAlarms and its free functions against a FakeLink, with the clock
 * pinned to the fixture's now so alarm ages are exact. Each AlarmRx stores a time in the client's
 * adtAlarms, and AlarmCount counts the times inside the report period. The window, the tray
 * balloon and the email alert show the outcome. Tests move now forward themselves, and TearDown
 * drops the TAlarms before resetting the clock source.
 */
#include "AlertFakes.h"
#include "core/Clock.h"
#include "live/Alarms.h"
#include "live/TQmAlert.h"
#include "support/FakeLink.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using qmtest::WaitFor;

class AlarmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads now through this, so moving now in a test moves the clock the code sees.
    qmclock::SetSource([this] { return now; });
    alarms = std::make_unique<TAlarms>(fake, nullptr);
    client.sID = "SE1";
    client.sName = "Yard";
    // window records the calls made on the client's frame as strings for the tests to compare.
    client.frame = &window;
  }
  void TearDown() override {
    alarms.reset();
    qmclock::SetSource({});
  }

  QDateTime now{QDate(2024, 3, 5), QTime(12, 0)};
  FakeLink fake;
  std::unique_ptr<TAlarms> alarms;
  TDTClient client;
  FakeWindow window;
};

TEST_F(AlarmsTest, ListEntriesAreAgesCountedStrictlyInsideThePeriod) {
  struct Case {
    int period;
    QString list;
    std::size_t entries;
    int count;
  } cases[] = {
      {15, "900", 1, 0},
      {15, "899", 1, 1},
      {60, "30;abc;4000", 3, 1},
      {60, "", 0, 0},
      {60, "0.5;3599.999;3600", 3, 2},
      // Unconvertible, empty, out of range and absurd entries never count.
      {60, ";1e400;1e15;-1e15;nan", 5, 0},
  };
  // Ages are in seconds and the boundary is excluded. A 15-minute period is 900 s, so an entry of
  // 900 does not count and 899 does. At 60 minutes, 0.5 and 3599.999 count but 3600 does not.
  for (const auto& c : cases) {
    fake.Cfg().SetReportPeriod(c.period);
    client.adtAlarms.assign(5, now);  // replaced whole
    SetAlarms(client, c.list);
    EXPECT_EQ(client.adtAlarms.size(), c.entries) << c.list.toStdString();
    EXPECT_EQ(AlarmCount(client), c.count) << c.list.toStdString();
  }
  // The count shown waits for the timer.
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(AlarmsTest, AlarmsAddUpAndAgeOutWhenThePeriodShrinks) {
  fake.Cfg().SetReportPeriod(60);
  EXPECT_TRUE(alarms->AlarmRx(client));
  EXPECT_TRUE(alarms->AlarmRx(client));
  ASSERT_EQ(client.adtAlarms.size(), 2u);
  // Both alarms arrive at the same pinned now, so their times are equal.
  EXPECT_EQ(client.adtAlarms[0], client.adtAlarms[1]);
  EXPECT_EQ(window.calls, QStringList({"alarms 1", "newalarm", "alarms 2", "newalarm"}));
  // AlarmCountChanged is true once for a new count and stores it in nLastAlmCount, so the next
  // call is false.
  EXPECT_TRUE(AlarmCountChanged(client));
  EXPECT_FALSE(AlarmCountChanged(client));
  EXPECT_EQ(client.nLastAlmCount, 2);

  now = now.addSecs(5 * 60);
  alarms->timerAlarmsTimer();  // this record is not in the list: nothing changes
  EXPECT_EQ(window.calls.size(), 4);
  EXPECT_EQ(AlarmCount(client), 2);
  // With a 1-minute period the 5-minute-old alarms fall outside, and the count drops to 0.
  fake.Cfg().SetReportPeriod(1);
  EXPECT_EQ(AlarmCount(client), 0);
  EXPECT_TRUE(AlarmCountChanged(client));

  // An alarm on a record without a window is still counted.
  TDTClient bare;
  alarms->AlarmRx(bare);
  EXPECT_EQ(AlarmCount(bare), 1);
}

// A monitor raising alarms for days keeps a bounded list: past a few dozen, alarms older than the
// longest period are forgotten with the next one, and the others keep counting.
TEST_F(AlarmsTest, AlarmsThatCanNoLongerCountAreForgottenOnceThereAreMany) {
  fake.Cfg().SetReportPeriod(15);
  for (int i = 0; i < 100; ++i) alarms->AlarmRx(client);
  ASSERT_EQ(client.adtAlarms.size(), 100u);
  now = now.addSecs(59 * 60);
  alarms->AlarmRx(client);
  EXPECT_EQ(client.adtAlarms.size(), 101u);  // an hour old at most: kept
  now = now.addSecs(60 + 1);
  // The first 100 alarms are now 3601 s old, past the 60-minute period, so this AlarmRx keeps only
  // the two newest.
  alarms->AlarmRx(client);
  EXPECT_EQ(client.adtAlarms.size(), 2u);
  fake.Cfg().SetReportPeriod(60);
  EXPECT_EQ(AlarmCount(client), 2);
  for (int day = 0; day < 3; ++day) {
    // One alarm every 48 s gives 1800 alarms in 86400 s, one day. The list must stay at 140 or
    // below at the end of each day.
    for (int i = 0; i < 24 * 75; ++i) {
      now = now.addSecs(48);
      alarms->AlarmRx(client);
    }
    EXPECT_LE(client.adtAlarms.size(), 140u) << day;
  }
}

TEST_F(AlarmsTest, BalloonOnlyWhileMinimisedWithTrayAndNotifications) {
  struct Case {
    bool minimised, tray, notify, balloon;
  } cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, true, false},
      {true, true, false, false},
  };
  for (const auto& c : cases) {
    fake.ui.balloons.clear();
    fake.Runstat().bMinimised = c.minimised;
    fake.Cfg().SetSysTray(c.tray);
    fake.Cfg().SetNotify(c.notify);
    alarms->AlarmRx(client);
    // The fake records each balloon as its title and message joined by "|".
    EXPECT_EQ(fake.ui.balloons, c.balloon
                                    ? QStringList{"Quietmark Alarm|Sound level too high - Yard"}
                                    : QStringList{})
        << c.minimised << c.tray << c.notify;
  }
}

TEST_F(AlarmsTest, AlarmIsOfferedToTheEmailAlertsOnlyWhenSwitchedOnWithAddresses) {
  auto sender = std::make_shared<FakeSender>();
  TQmAlert alert(fake.Cfg(), sender, std::make_unique<FakeAlertTimer>());
  alarms = std::make_unique<TAlarms>(fake, &alert);

  fake.Cfg().SetAlertByEmail(false);
  fake.Cfg().SetAlertEmails("ops@example.org");
  alarms->AlarmRx(client);
  fake.Cfg().SetAlertByEmail(true);
  fake.Cfg().SetAlertEmails("");
  alarms->AlarmRx(client);
  // Email off with an address, then email on with none: neither starts a send nor arms the alert
  // timer.
  EXPECT_FALSE(alert.Sending());
  EXPECT_FALSE(alert.Timer().IsActive());

  fake.Cfg().SetAlertEmails("ops@example.org");
  alarms->AlarmRx(client);
  // The send finishes later, so the test waits for it before reading the fake sender's mails.
  ASSERT_TRUE(WaitFor([&] { return !alert.Sending(); }));
  ASSERT_EQ(sender->Mails().size(), 1u);
  EXPECT_EQ(sender->Mails()[0].lines,
            QStringList{"2024-03-05 12:00:00 Sound level too high - Yard / SE1"});
}

TEST_F(AlarmsTest, TimerRecountsEveryListedMonitorAndTheCaptionShowsTheMemory) {
  fake.Cfg().SetReportPeriod(60);
  TDTClient* listed = nullptr;
  {
    TClientListHold hold(fake.clients);
    // The hold ends with the block, before the timer walks the client list.
    listed = fake.clients.AddClient();
  }
  ASSERT_TRUE(listed);
  FakeWindow listedWindow;
  listed->frame = &listedWindow;
  // With a 60-minute period, 30 s counts and 4000 s does not, so the timer shows 1.
  SetAlarms(*listed, "30;4000");
  alarms->timerAlarmsTimer();
  EXPECT_EQ(listedWindow.calls, QStringList{"alarms 1"});
  // The frame is cleared before listedWindow goes out of scope.
  listed->frame = nullptr;

  const QString caption = LogWindowCaption();
  // The caption must end with a positive number followed by "k", taken from the process memory.
  EXPECT_TRUE(QRegularExpression("^Quietmark Supervisor - [1-9][0-9]*k$").match(caption).hasMatch())
      << caption.toStdString();
  EXPECT_GT(ProcessMemory(), 0);
}

}  // namespace
