/*
 * Asks connected Quietmark-SE and Quietmark-NG monitors for their periodic, alarm, calibration and
 * prf records, each starting from the newest row already stored, and files the replies into day
 * files under the monitor's folder. A request first needs the folder's start times; the first
 * request for a folder posts one scan of its files to the storage threads, parks the request in
 * waiting_, and Scanned replays it. Replies come in through PerRx, AlmRx, CalRx and PrfRx. Store
 * keeps one open file per kind in the client's buffer, writes it when the date moves on or the end
 * marker arrives, and for periodic data then asks for the next period. Writes run on the storage
 * threads and are tracked in pending_ until they succeed, so a reopened file takes the unwritten
 * rows and failed writes are retried by DownloadAll.
 */
#include "download/TDownloader.h"

#include "core/Clock.h"
#include "core/EventLog.h"
#include "core/IMonitorLink.h"
#include "core/IMonitorWindow.h"
#include "core/ISupervisorUi.h"
#include "core/MonitorFolder.h"
#include "core/SaveLines.h"
#include "core/StorageQueue.h"
#include "core/TCfg.h"
#include "core/TClientList.h"
#include "core/Text.h"
#include "download/DataFiles.h"
#include "download/FileShape.h"
#include "download/PrfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kType_SE = QStringLiteral("Quietmark-SE");
const QString kType_NG = QStringLiteral("Quietmark-NG");
// A record equal to this ends a download's replies: Store closes the open file instead of placing
// a row.
const QString kEnd = QStringLiteral(".end");

// Log texts and file-name stub for one kind of download.
struct Texts {
  const char* stub;
  const char* folderFailure;
  const char* saveFailure;
};
// Read as kTexts[kind], so the rows must stay in the order of the Kind values: periodic, alarm,
// calibration, prf.
const Texts kTexts[4] = {
    {"per", "Failed to create periodic directory: ", "Failed to save periodic file: "},
    {"alm", "Failed to create alarm directory: ", "Failed to save alarm file: "},
    {"cal", "Failed to create calibration directory: ", "Failed to save calibration file: "},
    {"prf", "Failed to create prf directory: ", "Failed to save prf file: "},
};

// The start time as the monitor expects it inside a get request, e.g. "getalm&" followed by this
// text.
QString StartText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Year, month and day of a reply; nullopt unless they convert and name a real day.
std::optional<QDate> ReplyDate(const qmtext::Fields& f) {
  const auto y = qmtext::ToInt(f.value(1));
  const auto m = qmtext::ToInt(f.value(2));
  const auto d = qmtext::ToInt(f.value(3));
  // The year is checked before QDate is built; month and day are left to QDate's own validity
  // check.
  if (!y || !m || !d || *y < 1 || *y > 9999) return std::nullopt;
  const QDate date(*y, *m, *d);
  if (!date.isValid()) return std::nullopt;
  return date;
}

}  // namespace

// The storage guard reports its state changes on the main window.
TDownloader::TDownloader(IMonitorLink& link)
    : link_(link), guard_([this](const QString& text) { link_.Ui().ShowStorageState(text); }) {}

// Any kind other than kPer and kAlm yields the calibration list, so callers route kPrf to
// slPrfFile before calling this.
QStringList& TDownloader::Buffer(TDTClient& c, Kind k) {
  return k == kPer ? c.slPerFile : k == kAlm ? c.slAlmFile : c.slCalFile;
}

void TDownloader::ClearBuffer(TDTClient& c, Kind kind) {
  if (kind == kPrf)
    c.slPrfFile.Clear();
  else
    Buffer(c, kind).clear();
}

// std::exchange leaves the client's buffer empty, so the next file starts from nothing while the
// taken rows go to Write.
TDownloader::Content TDownloader::TakeBuffer(TDTClient& c, Kind kind) {
  Content content;
  if (kind == kPrf)
    content = std::exchange(c.slPrfFile, TPrfDay{});
  else
    content = std::exchange(Buffer(c, kind), QStringList{});
  return content;
}
QString& TDownloader::Path(TDTClient& c, Kind k) {
  return k == kPer ? c.sPerFile : k == kAlm ? c.sAlmFile : k == kCal ? c.sCalFile : c.sPrfFile;
}
bool& TDownloader::Flag(TDTClient& c, Kind k) {
  return k == kPer   ? c.bPerDownload
         : k == kAlm ? c.bAlmDownload
         : k == kCal ? c.bCalDownload
                     : c.bPrfDownload;
}

