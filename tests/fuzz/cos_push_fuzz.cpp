// A "cos" push as it stands after decryption, applied to the fixture's loaded point and group
// stores, with the list models over them.
#include "KestilLib/api_impl.h"
#include "KestilLib/list_models.h"
#include "tests/fuzz/fuzz_support.h"

using namespace kestil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    // As the link's reader hands it on: at most the depth a frame's payload may have.
    const Json push = json::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                  nullptr, json::maxDepth - 2);
    if (push.is_discarded())
        return 0;
    fuzz::FuzzHost host;
    auto controller = fuzz::loadedController(&host);
    PointListModel* points = controller->pointListModel();
    GroupListModel* groups = controller->groupListModel();
    controller->cos(push.is_array() && push.size() > 1 && push[0] == "cos" ? push[1] : push);
    // A view reads every row after the push.
    for (QAbstractListModel* model :
         {static_cast<QAbstractListModel*>(points), static_cast<QAbstractListModel*>(groups)})
        for (int row = 0; row < model->rowCount(); ++row)
            for (int role : model->roleNames().keys())
                (void)model->data(model->index(row), role);
    fuzz::drainEvents();
    return 0;
}
