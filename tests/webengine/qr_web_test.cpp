// The QR scanner's web view, against small web servers on 127.0.0.1: the activation page's
// downloads land in Downloads under free plain ".qrc" names, anything else is refused;
// permissions only for the activation page. Then the QR scanning page with the scanner as the
// program it starts (kestil-qr-scan): the page's spinner, the scanner's window inside the app's,
// back imports what it saved. Screenshots of both.
#include "KestilLib/kestil_config.h"
#include "KestilWidget/qrscan/qr_scan_view.h"
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/signin/controller_registration_page_model.h"
#include "KestilWidget/signin/qr_scan_page_model.h"
#include "tests/support/config_guard.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <gtest/gtest.h>
#include <signal.h>

// The QML module is linked statically. This reference keeps the linker from dropping it and
// registers its types with the engine.
Q_IMPORT_QML_PLUGIN(KestilQrScanPlugin)

using namespace kestil;
using namespace std::chrono_literals;
using kestil::test::waitUntil;

namespace {

// The engine must be set up before the application object exists (main makes it).
const bool webEngineReady = [] {
    // Runs during static initialisation, hence before main; SetUp checks the flag that the lambda
    // returns.
    QtWebEngineQuick::initialize();
    return true;
}();

// Serves fixed answers by path over HTTP/1.0-style one-shot connections.
class TinyWebServer
{
public:
    struct Answer
    {
        QByteArray type;
        QByteArray body;
        QByteArray headers; // extra header lines, each ending in \r\n
    };

    TinyWebServer()
    {
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = _server.nextPendingConnection())
                serve(socket);
        });
    }
    // Port 0 lets the system pick a free port, so origin() gives a usable address only after this
    // has succeeded.
    bool start() { return _server.listen(QHostAddress::LocalHost, 0); }
    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
    }
    // Adding a path again replaces its answer; a test can override what SetUp registered as long
    // as it does so before the page loads.
    void add(const QString& path, Answer answer) { _answers.insert(path, std::move(answer)); }
    // Paths in order of arrival, without their query, including those answered with 404.
    QStringList requested;

private:
    void serve(QTcpSocket* socket)
    {
        // A request may arrive in several reads. The buffer is shared with the lambda, which keeps
        // it alive for as long as the connection exists.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // The blank line ends the request headers. Until it is there, nothing is answered; a
            // request body is not waited for.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // Takes the path out of the request line: "GET /QRscan/?a=1 HTTP/1.1" splits at the
            // spaces, element 1 is "/QRscan/?a=1", and the part before the question mark is
            // "/QRscan/". A line without a space gives an empty path and so a 404.
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = QString::fromLatin1(line.value(1)).section(QLatin1Char('?'), 0, 0);
            requested << path;
            const auto it = _answers.constFind(path);
            QByteArray reply;
            if (it == _answers.constEnd()) {
                reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                // no-store makes the browser ask again on each load, so that requested shows the
                // visit. Extra headers must end in \r\n, since the blank line follows them
                // directly.
                reply = "HTTP/1.1 200 OK\r\nContent-Type: " + it->type +
                        "\r\nContent-Length: " + QByteArray::number(it->body.size()) +
                        "\r\nCache-Control: no-store\r\nConnection: close\r\n" + it->headers +
                        "\r\n" + it->body;
            }
            socket->write(reply);
            // Closes after the pending reply has been written; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromHost();
        });
    }

    QTcpServer _server;
    QHash<QString, Answer> _answers;
};

QByteArray page(const char* title, const char* color)
{
    // The title is what the tests read from the view to tell which page has loaded.
    return QByteArray("<!doctype html><html><head><meta charset='utf-8'><title>") + title +
           "</title></head><body style='margin:0;font:16px sans-serif;background:" + color +
           "'><div style='padding:24px'>Test activation page: " + title + "</div></body></html>";
}

