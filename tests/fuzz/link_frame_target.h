#pragma once
// Hands a received frame to each login state of a freshly loaded controller, as the frame stream
// would in that state: the frame fuzzers share this.
#include "KestilLib/connection_state.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/kestil_controller.h"
#include "tests/fuzz/fuzz_support.h"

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

// Hands the text to the handler of a link made by make(stream), whose frames go to every login
// state, then lets the link go as the controller does.
template <typename Make>
void receiveThroughLink(KestilController& controller, const QString& text, Make make)
{
    auto* stream =
        new FrameStream([&controller](const Json& frame) { dispatchToStates(controller, frame); });
    auto link = make(stream);
    link->receive(text);
    drainEvents();
    link->dispose();
    stream->close();
    delete stream;
}

} // namespace kestil::fuzz
