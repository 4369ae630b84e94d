#include "shell_setup.h"

#include "icon_image_provider.h"
#include "navigator.h"

#include <QQmlEngine>

namespace kestil {

void installShell(QQmlEngine* engine)
{
    engine->addImageProvider(QStringLiteral("kestil"), new IconImageProvider);
    Navigator::instance().setEngine(engine);
}

} // namespace kestil
