#include "KestilLib/qrc_file_reader.h"

#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <algorithm>

namespace kestil {

namespace {

std::string textOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

QString QrcFileReader::downloadsFolder() const
{
    return _folder ? *_folder : defaultFolder();
}

QString QrcFileReader::defaultFolder()
{
    if (!kestilConfig().downloadsFolder.isEmpty())
        return kestilConfig().downloadsFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

std::optional<ControllerRecord> QrcFileReader::parse(const QByteArray& fileText, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (error)
        error->clear();
    QByteArray base64 = fileText;
    base64.replace('\r', QByteArray()).replace('\n', QByteArray());
    base64 = base64.trimmed();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("not Base64"));
    const QByteArray& bytes = *decoded;
    // The parser rejects text that is not UTF-8.
    const Json object = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return fail(QStringLiteral("not a JSON object"));
    const auto model = object.find("model");
    if (model == object.end() || !model->is_string())
        return fail(QStringLiteral("no model text"));
    if (!KestilAppInfo::isTarget(QString::fromStdString(model->get<std::string>())))
        return std::nullopt;
    const auto mac = object.find("mac_addr");
    if (mac == object.end() || !mac->is_string())
        return std::nullopt;

    // The address becomes the host of the local link: only a plain IPv4 or IPv6 address will do.
    const std::string ipaddr = textOf(object, "ip_addr");
    if (!ipaddr.empty() && QHostAddress(QString::fromStdString(ipaddr)).isNull())
        return fail(QStringLiteral("ip_addr is not an IP address"));

    ControllerRecord record = Json::object();
    record["macaddr"] = mac->get<std::string>();
    record["ipaddr"] = ipaddr;
    record["model"] = model->get<std::string>();
    record["version"] = textOf(object, "version");
    record["name"] = textOf(object, "name");
    const auto cloud = object.find("vdq_connect");
    record["cloud"] = cloud != object.end() && cloud->is_boolean() && cloud->get<bool>();
    record["url"] = textOf(object, "vdq_url");
    return record;
}

QCoro::Task<Json> QrcFileReader::getList()
{
    Json result = Json::object();
    const QString folder = downloadsFolder();
    if (folder.isEmpty())
        co_return result;

    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    // Only the exact lower-case extension counts (".QRC" is not read).
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo& entry) {
                                     return !entry.fileName().endsWith(QLatin1String(".qrc"),
                                                                       Qt::CaseSensitive);
                                 }),
                  entries.end());
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });

    for (const QFileInfo& entry : std::as_const(entries)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            KLOG_LINK() << "ERR: " + entry.fileName() + ": " + file.errorString();
            continue;
        }
        // Read one byte past the cap: a file that grew after the listing is caught too.
        const QByteArray text = file.read(kMaxFileSize + 1);
        if (text.size() > kMaxFileSize) {
            KLOG_LINK() << "ERR: " + entry.fileName() + ": larger than 64 KiB, not read";
            continue;
        }
        QString error;
        const auto record = parse(text, &error);
        if (!record) {
            if (!error.isEmpty())
                KLOG_LINK() << "ERR: " + entry.fileName() + ": " + error;
            continue;
        }
        result[(*record)["macaddr"].get<std::string>()] = *record;
    }
    co_return result;
}

} // namespace kestil
