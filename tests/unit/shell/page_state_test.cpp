// Page state with an owner: what a page registers in ksys goes with the page, a later page's
// entry under the same key survives an earlier page, and secret providers never outlive their
// page.

#include "KestilLib/global_access.h"
#include "KestilWidget/devices/device_setting_page_model.h"
#include "KestilWidget/devices/edit_device_page_model.h"
#include "KestilWidget/home/dashboard_page_model.h"
#include "KestilWidget/reports/history_page_model.h"
#include "KestilWidget/shell/provider_keys.h"
#include "KestilWidget/signin/controller_registration_page_model.h"
#include "KestilWidget/signin/language_selection_page_model.h"
#include "KestilWidget/signin/login_page_model.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/language_page_model.h"
#include "KestilWidget/system/password_page_model.h"
#include "tests/support/run_task.h"
#include "tests/unit/shell/shell_env.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kestil;
using kestil::test::loadShellCore;
using kestil::test::runTask;

namespace {

// Keeps the list in a named local so that both iterators come from one container; two calls of
// providerKeys() would pair iterators of different temporaries. The result is a set because the
// first test subtracts an earlier snapshot from a later one.
QSet<QString> registryKeys()
{
    const QStringList keys = ksys().providerKeys();
    return QSet<QString>(keys.begin(), keys.end());
}

// Runs setup() before handing the page out, unlike the pages built with a bare new in the table
// below. The caller owns the result: one test deletes it, the other puts it in a unique_ptr.
KestilScreen* editUserPage()
{
    auto* page = new EditUserPageModel;
    page->setup();
    return page;
}

KestilScreen* editDevicePage()
{
    // The controller has to hold point "p1" before the page is given that id. Its lower temp_limit
    // is null, yet the table still expects a provider under keys::temp_limit_l. This controller
    // stays current afterwards, so the later rows run with it.
    test::makeCurrentController(
        QStringLiteral("Admin"), Json::object(),
        Json::parse(R"({"p1": {"type": "Value", "name": "T", "icon": "Temp.png",
                              "unit": "°C", "limit": [1, 2], "temp_limit": [null, 3]}})"));
    auto* page = new EditDevicePageModel;
    page->setPointId(QStringLiteral("p1"));
    page->setup();
    return page;
}

// The macaddr is the key SetUp() selects by: change it here and the selectController() call has to
// change too.
const Json kHome{{"macaddr", "aa:01"},
                 {"ipaddr", "127.0.0.1"},
                 {"name", "Home"},
                 {"model", "K1"},
                 {"version", "2.0"}};

class PageState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because it gives ksys() its storage. It does its work once per process, so
        // the controller and login are written again for each test.
        loadShellCore();
        // A selected controller with a saved login: the login page fills its fields from it.
        runTask(ksys().updateControllerInfo(kHome));
        runTask(ksys().selectController(QStringLiteral("aa:01")));
        runTask(ksys().updateLoginInfo(QStringLiteral("admin"), QStringLiteral("saved-secret")));
    }
    // ksys() outlives the test, so the saved login is overwritten here; otherwise a login page in
    // a later test could start from it.
    void TearDown() override { runTask(ksys().updateLoginInfo(QString(), QString())); }
};

