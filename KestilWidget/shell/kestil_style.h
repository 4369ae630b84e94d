#pragma once
// The app's twelve text styles and the conversions between the controller's RGBW light value
// and a colour. QML reads the singleton `KestilStyle` (`font: KestilStyle.std`). The fonts carry
// the current language's fallback families (app_fonts.h) and change with the language.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace kestil {

class KestilStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QFont std READ std NOTIFY fontsChanged)
    Q_PROPERTY(QFont title READ title NOTIFY fontsChanged)
    Q_PROPERTY(QFont tileTitle READ tileTitle NOTIFY fontsChanged)
    Q_PROPERTY(QFont titleS READ titleS NOTIFY fontsChanged)
    Q_PROPERTY(QFont message READ message NOTIFY fontsChanged)
    Q_PROPERTY(QFont header READ header NOTIFY fontsChanged)
    Q_PROPERTY(QFont pageTitle READ pageTitle NOTIFY fontsChanged)
    Q_PROPERTY(QFont pageTitleL READ pageTitleL NOTIFY fontsChanged)
    Q_PROPERTY(QFont largeValue READ largeValue NOTIFY fontsChanged)
    Q_PROPERTY(QFont value READ value NOTIFY fontsChanged)
    Q_PROPERTY(QFont unit READ unit NOTIFY fontsChanged)
    Q_PROPERTY(QFont iconLabel READ iconLabel NOTIFY fontsChanged)
    // The two styles with a colour of their own.
    Q_PROPERTY(QColor unitColor READ unitColor CONSTANT)
    Q_PROPERTY(QColor iconLabelColor READ iconLabelColor CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit KestilStyle(QObject* parent = nullptr);

    static QString fontFamily() { return QStringLiteral("Poppins"); }
    static QFont std() { return make(14, 400); }
    static QFont title() { return make(17, 500); }
    static QFont tileTitle() { return make(14, 500); }
    static QFont titleS() { return make(13, 500); }
    static QFont message() { return make(12, 400); }
    static QFont header() { return make(12, 500); }
    static QFont pageTitle() { return make(24, 600); }
    static QFont pageTitleL() { return make(28, 600); }
    static QFont largeValue() { return make(20, 500); }
    static QFont value() { return make(10, 500); }
    static QFont unit() { return make(8, 400); }
    static QFont iconLabel() { return make(9, 400); }
    static QColor unitColor();
    static QColor iconLabelColor();

    // RGBW (red 31-24, green 23-16, blue 15-8, white 7-0) to a colour whose alpha is the white
    // level; none gives transparent black.
    static QColor convRgbw(std::optional<quint32> rgbw);
    static quint32 reverseRgbw(const QColor& colour);

    // A text style of its own size and weight; `revision` (Ksys.wordRevision) keeps a binding
    // following the language: `font: KestilStyle.sized(22, 500, Ksys.wordRevision)`.
    Q_INVOKABLE QFont sized(int pixelSize, int weight, int revision) const;

    // QML forms: a missing or non-numeric value counts as none; the result is a plain number.
    Q_INVOKABLE QColor convRgbw(const QVariant& rgbw) const;
    Q_INVOKABLE double reverseRgbwValue(const QColor& colour) const { return reverseRgbw(colour); }

Q_SIGNALS:
    void fontsChanged();

private:
    static QFont make(int pixelSize, int weight);
};

} // namespace kestil
