#pragma once
// The logic behind the operation controls, for QML through the singleton `OperationValues`:
// the value sets of the value buttons, the cycling of `OperationButton`, the prohibition list of
// `RcProh` and the colour texts and picks of the colour button.

#include "KestilWidget/operation/operable_attributes.h"

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kestil {

namespace operation {

// The values of an icon map in its order, each {value, icon}. Takes a JS object (its members in
// order), a list of [value, icon] pairs or a list of {value, icon}.
QVariantList entries(const QJSValue& icons);
QVariantList entries(const ValueIcons& icons);
// The place of a value among the entries, -1 when it is not one.
int position(const QVariantList& entries, const QString& value);
// What a tap writes: the value after the present one, the first after the last; a value that is
// not an entry counts as the first. Empty when there are no entries.
QString nextValue(const QVariantList& entries, const QString& value);

// Ticking box i: a new list with entry i set, or the list unchanged when it has no entry i.
QVariantList withBox(const QVariantList& list, int index, bool on);
// " <stat> <sp> <mode> <fanstep>" of what is prohibited (the last three only for a list of four).
QString prohibitionSummary(const QVariantList& list, const std::function<QString(QString)>& word);

} // namespace operation

class OperationValues : public QObject, protected DevOperationValueSets
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The value set of a value button for a point record, as entries.
    Q_INVOKABLE QVariantList valueSet(const QString& key, const QJSValue& record) const;
    Q_INVOKABLE QVariantList entries(const QJSValue& icons) const
    {
        return operation::entries(icons);
    }
    Q_INVOKABLE int position(const QVariantList& entries, const QString& value) const
    {
        return operation::position(entries, value);
    }
    Q_INVOKABLE QString nextValue(const QVariantList& entries, const QString& value) const
    {
        return operation::nextValue(entries, value);
    }

    Q_INVOKABLE QVariantList withBox(const QVariantList& list, int index, bool on) const
    {
        return operation::withBox(list, index, on);
    }
    Q_INVOKABLE QString prohibitionSummary(const QVariantList& list, int wordRevision) const;

    Q_INVOKABLE QString colorSummary(const QColor& colour) const;
    Q_INVOKABLE QString hexText(const QColor& colour) const;
    // The colour of a hex text, or undefined.
    Q_INVOKABLE QVariant parseHex(const QString& text) const;
};

} // namespace kestil