bool TDownloader::IsSeOrNg(const TDTClient& c) {
  return c.sType == kType_SE || c.sType == kType_NG;
}

// The window shows the client's combined downloading state, not only this kind's.
void TDownloader::SetFlag(TDTClient& c, Kind kind, bool on) {
  Flag(c, kind) = on;
  if (c.frame) c.frame->SetDownloading(c.Downloading());
}

void TDownloader::Touch(TDTClient& c, Kind kind) { c.dtDownloadActivity[kind] = qmclock::Now(); }

// A flagged download counts as busy only while its last reply is recent; one silent for longer
// than the stale limit, less the cycle allowance, is asked again by DownloadAll.
bool TDownloader::Busy(const TDTClient& c, Kind kind) const {
  const bool flag = kind == kPer   ? c.bPerDownload
                    : kind == kAlm ? c.bAlmDownload
                    : kind == kCal ? c.bCalDownload
                                   : c.bPrfDownload;
  const QDateTime& last = c.dtDownloadActivity[kind];
  return flag && last.isValid() &&
         last.msecsTo(qmclock::Now()) < kStaleSecs * 1000 - kCycleAllowanceMs;
}

// Any open path and buffer are dropped here without being written, and the activity stamp is
// renewed so Busy holds from the request on.
void TDownloader::BeginRequest(TDTClient& c, Kind kind) {
  ClearBuffer(c, kind);
  Path(c, kind).clear();
  SetFlag(c, kind, true);
  Touch(c, kind);
}

bool TDownloader::HasFolder(const TDTClient& c) {
  return qmfolder::ValidMonitorId(c.sID) && !c.Folder().isEmpty();
}

bool TDownloader::Send(TDTClient& c, const QString& line) { return link_.Send(c.ctx, line); }

bool TDownloader::CheckStorage() { return guard_.Check(link_.Cfg().DataPath()); }

bool TDownloader::Storable() { return guard_.Ready(link_.Cfg().DataPath()); }

bool TDownloader::DateAccepted(const TDTClient& c, const QDate& date) {
  // Dates from the start of 2000 up to tomorrow are taken. A refusal is logged only when its text
  // differs from the previous one, so a stream of records with the same bad date logs once.
  if (date >= QDate(2000, 1, 1) && date <= qmclock::Now().date().addDays(1)) return true;
  const QString refusal =
      c.sID + QStringLiteral(": record date out of range: ") + date.toString(Qt::ISODate);
  if (refusal != lastRefusal_) LogMsg(refusal);
  lastRefusal_ = refusal;
  return false;
}

namespace {
// The file kinds searched in one folder scan: one periodic kind per entry of qmfiles::kPeriods,
// then alarm, calibration and prf.
const QString kKinds[] = {QStringLiteral("per5"),  QStringLiteral("per10"), QStringLiteral("per15"),
                          QStringLiteral("per30"), QStringLiteral("per60"), QStringLiteral("alm"),
                          QStringLiteral("cal"),   QStringLiteral("prf")};
}  // namespace

