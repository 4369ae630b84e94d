/*
 * Checks the pages reached from the system menu, mostly through their static rule functions, which
 * need no running page: password rules, result words, version rows and QR text. The user list is
 * tested as an item model, and the QR text is read back with the reader that imports such files.
 * The last test drives a whole password change through a live connection: it logs in, saves the
 * login, fills the shared inputs, runs the save task, and then looks at the frames sent, the route
 * stack and the saved logins.
 */
#include "KestilLib/qrc_file_reader.h"
#include "KestilWidget/shell/navigator.h"
#include "KestilWidget/system/edit_user_page_model.h"
#include "KestilWidget/system/password_page_model.h"
#include "KestilWidget/system/qr_code_image.h"
#include "KestilWidget/system/qr_code_page_model.h"
#include "KestilWidget/system/user_admin_page_model.h"
#include "KestilWidget/system/user_list_model.h"
#include "KestilWidget/system/version_info_page_model.h"
#include "tests/unit/system/live_system.h"

#include <QAbstractItemModelTester>

using namespace kestil;
using namespace kestil::test;

// ---- Password page

TEST(PasswordPage, RulesInOrder)
{
    struct Case
    {
        QString first, second;
        // Holds the error word, or nullopt when the pair is accepted.
        std::optional<QString> word;
    };
    // An empty second field gives no_password, not a mismatch. Length and classes both count:
    // eleven characters with letters and a digit pass, nine characters with four classes fail. An
    // é does not make a second class beside lower-case letters. The mismatch case uses a first
    // password that passes by itself.
    const Case cases[] = {
        {"", "", "no_password"},
        {"abcdefghij1", "", "no_password"},
        {"abcdefghij-", "abcdefghij-", "pass_err"}, // one class: the hyphen is none
        {"abcdefghij_", "abcdefghij_", "pass_err"},
        {"abcdefghij1", "abcdefghij1", std::nullopt},
        {"aB1!xyz12", "aB1!xyz12", "pass_err"}, // nine characters, four classes
        {"abcdefghij\"", "abcdefghij\"", std::nullopt},
        {"abcdefghij:", "abcdefghij:", std::nullopt},
        {"abcdefghij{", "abcdefghij{", std::nullopt},
        {QString::fromUtf8("abcdéfghijk"), QString::fromUtf8("abcdéfghijk"), "pass_err"},
        {"abcdefghij1", "abcdefghij2", "pass_err_mismatch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordPageModel::checkPassword(c.first, c.second), c.word)
            << c.first.toStdString() << " / " << c.second.toStdString();

    // OK maps to the empty word, meaning no error. Answers without a word of their own, such as NG
    // or an empty answer, end up as failed.
    const std::pair<const char*, const char*> answers[] = {{"OK", ""},
                                                           {"no_auth", "no_auth"},
                                                           {"no_acname", "no_acname"},
                                                           {"ng_passwd", "wrong_passwd"},
                                                           {"fail", "failed"},
                                                           {"NG", "failed"},
                                                           {"", "failed"}};
    for (const auto& [answer, word] : answers)
        EXPECT_EQ(PasswordPageModel::answerWord(answer), word) << answer;
}

// ---- Version page

TEST(VersionInfoPage, RowsOfTheRecord)
{
    const QVariantList rows = VersionInfoPageModel::infoRows(
        Json{{"name", "Home"}, {"model", nullptr}, {"appVer", "2.2.9"}, {"version", "3.1"}});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toMap().value("value"), "Home");
    EXPECT_EQ(rows[1].toMap().value("title"), "model_number");
    EXPECT_EQ(rows[1].toMap().value("value"), ""); // no bare prefix
    // A model that is present gets the prefix: K21 becomes QMVK21. The null model above must give
    // an empty value instead of the prefix alone.
    EXPECT_EQ(VersionInfoPageModel::infoRows(Json{{"model", "K21"}})[1].toMap().value("value"),
              "QMVK21");
    EXPECT_EQ(rows[2].toMap().value("value"), "2.2.9");
}

// ---- QR code

TEST(QrCodePage, TheQrTextReadsBackAsTheSameController)
{
    // The first record stresses the encoding with non-Latin text, quotation marks, a backslash and
    // a line break; the second covers a false cloud flag and an empty url.
    const Json records[] = {
        {{"macaddr", "aa:bb:cc:00:11:22"},
         {"ipaddr", "192.168.1.20"},
         {"name", "リビング \"main\" \\ 1\n"},
         {"model", "K21"},
         {"appVer", "2.2.9"},
         {"version", "3.0.1"},
         {"cloud", true},
         {"url", "wss://relay.example/k"}},
        {{"macaddr", "aa:bb:cc:00:11:23"},
         {"ipaddr", "10.0.0.2"},
         {"name", "Plain"},
         {"model", "K22"},
         {"appVer", "2.2.9"},
         {"version", "1"},
         {"cloud", false},
         {"url", ""}},
    };
    for (const Json& record : records) {
        const QString text = controllerQrText(record);
        const QByteArray json = QByteArray::fromBase64(text.toLatin1());
        // Decoding skips characters that are not base64, so encoding the bytes again and comparing
        // shows that the text has no stray characters and the right padding.
        EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).toBase64(), text.toLatin1());
        const Json decoded = Json::parse(json.toStdString());
        // Json keeps insertion order, so this pins mac_addr as the first key written. The QR text
        // uses its own key names, mac_addr for macaddr and vdq_connect for cloud, and the reader
        // maps them back.
        EXPECT_EQ(decoded.begin().key(), "mac_addr");
        EXPECT_EQ(decoded["vdq_connect"], record["cloud"]);
        QString error;
        const auto back = QrcFileReader::parse(text.toLatin1(), &error);
        ASSERT_TRUE(back.has_value()) << error.toStdString();
        for (const char* field : {"macaddr", "ipaddr", "name", "model", "version", "cloud", "url"})
            EXPECT_EQ((*back)[field], record[field]) << field;
    }
    // Only the quotation mark, the backslash and control characters are escaped.
    const Json named{{"macaddr", "m"}, {"name", "a\"b\\c\td/é"}};
    // The quotation mark, the backslash and the tab each become a two-character escape, while the
    // slash and the é stay as they are. Comparing bytes also pins the absence of spaces.
    EXPECT_EQ(QByteArray::fromBase64(controllerQrText(named).toLatin1()),
              QByteArray(R"({"mac_addr":"m","name":"a\"b\\c\td/é"})"));

    QrCodeImage image;
    image.setText(controllerQrText(records[1]));
    EXPECT_GE(image.modules(), 21);
    // The side of a QR code is 17 + 4 × version modules: version 1 has 21, version 2 has 25, so
    // subtracting 17 must leave a multiple of 4.
    EXPECT_EQ((image.modules() - 17) % 4, 0);
}

