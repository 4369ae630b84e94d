#include "KestilWidget/system/edit_user_page_model.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/global_access.h"
#include "KestilLib/json_variant.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/kestil_icons.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace kestil {

namespace {

using json::flag;

QString str(const Json& value)
{
    return json::text(value);
}

Json toJson(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return Json::parse(value.toString().toStdString(), nullptr, false);
    const QByteArray text = QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
    return text.isEmpty() ? Json() : Json::parse(text.toStdString(), nullptr, false);
}

QSet<int> positions(const QVariantList& list)
{
    QSet<int> set;
    for (const QVariant& position : list)
        set.insert(position.toInt());
    return set;
}

// The position of a language code among the offered ones ("EN" for none); `otherwise` for a code
// the app does not offer.
int languageIndex(const Json& code, int otherwise)
{
    const QString wanted = code.is_string() ? str(code) : QStringLiteral("EN");
    const auto& languages = GlobalAccess::supportedLanguages();
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].first == wanted)
            return int(i);
    return otherwise;
}

} // namespace

EditUserPageModel::EditUserPageModel(QQuickItem* parent)
    : KestilScreen(parent), _notify(new BoolProvider(false, this)),
      _mailAlert(new BoolProvider(false, this)), _opLimit(new BoolProvider(false, this)),
      _modeLimit(new BoolProvider(false, this))
{
    for (const auto& language : GlobalAccess::supportedLanguages())
        _languageItems << QVariantMap{{QStringLiteral("wordkey"), language.first}};
}

void EditUserPageModel::setRefresh(StateProvider* refresh)
{
    _refreshTarget = refresh;
    Q_EMIT setupChanged();
}

void EditUserPageModel::setUserInfo(const QVariant& info)
{
    _userInfoValue = info;
    _record = info.isValid() && !info.isNull() ? toJson(info) : Json();
    _editing = _record.is_object();
    Q_EMIT setupChanged();
}

void EditUserPageModel::setListedName(const QString& name)
{
    _listedName = name;
    Q_EMIT setupChanged();
}

QString EditUserPageModel::accountName() const
{
    // The list is a map {name: record}: a record whose own name is no text, or an empty one, goes
    // by its key there.
    const QString own = str(json::field(_record, "name"));
    return own.isEmpty() ? _listedName : own;
}

void EditUserPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    setup();
}

void EditUserPageModel::setup()
{
    if (_setUp)
        return;
    _setUp = true;
    setTitle(titleKey());
    if (KestilController* controller = currentController())
        _pointIds = controller->pointIdList();
    const Json& r = _record;
    const bool isUser = _editing && str(json::field(r, "class")) == QLatin1String("User");
    const ShownRights shown = shownRights();

    QString email;
    if (_editing) {
        const Json mail = json::field(r, "mail_addr");
        if (mail.is_array() && !mail.empty())
            email = str(mail[0]);
    }
    _initialName = _editing ? accountName() : QString();
    _initialEmail = email;
    _name = new TextProvider(_initialName);
    _passwd = new TextProvider();
    _class = new TextProvider(isUser ? QStringLiteral("user") : QStringLiteral("admin"));
    // A language the app does not offer shows none rather than another one.
    _initialLang = _editing ? languageIndex(json::field(r, "lang"), -1)
                            : languageIndex(ksys().localSettings().lang()
                                                ? Json(ksys().localSettings().lang()->toStdString())
                                                : Json(),
                                            0);
    _lang = new IntProvider(_initialLang);
    _email = new TextProvider(email);
    _selected = new ListProvider(shown.selection);
    // All owned by this page (the password is a secret) and removed with it.
    providers().add(keys::name, _name.data());
    providers().add(keys::passwd, _passwd.data());
    providers().add(keys::userClass, _class.data());
    providers().add(keys::lang, _lang.data());
    providers().add(keys::email, _email.data());
    providers().add(keys::selected_points, _selected.data());
    connect(_class, &StateProvider::valueChanged, this, &EditUserPageModel::userClassChanged);
    connect(_selected, &StateProvider::valueChanged, this, &EditUserPageModel::selectionChanged);
    if (_editing) {
        _notify->set(flag(r, "notify"));
        _mailAlert->set(flag(r, "mail_alert"));
        _opLimit->set(shown.opLimit);
        _modeLimit->set(shown.modeLimit);
    }
    Q_EMIT setupChanged();
    Q_EMIT selectionChanged();
    Q_EMIT userClassChanged();
}