// Returns the time to ask from, or nullopt when the request has to wait for the folder's scan; the
// caller then sends nothing and Scanned repeats the request.
std::optional<QDateTime> TDownloader::StartTime(TDTClient& c, Kind kind, const QString& key) {
  const QString folder = c.Folder();
  const QDate today = qmclock::Now().date();
  // A scanned folder with no file of this kind gets the day before the floor, so the monitor sends
  // everything it holds.
  if (stored_.Known(folder)) {
    if (auto start = stored_.Start(folder, key, today)) return start;
    LogDebug(c.sID + QStringLiteral(":No ") + QLatin1String(kTexts[kind].stub) +
             QStringLiteral(" data files found, requesting complete download"));
    return QDateTime(TStartTimes::kFloor.addDays(-1), QTime(0, 0));
  }
  QList<Waiting>& waiting = waiting_[folder];
  // A folder that already has waiting requests is being scanned; this request only joins the
  // queue, and the contains check keeps a client and kind from being queued twice.
  const bool scanning = !waiting.isEmpty();
  if (!waiting.contains(Waiting{&c, kind})) waiting << Waiting{&c, kind};
  if (scanning) return std::nullopt;
  // The folder's files are looked at once, off the interface thread; from then on the start
  // times come from memory.
  struct Found {
    TStoredRows::Kinds kinds;
    QHash<QString, int> failures;
  };
  auto found = std::make_shared<Found>();
  // The first task runs on a storage thread keyed by the folder; the second receives its result
  // and calls Scanned.
  link_.Storage().Post(
      folder,
      [folder, today, found] {
        TStartTimes search;
        for (const QString& k : kKinds) {
          int failures = 0;
          found->kinds.insert(k, search.Search(folder, k, today, &failures));
          if (failures) found->failures.insert(k, failures);
        }
      },
      [this, folder, found] { Scanned(folder, found->kinds, found->failures); });
  return std::nullopt;
}

// Records the scan's start times, then replays the waiting requests of this folder.
void TDownloader::Scanned(const QString& folder, const TStoredRows::Kinds& kinds,
                          const QHash<QString, int>& failures) {
  stored_.AddScan(folder, kinds);
  // A periodic kind logs one line per failed conversion; any other kind logs a single line however
  // many failed.
  for (auto it = failures.begin(); it != failures.end(); ++it)
    for (int i = 0; i < (it.key().startsWith(QLatin1String("per")) ? it.value() : 1); ++i)
      LogMsg(QStringLiteral("Integer conversion failed"));
  for (const Waiting& w : waiting_.take(folder)) {
    TDTClient* c = w.client;
    // A client that has disconnected or now points at another folder is skipped; its request is
    // not sent.
    if (!c->Connected() || c->Folder() != folder) continue;
    switch (w.kind) {
      case kPer:
        // RequestPer rather than DownloadPer, so the period index keeps its place in the chain.
        RequestPer(*c);
        break;
      case kAlm:
        DownloadAlm(*c);
        break;
      case kCal:
        DownloadCal(*c);
        break;
      case kPrf:
        DownloadPrf(*c);
        break;
    }
  }
}

// Starts all four kinds without checking Busy; DownloadAll is the variant that skips busy ones.
void TDownloader::StartDownloads(TDTClient& c) {
  DownloadPer(c);
  DownloadAlm(c);
  DownloadCal(c);
  DownloadPrf(c);
}

void TDownloader::DownloadAll() {
  // Nothing is asked while the data path fails the storage check; writes that failed earlier are
  // handed to storage again first.
  if (!CheckStorage()) return;
  RetryFailedWrites();
  TClientList& list = link_.Clients();
  // The hold is taken for the whole loop over the clients.
  TClientListHold hold(list);
  for (int i = 0; i < list.Count(); ++i) {
    TDTClient* c = list.GetClient(i);
    if (!c || !c->Connected()) continue;
    if (!Busy(*c, kPer)) DownloadPer(*c);
    if (!Busy(*c, kAlm)) DownloadAlm(*c);
    if (!Busy(*c, kCal)) DownloadCal(*c);
    if (!Busy(*c, kPrf)) DownloadPrf(*c);
  }
}

void TDownloader::DownloadPer(TDTClient& c) {
  if (!IsSeOrNg(c)) return;
  // Restarting at index 0 makes the chain walk through kPeriods from its first period again.
  c.iPeriod = 0;
  RequestPer(c);
}

// Asks for one period's records; each end marker calls this again, so the periods are fetched in
// turn, e.g. 5, 10, 15, 30 and 60 minutes, stopping once iPeriod reaches 5. When the start time is
// still waiting on the scan, iPeriod is not advanced, so the replayed call asks the same period.
void TDownloader::RequestPer(TDTClient& c) {
  if (c.iPeriod >= 5 || !Storable()) return;
  BeginRequest(c, kPer);
  const int period = qmfiles::kPeriods[c.iPeriod];
  const auto start = StartTime(c, kPer, QStringLiteral("per") + QString::number(period));
  if (!start) return;
  Send(c,
       QStringLiteral("getper&") + StartText(*start) + QLatin1Char('&') + QString::number(period));
  ++c.iPeriod;
}