// An activation page that leaves `name` with `content` in Downloads as soon as it has loaded.
QByteArray downloadingPage(const char* name, const QByteArray& content)
{
    // Both values go unescaped into single-quoted script strings, so they must not contain quotes,
    // backslashes or line breaks. Base64 content and plain file names meet this.
    return QByteArray("<!doctype html><html><head><title>picture</title></head>"
                      "<body style='margin:0;font:16px sans-serif;background:#fff8e1'>"
                      "<div style='padding:24px'>Test activation page: picture</div><script>"
                      "window.addEventListener('load', () => { const a = "
                      "document.createElement('a'); a.href = URL.createObjectURL(new Blob(['") +
           content + "'], {type: 'application/octet-stream'})); a.download = '" + name +
           "'; document.body.appendChild(a); a.click(); });</script></body></html>";
}

// The page writes the browser's answer into its own title, where the test can read "granted" or
// "denied" without a channel into the page.
const QByteArray kPermissionPage =
    "<!doctype html><html><head><title>asking</title></head><body><script>"
    "Notification.requestPermission().then(r => { document.title = r; });"
    "</script></body></html>";

// The refusal prints, collected for the whole run.
QStringList& refusals()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler previousHandler = nullptr;

void collectPrints(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Copies the refusal lines and still passes each message on, so the normal log output stays
    // complete.
    if (text.startsWith(QLatin1String("QR download refused: ")))
        refusals() << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

class QrWeb : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::loadShellCore();
        previousHandler = qInstallMessageHandler(collectPrints);
        loadFonts(QStringLiteral(KESTIL_FONT_DIR));
    }
    // Puts the earlier handler back, so that messages after this suite no longer reach the
    // collector.
    static void TearDownTestSuite() { qInstallMessageHandler(previousHandler); }

    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on both
        // servers listening.
        ASSERT_TRUE(webEngineReady);
        ASSERT_TRUE(activation.start());
        ASSERT_TRUE(other.start());
        // Both servers offer the same paths and contents. When a test sees them treated
        // differently, the origin is the reason.
        for (TinyWebServer* server : {&activation, &other}) {
            server->add("/QRscan/", {"text/html", page("camera", "#e3f2fd"), {}});
            server->add("/QRscan/qr_image.html", {"text/html", page("picture", "#fff8e1"), {}});
            server->add("/QRscan/permission.html", {"text/html", kPermissionPage, {}});
            // The attachment header turns the visit into a download. The file has a proper .qrc
            // name, so a refusal cannot be due to the name.
            server->add("/files/x.qrc",
                        {"application/octet-stream",
                         "b3RoZXI=", "Content-Disposition: attachment; filename=\"x.qrc\"\r\n"});
        }
        kestilConfig().downloadsFolder = downloads.path();
        kestilConfig().activationOrigin = activation.origin();
        kestilConfig().qrScanProgram = QStringLiteral(KESTIL_QR_SCAN_PROGRAM);
        // The list lives for the whole run, and the tests count its lines from zero.
        refusals().clear();
        Navigator::instance().replaceAll(QStringLiteral("ControllerRegistrationPage"));
    }
    void TearDown() override
    {
        // The items go before the window that shows them. setParentItem makes the window's content
        // a visual parent only, so the unique_ptrs remain the owners.
        root.reset();
        scanner.reset();
        window.reset();
    }

    // The scanner's view in a window of its own, as kestil-qr-scan makes it.
    QrScanView* openScanner(bool pictureMode)
    {
        QQmlComponent component(&test::shellEngine(),
                                QUrl(QStringLiteral("qrc:/Kestil/QrScan/QrScanView.qml")));
        // The initial properties are set before the component completes, so the view has its
        // origin and mode when it starts to load. The cast gives null when creation fails or makes
        // another type.
        auto* item = qobject_cast<QrScanView*>(component.createWithInitialProperties(
            {{QStringLiteral("origin"), activation.origin()},
             {QStringLiteral("downloadsFolder"), downloads.path()},
             {QStringLiteral("pictureMode"), pictureMode}}));
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (!item)
            return nullptr;
        showInWindow(item, QSize(600, 400));
        scanner.reset(item);
        return item;
    }
    void showInWindow(QQuickItem* item, QSize size)
    {
        window = std::make_unique<QQuickWindow>();
        window->setTitle(QStringLiteral("QR scan test"));
        window->resize(size);
        item->setParentItem(window->contentItem());
        // The item is sized once by hand and does not follow later changes of the window's size.
        item->setSize(window->size());
        window->show();
        // Waits for the window to be on screen, since an unexposed window draws nothing.
        EXPECT_TRUE(waitUntil([&] { return window->isExposed(); }));
    }

    // The scanning page in a window of its own, made from the route and arguments the
    // registration page's QR entry pushes.
    QrScanPageModel* open(bool pictureMode)
    {
        test::shellEngine(); // the navigator makes its pages with this engine
        // Pushes the route with its arguments, which the lines below take back from the navigator.
        // This order matters: before the push, currentArgs belongs to another page.
        registration.openQrScan(pictureMode);
        QQmlComponent* component = Navigator::instance().component(QStringLiteral("QrScanPage"));
        auto* item = qobject_cast<QrScanPageModel*>(
            component->createWithInitialProperties(Navigator::instance().currentArgs()));
        EXPECT_NE(item, nullptr) << component->errorString().toStdString();
        if (!item)
            return nullptr;
        // Together with the next check, shows that the mode and the found controllers travelled
        // through the route arguments.
        EXPECT_EQ(item->pictureMode(), pictureMode);
        EXPECT_EQ(item->found(), registration.found());
        test::attachToTop(item);
        root.reset(item);
        showInWindow(item, QSize(900, 640));
        return item;
    }
    // This and the three accessors below give null or false when there is no page or scanner, so
    // that polling lambdas can call them at any time.
    QrWebView* pageWeb() const { return root ? root->webView() : nullptr; }
    QrScanView* web() const { return scanner.get(); }
    QObject* view() const { return web() ? web()->view() : nullptr; }
    bool pageShown() const { return web() && web()->shown(); }

    void runJs(const QString& script)
    {
        // A failed ASSERT leaves just this function; the calling test goes on and fails at its
        // next wait.
        ASSERT_NE(view(), nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(view(), "runJavaScript", Q_ARG(QString, script)));
    }
    // A download of `content` as a blob named `name`, started by the page itself.
    void downloadBlob(const QString& name, const QString& content)
    {
        // A blob URL carries the origin of the page that made it, so the same script counts as the
        // activation page's download or as a foreign one, depending on the page shown. The
        // two-argument arg() fills both places in one pass, so a "%2" inside the content is left
        // alone.
        runJs(QStringLiteral("(() => { const a = document.createElement('a');"
                             "a.href = URL.createObjectURL(new Blob([%1], "
                             "{type: 'application/octet-stream'}));"
                             "a.download = %2; document.body.appendChild(a); a.click(); })()")
                  .arg(quoted(content), quoted(name)));
    }
    static QString quoted(const QString& text)
    {
        QString escaped = text;
        // Backslashes go first. In the other order, the backslash put before a quote would itself
        // be doubled, and the quote would end the string early. It's becomes 'It\'s'.
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("\\'"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }
    // The finished files: a download in progress is written under "<name>.download" first.
    QStringList files() const
    {
        // Hidden files are included, so a download saved under a name with a leading dot would be
        // noticed.
        QStringList names =
            QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".download")); });
        return names;
    }
    QByteArray read(const QString& name) const
    {
        QFile file(QDir(downloads.path()).filePath(name));
        // A missing file reads as empty, the same as an empty one, so callers of landed() must
        // expect content that is not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool landed(const QString& name, const QByteArray& content) const
    {
        // Compares the whole content, so a file that is still being written does not count yet.
        return read(name) == content;
    }
    void shot(const QString& name)
    {
        // The condition is never true; the call is just a pause of half a second.
        waitUntil([] { return false; }, 500ms); // let the page draw
        const QString dir = QStringLiteral(KESTIL_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        // Grabs what this window draws itself. The window of another process placed inside it
        // would not be in the picture.
        EXPECT_TRUE(window->grabWindow().save(dir + QLatin1Char('/') + name));
    }

    TinyWebServer activation;
    TinyWebServer other;
    QTemporaryDir downloads;
    const test::ConfigGuard config;
    ControllerRegistrationPageModel registration;
    // Declared before root and scanner, so on destruction it goes after them, the same order as in
    // TearDown.
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QrScanPageModel> root;
    std::unique_ptr<QrScanView> scanner;
};

TEST_F(QrWeb, CameraModeLoadsTheScanPageAndKeepsOnlyItsQrcDownloads)
{
    ASSERT_TRUE(openScanner(false));
    EXPECT_EQ(web()->address().toString(), activation.origin() + "/QRscan/");
    ASSERT_TRUE(waitUntil([&] { return pageShown(); }));
    // The first path requested, so nothing else was loaded before the scan page.
    EXPECT_EQ(activation.requested.value(0), "/QRscan/");
    QStringList saved;
    // Connected before the first download, so that no saved signal is missed.
    QObject::connect(web(), &QrScanView::saved, [&saved](const QString& n) { saved << n; });

    downloadBlob("ctrl.qrc", "Zmlyc3Q=");
    ASSERT_TRUE(waitUntil([&] { return landed("ctrl.qrc", "Zmlyc3Q="); }));
    // The same name again is not overwritten.
    downloadBlob("ctrl.qrc", "c2Vjb25k");
    ASSERT_TRUE(waitUntil([&] { return landed("ctrl (2).qrc", "c2Vjb25k"); }));
    EXPECT_EQ(read("ctrl.qrc"), "Zmlyc3Q=");
    // Waited for separately, because the content may be on disk before the signal comes.
    ASSERT_TRUE(waitUntil([&] { return saved.size() == 2; }));
    EXPECT_EQ(saved, (QStringList{"ctrl.qrc", "ctrl (2).qrc"}));

    // Path parts are dropped: the file lands in Downloads under a plain name, nowhere else.
    downloadBlob("../escaped.qrc", "dGhpcmQ=");
    ASSERT_TRUE(waitUntil([&] { return files().size() == 3; }));
    // The test leaves open how the path part is removed: it looks up the name by "escaped" and
    // checks its ending and content, then checks that the folder above stays empty of it.
    const QString third = QStringList(files()).filter(QStringLiteral("escaped")).value(0);
    EXPECT_TRUE(third.endsWith(".qrc")) << third.toStdString();
    EXPECT_EQ(read(third), "dGhpcmQ=");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(downloads.path()).dir().filePath("escaped.qrc")));

    // Not a ".qrc" name: refused.
    downloadBlob("ctrl.txt", "bm8=");
    // A refused download leaves no file to wait for, so the test waits for its log line. The count
    // adds up over the test: one, two, then three.
    ASSERT_TRUE(waitUntil([&] { return refusals().size() == 1; }));
    EXPECT_TRUE(refusals().last().contains("not a .qrc file name"));

    // A file of another origin, reached from the activation page: refused once it arrives.
    runJs(QStringLiteral("location.href = '%1/files/x.qrc'").arg(other.origin()));
    ASSERT_TRUE(waitUntil([&] { return refusals().size() == 2; }));
    EXPECT_TRUE(other.requested.contains("/files/x.qrc"));
    EXPECT_TRUE(refusals().last().contains("another origin")) << refusals().last().toStdString();

    // A page of another origin making its own blob: refused too.
    view()->setProperty("url", QUrl(other.origin() + "/QRscan/"));
    // Both servers title this page "camera", so the title alone could still be the old page's. The
    // request seen by the other server shows that the new page was asked for, and loading must
    // have ended.
    ASSERT_TRUE(waitUntil([&] {
        return other.requested.contains("/QRscan/") && !view()->property("loading").toBool() &&
               view()->property("title").toString() == "camera";
    }));
    downloadBlob("other.qrc", "b3RoZXI=");
    ASSERT_TRUE(waitUntil([&] { return refusals().size() == 3; }));
    // Three refusals later the files are still the two ctrl files and the escaped one, and saved
    // was emitted for those three alone.
    EXPECT_EQ(files().size(), 3) << files().join(", ").toStdString();
    EXPECT_EQ(saved.size(), 3);
}