QString EditUserPageModel::userClass() const
{
    return _class ? _class->get() : QStringLiteral("admin");
}

QString EditUserPageModel::classWord() const
{
    // A class that is no text is no class the page can name.
    if (_editing && !json::field(_record, "class").is_string())
        return {};
    return userClass();
}

EditUserPageModel::ShownRights EditUserPageModel::shownRights() const
{
    ShownRights shown;
    if (!_editing)
        return shown;
    const Json& auth = json::object(_record, "auth");
    for (const auto& [id, on] : json::object(auth, "points").items()) {
        const qsizetype at = _pointIds.indexOf(QString::fromStdString(id));
        // A right for a point that the list no longer holds has no position to show; the save
        // keeps it as it came.
        if (json::isTrue(on) && at >= 0)
            shown.selection << int(at);
    }
    // Only a user's limits are shown.
    const bool isUser = str(json::field(_record, "class")) == QLatin1String("User");
    shown.opLimit = isUser && flag(auth, "sp_proh");
    shown.modeLimit = isUser && flag(auth, "mode_proh");
    return shown;
}

Json EditUserPageModel::rightsToSend() const
{
    // An administrator's layout shows no devices: it gives none.
    const bool rightsShown = _class->get() != QLatin1String("admin");
    Json points = Json::object();
    const QSet<int> selection = positions(_selected->get());
    if (rightsShown) {
        for (const QVariant& position : _selected->get()) {
            const int at = position.toInt();
            if (at >= 0 && at < _pointIds.size())
                points[_pointIds.at(at).toStdString()] = true;
        }
    }
    Json fresh{{"sp_proh", _opLimit->get()}, {"mode_proh", _modeLimit->get()}, {"points", points}};
    if (!_editing)
        return fresh;

    // Whatever the person left alone goes back as the record held it: a class or a shape the
    // page cannot show must come back neither widened nor emptied.
    const ShownRights shown = shownRights();
    const bool opTouched = rightsShown && _opLimit->get() != shown.opLimit;
    const bool modeTouched = rightsShown && _modeLimit->get() != shown.modeLimit;
    const bool pointsTouched = rightsShown && selection != positions(shown.selection);
    const auto authIt = _record.find("auth");
    if (authIt == _record.end())
        return fresh;
    const Json& held = *authIt;
    if (!held.is_object())
        return opTouched || modeTouched || pointsTouched ? fresh : held;

    Json rights = fresh;
    if (!opTouched && held.contains("sp_proh"))
        rights["sp_proh"] = held["sp_proh"];
    if (!modeTouched && held.contains("mode_proh"))
        rights["mode_proh"] = held["mode_proh"];
    const auto heldPoints = held.find("points");
    if (heldPoints == held.end())
        return rights;
    if (!heldPoints->is_object()) {
        if (!pointsTouched)
            rights["points"] = *heldPoints;
        return rights;
    }
    // The person's changes on top of the record's own rights, those of points the list does not
    // hold and those of another type included.
    Json kept = *heldPoints;
    for (const QVariant& position : shown.selection)
        if (!selection.contains(position.toInt()))
            kept.erase(_pointIds.value(position.toInt()).toStdString());
    for (const auto& [id, on] : points.items())
        if (!json::isTrue(json::field(kept, id.c_str())))
            kept[id] = on;
    rights["points"] = std::move(kept);
    return rights;
}

