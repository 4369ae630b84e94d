/*
 * Hooks the icon images and the shared Navigator to one engine.
 */
#include "KestilWidget/shell/shell_setup.h"

#include "KestilWidget/shell/icon_image_provider.h"
#include "KestilWidget/shell/navigator.h"

#include <QQmlEngine>

namespace kestil {

void installShell(QQmlEngine* engine)
{
    // The engine takes ownership, so nothing here deletes it.
    engine->addImageProvider(QStringLiteral("kestil"), new IconImageProvider);
    Navigator::instance().setEngine(engine);
}

} // namespace kestil
