/*
 * Tests build TFrameClient windows inside a 1000 by 800 panel, with a TCfg over a temporary
 * directory, and check their geometry, state, panels, alarm display and read-outs. A window's
 * place is kept per monitor id in DataPath()/id/term.cfg under "win": xrel, yrel, cxrel and cyrel
 * in hundred-thousandths of the panel's width or height (25000 is a quarter), and state. StoreWin
 * writes these before Open, which calls Init and then Connect, so the window starts from them.
 * Mouse drives drags and grip sizing through synthetic events, and CascadeCounter is read before
 * opening to predict where a window with no stored place lands.
 */
#include "core/ISupervisorUi.h"
#include "core/IniFile.h"
#include "core/TCfg.h"
#include "display/LeqReadout.h"
#include "display/LevelChartView.h"
#include "display/TFrameClient.h"
#include "display/bh_ledbar.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

class FrameClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = qmtest::TempEnv(dir);
    cfg = std::make_unique<TCfg>(env);
    panel.resize(1000, 800);
  }
  IniFile TermCfg(const QString& id) {
    QDir().mkpath(cfg->DataPath() + id);
    return IniFile(cfg->DataPath() + id + "/term.cfg");
  }
  void StoreWin(const QString& id, int x, int y, int cx, int cy, int state) {
    IniFile ini = TermCfg(id);
    ini.WriteInteger("win", "xrel", x);
    ini.WriteInteger("win", "yrel", y);
    ini.WriteInteger("win", "cxrel", cx);
    ini.WriteInteger("win", "cyrel", cy);
    ini.WriteInteger("win", "state", state);
  }
  TFrameClient* Open(const QString& id, const QString& name = "Name", const QString& modules = {},
                     const QString& uid = {}) {
    auto* f = new TFrameClient(&panel, *cfg, ui);
    f->Init();
    // Levels sent before this call are not shown, as the LED bar test checks.
    f->Connect(nullptr, "Quietmark-SE", id, name, uid, modules);
    return f;
  }
  // Sends a mouse event to a widget as if the pointer were at a screen point.
  static void Mouse(QWidget* w, QEvent::Type type, QPoint global) {
    // Presses and moves report the left button held and the release reports none, so the window
    // sees the button go up; the local point is mapped from the screen point so the widget sees
    // the pointer where it would be.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }

  QTemporaryDir dir;
  TCfg::Env env;
  std::unique_ptr<TCfg> cfg;
  TNullSupervisorUi ui;
  QWidget panel;
};

TEST_F(FrameClientTest, WindowsWithoutStoredPlaceCascade) {
  // Read first, since each window opened without a stored place moves the cascade on: each step is
  // 10 and 8 pixels, one per cent of 1000 and 800, and the size is 200 by 240.
  const int n = TFrameClient::CascadeCounter();
  TFrameClient* a = Open("A");
  TFrameClient* b = Open("B");
  // A fifth of the width, three tenths of the height, one per cent further for each window.
  EXPECT_EQ(a->geometry(), QRect(10 * n, 8 * n, 200, 240));
  // B opens next, so it sits one step further.
  EXPECT_EQ(b->geometry(), QRect(10 * (n + 1), 8 * (n + 1), 200, 240));
  EXPECT_TRUE(a->isVisibleTo(&panel));
  // Nothing is stored until the window is moved.
  EXPECT_FALSE(TermCfg("A").Read("win", "xrel"));
  // Stored as 250 of 1000 = 25000, 200 of 800 = 25000, width 200 of 1000 = 20000 and state 1,
  // normal.
  a->SetWinPos(250, 200);
  EXPECT_EQ(TermCfg("A").ReadInteger("win", "xrel", 0), 25000);
  EXPECT_EQ(TermCfg("A").ReadInteger("win", "yrel", 0), 25000);
  EXPECT_EQ(TermCfg("A").ReadInteger("win", "cxrel", 0), 20000);
  EXPECT_EQ(TermCfg("A").ReadInteger("win", "state", -1), 1);
}

