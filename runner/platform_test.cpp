// The runner finds its app library only beside itself, never through the working directory.
#include "runner/platform/platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kestil::platform;

TEST(RunnerPlatform, TheAppLibraryIsFoundBesideTheProgramOrNotAtAll)
{
    const QString own = programDir();
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(own));
    EXPECT_EQ(appLibraryPath(own), own + QStringLiteral("/data/app.so"));

    // No link to follow: no folder, and no path to load, rather than "./data/app.so".
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray missing = QFile::encodeName(scratch.filePath(QStringLiteral("gone")));
    EXPECT_EQ(programDir(missing.constData()), QString());
    EXPECT_EQ(appLibraryPath(programDir(missing.constData())), QString());

    // A relative link target says nothing about where the program is.
    const QString relative = scratch.filePath(QStringLiteral("relative"));
    ASSERT_TRUE(QFile::link(QStringLiteral("data/KestilHub"), relative));
    EXPECT_EQ(programDir(QFile::encodeName(relative).constData()), QString());
}
