#include "KestilWidget/system/language_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QPointer>

namespace kestil {

LanguagePageModel::LanguagePageModel(QQuickItem* parent)
    : KestilScreen(parent), _lang(new IntProvider(indexOf(ksys().localSettings().lang())))
{
    setTitle(QStringLiteral("lang"));
    for (const auto& language : GlobalAccess::supportedLanguages())
        _items << QVariantMap{{QStringLiteral("wordkey"), language.first}};
    providers().add(keys::lang, _lang);
    // Every choice takes effect and is saved at once.
    connect(_lang, &StateProvider::valueChanged, this, [this] { run(apply()); });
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
    const qint64 index = _lang->get();
    if (index < 0 || index >= _items.size())
        co_return;
    co_await ksys().setLang(_items.at(index).toMap().value(QStringLiteral("wordkey")).toString());
}

void LanguagePageModel::back()
{
    run(leave());
}

QCoro::Task<void> LanguagePageModel::leave()
{
    QPointer<LanguagePageModel> self(this);
    co_await apply();
    if (self)
        self->providers().clear();
    const QString saved = ksys().localSettings().lang().value_or(QStringLiteral("EN"));
    // Kept alive on purpose (owned by ksys): the pages that follow the language outlive this one.
    if (StateProvider* change = ksys().getProvider(keys::language_change))
        change->setValue(saved);
    else
        ksys().setProvider(keys::language_change, new TextProvider(saved));
    if (self)
        closeOwnPage();
}

} // namespace kestil