TEST_F(QrWeb, PermissionsOnlyForTheActivationOrigin)
{
    ASSERT_TRUE(openScanner(false));
    ASSERT_TRUE(waitUntil([&] { return pageShown(); }));
    const struct
    {
        QString url;
        const char* answer;
    } cases[] = {
        {activation.origin() + "/QRscan/permission.html", "granted"},
        {other.origin() + "/QRscan/permission.html", "denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        view()->setProperty("url", QUrl(c.url));
        // The title starts as "asking" and changes to the answer. The second case expects another
        // word than the first, so a title left over from the first cannot satisfy it.
        EXPECT_TRUE(waitUntil([&] { return view()->property("title").toString() == c.answer; }))
            << view()->property("title").toString().toStdString();
    }
    EXPECT_TRUE(web()->permissionAllowed(QUrl(activation.origin() + "/")));
    EXPECT_FALSE(web()->permissionAllowed(QUrl(other.origin() + "/")));
}

TEST_F(QrWeb, PictureModeLoadsTheImagePageAndClosingLetsTheViewGo)
{
    ASSERT_TRUE(openScanner(true));
    ASSERT_TRUE(waitUntil([&] { return pageShown(); }));
    EXPECT_EQ(activation.requested.value(0), "/QRscan/qr_image.html");
    shot(QStringLiteral("qr_scan_view.png"));
    web()->close();
    // The view item itself stays alive after close(), still owned by scanner; what goes is the web
    // view inside its loader, as the next check shows.
    EXPECT_TRUE(web()->closed());
    EXPECT_EQ(scanner->findChild<QObject*>("webLoader")->property("item").value<QObject*>(),
              nullptr);
}

// The page starts kestil-qr-scan, whose window comes inside the app's over the page's box once
// the activation page has come; the activation page saves a file through it, and back ends the
// scanner and imports the file.
TEST_F(QrWeb, ThePageRunsTheScannerAndBackImportsWhatItSaved)
{
    const Json body{{"model", "K21"}, {"mac_addr", "02:00:00:00:00:09"}, {"name", "Barn"}};
    // Replaces the picture page that SetUp registered. This must come before open(), which starts
    // the scanner that loads the page.
    activation.add("/QRscan/qr_image.html",
                   {"text/html",
                    downloadingPage("barn.qrc", QByteArray::fromStdString(body.dump()).toBase64()),
                    {}});
    registration.replaceFound(Json{{"cc:03", Json{{"macaddr", "cc:03"}, {"name", "Shop"}}}});
    ASSERT_TRUE(open(true));
    QrWebView* web = pageWeb();
    ASSERT_NE(web, nullptr);
    // The spinner until the scanner says the page has come.
    ASSERT_TRUE(waitUntil([&] { return web->running(); }));
    // Kept now for the check at the end, when the scanner has ended and the page may be gone.
    const qint64 pid = web->scannerPid();
    // Allows 30 seconds, because a separate process has to start its own web engine and load the
    // page.
    ASSERT_TRUE(waitUntil([&] { return web->notifier()->value(); }, 30s));
    EXPECT_FALSE(root->findChild<QObject*>("spinner")->property("visible").toBool());
    EXPECT_EQ(activation.requested.value(0), "/QRscan/qr_image.html");
    ASSERT_TRUE(waitUntil([&] { return files() == QStringList{"barn.qrc"}; }));
    // The name can appear before its content, so going back waits for content to import.
    ASSERT_TRUE(waitUntil([&] { return !read("barn.qrc").isEmpty(); }));

    // The scanner's window is a child of the app's window, over the box.
    auto* box = root->findChild<QQuickItem*>(QStringLiteral("spinner"))->parentItem();
    // The box in window coordinates, the form in which a child window's place is reported. A box
    // of 600 by 400 at 20, 30 gives "600x400+20+30" below.
    const QRect place = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toRect();
    EXPECT_GT(place.width(), 300);
    const QString where = QStringLiteral("%1x%2+%3+%4")
                              .arg(place.width())
                              .arg(place.height())
                              .arg(place.x())
                              .arg(place.y());
    QString children;
    EXPECT_TRUE(waitUntil([&] {
        // Each poll runs xwininfo afresh, as the child window may arrive or be moved later. This
        // needs an X11 display and the tool. "1 child:" also rules out a second child, and the
        // last output is kept for the failure message.
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"),
                                                QString::number(window->winId())});
        tree.waitForFinished(10000);
        children = QString::fromUtf8(tree.readAllStandardOutput());
        return children.contains(QStringLiteral("1 child:")) && children.contains(where);
    })) << children.toStdString();
    waitUntil([] { return false; }, 500ms); // let both draw
    const QString dir = QStringLiteral(KESTIL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // Captures through the X server, so the picture includes the scanner's window, which belongs
    // to another process and which grabWindow() would leave out.
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                {QStringLiteral("-window"), QString::number(window->winId()),
                                 dir + QStringLiteral("/qr_scan_page.png")}),
              0);

    root->back();
    ASSERT_TRUE(waitUntil(
        [&] { return Navigator::instance().currentRoute() == "ControllerRegistrationPage"; }));
    // The list held Shop before the scan and holds just Barn now: the import replaces the found
    // controllers instead of adding to them.
    ASSERT_EQ(registration.tiles()->rowCount(), 1);
    EXPECT_EQ(registration.tiles()->index(0).data(ControllerTileModel::NameRole), "Barn");
    // The scanner has ended.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
}

