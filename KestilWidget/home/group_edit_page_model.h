#pragma once
// The group editor: a new group or an existing one, its name, icon, members and the two target
// points its tile reads a temperature and a value from; an existing group can be deleted.

#include "KestilLib/kestil_json.h"
#include "KestilWidget/shell/kestil_screen.h"

#include <QCoroTask>
#include <QSet>
#include <QVariantList>

namespace kestil {

class ListProvider;
class TextProvider;

class GroupEditPageModel : public kestil::KestilScreen
{
    Q_OBJECT
    QML_ELEMENT
    // Empty for a new group.
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY setUpChanged)
    Q_PROPERTY(bool popOnce READ popOnce WRITE setPopOnce NOTIFY setUpChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY setUpChanged)
    Q_PROPERTY(QString initialName READ initialName NOTIFY setUpChanged)
    // [{id, text, icon}] in point-list order.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY setUpChanged)
    // The candidates at the selected positions, and the target choices they give.
    Q_PROPERTY(QVariantList members READ members NOTIFY choicesChanged)
    Q_PROPERTY(QVariantMap tempChoices READ tempChoices NOTIFY choicesChanged)
    Q_PROPERTY(QStringList tempOrder READ tempOrder NOTIFY choicesChanged)
    Q_PROPERTY(QVariantMap valueChoices READ valueChoices NOTIFY choicesChanged)
    Q_PROPERTY(QStringList valueOrder READ valueOrder NOTIFY choicesChanged)
    // The group holds what the page cannot show (members or a target the app does not hold,
    // members of the record the app does not know), which a save sends back as held.
    Q_PROPERTY(bool keepsUnshown READ keepsUnshown NOTIFY choicesChanged)
    // The controller's list no longer holds the group opened: nothing is sent for it.
    Q_PROPERTY(bool gone READ gone NOTIFY goneChanged)

public:
    explicit GroupEditPageModel(QQuickItem* parent = nullptr);

    QString groupId() const { return _groupId; }
    void setGroupId(const QString& id) { _groupId = id; }
    bool popOnce() const { return _popOnce; }
    void setPopOnce(bool on) { _popOnce = on; }
    bool isNew() const { return _groupId.isEmpty(); }
    QString initialName() const { return _initialName; }
    QVariantList candidates() const;
    QVariantList members() const;
    QVariantMap tempChoices() const;
    QStringList tempOrder() const;
    QVariantMap valueChoices() const;
    QStringList valueOrder() const;
    bool keepsUnshown() const;
    bool gone() const { return _gone; }

    // Registers the five providers from the group (done once, when QML has set the arguments).
    void setup();

    // The choices for the selected members: ids in order, "none" first.
    struct Choices
    {
        QStringList temp;
        QStringList value;
    };
    static Choices targetChoices(const std::vector<Json>& selectedRecords,
                                 const QStringList& selectedIds);

    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void back();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> removeTask();
    // Sends the group: "OK", "error", the word of a name it cannot send (`nameRefusal`), or
    // "group_gone" with nothing sent.
    QCoro::Task<QString> _submitGroup();

Q_SIGNALS:
    void setUpChanged();
    void choicesChanged();
    void goneChanged();

protected:
    void componentComplete() override;

private:
    struct Candidate
    {
        QString id;
        Json record;
    };
    // What the page shows of a group record, as its providers hold it.
    struct Shown
    {
        QString name;
        QString icon;
        // Candidate ids.
        QSet<QString> members;
        QString temp;
        QString value;
    };
    Shown shownOf(const Json& group) const;
    // Takes the group as the controller lists it now: what the person left as it was shows the
    // list's value, what they changed stays; false when the list no longer holds the group.
    bool followList();
    void takeListed(const Json& now);
    // Closes the page, and the pages it was opened from down to the main page when `toMain`.
    void leave(bool toMain);
    std::vector<int> selectedPositions() const;
    Choices currentChoices() const;
    QVariantMap choiceMap(const QStringList& ids) const;
    bool isCandidate(const QString& id) const;

    QString _groupId;
    bool _popOnce = false;
    bool _setUp = false;
    QString _initialName;
    std::vector<Candidate> _candidates;
    // The group as last listed, and what the page showed of it: a value the person left as it
    // was then follows the list.
    Json _listed = Json::object();
    Shown _base;
    bool _gone = false;
    // What the group holds outside what the page offers: members not in the point list, and
    // targets outside the members offered (the tile may read a point outside the group).
    QStringList _keptMembers;
    QString _heldTemp;
    QString _heldValue;
    TextProvider* _name = nullptr;
    TextProvider* _icon = nullptr;
    ListProvider* _selection = nullptr;
    TextProvider* _tempTarg = nullptr;
    TextProvider* _valueTarg = nullptr;
};

} // namespace kestil
