#pragma once
// The app's single point of access to everything that is not a page: the local settings, the
// word table and temperature conversion, the controller in use, the two app-wide notifiers and
// the registry of named state providers. QML sees the one object `ksys` as the singleton `Ksys`.

#include "KestilLib/controller_api.h"
#include "KestilLib/kestil_json.h"
#include "KestilLib/local_settings.h"
#include "KestilLib/secure_store.h"
#include "KestilLib/state_provider.h"
#include "KestilLib/string_table.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestil {

// The reason of the last logout, shared by every controller object.
class LogoutReason : public kestil::TextProvider
{
    Q_OBJECT
public:
    explicit LogoutReason(QObject* parent = nullptr) : TextProvider(QString(), parent) {}
};

// The controller's clock, shared by every controller object.
class DateTimeInfo : public kestil::DateProvider
{
    Q_OBJECT
public:
    explicit DateTimeInfo(QObject* parent = nullptr) : DateProvider(clock::now(), parent) {}
    // Publishes the local date-time "<date>T<time>" of the map's "date" and "time" (ISO 8601).
    // A pair that does not parse is ignored with a print; the result says whether it parsed.
    Q_INVOKABLE bool set(const QVariantMap& map);
    bool set(const Json& map);

private:
    bool setText(const QString& date, const QString& time);
};

class GlobalAccess : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int wordRevision READ wordRevision NOTIFY wordsChanged)
    Q_PROPERTY(bool appLink READ appLink WRITE setAppLink NOTIFY appLinkChanged)
    Q_PROPERTY(kestil::LogoutReason* logoutReason READ logoutReason CONSTANT)
    Q_PROPERTY(kestil::DateTimeInfo* dateTimeInfo READ dateTimeInfo CONSTANT)
    Q_PROPERTY(kestil::ControllerApi* currentController READ currentController NOTIFY
                   currentControllerChanged)

