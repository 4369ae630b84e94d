#pragma once
// Imports controllers from the ".qrc" files that the activation page leaves in Downloads.

#include "KestilLib/kestil_app_info.h"
#include "KestilLib/kestil_json.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <string_view>

namespace kestil {

class QrcFileReader
{
public:
    // Reads the folder of kestilConfig().downloadsFolder, or the platform's Downloads folder
    // when that is empty.
    QrcFileReader() = default;
    explicit QrcFileReader(QString folder) : _folder(std::move(folder)) {}

    // macaddr -> ControllerRecord of every readable ".qrc" file of an accepted model. Files are
    // read oldest first (ties by name), so a later scan of the same controller wins. A file that
    // cannot be read or decoded is skipped with an "ERR: " print.
    QCoro::Task<Json> getList();

    // The record of one file's text, or nullopt (with the reason in error when it is malformed;
    // an empty error means the file is skipped silently: a foreign model or no MAC address).
    static std::optional<ControllerRecord> parse(const QByteArray& fileText, QString* error);

    // kestilConfig().downloadsFolder, or the platform's Downloads folder when that is empty (the
    // folder the activation page's scans are saved to).
    static QString defaultFolder();

    // Six hex pairs in either case, separated by ':' or '-' or not at all.
    static bool isMacAddress(std::string_view text);

    // A scan is a few hundred bytes; anything larger is not read at all.
    static constexpr qint64 kMaxFileSize = 64 * 1024;

private:
    QString downloadsFolder() const;

    std::optional<QString> _folder;
};

} // namespace kestil
