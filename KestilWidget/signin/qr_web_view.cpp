#include "KestilWidget/signin/qr_web_view.h"

#include "KestilLib/activation_origin.h"
#include "KestilLib/kestil_config.h"
#include "KestilLib/kestil_log.h"
#include "KestilLib/qrc_file_reader.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>

namespace kestil {

using namespace std::chrono_literals;

namespace {

// How long a stopped scanner may take to end before it is killed.
constexpr auto kScannerEndTime = 3s;

QString scannerProgram()
{
    const QString configured = kestilConfig().qrScanProgram;
    return configured.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/kestil-qr-scan")
               : configured;
}

// Ends a scanner nobody waits for any more: told to stop, killed if it does not, then freed.
void letGo(QProcess* process)
{
    process->disconnect();
    process->setParent(nullptr);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QTimer::singleShot(kScannerEndTime, process, [process] { process->kill(); });
    process->write("quit\n");
    process->closeWriteChannel();
}

} // namespace

// ---- UrlNotifier -----------------------------------------------------------------------------

void UrlNotifier::set()
{
    if (_value)
        return;
    _value = true;
    Q_EMIT valueChanged();
}

// ---- QrWebView -------------------------------------------------------------------------------

QrWebView::QrWebView(QQuickItem* parent)
    : QQuickItem(parent), _origin(kestilConfig().activationOrigin), _notifier(new UrlNotifier(this))
{}

QrWebView::~QrWebView()
{
    // A scanner that finish() waits for is no longer this view's.
    if (running() && _process->parent() == this)
        letGo(_process);
}

void QrWebView::setPictureMode(bool on)
{
    if (_pictureMode == on)
        return;
    _pictureMode = on;
    Q_EMIT pictureModeChanged();
}

QUrl QrWebView::address() const
{
    return activationPageUrl(_origin, _pictureMode);
}

void QrWebView::setBox(QQuickItem* box)
{
    if (_box == box)
        return;
    _box = box;
    Q_EMIT boxChanged();
}

void QrWebView::componentComplete()
{
    QQuickItem::componentComplete();
    // After the bindings of the page that made this view (the mode) have settled.
    QMetaObject::invokeMethod(this, &QrWebView::startScanner, Qt::QueuedConnection);
}

void QrWebView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window)
        QMetaObject::invokeMethod(this, &QrWebView::startScanner, Qt::QueuedConnection);
}

void QrWebView::startScanner()
{
    QQuickWindow* shownIn = window();
    if (_started || _closed || !shownIn || address().isEmpty())
        return;
    _started = true;
    // Where foreign windows can be children, the scanner's window sits inside the app's.
    const QString platform = QGuiApplication::platformName();
    _embedded = platform == QLatin1String("xcb") || platform == QLatin1String("windows");
    QString folder = QrcFileReader::defaultFolder();
    QStringList arguments{QStringLiteral("--origin"), _origin, QStringLiteral("--downloads"),
                          folder};
    if (_pictureMode)
        arguments << QStringLiteral("--picture");
    if (_embedded)
        arguments << QStringLiteral("--parent") << QString::number(shownIn->winId());
    _process = new QProcess(this);
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(_process, &QProcess::readyReadStandardOutput, this, &QrWebView::readScanner);
    connect(_process, &QProcess::stateChanged, this, &QrWebView::runningChanged);
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            qCWarning(lcUi).noquote() << "QR scanner did not start:" << _process->errorString();
    });
    // Each frame (a scroll, a transition) and now and then (a layout change draws no frame
    // under every render loop).
    _frames = connect(shownIn, &QQuickWindow::afterAnimating, this, &QrWebView::followBox);
    auto* poll = new QTimer(_process);
    connect(poll, &QTimer::timeout, this, &QrWebView::followBox);
    poll->start(100);
    followBox();
    // Not "--geometry": the toolkit takes that one for itself.
    arguments << QStringLiteral("--place")
              << QStringLiteral("%1,%2,%3,%4")
                     .arg(_placed.x())
                     .arg(_placed.y())
                     .arg(_placed.width())
                     .arg(_placed.height());
    _process->start(scannerProgram(), arguments);
}

void QrWebView::readScanner()
{
    while (_process && _process->canReadLine()) {
        const QString line = QString::fromUtf8(_process->readLine()).trimmed();
        if (line == QLatin1String("shown"))
            _notifier->set();
        else if (line.startsWith(QLatin1String("saved ")))
            qCInfo(lcUi).noquote() << QStringLiteral("QR file saved: ") + line.mid(6);
    }
}

void QrWebView::followBox()
{
    QQuickWindow* shownIn = window();
    if (!_box || !shownIn)
        return;
    QRect place = _box->mapRectToScene(QRectF(0, 0, _box->width(), _box->height())).toRect();
    if (!_embedded)
        place.moveTopLeft(shownIn->mapToGlobal(place.topLeft()));
    const bool show = _box->isVisible() && !place.isEmpty();
    if (place != _placed) {
        _placed = place;
        send(QStringLiteral("geometry %1 %2 %3 %4")
                 .arg(place.x())
                 .arg(place.y())
                 .arg(place.width())
                 .arg(place.height())
                 .toUtf8());
    }
    if (show != _shownThere) {
        _shownThere = show;
        send(show ? "show" : "hide");
    }
}

void QrWebView::send(const QByteArray& line)
{
    if (running())
        _process->write(line + '\n');
}

void QrWebView::close()
{
    if (_closed)
        return;
    _closed = true;
    disconnect(_frames);
    if (_process)
        qDeleteAll(_process->findChildren<QTimer*>());
    if (running()) {
        _process->write("quit\n");
        _process->closeWriteChannel();
    }
    Q_EMIT closedChanged();
}

QCoro::Task<void> QrWebView::finish()
{
    close();
    if (!running())
        co_return;
    QPointer<QProcess> process = _process;
    // Not owned by this view while it is awaited: the page may go meanwhile. Freed only after
    // the wait, which resumes through the process object.
    process->setParent(nullptr);
    QTimer::singleShot(kScannerEndTime, process, [process] { process->kill(); });
    co_await qCoro(process.data(), &QProcess::finished);
    if (process)
        process->deleteLater();
}

} // namespace kestil
