#pragma once
// The set-point dial on screen: the painted ring (`SetpointRing`) and the item QML builds both
// dials on (`SetpointDialItem`), over the arithmetic of `setpoint_dial.h`.

#include "KestilLib/global_access.h"
#include "KestilLib/kestil_json.h"
#include "KestilWidget/operation/setpoint_dial.h"
#include "KestilWidget/shell/frame_batch.h"
#include "KestilWidget/shell/provider_ref.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace kestil {

// The ring: a track round the whole circle and an arc of `fraction` from the bottom, clockwise,
// with a thin outline inside.
class SetpointRing : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction MEMBER _fraction WRITE setFraction NOTIFY ringChanged)
    Q_PROPERTY(QColor color MEMBER _color WRITE setColor NOTIFY ringChanged)

public:
    explicit SetpointRing(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // The ring of `diameter` at (0, 0); the arc is clamped to the whole circle.
    static void paintRing(QPainter* painter, qreal diameter, double fraction, const QColor& color);

    void setFraction(double f) { set(_fraction, f); }
    void setColor(const QColor& c) { set(_color, c); }

Q_SIGNALS:
    void ringChanged();

private:
    template <typename T> void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT ringChanged();
        update();
    }

    double _fraction = 0;
    QColor _color;
};

// What the dial's view binds to. Unless a provider is given, the dial follows the provider of
// `providerKey` as it is registered, replaced or removed. The record is read at each refresh:
// the given `record` when there is one, else the current controller's record of `pointId`.
class SetpointDialItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointId MEMBER _pointId NOTIFY sourceChanged)
    Q_PROPERTY(QString providerKey MEMBER _providerKey NOTIFY sourceChanged)
    Q_PROPERTY(kestil::StateProvider* provider READ provider WRITE setProvider NOTIFY sourceChanged)
    Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY sourceChanged)
    // The fixed-range dial of an infrared air conditioner.
    Q_PROPERTY(bool simple MEMBER _simple NOTIFY sourceChanged)

    Q_PROPERTY(bool active READ active NOTIFY viewChanged)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY viewChanged)
    Q_PROPERTY(double value READ value NOTIFY viewChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY viewChanged)
    Q_PROPERTY(QString figures READ figures NOTIFY viewChanged)
    Q_PROPERTY(QString decimal READ decimal NOTIFY viewChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY viewChanged)
    Q_PROPERTY(bool roomShown READ roomShown NOTIFY viewChanged)
    Q_PROPERTY(QString roomText READ roomText NOTIFY viewChanged)
    Q_PROPERTY(QString minimumText READ minimumText NOTIFY viewChanged)
    Q_PROPERTY(QString maximumText READ maximumText NOTIFY viewChanged)

public:
    explicit SetpointDialItem(QQuickItem* parent = nullptr);
    ~SetpointDialItem() override;

    kestil::StateProvider* provider() const { return _provider; }
    void setProvider(kestil::StateProvider* provider);
    QVariant record() const { return _record; }
    void setRecord(const QVariant& record);

    bool active() const;
    QColor modeColor() const;
    double value() const;
    double fraction() const;
    QString figures() const;
    QString decimal() const;
    QString unit() const;
    bool roomShown() const;
    QString roomText() const;
    QString minimumText() const;
    QString maximumText() const;

    // Presses: the new set point goes into the provider (nothing without one).
    Q_INVOKABLE void plus();
    Q_INVOKABLE void minus();
    // Reads the record again (it does so by itself once a frame while its point pushes).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void sourceChanged();
    void viewChanged();

protected:
    void componentComplete() override;

private:
    void write(double celsius);
    Json currentRecord() const;
    void followPoint();

    QString _pointId;
    QString _providerKey;
    QPointer<StateProvider> _provider;
    QMetaObject::Connection _watch;
    // The point's pushes, while the dial reads the controller's record of `pointId`: read
    // again once a frame.
    QMetaObject::Connection _pushes;
    FrameBatch _pushed{[this] { refresh(); }};
    // The key's provider as the registry holds it; made when no provider was given.
    ProviderRef* _ref = nullptr;
    QVariant _record;
    bool _simple = false;
    bool _complete = false;
    std::unique_ptr<SetpointDial> _dial;
};

} // namespace kestil
