#pragma once
// The cards of a schedule's time pattern (ScheduleAction.qml draws one): per time, in the
// order given, the time and one line per command as the action-line formatter gives it for the
// program's target, with the commands themselves for the time editor a card opens.

#include "KestilLib/kestil_json.h"
#include "KestilLib/reset_rows_model.h"
#include "KestilWidget/automation/action_line.h"

#include <QtQml/qqmlregistration.h>
#include <vector>

namespace kestil {

// The lines of one time's commands, in the commands' order. `point` is the target's point
// record (empty for a scene).
std::vector<ActionLine> scheduleActionLines(const Json& commands, const Json& point,
                                            const ActionLineContext& context);

class ScheduleActionList : public kestil::ResetRowsModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role
    {
        TimeRole = Qt::UserRole + 1,
        // [{"label", "icon", "text", "colour"}], a card's own few lines; "colour" is "#AARRGGBB"
        // or empty for the usual grey.
        LinesRole,
        // The time's commands as compact JSON text.
        ActionsRole,
    };
    Q_ENUM(Role)

    explicit ScheduleActionList(QObject* parent = nullptr);

    // pattern: {"HH:MM": commands} in the order to show.
    void setPattern(const Json& pattern, const Json& point, const ActionLineContext& context);
    QString timeAt(int row) const;
    QString actionsAt(int row) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Card
    {
        QString time;
        QVariantList lines;
        QString actions;
    };
    std::vector<Card> _cards;
};

} // namespace kestil
