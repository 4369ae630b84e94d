#pragma once
// The System menu, the main page's "sys" tab: the controller's clock, the disconnected banner
// and the entries that the account's class and the controller's functions allow.

#include "KestilWidget/shell/kestil_screen.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <functional>

namespace kestil {

class StateProvider;

struct SystemEntry
{
    QString name; // word key
    QString icon;
    QString page; // route opened, empty for the logout
    bool needsConnection = false;
};

// The menu's frames in order. The first frame exists only for "Admin"; for entries with a
// function condition the function is asked first, then the class.
QList<QList<SystemEntry>> systemMenu(const std::function<bool(const QString&)>& isAvailable,
                                     const QString& accountClass);

// "13 Dec 2026 14:05": the date by the skeleton "yMMMd" in the saved language's locale, the time
// by "Hm" in en_US.
QString systemClockText(const QDateTime& dateTime, const QString& localeName);

class SystemPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // Each frame a list of {"name", "icon", "page", "enabled"}.
    Q_PROPERTY(QVariantList frames READ frames NOTIFY framesChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockTextChanged)
    // Bumped on a language change, so the words are looked up again.
    Q_PROPERTY(int labelRevision READ labelRevision NOTIFY framesChanged)

public:
    explicit SystemPageModel(QQuickItem* parent = nullptr);

    QVariantList frames() const { return _frames; }
    QString clockText() const { return _clockText; }
    int labelRevision() const { return _labelRevision; }

    // Opens the page of the entry `name`; a disabled entry does nothing.
    Q_INVOKABLE void activate(const QString& name);
    // Logs the current controller out with no message and leaves the login page alone on the
    // navigation stack.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    void framesChanged();
    void clockTextChanged();

protected:
    void componentComplete() override;

private:
    void rebuild();
    void updateClock();
    void watchInputs();

    QVariantList _frames;
    QString _clockText;
    int _labelRevision = 0;
    QPointer<StateProvider> _language;
};

} // namespace kestil
