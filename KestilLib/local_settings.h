#pragma once
// What the app remembers between runs: language, the client key, the registered controllers
// with their logins, the selection, the unit, the terms, and per controller the favourites, the
// chart selections and the camera settings. Secrets go only to the secure store; everything else
// to one JSON file in the settings folder, replaced atomically on every save.

#include "KestilLib/kestil_json.h"
#include "KestilLib/secure_store.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kestil {

class LocalSettings : public QObject
{
    Q_OBJECT

public:
    // An empty folder means the app data folder; no store means the system keyring.
    LocalSettings(QString folder, std::shared_ptr<SecureStore> secureStore,
                  QObject* parent = nullptr);
    ~LocalSettings() override;

    QString settingsFilePath() const;

    // Reads what was stored. With no client key stored, one is made on a worker thread and
    // stored; init does not wait for it, clientKeyReady() does.
    QCoro::Task<void> init();
    // Completes once the key made at init is in place (at once when none is being made).
    QCoro::Task<void> clientKeyReady();
    QCoro::Task<bool> setPrivateKey(QString pem);

    // macaddr -> display name (localname, else name), in stored order.
    Json controllerList() const;
    std::optional<Json> selectedControllerInfo() const;
    QCoro::Task<bool> updateControllerInfo(Json record);
    // True when the selection changed.
    QCoro::Task<bool> setCurrentController(QString mac);
    QCoro::Task<bool> updateLoginInfo(QString user, QString passwd);
    QCoro::Task<bool> deleteController(QString mac);
    QCoro::Task<bool> setLang(QString code);
    QCoro::Task<bool> setTempUnit(QString unit);
    QString tempUnit() const
    {
        return _unit == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    }
    QCoro::Task<bool> setTermsAndConditions(bool accepted);

    QCoro::Task<void> loadControllerSettings();
    Json& favoriteList();
    bool isFavorite(const Json& id, const QString& kind);
    QCoro::Task<bool> setFavorite(Json id, bool on, QString kind);
    Json& trendChartSettings();
    QCoro::Task<bool> setTrendChartSettings(QString category, Json ids);
    QStringList energyChartSettings(const QString& type);
    QCoro::Task<bool> setEnergyChartSettings(QString type, QStringList ids);
    Json getSecureSettings();
    QCoro::Task<bool> setSecureSettings(Json ipcam);

    std::optional<QString> lang() const { return _lang; }
    QString pem() const { return _pem; }
    const Json& controllers() const { return _controllers; }
    std::optional<QString> selected() const { return _selected; }
    std::optional<QString> uuid() const { return _uuid; }
    std::optional<QString> unit() const { return _unit; }
    bool initialized() const { return _initialized; }
    bool termsAccepted() const { return _termsAccepted; }
    const std::optional<Json>& controllerSettings() const { return _controllerSettings; }
    // False when the secure store could not be read at start-up: the key pair and the
    // controller list are then unknown, and neither is written.
    bool secureStoreAvailable() const { return _secureStoreAvailable; }
    // True when the settings file could not be read whole at start-up: it was kept aside under
    // another name (keptAside(); empty when that failed and it is left untouched where it was),
    // and what could be read of it is in use.
    bool settingsFileUnreadable() const { return _unreadableFile; }
    QString keptAside() const { return _keptAside; }
    // False once an unreadable file could not be kept aside: it is never written over, so no
    // change to the settings file is kept from then on.
    bool changesKept() const { return _prefsWritable; }
    // With none selected, or a selection that names no registered controller (the app stopped
    // between the two saves of a deletion), the first registered controller (in stored order)
    // becomes the selected one, as a deletion of the selected one selects it; with none
    // registered, the selection is emptied. True when one was selected.
    QCoro::Task<bool> selectFirstWhenNoneSelected();

Q_SIGNALS:
    void clientKeyMade();

private:
    QCoro::Task<void> makeClientKey();
    std::optional<Json> prefValue(const QString& key) const;
    std::optional<QString> prefText(const QString& key) const;
    bool savePref(const QString& key, const Json& value);
    bool writePrefs();
    bool readPrefsFile();
    bool keepFileAside();
    QCoro::Task<bool> saveControllers();
    QCoro::Task<bool> saveControllerSettings();
    QCoro::Task<void> readSecureSettings(QString mac);
    Json& ensureControllerSettings();

    QString _folder;
    std::shared_ptr<SecureStore> _secure;
    Json _prefs = Json::object();
    bool _prefsOpen = false;
    // False once a file that could not be read had to stay where it is.
    bool _prefsWritable = true;
    bool _unreadableFile = false;
    QString _keptAside;

    std::optional<QString> _lang;
    QString _pem;
    Json _controllers = Json::object();
    std::optional<QString> _selected;
    std::optional<QString> _uuid;
    std::optional<QString> _unit;
    bool _initialized = false;
    bool _termsAccepted = false;
    std::optional<Json> _controllerSettings;
    std::optional<Json> _secureSettings;
    bool _secureSettingsReadFailed = false;
    bool _secureStoreAvailable = true;
    bool _clientKeyPending = false;
};

} // namespace kestil
