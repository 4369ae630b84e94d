#pragma once
// Controller files and the firmware update: commands of one word.
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>

namespace kestil {

class ApiImpl;

class FileOperations
{
public:
    explicit FileOperations(ApiImpl& api) : _api(api) {}
    FileOperations(const FileOperations&) = delete;
    FileOperations& operator=(const FileOperations&) = delete;

    QCoro::Task<bool> update();
    QCoro::Task<bool> isLatest();
    // "available", "latest" (the controller answered "NG") or "fail".
    QCoro::Task<QString> checkUpdate();

    QCoro::Task<Json> readJsonFile(QString name);
    QCoro::Task<bool> saveJsonFile(QString name, Json data);

private:
    ApiImpl& _api;
};

} // namespace kestil