void TDownloader::DownloadAlm(TDTClient& c) {
  if (!IsSeOrNg(c) || !Storable()) return;
  BeginRequest(c, kAlm);
  if (const auto start = StartTime(c, kAlm, QStringLiteral("alm")))
    Send(c, QStringLiteral("getalm&") + StartText(*start));
}

void TDownloader::DownloadCal(TDTClient& c) {
  // Calibration is asked only of Quietmark-SE monitors.
  if (c.sType != kType_SE || !Storable()) return;
  BeginRequest(c, kCal);
  if (const auto start = StartTime(c, kCal, QStringLiteral("cal")))
    Send(c, QStringLiteral("getcal&") + StartText(*start));
}

void TDownloader::DownloadPrf(TDTClient& c) {
  if (!IsSeOrNg(c) || !Storable()) return;
  BeginRequest(c, kPrf);
  if (const auto start = StartTime(c, kPrf, QStringLiteral("prf")))
    Send(c, QStringLiteral("getprf&") + StartText(*start));
}

// Hands a finished file's rows to the storage threads. The newest stored row is noted first so
// later start times come from memory; for a prf day it is the last filled slot, found by scanning
// back from the end.
void TDownloader::Write(const QString& path, Kind kind, Content content, const TCtx& from) {
  const auto name = qmfiles::ParseFileName(path);
  if (name) {
    TStartTimes::Newest newest;
    if (const auto* day = std::get_if<TPrfDay>(&content)) {
      newest.twoLines = !day->IsEmpty();
      for (int s = TPrfDay::kSlots - 1; s >= 0 && !day->IsEmpty(); --s) {
        if (day->Code(s) == TPrfDay::kEmpty) continue;
        const QString row = day->Row(s);
        if (!qmfiles::Filled(row)) continue;
        newest.seconds = qmfiles::RowTime(row);
        break;
      }
    } else {
      newest = TStartTimes::NewestOfLines(std::get<QStringList>(content), kind != kPer);
    }
    stored_.Note(name->folder, name->kind, name->day, newest, qmclock::Now().date());
  }
  // Each write gets a rising number; pending_ keeps the newest content of each path until it is on
  // disk, so LoadOpenFile can reopen it from memory.
  const quint64 write = ++writes_;
  pending_.insert(path, PendingFile{write, false, kind, content});
  auto result = std::make_shared<WriteResult>();
  // An estimate of memory held: two bytes per prf slot, or two per character plus 24 per line,
  // added to the sender's storing count and taken off again when the write completes.
  qint64 bytes = 0;
  if (std::holds_alternative<TPrfDay>(content))
    bytes = qint64(TPrfDay::kSlots) * 2;
  else
    for (const QString& line : std::get<QStringList>(content)) bytes += 2 * line.size() + 24;
  if (from) from->AddStoring(bytes);
  // The files of one kind of one monitor are written in the order they were handed over: after
  // a crash the newest file on the disk must not stand for an older one that never got there.
  const QString key = name ? name->folder + QLatin1Char('|') + name->kind : path;
  link_.Storage().Post(
      key,
      [path, content = std::move(content), result] {
        // The month folder is created on demand; a failure is reported as a folder failure rather
        // than a save failure.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
          result->folderFailed = true;
          return;
        }
        const QByteArray bytes = std::holds_alternative<TPrfDay>(content)
                                     ? std::get<TPrfDay>(content).Text()
                                     : qmtext::JoinCrLf(std::get<QStringList>(content));
        result->ok = qmtext::SaveBytes(path, bytes);
      },
      [this, path, kind, write, result, from, bytes] {
        if (from) from->AddStoring(-bytes);
        Written(path, kind, write, *result);
      });
}

