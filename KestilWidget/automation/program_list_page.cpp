#include "KestilWidget/automation/program_list_page.h"

#include "KestilLib/failure_word.h"
#include "KestilLib/kestil_controller.h"
#include "KestilWidget/shell/conf_dialog.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/unanswered_watch.h"

#include <QPointer>

namespace kestil {

namespace {

QCoro::Task<QVariant> heldAnswer(QPointer<KestilController> controller,
                                 QCoro::Task<std::optional<Json>> read)
{
    std::optional<Json> answer = co_await std::move(read);
    // Refused, or an answer it could not take: not read, which is no empty list.
    if (!answer)
        throwNotRead(controller);
    co_return QVariant::fromValue(std::make_shared<Json>(std::move(*answer)));
}

} // namespace

ProgramListPage::ProgramListPage(const QString& title, ProgramKind kind, QQuickItem* parent)
    : ReloadingPage(title, parent), _kind(std::move(kind)), _held(new SharedJson(this)),
      _rows(new ProgramListModel(this)), _request(new FutureProvider(this))
{
    const auto read = _kind.read;
    _request->setProducer([read] {
        KestilController* controller = currentController();
        // Logged out nothing is asked: an empty answer would read as no programs.
        requireLogin(controller);
        return heldAnswer(controller, read(*controller));
    });
    _request->watch(reload());
    connect(_request, &StateProvider::valueChanged, this, &ProgramListPage::takeAnswer);
    connect(_request, &FutureProvider::loadingChanged, this, &ProgramListPage::listStateChanged);
    connect(_request, &FutureProvider::errorChanged, this, &ProgramListPage::listStateChanged);
    _request->run();
    new UnansweredWatch(
        {_kind.command}, pageRead(_request), [this] { bumpReloadTick(*reload()); }, this);
}

QString ProgramListPage::listState() const
{
    if (_request->loading())
        return QStringLiteral("loading");
    return _request->error().isEmpty() ? QStringLiteral("loaded") : QStringLiteral("failed");
}

QString ProgramListPage::failureWord() const
{
    return readFailureWordKey(_request->error());
}

void ProgramListPage::takeAnswer()
{
    _held->set(_request->value().value<std::shared_ptr<Json>>());
    const Json* records = recordsIn(*_held->json());
    _rows->setRecords(records ? *records : Json::object(), _kind.enableField);
}

const Json* ProgramListPage::recordsIn(const Json& answer) const
{
    if (_kind.recordsKey.empty())
        return answer.is_object() ? &answer : nullptr;
    const auto it = answer.is_object() ? answer.find(_kind.recordsKey) : answer.end();
    return it != answer.end() && it->is_object() ? &*it : nullptr;
}

Json* ProgramListPage::recordsIn(Json& answer) const
{
    return const_cast<Json*>(recordsIn(std::as_const(answer)));
}

bool ProgramListPage::storedEnable(const QString& id) const
{
    const Json* records = recordsIn(*_held->json());
    const auto it = records ? records->find(id.toStdString()) : Json::const_iterator();
    if (!records || it == records->end() || !it->is_object())
        return false;
    return json::flag(*it, _kind.enableField.c_str());
}

void ProgramListPage::add()
{
    Navigator::instance().push(_kind.editor(_held, reload(), QString()));
}

void ProgramListPage::edit(int row)
{
    const QString id = _rows->idAt(row);
    if (!id.isEmpty())
        Navigator::instance().push(_kind.editor(_held, reload(), id));
}

void ProgramListPage::setEnabled(int row, bool on)
{
    const QString id = _rows->idAt(row);
    if (!id.isEmpty())
        run(enableTask(id, on));
}

QCoro::Task<void> ProgramListPage::enableTask(QString id, bool on)
{
    KestilController* controller = currentController();
    // The map of this switch: a newer answer that came meanwhile has rows of its own.
    const std::shared_ptr<Json> map = _held->json();
    QCoro::Task<bool> request = controller ? _kind.enable(*controller, id, on) : ready(false);
    // Named, not made in the awaited expression: g++ 12 may destroy such a temporary twice.
    auto answered = [this, id, on, map](std::optional<bool> confirmed) {
        return switchEnded(id, on, map, confirmed);
    };
    co_await run(std::move(request), std::move(answered));
}

QCoro::Task<void> ProgramListPage::switchEnded(QString id, bool on, std::shared_ptr<Json> map,
                                               std::optional<bool> confirmed)
{
    if (confirmed.value_or(false)) {
        Json* records = recordsIn(*map);
        const std::string key = id.toStdString();
        if (records && records->contains(key) && (*records)[key].is_object())
            (*records)[key][_kind.enableField] = on;
        if (map == _held->json())
            _rows->setEnabled(_rows->rowOf(id), on);
        co_return;
    }
    if (map == _held->json())
        Q_EMIT switchBack(id, storedEnable(id));
    // Without an answer the controller may have switched it (the list read at the next login
    // shows which); a refusal says nothing beyond the switch going back, unless nothing could
    // be sent at all.
    const QString word =
        confirmed ? failureWordKey(currentController(), QString()) : lostAnswerWordKey();
    if (word.isEmpty() || _tellingSwitch)
        co_return;
    _tellingSwitch = true;
    // Throws once the page has gone: nothing of it is touched then.
    co_await ConfDialog::error(this, word);
    _tellingSwitch = false;
}

} // namespace kestil
