#pragma once
// The fake IR cloud service as the app's configured one, for as long as it lives.

#include "KestilLib/kestil_config.h"
#include "tests/fakes/fake_ir_cloud.h"

namespace kestil::test {

struct IrService
{
    IrService()
    {
        started = service.start();
        kestilConfig().irCloudOrigin = service.origin();
        kestilConfig().extraIrCloudCaFile = service.caFile();
    }
    ~IrService() { kestilConfig() = saved; }
    IrService(const IrService&) = delete;
    IrService& operator=(const IrService&) = delete;

    const KestilConfig saved = kestilConfig();
    fake::FakeIrCloud service;
    bool started = false;
};

} // namespace kestil::test
