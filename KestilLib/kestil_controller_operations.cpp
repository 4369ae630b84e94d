// The controller operations of programs, reports, accounts, firmware, files, IR points,
// rooms and group editing: each hands its arguments to the ApiImpl operation of the same name
// (ApiImpl spells a few differently) and returns its result.
#include "api_impl.h"
#include "controller_host.h"
#include "kestil_controller.h"

#include <QPointer>

namespace kestil {

// Passes controller operations on to the ApiImpl held in _api and adds almost no logic of its own.
// A typical method is a coroutine that starts the ApiImpl task, suspends until it finishes, and
// hands the value, or an exception thrown in it, to whoever awaits the wrapper. Nothing here looks
// at the login state or validates arguments first. changePassword differs: it inspects the result
// and then updates the controller's own password and the host's login info, so it must check that
// the controller still exists after the wait. The two room getters at the end are plain
// synchronous reads.
QCoro::Task<Json> KestilController::getScheduleSettings()
{
    co_return co_await _api->getScheduleSettings();
}

// The parameters are taken by value on purpose: they live in the coroutine frame, so a caller's
// temporaries may end while the request is still waiting. With reference parameters the coroutine
// could resume on dangling data.
QCoro::Task<Json> KestilController::addScheduleProgram(QString name, Json target, Json action)
{
    // Each argument is moved on once and is unspecified afterwards, so code added after the
    // co_await must not read name, target or action again. changePassword shows the alternative:
    // it copies the one argument it still needs.
    co_return co_await _api->addScheduleProgram(std::move(name), std::move(target),
                                                std::move(action));
}

// id and name are neighbouring QStrings, so a swapped call compiles and goes out with the two
// exchanged. The same holds for the other modify operations that start with id and name.
QCoro::Task<bool> KestilController::modifyScheduleProgram(QString id, QString name, bool exec,
                                                          Json target, Json action)
{
    co_return co_await _api->modifyScheduleProgram(std::move(id), std::move(name), exec,
                                                   std::move(target), std::move(action));
}

QCoro::Task<bool> KestilController::deleteScheduleProgram(QString id)
{
    co_return co_await _api->deleteScheduleProgram(std::move(id));
}

// Carries only the id and the flag, so a caller can switch a program without having its target or
// action at hand; modifyScheduleProgram needs them all.
QCoro::Task<bool> KestilController::enableScheduleProgram(QString id, bool enable)
{
    co_return co_await _api->enableScheduleProgram(std::move(id), enable);
}

// The add operations for programs and actions return the Json reply of ApiImpl unchanged, while
// modify, delete and enable return a bool. A caller has to interpret that Json itself.
QCoro::Task<Json> KestilController::addActions(Json action)
{
    co_return co_await _api->addActions(std::move(action));
}

QCoro::Task<bool> KestilController::modifyActions(QString id, Json action)
{
    co_return co_await _api->modifyActions(std::move(id), std::move(action));
}

QCoro::Task<bool> KestilController::deleteActions(QString id)
{
    co_return co_await _api->deleteActions(std::move(id));
}

// The ApiImpl counterpart is called getInterlockSettings, so a search for this method's name does
// not lead to it.
QCoro::Task<Json> KestilController::getInterlockProgram()
{
    co_return co_await _api->getInterlockSettings();
}

// name and execCondition are both strings, and duration, condition and action are all Json, so the
// compiler cannot catch an exchange within either group.
QCoro::Task<Json> KestilController::addInterlockProgram(QString name, QString execCondition,
                                                        Json duration, Json condition, Json action)
{
    co_return co_await _api->addInterlockProgram(std::move(name), std::move(execCondition),
                                                 std::move(duration), std::move(condition),
                                                 std::move(action));
}

QCoro::Task<bool> KestilController::modifyInterlockProgram(QString id, QString name, bool exec,
                                                           QString execCondition, Json duration,
                                                           Json condition, Json action)
{
    co_return co_await _api->modifyInterlockProgram(std::move(id), std::move(name), exec,
                                                    std::move(execCondition), std::move(duration),
                                                    std::move(condition), std::move(action));
}

QCoro::Task<bool> KestilController::deleteInterlockProgram(QString id)
{
    co_return co_await _api->deleteInterlockProgram(std::move(id));
}

QCoro::Task<bool> KestilController::enableInterlockProgram(QString id, bool enable)
{
    co_return co_await _api->enableInterlockProgram(std::move(id), enable);
}

// Two spellings meet here: Changeover in this class and ChangeOver in ApiImpl, where this one also
// ends in Settings instead of Programs. Renaming on one side means changing these forwarding calls
// too.
QCoro::Task<Json> KestilController::getChangeoverPrograms()
{
    co_return co_await _api->getChangeOverSettings();
}

QCoro::Task<Json> KestilController::addChangeoverProgram(QString name, QString mode, Json points,
                                                         Json target, bool heatOverride,
                                                         Json weight)
{
    co_return co_await _api->addChangeOverProgram(std::move(name), std::move(mode),
                                                  std::move(points), std::move(target),
                                                  heatOverride, std::move(weight));
}

// The two bools stand far apart: enable is third and heatOverride is seventh. Exchanging them
// still compiles.
QCoro::Task<bool> KestilController::modifyChangeoverProgram(QString id, QString name, bool enable,
                                                            QString mode, Json points, Json target,
                                                            bool heatOverride, Json weight)
{
    co_return co_await _api->modifyChangeOverProgram(
        std::move(id), std::move(name), enable, std::move(mode), std::move(points),
        std::move(target), heatOverride, std::move(weight));
}

QCoro::Task<bool> KestilController::deleteChangeoverProgram(QString id)
{
    co_return co_await _api->deleteChangeOverProgram(std::move(id));
}

QCoro::Task<bool> KestilController::enableChangeoverProgram(QString id, bool enable)
{
    co_return co_await _api->enableChangeOverProgram(std::move(id), enable);
}

// Returns only a bool, unlike addScheduleProgram, so the caller does not get an id for the new
// group from this call.
QCoro::Task<bool> KestilController::addGroup(QString name, QString icon, Json mp, QString tempTarg,
                                             QString valueTarg)
{
    co_return co_await _api->addGroup(std::move(name), std::move(icon), std::move(mp),
                                      std::move(tempTarg), std::move(valueTarg));
}

QCoro::Task<bool> KestilController::modifyGroup(QString id, QString name, QString icon, Json mp,
                                                QString tempTarg, QString valueTarg)
{
    co_return co_await _api->modifyGroup(std::move(id), std::move(name), std::move(icon),
                                         std::move(mp), std::move(tempTarg), std::move(valueTarg));
}

QCoro::Task<bool> KestilController::deleteGroup(QString id)
{
    co_return co_await _api->deleteGroup(std::move(id));
}

QCoro::Task<Json> KestilController::getPointListTrend()
{
    co_return co_await _api->getPointListTrend();
}

// Ten ints in a row, in two runs of five with the same order: fy, fm, fd, fh, fmin, then ty, tm,
// td, th, tmin. Their order is the only thing that tells them apart, and no range is checked here.
QCoro::Task<Json> KestilController::getTrendData(int fy, int fm, int fd, int fh, int fmin, int ty,
                                                 int tm, int td, int th, int tmin, Json points)
{
    co_return co_await _api->getTrendData(fy, fm, fd, fh, fmin, ty, tm, td, th, tmin,
                                          std::move(points));
}

QCoro::Task<Json> KestilController::getDailyEnergyData(int year, int month, int day, Json points)
{
    co_return co_await _api->getDailyEnergyData(year, month, day, std::move(points));
}

// The year and month of one pair come before those of the other. A call with 2024, 3, 2025, 4
// gives fy 2024, fm 3, ty 2025, tm 4; grouping the years first, as 2024, 2025, 3, 4, would compile
// and send 2025 as fm.
QCoro::Task<Json> KestilController::getMonthlyEnergyData(int fy, int fm, int ty, int tm,
                                                         Json points)
{
    co_return co_await _api->getMonthlyEnergyData(fy, fm, ty, tm, std::move(points));
}

QCoro::Task<Json> KestilController::getYearlyEnergyData(int fy, int ty, Json points)
{
    co_return co_await _api->getYearlyEnergyData(fy, ty, std::move(points));
}

QCoro::Task<Json> KestilController::getTotalOpTime(Json points)
{
    co_return co_await _api->getTotalOpTime(std::move(points));
}

QCoro::Task<Json> KestilController::getDailyOpReportData(int year, int month, int day, Json points)
{
    co_return co_await _api->getDailyOpReportData(year, month, day, std::move(points));
}

QCoro::Task<Json> KestilController::getMonthlyOpReportData(int fy, int fm, int ty, int tm,
                                                           Json points)
{
    co_return co_await _api->getMonthlyOpReportData(fy, fm, ty, tm, std::move(points));
}

QCoro::Task<Json> KestilController::getYearlyOpReportData(int fy, int ty, Json points)
{
    co_return co_await _api->getYearlyOpReportData(fy, ty, std::move(points));
}

// The error reports take no points argument, unlike the energy and operation reports, so a caller
// cannot narrow them to chosen points through this call.
QCoro::Task<Json> KestilController::getErrReportDailyData(int year, int month, int day)
{
    co_return co_await _api->getErrReportDailyData(year, month, day);
}

QCoro::Task<Json> KestilController::getErrReportMonthlyData(int fy, int fm, int ty, int tm)
{
    co_return co_await _api->getErrReportMonthlyData(fy, fm, ty, tm);
}

QCoro::Task<Json> KestilController::readHistory(int year, int month, int day)
{
    co_return co_await _api->readHistory(year, month, day);
}

QCoro::Task<Json> KestilController::getAccountList()
{
    co_return co_await _api->getAccountList();
}

// The bools come in two pairs around points: spProh, modeProh before it and notify, mailAlert
// after it. Passing true, false for the first pair sets spProh and leaves modeProh clear.
QCoro::Task<QString> KestilController::addAccount(QString name, QString passwd,
                                                  QString accountClass, bool spProh, bool modeProh,
                                                  Json points, bool notify, bool mailAlert,
                                                  Json mailAddr, QString lang)
{
    co_return co_await _api->addAccount(std::move(name), std::move(passwd), std::move(accountClass),
                                        spProh, modeProh, std::move(points), notify, mailAlert,
                                        std::move(mailAddr), std::move(lang));
}

// passwd is forwarded as an optional, so nullopt and an empty string stay distinct on the way to
// ApiImpl.
QCoro::Task<QString> KestilController::modifyAccount(QString id, QString name,
                                                     std::optional<QString> passwd,
                                                     QString accountClass, bool spProh,
                                                     bool modeProh, Json points, bool notify,
                                                     bool mailAlert, Json mailAddr, QString lang)
{
    co_return co_await _api->modifyAccount(
        std::move(id), std::move(name), std::move(passwd), std::move(accountClass), spProh,
        modeProh, std::move(points), notify, mailAlert, std::move(mailAddr), std::move(lang));
}

// Takes the account's name, whereas modifyAccount also takes an id. Both are QStrings, so passing
// an id here would compile.
QCoro::Task<QString> KestilController::deleteAccount(QString name)
{
    co_return co_await _api->deleteAccount(std::move(name));
}

QCoro::Task<bool> KestilController::update()
{
    co_return co_await _api->update();
}

QCoro::Task<bool> KestilController::isLatest()
{
    co_return co_await _api->isLatest();
}

QCoro::Task<QString> KestilController::checkUpdate()
{
    co_return co_await _api->checkUpdate();
}

QCoro::Task<Json> KestilController::readJsonFile(QString name)
{
    co_return co_await _api->readJsonFile(std::move(name));
}

QCoro::Task<Json> KestilController::addIrPoint(Json record)
{
    co_return co_await _api->addIrPoint(std::move(record));
}

// The id travels beside the record as its own argument; nothing here compares it with an id the
// record may contain.
QCoro::Task<bool> KestilController::modifyIrPoint(QString id, Json record)
{
    co_return co_await _api->modifyIrPoint(std::move(id), std::move(record));
}

// Await this to load the rooms; roomIaqList and roomIaqData do not wait and give what ApiImpl
// holds at the moment of the call.
QCoro::Task<QStringList> KestilController::loadRoomIaqData()
{
    co_return co_await _api->loadRoomIaqData();
}

QCoro::Task<RoomChange> KestilController::addRoomIaq(QString name, Json data)
{
    co_return co_await _api->addRoomIaq(std::move(name), std::move(data));
}

QCoro::Task<RoomChange> KestilController::modifyRoomIaq(QString id, QString name, Json data)
{
    co_return co_await _api->modifyRoomIaq(std::move(id), std::move(name), std::move(data));
}

QCoro::Task<RoomChange> KestilController::deleteRoomIaq(QString id)
{
    co_return co_await _api->deleteRoomIaq(std::move(id));
}

QCoro::Task<QString> KestilController::changePassword(QString name, QString passwd)
{
    // The controller can be destroyed while the request is pending, and the coroutine frame may
    // outlive it. The QPointer becomes null in that case, whereas a bare this would dangle.
    QPointer<KestilController> self(this);
    // passwd is copied here, not moved, because it is stored below once the reply is in. If the
    // await throws, the lines after it do not run and the old password stays in place.
    const QString result = co_await _api->changePassword(std::move(name), passwd);
    // self is tested first, before any member is touched. Any result other than the exact text OK
    // leaves both the held password and the host's login info as they were.
    if (self && result == QLatin1String("OK")) {
        _passwd = passwd;
        // Runs together with the assignment above so that the held password and the host's login
        // info do not drift apart.
        _host->updateLoginInfo(_user, passwd);
    }
    // result lives in the coroutine frame, so it can be returned even when the controller is gone.
    co_return result;
}

QStringList KestilController::roomIaqList() const
{
    return _api->roomIaqList();
}

// The caller shares ownership, so the Json stays alive as long as the pointer is kept, even if
// ApiImpl drops its own. A write through it is seen by the other holders of the same object.
std::shared_ptr<Json> KestilController::roomIaqData(const QString& id) const
{
    return _api->roomIaqData(id);
}

} // namespace kestil
