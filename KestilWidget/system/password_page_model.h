#pragma once
// The System menu's password page: a new login password for the account, typed twice.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <optional>

namespace kestil {

class PasswordPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY messageKeyChanged)

public:
    explicit PasswordPageModel(QQuickItem* parent = nullptr);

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

} // namespace kestil
