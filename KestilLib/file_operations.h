#pragma once
// Controller files and the firmware update: commands of one word.
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>
#include <optional>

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

    // The IR blasters, {MAC: {"local_name", "mac", "did", "cookie", ...}}; {} for a file never
    // saved. Nothing when not read: not sent, refused, or answered without the blaster file's
    // shape (another file's answer), which must not read as "no blaster". No answer throws.
    QCoro::Task<std::optional<Json>> readBlasterFile();
    static QString blasterFileName() { return QStringLiteral("irblaster.json"); }
    // The file a "read_json" answer holds: null for a file never saved (no "data"), nothing for
    // an answer that is no map.
    static std::optional<Json> fileOf(const Json& payload);

private:
    // An object of blaster records, or no blasters at all. Another file's value is not: a list,
    // a number, or an object with no record in it (the rooms file's object of lists). A member of
    // another type beside a record reads as no blaster.
    static bool isBlasterFile(const Json& file);

    ApiImpl& _api;
};

} // namespace kestil
