/*
 * Covers the pieces a controller connection is built from, without opening a socket. Frames are
 * turned into console text, with secrets masked when the redacting form is used, and a stream
 * hands queued frames to its listener in slices so the event loop stays responsive. Further tests
 * check how an account reply decides what the user may do, when a login reply counts as complete,
 * how the numeric cloud key is derived, and which addresses may become a link URL.
 */
#include "KestilLib/api_impl.h"
#include "KestilLib/connection_state.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/frame_text.h"
#include "KestilLib/json_signal.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_websocket.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kestil;

TEST(FrameText, PrintsFramesInTheConsoleForm)
{
    // The console form drops the quotes around texts and member names but keeps the JSON
    // structure.
    EXPECT_EQ(frameText(Json::parse(R"([null, null, ["connection_closed", "local"]])")),
              QStringLiteral("[null, null, [connection_closed, local]]"));
    EXPECT_EQ(frameText(Json::parse(R"(["op", {"p001": {"stat": "on", "csp": 21.5}}])")),
              QStringLiteral("[op, {p001: {stat: on, csp: 21.5}}]"));
    const Json login =
        Json::parse(R"(["login", {"name": "admin", "passwd": "s3cret", "uuid": null}])");
    EXPECT_FALSE(redactedFrameText(login).contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(redactedFrameText(login).contains(QStringLiteral("name: admin")));
}

// A backlog (one socket read of many pushes) is handled in order but not in one event: what
// waits behind it on the event loop, a tap, runs before the backlog's end.
TEST(FrameStream, ABacklogLetsTheEventLoopInBetween)
{
    constexpr int kFrames = 50;
    std::vector<int> handled;
    // Spinning, not sleeping, keeps the thread busy as real work would, so the stream has to give
    // way by itself.
    const FrameStream::Listener costly = [&](const Json& frame) {
        handled.push_back(frame.get<int>());
        QElapsedTimer busy; // each frame costs a millisecond of work
        busy.start();
        while (busy.nsecsElapsed() < 1'000'000) {
        }
    };
    FrameStream stream(costly);
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(stream.push(Json(i)));
    int handledAtTap = -1;
    // Posted after all the pushes, this call stands for a tap made while the backlog waits. It
    // records how far the stream had got when its turn came: more than 0 means a slice ran first,
    // fewer than 50 that the stream paused.
    QMetaObject::invokeMethod(
        &stream, [&] { handledAtTap = int(handled.size()); }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitUntil([&] { return handled.size() == kFrames; }));
    EXPECT_GT(handledAtTap, 0);
    EXPECT_LT(handledAtTap, kFrames);
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(handled[i], i);

    // Past the backlog mark the stream catches up before the event loop (and the socket) runs
    // again: the tap waits until fewer than 20 frames are left.
    handled.clear();
    // The third argument is the backlog mark. With 50 frames queued and a mark of 20, the tap may
    // run only once at least 31 are handled.
    FrameStream capped(costly, nullptr, 20);
    for (int i = 0; i < kFrames; ++i)
        capped.push(Json(i));
    QMetaObject::invokeMethod(
        &capped, [&] { handledAtTap = int(handled.size()); }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitUntil([&] { return handled.size() == kFrames; }));
    EXPECT_GT(handledAtTap, kFrames - 20);
    EXPECT_LT(handledAtTap, kFrames);

    // Closing between slices drops the rest.
    handled.clear();
    for (int i = 0; i < kFrames; ++i)
        stream.push(Json(i));
    QMetaObject::invokeMethod(
        &stream, [&] { stream.close(); }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitUntil([&] { return stream.isClosed(); }));
    // Lets a slice that was already posted run after the close; the count staying below 50 shows
    // that it delivers no leftovers.
    QCoreApplication::processEvents();
    EXPECT_GT(handled.size(), 0u);
    EXPECT_LT(handled.size(), size_t(kFrames));
}

TEST(AccountGate, ModeAndSetPointRights)
{
    struct Case
    {
        const char* reply;
        bool mode;
        bool sp;
    };
    // The reply states prohibitions and the API answers permissions, so the flags are inverted. A
    // flag that is missing forbids nothing, and Admin and Service accounts are allowed both
    // whatever their flags say.
    const Case cases[] = {
        {R"({"class": "User", "auth": {"mode_proh": true, "sp_proh": false}})", false, true},
        {R"({"class": "User", "auth": {"mode_proh": false, "sp_proh": true}})", true, false},
        {R"({"class": "User", "auth": {}})", true, true},
        {R"({"class": "Admin", "auth": {"mode_proh": true, "sp_proh": true}})", true, true},
        {R"({"class": "Service", "auth": {"mode_proh": true, "sp_proh": true}})", true, true},
    };
    for (const Case& c : cases) {
        ApiImpl api(nullptr);
        api.setAccountInfo(Json::parse(c.reply));
        EXPECT_EQ(api.allowModeOp(), c.mode) << c.reply;
        EXPECT_EQ(api.allowSpOp(), c.sp) << c.reply;
    }
}

TEST(AccountGate, FunctionsAndAccount)
{
    ApiImpl api(nullptr);
    // Before any account reply is stored, a function counts as unavailable; afterwards only an
    // explicit true opens it, so "schedule", which the reply omits, stays closed.
    EXPECT_FALSE(api.isAvailable(QStringLiteral("group")));
    api.setAccountInfo(Json::parse(
        R"({"class": "User", "auth": {}, "functions": {"group": true, "scene": false}})"));
    EXPECT_TRUE(api.isAvailable(QStringLiteral("group")));
    EXPECT_FALSE(api.isAvailable(QStringLiteral("scene")));
    EXPECT_FALSE(api.isAvailable(QStringLiteral("schedule")));
    EXPECT_EQ(api.accountClass(), QStringLiteral("User"));
    EXPECT_EQ(api.accountId(), QString());
}

TEST(LoginReply, IncompleteRepliesAreRecognised)
{
    const Json complete =
        Json::parse(R"({"result": "OK", "class": "Admin", "auth": {}, "functions": {},
        "temp_unit": "C", "time": {"date": "2024-05-01", "time": "08:30:00"}})");
    EXPECT_TRUE(isCompleteLoginReply(complete));
    // Each member is removed from a fresh copy, so a failure points at that one member alone.
    for (const char* key : {"class", "auth", "functions", "temp_unit", "time"}) {
        Json reply = complete;
        reply.erase(key);
        EXPECT_FALSE(isCompleteLoginReply(reply)) << key;
    }
    // Presence is not enough: a number in place of the unit's text also makes the reply
    // incomplete.
    Json wrongType = complete;
    wrongType["temp_unit"] = 1;
    EXPECT_FALSE(isCompleteLoginReply(wrongType));
}

