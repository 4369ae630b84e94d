#include "password_page_model.h"

#include "global_access.h"
#include "kestil_controller.h"
#include "navigator.h"
#include "record_text.h"

#include <QPointer>
#include <exception>

namespace kestil {

PasswordPageModel::PasswordPageModel(QQuickItem* parent)
    : KestilScreen(parent), _first(new TextProvider(QString(), this)),
      _second(new TextProvider(QString(), this)),
      _valid(new BoolProvider(false, this)), _messageKey(new TextProvider(QString(), this))
{
    setTitle(QStringLiteral("passwd"));
    ksys().setProvider(QStringLiteral("firstinput"), _first);
    ksys().setProvider(QStringLiteral("secondinput"), _second);
    connect(_valid, &StateProvider::valueChanged, this, &PasswordPageModel::validChanged);
    connect(_messageKey, &StateProvider::valueChanged, this, &PasswordPageModel::messageKeyChanged);
}

std::optional<QString> PasswordPageModel::checkPassword(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return QStringLiteral("no_password");
    static const QString specials = QStringLiteral("!\"#$%&()*,.:<>?@^{}|");
    bool lower = false, upper = false, digit = false, special = false;
    for (const QChar c : first) {
        const char16_t u = c.unicode();
        lower |= u >= u'a' && u <= u'z';
        upper |= u >= u'A' && u <= u'Z';
        digit |= u >= u'0' && u <= u'9';
        special |= specials.contains(c);
    }
    if (int(lower) + int(upper) + int(digit) + int(special) < 2 || first.size() < 10)
        return QStringLiteral("pass_err");
    if (first != second)
        return QStringLiteral("pass_err_mismatch");
    return std::nullopt;
}

QString PasswordPageModel::answerWord(const QString& answer)
{
    if (answer == QLatin1String("OK"))
        return {};
    if (answer == QLatin1String("no_auth") || answer == QLatin1String("no_acname"))
        return answer;
    if (answer == QLatin1String("ng_passwd"))
        return QStringLiteral("wrong_passwd");
    // "fail" and anything the controller did not promise: the password was not changed.
    return QStringLiteral("failed");
}

void PasswordPageModel::save()
{
    saveTask();
}

QCoro::Task<void> PasswordPageModel::saveTask()
{
    const QString first = _first->get();
    const std::optional<QString> broken = checkPassword(first, _second->get());
    if (broken)
        _messageKey->set(*broken);
    _valid->set(!broken);
    if (broken)
        co_return;
    KestilController* controller = currentController();
    const auto selected = ksys().localSettings().selectedControllerInfo();
    const QString user = selected ? recordText(*selected, "user") : QString();
    QPointer<PasswordPageModel> self(this);
    QString answer;
    try {
        // No co_await inside a conditional expression: g++ 12 mishandles its temporaries.
        if (controller)
            answer = co_await underWaiting(controller->changePassword(user, first));
        else
            answer = QStringLiteral("fail");
    } catch (const std::exception&) {
        answer = QStringLiteral("fail");
    }
    if (!self)
        co_return;
    const QString word = answerWord(answer);
    if (word.isEmpty()) {
        back();
        co_return;
    }
    _messageKey->set(word);
    _valid->set(false);
}

void PasswordPageModel::back()
{
    ksys().removeProvider(QStringLiteral("firstinput"));
    ksys().removeProvider(QStringLiteral("secondinput"));
    Navigator::instance().pop();
}

} // namespace kestil
