#pragma once
// The System menu's own settings pages: language, password and version information.

#include "shell/kestil_screen.h"
#include "state_provider.h"

#include <QCoroTask>
#include <QVariantList>
#include <optional>

namespace kestil {

class LanguagePage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LanguagePageBase)
    // One {"wordkey": code} per supported language.
    Q_PROPERTY(QVariantList items READ items CONSTANT)

public:
    explicit LanguagePage(QQuickItem* parent = nullptr);

    QVariantList items() const { return _items; }
    // The position of `code` (none: "EN"; unknown: 0).
    static int indexOf(const std::optional<QString>& code);
    // Applies the chosen language once more, drops "lang" and tells the watchers of
    // "language_change"; then the page closes.
    Q_INVOKABLE void back();
    QCoro::Task<void> leave();

private:
    QCoro::Task<void> apply();

    QVariantList _items;
    IntProvider* _lang;
};

class PasswordPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PasswordPageBase)
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY messageKeyChanged)

public:
    explicit PasswordPage(QQuickItem* parent = nullptr);

    bool valid() const { return _valid->get(); }
    QString messageKey() const { return _messageKey->get(); }

    // The word of the first rule the pair breaks, nullopt when it is acceptable.
    static std::optional<QString> checkPassword(const QString& first, const QString& second);
    // The word for the controller's answer; empty for "OK", which closes the page.
    static QString answerWord(const QString& answer);

    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();
    // Drops the two inputs and closes the page.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void validChanged();
    void messageKeyChanged();

private:
    TextProvider* _first;
    TextProvider* _second;
    BoolProvider* _valid;
    TextProvider* _messageKey;
};

class VersionInfoPage : public KestilScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VersionInfoPageBase)
    // {"controller_name", "model_number", "app_version", "system_version"} of the current record.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool resultVisible READ resultVisible NOTIFY resultChanged)
    Q_PROPERTY(QString resultKey READ resultKey NOTIFY resultChanged)

public:
    explicit VersionInfoPage(QQuickItem* parent = nullptr);

    // The four rows of a controller record, each {"title", "value"}.
    static QVariantList infoRows(const Json& record);
    QVariantList rows() const;
    bool resultVisible() const { return _resultVisible->get(); }
    QString resultKey() const { return _resultKey->get(); }

    Q_INVOKABLE void checkUpdate();
    QCoro::Task<void> checkTask();

Q_SIGNALS:
    void rowsChanged();
    void resultChanged();

private:
    QCoro::Task<void> updateController();

    BoolProvider* _resultVisible;
    TextProvider* _resultKey;
};

} // namespace kestil