// ---- Accounts

TEST(UserAdminPage, RowsSkipServiceAccountsAndKeepTheOrder)
{
    UserListModel rows;
    // Attached before the first setAccounts, so it checks the model's signals and indexes on each
    // later change and aborts on a violation.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Another text is a class of the controller's own, shown as the administrator it may be; a
    // class that is no text is never shown as one, and has no class word.
    const Json accounts = Json::parse(R"({"zed": {"class": "Admin"}, "amy": {"class": "User"},
        "svc": {"class": "Service"}, "bob": {"class": "User"}, "odd": {"class": "Guest"},
        "num": {"class": 42}, "nul": {"class": null}, "lst": {"class": ["User"]}, "non": {}})");
    rows.setAccounts(accounts);
    QStringList names, subtitles, icons;
    for (int row = 0; row < rows.rowCount(); ++row) {
        names << rows.index(row).data(UserListModel::NameRole).toString();
        subtitles << rows.index(row).data(UserListModel::SubtitleRole).toString();
        // Keeps just the file name after the last slash.
        icons << rows.index(row).data(UserListModel::IconRole).toString().section('/', -1);
    }
    // Nine accounts give eight rows, because svc is skipped. The order is that of the JSON text,
    // not alphabetical: zed comes before amy.
    EXPECT_EQ(names, (QStringList{"zed", "amy", "bob", "odd", "num", "nul", "lst", "non"}));
    EXPECT_EQ(subtitles, (QStringList{"admin", "user", "user", "admin", "", "", "", ""}));
    EXPECT_EQ(icons, (QStringList{"admin.svg", "user.svg", "user.svg", "admin.svg", "user.svg",
                                  "user.svg", "user.svg", "user.svg"}));
    // Row 2 is bob, although he is the fourth account: the skipped svc does not use up a row
    // number.
    EXPECT_EQ(Json::parse(rows.record(2).toStdString()), accounts["bob"]);
    EXPECT_EQ(rows.index(2).data(UserListModel::RecordRole), rows.record(2));
    // Rows run from 0 to 7, so 8 is one past the end and must give an empty record.
    EXPECT_EQ(rows.record(8), QString());

    // A failed fetch empties the list.
    rows.setAccounts(Json::object());
    EXPECT_EQ(rows.property("count"), 0);
}

