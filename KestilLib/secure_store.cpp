/*
 * Reads and writes secrets as coroutines, either in the system keyring or in a plain in-memory
 * hash. Each keyring call creates its own one-shot job, sets it up, waits for its end and then
 * turns the job's error code into a SecureRead or a bool. A missing entry and a failed access stay
 * two different answers all the way to the caller.
 */
#include "KestilLib/secure_store.h"

#include "KestilLib/kestil_log.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace kestil {

namespace {

// Starts the job and waits for its end, also when it ends before the wait begins.
QCoro::Task<void> runJob(QKeychain::Job* job)
{
    bool done = false;
    // Connected before start(): a job that finishes inside start() has already sent its signal,
    // and a wait begun after that would never end.
    QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    job->start();
    if (!done)
        co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : _service(std::move(service)) {}

QCoro::Task<SecureRead> KeychainSecureStore::read(QString key)
{
    auto* job = new QKeychain::ReadPasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    co_await runJob(job);
    // The job deletes itself after finished() has been delivered, so it is still alive here.
    SecureRead result;
    // The guard turns null if the job was destroyed during the wait; job->error() may only be read
    // once this has been ruled out.
    if (!guard) {
        result.status = SecureRead::Status::Error;
        result.error = QStringLiteral("keychain job vanished");
        co_return result;
    }
    switch (job->error()) {
    case QKeychain::NoError:
        result.status = SecureRead::Status::Found;
        result.value = job->textData();
        break;
    case QKeychain::EntryNotFound:
        result.status = SecureRead::Status::Absent;
        break;
    default:
        result.status = SecureRead::Status::Error;
        result.error = job->errorString();
        break;
    }
    co_return result;
}

QCoro::Task<bool> KeychainSecureStore::write(QString key, QString value)
{
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    QPointer<QKeychain::WritePasswordJob> guard(job);
    co_await runJob(job);
    if (!guard)
        co_return false;
    if (job->error() != QKeychain::NoError) {
        // The key name only: the value is a secret.
        qCWarning(lcSettings).noquote()
            << "ERR: secure store write of" << key << "failed:" << job->errorString();
        co_return false;
    }
    co_return true;
}

QCoro::Task<SecureRead> MemorySecureStore::read(QString key)
{
    // The status starts as Absent, so a key that is in neither container needs no branch. A
    // failing key wins over a stored value.
    SecureRead result;
    if (failingReads.contains(key)) {
        result.status = SecureRead::Status::Error;
        result.error = QStringLiteral("read refused");
    } else if (values.contains(key)) {
        result.status = SecureRead::Status::Found;
        result.value = values.value(key);
    }
    co_return result;
}

QCoro::Task<bool> MemorySecureStore::write(QString key, QString value)
{
    if (writeDelay.count() > 0)
        co_await QCoro::sleepFor(writeDelay);
    // Checked after the delay, so a refused write takes as long as a good one; it leaves both the
    // count and the old value alone.
    if (failWrites)
        co_return false;
    ++writeCount;
    values.insert(key, value);
    co_return true;
}

} // namespace kestil
