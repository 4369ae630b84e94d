/*
 * Gives each provider type of KestilLib a subclass whose constructor needs only a parent, because
 * QML can create an object from a tag only when its type can be built that way. Each constructor
 * picks the starting value (false, zero, empty or the current time), and what the tag assigns,
 * such as `value: true`, replaces it after construction. The subclasses add no behaviour of their
 * own, so code that takes the base provider takes these as well.
 */
#pragma once
// Providers that a control (or a gallery page) makes for itself in QML, registered under no key
// unless the maker registers them: `OwnBoolProvider { id: obscured; value: true }`.

#include "KestilLib/kestil_clock.h"
#include "KestilLib/state_provider.h"

#include <QtQml/qqmlregistration.h>

namespace kestil {

class OwnBoolProvider : public kestil::BoolProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnBoolProvider(QObject* parent = nullptr) : BoolProvider(false, parent) {}
};

class OwnIntProvider : public kestil::IntProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnIntProvider(QObject* parent = nullptr) : IntProvider(0, parent) {}
};

class OwnRealProvider : public kestil::RealProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnRealProvider(QObject* parent = nullptr) : RealProvider(0.0, parent) {}
};

class OwnTextProvider : public kestil::TextProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnTextProvider(QObject* parent = nullptr) : TextProvider(QString(), parent) {}
};

class OwnListProvider : public kestil::ListProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnListProvider(QObject* parent = nullptr) : ListProvider({}, parent) {}
};

class OwnMapProvider : public kestil::MapProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OwnMapProvider(QObject* parent = nullptr) : MapProvider({}, parent) {}
};

class OwnDateProvider : public kestil::DateProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    // The clock is read once, when the object is made; nothing in this class moves the value on
    // later.
    explicit OwnDateProvider(QObject* parent = nullptr) : DateProvider(kestil::clock::now(), parent)
    {}
};

class OwnRangeProvider : public kestil::RangeProvider
{
    Q_OBJECT
    QML_ELEMENT
public:
    // Both ends start at 0.0.
    explicit OwnRangeProvider(QObject* parent = nullptr) : RangeProvider(0.0, 0.0, parent) {}
};

} // namespace kestil
