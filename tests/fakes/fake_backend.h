#pragma once
// What the fake controller knows and does, shared by the local server and the cloud relay:
// the identity, accounts, points, groups, scenes, programs, files and report data, and the
// meaning of every command. No transport and no crypto here.

#include "KestilLib/kestil_json.h"
#include "tests/fakes/fake_mistype.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kestil::fake {

// The logged-in account of one session.
struct FakeAccount
{
    std::string name;
    std::string id;
    std::string accountClass;
};

class FakeBackend : public QObject
{
    Q_OBJECT

public:
    // The built-in fixture (tests/fakes/fixture.json).
    static Json defaultFixture();
    explicit FakeBackend(Json fixture = defaultFixture(), QObject* parent = nullptr);

    // Replaces points, groups and scenes by n generated ones each (benchmarks).
    void scale(int points, int groups, int scenes);

    // Live, editable state. Tests may change any of it between requests.
    Json& identity() { return _fixture["identity"]; } // macaddr, model, ver, name, vdq, url
    const Json& identity() const { return _fixture["identity"]; }
    Json& functions() { return _fixture["functions"]; }
    Json& accounts() { return _fixture["accounts"]; } // name -> {"passwd", "record"}
    Json& points() { return _fixture["points"]; }
    Json& groups() { return _fixture["groups"]; }
    Json& scenes() { return _fixture["scenes"]; }
    Json& schedule() { return _fixture["schedule"]; }
    Json& interlock() { return _fixture["interlock"]; }
    Json& changeover() { return _fixture["changeover"]; }
    Json& files() { return _fixture["files"]; }
    Json& data() { return _fixture["data"]; }

    // Login reply variants.
    void setOmitAccountId(bool omit) { _omitAccountId = omit; } // successful replies without "id"
    void setLoginReply(std::optional<Json> reply) { _loginReplyOverride = std::move(reply); }
    // "check_update": true answers OK (an update is available), false "NG" (already latest).
    void setUpdateAvailable(bool available) { _updateAvailable = available; }
    // Serves the records mistyped from now on (none: as they are); the login reply stays whole.
    void setMistype(std::optional<Mistype> mistype) { _mistype = std::move(mistype); }
    // false: an accepted operation ("op", a scene run) is stored without the "cos" push of what
    // it changed, as by a controller that does not tell a client of its own changes.
    void setPushAfterOp(bool push) { _pushAfterOp = push; }

    // The demo login (the first Admin account).
    std::string demoUser() const;
    std::string demoPassword() const;

    // The reply payload to ["login", credentials]; account is set on success.
    Json login(const Json& credentials, std::optional<FakeAccount>* account) const;

    struct Outcome
    {
        std::optional<Json> reply; // the inner frame to answer; none for "logout"
        std::vector<Json> pushes;  // inner frames for every logged-in session, after the reply
    };
    // Carries out one request of a logged-in session.
    Outcome handle(const Json& inner, const FakeAccount& account);

    // The refusal of a request in the shape its command takes.
    static Json ngReply(const Json& inner);
    // True for commands whose payload is [sub-command, argument].
    static bool isFunctionCommand(const std::string& command);
    // "cmd" or "cmd/sub" of a request, for rules and logs.
    static std::string commandKey(const Json& inner);

    // The controller clock as pushed in "time" and given at login.
    static Json clock();

    // Sends an inner frame to every logged-in session of every server using this backend.
    void push(const Json& inner)
    {
        emit pushed(_mistype ? mistypedFrame(inner, *_mistype) : inner);
    }
    // Pushes ["time", clock()].
    void pushTime() { push(Json::array({"time", clock()})); }
    // Changes one measured value of a point picked by `pick` (a room temperature, a sensor's
    // value, a meter, a battery level) by a small step, keeps it in the fixture and pushes the
    // "cos" of it; false when no point has such a value.
    bool pushPlausibleChange(quint32 pick);

signals:
    void pushed(const Json& inner);

private:
    Outcome handleRequest(const Json& inner, const FakeAccount& account);
    Json pointListFor(const FakeAccount& account) const;
    Json authFor(const Json& record) const;
    Json handleGroup(const std::string& sub, const Json& arg, const FakeAccount& account);
    Json handleScene(const std::string& sub, const Json& arg, const FakeAccount& account,
                     std::vector<Json>& pushes);
    Json handlePrograms(Json& store, const std::string& prefix, const std::string& sub,
                        const Json& arg);
    Json handleSchedule(const std::string& sub, const Json& arg);
    Json handleChangeover(const std::string& sub, const Json& arg);
    Json handleData(const std::string& sub, const Json& arg);
    Json handleAccount(const std::string& command, const Json& arg, const FakeAccount& account);
    Json applyOp(const Json& arg, std::vector<Json>& pushes);
    std::string newId(const std::string& prefix, const Json& existing);

    Json _fixture;
    bool _omitAccountId = false;
    bool _updateAvailable = false;
    std::optional<Json> _loginReplyOverride;
    std::optional<Mistype> _mistype;
    bool _pushAfterOp = true;
    int _idCounter = 100;
};

} // namespace kestil::fake
