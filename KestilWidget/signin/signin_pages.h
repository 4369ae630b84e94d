#pragma once
// The sign-in pages' models: language choice, controller registration, login, deleting
// controllers and the terms text. Each QML view binds to one of these; the logic lives here so
// tests drive it without a window.

#include "controller_tile_model.h"
#include "kestil_json.h"
#include "kestil_screen.h"
#include "state_provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace kestil {

class LanguageSelectionPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LanguageSelectionPageBase)
    // One {"wordkey": code} per supported language, in order.
    Q_PROPERTY(QVariantList items READ items CONSTANT)

public:
    explicit LanguageSelectionPage(QQuickItem* parent = nullptr);
    QVariantList items() const { return _items; }
    QStringList codes() const { return _codes; }
    // Applies and saves the chosen language, then opens the first-time registration page.
    Q_INVOKABLE void next();
    QCoro::Task<void> nextTask();

private:
    QVariantList _items;
    QStringList _codes;
};

// The registration page's found controllers: the map QML and the QR scanning page see, with the
// records in the order they were found (the map alone would sort them by MAC address).
class FoundControllers : public MapProvider
{
    Q_OBJECT

public:
    explicit FoundControllers(QObject* parent = nullptr) : MapProvider({}, parent) {}
    const Json& records() const { return _records; }
    // Replaces the whole list (an object of macaddr -> ControllerRecord; anything else empties it).
    void replace(Json found);

Q_SIGNALS:
    void replaced();

private:
    Json _records = Json::object();
};

class ControllerRegistrationPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ControllerRegistrationPageBase)
    Q_PROPERTY(bool firsttime READ firsttime WRITE setFirsttime NOTIFY firsttimeChanged)
    // One row per found controller, in order.
    Q_PROPERTY(kestil::ControllerTileModel* tiles READ tiles CONSTANT)
    // The found controllers, {macaddr: ControllerRecord} (held here, registered under no key).
    Q_PROPERTY(kestil::MapProvider* found READ found CONSTANT)
    Q_PROPERTY(QString chosen READ chosen NOTIFY chosenChanged)

public:
    explicit ControllerRegistrationPage(QQuickItem* parent = nullptr);

    bool firsttime() const { return _firsttime; }
    void setFirsttime(bool on);
    ControllerTileModel* tiles() const { return _tiles; }
    FoundControllers* found() const { return _foundProvider; }
    const Json& foundRecords() const { return _foundProvider->records(); }
    QString chosen() const;

    // Replaces the found map whole (a search, or the QR scanning page through found()). The
    // choice stays only when the new map still holds it.
    void replaceFound(Json found);
    QCoro::Task<void> search();
    // Registers the chosen controller; false (and nothing done) when it is not among the found.
    QCoro::Task<bool> registerChosen();

    Q_INVOKABLE void startSearch();
    // Opens the QR scanning page on top, in picture-file or camera mode, with the found list.
    Q_INVOKABLE void openQrScan(bool pictureMode);
    Q_INVOKABLE void startRegister();
    Q_INVOKABLE void back();

Q_SIGNALS:
    void firsttimeChanged();
    void foundChanged();
    void chosenChanged();

private:
    void followFound();

    bool _firsttime = false;
    FoundControllers* _foundProvider;
    ControllerTileModel* _tiles;
    QPointer<TextProvider> _choice;
};

class LoginPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginPageBase)
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY selectionChanged)
    Q_PROPERTY(QString password READ password NOTIFY selectionChanged)
    Q_PROPERTY(kestil::BoolProvider* terms READ terms CONSTANT)
    Q_PROPERTY(bool loginEnabled READ loginEnabled NOTIFY loginEnabledChanged)
    // The word of the logout reason (empty for none).
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit LoginPage(QQuickItem* parent = nullptr);
    ~LoginPage() override;

    QVariantList items() const { return _items; }
    int selectedIndex() const { return _selectedIndex; }
    QString userName() const { return _user; }
    QString password() const { return _passwd; }
    BoolProvider* terms() const { return _terms; }
    bool loginEnabled() const { return _terms->get() && !_macs.isEmpty(); }
    QString message() const;

    // The login steps; true when the main page was opened.
    QCoro::Task<bool> runLogin();
    Q_INVOKABLE void login();
    Q_INVOKABLE void registerController();
    Q_INVOKABLE void deleteControllers();
    Q_INVOKABLE void openTerms();

Q_SIGNALS:
    void selectionChanged();
    void loginEnabledChanged();
    void messageChanged();

protected:
    // The controller's side of the steps (tests replace them).
    virtual QCoro::Task<bool> controllerLogin(QString user, QString passwd);
    virtual QCoro::Task<void> loadRooms();
    virtual QStringList groupIds();
    // The value of "applink.json": null when missing.
    virtual QCoro::Task<Json> readAppLink();

private:
    void onSelection();
    void followTerms();
    void loadLogin();

    QVariantList _items;
    QStringList _macs;
    int _selectedIndex = 0;
    QString _user;
    QString _passwd;
    BoolProvider* _terms;
    QPointer<IntProvider> _sel;
    QPointer<TextProvider> _userProvider;
    QPointer<TextProvider> _passwdProvider;
};

class DeleteControllerPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DeleteControllerPageBase)
    // {"mac", "name"} per registered controller, in saved order.
    Q_PROPERTY(QVariantList controllers READ controllers NOTIFY controllersChanged)

public:
    explicit DeleteControllerPage(QQuickItem* parent = nullptr);
    QVariantList controllers() const;
    // Asks first; true when the controller was deleted.
    QCoro::Task<bool> deleteController(QString mac);
    Q_INVOKABLE void startDelete(const QString& mac);
    Q_INVOKABLE void back();

Q_SIGNALS:
    void controllersChanged();

private:
    Json _list;
};

class TermsConditionPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TermsConditionPageBase)
    // {"kind": "title"|"heading"|"clause"|"definition"|"contact", "text", "term"} in order.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    explicit TermsConditionPage(QQuickItem* parent = nullptr);
    QVariantList entries() const { return _entries; }
    Q_INVOKABLE static QString escape(const QString& text) { return text.toHtmlEscaped(); }
    // The entries of the legal text's JSON (empty on a malformed text).
    static QVariantList parseEntries(const QByteArray& json);

private:
    QVariantList _entries;
};

} // namespace kestil
