#pragma once
// Hands a received frame to each login state of a fixture-loaded controller, as the frame stream
// would in that state: the frame fuzzers share this. The controller and the link are kept from
// input to input (loading the fixture costs far more than reading a frame); each input gets
// fresh login states.
#include "KestilLib/connection_state.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/kestil_controller.h"
#include "tests/fuzz/fuzz_support.h"

#include <set>

namespace kestil::fuzz {

inline void dispatchToStates(KestilController& controller, const Json& frame)
{
    StateLoggingin loggingIn(&controller, 5);
    StatePreparing preparing(&controller);
    StateReady ready(&controller);
    for (ConnectionState* state :
         {static_cast<ConnectionState*>(&loggingIn), static_cast<ConnectionState*>(&preparing),
          static_cast<ConnectionState*>(&ready)}) {
        // The next state a frame makes ends at once, as when another frame replaced it.
        if (auto next = state->dispatch(frame))
            next->retire();
    }
    loggingIn.retire();
    preparing.retire();
    ready.retire();
}

// The controller of the frame targets, loaded (from the small fixture) once and kept while the
// frames it is handed leave it as loaded, live status aside. A frame that replaces its account
// or lists, or logs it out, spends it, and the next input starts from a freshly loaded one, so
// a finding replays the same way from a fresh process.
class KeptController
{
public:
    KestilController& get()
    {
        if (!_controller || _spent) {
            _controller.reset();
            drainEvents();
            _controller = loadedController(&_host, smallFixture());
            _spent = false;
        }
        return *_controller;
    }

    void dispatch(const Json& frame)
    {
        static const std::set<std::string> changing{"login", "logout", "mplist", "group", "scene"};
        const Json& inner = frame[2];
        if (changing.count(inner[0].get_ref<const std::string&>()))
            _spent = true;
        dispatchToStates(get(), frame);
    }

    ControllerHost* host() { return &_host; }

private:
    FuzzHost _host;
    std::unique_ptr<KestilController> _controller;
    bool _spent = false;
};

// A link made once by make(stream), whose frames go to every login state of the kept
// controller; receive(text) hands it one message.
template <typename Link> class KeptLink
{
public:
    template <typename Make>
    KeptLink(KeptController& controller, Make make)
        : _stream([&controller](const Json& frame) { controller.dispatch(frame); }),
          _link(make(&_stream))
    {}

    void receive(const QString& text)
    {
        _link->receive(text);
        drainEvents();
    }

private:
    FrameStream _stream;
    std::shared_ptr<Link> _link;
};

} // namespace kestil::fuzz