Json EditUserPageModel::mailToSend(const QString& email) const
{
    const auto held = _editing ? _record.find("mail_addr") : _record.end();
    const bool holds = _editing && held != _record.end();
    if (holds && email == _initialEmail)
        return *held;
    Json mail = holds && held->is_array() ? *held : Json::array();
    if (mail.empty()) {
        if (!email.isEmpty())
            mail.push_back(email.toStdString());
    } else if (email.isEmpty()) {
        mail.erase(mail.begin());
    } else {
        mail[0] = email.toStdString();
    }
    return mail;
}

QString EditUserPageModel::langToSend() const
{
    const bool shown = _class->get() == QLatin1String("admin");
    const qint64 at = _lang->get();
    const QString chosen =
        at >= 0 && at < _languageItems.size()
            ? _languageItems.at(at).toMap().value(QStringLiteral("wordkey")).toString()
            : QStringLiteral("EN");
    if (!_editing)
        return shown ? chosen : QStringLiteral("EN");
    const Json& held = json::field(_record, "lang");
    if (held.is_string() && (!shown || at == _initialLang))
        return str(held);
    return shown ? chosen : QStringLiteral("EN");
}

bool EditUserPageModel::keepsUnshown() const
{
    if (!_editing)
        return false;
    const Json& mail = json::field(_record, "mail_addr");
    const bool moreMail =
        mail.is_array()
            ? mail.size() > 1 || (mail.size() == 1 && !mail[0].is_null() && !mail[0].is_string())
            : !mail.is_null();
    const bool otherLanguage = userClass() == QLatin1String("admin") && _initialLang < 0;
    // Members and rights another client keeps on the account; a held password and "user_reg"
    // are not sent back, so they are not kept here.
    const bool otherMembers =
        json::holdsOtherMembers(_record, {"id", "name", "passwd", "class", "auth", "lang", "notify",
                                          "mail_alert", "mail_addr"}) ||
        json::holdsOtherMembers(json::field(_record, "auth"),
                                {"user_reg", "sp_proh", "mode_proh", "points"});
    return moreMail || otherLanguage || otherMembers;
}

Json EditUserPageModel::pointRecord(const QString& id) const
{
    KestilController* controller = currentController();
    const auto record = controller ? controller->pointData(id) : nullptr;
    return record && record->is_object() ? *record : Json::object();
}

QVariantList EditUserPageModel::pointItems() const
{
    QVariantList items;
    for (const QString& id : _pointIds) {
        const Json record = pointRecord(id);
        const Json icon = json::field(record, "icon");
        items << QVariantMap{{QStringLiteral("text"), str(json::field(record, "name"))},
                             {QStringLiteral("icon"), icon.is_string()
                                                          ? KestilIcons::pointIcon(str(icon))
                                                          : KestilIcons::questionIcon}};
    }
    return items;
}

QVariantList EditUserPageModel::registeredRows() const
{
    QVariantList rows;
    if (!_selected)
        return rows;
    const QVariantList items = pointItems();
    for (const QVariant& position : _selected->get()) {
        const int at = position.toInt();
        if (at < 0 || at >= items.size())
            continue;
        const QVariantMap item = items.at(at).toMap();
        rows << QVariantMap{{QStringLiteral("name"), item.value(QStringLiteral("text"))},
                            {QStringLiteral("icon"), item.value(QStringLiteral("icon"))}};
    }
    return rows;
}

QString EditUserPageModel::saveResultWord(const QString& result)
{
    if (result == QLatin1String("OK"))
        return {};
    if (result == QLatin1String("ng_passwd"))
        return QStringLiteral("pass_req");
    if (result == QLatin1String("wrong_name") || result == QLatin1String("name_too_long"))
        return QStringLiteral("wrong_acc_or_pw");
    if (result == QLatin1String("same_acname_exist"))
        return result;
    return QStringLiteral("error");
}

void EditUserPageModel::save()
{
    run(saveTask());
}

