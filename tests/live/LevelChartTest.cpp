/*
 * Exercises LevelChart, which keeps kSlots values in PlotBuf, with the newest at the end and -1
 * marking an empty slot. From that buffer it derives the plotted series for a period, the left
 * axis and two threshold lines. Leq1s shifts in one value and rebuilds what depends on it.
 * UpdateLeqBuf replaces the buffer from a comma list, which shows only with the next Leq1s.
 * ThresholdBuilds and AxisChanges count the rebuilds, so tests can see when work is redone.
 */
#include "live/LevelChart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const LevelChart::Scale kRemote{yasRemote, 30, 80};
const LevelChart::Scale kAuto{yasAuto, 30, 80};
const LevelChart::Scale kFixed{yasFixed, 30, 80};

// One new value with the usual LED range and triggers.
void Add(LevelChart& c, double v, int period = 15, const LevelChart::Scale& s = kRemote,
         int t1 = 65, int t2 = 75) {
  // The braces pass the LED range as 20 to 120 together with the two triggers.
  c.Leq1s(v, period, {20, 120, t1, t2}, s);
}

int RealPoints(const LevelChart& c) {
  int n = 0;
  // Gaps in the series are NaN, so only real values are counted.
  for (double v : c.LeqSeries()) n += !std::isnan(v);
  return n;
}

TEST(LevelChart, StartsEmptyWithTheDesignAxes) {
  const LevelChart c;
  EXPECT_EQ(c.PlotBuf().size(), size_t(LevelChart::kSlots));
  for (double v : c.PlotBuf()) ASSERT_EQ(v, -1.0);
  EXPECT_TRUE(c.LeqSeries().empty());
  EXPECT_EQ(c.AxisMin(), 0);
  EXPECT_EQ(c.AxisMax(), 200);
  EXPECT_EQ(c.BottomMax(), 60);
}

TEST(LevelChart, SeriesFollowsThePeriod) {
  const struct {
    int period;
    size_t points;
    double bottomMax;
  } cases[] = {{1, 61, 60}, {5, 301, 300}, {15, 901, 900}, {60, 3600, 3600}, {61, 0, 3660}};
  // The series has period × 60 + 1 points, capped at the 3600 slots: 61, 301, 901, then 3600. At
  // 61 minutes there is no series, while BottomMax still follows 61 × 60 = 3660.
  for (const auto& k : cases) {
    LevelChart c;
    Add(c, 55.5, k.period);
    EXPECT_EQ(c.LeqSeries().size(), k.points) << k.period;
    EXPECT_EQ(c.BottomMax(), k.bottomMax) << k.period;
    if (k.points == 0) continue;
    // After one value: one real point, at the right end.
    EXPECT_EQ(RealPoints(c), 1) << k.period;
    EXPECT_EQ(c.LeqSeries().back(), 55.5);
  }
}

TEST(LevelChart, ValuesShiftTowardsTheOldEnd) {
  LevelChart c;
  // Period 1 keeps 61 points, so five values fill s[56] to s[60] and s[55] stays an empty slot.
  for (double v : {40.0, 0.0, -0.5, 42.0, 190.0}) Add(c, v, 1);
  const auto& buf = c.PlotBuf();
  // The newest value sits in slot 3599, and each new value pushes the older ones one slot down.
  EXPECT_EQ(buf[3595], 40.0);
  EXPECT_EQ(buf[3596], 0.0);
  EXPECT_EQ(buf[3599], 190.0);
  // Every value above -1 is plotted, however it reads out.
  const auto& s = c.LeqSeries();
  ASSERT_EQ(s.size(), 61u);
  EXPECT_EQ(s[56], 40.0);
  EXPECT_EQ(s[58], -0.5);
  EXPECT_EQ(s[60], 190.0);
  EXPECT_TRUE(std::isnan(s[55]));
}

