#include "KestilWidget/system/password_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/system/record_text.h"

namespace kestil {

PasswordPageModel::PasswordPageModel(QQuickItem* parent)
    : KestilScreen(parent), _first(new TextProvider(QString(), this)),
      _second(new TextProvider(QString(), this)), _valid(new BoolProvider(false, this)),
      _messageKey(new TextProvider(QString(), this))
{
    setTitle(QStringLiteral("passwd"));
    // The two inputs are secrets: owned by this page, removed with it however it is left.
    providers().add(keys::firstinput, _first);
    providers().add(keys::secondinput, _second);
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
    run(saveTask());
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
    // The task is made before the co_await: g++ 12 mishandles a conditional inside one.
    QCoro::Task<QString> request =
        controller ? controller->changePassword(user, first) : ready(QStringLiteral("fail"));
    co_await run(std::move(request),
                 [this](std::optional<QString> answer) {
                     // No answer is no refusal: the controller may hold the new password.
                     const QString word =
                         answer ? answerWord(*answer) : QStringLiteral("passwd_unknown");
                     if (word.isEmpty()) {
                         back();
                         return;
                     }
                     _messageKey->set(word);
                     _valid->set(false);
                 },
                 {.waiting = controller != nullptr});
}

void PasswordPageModel::back()
{
    providers().clear();
    closeOwnPage();
}

} // namespace kestil
