#pragma once
// Hands a received frame to each login state of a freshly loaded controller, as the frame stream
// would in that state: the frame fuzzers share this.
#include "KestilLib/connection_state.h"
#include "KestilLib/kestil_controller.h"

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

} // namespace kestil::fuzz
