// Entry point of the main window's tests: what `main` does (the codec, the
// application object, the theme and the dialogs), with HOME and the XDG
// folders in a temporary folder, and "InitOK" stored false so the OpenCL
// layer does not start.
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define OMBRI_HAS_LSAN_INTERFACE 1
#endif
#endif

#include "app/OmbriApplication.h"
#include "mainwindow/ProgramMain.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui.so\nleak:libQt5Widgets.so\nleak:libQt5XcbQpa.so\nleak:libfontconfig.so\nleak:libcrypto.so\nleak:libssl.so\n";
}

// The sanitizer runtime's own record of each thread's dynamic TLS blocks is
// not needed by the leak check (the blocks are heap blocks reached through
// the C library's tables), and with this C library it sometimes records a
// block's bounds from bytes that are no header at all: the leak check then
// scans a wild range and dies ("Tracer caught signal 11"), now and then, on
// whichever thread had such a block.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    ProgramMain::prepareProcess();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mainwindow-test-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    OmbriApplication app(argc, argv);
    app.settings().setValue(QStringLiteral("InitOK"), false);
    ProgramMain::prepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // No pooled thread may be ending while the leak check stops the threads:
    // its tracer can fault on one caught half-way out.
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
#if defined(OMBRI_HAS_LSAN_INTERFACE) && defined(__SANITIZE_ADDRESS__) || defined(OMBRI_HAS_LSAN_INTERFACE) && __has_feature(address_sanitizer)
    // The leak check runs here, while the application object still exists:
    // Qt unloads its platform plugins when it goes, and what they keep would
    // be reported from a module no suppression can name.
    __lsan_do_leak_check();
#endif
    return result;
}
