#pragma once
// What an engine needs before it loads the shell: the image provider of the app's icons.

class QQmlEngine;

namespace kestil {

void installShell(QQmlEngine* engine);

} // namespace kestil
