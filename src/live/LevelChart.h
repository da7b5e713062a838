#pragma once

#include "core/LedRange.h"
#include "core/TCfg.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The chart half of a monitor window without any widget: the last hour of 1-second LAeq
// values, the series and threshold lines built from them, the left axis range and the texts.
// The window draws what this holds.
class LevelChart {
 public:
  static constexpr int kSlots = 3600;
  static constexpr double kEmpty = -1.0;

  // How the left axis follows the values (the program settings).
  struct Scale {
    TYAxisScale yscale = yasRemote;
    int nYFixedMin = 30;
    int nYFixedMax = 80;
  };
  // A threshold line: the same value at x = 0 ... points - 1.
  struct Line {
    int value = 0;
    int points = 0;
  };

  LevelChart();

  // Empties every slot and the Leq series.
  void ClearPlotBuf();
  // One new 1-second value; nPeriod is the chart period in minutes.
  void Leq1s(double flLeq, int nPeriod, const TLedRange& leds, const Scale& scale);
  // Replaces the buffer with the monitor's stored values (comma-separated, oldest first). The
  // series is rebuilt only with the next new value.
  void UpdateLeqBuf(QStringView sCs);

  // Slot 0 oldest, slot kSlots - 1 newest; kEmpty marks an empty slot.
  const std::vector<double>& PlotBuf() const;
  // One entry per point, x = its index; NaN is a null point (a gap).
  const std::vector<double>& LeqSeries() const;
  const Line& Thresh1() const { return thresh1_; }
  const Line& Thresh2() const { return thresh2_; }
  double BottomMax() const { return bottomMax_; }
  double AxisMin() const { return axisMin_; }
  double AxisMax() const { return axisMax_; }
  // Counters of rebuilds, so callers can tell what changed.
  int ThresholdBuilds() const { return thresholdBuilds_; }
  int AxisChanges() const { return axisChanges_; }

  // The large read-out for a value and the period label under the chart.
  static QString ReadOut(double flLeq);
  static QString PeriodLabel(int nPeriod);

 private:
  // The first slot of the series of nPeriod minutes; kSlots when it has none.
  static long FirstSlot(int nPeriod);
  // Slot i, 0 the oldest.
  double& Slot(long i) { return ring_[std::size_t((head_ + i) % kSlots)]; }
  double Slot(long i) const { return ring_[std::size_t((head_ + i) % kSlots)]; }
  void BuildThresholds(int nPeriod, int nTrig1, int nTrig2);
  void ScaleAxis(int nLEDMin, int nLEDMax, const Scale& scale);
  void SetAxis(double lo, double hi);

  // The slots as a ring, ring_[head_] the oldest: a new value overwrites the oldest instead of
  // moving the hour along, which for a fleet was 28.8 KB moved per monitor and second.
  std::vector<double> ring_;
  long head_ = 0;
  // The slots in order, made when asked for.
  mutable std::vector<double> flPlotBuf;
  mutable bool plotStale_ = true;
  // Built when asked for: windows out of sight take their values without drawing them.
  mutable std::vector<double> leq_;
  mutable bool leqStale_ = false;
  int seriesPeriod_ = 0;
  Line thresh1_;
  Line thresh2_;
  int nChartTrig1 = 0;
  int nChartTrig2 = 0;
  int nChartPeriod = 0;
  double bottomMax_ = 60;
  double axisMin_ = 0;
  double axisMax_ = 200;
  int thresholdBuilds_ = 0;
  int axisChanges_ = 0;
};
