#pragma once
// The base of the program lists (schedules, interlocks, changeover groups): the reload tick and
// the request that watches it, the records of the last answer as rows with enable switches, and
// the editor opened for a new record or a row. Each kind says what it reads, where its records
// sit in the answer, which field enables a record, how it enables one and which editor it opens.

#include "KestilLib/list_models.h"
#include "KestilLib/state_provider.h"
#include "KestilWidget/automation/reloading_page.h"
#include "KestilWidget/automation/shared_json.h"
#include "KestilWidget/shell/routes.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestil {

class KestilController;

struct ProgramKind
{
    // The command word of the kind's requests ("schedule", "interlock", "changeover"): one of
    // them unanswered makes the list read again at the next login.
    QString command;
    // The read; its answer is what the page holds and what its editor receives, nullopt when
    // none was taken (refused, or an answer it cannot take).
    std::function<QCoro::Task<std::optional<Json>>(KestilController&)> read;
    // The key of the records in the answer; empty: the answer itself is the record map.
    std::string recordsKey;
    // The record's enable flag ("exec", "enable").
    std::string enableField;
    std::function<QCoro::Task<bool>(KestilController&, QString id, bool on)> enable;
    // The editor with the held answer, the reload tick and the record's id (empty: a new one).
    std::function<Route(SharedJson* held, StateProvider* tick, const QString& id)> editor;
};

class ProgramListPage : public kestil::ReloadingPage
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the program list pages")
    // "loading", "failed" (not read: no answer in time, refused, or an answer it cannot take;
    // the rows of the last answer stay) or "loaded".
    Q_PROPERTY(QString listState READ listState NOTIFY listStateChanged)
    // The word of a failed read: not sent, or not read.
    Q_PROPERTY(QString failureWord READ failureWord NOTIFY listStateChanged)
    Q_PROPERTY(kestil::ProgramListModel* rows READ rows CONSTANT)
    Q_PROPERTY(kestil::FutureProvider* request READ request CONSTANT)

public:
    ProgramListPage(const QString& title, ProgramKind kind, QQuickItem* parent);

    QString listState() const;
    QString failureWord() const;
    ProgramListModel* rows() const { return _rows; }
    FutureProvider* request() const { return _request; }
    SharedJson* held() const { return _held; }

    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int row);
    // A row's switch moved to `on`.
    Q_INVOKABLE void setEnabled(int row, bool on);
    QCoro::Task<void> enableTask(QString id, bool on);

Q_SIGNALS:
    void listStateChanged();
    // A refused or unanswered enable: the switch of that record shows what the map holds again.
    void switchBack(const QString& programId, bool enabled);

private:
    // The end of an enable: the map holds a confirmed value; any other end puts the switch back,
    // and one that may have been carried out, or was never sent, says so.
    QCoro::Task<void> switchEnded(QString id, bool on, std::shared_ptr<Json> map,
                                  std::optional<bool> confirmed);
    void takeAnswer();
    // The record map inside an answer; null when the answer holds none.
    const Json* recordsIn(const Json& answer) const;
    Json* recordsIn(Json& answer) const;
    bool storedEnable(const QString& id) const;

    ProgramKind _kind;
    SharedJson* _held;
    ProgramListModel* _rows;
    FutureProvider* _request;
    // Its word is up: switches whose answers the same lost link took say nothing more.
    bool _tellingSwitch = false;
};

} // namespace kestil
