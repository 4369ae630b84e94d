#pragma once
// The text fields' limits in QML (the singleton `TextLimit`): characters counted and edits kept
// as `KestilLib/text_length.h` says.

#include "KestilLib/text_length.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kestil {

class TextLimit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The most UTF-16 code units the controller takes of a name or another one-line text.
    Q_PROPERTY(int nameUnitLimit READ nameUnitLimit CONSTANT)

public:
    using QObject::QObject;

    int nameUnitLimit() const { return static_cast<int>(kNameUnitLimit); }

    Q_INVOKABLE int count(const QString& text) const
    {
        return static_cast<int>(characterCount(text));
    }
    // {"text": what the field keeps, "cursor": where its caret goes}.
    Q_INVOKABLE QVariantMap fit(const QString& before, const QString& after, int limit,
                                int unitLimit) const
    {
        const FittedEdit kept = fittedEdit(before, after, limit, unitLimit);
        return {{QStringLiteral("text"), kept.text}, {QStringLiteral("cursor"), kept.cursor}};
    }
};

} // namespace kestil
