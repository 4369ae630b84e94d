// The controller's records of any shape, as the pages read them: the fixture's point, group,
// scene, schedule, pattern, interlock, changeover, account, file and report records with
// members retyped as the input says. The changed points, groups and scenes (and those the
// changed records name) go into a fresh current controller, as after a login; everything else
// the fake's backend serves in process, with the changed records put in for the input. Then
// pages are made without a window, each as QML makes it (its route's arguments set between
// classBegin and componentComplete), every property read and every row of its models: one way
// in, a page that reads a changed record (or a list page or tab), and what it opens for the
// changed records (a row's editor, a tile's operation page, an editor's condition), three
// pages at most. Raw frames are the frame targets' concern: here every input is records.
//
// An input is a byte choosing the way in, then a run of edits, each
//   collection, record, then pairs (member, how) down the record, then a value byte:
// `member` picks a member of the map (its high bit: a member name of the fixture's, added when
// absent) or an element of the list (one past the end appends); `how` & 7 is the new type
// (null, number, text, list, map, boolean, nested, or the member removed), & 8 goes one level
// further into that member instead (when it is a map or a list), and & 0x30 == 0x30 at the first
// level retypes the whole record. The value byte picks from a table of that type.
#include "KestilLib/api_impl.h"
#include "KestilLib/global_access.h"
#include "KestilLib/kestil_clock.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_websocket.h"
#include "KestilLib/secure_store.h"
#include "KestilWidget/automation/changeover_page_model.h"
#include "KestilWidget/automation/edit_changeover_page_model.h"
#include "KestilWidget/automation/edit_interlock_action_page_model.h"
#include "KestilWidget/automation/edit_interlock_condition_page_model.h"
#include "KestilWidget/automation/edit_interlock_page_model.h"
#include "KestilWidget/automation/edit_scene_action_page_model.h"
#include "KestilWidget/automation/edit_schedule_page_model.h"
#include "KestilWidget/automation/interlock_page_model.h"
#include "KestilWidget/automation/scene_edit_page_model.h"
#include "KestilWidget/automation/scene_page_model.h"
#include "KestilWidget/automation/scene_screen_model.h"
#include "KestilWidget/automation/schedule_action_page_model.h"
#include "KestilWidget/automation/schedule_page_model.h"
#include "KestilWidget/devices/device_setting_page_model.h"
#include "KestilWidget/devices/edit_device_page_model.h"
#include "KestilWidget/devices/edit_ir_device_page_model.h"
#include "KestilWidget/devices/ir_dev_operation_page_model.h"
#include "KestilWidget/home/dashboard_page_model.h"
#include "KestilWidget/home/edit_iaq_room_page_model.h"
#include "KestilWidget/home/edit_iaq_value_page_model.h"
#include "KestilWidget/home/group_contents_page_model.h"
#include "KestilWidget/home/group_edit_page_model.h"
#include "KestilWidget/home/group_page_model.h"
#include "KestilWidget/home/home_tiles.h"
#include "KestilWidget/home/iaq_settings_page_model.h"
#include "KestilWidget/home/room_iaq_page_model.h"
#include "KestilWidget/operation/dev_operation_page_model.h"
#include "KestilWidget/operation/group_operation_page_model.h"
#include "KestilWidget/reports/energy_management_page_model.h"
#include "KestilWidget/reports/error_report_page_model.h"
#include "KestilWidget/reports/history_filter_page_model.h"
#include "KestilWidget/reports/history_page_model.h"
#include "KestilWidget/reports/operation_report_page_model.h"
#include "KestilWidget/reports/report_page_model.h"
#include "KestilWidget/reports/trend_graph_page_model.h"
#include "KestilWidget/shell/kestil_screen.h"
#include "KestilWidget/shell/main_page_model.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/shell/routes.h"
#include "KestilWidget/shell/ui_host.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/system_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "KestilWidget/system/version_info_page_model.h"
#include "tests/fakes/fake_backend.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/home_store.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlParserStatus>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <set>

using namespace kestil;

