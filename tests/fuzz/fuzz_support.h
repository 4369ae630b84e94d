#pragma once
// What the fuzz targets share: one Qt application for the process, silenced prints, the fake's
// fixture, a controller host that needs nothing outside, and a fresh controller with the
// fixture's stores loaded, so every input starts from the same state.
#include "KestilLib/controller_host.h"
#include "KestilLib/kestil_controller.h"
#include "KestilLib/kestil_json.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestil::fuzz {

// Makes the application (once) and drops every print: a fuzzer runs millions of inputs.
void ensureApp();
// Delivers what the input queued (frame stream, reply signals) and deletes what it let go.
void drainEvents();

const Json& fixture();
// The fixture cut down to its first group, the points that group names and the first scene:
// what the frame targets load, often, while the cos target reads the whole fixture.
const Json& smallFixture();
// The fixed common key of the local link's payloads.
const std::vector<unsigned char>& fixedCommonKey();
// A valid client key (made once: key generation is slow).
const std::string& clientKeyPem();

class FuzzHost : public ControllerHost
{
public:
    // Without the key a link cannot read a common key, which no fuzzed input could encrypt
    // anyway; reading the key for every input would slow the frame targets tenfold.
    explicit FuzzHost(bool withKey = false) : _withKey(withKey) {}
    std::optional<QString> uuid() const override { return QStringLiteral("fuzz-uuid"); }
    std::string privateKeyPem() const override { return _withKey ? clientKeyPem() : std::string(); }
    QStringList targetModels() const override;
    QCoro::Task<Json> discover(Millis) override;
    void updateControllerInfo(const Json&) override {}
    void setTempUnit(const QString&) override {}
    void setLogoutReason(const QString&) override {}
    void setDateTime(const Json&) override {}
    void updateLoginInfo(const QString&, const QString&) override {}

private:
    bool _withKey;
};

// The fixture's controller record (on loopback), and a controller over it whose account,
// points, groups and scenes are the fixture's, as after a login.
Json fixtureRecord();
std::unique_ptr<KestilController> loadedController(ControllerHost* host,
                                                   const Json& data = fixture());

// Splits an input at the first occurrence of a separator line: the targets that take several
// texts (a file and keyring entries) read them this way, so a corpus file stays readable.
std::vector<QByteArray> splitParts(const uint8_t* data, size_t size, int parts);

} // namespace kestil::fuzz
