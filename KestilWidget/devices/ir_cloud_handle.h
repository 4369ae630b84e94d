#pragma once
// The IR editor's current IrCloud client as an object the brand and model pages are made with.
// The client is shared: a request in flight keeps it alive when the editor makes a new one.

#include "KestilLib/ir_cloud.h"

#include <QObject>
#include <memory>

namespace kestil {

class IrCloudHandle : public QObject
{
    Q_OBJECT

public:
    explicit IrCloudHandle(std::shared_ptr<IrCloud> client, QObject* parent = nullptr)
        : QObject(parent), client(std::move(client))
    {}
    std::shared_ptr<IrCloud> client;
};

} // namespace kestil
