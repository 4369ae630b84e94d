/*
 * Turns a schedule's time pattern into rows for QML. scheduleActionLines() formats the commands of
 * one time, and setPattern() builds a card per time from those lines and swaps the whole set in
 * through a model reset. Each card also keeps its commands as JSON text, which actionsAt() hands
 * out.
 */
#include "KestilWidget/automation/schedule_action.h"

namespace kestil {

std::vector<ActionLine> scheduleActionLines(const Json& commands, const Json& point,
                                            const ActionLineContext& context)
{
    std::vector<ActionLine> lines;
    if (!commands.is_object())
        return lines;
    for (const auto& [key, value] : commands.items()) {
        ActionLine line = formatActionLine(ActionLineKind::Schedule, key, value, point, context);
        // A scene that is not run: the "scene" line alone, with no value.
        if (key == "exec" && value != Json(true))
            line.text.clear();
        lines.push_back(std::move(line));
    }
    return lines;
}

ScheduleActionList::ScheduleActionList(QObject* parent) : ResetRowsModel(parent) {}

void ScheduleActionList::setPattern(const Json& pattern, const Json& point,
                                    const ActionLineContext& context)
{
    std::vector<Card> cards;
    if (pattern.is_object())
        for (const auto& [time, commands] : pattern.items()) {
            // A time whose commands are not an object still gets its card, with "{}" as its
            // actions and no lines, so the time stays visible.
            Card card{QString::fromStdString(time),
                      {},
                      QString::fromStdString(commands.is_object() ? commands.dump() : "{}")};
            for (const ActionLine& line : scheduleActionLines(commands, point, context))
                card.lines << QVariantMap{
                    {QStringLiteral("label"), line.label},
                    {QStringLiteral("icon"), line.icon},
                    {QStringLiteral("text"), line.text},
                    {QStringLiteral("colour"),
                     line.colour.isValid() ? line.colour.name(QColor::HexArgb) : QString()}};
            cards.push_back(std::move(card));
        }
    // The new cards are built in full first and moved into place inside the reset, so a view does
    // not read a half-filled list.
    resetRows(int(cards.size()), [&] { _cards = std::move(cards); });
}

QString ScheduleActionList::timeAt(int row) const
{
    // A row outside the list, such as -1 for no selection, gives an empty string instead of
    // reading past the cards.
    return row >= 0 && row < count() ? _cards[size_t(row)].time : QString();
}

QString ScheduleActionList::actionsAt(int row) const
{
    return row >= 0 && row < count() ? _cards[size_t(row)].actions : QString();
}

QVariant ScheduleActionList::data(const QModelIndex& index, int role) const
{
    // The list is flat: an index with a parent, from another model or past the end is turned away
    // before it is used to reach into _cards.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card& card = _cards[size_t(index.row())];
    switch (role) {
    case TimeRole:
        return card.time;
    case LinesRole:
        return card.lines;
    case ActionsRole:
        return card.actions;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScheduleActionList::roleNames() const
{
    return {{TimeRole, "time"}, {LinesRole, "lines"}, {ActionsRole, "actions"}};
}

} // namespace kestil