TEST(CloudClientKey, DigitsOnlyStableAndDistinct)
{
    const QString key = cloudClientKey(QStringLiteral("02:00:00:00:00:01"));
    EXPECT_EQ(key, cloudClientKey(QStringLiteral("02:00:00:00:00:01")));
    EXPECT_NE(key, cloudClientKey(QStringLiteral("02:00:00:00:00:02")));
    // The third input is a key made above, not a MAC address, so the digits-only form and the
    // limit of 19 hold for other texts too.
    for (const QString& mac :
         {QStringLiteral("ff:ff:ff:ff:ff:ff"), QStringLiteral("00:00:00:00:00:00"), key}) {
        const QString k = cloudClientKey(mac);
        EXPECT_LE(k.size(), 19) << k.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(k).hasMatch())
            << k.toStdString();
    }
}

TEST(LocalLinkUrl, OnlyAnAddressBecomesTheHost)
{
    // The port comes from the configuration, so the expected URLs follow the setting.
    const quint16 port = kestilConfig().localWsPort;
    const QString suffix = QStringLiteral(":%1").arg(port);
    struct Case
    {
        const char* address;
        QString url; // empty: refused
    };
    // IPv6 addresses gain the brackets a URL needs. Host names are refused, and so is an address
    // with a path, port, user, query or fragment attached, since those parts would change where
    // the URL leads.
    const std::vector<Case> cases = {
        {"192.0.2.10", QStringLiteral("ws://192.0.2.10") + suffix},
        {"::1", QStringLiteral("ws://[::1]") + suffix},
        {"fd00::5", QStringLiteral("ws://[fd00::5]") + suffix},
        {"", QString()},
        {"controller.example", QString()},
        {"192.0.2.10/evil", QString()},
        {"192.0.2.10:1234", QString()},
        {"user@192.0.2.10", QString()},
        {"192.0.2.10?x=1", QString()},
        {"192.0.2.10 #", QString()},
    };
    for (const Case& c : cases) {
        const QUrl url = localLinkUrl(QString::fromUtf8(c.address));
        // An invalid URL is compared as an empty text, so one check serves both accepted and
        // refused rows.
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), c.url) << c.address;
    }
}

TEST(FrameText, RequestPrintsHideSecretsEscapeControlsAndStopEarly)
{
    struct Case
    {
        Json request;
        QString printed;
    };
    // Masking goes by member name, ignoring letter case, and replaces the whole value, be it a
    // text, a number or an object; neighbours such as "did" stay readable.
    const std::vector<Case> cases = {
        {Json::array({"account", Json::array({"add", {{"name", "ann"}, {"passwd", "s3cret"}}})}),
         QStringLiteral("[account, [add, {name: ann, passwd: ***}]]")},
        {Json::array({"change_passwd", {{"name", "ann"}, {"Password", "x"}}}),
         QStringLiteral("[change_passwd, {name: ann, Password: ***}]")},
        // Nested at any depth, whatever the value's type.
        {Json::parse(R"(["ir", {"endpoint": {"devicePairedInfo": {"did": "d1", "cookie": "YWJj"},
                                             "cookie": {}}, "apikey": 12345}])"),
         QStringLiteral("[ir, {endpoint: {devicePairedInfo: {did: d1, cookie: ***}, cookie: ***}, "
                        "apikey: ***}]")},
        // The IR service's code sets and pairing keys, as an IR point or a cookie carries them.
        {Json::parse(R"(["add_ir_point", {"name": "TV", "code": "1234", "IrCode": {"ircodeid": "1"},
                                          "ircodeid": "1", "pairkey": "k1"}])"),
         QStringLiteral("[add_ir_point, {name: TV, code: ***, IrCode: ***, ircodeid: ***, "
                        "pairkey: ***}]")},
        // A name with a line break cannot start a forged print line.
        {Json::array({"rename", "Hall\nERR: forged\x1b[2J"}),
         QStringLiteral("[rename, Hall\\nERR: forged\\u001b[2J]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redactedFrameText(c.request), c.printed) << c.request.dump();

    const QString longText = redactedFrameText(Json::array({std::string(5000, 'a')}));
    // The text is cut at the limit and the three dots are added after it, hence the extra 3.
    EXPECT_EQ(longText.size(), kMaxFrameTextLength + 3);
    EXPECT_TRUE(longText.endsWith(QStringLiteral("...")));
}
