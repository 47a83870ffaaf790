/*
 * Checks the application object and its network warm-up. The OMBRI_CHILD_MAIN bodies run in a
 * child process with an OmbriApplication of their own and print key=value lines; the matching
 * tests start them by name through AppSandbox::run and compare the lines read back by childValues.
 * A key the child did not print reads as an empty string, so keys must agree on both sides. The
 * warm-up and icon tests run in the test process itself. Queued events move only while settle or
 * waitFor runs the event loop, so results are read after one of them.
 */
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QRunnable>
#include <QSemaphore>
#include <QTextCodec>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/OmbriApplication.h"
#include "tests/app/AppSandbox.h"
#include "tests/app/FakeSystemLog.h"
#include "tests/app/WarmUpReceiver.h"
#include "utils/WarningSink.h"

namespace ApplicationEventsTestFile {

namespace {

using OmbriTest::AppSandbox;
using OmbriTest::ChildResult;

// Writes UTF-8 whatever the locale, so a value such as Фото.jpg reaches the parent unchanged even
// when the child runs under LC_ALL=C.
void print(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, qUtf8Printable(value));
}

// Records the open-file requests it receives.
class Receiver : public QObject
{
public:
    QStringList files;

protected:
    // Keeps the bare file name, so that expected values do not depend on the temporary folder.
    // Returning true marks the request as handled; other events must still reach QObject::event,
    // which carries out queued calls and deferred deletion.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::FileOpen) {
            files << QFileInfo(static_cast<QFileOpenEvent*>(e)->file()).fileName();
            return true;
        }
        return QObject::event(e);
    }
};

void request(const QString& folder, const char* name)
{
    // The event must come from new: postEvent takes ownership and Qt deletes it after delivery. It
    // waits in the queue until settle runs.
    QCoreApplication::postEvent(qApp, new QFileOpenEvent(folder + QLatin1Char('/') + QLatin1String(name)));
}

