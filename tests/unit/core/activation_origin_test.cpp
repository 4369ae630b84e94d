// What the QR web view trusts of the activation page, and how scans are named on disk.
#include "KestilLib/activation_origin.h"
#include "KestilLib/kestil_config.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kestil;

namespace {

TEST(ActivationOrigin, OnlyHttpsOrLoopbackHttpOriginsWithoutExtrasAreValid)
{
    struct Case
    {
        const char* text;
        const char* origin; // nullptr: invalid
    };
    const Case cases[] = {
        {"https://scan.example.org", "https://scan.example.org"},
        {"https://scan.example.org/", "https://scan.example.org"},
        {"https://scan.example.org:8443", "https://scan.example.org:8443"},
        {"HTTPS://Scan.Example.ORG", "https://scan.example.org"},
        {"http://127.0.0.1:4711", "http://127.0.0.1:4711"},
        {"http://127.8.9.10", "http://127.8.9.10"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"", nullptr},
        {"scan.example.org", nullptr},
        {"http://scan.example.org", nullptr}, // plain http off the machine
        {"http://192.168.1.5:8080", nullptr},
        {"http://128.0.0.1", nullptr},
        {"ftp://scan.example.org", nullptr},
        {"file:///QRscan/", nullptr},
        {"https://", nullptr},
        {"https:scan.example.org", nullptr},
        {"https://scan.example.org/QRscan/", nullptr}, // a path beyond "/"
        {"https://scan.example.org/?a=1", nullptr},
        {"https://scan.example.org#top", nullptr},
        {"https://user:pw@scan.example.org", nullptr},
        {"https://user@scan.example.org", nullptr},
        {" https://scan.example.org", nullptr},
        {"https://scan.example.org:0", nullptr},
        {"https://scan example.org", nullptr},
        {"http://localhost.example.org", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QUrl> origin = parseActivationOrigin(QString::fromUtf8(c.text));
        if (!c.origin) {
            // The streamed text is evaluated only when the expectation fails, and then origin
            // holds a value, so the dereference is valid.
            EXPECT_FALSE(origin.has_value()) << origin->toString().toStdString();
            continue;
        }
        // ASSERT leaves the test here, because the next line would otherwise dereference an empty
        // optional.
        ASSERT_TRUE(origin.has_value());
        EXPECT_EQ(origin->toString().toStdString(), c.origin);
    }
}

// The flag picks the page: false gives the QRscan directory, true the qr_image.html inside it. A
// trailing slash on the origin must not end up doubled in the path.
TEST(ActivationOrigin, PageAddressFollowsTheModeAndIsEmptyWhenUnset)
{
    EXPECT_EQ(activationPageUrl("https://scan.example.org", false).toString(),
              "https://scan.example.org/QRscan/");
    EXPECT_EQ(activationPageUrl("https://scan.example.org/", true).toString(),
              "https://scan.example.org/QRscan/qr_image.html");
    EXPECT_EQ(activationPageUrl("http://127.0.0.1:4711", true).toString(),
              "http://127.0.0.1:4711/QRscan/qr_image.html");
    EXPECT_TRUE(activationPageUrl("", false).isEmpty());
    // An origin that the parsing rules refuse, here plain http to another machine, gives an empty
    // URL just as an unset one does.
    EXPECT_TRUE(activationPageUrl("http://scan.example.org", false).isEmpty());
    // The build ships with none: nobody's host is assumed.
    EXPECT_TRUE(KestilConfig{}.activationOrigin.isEmpty());
}

TEST(ActivationOrigin, SameOriginNeedsSchemeHostAndPort)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"https://scan.example.org", "https://scan.example.org/QRscan/x.html?q=1", true},
        {"https://scan.example.org", "https://scan.example.org:443/", true},
        {"https://scan.example.org", "https://SCAN.example.org/", true},
        {"http://127.0.0.1:4711", "http://127.0.0.1:4711/", true},
        {"https://scan.example.org", "http://scan.example.org/", false},
        {"https://scan.example.org", "https://scan.example.org:8443/", false},
        {"https://scan.example.org", "https://evil.example.org/", false},
        {"https://scan.example.org", "https://scan.example.org.evil.net/", false},
        {"http://127.0.0.1:4711", "http://localhost:4711/", false},
        {"http://127.0.0.1:4711", "http://127.0.0.1:4712/", false},
        {"https://scan.example.org", "blob:https://scan.example.org/1234", false},
        {"https://scan.example.org", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sameOrigin(QUrl(c.a), QUrl(c.b)), c.same);
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(sameOrigin(QUrl(c.b), QUrl(c.a)), c.same);
    }
}

