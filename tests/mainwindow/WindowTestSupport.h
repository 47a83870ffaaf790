#pragma once
// Helpers of the tests that drive the real main window in process.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace MainWindowTestSupport {

// Runs the event loop until `done` holds, at most `ms` milliseconds.
inline bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    for (int i = 0; i < ms / 5 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

// Runs the event loop until `widget`'s window is on the screen (at most `ms`
// milliseconds) and nothing is left to handle: every posted event (layout
// requests, deferred updates and paints, queued calls) and every timer that
// is due, until one pass finds none. A timer due later, or a thread still at
// work, is not waited for.
inline void settle(QWidget* widget, int ms = 10000)
{
    QWidget* window = widget->window();
    if (window->isVisible())
        QTest::qWaitForWindowExposed(window, ms);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int passes = 0; passes < 1000; ++passes) {
        const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!handled)
            return;
    }
}

// A window closed by an earlier test asked the application to quit, which
// ends every modal loop at once until the application's own loop has run.
inline void clearPendingQuit()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Brings back the state every test of the executable starts from, as the
// test main does between two tests (its settings, no files of earlier tests,
// no quit pending, ...); false when the test main has no such step.
bool startAfresh();

// A w x h photo: gradients in red and green over a checker in blue.
inline QImage makeCheckerPhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), ((x / 16 + y / 16) % 2) * 200 + 20));
    return image;
}

} // namespace MainWindowTestSupport
