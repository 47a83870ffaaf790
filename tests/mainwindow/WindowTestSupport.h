#pragma once
// Helpers of the tests that drive the real main window in process.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/WindowServices.h"

namespace MainWindowTestSupport {

// The window's boxes answered in process: their texts kept, the question to
// save the changes answered `answer` and counted.
class BoxServices : public MainWindowServices {
public:
    explicit BoxServices(int answer = QMessageBox::Discard) : answer(answer) {}
    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    void critical(QWidget*, const QString&, const QString& text) override { infos << text; }
    int askSaveChanges(QWidget*, const QString&) override
    {
        ++asked;
        return answer;
    }
    QStringList infos;
    int asked = 0;
    int answer;
};

// The open dialog answered with `openPath` (nothing chosen when it is empty),
// the save dialog cancelled; both counted.
class OpenOnlyDialogs : public Ombri::Document::FileFormat::FileDialogInterface {
public:
    QStringList GetOpenFileNames(QWidget*, const Ombri::Document::FileFormat::FileFormatManager*, const QString&,
                                 bool) override
    {
        ++opens;
        return openPath.isEmpty() ? QStringList() : QStringList{openPath};
    }
    Ombri::Document::FileFormat::FileFormatBase::OptionsPtr
    GetSaveOptions(QWidget*, const Ombri::Document::FileFormat::FileFormatManager* manager,
                   const Ombri::Document::FileFormat::FileFormatBase*, const QString&, const QString&,
                   const Ombri::Document::snapshots_t&, const Ombri::DataStorage::PixelPlane&) override
    {
        ++saves;
        manager->SetLastError(QStringLiteral("Canceled by user"));
        return nullptr;
    }
    QString openPath;
    int opens = 0, saves = 0;
};

// Runs the event loop until `done` holds, at most `ms` milliseconds by the
// clock (a pass of the loop may take far longer than its 5 ms on a busy
// machine). Used as ASSERT_TRUE(waitFor(...)): a wait that runs out fails with
// its condition and its bound.
inline ::testing::AssertionResult waitFor(const std::function<bool()>& done, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return done() ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << "still not so after " << ms << " ms";
        QTest::qWait(5);
    }
    return ::testing::AssertionSuccess();
}

// A widget as a failure names it: its class, object name and title.
inline std::string describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char(' ') + w->objectName();
    if (!w->windowTitle().isEmpty())
        text += QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"');
    return text.toStdString();
}

// Runs the event loop until `widget`'s window is on the screen and nothing is
// left to handle: every posted event (layout requests, deferred updates and
// paints, queued calls) and every timer that is due, until one pass finds
// none. A timer due later, or a thread still at work, is not waited for. A
// window not shown within `ms` milliseconds, or events that keep coming for
// as long, fail the test.
inline void settle(QWidget* widget, int ms = 10000)
{
    QWidget* window = widget->window();
    const QDeadlineTimer deadline(ms);
    if (window->isVisible() && !QTest::qWaitForWindowExposed(window, ms))
        ADD_FAILURE() << describe(window) << " was not on the screen after " << ms << " ms";
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int passes = 1;; ++passes) {
        const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!handled)
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "events kept coming for " << describe(window) << " after " << ms << " ms (" << passes
                          << " passes)";
            return;
        }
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

// How long a modal dialog or a popup menu may stay open before the test main's
// watch fails the test and closes it (15 s unless a test sets less; each test
// starts with 15 s).
void setModalBound(int ms);

// Names the step a test is at, for the report of a run stopped at its time
// limit (a call that never returns on the GUI thread lets no wait end).
void noteStep(const std::string& step);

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
