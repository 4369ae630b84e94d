#pragma once
// Secrets (the client key, the controller logins, the camera settings) live only here.
// A failed read is not "absent": callers must not overwrite a secret they could not read.

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>

namespace kestil {

struct SecureRead
{
    enum class Status
    {
        Found,
        Absent,
        Error
    };
    Status status = Status::Absent;
    QString value; // when Found
    QString error; // when Error

    bool found() const { return status == Status::Found; }
    bool absent() const { return status == Status::Absent; }
    bool failed() const { return status == Status::Error; }
};

class SecureStore
{
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<SecureRead> read(QString key) = 0;
    // True when the value is stored.
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
};

// The operating system's keyring through qtkeychain; never the plaintext fallback.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service);
    QCoro::Task<SecureRead> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;

private:
    QString _service;
};

// For tests: holds the values in memory; keys can be made to fail.
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<SecureRead> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;

    QHash<QString, QString> values;
    QSet<QString> failingReads; // reads of these keys fail
    bool failWrites = false;    // every write fails
    // Every write answers after this long, as a keyring that asks for its password does.
    std::chrono::milliseconds writeDelay{0};
    int writeCount = 0;
};

} // namespace kestil
