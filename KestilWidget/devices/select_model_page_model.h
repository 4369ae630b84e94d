#pragma once
// The model page of the IR device editor: the code sets of the brand in the service's order;
// "done" asks what the selected code set offers (under the waiting overlay) and writes
// {"model": id, "command": offer} into the editor's provider "model", then closes. A failed
// request leaves "model" as it was and the page open.

#include "KestilWidget/devices/ir_selection_page_model.h"

namespace kestil {

class SelectModelPageModel : public kestil::IrSelectionPageModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 brandId MEMBER _brandId NOTIFY argumentsChanged)
    // The code set chosen so far (empty when none).
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY argumentsChanged)

public:
    explicit SelectModelPageModel(QQuickItem* parent = nullptr);

    QString code() const { return _code; }
    void setCode(const QString& code);

    Q_INVOKABLE void done() override;
    // What done() runs; tests await it.
    QCoro::Task<void> doneTask();

protected:
    QCoro::Task<std::optional<QVariantList>> fetch(std::shared_ptr<IrCloud> client) override;

private:
    qint64 _brandId = 0;
    QString _code;
    bool _asking = false;
};

} // namespace kestil
