// Qt Quick Test runner for the Kestil modules: they come from the linked static plugins.
#include "KestilWidget/shell/shell_setup.h"
#include "kestil_qml_plugins.h"
#include "tests/qml/provider_test_helper.h"
#include "tests/qml/shell_test_helper.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QtQuickTest>
Q_IMPORT_QML_PLUGIN(KestilGalleryPlugin)

class KestilQmlSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        ShellTestHelper::prepareStorage();
    }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // The icons and the English words, as the app has them.
        kestil::installShell(engine);
        kestil::GlobalAccess& access = kestil::ksys();
        access.stringTable().loadStringTable(
            QDir(access.assetFolder()).filePath(QStringLiteral("StringTable.json")));
        engine->rootContext()->setContextProperty(QStringLiteral("CppSide"),
                                                  new ProviderTestHelper(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("Shell"),
                                                  new ShellTestHelper(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(kestil, KestilQmlSetup)

#include "qml_test_main.moc"
