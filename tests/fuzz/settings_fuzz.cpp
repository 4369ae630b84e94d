// The stored settings as read at start-up: the settings file, then the keyring's entries (the
// client key, the controller list, the selected controller's secure settings), in that order in
// the input, separated by "\n----\n" lines.
#include "KestilLib/local_settings.h"
#include "KestilLib/secure_data.h"
#include "KestilLib/secure_store.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const auto parts = fuzz::splitParts(data, size, 4);
    static QTemporaryDir folder;
    {
        // Each damaged input is kept aside as it is read: earlier runs' copies go, so the folder
        // does not grow.
        for (const QString& kept :
             QDir(folder.path()).entryList({QStringLiteral("settings-unreadable*")}, QDir::Files))
            QFile::remove(folder.filePath(kept));
        QFile file(folder.filePath(QStringLiteral("settings.json")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(parts[0]);
    }
    auto store = std::make_shared<MemorySecureStore>();
    // An empty key would make a new one, which takes far longer than everything else.
    store->values[QStringLiteral("PEM")] = parts[1].isEmpty()
                                               ? QString::fromStdString(fuzz::clientKeyPem())
                                               : QString::fromUtf8(parts[1]);
    if (!parts[2].isEmpty())
        store->values[QStringLiteral("CTRL")] = QString::fromUtf8(parts[2]);
    LocalSettings settings(folder.path(), store);
    // The selected controller's entry: under whatever the settings file selects.
    {
        const QByteArray fileText = parts[0];
        const Json prefs = json::parse(fileText);
        if (prefs.is_object())
            for (const auto& [key, value] : prefs.items())
                if (value.is_string())
                    store->values[QString::fromStdString(value.get<std::string>())] =
                        QString::fromUtf8(parts[3]);
    }
    auto init = settings.init();
    fuzz::drainEvents();
    auto load = settings.loadControllerSettings();
    fuzz::drainEvents();
    // What start-up and the pages read from it.
    (void)settings.controllerList();
    (void)settings.selectedControllerInfo();
    (void)settings.favoriteList();
    (void)settings.trendChartSettings();
    (void)settings.isFavorite(Json("p001"), QStringLiteral("point"));
    (void)settings.energyChartSettings(QStringLiteral("daily"));
    (void)settings.getSecureSettings();
    // A stored key is read when a link starts; the fixed one needs no second reading.
    if (!parts[1].isEmpty()) {
        SecureData key(settings.pem().toStdString());
        (void)key.publicKeyPEM();
    }
    return 0;
}
