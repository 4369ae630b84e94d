#pragma once
// The fake IR cloud service as the app's configured one, for as long as it lives.

#include "KestilLib/kestil_config.h"
#include "tests/fakes/fake_ir_cloud.h"
#include "tests/support/config_guard.h"

namespace kestil::test {

struct IrService
{
    IrService()
    {
        started = service.start();
        kestilConfig().irCloudOrigin = service.origin();
        kestilConfig().extraIrCloudCaFile = service.caFile();
    }
    // Made first, so the configuration is back once the service has ended.
    const ConfigGuard config;
    fake::FakeIrCloud service;
    bool started = false;
};

} // namespace kestil::test