// Only the result of a path's newest write changes its pending entry: an older write finishing
// after a newer one was handed over neither erases nor marks it.
void TDownloader::Written(const QString& path, Kind kind, quint64 write,
                          const WriteResult& result) {
  const auto it = pending_.find(path);
  const bool newest = it != pending_.end() && it->write == write;
  if (result.ok) {
    if (newest) pending_.erase(it);
    return;
  }
  // The rows stay in memory: the file's next change or the next cycle writes them again, and
  // the file on the disk stays as it was.
  if (result.folderFailed)
    LogMsg(QLatin1String(kTexts[kind].folderFailure) + QFileInfo(path).absolutePath());
  LogMsg(QLatin1String(kTexts[kind].saveFailure) + path);
  if (newest) it->failed = true;
}

// Failed entries are copied out first, because Write inserts into pending_ while the loop would
// still be walking it. The retried writes carry no connection, so nothing is added to a storing
// count.
void TDownloader::RetryFailedWrites() {
  QList<std::pair<QString, PendingFile>> failed;
  for (auto it = pending_.begin(); it != pending_.end(); ++it)
    if (it->failed) failed.append({it.key(), it.value()});
  for (const auto& [path, file] : failed) Write(path, file.kind, file.content);
}

// Takes the client out of every folder's waiting list, so Scanned never replays a request for it.
void TDownloader::Forget(TDTClient& c) {
  for (QList<Waiting>& waiting : waiting_)
    waiting.removeIf([&](const Waiting& w) { return w.client == &c; });
}

bool TDownloader::WaitForStorage(int timeoutMs) { return link_.Storage().WaitIdle(timeoutMs); }

// Writes the open file of this kind, if any, and leaves none open.
void TDownloader::Close(TDTClient& c, Kind kind) {
  QString& path = Path(c, kind);
  if (path.isEmpty()) return;
  Write(path, kind, TakeBuffer(c, kind), c.ctx);
  path.clear();
}

// Opens the day file a record belongs to, under a year-month folder. The same file stays open
// without reloading; moving to another file writes the previous one first. On a load failure the
// buffer and path are emptied, so the record is not placed.
bool TDownloader::OpenFile(TDTClient& c, Kind kind, const QDate& date, const QString& fileName,
                           int period) {
  const QString path = c.Folder() + QLatin1Char('/') +
                       qmfiles::MonthFolder(date.year(), date.month()) + QLatin1Char('/') +
                       fileName;
  QString& open = Path(c, kind);
  if (path == open) return true;
  if (!open.isEmpty()) Write(open, kind, TakeBuffer(c, kind), c.ctx);
  open = path;
  if (LoadOpenFile(c, kind, path, period)) return true;
  ClearBuffer(c, kind);
  open.clear();
  return false;
}

bool TDownloader::LoadOpenFile(TDTClient& c, Kind kind, const QString& path, int period) {
  ClearBuffer(c, kind);
  // A file still waiting for its write is taken from memory, since the disk may hold an older copy
  // or none.
  if (const auto it = pending_.constFind(path); it != pending_.constEnd()) {
    if (kind == kPrf)
      c.slPrfFile = std::get<TPrfDay>(it->content);
    else
      Buffer(c, kind) = std::get<QStringList>(it->content);
    return true;
  }
  QByteArray bytes;
  // A missing file leaves bytes empty and is treated like an empty file; an existing file that
  // cannot be opened fails the load.
  if (QFile::exists(path)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      LogMsg(QLatin1String(kTexts[kind].saveFailure) + path);
      return false;
    }
    bytes = file.readAll();
  }
  if (kind == kPrf && !bytes.isEmpty()) {
    // The usual case, a sound file, is read straight into the day.
    if (auto day = qmfiles::ParsePrfDay(bytes)) {
      c.slPrfFile = std::move(*day);
      return true;
    }
  }
  // Alarm and calibration files are used line by line as read; only periodic and prf files are
  // checked for damage.
  QStringList lines = qmtext::SplitLines(bytes);
  // An empty file counts as missing.
  if (lines.isEmpty() && kind == kPer) {
    // A missing periodic file starts as the slot template for its period, one "-" row per slot.
    qmfiles::InitPerFile(lines, period);
  } else if (lines.isEmpty() && kind == kPrf) {
    c.slPrfFile.Init();
    return true;
  } else if (kind == kPer || kind == kPrf) {
    QString kept;
    const auto repair = qmfiles::RepairDamaged(path, lines, kind == kPer ? period : 0, &kept);
    if (repair == qmfiles::Repair::kRebuilt)
      LogMsg(QStringLiteral("Damaged file rebuilt: ") + path + QStringLiteral(" (kept as ") + kept +
             QLatin1Char(')'));
    if (repair == qmfiles::Repair::kFailed) {
      // Storing on top would lose the damaged file, which must be kept.
      LogMsg(QLatin1String(kTexts[kind].saveFailure) + path);
      return false;
    }
  }
  if (kind == kPrf)
    c.slPrfFile = qmfiles::PrfDayFromLines(lines);
  else
    Buffer(c, kind) = std::move(lines);
  return true;
}

