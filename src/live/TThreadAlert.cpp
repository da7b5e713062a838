/*
 * Sends one batch of alert e-mails on a detached thread. Start hands that thread a shared_ptr, so
 * the object lives until Execute returns. Execute takes all queued texts, sends them and reports
 * the outcome through QueueAlertLog. QueueAlertLog posts SyncAlertLog to the owner's thread and
 * waits until the entries are logged. Last, Execute clears bSending and wakes cvDone waiters.
 */
#include "live/TThreadAlert.h"

#include "core/EventLog.h"
#include "platform/TsanHandOff.h"

#include <QMetaObject>

#include <thread>

#ifdef __linux__
#include <pthread.h>
#endif

std::shared_ptr<TThreadAlert> TThreadAlert::Start(std::shared_ptr<TAlertShared> shared,
                                                  std::shared_ptr<IAlertSender> sender,
                                                  TAlertMail mail) {
  auto thread =
      std::make_shared<TThreadAlert>(std::move(shared), std::move(sender), std::move(mail));
  std::thread([thread] {
#ifdef __linux__
    pthread_setname_np(pthread_self(), "thalert");
#endif
    thread->Execute();
  }).detach();
  return thread;
}

TThreadAlert::TThreadAlert(std::shared_ptr<TAlertShared> shared,
                           std::shared_ptr<IAlertSender> sender, TAlertMail mail)
    : shared_(std::move(shared)), sender_(std::move(sender)), mail_(std::move(mail)) {}

void TThreadAlert::Execute() {
  try {
    QStringList texts;
    {
      std::lock_guard<std::mutex> hold(shared_->lockAlerts);
      // The swap empties the shared list while holding the lock only briefly, so texts queued
      // during the send wait for a later run.
      texts.swap(shared_->tlAlerts);
    }
    // bAbort is passed so the sender can stop early.
    const TSendOutcome outcome = sender_->Send(mail_, texts, shared_->bAbort);
    if (!outcome.detail.isEmpty())
      QueueAlertLog(QStringLiteral("TThreadAlert.Execute(): ") + outcome.detail, true);
    switch (outcome.result) {
      case TSendResult::Sent:
        QueueAlertLog(QStringLiteral("Alert sent to ") + mail_.sEmails);
        break;
      case TSendResult::ConnectFailed:
        QueueAlertLog(QStringLiteral("Failed to connect to mail server"));
        break;
      case TSendResult::SendFailed:
        QueueAlertLog(QStringLiteral("Failed to send alert email to ") + mail_.sEmails);
        break;
    }
  } catch (...) {
    // QueueAlertLog can throw too. An exception leaving the thread function would end the program.
    try {
      QueueAlertLog(QStringLiteral("Exception sending alert email to ") + mail_.sEmails);
    } catch (...) {
    }
  }
  {
    // This runs after success and after an exception alike, so waiters on cvDone are always
    // released.
    std::lock_guard<std::mutex> hold(shared_->lockDone);
    shared_->bSending = false;
  }
  shared_->cvDone.notify_all();
}

void TThreadAlert::QueueAlertLog(const QString& s, bool debug) {
  {
    std::lock_guard<std::mutex> hold(lockLog_);
    tllog_.emplace_back(s, debug);
  }
  {
    // Posting under the lock: the owner cannot go between the check and the post.
    std::lock_guard<std::mutex> hold(shared_->lockOwner);
    // Without an owner, the entry stays queued and nothing waits for it.
    if (!shared_->owner) return;
    // shared_from_this keeps this object alive until the posted call has run.
    QMetaObject::invokeMethod(shared_->owner,
                              qmtsan::Post([self = shared_from_this()] { self->SyncAlertLog(); }),
                              Qt::QueuedConnection);
  }
  std::unique_lock<std::mutex> hold(lockLog_);
  // Short waits: the alert object may go without writing the log (program end).
  while (!tllog_.empty() && !shared_->bAbort) cvLog_.wait_for(hold, std::chrono::milliseconds(100));
}

void TThreadAlert::SyncAlertLog() {
  {
    // Written under the lock, so the thread sees an empty list only once they are in the log.
    std::lock_guard<std::mutex> hold(lockLog_);
    for (const auto& [text, debug] : tllog_) debug ? LogDebug(text) : LogMsg(text);
    tllog_.clear();
  }
  cvLog_.notify_all();
}
