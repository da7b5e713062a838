// Connections, the command table and the handshake.
#include "core/IMonitorWindow.h"
#include "core/LogCut.h"
#include "core/MonitorFolder.h"
#include "core/SaveLines.h"
#include "core/Text.h"
#include "download/TDownloader.h"
#include "live/Alarms.h"
#include "supervisor/TSupervisor.h"

#include <QDir>
#include <QFile>

void TSupervisor::NewConnection(const TCtx& ctx) {
  // A record already tied to this context is reused; otherwise a new one is added. When AddClient
  // gives none, nothing is sent or logged, but the table is still marked stale.
  if (ctx && clients_) {
    TDTClient* client = nullptr;
    {
      TClientListHold hold(*clients_);
      client = clients_->GetClientFromCtx(ctx);
      if (!client) client = clients_->AddClient();
    }
    if (client) {
      client->ctx = ctx;
      client->ipadx = ctx->PeerAddress();
      Send(ctx, QStringLiteral("cnx"));
      LogMsg(client->ipadx + QStringLiteral(": connecting"));
    }
  }
  // Only marks the table; UpdateClients refreshes it at its next tick and clears the mark.
  tableStale_ = true;
}

void TSupervisor::DeleteConnection(const TCtx& ctx) {
  if (clients_) {
    TClientListHold hold(*clients_);
    if (TDTClient* client = clients_->GetClientFromCtx(ctx)) {
      LogMsg(client->sID + QStringLiteral(": disconnected"));
      // Drops the repeat-error state kept under this connection's number, so a later connection
      // with that number starts fresh.
      if (ctx) rxErrors_.Forget(ctx->Number());
      client->Disconnect();
      downloader_->Forget(*client);
      if (client->frame) {
        // The pointer is cleared before the window is freed, so the record never points at a freed
        // window.
        IMonitorWindow* frame = client->frame;
        client->frame = nullptr;
        ui_->FreeMonitorWindow(frame);
      }
      // This frees the record, so client must not be touched after this line.
      clients_->DeleteClient(client);
    }
  }
  tableStale_ = true;
}

void TSupervisor::ServerRx(const TCtx& ctx, const QString& line) {
  if (DebugLogging())
    LogDebug(QStringLiteral("TFormMain.ServerRx(): ") + qmlog::Cut(line) + CtxSuffix(ctx));
  if (!clients_) return;
  TDTClient* client = nullptr;
  {
    TClientListHold hold(*clients_);
    // The hold ends before the line is handled, because ConnectNs and DeleteConnection take it
    // again themselves.
    client = clients_->GetClientFromCtx(ctx);
  }
  if (client) ProcessCmd(*client, line);
}

void TSupervisor::BuildCommandTable() {
  using namespace std::placeholders;
  const qsizetype any = TCommandTable::kNoLimit;
  // Builds one identification handler per monitor type. For "cpse&7&Hall&modA" n is 4, so the ID
  // is "7", the name is "Hall", the UID is empty (it is read only when n is 5) and the modules are
  // f[3], "modA". For "cpdt&7" n is 2, so only the ID is set.
  auto identify = [this](QString type, bool name, bool uid) {
    return [this, type, name, uid](TDTClient& client, const qmtext::Fields& f) {
      // cpdt&ID, cpng&ID&name&UID&modules, cpse&ID&name[&UID]&modules
      const qsizetype n = f.size();
      return ConnectNs(client, type, f.value(1).toString(),
                       name ? f.value(2).toString() : QString(),
                       uid && n == 5 ? f.value(3).toString() : QString(),
                       n >= 4 ? f.value(n - 1).toString() : QString());
    };
  };
  TDownloader* d = downloader_.get();
  TAlarms* a = alarms_.get();
  // Field counts include the command itself, so "cpdt&ID" is two fields.
  commands_.Add(QStringLiteral("cpdt"), 2, 2,
                identify(QStringLiteral("Calmpoint-DT"), false, false));
  commands_.Add(QStringLiteral("cpng"), 5, 5, identify(QStringLiteral("Quietmark-NG"), true, true));
  commands_.Add(QStringLiteral("cpse"), 4, 5, identify(QStringLiteral("Quietmark-SE"), true, true));
  // A pong may carry a signal strength as its second field.
  commands_.Add(QStringLiteral("pong"), 1, 2, std::bind(&TSupervisor::ProcessPong, this, _1, _2));
  commands_.Add(QStringLiteral("alarms"), 2, 2, std::bind(&TAlarms::AlarmsRx, a, _1, _2));
  commands_.Add(QStringLiteral("live"), 2, any, std::bind(&TSupervisor::LiveRx, this, _1, _2));
  commands_.Add(QStringLiteral("live1s"), 2, any, std::bind(&TSupervisor::Live1sRx, this, _1, _2));
  commands_.Add(QStringLiteral("leqbuf"), 2, 2, std::bind(&TSupervisor::LeqBufRx, this, _1, _2));
  // AlarmRx takes only the record, so a lambda drops the fields.
  commands_.Add(QStringLiteral("alarm"), 1, 1,
                [a](TDTClient& c, const qmtext::Fields&) { return a->AlarmRx(c); });
  // Passed on to the remote-settings dialog through the main window.
  commands_.Add(QStringLiteral("getsettings"), 2, any,
                std::bind(&TSupervisor::GetSettingsReply, this, _1, _2));
  commands_.Add(QStringLiteral("setsettings"), 2, 2,
                std::bind(&TSupervisor::SetSettingsReply, this, _1, _2));
  commands_.Add(QStringLiteral("per"), 6, 6, std::bind(&TDownloader::PerRx, d, _1, _2));
  commands_.Add(QStringLiteral("alm"), 2, any, std::bind(&TDownloader::AlmRx, d, _1, _2));
  commands_.Add(QStringLiteral("cal"), 2, any, std::bind(&TDownloader::CalRx, d, _1, _2));
  commands_.Add(QStringLiteral("prf"), 6, 6, std::bind(&TDownloader::PrfRx, d, _1, _2));
  // No handler is given, so the line is accepted silently and gets no error reply.
  commands_.Add(QStringLiteral("rebooting"), 1, 1);
}