// Every reply renews the activity stamp, so a download that keeps receiving stays busy.
template <class Place>
void TDownloader::Store(TDTClient& c, Kind kind, const QDate& date, const QString& fileName,
                        int period, bool endMarker, Place place) {
  Touch(c, kind);
  // When storage is not ready an ordinary record is dropped, and an end marker also discards the
  // open buffer and ends the download.
  if (!Storable()) {
    // The records stay on the monitor: the next download asks for them again.
    if (endMarker) {
      ClearBuffer(c, kind);
      Path(c, kind).clear();
      SetFlag(c, kind, false);
    }
    return;
  }
  if (endMarker) {
    Close(c, kind);
    SetFlag(c, kind, false);
    // Ending a periodic file moves on to the next period.
    if (kind == kPer) RequestPer(c);
    return;
  }
  if (OpenFile(c, kind, date, fileName, period)) place(Path(c, kind));
}

// Reply fields: 1 to 3 the date, 4 the period in minutes, 5 one record. False when the reply does
// not read or the date is refused.
bool TDownloader::PerRx(TDTClient& c, const qmtext::Fields& f) {
  if (!HasFolder(c)) return false;
  const auto date = ReplyDate(f);
  const auto period = qmtext::ToInt(f.value(4));
  if (!date || !period || !qmfiles::ValidPeriod(*period)) return false;
  if (!DateAccepted(c, *date)) return false;
  const QString record = qmfiles::CleanRecord(f.value(5));
  Store(c, kPer, *date, qmfiles::PerFileName(date->day(), *period), *period, record == kEnd,
        [&](const QString& path) {
          QStringList& buffer = c.slPerFile;
          if (record.isEmpty()) return;
          // A record starting with "." is the file's header and replaces row 0.
          if (record.startsWith(QLatin1Char('.'))) {
            if (!qmfiles::PutPerLine(buffer, record))
              LogMsg(QLatin1String(kTexts[kPer].saveFailure) + path);
            return;
          }
          QString line = record;
          // Quietmark-SE values come in tenths, e.g. "12:00:00,653" is stored as "12:00:00,65.3";
          // a line with a value that does not convert is dropped.
          if (c.sType == kType_SE) {
            bool outOfRange = false;
            const auto scaled = qmfiles::ScalePerLine(record, &outOfRange);
            if (!scaled) return;
            if (outOfRange) LogMsg(QStringLiteral("Level out of range in periodic file: ") + path);
            line = *scaled;
          }
          qmfiles::PutPerLine(buffer, line);
        });
  return true;
}

bool TDownloader::AlmRx(TDTClient& c, const qmtext::Fields& f) {
  return DayRecordsRx(c, f, kAlm, QStringLiteral("alm"), true);
}

bool TDownloader::CalRx(TDTClient& c, const qmtext::Fields& f) {
  return DayRecordsRx(c, f, kCal, QStringLiteral("cal"), false);
}