TEST(LevelChart, ThresholdsAreRebuiltOnlyWhenTheirInputsChange) {
  LevelChart c;
  Add(c, 50, 15, kRemote, 65, 75);
  // The first value causes one build, repeating the same period and triggers causes none, and each
  // later change of triggers or period adds one.
  EXPECT_EQ(c.ThresholdBuilds(), 1);
  EXPECT_EQ(c.Thresh1().value, 65);
  EXPECT_EQ(c.Thresh2().value, 75);
  EXPECT_EQ(c.Thresh1().points, 900);
  Add(c, 51, 15, kRemote, 65, 75);
  EXPECT_EQ(c.ThresholdBuilds(), 1);
  Add(c, 52, 15, kRemote, 70, 80);
  EXPECT_EQ(c.ThresholdBuilds(), 2);
  EXPECT_EQ(c.Thresh1().value, 70);
  EXPECT_EQ(c.Thresh2().value, 80);
  Add(c, 53, 1, kRemote, 70, 80);
  EXPECT_EQ(c.ThresholdBuilds(), 3);
  EXPECT_EQ(c.Thresh2().points, 60);
  // Above an hour the lines keep their points and the series stays empty.
  Add(c, 54, 120, kRemote, 90, 95);
  EXPECT_EQ(c.ThresholdBuilds(), 3);
  EXPECT_EQ(c.Thresh2().value, 80);
  EXPECT_TRUE(c.LeqSeries().empty());
}

TEST(LevelChart, LeftAxis) {
  struct Case {
    const char* name;
    LevelChart::Scale scale;
    std::vector<double> values;
    double min, max;
  };
  const Case cases[] = {
      {"remote: the monitor's LED range", kRemote, {50}, 20, 120},
      {"auto: tens around the plotted values", kAuto, {43.2, 71.8, 55}, 40, 80},
      {"auto: values of 1 or less are skipped", kAuto, {1, 0.5, 43.2, 71.8}, 40, 80},
      {"auto: all values 1 or less leave the axis", kAuto, {1, 0.5}, 0, 200},
      {"auto: all equal leave the axis", kAuto, {60, 60, 60}, 0, 200},
      {"auto: whole tens stay", kAuto, {40, 80}, 40, 80},
      {"fixed: the set range", kFixed, {50}, 30, 80},
  };
  // The auto scale rounds to whole tens around values above 1, so 43.2 and 71.8 give 40 to 80.
  // With no usable values, or with all values equal, the axis keeps 0 to 200.
  for (const Case& k : cases) {
    LevelChart c;
    for (double v : k.values) Add(c, v, 15, k.scale);
    EXPECT_EQ(c.AxisMin(), k.min) << k.name;
    EXPECT_EQ(c.AxisMax(), k.max) << k.name;
  }
}

TEST(LevelChart, AxisIsTouchedOnlyWhenItsRangeChanges) {
  LevelChart c;
  Add(c, 50);
  Add(c, 51);
  // Two values with the same range touch the axis only once.
  EXPECT_EQ(c.AxisChanges(), 1);
  c.Leq1s(52, 15, {30, 110, 65, 75}, kRemote);
  EXPECT_EQ(c.AxisChanges(), 2);
  EXPECT_EQ(c.AxisMin(), 30);
  // A monitor reporting an empty or reversed range leaves the axis drawable.
  c.Leq1s(52, 15, {90, 90, 65, 75}, kRemote);
  c.Leq1s(52, 15, {100, 40, 65, 75}, kRemote);
  // Both bad ranges are ignored, and the last good range, 30 to 110, stays.
  EXPECT_EQ(c.AxisMin(), 30);
  EXPECT_EQ(c.AxisMax(), 110);
}