TEST_F(QrWeb, WithoutAnActivationPageTheBoxSaysSoAndBackStillImports)
{
    // Cleared after SetUp has set it and before open(), which makes the page.
    kestilConfig().activationOrigin.clear();
    ASSERT_TRUE(open(false));
    EXPECT_TRUE(pageWeb()->address().isEmpty());
    // Gives a scanner time to start, so that the check below does not pass merely because it came
    // too early.
    waitUntil([] { return false; }, 200ms);
    EXPECT_FALSE(pageWeb()->running()); // nothing to scan: no scanner
    auto* message = root->findChild<QObject*>("unsetMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->property("visible").toBool());
    EXPECT_NE(message->property("text").toString(), "qr_activation_unset"); // a word, not a key
    EXPECT_FALSE(root->findChild<QObject*>("spinner")->property("visible").toBool());
    shot(QStringLiteral("qr_scan_unset.png"));

    const Json body{{"model", "K21"}, {"mac_addr", "02:00:00:00:00:0a"}, {"name", "Loft"}};
    // No scanner runs here, so the test writes the file itself in the form of a download, base64
    // over JSON. It is closed before back(), so the import finds the full content.
    QFile file(QDir(downloads.path()).filePath("loft.qrc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(body.dump()).toBase64());
    file.close();
    registration.replaceFound(Json{{"cc:03", Json{{"macaddr", "cc:03"}, {"name", "Shop"}}}});
    root->back();
    ASSERT_TRUE(waitUntil([&] {
        // The row count is tested first, so the name is read only when there is exactly one tile.
        return registration.tiles()->rowCount() == 1 &&
               registration.tiles()->index(0).data(ControllerTileModel::NameRole) == "Loft";
    }));
    EXPECT_EQ(Navigator::instance().currentRoute(), "ControllerRegistrationPage");
}

} // namespace
