#pragma once
// The first page of a new installation: the language to use.

#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QVariantList>

namespace kestil {

class LanguageSelectionPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // One {"wordkey": code} per supported language, in order.
    Q_PROPERTY(QVariantList items READ items CONSTANT)

public:
    explicit LanguageSelectionPageModel(QQuickItem* parent = nullptr);
    QVariantList items() const { return _items; }
    QStringList codes() const { return _codes; }
    // Applies and saves the chosen language, then opens the login page when a controller is
    // selected, else the first-time registration page.
    Q_INVOKABLE void next();
    QCoro::Task<void> nextTask();

private:
    QVariantList _items;
    QStringList _codes;
    IntProvider* _lang = nullptr;
};

} // namespace kestil