// Each row makes a page, checks its providers, deletes it and compares the registry with a
// snapshot taken before the page existed. The rows share one ksys(), so a key left by one row
// would be there when the next one starts.
TEST_F(PageState, APageThatGoesLeavesNoneOfItsKeysAndNoSecretBehind)
{
    struct Case
    {
        const char* name;
        // A std::function holds both the captureless lambdas and the plain functions
        // editDevicePage and editUserPage.
        std::function<KestilScreen*()> make;
        QStringList keys;
        // A subset of keys: these providers must be destroyed with the page, besides leaving the
        // registry.
        QStringList secrets;
    };
    const std::vector<Case> cases{
        {"login",
         [] { return new LoginPageModel; },
         {keys::sel, keys::user, keys::passwd},
         {keys::passwd}},
        {"language selection", [] { return new LanguageSelectionPageModel; }, {keys::lang}, {}},
        {"controller registration",
         [] { return new ControllerRegistrationPageModel; },
         {keys::ctrl_sel},
         {}},
        {"dashboard", [] { return new DashboardPageModel; }, {keys::favorite}, {}},
        {"history",
         [] { return new HistoryPageModel; },
         {keys::historyDateSelection, keys::filterTypeSelected, keys::filterActionSelected,
          keys::filterTargetSelected, keys::filterOperatorSelected},
         {}},
        {"device settings",
         [] { return new DeviceSettingPageModel; },
         {keys::updateDeviceList},
         {}},
        {"device editor",
         editDevicePage,
         {keys::name, keys::icon, keys::unit, keys::limit_l, keys::limit_u, keys::temp_limit_l,
          keys::temp_limit_u},
         {}},
        {"language", [] { return new LanguagePageModel; }, {keys::lang}, {}},
        {"user editor",
         editUserPage,
         {keys::name, keys::passwd, keys::userClass, keys::lang, keys::email,
          keys::selected_points},
         {keys::passwd}},
        {"password",
         [] { return new PasswordPageModel; },
         {keys::firstinput, keys::secondinput},
         {keys::firstinput, keys::secondinput}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each row, before its page is made, so that keys already registered by
        // earlier rows or tests are not blamed on this page.
        const QSet<QString> before = registryKeys();
        QPointer<KestilScreen> page = c.make();
        for (const QString& key : c.keys)
            EXPECT_NE(ksys().getProvider(key), nullptr) << key.toStdString();
        // QPointer turns null when its object is destroyed. A missing registry entry alone would
        // not prove that, since the provider could live on unregistered, still holding the secret.
        std::vector<QPointer<StateProvider>> secrets;
        for (const QString& key : c.secrets) {
            StateProvider* secret = ksys().getProvider(key);
            ASSERT_NE(secret, nullptr) << key.toStdString();
            // Owned by the page, never adopted by the registry.
            EXPECT_EQ(secret->parent(), page.data()) << key.toStdString();
            secrets.emplace_back(secret);
        }
        // Deleted directly, not through deleteLater(), so the checks below need no turn of the
        // event loop.
        delete page;
        QSet<QString> left = registryKeys() - before;
        // Kept-alive keys are dropped from the difference here and checked by the loop after it,
        // which compares two booleans: an ordinary key must be gone (true, true), a kept one must
        // still be there (false, false).
        for (const QString& kept : keys::keptAlive)
            left.remove(kept);
        EXPECT_TRUE(left.isEmpty())
            << QStringList(left.begin(), left.end()).join(' ').toStdString();
        // A kept-alive key (the dashboard's "favorite") outlives its page on purpose.
        for (const QString& key : c.keys)
            EXPECT_EQ(ksys().getProvider(key) == nullptr, !keys::keptAlive.contains(key))
                << key.toStdString();
        for (const auto& secret : secrets)
            EXPECT_TRUE(secret.isNull());
    }
}

TEST_F(PageState, ALaterPagesProviderSurvivesTheEarlierPageGoing)
{
    // The System menu's language page and the user editor both register "lang".
    for (const bool earlierGoesFirst : {true, false}) {
        SCOPED_TRACE(earlierGoesFirst ? "earlier page goes first" : "later page goes first");
        // Made first, so that the user editor's registration of "lang" comes second and takes the
        // key over.
        auto earlier = std::make_unique<LanguagePageModel>();
        StateProvider* earlierLang = ksys().getProvider(keys::lang);
        std::unique_ptr<KestilScreen> later(editUserPage());
        StateProvider* laterLang = ksys().getProvider(keys::lang);
        ASSERT_NE(laterLang, nullptr);
        // Proves that the second registration replaced the first. If both pages shared one
        // provider, the comparisons below would show nothing.
        ASSERT_NE(laterLang, earlierLang);
        if (earlierGoesFirst) {
            // The key now holds another page's provider, so the going page must leave the entry
            // alone; removing it by key alone would break the later page.
            earlier.reset();
            EXPECT_EQ(ksys().getProvider(keys::lang), laterLang);
            EXPECT_NE(ksys().getProvider(keys::name), nullptr);
            later.reset();
        } else {
            // The key held the later page's provider: it goes; the earlier one is not restored.
            later.reset();
            EXPECT_EQ(ksys().getProvider(keys::lang), nullptr);
            earlier.reset();
        }
        // Holds in both orders, and leaves the key free for the second pass of the loop.
        EXPECT_FALSE(ksys().providerKeys().contains(keys::lang));
    }
}

} // namespace
