// The monitor's answers to the remote settings dialog, passed on to it through the main window.
#include "supervisor/TSupervisor.h"

bool TSupervisor::GetSettingsReply(TDTClient& client, const qmtext::Fields& fields) {
  if (fields.size() < 2) return true;
  QStringList copy;
  for (const QStringView field : fields) copy << field.toString();
  ui_->RemoteSettingsReply(client.ctx, client.sType, client.sID, copy);
  return true;
}

bool TSupervisor::SetSettingsReply(TDTClient& client, const qmtext::Fields& fields) {
  if (fields.size() == 2) ui_->RemoteSettingsSent(client.ctx, fields[1] == QLatin1String("ok"));
  return true;
}
