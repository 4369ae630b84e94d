/*
 * Offers the supported languages, saves the chosen one and moves on to login or registration. The
 * constructor fills _items and _codes in the same loop, so a row's position is also the index that
 * the keys::lang provider holds and that nextTask turns back into a code.
 */
#include "KestilWidget/signin/language_selection_page_model.h"

#include "KestilLib/global_access.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"

#include <QPointer>

namespace kestil {

LanguageSelectionPageModel::LanguageSelectionPageModel(QQuickItem* parent) : KestilScreen(parent)
{
    const std::optional<QString> saved = ksys().localSettings().lang();
    const QString wanted = saved ? *saved : QStringLiteral("EN");
    int start = 0;
    int i = 0;
    for (const auto& [code, name] : GlobalAccess::supportedLanguages()) {
        _items.append(QVariantMap{{QStringLiteral("wordkey"), code}});
        _codes << code;
        // If the wanted code is third in the list, start becomes 2. A code that is not in the list
        // leaves 0, the first language.
        if (code == wanted)
            start = i;
        ++i;
    }
    _lang = providers().add(keys::lang, new IntProvider(start));
}

void LanguageSelectionPageModel::next()
{
    run(nextTask());
}

QCoro::Task<void> LanguageSelectionPageModel::nextTask()
{
    const qint64 index = _lang->get();
    // An index outside the list falls back to the first code: with three codes, 5 or -1 gives the
    // code at 0.
    const QString code = _codes.value(int(index), _codes.value(0));
    QPointer<LanguageSelectionPageModel> self(this);
    co_await ksys().setLang(code);
    // The page may be gone after the wait, and providers() belongs to it.
    if (!self)
        co_return;
    providers().clear();
    // A controller already registered (the start chose it) is logged in to, not registered
    // again: registration would show it taken, with no way on.
    const LocalSettings& settings = ksys().localSettings();
    const std::optional<QString> selected = settings.selected();
    if (selected && !selected->isEmpty())
        Navigator::instance().replace(Routes::loginPage);
    else
        Navigator::instance().replace(Routes::controllerRegistration(true));
}

} // namespace kestil
