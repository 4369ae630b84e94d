/*
 * Turns the ".qrc" files of one folder into controller records keyed by MAC address. getList()
 * picks the folder, sorts the files by age and hands each text to parse(), which undoes the
 * Base64, reads the JSON and checks the model and addresses. A file that fails is skipped and the
 * scan goes on; parse() leaves the error text empty for those that should be passed over without a
 * log line.
 */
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

// Plain comparisons do not depend on the locale and also work for negative char values, which
// std::isxdigit does not accept.
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

bool QrcFileReader::isMacAddress(std::string_view text)
{
    // Six hex pairs, joined by one kind of separator throughout or by none.
    if (text.size() != 12 && text.size() != 17)
        return false;
    const bool joined = text.size() == 17;
    // The first separator sets the rule for the others, so "AA:BB-CC:DD:EE:FF" is refused.
    const char separator = joined ? text[2] : '\0';
    if (joined && separator != ':' && separator != '-')
        return false;
    // Pairs start 3 apart with separators and 2 without. The last one starts at 15 or 10 and ends
    // the text, which is why no separator is looked for after it.
    const size_t step = joined ? 3 : 2;
    for (size_t pair = 0; pair < 6; ++pair) {
        const size_t at = pair * step;
        if (!isHex(text[at]) || !isHex(text[at + 1]))
            return false;
        if (joined && pair < 5 && text[at + 2] != separator)
            return false;
    }
    return true;
}

QString QrcFileReader::downloadsFolder() const
{
    // A folder given to the constructor wins even when it is empty; getList() then returns an
    // empty map.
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
    // Cleared first, so that a silent nullopt cannot carry an old reason from the caller's string.
    if (error)
        error->clear();
    QByteArray base64 = fileText;
    // Strict decoding stops at any character outside the Base64 alphabet, so line breaks within
    // the text must go first; trimmed() then takes spaces off the ends.
    base64.replace('\r', QByteArray()).replace('\n', QByteArray());
    base64 = base64.trimmed();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("not Base64"));
    const QByteArray& bytes = *decoded;
    // The parser rejects text that is not UTF-8.
    json::Refusal why = json::Refusal::none;
    const Json object = json::parse(bytes, &why);
    if (why == json::Refusal::tooDeep)
        return fail(json::refusalText(why));
    if (object.is_discarded() || !object.is_object())
        return fail(QStringLiteral("not a JSON object"));
    const auto model = object.find("model");
    if (model == object.end() || !model->is_string())
        return fail(QStringLiteral("no model text"));
    // The model is tested before the addresses, so a foreign model is passed over silently even if
    // its other fields are malformed.
    if (!KestilAppInfo::isTarget(QString::fromStdString(model->get<std::string>())))
        return std::nullopt;
    const auto mac = object.find("mac_addr");
    if (mac == object.end() || !mac->is_string())
        return std::nullopt;
    // The text is kept as it stands: it is compared as text with the key reply's "macaddr".
    if (!isMacAddress(mac->get_ref<const std::string&>()))
        return fail(QStringLiteral("mac_addr is not a MAC address"));

    // The address becomes the host of the local link: only a plain IPv4 or IPv6 address will do.
    const std::string ipaddr = json::stdText(object, "ip_addr");
    if (!ipaddr.empty() && QHostAddress(QString::fromStdString(ipaddr)).isNull())
        return fail(QStringLiteral("ip_addr is not an IP address"));

    ControllerRecord record = Json::object();
    record["macaddr"] = mac->get<std::string>();
    record["ipaddr"] = ipaddr;
    record["model"] = model->get<std::string>();
    record["version"] = json::stdText(object, "version");
    record["name"] = json::stdText(object, "name");
    const auto cloud = object.find("vdq_connect");
    // Only a JSON true counts; a missing member, the number 1 or the text "true" gives false.
    record["cloud"] = cloud != object.end() && cloud->is_boolean() && cloud->get<bool>();
    record["url"] = json::stdText(object, "vdq_url");
    return record;
}

QCoro::Task<Json> QrcFileReader::getList()
{
    Json result = Json::object();
    const QString folder = downloadsFolder();
    if (folder.isEmpty())
        co_return result;

    // Nothing in this coroutine is awaited, so listing and reading block the calling thread.
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    // Only the exact lower-case extension counts (".QRC" is not read).
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo& entry) {
                                     return !entry.fileName().endsWith(QLatin1String(".qrc"),
                                                                       Qt::CaseSensitive);
                                 }),
                  entries.end());
    // The list arrives sorted by name, and a stable sort keeps that order among files with equal
    // times.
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
        // A file of exactly 65536 bytes passes; a longer one yields 65537 bytes and is dropped.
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
        // Newer files come later and overwrite the entry. The key is the text as written, so the
        // same address in another case or with other separators makes a second entry.
        result[(*record)["macaddr"].get<std::string>()] = *record;
    }
    co_return result;
}

} // namespace kestil