// Past an hour of values the oldest go: the buffer, the series and the automatic axis all see
// the newest hour in order, also after the stored values replaced it.
TEST(LevelChart, TheHourMovesOnPastItsEnd) {
  LevelChart c;
  const int n = LevelChart::kSlots + 5;
  // kSlots + 5 values push the first five out, so slot 0 holds the sixth value, 30 + 5 % 50 = 35.
  for (int i = 0; i < n; ++i) Add(c, 30 + i % 50, 60, kAuto);
  EXPECT_EQ(c.PlotBuf()[0], 30 + 5 % 50);
  EXPECT_EQ(c.PlotBuf()[LevelChart::kSlots - 1], 30 + (n - 1) % 50);
  Add(c, 99, 1, kAuto);
  const auto& s = c.LeqSeries();
  ASSERT_EQ(s.size(), 61u);
  // The last 60 of the n values fill s[0] to s[59] in order, and 99 ends the series. The auto axis
  // rounds 99 up to 100.
  for (int i = 0; i < 60; ++i) EXPECT_EQ(s[std::size_t(i)], 30 + (n - 60 + i) % 50) << i;
  EXPECT_EQ(s.back(), 99);
  EXPECT_EQ(c.AxisMax(), 100);
  c.UpdateLeqBuf(u"40,41");
  Add(c, 42, 1, kAuto);
  // UpdateLeqBuf leaves the older slots empty. The next Leq1s shifts everything one place, putting
  // 40 and 41 at kSlots-3 and kSlots-2 and 42 at the end.
  EXPECT_EQ(c.PlotBuf()[LevelChart::kSlots - 4], -1.0);
  EXPECT_EQ(c.PlotBuf()[LevelChart::kSlots - 3], 40.0);
  EXPECT_EQ(c.LeqSeries().back(), 42.0);
  EXPECT_EQ(RealPoints(c), 3);
}

TEST(LevelChart, UpdateLeqBufFillsTheNewestSlots) {
  LevelChart c;
  QString many;
  for (int i = 0; i < 5000; ++i) many += QString::number(i) + (i < 4999 ? "," : "");
  c.UpdateLeqBuf(many);
  // 5000 values in 3600 slots keep the newest 3600, which are 1400 to 4999.
  EXPECT_EQ(c.PlotBuf()[0], 1400.0);
  EXPECT_EQ(c.PlotBuf()[3599], 4999.0);

  c.UpdateLeqBuf(u"50,51,52,53,54,55,56,57,58,59.5");
  // A shorter list empties the rest: the 10 values fill 3590 to 3599, and 3589 is -1.
  EXPECT_EQ(c.PlotBuf()[3589], -1.0);
  EXPECT_EQ(c.PlotBuf()[3590], 50.0);
  EXPECT_EQ(c.PlotBuf()[3599], 59.5);

  // Not a number: a gap in its place; the values after it keep theirs.
  c.UpdateLeqBuf(u"60.1,abc,,62.5, 63 ,1e999,64");
  const double* b = c.PlotBuf().data() + 3593;
  // " 63 " still parses despite its spaces, while "abc", the empty field and the overflowing 1e999
  // each become -1.
  const double expected[] = {60.1, -1, -1, 62.5, 63, -1, 64};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(b[i], expected[i]) << i;
  EXPECT_EQ(c.PlotBuf()[3592], -1.0);
}

TEST(LevelChart, UpdateLeqBufShowsWithTheNextValueOnly) {
  LevelChart c;
  Add(c, 70, 1);
  c.UpdateLeqBuf(u"50,51");
  EXPECT_TRUE(c.LeqSeries().empty());  // the buffer was cleared, nothing is drawn yet
  Add(c, 52, 1);
  const auto& s = c.LeqSeries();
  EXPECT_EQ(s[58], 50.0);
  EXPECT_EQ(s[59], 51.0);
  EXPECT_EQ(s[60], 52.0);
  EXPECT_EQ(RealPoints(c), 3);
}

TEST(LevelChart, OddPeriodsFromAHandEditedSettingDoNotBreakTheChart) {
  for (int period : {0, -5, 1000000000}) {
    LevelChart c;
    Add(c, 50, period);
    // Zero, negative and huge periods give at most one point and a threshold point count of zero
    // or more.
    EXPECT_LE(c.LeqSeries().size(), 1u) << period;
    EXPECT_GE(c.Thresh1().points, 0) << period;
  }
}

TEST(LevelChart, Texts) {
  EXPECT_EQ(LevelChart::ReadOut(63.44), "63.4");
  EXPECT_EQ(LevelChart::ReadOut(0.05), "0.1");
  // 0, -3, 180 and 250 all read as dashes, while 0.05 rounds up to 0.1.
  for (double v : {0.0, -3.0, 180.0, 250.0}) EXPECT_EQ(LevelChart::ReadOut(v), "---.-") << v;
  EXPECT_EQ(LevelChart::PeriodLabel(1), "← 1 minute →");
  EXPECT_EQ(LevelChart::PeriodLabel(15), "← 15 minutes →");
}

}  // namespace
