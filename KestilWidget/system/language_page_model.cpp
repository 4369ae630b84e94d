#include "language_page_model.h"

#include "global_access.h"
#include "navigator.h"

#include <QPointer>

namespace kestil {

LanguagePageModel::LanguagePageModel(QQuickItem* parent)
    : KestilScreen(parent), _lang(new IntProvider(indexOf(ksys().localSettings().lang())))
{
    setTitle(QStringLiteral("lang"));
    for (const auto& language : GlobalAccess::supportedLanguages())
        _items << QVariantMap{{QStringLiteral("wordkey"), language.first}};
    ksys().setProvider(QStringLiteral("lang"), _lang);
    // Every choice takes effect and is saved at once.
    connect(_lang, &StateProvider::valueChanged, this, [this] { apply(); });
}

int LanguagePageModel::indexOf(const std::optional<QString>& code)
{
    const QString wanted = code.value_or(QStringLiteral("EN"));
    const auto& languages = GlobalAccess::supportedLanguages();
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].first == wanted)
            return int(i);
    return 0;
}

QCoro::Task<void> LanguagePageModel::apply()
{
    auto* lang = ksys().getProviderAs<IntProvider>(QStringLiteral("lang"));
    const qint64 index = lang ? lang->get() : -1;
    if (index < 0 || index >= _items.size())
        co_return;
    co_await ksys().setLang(_items.at(index).toMap().value(QStringLiteral("wordkey")).toString());
}

void LanguagePageModel::back()
{
    leave();
}

QCoro::Task<void> LanguagePageModel::leave()
{
    QPointer<LanguagePageModel> self(this);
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

} // namespace kestil
