#pragma once
// The answer a program list holds, handed to the editor it opens as the very object: the editor
// sees what the list last confirmed (an enable switch), and the list's next answer takes a new
// map without changing the one an open editor works on.

#include "KestilLib/kestil_json.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace kestil {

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

// What the program editors read from the records they hold.
namespace json {

// A JSON text as a QString (empty for anything else), and a record's field (null when absent).
inline QString text(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

inline Json field(const Json& record, const char* key)
{
    return record.is_object() ? record.value(key, Json()) : Json();
}

} // namespace json

} // namespace kestil