void settle()
{
    // Several passes give an event that is posted while another is being handled a chance to
    // arrive as well. There is no waiting here, so work on another thread needs waitFor instead.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or ms have passed.
template <typename Condition>
bool waitFor(Condition condition, int ms)
{
    QEventLoop loop;
    QTimer poll;
    // The condition is polled from inside the loop, so it must be cheap and may be called many
    // times. Even one that holds at once is first seen after a 5 ms tick.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    // The loop is the context object of the timeout: when the condition ends the wait early, the
    // pending call is dropped together with the loop and cannot reach a destroyed object.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    // Asked once more, so the answer is right whichever timer ended the loop.
    return condition();
}

// Child: open-file requests before and after a receiver exists, and after it is
// destroyed. Files a.jpg, b.jpg, c.jpg, e.jpg and f.jpg exist in the folder
// OMBRI_SANDBOX names; missing.jpg does not.
OMBRI_CHILD_MAIN(appOpenFiles)
{
    // Declared before the application, so the fake log is in place while the application is
    // constructed and until after it is destroyed.
    OmbriTest::FakeSystemLog log(qEnvironmentVariable("OMBRI_FAKE_SYSLOG"));
    // QApplication keeps a reference to the count, so it needs a variable that outlives app; the
    // copy also leaves argc untouched if Qt removes options it recognises.
    int count = argc;
    OmbriApplication app(count, argv);
    const QString folder = qEnvironmentVariable("OMBRI_SANDBOX");
    // Posted as b, missing, a: the expected "b.jpg|a.jpg" then shows that the order of arrival is
    // kept, not the order of the names, and that the missing file is gone.
    request(folder, "b.jpg");
    request(folder, "missing.jpg");
    request(folder, "a.jpg");
    settle();
    auto receiver = std::make_unique<Receiver>();
    // From here on requests go to this receiver. The settle below lets the ones kept so far arrive
    // before they are printed.
    app.postEventsOpenFileFromParams(receiver.get());
    settle();
    print("early", receiver->files.join(QLatin1Char('|')));
    receiver->files.clear();
    request(folder, "c.jpg");
    request(folder, "missing.jpg");
    settle();
    print("later", receiver->files.join(QLatin1Char('|')));
    // The application is not told of this in any other way: e.jpg and f.jpg must be kept as if no
    // receiver had ever been given, until the second one is.
    receiver.reset();
    request(folder, "e.jpg");
    request(folder, "missing.jpg");
    request(folder, "f.jpg");
    settle();
    Receiver second;
    app.postEventsOpenFileFromParams(&second);
    settle();
    print("afterReceiverDestroyed", second.files.join(QLatin1Char('|')));
    return 0;
}

TEST(OpenFiles, KeptUntilAReceiverExistsMissingOnesDropped)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    // Empty files are enough, since what matters is that they exist. missing.jpg is left out on
    // purpose.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "e.jpg", "f.jpg"}) {
        QFile file(box.path(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const ChildResult child = box.run("appOpenFiles");
    // Checked before the values, so that a child that hung or crashed is reported as such, with
    // its error output, and not as a series of empty strings.
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto values = OmbriTest::childValues(child.out);
    EXPECT_EQ(values.value("early"), QStringLiteral("b.jpg|a.jpg"));
    EXPECT_EQ(values.value("later"), QStringLiteral("c.jpg"));
    EXPECT_EQ(values.value("afterReceiverDestroyed"), QStringLiteral("e.jpg|f.jpg"));
}

// Child: the theme and network signals, the arguments and the warning box.
OMBRI_CHILD_MAIN(appSignals)
{
    OmbriTest::FakeSystemLog log(qEnvironmentVariable("OMBRI_FAKE_SYSLOG"));
    int count = argc;
    OmbriApplication app(count, argv);
    // The first entry is skipped, which leaves the two arguments the test passes.
    print("params", app.params().mid(1).join(QLatin1Char('|')));
    print("quitOnLastWindowClosed", app.quitOnLastWindowClosed() ? QStringLiteral("1") : QStringLiteral("0"));
    print("organization", app.organizationName() + QLatin1Char('|') + app.organizationDomain() + QLatin1Char('|')
                              + app.applicationName());

    // Worker threads connect their warning signals to the shorter forms by name.
    QStringList dialogSlots;
    // indexOfSlot compares text, so the signatures must be in Qt's normalized form, without spaces
    // after the commas. For a slot with default arguments moc registers each shorter form too, so
    // one declaration can give all four entries.
    for (const char* slot : {"show_dialog(QString,QString)", "show_dialog(QString,QString,QMessageBox::StandardButtons)",
                             "show_dialog(QString,QString,QMessageBox::StandardButtons,QMessageBox::Icon)",
                             "show_dialog(QString,QString,QMessageBox::StandardButtons,QMessageBox::Icon,int*)"})
        if (app.metaObject()->indexOfSlot(slot) >= 0)
            dialogSlots << QString::fromLatin1(slot);
    print("dialogSlots", QString::number(dialogSlots.size()));

    QStringList scales;
    QObject::connect(&app, &OmbriApplication::styleScaleChanged,
                     [&](double scale) { scales << QString::number(scale); });
    // The expected output is "1.25|1": the first 1.0 is already the current scale and the second
    // 1.25 changes nothing, so two of the four calls announce nothing.
    for (double scale : {1.0, 1.25, 1.25, 1.0})
        app.setStyleScale(scale);
    print("scales", scales.join(QLatin1Char('|')));

    int styleChanged = 0;
    QObject::connect(&app, &OmbriApplication::styleChanged, [&] { ++styleChanged; });
    app.emitStyleChanged();
    print("styleChanged", QString::number(styleChanged));

    int ready = 0;
    QObject::connect(&app, &OmbriApplication::networkReady, [&] { ++ready; });
    // Read before the event loop has run, so it shows the state the constructor left.
    const bool wasReady = app.netReady();
    waitFor([&] { return app.netReady(); }, 60000);
    // The condition is never true, so this simply runs the loop for 200 ms more; a second
    // networkReady would be counted in that time.
    waitFor([] { return false; }, 200);
    print("netReadyAtStart", wasReady ? QStringLiteral("1") : QStringLiteral("0"));
    print("networkReady", QString::number(ready));
    print("netReady", app.netReady() ? QStringLiteral("1") : QStringLiteral("0"));

    // A warning from a worker thread comes up as a box on the GUI thread; the
    // worker does not wait for it.
    QString shown;
    QTimer closer;
    // An open box runs its own event loop, in which this timer still fires. It finds the box as
    // the active modal widget, notes its texts and thread, and closes it, so nobody has to click.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text()
                    + (box->thread() == app.thread() ? QStringLiteral("|gui") : QStringLiteral("|other"));
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(5);
    std::thread worker([] { Ombri::WarningSink::show(QStringLiteral("Saving"), QStringLiteral("Disk full")); });
    // The GUI thread is blocked here and runs no events. If show waited for the box to be
    // answered, the join would not return; and shown must still be empty on the next line.
    worker.join();
    print("shownBeforeLoop", shown);
    waitFor([&] { return !shown.isEmpty(); }, 30000);
    print("shown", shown);

    // Called directly: the buttons, the icon and the result.
    QString asked;
    // Removes the first handler, which would otherwise answer the next box with Ok. The timer
    // itself keeps running.
    QObject::disconnect(&closer, nullptr, nullptr, nullptr);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = QString::number(int(box->standardButtons())) + QLatin1Char('|')
                    + QString::number(int(box->icon()));
            box->done(QMessageBox::No);
        }
    });
    // Not the value of any button, so an answer that was not written would show.
    int answer = -1;
    // Returns after the box is closed: the handler above runs in the box's loop, so asked and
    // answer can be printed straight away.
    app.show_dialog(QStringLiteral("Replace"), QStringLiteral("Replace the file?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, &answer);
    print("asked", asked);
    print("answer", QString::number(answer));
    closer.stop();

    // The locale's encoding is UTF-8 whatever the environment says.
    print("codec", QString::fromLatin1(QTextCodec::codecForLocale()->name()));
    // Not ASCII and read under LC_ALL=C, so it comes out right only if the arguments are decoded
    // as UTF-8.
    print("lastArgument", QCoreApplication::arguments().last());

    int quitting = 0;
    QObject::connect(&app, &OmbriApplication::quitting, [&] { ++quitting; });
    // Delayed until exec runs its loop; a quit before that would have no loop to end. The result
    // of exec is the exit code, which the test expects to be 0.
    QTimer::singleShot(0, &app, &OmbriApplication::quit);
    const int result = app.exec();
    print("quitting", QString::number(quitting));
    return result;
}

TEST(ApplicationObject, SignalsArgumentsAndWarnings)
{
    AppSandbox box;
    ASSERT_TRUE(box.isValid());
    const ChildResult child = box.run("appSignals", {QStringLiteral("-gpgpu_outer_kernels"), QStringLiteral("Фото.jpg")},
                                      {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG=C")});
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.err.constData();
    const auto values = OmbriTest::childValues(child.out);
    EXPECT_EQ(values.value("params"), QStringLiteral("-gpgpu_outer_kernels|Фото.jpg"));
    EXPECT_EQ(values.value("quitOnLastWindowClosed"), QStringLiteral("0"));
    EXPECT_EQ(values.value("organization"), QStringLiteral("OMBRI|ombri.example|Clarifex"));
    EXPECT_EQ(values.value("dialogSlots"), QStringLiteral("4"));
    EXPECT_EQ(values.value("scales"), QStringLiteral("1.25|1"));
    EXPECT_EQ(values.value("styleChanged"), QStringLiteral("1"));
    EXPECT_EQ(values.value("netReadyAtStart"), QStringLiteral("0"))
        << "announced on the GUI thread, never in the constructor";
    EXPECT_EQ(values.value("networkReady"), QStringLiteral("1"));
    EXPECT_EQ(values.value("netReady"), QStringLiteral("1"));
    EXPECT_EQ(values.value("shownBeforeLoop"), QString());
    EXPECT_EQ(values.value("shown"), QStringLiteral("Saving|Disk full|gui"));
    EXPECT_EQ(values.value("quitting"), QStringLiteral("1"));
    // Both sides are the numeric values of the Qt flags: Yes 16384 and No 65536 combine to 81920,
    // and Question is 4, giving "81920|4".
    EXPECT_EQ(values.value("asked"), QStringLiteral("%1|%2")
                                         .arg(int(QMessageBox::Yes | QMessageBox::No))
                                         .arg(int(QMessageBox::Question)));
    EXPECT_EQ(values.value("answer"), QString::number(QMessageBox::No));
    EXPECT_EQ(values.value("codec"), QStringLiteral("UTF-8"));
    EXPECT_EQ(values.value("lastArgument"), QStringLiteral("Фото.jpg"));
}

bool tlsLibraryLoaded()
{
    // Linux lists the files mapped into a process here. Where the list cannot be opened the answer
    // is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libssl");
}

// Holds a thread of the global pool until the gate lets it go: other work
// on the pool, ordered through Qt alone, as the program's own would be. Its
// run touches nothing but the count and the gate.
class PoolBlocker : public QRunnable
{
public:
    PoolBlocker(std::atomic<int>& running, QSemaphore& gate)
        : m_running(running)
        , m_gate(gate)
    {
        // The test owns the blockers and starts the same ones again in each round, so the pool
        // must not delete them after run.
        setAutoDelete(false);
    }
    void run() override
    {
        // Counted before waiting at the gate, so a count equal to the number of blockers means
        // that many pool threads are held.
        m_running.fetch_add(1, std::memory_order_acq_rel);
        m_gate.acquire();
        m_running.fetch_sub(1, std::memory_order_acq_rel);
    }

private:
    std::atomic<int>& m_running;
    QSemaphore& m_gate;
};

// The warm-up many times in one process, each started while every thread of
// Qt's global pool is busy: a task given to the pool then waits in its queue
// and is taken by whichever thread comes free, a hand-over made inside Qt
// that the thread sanitizer cannot see. The warm-up's own thread hands over
// in its view: announced once, on the receiver's thread, after the work.
TEST(NetworkWarmUp, EachAnnouncedOnceOnTheReceiversThreadAfterItsWork)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // The count and the gate are declared before the blockers, which hold references to them, and
    // so are destroyed after them.
    std::atomic<int> running{0};
    QSemaphore gate;
    std::vector<std::unique_ptr<PoolBlocker>> blockers;
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        blockers.push_back(std::make_unique<PoolBlocker>(running, gate));
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (const auto& blocker : blockers)
            pool->start(blocker.get());
        // The warm-up may start only when no pool thread is free; otherwise a task given to the
        // pool could be taken at once and the round would not test the queued case.
        while (running.load(std::memory_order_acquire) < int(blockers.size()))
            std::this_thread::yield();
        // Declared outside the inner block, so it outlives the warm-up that announces to it and
        // can still be checked after the warm-up is destroyed.
        OmbriTest::WarmUpReceiver receiver;
        {
            Ombri::NetworkWarmUp warmUp;
            receiver.warmUp = &warmUp;
            warmUp.start(&receiver, "announced");
            // Opened after start, one permit for each blocker, so that anything the warm-up put on
            // the pool had to queue first.
            gate.release(int(blockers.size()));
            // Queued: never before the event loop runs.
            EXPECT_EQ(receiver.calls, 0);
            EXPECT_TRUE(waitFor([&] { return receiver.calls > 0; }, 30000));
            // Cleared before the warm-up goes out of scope, so the receiver is not left with a
            // dangling pointer.
            receiver.warmUp = nullptr;
        }
        // A second announcement still in the queue would arrive here and make the count 2.
        settle();
        EXPECT_EQ(receiver.calls, 1);
        EXPECT_TRUE(receiver.onOwnThread);
        EXPECT_TRUE(receiver.afterWarmUp);
        EXPECT_TRUE(tlsLibraryLoaded()) << "the warm-up loads the TLS support";
        // The count alone is not enough: it falls before run returns. The blockers are started
        // again in the next round and destroyed after the last, so the pool must be done with them
        // first.
        while (running.load(std::memory_order_acquire) > 0 || pool->activeThreadCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ApplicationObject, MultiResolutionIcon)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString prefix = temp.filePath(QStringLiteral("App_"));
    for (int size : {16, 48, 256}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // Both places of %1 are filled by the one argument: 48 gives App_48x48.png, the name
        // looked for under the prefix.
        ASSERT_TRUE(image.save(prefix + QStringLiteral("%1x%1.png").arg(size)));
    }
    const QIcon icon = OmbriApplication::multiResIcon(prefix);
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(48, 48), QSize(256, 256)}));
    // No file has this prefix: the result must be a null icon, not an icon without sizes to offer.
    EXPECT_TRUE(OmbriApplication::multiResIcon(temp.filePath(QStringLiteral("None_"))).isNull());
}

} // namespace

} // namespace ApplicationEventsTestFile
