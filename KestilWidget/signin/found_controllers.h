#pragma once
// The registration page's found controllers: the map QML and the QR scanning page see, with the
// records in the order they were found (the map alone would sort them by MAC address).

#include "KestilLib/kestil_json.h"
#include "KestilLib/state_provider.h"

namespace kestil {

class FoundControllers : public kestil::MapProvider
{
    Q_OBJECT

public:
    explicit FoundControllers(QObject* parent = nullptr) : MapProvider({}, parent) {}
    const Json& records() const { return _records; }
    // Replaces the whole list (an object of macaddr -> ControllerRecord; anything else empties it).
    void replace(Json found);

Q_SIGNALS:
    void replaced();

private:
    Json _records = Json::object();
};

} // namespace kestil
