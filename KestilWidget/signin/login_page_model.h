#pragma once
// The login page: choose a registered controller, type the account, accept the terms and log in.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace kestil {

class LoginPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY selectionChanged)
    Q_PROPERTY(QString password READ password NOTIFY selectionChanged)
    Q_PROPERTY(kestil::BoolProvider* terms READ terms CONSTANT)
    Q_PROPERTY(bool loginEnabled READ loginEnabled NOTIFY loginEnabledChanged)
    // The word of the logout reason (empty for none).
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit LoginPageModel(QQuickItem* parent = nullptr);
    ~LoginPageModel() override;

    QVariantList items() const { return _items; }
    int selectedIndex() const { return _selectedIndex; }
    QString userName() const { return _user; }
    QString password() const { return _passwd; }
    BoolProvider* terms() const { return _terms; }
    bool loginEnabled() const { return _terms->get() && !_macs.isEmpty(); }
    QString message() const;

    // The login steps, all under the waiting overlay, and "login" does nothing until they have
    // ended; true when the main page was opened.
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
    // Whether the login still holds once the reads ended: a link lost under them is logged in
    // again by the app, and this waits until that login came through or ended.
    virtual QCoro::Task<bool> loginHolds();

private:
    // Keeps the login, connects and logs in, then loads the rooms, marks the favourite groups
    // and reads the app-link flag: everything the main page needs; false when refused, or when
    // the controller ended the login meanwhile (a new login after a lost link included).
    QCoro::Task<bool> signIn(QString user, QString passwd);
    void onSelection();
    void followTerms();
    void loadLogin();

    QVariantList _items;
    QStringList _macs;
    int _selectedIndex = 0;
    QString _user;
    QString _passwd;
    BoolProvider* _terms;
    // Owned by the page (registered through providers()).
    IntProvider* _sel = nullptr;
    TextProvider* _userProvider = nullptr;
    TextProvider* _passwdProvider = nullptr;
};

} // namespace kestil
