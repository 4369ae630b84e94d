#pragma once
// The boundary between KestilHub and the app library. Only plain C calls cross it; each side
// frees what it allocated.

class QQuickWindow;

#if defined(_WIN32)
#define KESTIL_APP_EXPORT __declspec(dllexport)
#else
#define KESTIL_APP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Runs before the application object exists (web view initialisation and the like).
using KestilPreApplicationFn = void (*)();
// Loads the root view into the window. The arguments are UTF-8 texts without the program path.
// Returns 0 on success.
using KestilAppMainFn = int (*)(QQuickWindow* window, int argc, const char* const* argv);
// Releases the engine and the root view; the window is still alive when it is called.
using KestilAppShutdownFn = void (*)();
}

#define KESTIL_PRE_APPLICATION_SYMBOL "kestilPreApplication"
#define KESTIL_APP_MAIN_SYMBOL "kestilAppMain"
#define KESTIL_APP_SHUTDOWN_SYMBOL "kestilAppShutdown"
