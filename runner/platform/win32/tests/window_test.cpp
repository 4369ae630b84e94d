// Win32Window and EngineWindow on the stand-in engine, in real windows under wine.
#include "runner/platform/win32/engine_window.h"
#include "runner/platform/win32/standin_engine.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace kestil::runner;

namespace {

// The outer rectangle in screen coordinates, frame and title bar included. A failed query leaves
// it all zero.
RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The child's rectangle in its parent's client coordinates.
RECT childRect(HWND child)
{
    RECT rect = windowRect(child);
    // A RECT is passed as its two corner points, hence the count of 2; HWND_DESKTOP says that they
    // start as screen coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Asks Windows itself, not the registry's flag, so a test can check that the two agree.
// GetClassInfoExW needs cbSize set beforehand.
bool classRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    return GetClassInfoExW(GetModuleHandleW(nullptr), WindowClassRegistry::className(), &info);
}

} // namespace

// Run once per DPI, each its own process, with LogPixels set before it starts (at_dpi.sh).
TEST(Win32WindowDpi, TheFirstPlacementIsScaledToTheMonitorsDpi)
{
    const char* dpiText = std::getenv("KESTIL_TEST_DPI");
    ASSERT_NE(dpiText, nullptr) << "run through at_dpi.sh";
    const unsigned dpi = static_cast<unsigned>(std::atoi(dpiText));
    struct Case
    {
        unsigned dpi;
        RECT rect;
    };
    // At 120 dpi the factor is 1.25: 10 becomes 12.5 and is cut to 12, while 1280x720 becomes
    // 1600x900.
    const Case cases[] = {{96, {10, 10, 10 + 1280, 10 + 720}},
                          {120, {12, 12, 12 + 1600, 12 + 900}}};
    const Case* expected = nullptr;
    for (const Case& c : cases)
        if (c.dpi == dpi)
            expected = &c;
    // A DPI without a row fails here, as does text that is not a number, which atoi turns into 0.
    ASSERT_NE(expected, nullptr) << dpi;

    StandInEngine engine;
    // Checks first that the process really runs at the requested DPI; otherwise a wrong placement
    // below would say nothing about the scaling.
    EXPECT_EQ(engine.monitorDpi(reinterpret_cast<NativeHandle>(
                  MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST))),
              dpi);
    EngineWindow window(engine, makeEngineProject("data", '\\'));
    ASSERT_TRUE(window.Open(L"KestilHub", kWindowOrigin, kWindowSize));
    const RECT rect = windowRect(window.windowHandle());
    EXPECT_TRUE(sameRect(rect, expected->rect))
        << rect.left << "," << rect.top << " " << rect.right - rect.left << "x"
        << rect.bottom - rect.top;
    // The view was made for the client area and fills it.
    const RECT client = window.ClientArea();
    // Index 2, because the direct query above and the one made by Open each record a "monitor dpi"
    // entry first.
    EXPECT_EQ(engine.calls().at(2),
              "create " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    EXPECT_TRUE(sameRect(childRect(window.childContent()), client));
}

TEST(Win32Window, DpiChangeAppliesTheSuggestedRectangleAndResizingFillsTheChild)
{
    StandInEngine engine;
    EngineWindow window(engine, makeEngineProject("data", '\\'));
    ASSERT_TRUE(window.Open(L"KestilHub", kWindowOrigin, kWindowSize));
    const HWND hwnd = window.windowHandle();
    const HWND child = window.childContent();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), hwnd);

    // The suggested rectangle is already in pixels for the new DPI, so the window must take it
    // unscaled: corners 40, 30 and 940, 530.
    RECT suggested{40, 30, 40 + 900, 30 + 500};
    EXPECT_EQ(SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    EXPECT_TRUE(sameRect(windowRect(hwnd), suggested));
    // No size message is sent by hand here; moving the window makes Windows send one, and that
    // refits the child before SendMessageW returns.
    EXPECT_TRUE(sameRect(childRect(child), window.ClientArea()));

    // The child out of shape, then a size message puts it back over the client area.
    MoveWindow(child, 0, 0, 5, 5, FALSE);
    // The lparam gives a size of 0 by 0, which has no effect because the handler reads the client
    // area from the window.
    EXPECT_EQ(SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, 0), 0);
    EXPECT_TRUE(sameRect(childRect(child), window.ClientArea()));
}

TEST(Win32Window, TheEngineSeesMessagesFirstAndFontChangesReloadItsFonts)
{
    struct Case
    {
        unsigned handled;
        LRESULT result;
        bool childRefitted;
    };
    // In the first case the engine answers WM_SIZE with 7, so the window's own handling is skipped
    // and the child stays 5 by 5. In the second it does not claim WM_SIZE: the result is the
    // window's 0, and the child is refitted.
    for (const Case& c : {Case{WM_SIZE, 7, false}, Case{0, 0, true}}) {
        StandInEngine engine({.noView = false, .handledMessage = c.handled, .handledResult = 7});
        EngineWindow window(engine, makeEngineProject("data", '\\'));
        ASSERT_TRUE(window.Open(L"KestilHub", kWindowOrigin, kWindowSize));
        MoveWindow(window.childContent(), 0, 0, 5, 5, FALSE);
        EXPECT_EQ(SendMessageW(window.windowHandle(), WM_SIZE, SIZE_RESTORED, 0), c.result);
        EXPECT_EQ(sameRect(childRect(window.childContent()), window.ClientArea()), c.childRefitted);
    }
    StandInEngine engine;
    EngineWindow window(engine, makeEngineProject("data", '\\'));
    ASSERT_TRUE(window.Open(L"KestilHub", kWindowOrigin, kWindowSize));
    // Opening a window must not reload the fonts, so the single call counted afterwards comes from
    // WM_FONTCHANGE.
    EXPECT_EQ(std::count(engine.calls().begin(), engine.calls().end(), "reload fonts"), 0);
    SendMessageW(window.windowHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(std::count(engine.calls().begin(), engine.calls().end(), "reload fonts"), 1);
}

TEST(Win32Window, TheClassIsUnregisteredOnlyAfterTheLastWindow)
{
    StandInEngine engine;
    auto first = std::make_unique<EngineWindow>(engine, makeEngineProject("data", '\\'));
    auto second = std::make_unique<EngineWindow>(engine, makeEngineProject("data", '\\'));
    // Objects count from construction, before either has a window, and this count decides when the
    // class may go.
    EXPECT_EQ(Win32Window::liveWindowCount(), 2);
    ASSERT_TRUE(first->Open(L"one", kWindowOrigin, kWindowSize));
    ASSERT_TRUE(second->Open(L"two", kWindowOrigin, kWindowSize));
    EXPECT_TRUE(classRegistered());

    // Closing a window disposes of it, but the other still needs the class.
    const HWND firstHandle = first->windowHandle();
    // DestroyWindow delivers WM_DESTROY before it returns, so the object has already forgotten its
    // handle on the next line. The object itself still counts until it is reset.
    DestroyWindow(firstHandle);
    EXPECT_EQ(first->windowHandle(), nullptr);
    EXPECT_FALSE(IsWindow(firstHandle));
    first.reset();
    EXPECT_EQ(Win32Window::liveWindowCount(), 1);
    EXPECT_TRUE(classRegistered());
    EXPECT_TRUE(WindowClassRegistry::instance().registered());

    // This object's window is still open, so its destruction has to remove the window first and
    // the class after it.
    second.reset();
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(classRegistered());
    EXPECT_FALSE(WindowClassRegistry::instance().registered());
}
