#include "KestilLib/kestil_config.h"
#include "KestilLib/qrc_file_reader.h"
#include "tests/support/config_guard.h"
#include "tests/support/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kestil::QrcFileReader;

namespace {

QByteArray encode(const Json& object)
{
    return QByteArray::fromStdString(object.dump()).toBase64();
}

Json qrcBody(const std::string& mac, const std::string& name)
{
    return {{"model", "K21"},
            {"version", "1.0.0"},
            {"mac_addr", mac},
            {"name", name},
            {"ip_addr", "192.0.2.10"},
            {"vdq_connect", true},
            {"vdq_url", "wss://relay.example/"}};
}

class QrcImport : public ::testing::Test
{
protected:
    // Writes a file whose modification time is base + secondsOffset.
    void write(const QString& name, const QByteArray& content, int secondsOffset = 0)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.flush();
        ASSERT_TRUE(
            file.setFileTime(base.addSecs(secondsOffset), QFileDevice::FileModificationTime));
    }

    Json import()
    {
        QrcFileReader reader(dir.path());
        return kestil::test::runTask(reader.getList()).value_or(Json());
    }

    QTemporaryDir dir;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
};

} // namespace

TEST_F(QrcImport, ReadsEveryQrcFileIntoARecord)
{
    write(QStringLiteral("home.qrc"), encode(qrcBody("02:00:00:00:00:01", "Home")) + "\n");
    write(QStringLiteral("notes.txt"), "not a controller");
    EXPECT_EQ(import(), Json({{"02:00:00:00:00:01",
                               {{"macaddr", "02:00:00:00:00:01"},
                                {"ipaddr", "192.0.2.10"},
                                {"model", "K21"},
                                {"version", "1.0.0"},
                                {"name", "Home"},
                                {"cloud", true},
                                {"url", "wss://relay.example/"}}}}));
}

TEST_F(QrcImport, TheNewerFileOfOneMacWinsWhateverTheNames)
{
    write(QStringLiteral("b-old.qrc"), encode(qrcBody("02:00:00:00:00:01", "Old")), 0);
    write(QStringLiteral("a-new.qrc"), encode(qrcBody("02:00:00:00:00:01", "New")), 60);
    const Json result = import();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result["02:00:00:00:00:01"]["name"], "New");
}

TEST_F(QrcImport, SkipsWhatItCannotUseAndReadsTheRest)
{
    write(QStringLiteral("upper.QRC"), encode(qrcBody("02:00:00:00:00:02", "Upper case")));
    write(QStringLiteral("corrupt.qrc"), "%%% not base64 %%%");
    write(QStringLiteral("not-json.qrc"), QByteArray("hello").toBase64());
    write(QStringLiteral("not-utf8.qrc"),
          QByteArray("{\"model\":\"K21\",\"name\":\"\xff\"}").toBase64());
    write(QStringLiteral("foreign.qrc"),
          encode({{"model", "P10"}, {"mac_addr", "02:00:00:00:00:03"}}));
    write(QStringLiteral("model-number.qrc"),
          encode({{"model", 21}, {"mac_addr", "02:00:00:00:00:04"}}));
    write(QStringLiteral("no-mac.qrc"), encode({{"model", "K21"}, {"name", "No mac"}}));
    write(QStringLiteral("mac-number.qrc"), encode({{"model", "K21"}, {"mac_addr", 7}}));
    write(QStringLiteral("good.qrc"), encode(qrcBody("02:00:00:00:00:05", "Good")));
    write(QStringLiteral("sparse.qrc"),
          encode({{"model", "K22"}, {"mac_addr", "02:00:00:00:00:06"}}));
    for (const char* address :
         {"192.0.2.10/evil", "controller.example", "192.0.2.10:80", "::1]/x"}) {
        Json body = qrcBody("02:00:00:00:00:07", "Bad address");
        body["ip_addr"] = address;
        write(QStringLiteral("bad-ip-%1.qrc").arg(QString::fromUtf8(address).toUtf8().toHex()),
              encode(body));
    }
    Json v6 = qrcBody("02:00:00:00:00:09", "IPv6");
    v6["ip_addr"] = "fd00::5";
    write(QStringLiteral("v6.qrc"), encode(v6));
    // Over 64 KiB: not read, however valid its start.
    write(QStringLiteral("huge.qrc"),
          encode(qrcBody("02:00:00:00:00:08", "Huge")) + "\n" + QByteArray(64 * 1024, ' '));
    QDir(dir.path()).mkdir(QStringLiteral("folder.qrc"));

    const Json result = import();
    ASSERT_EQ(result.size(), 3u) << result.dump();
    EXPECT_EQ(result["02:00:00:00:00:05"]["name"], "Good");
    EXPECT_EQ(result["02:00:00:00:00:09"]["ipaddr"], "fd00::5");
    // Missing members become empty texts and a missing cloud flag false, never null.
    EXPECT_EQ(result["02:00:00:00:00:06"], Json({{"macaddr", "02:00:00:00:00:06"},
                                                 {"ipaddr", ""},
                                                 {"model", "K22"},
                                                 {"version", ""},
                                                 {"name", ""},
                                                 {"cloud", false},
                                                 {"url", ""}}));
}

TEST_F(QrcImport, EmptyOrMissingFolderGivesNothing)
{
    EXPECT_EQ(import(), Json::object());
    QrcFileReader missing(dir.filePath(QStringLiteral("no-such-folder")));
    EXPECT_EQ(kestil::test::runTask(missing.getList()), Json::object());
}

TEST_F(QrcImport, DefaultFolderComesFromTheConfiguration)
{
    write(QStringLiteral("home.qrc"), encode(qrcBody("02:00:00:00:00:01", "Home")));
    const kestil::test::ConfigGuard config;
    kestil::kestilConfig().downloadsFolder = dir.path();
    QrcFileReader reader;
    const auto result = kestil::test::runTask(reader.getList());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->contains("02:00:00:00:00:01"));
}
