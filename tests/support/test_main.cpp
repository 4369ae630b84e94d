// GoogleTest main with a Qt application object, so tests can run the event loop. The app's own
// criticals fail the running test (see expect_critical.h); a filter that selects no test fails
// the run.
#include "tests/support/expect_critical.h"
#include "tests/support/run_selected_tests.h"

#include <QMutex>
#include <gtest/gtest.h>

#ifdef KESTIL_TEST_GUI
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

QtMessageHandler previousHandler = nullptr;
QMutex criticalsLock;
int expecting = 0;
QStringList collected;

void failOnOwnCriticals(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (type != QtCriticalMsg || !context.category ||
        !QByteArrayView(context.category).startsWith("kestil"))
        return;
    QMutexLocker lock(&criticalsLock);
    if (expecting > 0)
        collected << message;
    else
        ADD_FAILURE() << "critical print: " << message.toStdString();
}

} // namespace

namespace kestil::test {

ExpectCriticals::ExpectCriticals()
{
    QMutexLocker lock(&criticalsLock);
    if (expecting++ == 0)
        collected.clear();
}

ExpectCriticals::~ExpectCriticals()
{
    QMutexLocker lock(&criticalsLock);
    --expecting;
}

QStringList ExpectCriticals::messages() const
{
    QMutexLocker lock(&criticalsLock);
    return collected;
}

} // namespace kestil::test

int main(int argc, char** argv)
{
    TestApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(failOnOwnCriticals);
    ::testing::InitGoogleTest(&argc, argv);
    return kestil::test::runSelectedTests();
}