bool TSupervisor::RegisterHandler(const QString& cmd, Handler handler) {
  return commands_.SetHandler(cmd, std::move(handler));
}

bool TSupervisor::ProcessCmd(TDTClient& client, const QString& line) {
  if (DebugLogging())
    LogDebug(QStringLiteral("TFormMain.ProcessCmd(): ") + client.sID + QStringLiteral(" : ") +
             qmlog::Cut(line));
  const TCtx ctx = client.ctx;  // a handler may free the record
  // The fields are views into line, so they are valid only during this call.
  const qmtext::Fields f = qmtext::SplitViews(line, QLatin1Char('&'));
  if (commands_.Dispatch(client, f)) return true;
  // Echoes the command with "&error", so "foo&1" gets the reply "foo&error".
  Send(ctx, f.first().toString() + QStringLiteral("&error"));
  // Pass returns the texts to log for this connection number, or for 0 once the context is gone,
  // so repeated bad lines are filtered per connection.
  for (const QString& text :
       rxErrors_.Pass(ctx ? ctx->Number() : 0, QStringLiteral("rx error:") + qmlog::Cut(line)))
    LogMsg(text);
  return false;
}

bool TSupervisor::ValidMonitorId(const QString& id) { return qmfolder::ValidMonitorId(id); }

bool TSupervisor::ConnectNs(TDTClient& client, const QString& sType, const QString& sID,
                            const QString& sName, const QString& sDeviceUID,
                            const QString& sModules) {
  LogDebug(QStringLiteral("TFormMain.ConnectNs(): ") + sID);
  TDTClient* existing = nullptr;
  {
    TClientListHold hold(*clients_);
    existing = clients_->GetClientFromID(sID);
  }
  const TCtx ctx = client.ctx;  // DeleteConnection below frees the record
  if (existing) {
    LogMsg(sID + QStringLiteral(": duplicate name ctx:") +
           QString::number(ctx ? ctx->Number() : 0));
    // The newcomer is dropped and the record that already holds the ID stays. The function still
    // returns true, so no error reply follows.
    DeleteConnection(ctx);
  } else if (!ValidMonitorId(sID)) {
    // The ID names the monitor's folder: one that could leave the data folder is refused.
    QString shown = qmlog::Cut(sID);
    // Control characters become '?', so a hostile ID cannot break or forge log lines.
    for (QChar& c : shown)
      if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char('?');
    LogMsg(shown + QStringLiteral(": invalid monitor ID"));
    DeleteConnection(ctx);
    // Returns before AddToClientListCsv, so a refused ID never reaches the list file.
    return true;
  } else {
    client.sType = sType;
    client.sID = sID;
    // A monitor that sends no name is shown by its ID.
    client.sName = sName.isEmpty() ? sID : sName;
    client.sDeviceUID = sDeviceUID;
    client.sModules = sModules;
    client.Connect();
    client.frame = ui_->CreateMonitorWindow(&client);
    client.SaveTermInfo(&storage_);
    LogMsg(sType + QStringLiteral(":") + sID + QStringLiteral(" - connected on ") + client.ipadx +
           QStringLiteral(" ctx:") + QString::number(ctx ? ctx->Number() : 0));
    tableStale_ = true;
    ui_->ClientSelected(ctx);
    SyncClock(client);
    ChangeClientRate(client);
    ChangeHistoryRate(client);
    downloader_->StartDownloads(client);
  }
  // Also reached for a duplicate ID, whose newcomer was just disconnected.
  if (!sID.isEmpty()) AddToClientListCsv(sID);
  return true;
}

void TSupervisor::AddToClientListCsv(const QString& id) {
  const QString path = cfg_->DataPath() + QStringLiteral("clientlist.csv");
  // Each ID is looked up once a run; the list is read and rewritten on a storage thread, whose
  // jobs for one file run in order.
  const QString listed = path + QLatin1Char('\n') + id.toCaseFolded();
  if (listedIds_.contains(listed)) return;
  listedIds_.insert(listed);
  // Shared by the job and its completion, which reads it after the job. Empty means success.
  auto failure = std::make_shared<QString>();
  storage_.Post(
      path,
      [path, id, failure] {
        QStringList ids;
        QFile in(path);
        if (in.exists()) {
          if (!in.open(QIODevice::ReadOnly)) {
            *failure = QStringLiteral("Failed to read ") + path;
            return;  // never overwrite a list that could not be read
          }
          ids = qmtext::SplitLines(in.readAll());
        }
        for (const QString& known : ids)
          if (known.compare(id, Qt::CaseInsensitive) == 0) return;
        ids.append(id);
        if (!qmtext::SaveLines(path, ids)) *failure = QStringLiteral("Failed to write ") + path;
      },
      [this, listed, failure] {
        if (failure->isEmpty()) return;
        LogMsg(*failure);
        listedIds_.remove(listed);  // tried again at the next identification
      });
}

bool TSupervisor::ProcessPong(TDTClient& client, const qmtext::Fields& fields) {
  client.bPinged = false;
  // A bare "pong" only clears the ping flag; a signal field that is not an integer is ignored.
  if (fields.size() > 1) {
    if (const auto signal = qmtext::ToInt(fields[1])) client.SignalStrength(*signal);
  }
  return true;
}
