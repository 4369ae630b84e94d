// The cloud IR service's address: an https origin and nothing else, from the build setting or
// the developer overrides.
#include "KestilLib/kestil_config.h"

#include <gtest/gtest.h>

using namespace kestil;

TEST(IrCloudOrigin, OnlyHttpsOriginsWithoutExtrasAreValid)
{
    struct Case
    {
        const char* text;
        const char* origin; // nullptr: invalid
    };
    const Case cases[] = {
        {"https://ir.example.com", "https://ir.example.com"},
        {"https://ir.example.com/", "https://ir.example.com"},
        {"https://127.0.0.1:4711", "https://127.0.0.1:4711"},
        {"HTTPS://IR.Example.com", "https://ir.example.com"},
        {"", nullptr},
        {"ir.example.com", nullptr},
        {"http://ir.example.com", nullptr},
        {"http://127.0.0.1:4711", nullptr}, // plain http even on loopback: the cookie travels
        {"https://", nullptr},
        {"https://ir.example.com/openproxy", nullptr},
        {"https://ir.example.com/?a=1", nullptr},
        {"https://ir.example.com#x", nullptr},
        {"https://user@ir.example.com", nullptr},
        {" https://ir.example.com", nullptr},
        {"https://ir.example.com:0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto origin = parseIrCloudOrigin(QString::fromUtf8(c.text));
        ASSERT_EQ(origin.has_value(), c.origin != nullptr);
        if (origin) {
            EXPECT_EQ(origin->toString().toStdString(), c.origin);
        }
    }
    // The build ships with none, and a 30 s limit per request.
    EXPECT_TRUE(KestilConfig{}.irCloudOrigin.isEmpty());
    EXPECT_EQ(KestilConfig{}.irCloudTimeout, Millis(30000));
}

TEST(IrCloudOrigin, DeveloperOverridesTakeOnlyAnHttpsOrigin)
{
    const struct
    {
        const char* value;
        const char* taken;
    } cases[] = {{"https://127.0.0.1:5000", "https://127.0.0.1:5000"},
                 {"http://127.0.0.1:5000", "https://kept.example.com"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        KestilConfig config;
        config.irCloudOrigin = QStringLiteral("https://kept.example.com");
        qputenv("KESTIL_DEV_IR_CLOUD_ORIGIN", c.value);
        qputenv("KESTIL_DEV_IR_CLOUD_CA", "/tmp/test-ca.pem");
        applyDeveloperOverrides(config);
        qunsetenv("KESTIL_DEV_IR_CLOUD_ORIGIN");
        qunsetenv("KESTIL_DEV_IR_CLOUD_CA");
        // A build configured for release ignores every override, the trusted CA among them.
        const bool built = developerOverridesBuilt();
        EXPECT_EQ(config.irCloudOrigin, built ? c.taken : "https://kept.example.com");
        EXPECT_EQ(config.extraIrCloudCaFile, built ? "/tmp/test-ca.pem" : "");
    }
}