TEST_F(FrameClientTest, StoredGeometryIsRestoredAndMadeSafe) {
  struct Case {
    const char* what;
    int x, y, cx, cy, state;
    QRect expected;
  };
  // Normal: 10000, 20000, 50000, 50000 give 100, 160, 500, 400. Tiny sizes grow to 134 by 60;
  // compact is 134 by 37 at the stored place; state 2 ignores what is stored; state 9 acts as
  // normal; the absurd numbers come out at zero for the negative y and at ten times the panel's
  // width and height.
  const Case cases[] = {
      {"normal", 10000, 20000, 50000, 50000, 1, QRect(100, 160, 500, 400)},
      {"tiny sizes grow to the minimum", 0, 0, 1, 1, 1, QRect(0, 0, 134, 60)},
      {"compact with live levels", 50000, 50000, 50000, 50000, 0, QRect(500, 400, 134, 37)},
      {"state 2 keeps the designed place and size", 50000, 50000, 50000, 50000, 2,
       QRect(0, 0, 352, 264)},
      {"unknown state is normal", 0, 0, 20000, 30000, 9, QRect(0, 0, 200, 240)},
      {"absurd numbers are clamped", INT_MAX, INT_MIN, INT_MAX, 2000000000, 1,
       QRect(10000, 0, 10000, 8000)},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A fresh id per case keeps one case's stored place and state from reaching the next.
    const QString id = QString("M%1").arg(i++);
    StoreWin(id, c.x, c.y, c.cx, c.cy, c.state);
    TFrameClient* f = Open(id);
    EXPECT_EQ(f->geometry(), c.expected) << c.what;
  }
  // Garbage in term.cfg reads as the defaults.
  IniFile ini = TermCfg("G");
  // Neither text reads as a whole number, so the window cascades as if nothing were stored.
  ini.WriteString("win", "xrel", "1e99");
  ini.WriteString("win", "cxrel", "wide");
  const int n = TFrameClient::CascadeCounter();
  EXPECT_EQ(Open("G")->geometry(), QRect(10 * n, 8 * n, 200, 240));
}

TEST_F(FrameClientTest, CompactHeightFollowsLiveLevels) {
  // Compact with live levels off is the 22-pixel title alone; turning them on and calling
  // ShowPanels grows it to 37 to show the LED strip.
  StoreWin("C", 0, 0, 50000, 50000, 0);
  cfg->SetRTLive(false);
  TFrameClient* f = Open("C");
  EXPECT_EQ(f->size(), QSize(134, 22));
  EXPECT_TRUE(f->panelStatus()->isHidden());
  cfg->SetRTLive(true);
  f->ShowPanels();
  EXPECT_EQ(f->height(), 37);
  EXPECT_FALSE(f->panelLeds()->isHidden());
  // The state button expands to the last normal size and stores the state.
  f->btnWinState()->click();
  EXPECT_EQ(f->GetWinState(), wsNorm);
  // The last normal size is the stored 50000 by 50000, that is 500 by 400.
  EXPECT_EQ(f->size(), QSize(500, 400));
  EXPECT_FALSE(f->panelStatus()->isHidden());
  EXPECT_EQ(TermCfg("C").ReadInteger("win", "state", -1), 1);
  f->btnWinState()->click();
  EXPECT_EQ(f->GetWinState(), wsCompact);
  EXPECT_EQ(TermCfg("C").ReadInteger("win", "state", -1), 0);
}

TEST_F(FrameClientTest, StateTwoButtonMakesCompact) {
  // From state 2 the button goes to compact at the stored place (500, 400), not at the designed
  // origin.
  StoreWin("S", 50000, 50000, 50000, 50000, 2);
  TFrameClient* f = Open("S");
  f->btnWinState()->click();
  EXPECT_EQ(f->GetWinState(), wsCompact);
  EXPECT_EQ(f->geometry(), QRect(500, 400, 134, 37));
}

TEST_F(FrameClientTest, PanelsFollowTheSwitches) {
  StoreWin("P", 0, 0, 35200, 33000, 1);  // 352 x 264
  TFrameClient* f = Open("P");
  ASSERT_EQ(f->size(), QSize(352, 264));
  // With history shown the LED strip gets (264 - 20) / 6 = 40 pixels.
  EXPECT_EQ(f->panelLeds()->height(), (264 - 20) / 6);
  EXPECT_FALSE(f->panelHistory()->isHidden());
  EXPECT_FALSE(f->lblChartPeriod()->isHidden());
  // Live levels only: the LED strip fills the window over a black status strip.
  cfg->SetHistory(false);
  f->ShowPanels();
  EXPECT_TRUE(f->panelHistory()->isHidden());
  // 264 - 23 = 241: the LEDs take all but the 23-pixel status strip, which turns black.
  EXPECT_EQ(f->panelLeds()->height(), 264 - 23);
  EXPECT_EQ(f->panelStatus()->palette().color(QPalette::Window), QColor(Qt::black));
  cfg->SetHistory(true);
  cfg->SetRTLive(false);
  f->ShowPanels();
  EXPECT_TRUE(f->panelLeds()->isHidden());
  // With live levels off the LED strip hides and the status strip is white again.
  EXPECT_EQ(f->panelStatus()->palette().color(QPalette::Window), QColor(Qt::white));
  // Narrow windows hide the period label.
  f->SetWinSize(200, 264);
  EXPECT_TRUE(f->lblChartPeriod()->isHidden());
}

