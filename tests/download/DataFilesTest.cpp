#include "core/Text.h"
#include "download/DataFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace qmfiles;

TEST(DataFilesTest, PrfRowsPrintOneDecimalLikeTheGeneralFormatting) {
  for (const double leq : {65.4, 0.0, -0.5, -12.3, 120.0, 249.95, -49.95, 65.25, 0.05, -0.0}) {
    QStringList list{"."};
    // 86399 seconds is 23:59:59, the last second of a day; a list holding only the header has no
    // row there, so the row is appended.
    PutPrfValue(list, leq, 86399);  // appended: the list is short
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].toStdString(), "23:59:59," + QString::number(leq, 'f', 1).toStdString())
        << leq;
  }
  EXPECT_EQ(TimeText(0), "00:00:00");
  EXPECT_EQ(TimeText(3723), "01:02:03");
}

TEST(DataFilesTest, NumbersReadAsTheStrictConversionReadsThem) {
  for (const char* text : {"654", "-5", "0", "-0", "007", "123456789", "1234567890", "65.4", "+5",
                           "", "-", "5a", " 5", "1e3", "nan", "--5", "9999999999"}) {
    // ToNumber must agree with the strict conversion on whether text reads, on the value and on
    // the sign of zero ("-0").
    const auto fast = ToNumber(QString(text));
    const auto strict = qmtext::ToDouble(QString(text));
    ASSERT_EQ(fast.has_value(), strict.has_value()) << text;
    if (fast) {
      EXPECT_EQ(*fast, *strict) << text;
      EXPECT_EQ(std::signbit(*fast), std::signbit(*strict)) << text;
    }
  }
}

TEST(DataFilesTest, CommaTextFieldsAndFilledRows) {
  struct Case {
    const char* text;
    QStringList fields;
    bool filled;
  } cases[] = {
      {"10:00:00,55.0", {"10:00:00", "55.0"}, true},
      {"10:00:00,-", {"10:00:00", "-"}, false},
      {"10:00:00, -", {"10:00:00", "-"}, false},
      {"10:00:00 , -,5", {"10:00:00", "-", "5"}, false},
      {"10:00:00 55.0", {"10:00:00", "55.0"}, true},
      {"10:00:00,,-", {"10:00:00", "", "-"}, true},
      {"10:00:00,", {"10:00:00", ""}, true},
      {"  10:00:00", {"10:00:00"}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    QStringList fields;
    const QString text(c.text);
    for (QStringView f : SplitDelimited(text, QLatin1Char(','))) fields << f.toString();
    EXPECT_EQ(fields, c.fields) << c.text;
    // Commas and spaces both separate and leading spaces are skipped. Filled follows the second
    // field only: false when there is none or it is "-", true even when it is empty.
    EXPECT_EQ(Filled(c.text), c.filled) << c.text;
  }
}

// The placement as written down: scan from the last row back to the first not later than the line.
bool ScanPlace(QStringList& list, const QString& line) {
  // A line whose time does not read is never placed.
  const auto t = RowTime(line);
  if (!t) return false;
  // Row 0 is the header, so the scan stops at 1; an unreadable row met on the way ends it with
  // false.
  for (qsizetype i = list.size() - 1; i >= 1; --i) {
    const auto rowTime = RowTime(list[i]);
    if (!rowTime) return false;
    if (*rowTime <= *t) {
      list[i] = line;
      return true;
    }
  }
  return false;
}

TEST(DataFilesTest, PeriodicRecordsTakeTheSlotTheScanFromTheEndFinds) {
  for (const int period : {5, 15, 60}) {
    QStringList halving;
    // Both copies start from the same day set up for this period.
    InitPerFile(halving, period);
    QStringList scanning = halving;
    // In order, out of order, off the slot, twice, at either end of the day, and unreadable.
    for (const char* record :
         {"00:00:00,1", "10:17:30,2", "10:15:00,3", "10:16:00,4", "10:17:30,5", "23:59:59,6",
          "23:00:00,7", "00:04:59,8", "12:00:00,9", "11:59:59,10", "1x:00:00,11", "10:17:29,12"}) {
      // Result and the whole list must match the scan after each record, including out-of-order,
      // repeated and unreadable ones.
      const bool placed = PutPerLine(halving, record);
      EXPECT_EQ(placed, ScanPlace(scanning, record)) << period << " " << record;
      ASSERT_EQ(halving, scanning) << period << " " << record;
    }
  }
  QStringList header;
  InitPerFile(header, 60);
  // A line starting with '.' replaces the header row.
  EXPECT_TRUE(PutPerLine(header, ".time,laeq"));
  EXPECT_EQ(header[0], ".time,laeq");
  QStringList none{"."};
  // A list holding only the header has no row to take the record.
  EXPECT_FALSE(PutPerLine(none, "10:00:00,1"));
  // A row that does not read drops a record placed after it, as the scan does.
  QStringList broken{".", "00:00:00,-", "01:00:00,-", "bad,-", "03:00:00,-"};
  // Scanning back from 03:00:00, 01:30:00 meets "bad" first and fails; 03:30:00 stops at 03:00:00
  // and takes row 4.
  EXPECT_FALSE(PutPerLine(broken, "01:30:00,1"));
  EXPECT_TRUE(PutPerLine(broken, "03:30:00,1"));
  EXPECT_EQ(broken[4], "03:30:00,1");
}

TEST(DataFilesTest, RowTimes) {
  EXPECT_EQ(RowTime("14:03:27,1"), 14 * 3600 + 3 * 60 + 27);
  EXPECT_EQ(RowTime("+4:03:27"), 4 * 3600 + 3 * 60 + 27);  // what the strict conversion takes
  // Hour 24 and minute 60 are out of range, "12:00" lacks seconds, and a negative hour does not
  // read.
  for (const char* bad : {"24:00:00", "12:60:00", "1x:00:00", "12:00", "-1:00:00", ""})
    EXPECT_FALSE(RowTime(bad)) << bad;
}

}  // namespace
