#pragma once
// The System menu's language page: each choice takes effect at once.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QVariantList>
#include <optional>

namespace kestil {

class LanguagePageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // One {"wordkey": code} per supported language.
    Q_PROPERTY(QVariantList items READ items CONSTANT)

public:
    explicit LanguagePageModel(QQuickItem* parent = nullptr);

    QVariantList items() const { return _items; }
    // The position of `code` (none: "EN"; unknown: 0).
    static int indexOf(const std::optional<QString>& code);
    // Applies the chosen language once more, drops "lang" and tells the watchers of
    // "language_change"; then the page closes.
    Q_INVOKABLE void back();
    QCoro::Task<void> leave();

private:
    QCoro::Task<void> apply();

    QVariantList _items;
    IntProvider* _lang;
};

} // namespace kestil