// Reply fields: 1 to 3 the date, 4 the records. With bSeveral, as for alarms, one reply may carry
// several records separated by ";". False when the day file could not take all rows.
bool TDownloader::DayRecordsRx(TDTClient& c, const qmtext::Fields& f, Kind kind,
                               const QString& sStub, bool bSeveral) {
  if (!HasFolder(c)) return false;
  const auto date = ReplyDate(f);
  if (!date || f.size() < 5) return false;
  if (!DateAccepted(c, *date)) return false;
  const QString records = qmfiles::CleanRecord(f[4]);
  if (records.isEmpty()) return true;
  bool full = false;
  Store(c, kind, *date, qmfiles::DayFileName(sStub, date->day()), 0, records == kEnd,
        [&](const QString& path) {
          QStringList& buffer = Buffer(c, kind);
          // A header replaces row 0 only when the buffer already has rows; into an empty buffer it
          // is appended as the first row.
          if (records.startsWith(QLatin1Char('.')) && !buffer.isEmpty()) {
            buffer[0] = records;
            return;
          }
          const QStringList rows =
              bSeveral ? records.split(QLatin1Char(';'), Qt::KeepEmptyParts) : QStringList{records};
          const bool header = !buffer.isEmpty() && buffer[0].startsWith(QLatin1Char('.'));
          // The header row does not count toward kMaxDayRecords: with a header and kMaxDayRecords
          // + 1 rows, room is 0 and every new row is cut off.
          const qsizetype room = std::max<qsizetype>(0, kMaxDayRecords - buffer.size() + header);
          buffer << rows.mid(0, room);
          if (rows.size() <= room) return;
          full = true;
          // A full file is logged once, not on every further reply for the same path.
          if (path != lastFullFile_)
            LogMsg(c.sID + QStringLiteral(": day file full (86400 records): ") + path);
          lastFullFile_ = path;
        });
  return !full;
}

bool TDownloader::PrfRx(TDTClient& c, const qmtext::Fields& f) {
  if (!HasFolder(c)) return false;
  const auto date = ReplyDate(f);
  if (!date) return false;
  if (!DateAccepted(c, *date)) return false;
  // Field 4 is the start time "hh:mm:ss", a "." header or the end marker; field 5 holds the levels
  // in tenths of a dB, one per second from that time on.
  const QStringView time = f.value(4);
  const QStringView values = f.value(5);
  if (time.isEmpty() || values.isEmpty()) return true;
  auto fileOf = [](const QDate& d) { return qmfiles::DayFileName(QStringLiteral("prf"), d.day()); };
  Store(c, kPrf, *date, fileOf(*date), 0, time == kEnd, [&](const QString& path) {
    if (time.startsWith(QLatin1Char('.'))) {
      c.slPrfFile.SetHeader(qmfiles::CleanRecord(time));
      return;
    }
    const QList<QStringView> hms = qmfiles::SplitDelimited(time, QLatin1Char(':'));
    const auto h = qmtext::ToInt(hms.value(0));
    const auto m = qmtext::ToInt(hms.value(1));
    const auto s = qmtext::ToInt(hms.value(2));
    if (!h || !m || !s || *h < 0 || *h > 23 || *m < 0 || *m > 59 || *s < 0 || *s > 59) {
      LogMsg(QStringLiteral("Error translating PRF to: ") + path);
      return;
    }
    int t = *h * 3600 + *m * 60 + *s;
    // Out-of-range levels are logged at most once per reply.
    bool outOfRangeLogged = false;
    QDate day = *date;
    qmfiles::ForEachDelimited(values, QLatin1Char(','), [&](QStringView text) {
      const auto v = qmfiles::ToNumber(text);
      if (!v) {
        // Path is read again here because a roll past midnight may have opened the next day's file
        // since.
        LogMsg(QStringLiteral("Error translating PRF to: ") + Path(c, kPrf));
        return false;
      }
      // e.g. time 23:59:58 with four values puts seconds 86398 and 86399 into this day, then
      // OpenFile writes this day and opens the next, which takes seconds 0 and 1.
      if (t >= 86400) {
        // Values past midnight belong to the next day's file.
        day = day.addDays(1);
        t = 0;
        if (!DateAccepted(c, day)) return false;
        if (!OpenFile(c, kPrf, day, fileOf(day), 0)) return false;
      }
      // A value outside the level range is encoded as the empty code, so its slot stays empty.
      const qint16 code = TPrfDay::Encode(*v / 10.0);
      c.slPrfFile.Put(t, code);
      if (code == TPrfDay::kEmpty && !outOfRangeLogged) {
        LogMsg(QStringLiteral("Level out of range in PRF to: ") + Path(c, kPrf));
        outOfRangeLogged = true;
      }
      ++t;
      return true;
    });
  });
  return true;
}
