#pragma once
// Hands a received frame to each login state of a fixture-loaded controller, as the frame stream
// would in that state: the frame fuzzers share this. The controller and the link are kept from
// input to input (loading the fixture costs far more than reading a frame); each input gets
// fresh login states.
#include "KestilLib/api_impl.h"
#include "KestilLib/connection_state.h"
#include "KestilLib/frame_stream.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/point_status.h"
#include "tests/fuzz/fuzz_support.h"

namespace kestil::fuzz {

inline void dispatchToStates(KestilController& controller, const Json& frame)
{
    const ConnectionParts parts = controller.connectionParts();
    StateLoggingin loggingIn(parts, 5);
    StatePreparing preparing(parts);
    StateReady ready(parts);
    for (ConnectionState* state :
         {static_cast<ConnectionState*>(&loggingIn), static_cast<ConnectionState*>(&preparing),
          static_cast<ConnectionState*>(&ready)}) {
        controller.follow(state);
        // The next state a frame makes ends at once, as when another frame replaced it.
        if (auto next = state->dispatch(frame))
            next->retire();
    }
    loggingIn.retire();
    preparing.retire();
    ready.retire();
}

// The controller of the frame targets, loaded (from the small fixture) once and kept: loading
// it costs about two inputs' time. Frames may change what it holds (a login reply, a list);
// later inputs meet that state, as a controller's later frames would, and the replays run the
// corpus in one process in the same way. Lists under new ids only add to it, though, and groups
// that follow the fixture's points make every later "cos" on them slower: a long run kept
// slowing down. Once the stores have grown well past the fixture's, it is loaded afresh.
class KeptController
{
public:
    KestilController& get()
    {
        if (!_controller || (++_sinceCheck >= checkEvery && grown()))
            load();
        return *_controller;
    }

    void dispatch(const Json& frame) { dispatchToStates(get(), frame); }

    ControllerHost* host() { return &_host; }

private:
    // Counting walks the stores, so it is done now and then; one input adds little between.
    static constexpr int checkEvery = 64;
    static constexpr qsizetype slack = 64;

    struct Size
    {
        qsizetype entries = 0;       // points, groups and scenes
        qsizetype subscriptions = 0; // groups following points
    };

    Size size() const
    {
        ApiImpl* api = _controller->api();
        Size size;
        const QStringList points = api->pointIdList();
        size.entries = points.size() + api->groupIdList().size() + api->sceneIdList().size();
        for (const QString& id : points)
            if (const PointStatus* point = api->getPointStatusProvider(id))
                size.subscriptions += point->subscriberCount();
        return size;
    }

    bool grown()
    {
        _sinceCheck = 0;
        const Size now = size();
        return now.entries > _loaded.entries + slack ||
               now.subscriptions > _loaded.subscriptions + slack;
    }

    void load()
    {
        _controller.reset();
        _controller = loadedController(&_host, smallFixture());
        _loaded = size();
        _sinceCheck = 0;
    }

    FuzzHost _host;
    std::unique_ptr<KestilController> _controller;
    Size _loaded;
    int _sinceCheck = 0;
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