TEST_F(FrameClientTest, DragStopsAtThePanelEdges) {
  StoreWin("D", 10000, 10000, 20000, 20000, 1);  // at (100, 80), 200 x 160
  TFrameClient* f = Open("D");
  // A point inside the title, where a press starts a drag.
  const QPoint start = f->panelTitle()->mapToGlobal(QPoint(60, 10));
  Mouse(f->panelTitle(), QEvent::MouseButtonPress, start);
  EXPECT_TRUE(f->Selected());
  Mouse(f->panelTitle(), QEvent::MouseMove, start + QPoint(50, 40));
  // Moving the pointer by (50, 40) moves the window from (100, 80) to (150, 120).
  EXPECT_EQ(f->pos(), QPoint(150, 120));
  Mouse(f->panelTitle(), QEvent::MouseMove, start + QPoint(5000, -5000));
  // A far move stops where the window's right edge meets the panel's, 1000 - 200 = 800, and the
  // top at 0.
  EXPECT_EQ(f->pos(), QPoint(800, 0));
  Mouse(f->panelTitle(), QEvent::MouseButtonRelease, start + QPoint(5000, -5000));
  // The release stores the place: 800 of 1000 is 80000.
  EXPECT_EQ(TermCfg("D").ReadInteger("win", "xrel", 0), 80000);
  EXPECT_EQ(TermCfg("D").ReadInteger("win", "yrel", -1), 0);
  // Released: further moves do nothing.
  Mouse(f->panelTitle(), QEvent::MouseMove, start);
  EXPECT_EQ(f->pos(), QPoint(800, 0));
}

TEST_F(FrameClientTest, SizingByTheGrip) {
  StoreWin("Z", 70000, 0, 20000, 20000, 1);  // at (700, 0), 200 x 160
  TFrameClient* f = Open("Z");
  QLabel* grip = f->imageSize();
  ASSERT_FALSE(grip->isHidden());
  // A point inside the grip, where a press starts sizing.
  const QPoint start = grip->mapToGlobal(QPoint(7, 7));
  Mouse(grip, QEvent::MouseButtonPress, start);
  EXPECT_TRUE(f->panelStatus()->isHidden());  // the status strip hides while sizing
  EXPECT_FALSE(grip->isHidden());
  Mouse(grip, QEvent::MouseMove, start + QPoint(-150, -150));
  // Dragging far up and left stops at the minimum of 134 by 60.
  EXPECT_EQ(f->size(), QSize(134, 60));
  Mouse(grip, QEvent::MouseMove, start + QPoint(500, 100));
  EXPECT_EQ(f->size(), QSize(300, 260));  // cut at the right edge
  Mouse(grip, QEvent::MouseButtonRelease, start + QPoint(500, 100));
  EXPECT_FALSE(f->panelStatus()->isHidden());
  // 300 of 1000 is 30000 and 260 of 800 is 32500.
  EXPECT_EQ(TermCfg("Z").ReadInteger("win", "cxrel", 0), 30000);
  EXPECT_EQ(TermCfg("Z").ReadInteger("win", "cyrel", 0), 32500);
  // The stored size comes back with the panel's next size.
  panel.resize(500, 400);
  // On the 500 by 400 panel the stored values give x 350, width 150 and height 130.
  f->Reposition();
  EXPECT_EQ(f->geometry(), QRect(350, 0, 150, 130));
}

