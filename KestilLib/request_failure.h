#pragma once
// What a request may end in besides its answer: refused, failed or without a reply in time. A
// page shows these as its failed state. Any other exception out of a page's work is a fault of
// the app's own code, which the page still shows as failed but also reports.
#include <stdexcept>

namespace kestil {

class RequestFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestil
