#pragma once
// What the tests of the program lists and editors (changeovers, schedules, interlocks) share.

#include "KestilLib/global_access.h"
#include "tests/support/run_task.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace kestil::test {

// A provider the page registered, by its key.
template <typename P> P* provider(const QString& key)
{
    return ksys().getProviderAs<P>(key);
}

// A program list page over the fake's programs, once its first load is done.
template <typename List> std::unique_ptr<List> loadedList()
{
    auto list = std::make_unique<List>();
    EXPECT_TRUE(waitUntil([&] { return list->listState() == "loaded"; }));
    return list;
}

} // namespace kestil::test
