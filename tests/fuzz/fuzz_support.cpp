/*
 * Gives fuzz targets a repeatable starting state. ensureApp must run before anything that needs
 * Qt's event system; loadedController then feeds fixture data through the controller's own
 * handlers, and drainEvents delivers what an input left queued. Fixtures and keys are function
 * statics, built on first use and shared by later inputs, while controllers are made anew for each
 * call.
 */
#include "tests/fuzz/fuzz_support.h"

#include "KestilLib/api_impl.h"
#include "KestilLib/kestil_app_info.h"
#include "KestilLib/secure_data.h"
#include "tests/fakes/fake_backend.h"

#include <QCoreApplication>

namespace kestil::fuzz {

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    // The application itself is never deleted and lasts until the process ends.
    static int argc = 1;
    static char name[] = "kestil-fuzz";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(dropMessage);
    new QCoreApplication(argc, argv);
}

void drainEvents()
{
    // Handlers may queue further events; a few rounds settle every chain an input can start.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        // Outside a running event loop the plain call leaves deleteLater objects waiting, so their
        // event type is asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

const Json& fixture()
{
    static const Json data = fake::FakeBackend::defaultFixture();
    return data;
}

const Json& smallFixture()
{
    static const Json data = [] {
        Json small = fixture();
        // begin() is dereferenced unchecked, so the full fixture must hold at least one group and,
        // below, one scene.
        const auto group = fixture()["groups"].begin();
        small["groups"] = Json{{group.key(), group.value()}};
        Json points = Json::object();
        Json named = group.value().value("mp", Json::array());
        named.push_back(group.value().value("temp_targ", ""));
        named.push_back(group.value().value("value_targ", ""));
        // A group with mp ["a", "b"], temp_targ "b" and no value_targ yields points a and b: the
        // repeat lands on the same key, and names the fixture has no point for, or that are not
        // text, are skipped.
        for (const Json& id : named)
            if (id.is_string() && fixture()["points"].contains(id.get<std::string>()))
                points[id.get<std::string>()] = fixture()["points"][id.get<std::string>()];
        small["points"] = std::move(points);
        const auto scene = fixture()["scenes"].begin();
        small["scenes"] = Json{{scene.key(), scene.value()}};
        return small;
    }();
    return data;
}

const std::vector<unsigned char>& fixedCommonKey()
{
    static const std::vector<unsigned char> key{'k', 'e', 's', 't', 'i', 'l', '-', 'f',
                                                'u', 'z', 'z', '-', 'k', 'e', 'y', '!'};
    return key;
}

const std::string& clientKeyPem()
{
    static const std::string pem = SecureData::generatePrivateKeyPEM();
    return pem;
}

QStringList FuzzHost::targetModels() const
{
    return KestilAppInfo::getTargetModels();
}

QCoro::Task<Json> FuzzHost::discover(Millis)
{
    // Finishes at once with no controllers found, so no input waits on the network.
    co_return Json::object();
}

Json fixtureRecord()
{
    const Json& identity = fixture()["identity"];
    return Json{{"macaddr", identity["macaddr"]},
                {"ipaddr", "127.0.0.1"},
                {"model", identity["model"]},
                {"version", identity["ver"]},
                {"name", identity["name"]},
                {"cloud", false},
                {"url", ""}};
}

// data needs the admin account's record, functions, points, groups and scenes, as both fixtures
// have. The account is set first and the stores follow; groups and scenes are wrapped as [command,
// payload], the form their handlers are given.
std::unique_ptr<KestilController> loadedController(ControllerHost* host, const Json& data)
{
    auto controller = std::make_unique<KestilController>(host, fixtureRecord());
    Json account = data["accounts"]["admin"]["record"];
    account["functions"] = data["functions"];
    controller->api()->setAccountInfo(account);
    controller->api()->createPointList(data["points"]);
    controller->api()->handleGroupData(Json::array({"get_groups", data["groups"]}));
    controller->api()->handleSceneData(Json::array({"get_scenes", data["scenes"]}));
    return controller;
}

std::vector<QByteArray> splitParts(const uint8_t* data, size_t size, int parts)
{
    static const QByteArray separator = QByteArrayLiteral("\n----\n");
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<QByteArray> out;
    qsizetype from = 0;
    // Stops one short of parts, so the last part keeps any further separators: with parts 2, a, b
    // and c joined by separators give a, and b and c still joined.
    while (int(out.size()) < parts - 1) {
        const qsizetype at = all.indexOf(separator, from);
        if (at < 0)
            break;
        out.push_back(all.mid(from, at - from));
        from = at + separator.size();
    }
    out.push_back(all.mid(from));
    // Pads with empty arrays when separators are missing, so callers can index every part without
    // checking the size.
    out.resize(size_t(parts));
    return out;
}

} // namespace kestil::fuzz
