// The live LED stream and the 1-second history stream.
#include "core/Text.h"
#include "supervisor/TSupervisor.h"

namespace {

// Applies the key=value fields of a "live" or "live1s" line; levelKey names the level field.
void ParseLevels(TDTClient& client, const qmtext::Fields& fields, QLatin1String levelKey,
                 double& level) {
  // Starts at 1 to skip the command field.
  for (qsizetype i = 1; i < fields.size(); ++i) {
    // Views rather than a split: this runs for every field of ten lines a second per monitor.
    const QStringView field = fields[i];
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    // A field with no '=', or with more than one such as "ledmin=3=4", is skipped.
    if (eq < 0 || field.indexOf(QLatin1Char('='), eq + 1) >= 0) continue;
    const QStringView key = field.left(eq);
    const QStringView value = field.mid(eq + 1);
    if (key == levelKey) {
      // A value above 200 has 200 taken off, so 235.5 becomes 35.5. A value that does not parse
      // leaves the level as it was.
      if (const auto v = qmtext::ToDouble(value)) level = *v > 200 ? *v - 200 : *v;
      continue;
    }
    TLedRange& leds = client.leds;
    // Keys other than the level and these four are ignored.
    int* target = key == QLatin1String("ledmin")   ? &leds.nLEDMin
                  : key == QLatin1String("ledmax") ? &leds.nLEDMax
                  : key == QLatin1String("trig1")  ? &leds.nTrig1
                  : key == QLatin1String("trig2")  ? &leds.nTrig2
                                                   : nullptr;
    if (!target) continue;
    // A value that is not an integer leaves the earlier value in place.
    if (const auto v = qmtext::ToInt(value)) *target = *v;
  }
}

}  // namespace

bool TSupervisor::LiveRx(TDTClient& client, const qmtext::Fields& fields) {
  ParseLevels(client, fields, QLatin1String("laf"), client.flLedLev);
  return true;
}

bool TSupervisor::Live1sRx(TDTClient& client, const qmtext::Fields& fields) {
  ParseLevels(client, fields, QLatin1String("laeq"), client.flLeq1s);
  return true;
}

bool TSupervisor::LeqBufRx(TDTClient& client, const qmtext::Fields& fields) {
  client.UpdateLeqBuf(fields.value(1).toString());
  return true;
}

void TSupervisor::ChangeClientRate(TDTClient& client) {
  Send(client.ctx, cfg_->RTLive() ? QStringLiteral("live&start&1") : QStringLiteral("live&stop&0"));
  client.ShowLeds();
}

void TSupervisor::ChangeHistoryRate(TDTClient& client) {
  if (cfg_->History()) {
    // With history on, the buffered history is requested first, and then the 1-second stream is
    // started.
    Send(client.ctx, QStringLiteral("getleqbuf"));
    Send(client.ctx, QStringLiteral("live1s&start"));
  } else {
    Send(client.ctx, QStringLiteral("live1s&stop"));
  }
  client.ShowLeds();
}

void TSupervisor::ChangeClientRates() {
  LogDebug(QStringLiteral("TFormMain.ChangeClientRates()"));
  if (!clients_) return;
  TClientListHold hold(*clients_);
  // Only connected records get the command; records still waiting for identification are skipped.
  for (int i = 0; i < clients_->Count(); ++i)
    if (TDTClient* c = clients_->GetClient(i); c && c->Connected()) ChangeClientRate(*c);
}

void TSupervisor::ChangeHistoryRates() {
  LogDebug(QStringLiteral("TFormMain.ChangeHistoryRates()"));
  if (!clients_) return;
  TClientListHold hold(*clients_);
  for (int i = 0; i < clients_->Count(); ++i)
    if (TDTClient* c = clients_->GetClient(i); c && c->Connected()) ChangeHistoryRate(*c);
}

void TSupervisor::ShowLiveStateAndApply() {
  ui_->ShowLiveSwitch();
  ChangeClientRates();
}

void TSupervisor::ShowHistoryStateAndApply() {
  ui_->ShowHistorySwitch();
  ChangeHistoryRates();
}

void TSupervisor::PauseStreams(TRunstat::TWindowState state) {
  // A second call while minimised returns here, so the saved switches are not overwritten with the
  // already-cleared ones.
  if (runstat_->bMinimised) return;
  runstat_->bMinimised = true;
  // Saves both switches and then turns both off. If live was on and history off, ResumeStreams
  // turns live back on and leaves history off.
  runstat_->bRTLiveOnMin = cfg_->RTLive();
  runstat_->bHistoryOnMin = cfg_->History();
  runstat_->winstateOnMin = state;
  cfg_->SetRTLive(false);
  cfg_->SetHistory(false);
  ShowLiveStateAndApply();
  ShowHistoryStateAndApply();
}

void TSupervisor::ResumeStreams() {
  // Without a pause there is nothing to restore, so the settings are left as they are.
  if (!runstat_->bMinimised) return;
  runstat_->bMinimised = false;
  cfg_->SetRTLive(runstat_->bRTLiveOnMin);
  cfg_->SetHistory(runstat_->bHistoryOnMin);
  ShowLiveStateAndApply();
  ShowHistoryStateAndApply();
}
