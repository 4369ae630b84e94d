#pragma once
// The terms and conditions, read from the legal text in the resources.

#include "KestilWidget/shell/kestil_screen.h"

#include <QVariantList>

namespace kestil {

class TermsConditionPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // {"kind": "title"|"heading"|"clause"|"definition"|"contact", "text", "term"} in order.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    explicit TermsConditionPageModel(QQuickItem* parent = nullptr);
    QVariantList entries() const { return _entries; }
    Q_INVOKABLE static QString escape(const QString& text) { return text.toHtmlEscaped(); }
    // The entries of the legal text's JSON (empty on a malformed text).
    static QVariantList parseEntries(const QByteArray& json);

private:
    QVariantList _entries;
};

} // namespace kestil
