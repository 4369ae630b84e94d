#pragma once
// The administrator's list of every point: each row opens the attribute editor, or for an IR
// device the IR device editor over the blasters of "irblaster.json"; the add button adds an IR
// device.

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/devices/device_list_model.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <vector>

namespace kestil {

class DeviceSettingPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The points, in the controller's order, each row following its record (a kept save, a
    // push of a new name or icon) and a change of "updateDeviceList".
    Q_PROPERTY(kestil::DeviceListModel* rows READ rows CONSTANT)
    // The blaster map holds a member: the add button shows.
    Q_PROPERTY(bool hasBlasters READ hasBlasters NOTIFY blastersChanged)
    // Why no point list of the controller's was taken (the login's was refused, or got no
    // answer): "read_refused" or "connection_timeout"; "" once one was read. The rows are then
    // none of its points, and the page says so.
    Q_PROPERTY(QString pointsUnreadWord READ pointsUnreadWord NOTIFY pointsUnreadChanged)

public:
    explicit DeviceSettingPageModel(QQuickItem* parent = nullptr);

    DeviceListModel* rows() const { return _rows; }
    // "+" follows the IR rows' rule: only a blaster the editor can work with offers it.
    bool hasBlasters() const { return hasUsableBlaster(_blasters); }
    QString pointsUnreadWord() const;
    // The last "irblaster.json" object delivered; {} while the request waits or when it failed.
    const Json& blasters() const { return _blasters; }
    FutureProvider* blasterRequest() const { return _blasterRequest; }

    // A tap on a row; an IR row is judged by the blaster read once it has ended.
    Q_INVOKABLE void open(int row);
    // A tap on the add button: reads the blasters again and opens the IR device editor.
    Q_INVOKABLE void add();
    QCoro::Task<void> openTask(int row);
    QCoro::Task<void> addTask();

    // "irblaster.json" as the page takes it: its blasters, {} when never saved; a failure when
    // not sent, without an answer, or not read (refused, or no blaster file's shape).
    static QCoro::Task<QVariant> readBlasters();
    // A map the IR device editor can open with: one usable blaster at least.
    static bool hasUsableBlaster(const Json& blasters);

Q_SIGNALS:
    void blastersChanged();
    void pointsUnreadChanged();

private:
    void reloadRows();
    // Each listed point's holder: a change of its description redraws its row.
    void followRecords(const QStringList& ids);
    void takeRequestState();
    static QCoro::Task<void> blastersSettled(QPointer<FutureProvider> read);

    DeviceListModel* _rows;
    IntProvider* _refresh;
    FutureProvider* _blasterRequest;
    Json _blasters = Json::object();
    bool _adding = false;
    std::vector<QMetaObject::Connection> _recordWatches;
};

} // namespace kestil
