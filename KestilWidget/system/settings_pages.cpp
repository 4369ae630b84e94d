#include "settings_pages.h"

#include "global_access.h"
#include "kestil_controller.h"
#include "navigator.h"
#include "ui_host.h"

#include <QPointer>
#include <exception>

namespace kestil {

namespace {

QString text(const Json& record, const char* key)
{
    if (!record.is_object())
        return {};
    const Json value = record.value(key, Json());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return {};
}

} // namespace

// ---- Language

LanguagePage::LanguagePage(QQuickItem* parent)
    : KestilScreen(parent), _lang(new IntProvider(indexOf(ksys().localSettings().lang())))
{
    setTitle(QStringLiteral("lang"));
    for (const auto& language : GlobalAccess::supportedLanguages())
        _items << QVariantMap{{QStringLiteral("wordkey"), language.first}};
    ksys().setProvider(QStringLiteral("lang"), _lang);
    // Every choice takes effect and is saved at once.
    connect(_lang, &StateProvider::valueChanged, this, [this] { apply(); });
}

int LanguagePage::indexOf(const std::optional<QString>& code)
{
    const QString wanted = code.value_or(QStringLiteral("EN"));
    const auto& languages = GlobalAccess::supportedLanguages();
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].first == wanted)
            return int(i);
    return 0;
}

QCoro::Task<void> LanguagePage::apply()
{
    auto* lang = ksys().getProviderAs<IntProvider>(QStringLiteral("lang"));
    const qint64 index = lang ? lang->get() : -1;
    if (index < 0 || index >= _items.size())
        co_return;
    co_await ksys().setLang(_items.at(index).toMap().value(QStringLiteral("wordkey")).toString());
}

void LanguagePage::back()
{
    leave();
}

QCoro::Task<void> LanguagePage::leave()
{
    QPointer<LanguagePage> self(this);
    co_await apply();
    ksys().removeProvider(QStringLiteral("lang"));
    const QString saved = ksys().localSettings().lang().value_or(QStringLiteral("EN"));
    if (StateProvider* change = ksys().getProvider(QStringLiteral("language_change")))
        change->setValue(saved);
    else
        ksys().setProvider(QStringLiteral("language_change"), new TextProvider(saved));
    if (self)
        Navigator::instance().pop();
}

// ---- Password

PasswordPage::PasswordPage(QQuickItem* parent)
    : KestilScreen(parent), _first(new TextProvider(QString(), this)),
      _second(new TextProvider(QString(), this)),
      _valid(new BoolProvider(false, this)), _messageKey(new TextProvider(QString(), this))
{
    setTitle(QStringLiteral("passwd"));
    ksys().setProvider(QStringLiteral("firstinput"), _first);
    ksys().setProvider(QStringLiteral("secondinput"), _second);
    connect(_valid, &StateProvider::valueChanged, this, &PasswordPage::validChanged);
    connect(_messageKey, &StateProvider::valueChanged, this, &PasswordPage::messageKeyChanged);
}

std::optional<QString> PasswordPage::checkPassword(const QString& first, const QString& second)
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

QString PasswordPage::answerWord(const QString& answer)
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

void PasswordPage::save()
{
    saveTask();
}

QCoro::Task<void> PasswordPage::saveTask()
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
    const QString user = selected ? text(*selected, "user") : QString();
    QPointer<PasswordPage> self(this);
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

void PasswordPage::back()
{
    ksys().removeProvider(QStringLiteral("firstinput"));
    ksys().removeProvider(QStringLiteral("secondinput"));
    Navigator::instance().pop();
}

// ---- Version information

VersionInfoPage::VersionInfoPage(QQuickItem* parent)
    : KestilScreen(parent), _resultVisible(new BoolProvider(false, this)),
      _resultKey(new TextProvider(QStringLiteral("no_new_update"), this))
{
    setTitle(QStringLiteral("ver_info"));
    connect(_resultVisible, &StateProvider::valueChanged, this, &VersionInfoPage::resultChanged);
    connect(_resultKey, &StateProvider::valueChanged, this, &VersionInfoPage::resultChanged);
    connect(&ksys(), &GlobalAccess::currentControllerChanged, this, &VersionInfoPage::rowsChanged);
}

QVariantList VersionInfoPage::infoRows(const Json& record)
{
    const QString model = text(record, "model");
    const auto row = [](const char* title, const QString& value) {
        return QVariantMap{{QStringLiteral("title"), QLatin1String(title)},
                           {QStringLiteral("value"), value}};
    };
    return {row("controller_name", text(record, "name")),
            row("model_number", model.isEmpty() ? QString() : QStringLiteral("QMV") + model),
            row("app_version", text(record, "appVer")),
            row("system_version", text(record, "version"))};
}

QVariantList VersionInfoPage::rows() const
{
    KestilController* controller = currentController();
    return infoRows(controller ? controller->controllerInfo() : Json::object());
}

void VersionInfoPage::checkUpdate()
{
    checkTask();
}

QCoro::Task<void> VersionInfoPage::checkTask()
{
    _resultVisible->set(false);
    _resultKey->set(QStringLiteral("no_new_update"));
    KestilController* controller = currentController();
    QPointer<VersionInfoPage> self(this);
    QString answer = QStringLiteral("fail");
    try {
        if (controller)
            answer = co_await underWaiting(controller->checkUpdate());
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    // A check that failed is no proof that the controller is up to date.
    if (answer == QLatin1String("fail")) {
        _resultKey->set(QStringLiteral("update_fail"));
        _resultVisible->set(true);
        co_return;
    }
    if (answer == QLatin1String("latest")) {
        _resultVisible->set(true);
        co_return;
    }
    const ConfDialog::Result confirmed = co_await ConfDialog::updateConfirm();
    if (self && confirmed.value_or(false))
        co_await updateController();
}

QCoro::Task<void> VersionInfoPage::updateController()
{
    KestilController* controller = currentController();
    QPointer<VersionInfoPage> self(this);
    bool accepted = false;
    try {
        if (controller)
            accepted = co_await underWaiting(controller->update());
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    _resultVisible->set(true);
    _resultKey->set(accepted ? QStringLiteral("update_comp") : QStringLiteral("update_fail"));
}

} // namespace kestil