QCoro::Task<void> EditUserPageModel::saveTask()
{
    if (busy() || asking())
        co_return;
    setBusy(true);
    QPointer<EditUserPageModel> self(this);
    if (!_setUp)
        setup();
    const QString name = _name->get();
    const QString passwd = _passwd->get();
    const QString cls = _class->get();
    const QString lang = langToSend();
    bool notify = _notify->get();
    bool mailAlert = _mailAlert->get();
    const Json rights = rightsToSend();
    // A new user gets no notifications; an account's flags, which a user's layout does not
    // show, go back as held.
    if (cls != QLatin1String("admin") && !_editing) {
        notify = false;
        mailAlert = false;
    }
    // A new account's class is the one chosen; an account's class is never changed here (the
    // page shows it without a choice), so it goes back as it came, whatever it is.
    const QString chosenClass =
        cls == QLatin1String("user") ? QStringLiteral("User") : QStringLiteral("Admin");
    const auto heldClass = _record.is_object() ? _record.find("class") : _record.end();
    const std::optional<Json> controllerClass =
        heldClass != _record.end() ? std::optional<Json>(*heldClass) : std::nullopt;
    const Json mail = mailToSend(_email->get());

    KestilController* controller = currentController();
    QCoro::Task<QString> request =
        !controller ? ready(QStringLiteral("fail"))
        : !_editing
            ? controller->addAccount(name, passwd, chosenClass, _opLimit->get(), _modeLimit->get(),
                                     json::field(rights, "points"), notify, mailAlert, mail, lang)
            : controller->modifyAccount(
                  str(json::field(_record, "id")), name,
                  passwd.isEmpty() ? std::nullopt : std::optional<QString>(passwd), controllerClass,
                  rights, notify, mailAlert, mail, lang, _record);
    auto answered = [this](std::optional<QString> result) -> QCoro::Task<void> {
        // No answer: the controller may or may not hold the account; the page keeps what was
        // typed, and the list reads the accounts again at the next login.
        const QString word = result ? saveResultWord(*result) : lostAnswerWordKey();
        if (word.isEmpty()) {
            reload();
            closePage();
            co_return;
        }
        // Nothing goes out while logged out: the core's "fail" is no refusal then. Named: g++ 12
        // destroys what is made inside an awaited expression twice.
        const QString told =
            word == QLatin1String("error") ? failureWordKey(currentController(), word) : word;
        co_await ConfDialog::error(this, told);
    };
    co_await run(std::move(request), std::move(answered), {.waiting = true});
    if (self)
        setBusy(false);
}

void EditUserPageModel::remove()
{
    run(removeTask());
}

QCoro::Task<void> EditUserPageModel::removeTask()
{
    // A second tap while the first is asked or sent opens and sends nothing.
    if (!_editing || busy() || asking())
        co_return;
    QCoro::Task<bool> ask = confirmed(ConfDialog::deleteConfirm(this));
    if (!co_await std::move(ask))
        co_return;
    QPointer<EditUserPageModel> self(this);
    setBusy(true);
    KestilController* controller = currentController();
    QCoro::Task<QString> request =
        controller ? controller->deleteAccount(accountName()) : ready(QStringLiteral("fail"));
    auto answered = [this](std::optional<QString> reply) -> QCoro::Task<void> {
        if (!reply) {
            // The account may be gone: the page closes, and the list reads the accounts again
            // at the next login.
            providers().clear();
            closeOwnPageTelling(lostAnswerWordKey());
            co_return;
        }
        const QString result = *reply;
        if (result == QLatin1String("OK")) {
            reload();
            closePage();
            co_return;
        }
        // The controller's own word for the refusal, unless nothing could go out.
        const QString told = failureWordKey(currentController(), result);
        co_await ConfDialog::error(this, told);
    };
    co_await run(std::move(request), std::move(answered), {.waiting = true});
    if (self)
        setBusy(false);
}

void EditUserPageModel::back()
{
    if (busy())
        return;
    closeOwnPage();
}

void EditUserPageModel::reload()
{
    if (_refreshTarget)
        _refreshTarget->setValue(QDateTime::currentMSecsSinceEpoch());
}

void EditUserPageModel::closePage()
{
    providers().clear();
    closeOwnPage();
}

} // namespace kestil