TEST(EditUserPage, ResultWords)
{
    // Several results share a word: a wrong name and a too long one read the same, and results
    // without their own word become error.
    const std::pair<const char*, const char*> table[] = {{"OK", ""},
                                                         {"ng_passwd", "pass_req"},
                                                         {"wrong_name", "wrong_acc_or_pw"},
                                                         {"name_too_long", "wrong_acc_or_pw"},
                                                         {"same_acname_exist", "same_acname_exist"},
                                                         {"no_auth", "error"},
                                                         {"fail", "error"},
                                                         {"whatever", "error"}};
    for (const auto& [result, word] : table)
        EXPECT_EQ(EditUserPageModel::saveResultWord(result), word) << result;
}

TEST(PasswordPage, SavingChangesThePasswordAndClosesOnOk)
{
    LiveSystem live(QStringLiteral("user1"), QStringLiteral("kestil-user"));
    ASSERT_TRUE(live.loggedIn);
    // The page changes the password of the saved login's user.
    ASSERT_EQ(
        runTask(ksys().updateLoginInfo(QStringLiteral("user1"), QStringLiteral("kestil-user"))),
        true);
    Navigator::instance().replaceAll("MainPage");
    Navigator::instance().push("PasswordPage");
    // Remembers how many frames had arrived before the save, so the count below leaves out those
    // of the login.
    const size_t from = live.fixture.fake.receivedFrames().size();
    auto* page = attachToTop(new PasswordPageModel);
    // The two inputs are providers in the system object, not fields of the page, so they must be
    // filled before saveTask runs.
    ksys().getProvider(QStringLiteral("firstinput"))->setValue(QStringLiteral("NewPass12345"));
    ksys().getProvider(QStringLiteral("secondinput"))->setValue(QStringLiteral("NewPass12345"));
    // Saving closes the page, which may destroy it. The guarded pointer then becomes null and the
    // delete at the end does nothing, instead of deleting twice.
    QPointer<PasswordPageModel> guard(page);
    ASSERT_TRUE(runTask(page->saveTask(), std::chrono::seconds(5)));
    const auto sent = live.framesOf("change_passwd", from);
    // Checked with ASSERT because the next line indexes the first frame; the payload is the
    // frame's second element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1]["passwd"], "NewPass12345");
    // "OK" closes the page and keeps the new login for the next reconnection.
    EXPECT_EQ(Navigator::instance().routes(), QStringList{"MainPage"});
    ASSERT_FALSE(live.fixture.host.savedLogins.empty());
    delete guard.data();
}