TEST(ActivationOrigin, DownloadOriginOfBlobDataAndOtherSchemes)
{
    const QUrl page("https://scan.example.org/QRscan/");
    struct Case
    {
        const char* url;
        // Only data URLs take their origin from the page, as they carry none themselves. A blob
        // URL names its own, so the blob of port 4711 keeps that origin although the page is
        // another host.
        const char* page;
        const char* origin; // "" for none
    };
    const Case cases[] = {
        {"https://scan.example.org/files/a.qrc", "", "https://scan.example.org"},
        {"http://127.0.0.1:4711/a.qrc", "", "http://127.0.0.1:4711"},
        {"blob:https://scan.example.org/5c1f-77", "", "https://scan.example.org"},
        {"blob:http://127.0.0.1:4711/5c1f-77", "https://scan.example.org/",
         "http://127.0.0.1:4711"},
        {"blob:null/5c1f-77", "https://scan.example.org/", ""},
        {"data:text/plain;base64,QUJD", "https://scan.example.org/QRscan/",
         "https://scan.example.org"},
        {"data:text/plain;base64,QUJD", "data:text/html,<a>", ""},
        {"data:text/plain;base64,QUJD", "", ""},
        {"file:///etc/passwd", "https://scan.example.org/", ""},
        {"filesystem:https://scan.example.org/temporary/a.qrc", "https://scan.example.org/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(downloadSourceOrigin(QUrl(c.url), QUrl(c.page)).toString().toStdString(),
                  c.origin);
    }
}

// Only the part after the last slash or backslash counts, so "ctrl.qrc/" leaves nothing and is
// refused. Control and direction characters vanish, runs of dots shrink to one and leading dots
// go: "..ctrl.qrc" becomes "ctrl.qrc". Something other than blanks must remain before the
// extension, which is why "  .qrc" is refused.
TEST(ActivationOrigin, SuggestedNamesBecomePlainQrcNamesOrAreRefused)
{
    struct Case
    {
        QString suggested;
        const char* cleaned; // "" refused
    };
    const Case cases[] = {
        {"ctrl.qrc", "ctrl.qrc"},
        {"Living Room.QRC", "Living Room.qrc"}, // the import reads only the lower-case extension
        {"../../.config/autostart/ctrl.qrc", "ctrl.qrc"},
        {"C:\\Users\\x\\ctrl.qrc", "ctrl.qrc"},
        {"..ctrl.qrc", "ctrl.qrc"},
        {".hidden.qrc", "hidden.qrc"},
        {"a..b.qrc", "a.b.qrc"},
        {"ctrl..qrc", "ctrl.qrc"},
        {QString::fromUtf8("ct\x01rl\n.qrc"), "ctrl.qrc"},
        {QString::fromUtf8("ctrl\xE2\x80\xAEgnp.qrc"), "ctrlgnp.qrc"}, // right-to-left override
        {QString::fromUtf8("Küche 設定.qrc"), "Küche 設定.qrc"},
        {"ctrl.txt", ""},
        {"ctrl.qrc.exe", ""},
        {"ctrl.qrc/", ""},
        {"ctrl", ""},
        {".qrc", ""},
        {"..qrc", ""},
        {"../.qrc", ""},
        {"  .qrc", ""},
        {"...", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested.toStdString());
        EXPECT_EQ(cleanQrcFileName(c.suggested).toStdString(), c.cleaned);
    }
    // A very long name is cut to fit a file system's name limit.
    const QString longName = cleanQrcFileName(QString(300, QLatin1Char('x')) + ".qrc");
    // The input has 304 characters, so the cut must shorten the part before the extension; cutting
    // the end would lose ".qrc".
    EXPECT_TRUE(longName.endsWith(".qrc"));
    EXPECT_LT(longName.size(), 200);
}

