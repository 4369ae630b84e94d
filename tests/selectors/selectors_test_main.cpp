// Qt Quick Test runner for the selector controls: the app core on scratch storage, a local time
// zone with daylight saving, and the helper that registers providers.
#include "KestilWidget/shell/app_fonts.h"
#include "KestilWidget/shell/shell_setup.h"
#include "kestil_qml_plugins.h"
#include "tests/selectors/selector_test_helper.h"

#include <QCoroTask>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <memory>

class SelectorQmlSetup : public QObject
{
    Q_OBJECT
public:
    SelectorQmlSetup()
    {
        // Day steps are checked across a daylight-saving change in the local zone.
        qputenv("TZ", "Europe/Berlin");
    }

public Q_SLOTS:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        kestil::ksys().setStorage(_dir.path(), std::make_shared<kestil::MemorySecureStore>());
        QCoro::waitFor(kestil::ksys().load());
        // The app's fonts: the month-year texts are drawn in every script.
        kestil::loadFonts(QStringLiteral(KESTIL_FONT_DIR));
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        kestil::installShell(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("CppSide"),
                                                  new SelectorTestHelper(engine));
    }

private:
    QTemporaryDir _dir;
};

QUICK_TEST_MAIN_WITH_SETUP(kestil_selectors, SelectorQmlSetup)

#include "selectors_test_main.moc"
