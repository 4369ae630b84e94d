#pragma once
// The account editor: adds, changes and deletes one of the controller's accounts.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantList>

namespace kestil {

class EditUserPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestil::StateProvider* refresh READ refresh WRITE setRefresh NOTIFY setupChanged)
    // The AccountRecord to edit (a map or its JSON text); none: a new account.
    Q_PROPERTY(QVariant userInfo READ userInfo WRITE setUserInfo NOTIFY setupChanged)
    // The name the account list holds the record under: the account's name where the record's
    // own "name" is no text or an empty one.
    Q_PROPERTY(QString listedName READ listedName WRITE setListedName NOTIFY setupChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY setupChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY setupChanged)
    Q_PROPERTY(QVariantList languageItems READ languageItems CONSTANT)
    // The device sheet's items: every point of the list, {"text", "icon"}.
    Q_PROPERTY(QVariantList pointItems READ pointItems NOTIFY setupChanged)
    // The selected devices that are points of the list, {"name", "icon"}.
    Q_PROPERTY(QVariantList registeredRows READ registeredRows NOTIFY selectionChanged)
    Q_PROPERTY(QString userClass READ userClass NOTIFY userClassChanged)
    // The word of the class row in edit form: "admin", "user", or none for a class that is no
    // text.
    Q_PROPERTY(QString classWord READ classWord NOTIFY userClassChanged)
    // What the name and mail fields show when the page opens: the record's, in edit form.
    Q_PROPERTY(QString initialName READ initialName NOTIFY setupChanged)
    Q_PROPERTY(QString initialEmail READ initialEmail NOTIFY setupChanged)
    Q_PROPERTY(kestil::BoolProvider* notify READ notify CONSTANT)
    Q_PROPERTY(kestil::BoolProvider* mailAlert READ mailAlert CONSTANT)
    Q_PROPERTY(kestil::BoolProvider* opLimit READ opLimit CONSTANT)
    Q_PROPERTY(kestil::BoolProvider* modeLimit READ modeLimit CONSTANT)
    // The account holds what the page cannot show (mail addresses after the first, a language
    // the app does not offer, members and rights the app does not know), which a save sends
    // back as held.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY setupChanged)

public:
    explicit EditUserPageModel(QQuickItem* parent = nullptr);

    StateProvider* refresh() const { return _refreshTarget; }
    void setRefresh(StateProvider* refresh);
    QVariant userInfo() const { return _userInfoValue; }
    void setUserInfo(const QVariant& info);
    QString listedName() const { return _listedName; }
    void setListedName(const QString& name);
    bool editing() const { return _editing; }
    QString titleKey() const
    {
        return _editing ? QStringLiteral("edit_account") : QStringLiteral("add_account");
    }
    QVariantList languageItems() const { return _languageItems; }
    QVariantList pointItems() const;
    QVariantList registeredRows() const;
    QString userClass() const;
    QString classWord() const;
    QString initialName() const { return _initialName; }
    QString initialEmail() const { return _initialEmail; }
    BoolProvider* notify() const { return _notify; }
    BoolProvider* mailAlert() const { return _mailAlert; }
    BoolProvider* opLimit() const { return _opLimit; }
    BoolProvider* modeLimit() const { return _modeLimit; }
    bool keepsUnshown() const;

    // Registers the providers from the record (or empty for a new account); called once the
    // page's arguments are set.
    void setup();
    // The dialog word for a save result; empty for "OK".
    static QString saveResultWord(const QString& result);

    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> removeTask();
    // The back arrow's and the back keys' way out: none while a save or a deletion is asked or
    // sent, whose answer ends the page itself.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void setupChanged();
    void selectionChanged();
    void userClassChanged();

protected:
    void componentComplete() override;

private:
    void reload();
    void closePage();
    // The name the account is shown, saved and deleted by.
    QString accountName() const;
    Json pointRecord(const QString& id) const;
    // The record's rights as the page shows them when it opens: the devices' positions and the
    // limit switches. A save tells the person's changes from them.
    struct ShownRights
    {
        QVariantList selection;
        bool opLimit = false;
        bool modeLimit = false;
    };
    ShownRights shownRights() const;
    // The "auth" a save sends: the page's rights for a new account; for an account, the
    // record's own with what the person changed on the page.
    Json rightsToSend() const;
    // The mail addresses a save sends: the typed one in place of the first (none when emptied),
    // the others as held; untouched, the record's list as held.
    Json mailToSend(const QString& email) const;
    // The language a save sends: the record's while the page shows no choice of it or the
    // choice is left as it opened, else the one chosen.
    QString langToSend() const;

    QPointer<StateProvider> _refreshTarget;
    QVariant _userInfoValue;
    QString _listedName;
    Json _record;
    bool _editing = false;
    bool _setUp = false;
    QVariantList _languageItems;
    QStringList _pointIds;
    QString _initialName;
    QString _initialEmail;
    qint64 _initialLang = 0;
    QPointer<TextProvider> _name;
    QPointer<TextProvider> _passwd;
    QPointer<TextProvider> _class;
    QPointer<IntProvider> _lang;
    QPointer<TextProvider> _email;
    QPointer<ListProvider> _selected;
    BoolProvider* _notify;
    BoolProvider* _mailAlert;
    BoolProvider* _opLimit;
    BoolProvider* _modeLimit;
};

} // namespace kestil