namespace {

// ---- The input: edits of the fixture's records ----------------------------------------------

class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool done() const { return _at >= _size; }
    uint8_t next() { return _at < _size ? _data[_at++] : 0; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// The harness's present, the day every page asks for first: the trend page its first 48 hours,
// the energy and water pages its hours, its month and its year.
QDate today()
{
    return QDate(2024, 5, 3);
}

// The fixture, with scripted replies (a report record like the others) stamped from today, so
// that what an input retypes in them lies in what the pages ask for: the trend's few rows (the
// fake's own makes a day of five-minute rows per point, which the trend page takes 20 ms to read
// under the sanitizers) and the meters' readings (the fake computes its own, always numbers).
const Json& base()
{
    static const Json data = [] {
        Json all = fuzz::fixture();
        Json& replies = all["data"]["replies"];
        const QDate day = today();
        // From midnight on, every fourth five-minute slot: what the 48-hour chart draws.
        Json rows = Json::array();
        for (int slot = 0; slot < 6; ++slot)
            rows.push_back(Json::array({day.startOfDay()
                                            .addSecs(slot * 20 * 60)
                                            .toString(QStringLiteral("yyyyMMddHHmm"))
                                            .toStdString(),
                                        20.5 + slot}));
        // The trend page shows the first point of its first tab; a changed reply holds its
        // points in the controller, so one point and one meter of each kind keep that small.
        replies["get_trend"] = {{"data", {{"p001", {{"temp", rows}, {"sp", rows}}}}}};
        Json hours = Json::array(), days = Json::object(), months = Json::object();
        // The hours after the present (noon) hold 0, as the controller sends them.
        for (int hour = 0; hour < 24; ++hour)
            hours.push_back(hour <= 12 ? 0.5 + 0.1 * hour : 0.0);
        for (QDate d = day.addDays(1 - day.day()); d <= day; d = d.addDays(1))
            days[d.toString(QStringLiteral("yyyyMMdd")).toStdString()] = 10.5 + d.day();
        for (int month = 1; month <= day.month(); ++month)
            months[QStringLiteral("%1%2")
                       .arg(day.year())
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .toStdString()] = 300 + month;
        Json hourly = Json::object(), daily = Json::object(), monthly = Json::object();
        for (const char* meter : {"p009", "p031"}) {
            hourly[meter] = hours;
            daily[meter] = days;
            monthly[meter] = months;
        }
        replies["hourly_meter"] = {{"data", std::move(hourly)}};
        replies["daily_meter"] = {{"data", std::move(daily)}};
        replies["monthly_meter"] = {{"data", std::move(monthly)}};
        return all;
    }();
    return data;
}

// Where the records of each kind sit in the fixture: each member of that map is one record (an
// account's record is its "record" member).
struct Collection
{
    const char* kind;
    std::vector<const char*> path;
};

const std::vector<Collection>& collections()
{
    static const std::vector<Collection> all{
        {"point", {"points"}},
        {"group", {"groups"}},
        {"scene", {"scenes"}},
        {"schedule", {"schedule", "program"}},
        {"pattern", {"schedule", "pattern"}},
        {"interlock", {"interlock", "program"}},
        {"changeover", {"changeover"}},
        {"account", {"accounts"}},
        {"file", {"files"}},
        {"report", {"data"}},
    };
    return all;
}

// Every member name of the fixture, sorted: what an edit may add to a map.
const std::vector<std::string>& memberNames()
{
    static const std::vector<std::string> names = [] {
        std::set<std::string> found;
        std::function<void(const Json&)> walk = [&](const Json& value) {
            if (value.is_object())
                for (const auto& [key, member] : value.items()) {
                    found.insert(key);
                    walk(member);
                }
            else if (value.is_array())
                for (const Json& element : value)
                    walk(element);
        };
        walk(base());
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return names;
}

Json number(uint8_t v)
{
    switch (v % 16) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return -1;
    case 3:
        return 42;
    case 4:
        return 2;
    case 5:
        return 3.5;
    case 6:
        return -0.5;
    case 7:
        return 1e300;
    case 8:
        return -1e300;
    case 9:
        return std::int64_t(2147483648LL);
    case 10:
        return std::int64_t(-2147483649LL);
    case 11:
        return std::numeric_limits<std::int64_t>::max();
    case 12:
        return std::numeric_limits<std::uint64_t>::max();
    case 13:
        return 0.1;
    case 14:
        return 100;
    default:
        return 65535;
    }
}

Json text(uint8_t v)
{
    static const std::vector<std::string> texts{"",
                                                "x",
                                                "42",
                                                "on",
                                                "off",
                                                "true",
                                                "null",
                                                "p001",
                                                "g001",
                                                "scen001",
                                                "prog001",
                                                "pat001",
                                                "ilk001",
                                                "cog001",
                                                "u0001",
                                                "C",
                                                "A",
                                                "S",
                                                "temp",
                                                "Living",
                                                "20240501",
                                                "07:00",
                                                "#FF0000",
                                                "Admin",
                                                "User",
                                                "ac",
                                                "AC1.png",
                                                std::string(300, 'w'),
                                                "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                                                "-1",
                                                "1e999",
                                                " "};
    return texts[v % texts.size()];
}

Json list(uint8_t v)
{
    switch (v % 8) {
    case 0:
        return Json::array();
    case 1:
        return Json::array({nullptr});
    case 2:
        return Json::array({42});
    case 3:
        return Json::array({"x"});
    case 4:
        return Json::array({Json::object()});
    case 5:
        return Json::array({Json::array()});
    case 6:
        return Json::array({true});
    default:
        return Json::array({"p001", "p002"});
    }
}

Json map(uint8_t v)
{
    switch (v % 8) {
    case 0:
        return Json::object();
    case 1:
        return Json{{"x", 1}};
    case 2:
        return Json{{"S", 3}};
    case 3:
        return Json{{"p001", true}};
    case 4:
        return Json{{"name", 42}};
    case 5:
        return Json{{"fix", nullptr}};
    case 6:
        return Json{{"", ""}};
    default:
        return Json{{"stat", "on"}};
    }
}

// Lists and maps inside each other, 2 to 13 deep, around a number: far below what a frame
// may carry, so the record could have come this way.
Json nested(uint8_t v)
{
    const int depth = 2 + v % 12;
    Json value = 42;
    for (int level = 0; level < depth; ++level)
        value = (v >> (level % 8)) & 1 ? Json{{"a", std::move(value)}} : Json::array({value});
    return value;
}

// Edits of one input: a few are enough to meet records of several types at once.
constexpr int kEdits = 4;

enum Kind : uint8_t
{
    Null,
    Number,
    Text,
    List,
    Map,
    Boolean,
    Nested,
    Absent
};

Json valueOf(uint8_t kind, uint8_t v)
{
    switch (kind) {
    case Null:
        return nullptr;
    case Number:
        return number(v);
    case Text:
        return text(v);
    case List:
        return list(v);
    case Map:
        return map(v);
    case Boolean:
        return (v & 1) != 0;
    default:
        return nested(v);
    }
}

// The records the input changed, by kind and id.
using Touched = std::map<std::string, std::set<QString>>;

const Json* recordsOf(const Json& data, const Collection& collection)
{
    const Json* at = &data;
    for (const char* key : collection.path) {
        if (!at->is_object() || !at->contains(key))
            return nullptr;
        at = &(*at)[key];
    }
    return at->is_object() && !at->empty() ? at : nullptr;
}

// The changed records, copies of the fixture's edited in place: by collection, then id.
struct Edits
{
    std::map<size_t, std::map<std::string, Json>> records;
    Touched touched;

    // The record as the input left it, or the fixture's.
    const Json& record(size_t collection, const std::string& id, const Json& original) const
    {
        const auto kind = records.find(collection);
        if (kind == records.end())
            return original;
        const auto it = kind->second.find(id);
        return it == kind->second.end() ? original : it->second;
    }
};

// Applies one edit; false when the input ended before it.
bool applyEdit(Bytes& in, Edits& edits)
{
    if (in.done())
        return false;
    const size_t at = in.next() % collections().size();
    const Collection& collection = collections()[at];
    const Json* records = recordsOf(base(), collection);
    if (!records)
        return true;
    auto it = records->begin();
    std::advance(it, in.next() % records->size());
    edits.touched[collection.kind].insert(QString::fromStdString(it.key()));
    auto& held = edits.records[at];
    if (!held.contains(it.key()))
        held.emplace(it.key(), it.value());
    Json* node = &held[it.key()];
    if (std::string_view(collection.kind) == "account" && node->is_object() &&
        node->contains("record"))
        node = &(*node)["record"];
    // Which scripted replies changed: the pages that read them are opened, and no others.
    const bool replies = std::string_view(collection.kind) == "report" && it.key() == "replies";
    for (int level = 0; level < 6; ++level) {
        const uint8_t member = in.next();
        const uint8_t how = in.next();
        const uint8_t kind = how & 7;
        if (level == 0 && (how & 0x30) == 0x30) {
            if (replies)
                for (const auto& [sub, reply] : it.value().items())
                    edits.touched["reply"].insert(QString::fromStdString(sub));
            *node = kind == Absent ? Json::object() : valueOf(kind, in.next());
            return true;
        }
        Json* child = nullptr;
        if (node->is_object()) {
            std::string key;
            if ((member & 0x80) || node->empty())
                key = memberNames()[(member & 0x7f) % memberNames().size()];
            else {
                auto at = node->begin();
                std::advance(at, member % node->size());
                key = at.key();
            }
            if (replies && level == 0)
                edits.touched["reply"].insert(QString::fromStdString(key));
            if ((how & 8) && node->contains(key) && (*node)[key].is_structured()) {
                node = &(*node)[key];
                continue;
            }
            if (kind == Absent) {
                node->erase(key);
                return true;
            }
            child = &(*node)[key];
        } else if (node->is_array()) {
            const size_t index = member % (node->size() + 1);
            if ((how & 8) && index < node->size() && (*node)[index].is_structured()) {
                node = &(*node)[index];
                continue;
            }
            if (kind == Absent) {
                if (index < node->size())
                    node->erase(node->begin() + std::ptrdiff_t(index));
                return true;
            }
            if (index == node->size())
                node->push_back(nullptr);
            child = &(*node)[index];
        } else {
            child = node;
        }
        *child = valueOf(kind == Absent ? uint8_t(Null) : kind, in.next());
        return true;
    }
    return true;
}

// The points, groups and scenes the controller holds for an input: the changed ones, those
// the changed records name (by id, as a member or a text anywhere inside; a group or scene so
// held names its points in turn), in the fixture's order. Pages then read the changed records
// among few others: the whole household makes every list several times slower and reads
// nothing new.
struct Household
{
    Json points = Json::object();
    Json groups = Json::object();
    Json scenes = Json::object();
};

Household household(const Edits& edits)
{
    // The held kinds: points, groups, scenes (the first three collections).
    constexpr size_t kHeld = 3;
    static const std::set<std::string> kindOf = [] {
        std::set<std::string> ids;
        for (size_t c = 0; c < kHeld; ++c)
            if (const Json* records = recordsOf(base(), collections()[c]))
                for (const auto& [id, record] : records->items())
                    ids.insert(id);
        return ids;
    }();
    std::set<std::string> keep;
    auto follow = [&](const Json& value, auto& self) -> void {
        if (value.is_string()) {
            const auto& id = value.get_ref<const std::string&>();
            if (kindOf.contains(id))
                keep.insert(id);
        } else if (value.is_object()) {
            for (auto member = value.begin(); member != value.end(); ++member) {
                if (kindOf.contains(member.key()))
                    keep.insert(member.key());
                self(*member, self);
            }
        } else if (value.is_array()) {
            for (const Json& element : value)
                self(element, self);
        }
    };
    for (const auto& [c, records] : edits.records)
        for (const auto& [id, record] : records) {
            if (c < kHeld)
                keep.insert(id);
            follow(record, follow);
        }
    for (size_t c = 1; c < kHeld; ++c)
        if (const Json* records = recordsOf(base(), collections()[c]))
            for (const auto& [id, record] : records->items())
                if (keep.contains(id))
                    follow(edits.record(c, id, record), follow);
    Household held;
    Json* into[kHeld] = {&held.points, &held.groups, &held.scenes};
    for (size_t c = 0; c < kHeld; ++c)
        if (const Json* records = recordsOf(base(), collections()[c]))
            for (const auto& [id, record] : records->items())
                if (keep.contains(id))
                    (*into[c])[id] = edits.record(c, id, record);
    return held;
}

// ---- The controller: the fake's backend answers in process ------------------------------------

// A local link with no socket: each request goes to the backend, whose reply comes back as a
// frame of the link would (delivered on the next turn of the event loop).
class InProcessLink : public WsLocal
{
public:
    InProcessLink(ControllerHost* host, fake::FakeBackend& backend)
        : WsLocal(nullptr, QStringLiteral("00:00:5e:00:53:01"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("KH-1"), host),
          _backend(backend)
    {}
    // One link serves every input's controller in turn (making one reads a key: milliseconds).
    void setChannel(LinkChannel* channel) { _channel = channel; }

    bool send(Json inner) override
    {
        std::optional<Json> reply;
        try {
            reply = _backend.handle(inner, _account).reply;
        } catch (const std::exception&) {
            // The fake's own reading of a retyped record: it refuses, as a controller might.
            reply = fake::FakeBackend::ngReply(inner);
        }
        if (_channel && reply && reply->is_array() && !reply->empty() && (*reply)[0].is_string())
            _channel->deliverReply((*reply)[0].get<std::string>(), *reply);
        return true;
    }

private:
    fake::FakeBackend& _backend;
    LinkChannel* _channel = nullptr;
    const fake::FakeAccount _account{"admin", "u0001", "Admin"};
};

// Dialogs and sheets answer at once with nothing chosen; no overlay is shown.
class SilentUiHost : public UiHost
{
public:
    SilentUiHost() : UiHost(nullptr) { UiHost::install(this); }
    bool openWaiting(const QObject*) override { return true; }
    bool closeWaiting(const QObject*) override { return true; }
    QCoro::Task<QVariant> showDialog(DialogSpec, const QObject*) override { co_return QVariant(); }
    QCoro::Task<QVariant> showSheet(QQmlComponent*, SheetOptions, const QObject*) override
    {
        co_return QVariant();
    }
    void showMessage(const QString&) override {}
};

// Prints are dropped, but a critical print of the app's own is a bug it only logs (a page task
// or a producer that failed with a fault, an unknown route): here it is a finding.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtCriticalMsg || !context.category ||
        !QByteArrayView(context.category).startsWith("kestil"))
        return;
    std::fprintf(stderr, "critical print: %s\n", qPrintable(message));
    std::abort();
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without TZ, glibc looks the zone file up again on every local time conversion (Qt resets
    // the zone before each): the trend page makes hundreds. The same zone, named.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    static int argc = 1;
    static char name[] = "kestil-fuzz-records";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(onMessage);
    new QGuiApplication(argc, argv);
    // Every page asks for the day the scripted replies are stamped from.
    clock::setNow(QDateTime(today(), QTime(12, 0)));
    static QTemporaryDir dir;
    static const auto store = std::make_shared<MemorySecureStore>();
    test::seedHomeController(*store);
    ksys().setStorage(dir.path(), store);
    test::runTask(ksys().load());
    if (!test::runTask(ksys().selectController(QStringLiteral("aa:01"))).value_or(false))
        std::abort();
    static fuzz::FuzzHost host;
    ksys().setControllerFactory([](const Json&, LogoutReason*, DateTimeInfo*) {
        return std::make_unique<KestilController>(&host, fuzz::fixtureRecord());
    });
    new SilentUiHost;
}

// The fake's backend over the whole fixture, for the whole run: each input puts its changed
// records in and the fixture's back afterwards.
fake::FakeBackend& backend()
{
    static fake::FakeBackend* made = new fake::FakeBackend(base());
    return *made;
}

Json& backendRecords(const Collection& collection)
{
    const std::string top = collection.path[0];
    fake::FakeBackend& b = backend();
    Json& at = top == "points"       ? b.points()
               : top == "groups"     ? b.groups()
               : top == "scenes"     ? b.scenes()
               : top == "schedule"   ? b.schedule()
               : top == "interlock"  ? b.interlock()
               : top == "changeover" ? b.changeover()
               : top == "accounts"   ? b.accounts()
               : top == "files"      ? b.files()
                                     : b.data();
    return collection.path.size() > 1 ? at[collection.path[1]] : at;
}

// The input's records in the backend while it lives; the fixture's again after.
class SwappedIn
{
public:
    explicit SwappedIn(std::map<size_t, std::map<std::string, Json>>&& changed)
    {
        for (auto& [c, records] : changed) {
            Json& held = backendRecords(collections()[c]);
            for (auto& [id, record] : records) {
                _saved.push_back({c, id, std::move(held[id])});
                held[id] = std::move(record);
            }
        }
    }
    ~SwappedIn()
    {
        for (auto& [c, id, record] : _saved)
            backendRecords(collections()[c])[id] = std::move(record);
    }

private:
    std::vector<std::tuple<size_t, std::string, Json>> _saved;
};

// A fresh current controller over the household, as after a login, with the backend behind it.
KestilController* loadController(Household held)
{
    if (!ksys().createController())
        std::abort();
    auto* controller = qobject_cast<KestilController*>(ksys().currentController());
    // What the login reply would carry: the account's record and the functions.
    const Json& accounts = backend().accounts();
    Json account = accounts.contains("admin") && accounts["admin"].is_object() &&
                           accounts["admin"].contains("record")
                       ? accounts["admin"]["record"]
                       : Json();
    if (account.is_object())
        account["functions"] = backend().functions();
    controller->api()->setAccountInfo(account);
    controller->api()->createPointList(std::move(held.points));
    controller->api()->handleGroupData(Json::array({"get_groups", std::move(held.groups)}));
    controller->api()->handleSceneData(Json::array({"get_scenes", std::move(held.scenes)}));
    static fuzz::FuzzHost host;
    static const auto link = std::make_shared<InProcessLink>(&host, backend());
    LinkChannel& channel = controller->channel();
    link->setChannel(&channel);
    channel.setLocalLink(link);
    channel.useLink(false);
    channel.setOpen(true);
    return controller;
}

// Replies, follow-up requests and deferred deletions: a few turns settle every chain a page
// starts over the in-process link.
void settle()
{
    for (int round = 0; round < 6; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- The pages ------------------------------------------------------------------------------

// What a view reads of a page: every property it declares, and every row of its models.
void readModel(QAbstractItemModel* model)
{
    const QList<int> roles = model->roleNames().keys();
    const int rows = std::min(model->rowCount(), 64);
    for (int row = 0; row < rows; ++row)
        for (int role : roles)
            (void)model->data(model->index(row, 0), role);
}

void readObject(QObject* object, int depth)
{
    if (!object || depth > 2)
        return;
    if (auto* model = qobject_cast<QAbstractItemModel*>(object))
        readModel(model);
    const QMetaObject* meta = object->metaObject();
    // A page's own properties and its base's, not the item's geometry.
    const int first =
        qobject_cast<KestilScreen*>(object) ? KestilScreen::staticMetaObject.propertyOffset()
        : qobject_cast<QQuickItem*>(object) ? QQuickItem::staticMetaObject.propertyCount()
                                            : QObject::staticMetaObject.propertyCount();
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(object);
        if (value.metaType().flags() & QMetaType::PointerToQObject)
            readObject(value.value<QObject*>(), depth + 1);
    }
}

using Make = std::function<std::unique_ptr<QQuickItem>()>;

template <typename Page> Make make()
{
    return [] { return std::make_unique<Page>(); };
}

const std::map<QString, Make>& pageTypes()
{
    static const std::map<QString, Make> types{
        {Routes::mainPage, make<MainPageModel>()},
        {Routes::dashboardPage, make<DashboardPageModel>()},
        {Routes::groupPage, make<GroupPageModel>()},
        {Routes::scenePage, make<ScenePageModel>()},
        {Routes::reportPage, make<ReportPageModel>()},
        {Routes::systemPage, make<SystemPageModel>()},
        {Routes::schedulePage, make<SchedulePageModel>()},
        {Routes::interlockPage, make<InterlockPageModel>()},
        {Routes::changeoverPage, make<ChangeoverPageModel>()},
        {Routes::deviceSettingPage, make<DeviceSettingPageModel>()},
        {Routes::userAdminPage, make<UserAdminPageModel>()},
        {Routes::iaqSettingsPage, make<IaqSettingsPageModel>()},
        {Routes::historyPage, make<HistoryPageModel>()},
        {Routes::historyFilterPage, make<HistoryFilterPageModel>()},
        {Routes::versionInfoPage, make<VersionInfoPageModel>()},
        {Routes::editUserPage, make<EditUserPageModel>()},
        {Routes::editChangeoverPage, make<EditChangeoverPageModel>()},
        {Routes::editSchedulePage, make<EditSchedulePageModel>()},
        {Routes::scheduleActionPage, make<ScheduleActionPageModel>()},
        {Routes::sceneEditPage, make<SceneEditPageModel>()},
        {Routes::editSceneActionPage, make<EditSceneActionPageModel>()},
        {Routes::editInterlockPage, make<EditInterlockPageModel>()},
        {Routes::editInterlockConditionPage, make<EditInterlockConditionPageModel>()},
        {Routes::editInterlockActionPage, make<EditInterlockActionPageModel>()},
        {Routes::groupContentsPage, make<GroupContentsPageModel>()},
        {Routes::groupEditPage, make<GroupEditPageModel>()},
        {Routes::roomIaqPage, make<RoomIaqPageModel>()},
        {Routes::editIaqRoomPage, make<EditIaqRoomPageModel>()},
        {Routes::editIaqValuePage, make<EditIaqValuePageModel>()},
        {Routes::devOperationPage, make<DevOperationPageModel>()},
        {Routes::groupOperationPage, make<GroupOperationPageModel>()},
        {Routes::irDevOperationPage, make<IrDevOperationPageModel>()},
        {Routes::editDevicePage, make<EditDevicePageModel>()},
        {Routes::editIrDevicePage, make<EditIrDevicePageModel>()},
        {Routes::energyManagementPage, make<EnergyManagementPageModel>()},
        {Routes::trendGraphPage, make<TrendGraphPageModel>()},
        {Routes::operationReportPage, make<OperationReportPageModel>()},
        {Routes::errorReportPage, make<ErrorReportPageModel>()},
        // The tabs' screens inside the main page, not routes of their own.
        {QStringLiteral("DeviceScreen"), make<DeviceScreenModel>()},
        {QStringLiteral("GroupScreen"), make<GroupScreenModel>()},
        {QStringLiteral("SceneScreen"), make<SceneScreenModel>()},
    };
    return types;
}

class Walk
{
public:
    // An input's pages: a way in and what it opens for the changed records.
    static constexpr int kPages = 3;

    explicit Walk(const Touched& touched) : _touched(touched) {}

    // Makes the page of a route, reads it, acts on it as a person opening things would, and
    // visits what that opened while it is still open (editors read their opener's providers).
    // A route with the same arguments is made once.
    void visit(const Route& route, int depth = 0)
    {
        const auto type = pageTypes().find(route.name);
        if (type == pageTypes().end() || depth > 3 || _pages >= kPages)
            return;
        QString key = route.name;
        for (auto arg = route.args.begin(); arg != route.args.end(); ++arg)
            key += QLatin1Char('|') + arg.key() + QLatin1Char('=') + arg.value().toString();
        if (!_made.insert(key).second)
            return;
        ++_pages;
        if (Navigator::isKnownRoute(route.name))
            Navigator::instance().push(route);
        std::unique_ptr<QQuickItem> page = type->second();
        auto* status = static_cast<QQmlParserStatus*>(page.get());
        status->classBegin();
        for (auto arg = route.args.begin(); arg != route.args.end(); ++arg)
            page->setProperty(arg.key().toUtf8().constData(), arg.value());
        status->componentComplete();
        settle();
        readObject(page.get(), 0);

        std::vector<Route> opened;
        const auto connection =
            QObject::connect(&Navigator::instance(), &Navigator::pushRequested,
                             [&opened](const QString& name, const QVariantMap& args) {
                                 opened.push_back({name, args});
                             });
        act(page.get());
        settle();
        QObject::disconnect(connection);
        for (const Route& next : opened)
            visit(next, depth + 1);
        page.reset();
        settle();
    }

    bool touched(const char* kind) const { return _touched.contains(kind); }
    bool touched(const char* kind, const QString& id) const
    {
        const auto it = _touched.find(kind);
        return it != _touched.end() && it->second.contains(id);
    }
    QStringList touchedIds(const char* kind) const
    {
        const auto it = _touched.find(kind);
        return it == _touched.end() ? QStringList()
                                    : QStringList(it->second.begin(), it->second.end());
    }

private:
    // The rows of the records the input changed.
    template <typename IdAt> std::vector<int> rowsOf(int count, const char* kind, IdAt idAt) const
    {
        std::vector<int> rows;
        for (int row = 0; row < count; ++row)
            if (touched(kind, idAt(row)))
                rows.push_back(row);
        return rows;
    }

    static KestilController* controller()
    {
        return qobject_cast<KestilController*>(ksys().currentController());
    }

    void act(QQuickItem* page)
    {
        if (auto* list = qobject_cast<ProgramListPage*>(page)) {
            const char* kind = qobject_cast<SchedulePageModel*>(page)    ? "schedule"
                               : qobject_cast<InterlockPageModel*>(page) ? "interlock"
                                                                         : "changeover";
            // A changed pattern is read by the schedules that name it: all of them.
            const bool all = qobject_cast<SchedulePageModel*>(page) && touched("pattern");
            for (int row = 0; row < list->rows()->count(); ++row)
                if (all || touched(kind, list->rows()->idAt(row)))
                    list->edit(row);
        } else if (auto* dashboard = qobject_cast<DashboardPageModel*>(page)) {
            visit({QStringLiteral("DeviceScreen"),
                   {{QStringLiteral("pointIds"), dashboard->pointIds()}}});
            visit({QStringLiteral("GroupScreen"),
                   {{QStringLiteral("groupIds"), dashboard->groupIds()}}});
        } else if (qobject_cast<GroupPageModel*>(page)) {
            const KestilController* c = controller();
            visit({QStringLiteral("GroupScreen"),
                   {{QStringLiteral("groupIds"), c ? c->groupIdList() : QStringList()}}});
        } else if (auto* devices = qobject_cast<DeviceScreenModel*>(page)) {
            TileListModel* tiles = devices->tiles();
            for (int row :
                 rowsOf(tiles->rowCount(), "point", [tiles](int at) { return tiles->idAt(at); }))
                devices->tap(row);
        } else if (auto* groups = qobject_cast<GroupScreenModel*>(page)) {
            TileListModel* tiles = groups->tiles();
            for (int row :
                 rowsOf(tiles->rowCount(), "group", [tiles](int at) { return tiles->idAt(at); })) {
                groups->tap(row);
                groups->edit(tiles->idAt(row));
            }
        } else if (qobject_cast<ScenePageModel*>(page)) {
            visit({QStringLiteral("SceneScreen"), {}});
        } else if (auto* scenes = qobject_cast<SceneScreenModel*>(page)) {
            for (const QString& id : touchedIds("scene"))
                scenes->openEditor(id);
        } else if (auto* report = qobject_cast<ReportPageModel*>(page)) {
            for (const QVariant& card : report->cards())
                for (const QVariant& entry : card.toList())
                    report->activate(entry.toMap().value(QStringLiteral("name")).toString());
        } else if (auto* users = qobject_cast<UserAdminPageModel*>(page)) {
            if (touched("account"))
                for (int row = 0; row < users->rows()->rowCount(); ++row)
                    users->edit(row);
        } else if (auto* iaq = qobject_cast<IaqSettingsPageModel*>(page)) {
            if (touched("file"))
                for (int row = 0; row < iaq->roomIds().size(); ++row)
                    iaq->open(row);
        } else if (auto* room = qobject_cast<RoomIaqPageModel*>(page)) {
            room->_pushToEditRoom();
        } else if (auto* editRoom = qobject_cast<EditIaqRoomPageModel*>(page)) {
            for (const QVariant& entry : editRoom->entries())
                editRoom->editEntry(entry.toMap().value(QStringLiteral("id")).toString());
        } else if (auto* settings = qobject_cast<DeviceSettingPageModel*>(page)) {
            DeviceListModel* rows = settings->rows();
            const int idRole = rows->roleNames().key("pointId", -1);
            for (int row = 0; row < rows->rowCount(); ++row)
                if (touched("file") || touched("point", rows->index(row).data(idRole).toString()))
                    settings->open(row);
        } else if (auto* contents = qobject_cast<GroupContentsPageModel*>(page)) {
            contents->operate();
        } else if (auto* history = qobject_cast<HistoryPageModel*>(page)) {
            history->openFilter();
        } else if (auto* trend = qobject_cast<TrendGraphPageModel*>(page)) {
            trend->selectDevices();
        } else if (auto* energy = qobject_cast<EnergyManagementPageModel*>(page)) {
            // The month or year tab as a person taps it, when the input changed its readings.
            auto* tab = ksys().getProviderAs<IntProvider>(keys::selectedTab);
            const std::pair<int, const char*> tabs[] = {{1, "daily_meter"}, {2, "monthly_meter"}};
            for (const auto& [next, reply] : tabs)
                if (tab && tab->parent() == page && touched("reply", QString::fromLatin1(reply))) {
                    tab->set(next);
                    settle();
                    readObject(page, 0);
                }
            energy->selectMeters();
        } else if (auto* schedule = qobject_cast<EditSchedulePageModel*>(page)) {
            for (int row = 0; row < std::min(schedule->actionCards()->rowCount(), 3); ++row)
                schedule->editAction(row);
        } else if (auto* interlock = qobject_cast<EditInterlockPageModel*>(page)) {
            for (const QVariant& row : interlock->conditionRows())
                interlock->editCondition(row.toMap().value(QStringLiteral("index")).toInt());
            for (const QVariant& card : interlock->actionCards())
                interlock->editAction(card.toMap().value(QStringLiteral("target")).toString());
        } else if (auto* scene = qobject_cast<SceneEditPageModel*>(page)) {
            for (const QVariant& row : scene->rows())
                scene->openAction(row.toMap().value(QStringLiteral("id")).toString());
        }
    }

    const Touched& _touched;
    std::set<QString> _made;
    int _pages = 0;
};

// The pages that list every record of a kind (and the main page's tabs): one of them is made
// for each input, the input's first byte says which.
const std::vector<Route>& listPages()
{
    static const std::vector<Route> pages{
        {Routes::mainPage, {}},
        {Routes::dashboardPage, {}},
        {Routes::groupPage, {}},
        {Routes::scenePage, {}},
        {Routes::reportPage, {}},
        {Routes::systemPage, {}},
        {Routes::schedulePage, {}},
        {Routes::interlockPage, {}},
        {Routes::changeoverPage, {}},
        {Routes::deviceSettingPage, {}},
        {Routes::userAdminPage, {}},
        {Routes::iaqSettingsPage, {}},
        {Routes::historyPage, {}},
        {Routes::versionInfoPage, {}},
        Routes::energyManagement(QStringLiteral("E")),
        Routes::energyManagement(QStringLiteral("W")),
        {Routes::trendGraphPage, {}},
        {Routes::operationReportPage, {}},
        {Routes::errorReportPage, {}},
    };
    return pages;
}

// The pages that read the changed records, as a person reaches them from the main page; the
// list pages among them open the changed records' editors.
std::vector<Route> readersOf(const Walk& walk)
{
    std::vector<Route> readers;
    for (const QString& id : walk.touchedIds("point")) {
        // The tile (its badges) and what a tap opens; the attribute editor.
        readers.push_back(
            {QStringLiteral("DeviceScreen"), {{QStringLiteral("pointIds"), QStringList{id}}}});
        readers.push_back(Routes::editDevice(id));
    }
    if (walk.touched("group"))
        readers.push_back({QStringLiteral("GroupScreen"),
                           {{QStringLiteral("groupIds"), walk.touchedIds("group")}}});
    if (walk.touched("scene"))
        readers.push_back({QStringLiteral("SceneScreen"), {}});
    if (walk.touched("schedule") || walk.touched("pattern"))
        readers.push_back({Routes::schedulePage, {}});
    if (walk.touched("interlock"))
        readers.push_back({Routes::interlockPage, {}});
    if (walk.touched("changeover"))
        readers.push_back({Routes::changeoverPage, {}});
    if (walk.touched("account"))
        readers.push_back({Routes::userAdminPage, {}});
    for (const QString& file : walk.touchedIds("file")) {
        if (file == QLatin1String("iaq_monitoring_settings.json"))
            readers.push_back({Routes::iaqSettingsPage, {}});
        else if (file == QLatin1String("irblaster.json"))
            readers.push_back({Routes::deviceSettingPage, {}});
        else
            readers.push_back({Routes::mainPage, {}});
    }
    for (const QString& report : walk.touchedIds("report")) {
        if (report == QLatin1String("trend_point_list"))
            readers.push_back({Routes::trendGraphPage, {}});
        else if (report == QLatin1String("history"))
            readers.push_back({Routes::historyPage, {}});
        else if (report.startsWith(QLatin1String("error_info")))
            readers.push_back({Routes::errorReportPage, {}});
        else if (report == QLatin1String("replies")) {
            if (walk.touched("reply", QStringLiteral("get_trend")))
                readers.push_back({Routes::trendGraphPage, {}});
            if (walk.touched("reply", QStringLiteral("hourly_meter")) ||
                walk.touched("reply", QStringLiteral("daily_meter")) ||
                walk.touched("reply", QStringLiteral("monthly_meter"))) {
                readers.push_back(Routes::energyManagement(QStringLiteral("E")));
                readers.push_back(Routes::energyManagement(QStringLiteral("W")));
            }
        } else {
            readers.push_back(Routes::energyManagement(QStringLiteral("E")));
            readers.push_back(Routes::energyManagement(QStringLiteral("W")));
            readers.push_back({Routes::operationReportPage, {}});
        }
    }
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    Bytes in(data, size);
    const uint8_t list = in.next();
    Edits edits;
    for (int edit = 0; edit < kEdits && applyEdit(in, edits); ++edit) {
    }
    // The held records are copied out first: the changed ones then move into the backend.
    Household held = household(edits);
    const SwappedIn swapped(std::move(edits.records));
    loadController(std::move(held));
    Navigator::instance().replaceAll(Routes::mainPage);
    Walk walk(edits.touched);
    // One way in per input, the first byte says which: a reader of the changed records, or (for
    // one byte in eight, or when nothing changed) a list page or tab, which read every held
    // record of their kind.
    const std::vector<Route> readers = readersOf(walk);
    walk.visit(readers.empty() || list >= 0xe0 ? listPages()[list % listPages().size()]
                                               : readers[list % readers.size()]);
    settle();
    return 0;
}
