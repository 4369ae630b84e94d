#pragma once
// The answer a program list holds, handed to the editor it opens as the very object: the editor
// sees what the list last confirmed (an enable switch), and the list's next answer takes a new
// map without changing the one an open editor works on.

#include "KestilLib/kestil_json.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace kestil {

using json::holdsOtherMembers;

class SharedJson : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit SharedJson(QObject* parent = nullptr)
        : QObject(parent), _json(std::make_shared<Json>(Json::object()))
    {}
    const std::shared_ptr<Json>& json() const { return _json; }
    void set(std::shared_ptr<Json> json)
    {
        _json = json ? std::move(json) : std::make_shared<Json>();
    }

private:
    std::shared_ptr<Json> _json;
};

} // namespace kestil
