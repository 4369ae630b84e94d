#pragma once
// The System menu's version information: the controller's versions and its firmware update.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QVariantList>

namespace kestil {

class VersionInfoPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // {"controller_name", "model_number", "app_version", "system_version"} of the current record.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool resultVisible READ resultVisible NOTIFY resultChanged)
    Q_PROPERTY(QString resultKey READ resultKey NOTIFY resultChanged)

public:
    explicit VersionInfoPageModel(QQuickItem* parent = nullptr);

    // The four rows of a controller record, each {"title", "value"}.
    static QVariantList infoRows(const Json& record);
    QVariantList rows() const;
    bool resultVisible() const { return _resultVisible->get(); }
    QString resultKey() const { return _resultKey->get(); }

    Q_INVOKABLE void checkUpdate();
    QCoro::Task<void> checkTask();

Q_SIGNALS:
    void rowsChanged();
    void resultChanged();

private:
    QCoro::Task<void> updateController();

    BoolProvider* _resultVisible;
    TextProvider* _resultKey;
};

} // namespace kestil