TEST_F(FrameClientTest, AlarmDisplay) {
  TFrameClient* f = Open("AL");
  // One alarm turns the title red and shows the count, with a singular tooltip.
  f->SetAlarmCount(1);
  EXPECT_TRUE(f->TitleRed());
  EXPECT_FALSE(f->lblAlmCount()->isHidden());
  EXPECT_EQ(f->lblAlmCount()->text(), "1");
  EXPECT_EQ(f->lblAlmCount()->toolTip(), "1 alarm");
  f->SetAlarmCount(3);
  EXPECT_EQ(f->lblAlmCount()->toolTip(), "3 alarms");
  // What the title shows, next to its text and behind the alarm count.
  auto ground = [&] {
    // Samples row 1 at the middle, behind the title text, and two pixels from the right edge,
    // behind the count.
    const QImage title = f->panelTitle()->grab().toImage();
    return std::pair(title.pixelColor(title.width() / 2, 1),
                     title.pixelColor(title.width() - 2, 1));
  };
  // The alarm colour is pure red, and both sample points show it.
  const QColor alarmColour = f->TitleColour();
  EXPECT_EQ(alarmColour, QColor(255, 0, 0));
  EXPECT_EQ(ground(), std::pair(alarmColour, alarmColour));
  f->SetAlarmCount(0);
  EXPECT_FALSE(f->TitleRed());
  EXPECT_TRUE(f->lblAlmCount()->isHidden());
  // With no alarms the title takes another colour at both points; one alarm brings red back at
  // both.
  EXPECT_NE(f->TitleColour(), alarmColour);
  EXPECT_EQ(ground(), std::pair(f->TitleColour(), f->TitleColour()));
  f->SetAlarmCount(1);
  EXPECT_EQ(ground(), std::pair(alarmColour, alarmColour));
  f->SetAlarmCount(0);

  f->SetAlarmCount(2);
  // NewAlarm starts a 500 ms flash timer and a 10 s alarm timer.
  f->NewAlarm();
  EXPECT_TRUE(f->timerAlarmFlash().isActive());
  EXPECT_TRUE(f->timerAlarm().isActive());
  EXPECT_EQ(f->timerAlarmFlash().interval(), 500);
  EXPECT_EQ(f->timerAlarm().interval(), 10000);
  // Flashing shows as TitleRed changing within 2 s.
  const bool red = f->TitleRed();
  ASSERT_TRUE(qmtest::WaitFor([&] { return f->TitleRed() != red; }, 2000));  // flashing
  // When the alarm timer runs out (shortened here) the flashing stops on red.
  f->timerAlarm().start(20);
  ASSERT_TRUE(qmtest::WaitFor([&] { return !f->timerAlarmFlash().isActive(); }, 2000));
  EXPECT_TRUE(f->TitleRed());
}

// A window wholly outside the main area takes its values without repainting; brought into
// sight it paints again, with the values it took meanwhile.
TEST_F(FrameClientTest, OnlyWindowsInsideTheMainAreaRepaint) {
  TFrameClient* f = Open("SIGHT");
  panel.show();  // a hidden window gets its move events when shown
  EXPECT_TRUE(f->updatesEnabled());
  // Just past the right edge the window is wholly outside the main area, so painting stops.
  f->move(panel.width() + 10, 0);
  EXPECT_FALSE(f->updatesEnabled());
  EXPECT_FALSE(f->mask().isEmpty());  // out of the main area's opaque region
  // Labels still take their text while out of sight.
  f->Status("Away");
  EXPECT_EQ(f->lblStatus()->text(), "Away");
  // The LEDs out of sight wait for the window to come back, and show its last level then.
  const QRgb dark = f->ledbar()->LedColour(16);
  f->LedLevel(50, {20, 120, 65, 75});
  f->LedLevel(70.4, {20, 120, 65, 75});
  // LED 16 keeps its dark colour through both levels.
  EXPECT_EQ(f->ledbar()->LedColour(16), dark);
  // So do the read-out and the chart's label; the chart takes every value meanwhile.
  cfg->SetReportPeriod(1);
  const QString readout = f->panelLeq()->lblLeq()->text();
  f->Leq1s(61.2, {20, 120, 65, 75});
  f->Leq1s(62.7, {20, 120, 65, 75});
  EXPECT_EQ(f->panelLeq()->lblLeq()->text(), readout);
  // The first value sits at slot 3598, one before the second, showing the chart took both.
  EXPECT_EQ(f->Plot().PlotBuf()[3598], 61.2);
  EXPECT_EQ(f->Plot().LeqSeries().back(), 62.7);
  // Widening the panel puts the window inside again; FollowSight applies that.
  panel.resize(panel.width() + f->width() + 20, panel.height());
  f->FollowSight();
  EXPECT_TRUE(f->updatesEnabled());
  EXPECT_TRUE(f->mask().isEmpty());
  EXPECT_EQ(f->ledbar()->LedColour(16), qRgb(255, 255, 0));
  EXPECT_EQ(f->ledbar()->LedColour(17), qRgb(128, 0, 0));
  // The read-out shows the last value taken, 62.7, not 61.2.
  EXPECT_EQ(f->panelLeq()->lblLeq()->text(), "62.7");
  EXPECT_EQ(f->lblChartPeriod()->text(), "← 1 minute →");
  // One pixel below the panel is outside; five pixels above its bottom edge is partly inside,
  // which is enough to paint.
  f->move(0, panel.height() + 1);
  EXPECT_FALSE(f->updatesEnabled());
  f->move(0, panel.height() - 5);
  EXPECT_TRUE(f->updatesEnabled());
}