TEST(ActivationOrigin, FreeNamesCountUpBeforeTheExtension)
{
    QSet<QString> present;
    // The set is captured by reference, so names added between the calls below count as taken.
    auto taken = [&present](const QString& name) { return present.contains(name); };
    EXPECT_EQ(freeFileName("ctrl.qrc", taken), "ctrl.qrc");
    present << "ctrl.qrc";
    EXPECT_EQ(freeFileName("ctrl.qrc", taken), "ctrl (2).qrc");
    present << "ctrl (2).qrc"
            << "ctrl (3).qrc";
    // The unnumbered file counts as the first, so numbering starts at 2; with 2 and 3 present the
    // next free one is 4.
    EXPECT_EQ(freeFileName("ctrl.qrc", taken), "ctrl (4).qrc");
    present << "a.b.qrc";
    // The number goes before the last dot only, leaving "a.b" whole.
    EXPECT_EQ(freeFileName("a.b.qrc", taken), "a.b (2).qrc");
    // If every name is taken, the search gives up with an empty name instead of running forever.
    EXPECT_EQ(freeFileName("x", [](const QString&) { return true; }), "");
}

// The decision joins the rules tested above: the activation origin must be valid, the download
// must come from that same origin, and the name must clean to a .qrc name. A name already present
// is not refused but numbered, so "ctrl.qrc" is saved as "ctrl (2).qrc".
TEST(ActivationOrigin, DownloadDecisionAcceptsOnlyQrcFilesOfTheActivationOrigin)
{
    const QString origin = QStringLiteral("http://127.0.0.1:4711");
    const QUrl page("http://127.0.0.1:4711/QRscan/");
    QSet<QString> present{"ctrl.qrc"};
    auto taken = [&present](const QString& name) { return present.contains(name); };
    struct Case
    {
        // An unset or invalid origin refuses everything: in the last row download, page and
        // setting all agree, yet plain http to another machine is not a valid origin.
        QString activation;
        const char* url;
        // This decides only the data rows: the same data URL is accepted from the page on port
        // 4711 and refused from the one on 4712.
        QUrl page;
        const char* name;
        const char* saved; // "" refused
    };
    const Case cases[] = {
        {origin, "blob:http://127.0.0.1:4711/1", page, "new.qrc", "new.qrc"},
        {origin, "blob:http://127.0.0.1:4711/1", page, "ctrl.qrc", "ctrl (2).qrc"},
        {origin, "http://127.0.0.1:4711/f/ctrl.qrc", page, "ctrl.qrc", "ctrl (2).qrc"},
        {origin, "data:application/octet-stream;base64,QQ==", page, "d.qrc", "d.qrc"},
        {origin, "blob:http://127.0.0.1:4711/1", page, "ctrl.txt", ""},
        {origin, "blob:http://127.0.0.1:4712/1", page, "new.qrc", ""},
        {origin, "http://localhost:4711/new.qrc", page, "new.qrc", ""},
        {origin, "data:application/octet-stream;base64,QQ==", QUrl("http://127.0.0.1:4712/"),
         "d.qrc", ""},
        {"", "blob:http://127.0.0.1:4711/1", page, "new.qrc", ""},
        {"http://scan.example.org", "blob:http://scan.example.org/1",
         QUrl("http://scan.example.org/QRscan/"), "new.qrc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " " + c.name);
        const QrDownloadDecision d =
            decideQrDownload(c.activation, QUrl(c.url), c.page, c.name, taken);
        EXPECT_EQ(d.accepted, *c.saved != '\0');
        EXPECT_EQ(d.fileName.toStdString(), c.saved);
        // A reason is given exactly when the download is refused.
        EXPECT_EQ(d.reason.isEmpty(), d.accepted);
    }
}

} // namespace
