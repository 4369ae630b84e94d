#pragma once
// The icon tables that turn the controller's picture names and state codes into the app's SVG
// assets, and the address through which QML draws an asset (tinted or not) with the image
// provider "kestil".

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>
#include <vector>

namespace kestil {

class KestilIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Lookup by name; the *Names lists give the picker order.
    Q_PROPERTY(QVariantMap pointIconMap READ pointIconMapQml CONSTANT)
    Q_PROPERTY(QVariantMap groupIconMap READ groupIconMapQml CONSTANT)
    Q_PROPERTY(QVariantMap sceneIconMap READ sceneIconMapQml CONSTANT)
    Q_PROPERTY(QStringList pointIconNames READ pointIconNames CONSTANT)
    Q_PROPERTY(QStringList groupIconNames READ groupIconNames CONSTANT)
    Q_PROPERTY(QStringList sceneIconNames READ sceneIconNames CONSTANT)
    Q_PROPERTY(QVariantMap iconList READ iconListQml CONSTANT)

public:
    using Table = std::vector<std::pair<QString, QString>>; // name -> asset path, in order
    using StatusTable = std::vector<std::pair<QString, Table>>;

    using QObject::QObject;

    static const Table& pointIcons();
    static const Table& groupIcons();
    static const Table& sceneIcons();
    static const StatusTable& statusIcons();

    static inline const QString questionIcon = QStringLiteral("assets/icons/question.svg");
    static inline const QString defaultGroupIcon = QStringLiteral("assets/icons/default_group.svg");
    static inline const QString defaultSceneIcon = QStringLiteral("assets/icons/default_scene.svg");

    static std::optional<QString> find(const Table& table, const QString& name);
    // The asset of a point, group or scene picture name, or the table's fallback.
    Q_INVOKABLE static QString pointIcon(const QString& name);
    Q_INVOKABLE static QString groupIcon(const QString& name);
    Q_INVOKABLE static QString sceneIcon(const QString& name);

    // The asset of a status value; none for an unknown key or value, or a value that is no text.
    static std::optional<QString> getIcon(const QString& key, const QVariant& value);
    // QML form: undefined when there is none.
    Q_INVOKABLE QVariant getIconQml(const QString& key, const QVariant& value) const;

    // "image://kestil/<asset>" with the colour, when one is given, as "?color=aarrggbb".
    Q_INVOKABLE static QString url(const QString& asset, const QVariant& color = QVariant());

    // Every asset the tables name (for the check that each has a drawing).
    static QStringList allAssets();

private:
    static QVariantMap toMap(const Table& table);
    static QStringList namesOf(const Table& table);
    QVariantMap pointIconMapQml() const { return toMap(pointIcons()); }
    QVariantMap groupIconMapQml() const { return toMap(groupIcons()); }
    QVariantMap sceneIconMapQml() const { return toMap(sceneIcons()); }
    QStringList pointIconNames() const { return namesOf(pointIcons()); }
    QStringList groupIconNames() const { return namesOf(groupIcons()); }
    QStringList sceneIconNames() const { return namesOf(sceneIcons()); }
    QVariantMap iconListQml() const;
};

} // namespace kestil
