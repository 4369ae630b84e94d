#include "KestilWidget/system/system_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <date_format.h>
#include <memory>
#include <unicode/dtptngen.h>

namespace kestil {

namespace {

QString bestPattern(const QString& skeleton, const QString& localeName)
{
    icu::Locale locale(localeName.toStdString().c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return skeleton;
    const icu::UnicodeString best = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const UChar*>(skeleton.utf16()),
                           static_cast<int32_t>(skeleton.size())),
        status);
    if (U_FAILURE(status))
        return skeleton;
    return QString(reinterpret_cast<const QChar*>(best.getBuffer()), best.length());
}

} // namespace

QList<QList<SystemEntry>> systemMenu(const std::function<bool(const QString&)>& isAvailable,
                                     const QString& accountClass)
{
    const bool admin = accountClass == QLatin1String("Admin");
    QList<QList<SystemEntry>> frames;
    if (admin) {
        QList<SystemEntry> first;
        const auto offered = [&](const char* function, SystemEntry entry) {
            if (isAvailable(QLatin1String(function)) && admin)
                first << entry;
        };
        offered("schedule", {"schedule", "assets/icons/schedule.svg", Routes::schedulePage, true});
        offered("interlock",
                {"interlock", "assets/icons/interlock.svg", Routes::interlockPage, true});
        offered("change_over",
                {"change_over", "assets/icons/auto_change_over.svg", Routes::changeoverPage, true});
        first << SystemEntry{"dev_settings", "assets/icons/point_setup.svg",
                             Routes::deviceSettingPage, true};
        first << SystemEntry{"user_admin", "assets/icons/user_administration.svg",
                             Routes::userAdminPage, true};
        offered("iaq_mon",
                {"iaq_room_set", "assets/icons/iaq_monitoring.svg", Routes::iaqSettingsPage, true});
        offered("history", {"history", "assets/icons/history.svg", Routes::historyPage, true});
        frames << first;
    }
    frames << QList<SystemEntry>{
        {"lang", "assets/icons/language.svg", Routes::languagePage, false},
        {"passwd", "assets/icons/password.svg", Routes::passwordPage, true}};
    QList<SystemEntry> third;
    if (admin)
        third << SystemEntry{"qr_code_gen", "assets/icons/qr_code.svg", Routes::qrCodePage, false};
    third << SystemEntry{"term_cond", "assets/icons/terms_conditions.svg",
                         Routes::termsConditionPage, false};
    third << SystemEntry{"ver_info", "assets/icons/version_information.svg",
                         Routes::versionInfoPage, false};
    frames << third;
    frames << QList<SystemEntry>{{"logout", "assets/icons/logout.svg", QString(), false}};
    return frames;
}

QString systemClockText(const QDateTime& dateTime, const QString& localeName)
{
    const QString date =
        formatDate(dateTime, bestPattern(QStringLiteral("yMMMd"), localeName), localeName);
    const QString time =
        formatDate(dateTime, bestPattern(QStringLiteral("Hm"), QStringLiteral("en_US")),
                   QStringLiteral("en_US"));
    return date + QLatin1Char(' ') + time;
}

SystemPageModel::SystemPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    setTitle(QStringLiteral("sys"));
    connect(this, &KestilScreen::disconnectedChanged, this, &SystemPageModel::rebuild);
    connect(&ksys(), &GlobalAccess::currentControllerChanged, this, &SystemPageModel::rebuild);
    connect(&ksys(), &GlobalAccess::wordsChanged, this, &SystemPageModel::updateClock);
    watchInputs();
    rebuild();
}

void SystemPageModel::componentComplete()
{
    KestilScreen::componentComplete();
    watchInputs();
    rebuild();
}

void SystemPageModel::watchInputs()
{
    StateProvider* language = ksys().getProvider(keys::language_change);
    if (language && language != _language) {
        _language = language;
        connect(language, &StateProvider::valueChanged, this, &SystemPageModel::rebuild);
    }
    // The clock shows what the controller last sent, not the computer's running time.
    if (StateProvider* clock = ksys().dateTimeProvider())
        connect(clock, &StateProvider::valueChanged, this, &SystemPageModel::updateClock,
                Qt::UniqueConnection);
}

void SystemPageModel::rebuild()
{
    KestilController* controller = currentController();
    const QString accountClass = controller ? controller->accountClass() : QString();
    const auto frames = systemMenu(
        [controller](const QString& key) { return controller && controller->isAvailable(key); },
        accountClass);
    _frames.clear();
    for (const auto& frame : frames) {
        QVariantList rows;
        for (const SystemEntry& e : frame)
            rows << QVariantMap{
                {QStringLiteral("name"), e.name},
                {QStringLiteral("icon"), e.icon},
                {QStringLiteral("page"), e.page},
                {QStringLiteral("enabled"), !(e.needsConnection && disconnected())}};
        _frames << QVariant(rows);
    }
    ++_labelRevision;
    Q_EMIT framesChanged();
    updateClock();
}

void SystemPageModel::updateClock()
{
    StateProvider* clock = ksys().dateTimeProvider();
    const QString text =
        clock ? systemClockText(clock->value().toDateTime(), ksys().locale()) : QString();
    if (text == _clockText)
        return;
    _clockText = text;
    Q_EMIT clockTextChanged();
}

void SystemPageModel::activate(const QString& name)
{
    for (const QVariant& frame : std::as_const(_frames)) {
        for (const QVariant& row : frame.toList()) {
            const QVariantMap entry = row.toMap();
            if (entry.value(QStringLiteral("name")).toString() != name)
                continue;
            if (!entry.value(QStringLiteral("enabled")).toBool())
                return;
            if (name == QLatin1String("logout"))
                logout();
            else
                Navigator::instance().push(entry.value(QStringLiteral("page")).toString());
            return;
        }
    }
}

void SystemPageModel::logout()
{
    if (KestilController* controller = currentController())
        controller->logout(QString());
    Navigator::instance().replaceAll(Routes::loginPage);
}

} // namespace kestil