TEST_F(FrameClientTest, InfoMenuAndStatus) {
  // Modules are split at ';' and name from version at ','; "broken" has no version and gets no
  // item, and each name shows upper-cased with "v" before its version.
  TFrameClient* f = Open("NG1", "Yard", "gps,4.1;core,2.0;broken", "MIC-7");
  // The caption is the name after six spaces.
  EXPECT_EQ(f->TitleCaption(), "      Yard");
  EXPECT_EQ(f->menuitemType()->text(), "Type: Quietmark-SE");
  EXPECT_EQ(f->menuitemID()->text(), "ID: NG1");
  EXPECT_EQ(f->menuitemDeviceID()->text(), "Mic ID: MIC-7");
  EXPECT_TRUE(f->menuitemDeviceID()->isVisible());
  EXPECT_FALSE(f->menuitemSignal()->isVisible());
  // Once a strength is given the signal item shows it out of 70.
  f->SignalStrength(42);
  EXPECT_EQ(f->menuitemSignal()->text(), "Signal: 42/70");
  EXPECT_TRUE(f->menuitemSignal()->isVisible());
  QMenu* modules = nullptr;
  for (QAction* a : f->menuInfo()->actions())
    if (a->text() == "Modules") modules = a->menu();
  ASSERT_NE(modules, nullptr);
  QStringList captions;
  for (QAction* a : modules->actions()) {
    captions << a->text();
    EXPECT_FALSE(a->isEnabled());
  }
  EXPECT_EQ(captions, (QStringList{"GPS v4.1", "CORE v2.0"}));

  // The status light at pixel (3, 3): green when connected, yellow while downloading.
  const auto light = [&] { return f->shapeStatus()->pixmap().toImage().pixelColor(3, 3); };
  EXPECT_EQ(light(), QColor(0, 255, 0));
  f->SetDownloading(true);
  EXPECT_EQ(f->lblStatus()->text(), "Downloading");
  EXPECT_TRUE(f->menuitemDownloading()->isVisible());
  EXPECT_EQ(light(), QColor(255, 255, 0));
  f->SetDownloading(false);
  EXPECT_EQ(f->lblStatus()->text(), "Connected");
  EXPECT_FALSE(f->menuitemDownloading()->isVisible());
  EXPECT_EQ(light(), QColor(0, 255, 0));

  // No device ID, no modules: no such items.
  TFrameClient* plain = Open("P2", "Plain");
  EXPECT_FALSE(plain->menuitemDeviceID()->isVisible());
  for (QAction* a : plain->menuInfo()->actions()) EXPECT_NE(a->text(), "Modules");
}

TEST_F(FrameClientTest, FolderThatCannotBeMadeGivesDefaults) {
  // A plain file where the monitor's folder should be.
  QFile blocker(cfg->DataPath() + "BLOCKED");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const int n = TFrameClient::CascadeCounter();
  // The monitor's folder cannot be made over the plain file, so nothing is read and the window
  // cascades.
  TFrameClient* f = Open("BLOCKED");
  EXPECT_EQ(f->geometry(), QRect(10 * n, 8 * n, 200, 240));
  f->SetWinPos(0, 0);  // stores nothing and does not fail
  // The plain file is still there afterwards.
  EXPECT_TRUE(QFileInfo(cfg->DataPath() + "BLOCKED").isFile());
}

