#pragma once
// The brand page of the IR device editor: the service's brands for the device type, the one
// chosen so far marked; "done" writes {"brand": name, "code": integer id} into the editor's
// provider "brand" and closes, only for a brand of the list.

#include "KestilWidget/devices/ir_selection_page_model.h"

namespace kestil {

class SelectBrandPageModel : public kestil::IrSelectionPageModel
{
    Q_OBJECT
    QML_ELEMENT
    // The brand name chosen so far (empty when none).
    Q_PROPERTY(QString brand READ brand WRITE setBrand NOTIFY argumentsChanged)

public:
    explicit SelectBrandPageModel(QQuickItem* parent = nullptr);

    QString brand() const { return _brand; }
    void setBrand(const QString& brand);

    Q_INVOKABLE void done() override;

    // The rows of a brand map {name: id}: {"key": name, "text": name, "code": id as digits}.
    static QVariantList rowsOf(const Json& brands);

protected:
    QCoro::Task<std::optional<QVariantList>> fetch(std::shared_ptr<IrCloud> client) override;

private:
    QString _brand;
};

} // namespace kestil