public:
    // Makes the controller object for a ControllerRecord (macaddr, ipaddr, model, version, name,
    // cloud, url) with the two shared notifiers.
    using ControllerFactory = std::function<std::unique_ptr<ControllerApi>(
        const Json& record, LogoutReason*, DateTimeInfo*)>;

    // An empty folder means the app data folder; no store means the system keyring.
    explicit GlobalAccess(QString settingsFolder = {},
                          std::shared_ptr<SecureStore> secureStore = {}, QObject* parent = nullptr);
    ~GlobalAccess() override;

    // Replaces the settings object; only before load().
    void setStorage(QString settingsFolder, std::shared_ptr<SecureStore> secureStore);
    // Where StringTable.json and tempConversion.json are read; the built-in copies by default.
    void setAssetFolder(QString folder) { _assetFolder = std::move(folder); }
    QString assetFolder() const { return _assetFolder; }

    LocalSettings& localSettings() { return *_localSettings; }
    StringTable& stringTable() { return _stringTable; }
    const StringTable& stringTable() const { return _stringTable; }

    // Registry. A provider with a parent belongs to its parent (a destroyed one reads as
    // absent); one without is kept by the registry until its key is replaced or removed.
    // Every registration, replacement and removal is announced by providerChanged(key).
    Q_INVOKABLE void setProvider(const QString& key, kestil::StateProvider* provider);
    Q_INVOKABLE kestil::StateProvider* getProvider(const QString& key) const;
    Q_INVOKABLE void removeProvider(const QString& key);
    // The keys held, also those whose provider is gone (tests check that pages leave none).
    QStringList providerKeys() const { return _providers.keys(); }
    template <typename T> T* getProviderAs(const QString& key) const
    {
        return qobject_cast<T*>(getProvider(key));
    }

    // Words.
    Q_INVOKABLE QString getWord(const QString& key) const { return _stringTable.get(key); }
    Q_INVOKABLE QString word(const QString& key, int revision) const;
    // Bumped whenever the language, the unit or the table changes; QML word bindings read it.
    int wordRevision() const { return _wordRevision; }
    static const std::vector<std::pair<QString, QString>>& supportedLanguages()
    {
        return StringTable::languages();
    }
    static const std::vector<std::pair<QString, QString>>& locales();
    Q_INVOKABLE QString locale() const;
    QCoro::Task<bool> setLang(QString code);
    QCoro::Task<bool> setTempUnit(QString unit);
    Q_INVOKABLE QString formatDate(const QDateTime& dateTime, const QString& pattern) const;
    // A number typed into a number box, by the one rule of them all (parseDecimal): a comma may
    // stand for the point where the words' language writes its decimals so.
    std::optional<double> typedNumber(const QString& text) const;

    // Temperatures: Celsius on the wire, the saved unit on screen.
    Q_INVOKABLE QString tempUnit() const { return _localSettings->tempUnit(); }
    Q_INVOKABLE double tempConvert(double x) const;
    Q_INVOKABLE double tempRevConvert(double x) const;
    Q_INVOKABLE double spConvert(double x) const;
    Q_INVOKABLE double spRevConvert(double x) const;
    const QHash<QString, double>& toC() const { return _toC; }
    const QHash<QString, double>& toF() const { return _toF; }

    // Start-up.
    void createNotifiers();
    QCoro::Task<void> load();

    // Controller.
    void setControllerFactory(ControllerFactory factory)
    {
        _controllerFactory = std::move(factory);
    }
    // Makes the controller of the selected record and puts it under "current"; false when none
    // is selected or the record lacks its texts. A replaced controller is closed and deleted.
    bool createController();
    ControllerApi* currentController() const { return _current; }
    QCoro::Task<void> loadControllerSettings();
    QCoro::Task<bool> updateLoginInfo(QString user, QString passwd);
    QCoro::Task<bool> updateControllerInfo(Json record);
    QCoro::Task<bool> selectController(QString mac);
    QCoro::Task<bool> deleteController(QString mac);
    Json controllerList() const { return _localSettings->controllerList(); }
    std::optional<QString> uuid() const { return _localSettings->uuid(); }

    // Per-controller settings of the selected controller.
    bool isFavoriteDevice(const Json& id)
    {
        return _localSettings->isFavorite(id, QStringLiteral("device"));
    }
    bool isFavoriteGroup(const Json& id)
    {
        return _localSettings->isFavorite(id, QStringLiteral("group"));
    }
    bool isFavoriteScene(const Json& id)
    {
        return _localSettings->isFavorite(id, QStringLiteral("scene"));
    }
    // Favourites of the kind ("device", "group", "scene") that the list does not name go.
    void keepFavorites(const QString& kind, const QStringList& listed);
    QCoro::Task<bool> setFavoriteDevice(Json id, bool on);
    QCoro::Task<bool> setFavoriteGroup(Json id, bool on);
    QCoro::Task<bool> setFavoriteScene(Json id, bool on);
    Json favoriteList() { return _localSettings->favoriteList(); }
    Json trendChartSettings() { return _localSettings->trendChartSettings(); }
    QCoro::Task<bool> setTrendChartSettings(QString category, Json ids);
    QStringList energyChartSettings(const QString& type)
    {
        return _localSettings->energyChartSettings(type);
    }
    QCoro::Task<bool> setEnergyChartSettings(QString type, QStringList ids);
    Json getIpCamSettings() { return _localSettings->getSecureSettings(); }
    QCoro::Task<bool> setIpCamSettings(Json settings);
    bool getTermsAndConditions() const { return _localSettings->termsAccepted(); }
    QCoro::Task<bool> setTermsAndConditions(bool accepted);

    bool appLink() const { return _appLink; }
    void setAppLink(bool on);

    LogoutReason* logoutReason() const { return _logoutReason; }
    DateTimeInfo* dateTimeInfo() const { return _dateTimeInfo; }
    StateProvider* logoutReasonProvider() const { return _logoutReasonProvider; }
    StateProvider* dateTimeProvider() const { return _dateTimeProvider; }

Q_SIGNALS:
    // The provider under `key` was registered, replaced or removed.
    void providerChanged(const QString& key);
    void wordsChanged();
    void appLinkChanged();
    void currentControllerChanged();

private:
    void bumpWords();
    void releaseProvider(StateProvider* provider);

    std::unique_ptr<LocalSettings> _localSettings;
    StringTable _stringTable;
    QString _assetFolder = QStringLiteral(":/assets");
    QHash<QString, double> _toC;
    QHash<QString, double> _toF;
    bool _appLink = false;
    int _wordRevision = 0;
    LogoutReason* _logoutReason;
    DateTimeInfo* _dateTimeInfo;
    StateProvider* _logoutReasonProvider = nullptr;
    StateProvider* _dateTimeProvider = nullptr;
    QHash<QString, QPointer<StateProvider>> _providers;
    ControllerFactory _controllerFactory;
    QPointer<ControllerApi> _current;
};

// The one global access object, made on first use (with createNotifiers) and kept until the
// application object ends.
GlobalAccess& ksys();

} // namespace kestil