TEST_F(FrameClientTest, LowWindowsHideTheReadOutAndTheLeftAxis) {
  StoreWin("T", 0, 0, 35200, 33000, 1);
  TFrameClient* f = Open("T");
  EXPECT_FALSE(f->panelLeq()->isHidden());
  EXPECT_TRUE(f->chartLeq1s()->LeftAxisVisible());
  // The chart starts below the read-out, by its height.
  EXPECT_EQ(f->chartLeq1s()->y(), LeqReadout::kHeight);
  // At 179 pixels high the read-out and the left axis hide and the chart moves to the top; at 180
  // they come back.
  f->SetWinSize(352, 179);
  EXPECT_TRUE(f->panelLeq()->isHidden());
  EXPECT_FALSE(f->chartLeq1s()->LeftAxisVisible());
  EXPECT_EQ(f->chartLeq1s()->y(), 0);
  f->SetWinSize(352, 180);
  EXPECT_FALSE(f->panelLeq()->isHidden());
}

TEST_F(FrameClientTest, LevelsReachTheLedBarOnlyOnceConnected) {
  // Built without Open so a level can reach it before Connect.
  auto* f = new TFrameClient(&panel, *cfg, ui);
  f->Init();
  f->LedLevel(70.4, {20, 120, 65, 75});  // before Connect: not shown
  // nTrig1 still 0 shows the bar took none of the level's thresholds.
  EXPECT_EQ(f->ledbar()->nTrig1, 0);
  f->Connect(nullptr, "Quietmark-SE", "L", "Name", {}, {});
  panel.show();
  f->LedLevel(70.4, {20, 120, 65, 75});
  // The four values given with the level reach the bar: the first as nMin, the fourth as nTrig2.
  EXPECT_EQ(f->ledbar()->nMin, 20);
  EXPECT_EQ(f->ledbar()->nTrig2, 75);
  EXPECT_EQ(f->ledbar()->LedColour(16), qRgb(255, 255, 0));
  EXPECT_EQ(f->ledbar()->LedColour(17), qRgb(128, 0, 0));
  // The bar fills the black strip inside its 2-pixel padding.
  EXPECT_EQ(f->ledbar()->geometry(), f->panelLeds()->rect().adjusted(2, 2, -2, -2));
}

TEST_F(FrameClientTest, OneSecondValuesFillTheChartHalf) {
  // A one-second period and the remote scale make the chart take its axis and thresholds from the
  // values sent with each level.
  cfg->SetReportPeriod(1);
  cfg->SetYAxisScale(yasRemote);
  TFrameClient* f = Open("C");
  EXPECT_EQ(f->panelLeq()->lblLeq()->text(), "---.-");
  // Earlier seconds come from the text; "bad" does not read and is stored as NaN.
  f->UpdateLeqBuf("50.5,51,bad,52");
  f->Leq1s(63.44, {30, 110, 70, 80});
  // One decimal: 63.44 shows as "63.4".
  EXPECT_EQ(f->panelLeq()->lblLeq()->text(), "63.4");
  EXPECT_EQ(f->lblChartPeriod()->text(), "← 1 minute →");
  const LevelChart& plot = f->Plot();
  // 61 points: the buffer's values end at slot 59 (50.5 at 56, NaN at 58) and the new value is
  // slot 60.
  ASSERT_EQ(plot.LeqSeries().size(), 61u);
  EXPECT_EQ(plot.LeqSeries()[56], 50.5);
  EXPECT_TRUE(std::isnan(plot.LeqSeries()[58]));
  EXPECT_EQ(plot.LeqSeries()[60], 63.44);
  // The axis runs from the first value to the second; the second threshold is the fourth value.
  EXPECT_EQ(plot.AxisMin(), 30);
  EXPECT_EQ(plot.AxisMax(), 110);
  EXPECT_EQ(plot.Thresh2().value, 80);
  // A level of 190 shows as dashes, as before any value.
  f->Leq1s(190, {30, 110, 70, 80});
  EXPECT_EQ(f->panelLeq()->lblLeq()->text(), "---.-");
  // Turning the history off empties the buffer.
  cfg->SetHistory(false);
  f->ShowPanels();
  // An emptied buffer holds -1.0 in its slots.
  EXPECT_EQ(plot.PlotBuf()[3599], -1.0);
  EXPECT_TRUE(plot.LeqSeries().empty());
}

}  // namespace
