/*
 * Runs the login to one controller and gives the rest of the app its state. The current
 * ConnectionState object decides what a frame means; its signals ask this class to open links,
 * close them, accept a login or log out. connectController() opens a LAN link and, for a cloud
 * controller, a relay link, both feeding one FrameStream whose frames go to _dispatch(). The first
 * login accepted picks the link that is used. setState() is the one way from state to state, and
 * it ends in setLoginStatus(), which wakes the coroutines waiting for the login's end.
 */
#include "KestilLib/kestil_controller.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/connection_state.h"
#include "KestilLib/controller_host.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/kestil_websocket.h"
#include "KestilLib/list_models.h"
#include "KestilLib/state_provider.h"

#include <QPointer>

namespace kestil {

// The initialisers build on each other: _api takes the channel, the operation groups take _api,
// and _rooms takes _files. Members are initialised in the order the class declares them, so that
// order must keep each one after what it uses.
KestilController::KestilController(ControllerHost* host, const Json& record, QObject* parent)
    : ControllerApi(parent), _host(host), _macaddr(json::text(record, "macaddr")),
      _ipaddr(json::text(record, "ipaddr")), _model(json::text(record, "model")),
      _version(json::text(record, "version")), _name(json::text(record, "name")),
      _cloud(json::flag(record, "cloud")), _url(json::text(record, "url")),
      _loginStatus(new TextProvider(QStringLiteral("logout"), this)),
      _channel(std::make_unique<LinkChannel>()), _api(std::make_unique<ApiImpl>(_channel.get())),
      _points(*_api), _programs(*_api), _reports(*_api), _accounts(*_api, _user), _files(*_api),
      _rooms(*_api, _files), _state(std::make_unique<StateLogout>(connectionParts())),
      _loginDeadline(new QTimer(this))
{
    follow(_state.get());
    _loginDeadline->setSingleShot(true);
    // The deadline acts only while someone waits for a login. The logout it starts changes the
    // status to "logout", which answers those waiters with false.
    connect(_loginDeadline, &QTimer::timeout, this, [this] {
        if (!_loginWaiters.empty())
            logout(QStringLiteral("connection_timeout"));
    });
    connect(_api.get(), &ApiImpl::pointsChanged, this, &KestilController::pointsChanged);
    connect(_api.get(), &ApiImpl::pointListReadChanged, this,
            &KestilController::pointListReadChanged);
    connect(_api.get(), &ApiImpl::sceneListReadChanged, this,
            &KestilController::sceneListReadChanged);
    connect(_api.get(), &ApiImpl::groupsChanged, this, &KestilController::groupsChanged);
    connect(_api.get(), &ApiImpl::scenesChanged, this, &KestilController::scenesChanged);
    connect(_channel.get(), &LinkChannel::unanswered, this, &KestilController::takeUnanswered);
    connect(_api.get(), &ApiImpl::groupsListed, this,
            [this](const QStringList& ids) { Q_EMIT recordsListed(QStringLiteral("group"), ids); });
    connect(_api.get(), &ApiImpl::scenesListed, this,
            [this](const QStringList& ids) { Q_EMIT recordsListed(QStringLiteral("scene"), ids); });
    connect(this, &KestilController::loginStatusChanged, this, [this](const QString& status) {
        // The person's login reads the rooms on the login page; every login after it, the
        // app's own, reads them here, as another client may have changed them meanwhile.
        if (status == QLatin1String("login"))
            readRoomsAgain();
    });
    // Whoever read the rooms, every page showing them follows.
    _rooms.onRoomsShown([this] { Q_EMIT roomsChanged(); });
    _rooms.onReadingChanged([this] { Q_EMIT roomsReadingChanged(); });
}

void KestilController::takeUnanswered(const QString& command)
{
    Q_EMIT requestUnanswered(command);
}

QCoro::Task<void> KestilController::readRoomsAgain()
{
    // Whichever page is open, the rooms are read once, here; the read tells the pages.
    try {
        co_await _rooms.readAgainIfDue();
    } catch (const ReplyTimeoutError&) {
        // Read again at the next login, unless no read was answered twice in a row.
    }
}

// The deletion's task is passed on to deleted(), which awaits it and announces the result, so
// groups and scenes share one path and differ only in the kind text.
QCoro::Task<bool> KestilController::deleteGroup(QString id)
{
    return deleted(QStringLiteral("group"), id, _points.deleteGroup(id));
}

QCoro::Task<bool> KestilController::deleteScene(QString id)
{
    return deleted(QStringLiteral("scene"), id, _points.deleteScene(id));
}

QCoro::Task<bool> KestilController::deleted(QString kind, QString id, QCoro::Task<bool> deletion)
{
    // The controller can be destroyed while the deletion is awaited. The signal is then skipped,
    // but the caller still gets the result, which lives in the coroutine and not in this object.
    QPointer<KestilController> self(this);
    const bool done = co_await std::move(deletion);
    if (done && self)
        Q_EMIT recordDeleted(kind, id);
    co_return done;
}

KestilController::~KestilController()
{
    // The links and the stream are shut before the state is retired, in the same order as in
    // closeConnection().
    _channel->disposeLinks();
    if (_frameStream) {
        _frameStream->close();
        _frameStream->deleteLater();
    }
    _state->retire();
    // A login still waiting learns that this controller is gone.
    for (const auto& waiter : _loginWaiters)
        waiter->fireLater(false);
}

// The credentials are stored first because connectController() reads them from the members at
// every attempt. Outside the logged-out state no new attempt starts here: the new values serve the
// next connection, and the caller joins the wait for the next login end.
QCoro::Task<bool> KestilController::login(QString user, QString passwd)
{
    _user = std::move(user);
    _passwd = std::move(passwd);
    _uuid = _host->uuid();
    if (dynamic_cast<StateLogout*>(_state.get())) {
        auto state = std::make_unique<StateLoggingin>(connectionParts(), 3);
        StateLoggingin* loggingIn = state.get();
        // The state is installed before its attempt starts, so that its signals are already
        // connected when it asks for a connection.
        setState(std::move(state));
        loggingIn->startAttempt();
    }
    // Only changes count: a status that already reads "login" waits for the next change.
    co_return co_await nextLoginEnd();
}

// Unlike login(), this accepts the present status as an answer: "login" gives true and "logout"
// false at once, and only "waiting" waits.
QCoro::Task<bool> KestilController::loginSettled()
{
    const QString status = loginStatus();
    if (status != QLatin1String("waiting"))
        co_return status == QLatin1String("login");
    co_return co_await nextLoginEnd();
}

// Adds a one-shot signal to the waiters and suspends until setLoginStatus() or the destructor
// fires it.
QCoro::Task<bool> KestilController::nextLoginEnd()
{
    auto waiter = std::make_shared<JsonSignal>();
    _loginWaiters.push_back(waiter);
    // All waiters share one deadline, and a later one does not extend it: with the default 60 s, a
    // caller joining after 20 s waits at most 40 s more. While the status reads "login" no
    // deadline starts, as its timeout would log out a working session.
    if (loginStatus() != QLatin1String("login") && !_loginDeadline->isActive())
        _loginDeadline->start(kestilConfig().loginTimeout);
    const Json result = co_await qCoro(waiter.get(), &JsonSignal::fired);
    co_return result == true;
}

// Ends the session from any state. When already logged out it only records the reason, and the
// status call at the end changes nothing.
void KestilController::logout(const QString& message)
{
    _host->setLogoutReason(message);
    KLOG_LINK() << "REASON " + message;
    ConnectionState* state = _state.get();
    const bool loggedIn = dynamic_cast<StateReady*>(state) || dynamic_cast<StatePreparing*>(state);
    // The controller is told before the links are closed, since nothing can be sent afterwards. An
    // attempt still logging in has no session to end, so it is only closed.
    if (loggedIn)
        _channel->send(Json::array({"logout"}));
    if (loggedIn || dynamic_cast<StateLoggingin*>(state)) {
        closeConnection();
        setState(std::make_unique<StateLogout>(connectionParts()));
    }
    setLoginStatus(_state->name());
}

// The way out when a state asks for the logout. The signal comes after logout(), so its listeners
// already read the status "logout"; a direct logout() does not send it.
void KestilController::endLogin(const QString& reason)
{
    logout(reason);
    Q_EMIT loginEnded();
}

// Closes the links but leaves state and status alone, so a state can ask for this and still go on
// to another attempt. An empty message keeps the logout reason set before.
void KestilController::closeConnection(const QString& message)
{
    KLOG_LINK() << "LOGOUT " + message;
    if (!message.isEmpty())
        _host->setLogoutReason(message);
    _channel->disposeLinks();
    if (_frameStream) {
        _frameStream->close();
        // Deleted later, not at once, because the stream may be delivering the very frame that led
        // to the close.
        _frameStream->deleteLater();
        _frameStream = nullptr;
    }
}

void KestilController::connectController()
{
    if (_frameStream) {
        _frameStream->close();
        _frameStream->deleteLater();
    }
    // A new attempt never leaves the previous attempt's sockets open.
    _channel->disposeLinks();
    // Both links write into this one stream, so _dispatch() sees their frames in the same way
    // whichever link they came by.
    _frameStream = new FrameStream([this](const Json& frame) { _dispatch(frame); }, this);

    const auto local = std::make_shared<WsLocal>(_frameStream, _macaddr, _ipaddr, _model, _host);
    _channel->setLocalLink(local);
    // Without the cloud the LAN link is the only one of the attempt.
    if (!_cloud)
        local->setPriority(true);
    local->connect(_user, _passwd, _uuid);
    if (_cloud) {
        const auto cloud =
            std::make_shared<WsCloud>(_frameStream, local, _url, _model, hwKey(), _host);
        _channel->setCloudLink(cloud);
        cloud->connect(_user, _passwd, _uuid);
    }
}

// Takes a frame whose third item is a list with the login payload second. It stores what the
// payload says about controller, account, time and unit, and then chooses the link.
void KestilController::loggedin(const Json& frame)
{
    // LAN and relay links can both log in during one attempt; the first one wins and the later
    // login is ignored.
    if (_channel->hasActiveLink())
        return;
    const Json payload = frame[2][1];
    ControllerInfoUpdate update;
    update.model = json::field(payload, "model");
    update.version = json::field(payload, "ver");
    update.name = json::field(payload, "name");
    updateControllerInfo(update);

    _api->setAccountInfo(payload);
    _host->setDateTime(json::field(payload, "time"));
    if (const Json& unit = json::field(payload, "temp_unit"); unit.is_string())
        _host->setTempUnit(json::text(unit));

    // The second item of a frame tells the way it came: null for the LAN, anything else for the
    // relay.
    const bool cloud = !frame[1].is_null();
    KLOG_LINK() << (cloud ? "Login through cloud" : "Login through LAN");
    // The link is chosen last, when the account and controller details are already in place.
    _channel->useLink(cloud);
}

// Uses the keys the constructor reads, so the record can be used to build a controller again. The
// login's name and password are not part of it.
Json KestilController::controllerInfo() const
{
    return Json{{"macaddr", _macaddr.toStdString()},
                {"ipaddr", _ipaddr.toStdString()},
                {"name", _name.toStdString()},
                {"model", _model.toStdString()},
                {"appVer", kAppVersion},
                {"version", _version.toStdString()},
                {"cloud", _cloud},
                {"url", _url.toStdString()}};
}

// A partial update: a member that is not a string (for "cloud", not a boolean) keeps the old
// value, while an empty string replaces it. The host gets the whole record each time, even when
// nothing changed.
void KestilController::updateControllerInfo(const ControllerInfoUpdate& update)
{
    const auto apply = [](const Json& value, QString& field) {
        if (value.is_string())
            field = QString::fromStdString(value.get<std::string>());
    };
    apply(update.ipaddr, _ipaddr);
    apply(update.model, _model);
    apply(update.version, _version);
    apply(update.name, _name);
    apply(update.url, _url);
    if (update.cloud.is_boolean())
        _cloud = update.cloud.get<bool>();
    _host->updateControllerInfo(controllerInfo());
}

QString KestilController::hwKey() const
{
    return cloudClientKey(_macaddr);
}

// This and the next questions about the account are answered by _api, which loggedin() hands the
// payload of each accepted login.
QString KestilController::accountClass() const
{
    return _api->accountClass();
}

QString KestilController::accountId() const
{
    return _api->accountId();
}

bool KestilController::isAvailable(const QString& key) const
{
    return _api->isAvailable(key);
}

bool KestilController::allowModeOp() const
{
    return _api->allowModeOp();
}

bool KestilController::allowSpOp() const
{
    return _api->allowSpOp();
}

// Takes every frame of the stream. A frame needs at least three items, the third a list that
// starts with the command's name, such as [x, null, ["ip_update", address]]; others are dropped
// without a print.
void KestilController::_dispatch(const Json& frame)
{
    if (!frame.is_array() || frame.size() < 3 || !frame[2].is_array() || frame[2].empty() ||
        !frame[2][0].is_string())
        return;
    // Handled before the state sees it, so a new address is taken in during a login too. If the
    // address is missing, the null value leaves the old one in place.
    if (frame[2][0] == "ip_update") {
        ControllerInfoUpdate update;
        update.ipaddr = frame[2].size() > 1 ? frame[2][1] : Json();
        updateControllerInfo(update);
        return;
    }
    // A null answer means the current state stays.
    if (auto next = _state->dispatch(frame)) {
        // Only a refused login leads from a frame straight to the logged-out state.
        const bool refused = dynamic_cast<StateLogout*>(next.get()) != nullptr;
        // The switch comes before the signal, so listeners of loginEnded find the status already
        // at "logout". The kind of state is tested first because the move empties the pointer.
        setState(std::move(next));
        if (refused)
            Q_EMIT loginEnded();
    }
}

// Connects a state's requests to this controller. Each new state object needs it once, from the
// constructor or setState(); without it the state could ask for a link and nobody would open one.
void KestilController::follow(ConnectionState* state)
{
    connect(state, &ConnectionState::reconnectDue, this, &KestilController::connectController);
    connect(state, &ConnectionState::closeRequested, this, &KestilController::closeConnection);
    connect(state, &ConnectionState::logoutRequested, this, &KestilController::endLogin);
    connect(state, &ConnectionState::loginAccepted, this, &KestilController::loggedin);
    connect(state, &ConnectionState::controllerInfoReceived, this,
            &KestilController::updateControllerInfo);
}

// Replaces the state in a fixed order: the new one is installed and connected, the channel is
// opened or shut for requests, pending replies are given up, and the old one is retired.
void KestilController::setState(std::unique_ptr<ConnectionState> state)
{
    std::unique_ptr<ConnectionState> old = std::exchange(_state, std::move(state));
    follow(_state.get());
    _channel->setOpen(_state->name() == QLatin1String("login"));
    // Requests of the state that ends get no answer: they end as unanswered, not refused.
    _channel->abandonPendingReplies();
    if (old) {
        old->retire();
        // The old state may still be on the stack (a logout from inside its own dispatch).
        old.release()->deleteLater();
    }
    // The status comes last because its listeners run at once: readRoomsAgain() starts from it and
    // needs the new state and an open channel.
    setLoginStatus(_state->name());
}

QString KestilController::loginStatus() const
{
    return _loginStatus->get();
}

// Announces a real change only; setting the same status again neither sends a signal nor wakes a
// waiter. "waiting" is announced too, but leaves waiters and deadline running.
void KestilController::setLoginStatus(const QString& status)
{
    if (status == loginStatus())
        return;
    _loginStatus->set(status);
    Q_EMIT loginStatusChanged(status);
    if (status == QLatin1String("login") || status == QLatin1String("logout")) {
        _loginDeadline->stop();
        // The list is emptied before the waiters are fired, so each is answered once and later
        // callers start a new list. They resume from the event loop, after the present state
        // change is complete.
        for (const auto& waiter : std::exchange(_loginWaiters, {}))
            waiter->fireLater(status == QLatin1String("login"));
    }
}

QCoro::Task<QString> KestilController::changePassword(QString name, QString passwd)
{
    QPointer<KestilController> self(this);
    // The password is copied here, not moved, because it is needed again after the reply.
    const QString result = co_await _accounts.changePassword(std::move(name), passwd);
    if (self && result == QLatin1String("OK"))
        self->keepOwnPassword(passwd);
    co_return result;
}

QCoro::Task<QString> KestilController::modifyAccount(QString id, QString name,
                                                     std::optional<QString> passwd,
                                                     std::optional<Json> accountClass, Json auth,
                                                     bool notify, bool mailAlert, Json mailAddr,
                                                     QString lang, Json held)
{
    // Worked out before the call below moves name and passwd away. It stays empty for another
    // account, and also when the own account is changed without a new password.
    QPointer<KestilController> self(this);
    // Names are unique on the controller, so the login's name is the login's account.
    const std::optional<QString> ownPasswd = name == _user ? passwd : std::nullopt;
    const QString result = co_await _accounts.modifyAccount(
        std::move(id), std::move(name), std::move(passwd), std::move(accountClass), std::move(auth),
        notify, mailAlert, std::move(mailAddr), std::move(lang), std::move(held));
    if (self && ownPasswd && result == QLatin1String("OK"))
        self->keepOwnPassword(*ownPasswd);
    co_return result;
}

// Without this, the next automatic reconnect would send the old password, as connectController()
// reads _passwd. The host gets the new one for its own login record.
void KestilController::keepOwnPassword(const QString& passwd)
{
    _passwd = passwd;
    _host->updateLoginInfo(_user, passwd);
}

} // namespace kestil

namespace kestil {

// The models are the store's children: they go with it, after its holders.
PointListModel* KestilController::pointListModel()
{
    // Built at the first request; later calls return the same model, so all its users share one.
    // The group and scene models below work alike.
    if (!_pointListModel)
        _pointListModel = new PointListModel(_api.get(), _api.get());
    return _pointListModel;
}

GroupListModel* KestilController::groupListModel()
{
    if (!_groupListModel)
        _groupListModel = new GroupListModel(_api.get(), _api.get());
    return _groupListModel;
}

SceneListModel* KestilController::sceneListModel()
{
    if (!_sceneListModel)
        _sceneListModel = new SceneListModel(_api.get(), _api.get());
    return _sceneListModel;
}

} // namespace kestil
