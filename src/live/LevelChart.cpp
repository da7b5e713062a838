/*
 * Keeps the last hour of 1-second values in a ring of kSlots slots and derives from it what the
 * window draws. Leq1s writes each new value over the oldest slot, marks the ordered buffer and the
 * Leq series stale, rebuilds the threshold lines when the triggers or the period change, and
 * rescales the axis. PlotBuf and LeqSeries copy the ring in time order only when asked for.
 * UpdateLeqBuf replaces every slot with the monitor's stored values.
 */
#include "live/LevelChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// One entry of the stored values: a decimal number with "." (blanks around it allowed).
double ParseEntry(const char* first, const char* last) {
  while (first != last && *first == ' ') ++first;
  while (last != first && last[-1] == ' ') --last;
  // std::from_chars does not accept a leading '+', so it is skipped here.
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Blank, unparsable or trailing-junk entries, and the "inf" or "nan" that from_chars would
  // accept, all become an empty slot.
  if (first == last || ec != std::errc() || ptr != last || !std::isfinite(value))
    return LevelChart::kEmpty;
  return value;
}

}  // namespace

LevelChart::LevelChart() : ring_(kSlots, kEmpty) {}

void LevelChart::ClearPlotBuf() {
  std::fill(ring_.begin(), ring_.end(), kEmpty);
  head_ = 0;
  plotStale_ = true;
  leq_.clear();
  leqStale_ = false;
}

const std::vector<double>& LevelChart::PlotBuf() const {
  if (plotStale_) {
    plotStale_ = false;
    flPlotBuf.resize(kSlots);
    for (long i = 0; i < kSlots; ++i) flPlotBuf[std::size_t(i)] = Slot(i);
  }
  return flPlotBuf;
}

void LevelChart::Leq1s(double flLeq, int nPeriod, const TLedRange& leds, const Scale& scale) {
  // head_ is the oldest slot: writing there and moving on makes it slot kSlots - 1. For example,
  // with head_ 0 the value goes to ring_[0], head_ becomes 1, and Slot(3599) is ring_[(1 + 3599) %
  // 3600], which is ring_[0].
  ring_[std::size_t(head_)] = flLeq;
  head_ = (head_ + 1) % kSlots;
  plotStale_ = true;
  leq_.clear();
  // Only periods up to an hour have a series; LeqSeries rebuilds it lazily.
  leqStale_ = nPeriod <= 60;
  seriesPeriod_ = nPeriod;
  bottomMax_ = 60.0 * nPeriod;
  if (nPeriod <= 60 &&
      (leds.nTrig1 != nChartTrig1 || leds.nTrig2 != nChartTrig2 || nPeriod != nChartPeriod))
    BuildThresholds(nPeriod, leds.nTrig1, leds.nTrig2);
  ScaleAxis(leds.nLEDMin, leds.nLEDMax, scale);
}

long LevelChart::FirstSlot(int nPeriod) {
  // A period of 0 or less (a hand-edited setting) gives no first slot inside the buffer.
  if (nPeriod > 60) return kSlots;
  // For 15 minutes, 3599 - 900 gives first slot 2699, so 901 points. For 60 minutes or more it
  // clamps to 0, the whole hour.
  const long first = std::max(long(kSlots - 1) - 60L * nPeriod, 0L);
  // A negative period puts the first slot past the last, so the series is empty.
  return first > kSlots - 1 ? kSlots : first;
}

const std::vector<double>& LevelChart::LeqSeries() const {
  if (leqStale_) {
    leqStale_ = false;
    leq_.reserve(kSlots);
    for (long i = FirstSlot(seriesPeriod_); i < kSlots; ++i) {
      const double v = Slot(i);
      // Empty slots (kEmpty or below) become NaN so the chart shows a gap.
      leq_.push_back(v > -1 ? v : kNull);
    }
  }
  return leq_;
}

void LevelChart::BuildThresholds(int nPeriod, int nTrig1, int nTrig2) {
  // A negative period gives lines of no points.
  const int points = std::max(60 * nPeriod, 0);
  thresh1_ = {nTrig1, points};
  thresh2_ = {nTrig2, points};
  nChartTrig1 = nTrig1;
  nChartTrig2 = nTrig2;
  nChartPeriod = nPeriod;
  ++thresholdBuilds_;
}

void LevelChart::ScaleAxis(int nLEDMin, int nLEDMax, const Scale& scale) {
  switch (scale.yscale) {
    case yasRemote:
      SetAxis(nLEDMin, nLEDMax);
      break;
    case yasAuto: {
      double hi = 0;
      double lo = 200;
      for (long i = FirstSlot(seriesPeriod_); i < kSlots; ++i) {
        const double v = Slot(i);
        // This also skips NaN.
        if (!(v > 1)) continue;  // gaps count as 0
        hi = std::max(hi, v);
        lo = std::min(lo, v);
      }
      // Values from 43.2 to 67.8 give an axis of 40 to 70. With fewer than two distinct values, hi
      // > lo fails and the axis is left unchanged.
      if (hi > lo) SetAxis(std::trunc(lo / 10) * 10, std::ceil(hi / 10) * 10);
      break;
    }
    case yasFixed:
      SetAxis(scale.nYFixedMin, scale.nYFixedMax);
      break;
  }
}

void LevelChart::SetAxis(double lo, double hi) {
  // An empty or reversed range (a monitor's LED range of 50 to 50, say) cannot be drawn: the
  // axis keeps the range it has.
  if (!(lo < hi)) return;
  // An unchanged range does not count as a change.
  if (axisMin_ == lo && axisMax_ == hi) return;
  axisMin_ = lo;
  axisMax_ = hi;
  ++axisChanges_;
}

void LevelChart::UpdateLeqBuf(QStringView sCs) {
  ClearPlotBuf();
  // Converted to Latin-1 so from_chars can parse bytes. A character outside Latin-1 cannot parse,
  // so its entry becomes empty.
  const QByteArray text = sCs.toLatin1();
  const char* const begin = text.constData();
  const char* end = begin + text.size();
  // Walk the entries from the last one backwards, filling the newest slots first.
  for (int slot = kSlots - 1; slot >= 0; --slot) {
    const char* start = end;
    while (start != begin && start[-1] != ',') --start;
    Slot(slot) = ParseEntry(start, end);
    if (start == begin) break;
    end = start - 1;
  }
}

QString LevelChart::ReadOut(double flLeq) {
  // Zero, negative, NaN or 180 and above show as dashes.
  if (!(flLeq > 0) || flLeq >= 180) return QStringLiteral("---.-");
  return QString::number(flLeq, 'f', 1);
}

QString LevelChart::PeriodLabel(int nPeriod) {
  return QStringLiteral("← ") + QString::number(nPeriod) +
         (nPeriod == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes")) +
         QStringLiteral(" →");
}
