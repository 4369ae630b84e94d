#pragma once
// The app's root view in a real window (Xvfb) for the in-process screenshot tests: the look the
// app sets up (style, bundled fonts), the page on show, and screenshots into
// KESTIL_SCREENSHOT_DIR.

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace kestil {
class KestilController;
}

namespace kestil::test {

class ControllerFixture;

// The Material style and the bundled fonts, as the app sets them before its first view.
void prepareLook();

// The app builds its controllers against the fixture's fake controller.
void serveAppFrom(ControllerFixture& fixture);
// Registers and selects the fixture's controller, creates the app's current controller against
// it and logs in (as the fixture's admin unless told); null when any step fails.
KestilController* signInAppToFixture(ControllerFixture& fixture,
                                     const QString& user = QStringLiteral("admin"),
                                     const QString& passwd = QStringLiteral("kestil-admin"));

struct AppScreen
{
    // The app's own root view.
    static constexpr const char* appQml = "import Kestil.Shell\nKestilApp {}";
    // Made without a view: show() comes later.
    struct Later
    {
    };

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    // A 1280x720 window titled "KestilHub" (tests that show one hold the kestilhub_window lock).
    explicit AppScreen(const QByteArray& qml = appQml) { show(qml); }
    explicit AppScreen(Later) {}

    // Creates the root view of `qml` in the window and shows it; false when the view failed.
    bool show(const QByteArray& qml = appQml);

    QQuickItem* currentPage() const;
    // The navigator's route is `type`, its page (or the placeholder naming it) is on show and the
    // stack is not moving.
    bool onPage(const char* type) const;
    // Waits for transitions and images to settle, saves the window as `name`, gives the image.
    QImage shot(const QString& name);
};

} // namespace kestil::test
