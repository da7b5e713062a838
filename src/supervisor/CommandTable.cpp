/*
 * Holds an ordered list of commands, each with an accepted field-count range and an optional
 * handler. Add builds the list, SetHandler fills in handlers later, and Dispatch hands a split
 * line to the first entry that matches.
 */
#include "supervisor/CommandTable.h"

void TCommandTable::Add(const QString& cmd, qsizetype minFields, qsizetype maxFields,
                        Handler handler) {
  entries_.push_back({cmd, minFields, maxFields, std::move(handler)});
}

bool TCommandTable::SetHandler(const QString& cmd, Handler handler) {
  bool found = false;
  for (Entry& e : entries_) {
    if (e.cmd != cmd) continue;
    e.handler = handler;
    found = true;
  }
  return found;
}

bool TCommandTable::Dispatch(TDTClient& client, const qmtext::Fields& fields) const {
  if (fields.isEmpty()) return false;
  const QStringView cmd = fields.first();
  const qsizetype n = fields.size();
  for (const Entry& e : entries_) {
    if (e.cmd != cmd || n < e.minFields || (e.maxFields != kNoLimit && n > e.maxFields)) continue;
    // An entry that has no handler counts as handled, so the caller sends no error reply.
    return e.handler ? e.handler(client, fields) : true;
  }
  return false;
}
