/*
 * Converts between QString and single-byte text, parses whole-string numbers, and splits or joins
 * lines and fields. Each character maps to exactly one output unit, and anything outside the
 * target range becomes '?', so lengths and field positions carry over. Parsing and splitting never
 * trim.
 */
#include "core/Text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace qmtext {

QByteArray ToAscii(const QString& text) {
  // Starts as all '?', so only characters below 128 overwrite their slot; an "é" (233) stays '?'.
  QByteArray out(text.size(), '?');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < 128) out[i] = static_cast<char>(c);
  }
  return out;
}

QString FromAscii(const char* data, qsizetype size) {
  // Bytes of 128 and above keep their starting '?', so size bytes always give exactly size
  // characters.
  QString out(size, QLatin1Char('?'));
  QChar* dst = out.data();
  for (qsizetype i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 128) dst[i] = QLatin1Char(static_cast<char>(c));
  }
  return out;
}

QByteArray To8Bit(const QString& text) {
  QByteArray out(text.size(), '?');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < 256) out[i] = static_cast<char>(c);
  }
  return out;
}

QString From8Bit(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

namespace {

// Parses the whole text with from_chars after an optional "+". Numbers are ASCII, so any other
// character fails the parse; short texts are copied to the stack, as they run once per field of
// every received line.
template <class T>
std::optional<T> ParseNumber(QStringView text) {
  // Texts up to 64 characters use the stack buffer; a longer text is copied into large instead.
  char small[64];
  std::string large;
  char* first = small;
  if (text.size() > qsizetype(sizeof small)) {
    large.resize(static_cast<std::size_t>(text.size()));
    first = large.data();
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c > 127) return std::nullopt;
    first[i] = static_cast<char>(c);
  }
  const char* last = first + text.size();
  // Only one leading '+' is skipped, since from_chars accepts a '-' but not a '+'.
  if (first != last && *first == '+') ++first;
  T value{};
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // All three checks must pass: "12" parses, "12x" stops early at the x, "" and "+" leave nothing
  // to read, and " 12" fails because from_chars skips no space.
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  // "inf" and "nan" parse as doubles but are refused here.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ToInt(QStringView text) { return ParseNumber<int>(text); }

std::optional<double> ToDouble(QStringView text) { return ParseNumber<double>(text); }

QStringList SplitStrict(const QString& text, QChar separator) {
  return text.split(separator, Qt::KeepEmptyParts);
}

Fields SplitViews(QStringView text, QChar separator) {
  Fields fields;
  qsizetype start = 0;
  // Each separator closes a field, so "a,,b" gives "a", "" and "b".
  for (qsizetype end; (end = text.indexOf(separator, start)) >= 0; start = end + 1)
    fields.append(text.mid(start, end - start));
  // The text after the last separator is always added, so empty text gives one empty field and a
  // trailing separator gives an empty last field.
  fields.append(text.mid(start));
  return fields;
}

QByteArray JoinCrLf(const QStringList& lines) {
  qsizetype size = 0;
  // Each line takes one byte per character plus CR LF, which the loop below fills exactly.
  for (const QString& line : lines) size += line.size() + 2;
  QByteArray bytes(size, Qt::Uninitialized);
  char* out = bytes.data();
  for (const QString& line : lines) {
    for (const QChar c : line) *out++ = c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
    *out++ = '\r';
    *out++ = '\n';
  }
  return bytes;
}

QStringList SplitLines(const QByteArray& bytes) {
  QStringList lines;
  qsizetype start = 0;
  // Stopping at the end means "a\n" gives only "a", with no empty line after the final LF; empty
  // bytes give no lines.
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    const bool last = end < 0;
    if (last) end = bytes.size();
    qsizetype stop = end;
    // Only a CR directly before the LF is dropped: "a\r\n" gives "a".
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.append(From8Bit(bytes.mid(start, stop - start)));
    start = end + 1;
  }
  return lines;
}

}  // namespace qmtext
