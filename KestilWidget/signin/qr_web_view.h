#pragma once
// The activation page, a web page, reads a controller's QR code and leaves a ".qrc" file in
// Downloads. It is shown by the QR scanner, a program of its own (kestil-qr-scan), so the app
// neither links nor sets up the web engine: this item starts it when it shows, places its window
// over the box of the QML view, and stops it on close.

#include <QCoroTask>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kestil {

// One bool that starts false and turns true once; setting it again tells nobody.
class UrlNotifier : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)

public:
    using QObject::QObject;
    bool value() const { return _value; }
    Q_INVOKABLE void set();

Q_SIGNALS:
    void valueChanged();

private:
    bool _value = false;
};

class QrWebView : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QrWebViewBase)
    Q_PROPERTY(bool pictureMode READ pictureMode WRITE setPictureMode NOTIFY pictureModeChanged)
    // The page the scanner loads; empty when no usable activation origin is configured.
    Q_PROPERTY(QUrl address READ address NOTIFY pictureModeChanged)
    // Turns true when the activation page has come.
    Q_PROPERTY(kestil::UrlNotifier* notifier READ notifier CONSTANT)
    // The place the scanner's window takes, set by the QML view.
    Q_PROPERTY(QQuickItem* box READ box WRITE setBox NOTIFY boxChanged)
    // The scanner program runs.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool closed READ closed NOTIFY closedChanged)

public:
    explicit QrWebView(QQuickItem* parent = nullptr);
    ~QrWebView() override;

    bool pictureMode() const { return _pictureMode; }
    void setPictureMode(bool on);
    QUrl address() const;
    UrlNotifier* notifier() const { return _notifier; }
    QQuickItem* box() const { return _box; }
    void setBox(QQuickItem* box);
    bool running() const { return _process && _process->state() != QProcess::NotRunning; }
    bool closed() const { return _closed; }
    // The scanner's process id while it runs, else 0.
    qint64 scannerPid() const { return running() ? _process->processId() : 0; }

    // Tells the scanner to stop the page and end.
    Q_INVOKABLE void close();
    // Closes and waits until the scanner has ended (a download it finished is then in the
    // Downloads folder); one that does not end in time is killed.
    QCoro::Task<void> finish();

Q_SIGNALS:
    void pictureModeChanged();
    void boxChanged();
    void runningChanged();
    void closedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void startScanner();
    void readScanner();
    // Keeps the scanner's window over the box.
    void followBox();
    void send(const QByteArray& line);

    bool _pictureMode = false;
    bool _closed = false;
    bool _started = false;
    bool _embedded = false;
    QString _origin;
    UrlNotifier* _notifier;
    QPointer<QQuickItem> _box;
    QPointer<QProcess> _process;
    QRect _placed;
    bool _shownThere = true;
    QMetaObject::Connection _frames;
};

} // namespace kestil
