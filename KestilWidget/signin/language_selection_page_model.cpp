#include "language_selection_page_model.h"

#include "global_access.h"
#include "navigator.h"
#include "state_provider.h"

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
        if (code == wanted)
            start = i;
        ++i;
    }
    ksys().setProvider(QStringLiteral("lang"), new IntProvider(start));
}

void LanguageSelectionPageModel::next()
{
    [](QPointer<LanguageSelectionPageModel> self) -> QCoro::Task<void> {
        if (self)
            co_await self->nextTask();
    }(this);
}

QCoro::Task<void> LanguageSelectionPageModel::nextTask()
{
    auto* lang = ksys().getProviderAs<IntProvider>(QStringLiteral("lang"));
    const qint64 index = lang ? lang->get() : 0;
    const QString code = _codes.value(int(index), _codes.value(0));
    QPointer<LanguageSelectionPageModel> self(this);
    co_await ksys().setLang(code);
    ksys().removeProvider(QStringLiteral("lang"));
    if (self)
        Navigator::instance().replace(QStringLiteral("ControllerRegistrationPage"),
                                      {{QStringLiteral("firsttime"), true}});
}

} // namespace kestil
