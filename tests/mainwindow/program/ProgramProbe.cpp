// Starts the real program on a virtual X display with a 320 x 240 PNG named on
// its command line and watches it from outside, as a person would: the window
// is found by its title, the photo's pixels are found unchanged in the Before
// view, the close request of the window manager protocol ends the program,
// which exits with 0, stores its geometry and leaves one log file.
//
// Usage: test_program_probe <path of clarifex> [mode]. The mode the program
// starts in is 0 (Clarifex), 1 (Prepress, the default) or 2 (Smart
// Correction): each starts its preview on the photo while the views draw it.
// Prints "N passed, N failed".
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "datastorage/colorbridge/ImageBridges.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "fileformat/registry/FileFormatManager.h"

namespace {

int passed = 0;
int failed = 0;

void check(bool ok, const char* what, const QString& detail = QString())
{
    std::printf("%s: %s%s%s\n", ok ? "ok" : "FAILED", what, detail.isEmpty() ? "" : " - ",
                qPrintable(detail));
    std::fflush(stdout);
    (ok ? passed : failed)++;
}

QImage makePhoto()
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (y * 5 + (x * y) % 41) % 256, (x * 2 + y * 9) % 256));
    return image;
}

// Written through the program's own registry, as the program reads it.
bool writePng(const QString& path, const QImage& image)
{
    Ombri::DataStorage::PixelPlane plane;
    if (!Ombri::DataStorage::QImage2PixelPlane(plane, image, false, false))
        return false;
    Ombri::Document::FileFormat::FileFormatManager formats;
    const auto options = formats.GetNativeSaveOptions(
        path, plane, Ombri::Document::shared_ptr<Ombri::Document::MetaData>(new Ombri::Document::MetaData));
    return options && formats.Save(options, nullptr);
}

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    ~Display()
    {
        if (c)
            xcb_disconnect(c);
    }
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    }
    QString title(xcb_window_t w) const
    {
        const xcb_atom_t netName = atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        for (const auto& [property, type] : {std::pair<xcb_atom_t, xcb_atom_t>{netName, utf8},
                                             std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME, XCB_ATOM_ANY}}) {
            xcb_get_property_reply_t* r =
                xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
            if (!r)
                continue;
            const int length = xcb_get_property_value_length(r);
            const QString text =
                QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), std::max(0, length));
            std::free(r);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }
    bool viewable(xcb_window_t w) const
    {
        xcb_get_window_attributes_reply_t* r =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return v;
    }
    // The first viewable top-level window whose title passes `match`.
    xcb_window_t find(const std::function<bool(const QString&)>& match) const
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            if (viewable(children[i]) && match(title(children[i])))
                found = children[i];
        std::free(tree);
        return found;
    }
    QImage grab(xcb_window_t w) const
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g)
            return QImage();
        const int width = g->width, height = g->height, depth = g->depth;
        std::free(g);
        if (depth != 24 && depth != 32)
            return QImage();
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, uint16_t(width), uint16_t(height), ~0u), nullptr);
        if (!r)
            return QImage();
        QImage image(width, height, QImage::Format_RGB32);
        const int length = xcb_get_image_data_length(r);
        if (length >= width * height * 4)
            for (int y = 0; y < height; ++y)
                std::memcpy(image.scanLine(y), xcb_get_image_data(r) + size_t(y) * size_t(width) * 4,
                            size_t(width) * 4);
        std::free(r);
        return image;
    }
    void resize(xcb_window_t w, int width, int height) const
    {
        const uint32_t values[] = {0, 0, uint32_t(width), uint32_t(height)};
        xcb_configure_window(c, w,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        xcb_flush(c);
    }
    // A key pressed and released on `w` with the modifier bits `state`.
    void sendKey(xcb_window_t w, uint32_t keysym, uint16_t state) const
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
        if (!map)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        xcb_keycode_t code = 0;
        for (int i = 0; i < count && !code; ++i)
            if (syms[i * map->keysyms_per_keycode] == keysym)
                code = xcb_keycode_t(setup->min_keycode + i);
        std::free(map);
        if (!code)
            return;
        for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e{};
            e.response_type = type;
            e.detail = code;
            e.time = XCB_CURRENT_TIME;
            e.root = root;
            e.event = w;
            e.child = XCB_NONE;
            e.state = state;
            e.same_screen = 1;
            xcb_send_event(c, 1, w, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&e));
        }
        xcb_flush(c);
    }
    void sendClose(xcb_window_t w) const
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = atom("WM_PROTOCOLS");
        e.data.data32[0] = atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
};

// Where `photo` lies unchanged in `screen`; (-1, -1) when nowhere.
QPoint findExactly(const QImage& screen, const QImage& photo)
{
    const QRgb first = photo.pixel(0, 0) | 0xff000000u;
    for (int y = 0; y + photo.height() <= screen.height(); ++y)
        for (int x = 0; x + photo.width() <= screen.width(); ++x) {
            if ((screen.pixel(x, y) | 0xff000000u) != first)
                continue;
            bool same = true;
            for (int py = 0; py < photo.height() && same; ++py) {
                const QRgb* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y + py)) + x;
                const QRgb* p = reinterpret_cast<const QRgb*>(photo.constScanLine(py));
                for (int px = 0; px < photo.width(); ++px)
                    if ((s[px] ^ p[px]) & 0x00ffffffu) {
                        same = false;
                        break;
                    }
            }
            if (same)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int mode = argc >= 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || mode < 0 || mode > 2) {
        std::fprintf(stderr, "usage: %s <program> [mode: 0, 1 or 2]\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/program-probe-XXXXXX"));
    const QString config = home.path() + QStringLiteral("/.config");
    const QString data = home.path() + QStringLiteral("/.local/share");
    const QString settingsFile = config + QStringLiteral("/OMBRI/Clarifex.conf");
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("InitOK"), false);
        s.setValue(QStringLiteral("InitZoom"), true);
        // The Before view shows the photo as it is in every mode (Prepress:
        // its preview rectangle starts there at the default record, which
        // leaves the photo as it is).
        s.setValue(QStringLiteral("currentUserMode"), mode);
        // Before and After side by side (the window is made wide enough for
        // both at 100 %).
        s.setValue(QStringLiteral("splitModeNum"), 3);
    }
    const QString photoPath = home.path() + QStringLiteral("/photo.png");
    const QImage photo = makePhoto();
    check(writePng(photoPath, photo), "the PNG is written");

    Display display;
    display.c = xcb_connect(nullptr, nullptr);
    if (!display.c || xcb_connection_has_error(display.c)) {
        check(false, "the X display is reached");
        std::printf("%d passed, %d failed\n", passed, failed);
        return 1;
    }
    display.root = xcb_setup_roots_iterator(xcb_get_setup(display.c)).data->root;

    QProcess clarifex;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Under the address checker the program's own leak report comes after Qt
    // unloaded its plugins and names modules no suppression can; the window's
    // leaks are checked in process by the window tests, before that unload.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.contains(QStringLiteral("ASAN_OPTIONS"))
                   ? env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0")
                   : QStringLiteral("detect_leaks=0"));
    clarifex.setProcessEnvironment(env);
    const QString output = home.path() + QStringLiteral("/output.txt");
    clarifex.setProcessChannelMode(QProcess::MergedChannels);
    clarifex.setStandardOutputFile(output);
    clarifex.start(program, {photoPath});
    check(clarifex.waitForStarted(20000), "the program starts");

    const QString suffix = QStringLiteral(" - photo.png (RGB/8, 320x240)");
    xcb_window_t window = 0;
    QString seen;
    waitUntil(
        [&] {
            window = display.find([&](const QString& t) {
                if (t.contains(QLatin1String("Clarifex")))
                    seen = t;
                return t.endsWith(suffix);
            });
            return window != 0 || clarifex.state() == QProcess::NotRunning;
        },
        90000);
    check(window != 0, "the window's title ends with the file name and \"(RGB/8, 320x240)\"", seen);

    QImage last;
    QPoint at(-1, -1);
    if (window)
        display.resize(window, 1260, 980);
    if (window)
        waitUntil(
            [&] {
                last = display.grab(window);
                at = last.isNull() ? QPoint(-1, -1) : findExactly(last, photo);
                return at.x() >= 0 || clarifex.state() == QProcess::NotRunning;
            },
            60000);
    if (at.x() < 0 && !last.isNull())
        last.save(QDir::tempPath() + QStringLiteral("/program-probe-last.png"));
    check(at.x() >= 0, "the photo's pixels are shown unchanged in the Before view",
          QStringLiteral("at %1,%2").arg(at.x()).arg(at.y()));

    bool asked = false;
    if (window) {
        display.sendClose(window);
        // Side by side at 100 % the visible area is the whole photo, so the
        // mode's visible-area result counts as a result and closing asks
        // about it: answered "Don't save".
        waitUntil(
            [&] {
                if (clarifex.state() == QProcess::NotRunning)
                    return true;
                const xcb_window_t question = display.find([](const QString& t) { return t == QLatin1String("Attention"); });
                if (question && !asked) {
                    asked = true;
                    std::printf("the save question is shown: answered \"Don't save\" (Alt+D)\n");
                    QThread::msleep(500);
                    display.sendKey(question, 'd', XCB_MOD_MASK_1);
                }
                return false;
            },
            30000);
    }
    const bool finished = clarifex.waitForFinished(60000);
    if (!finished) {
        clarifex.kill();
        clarifex.waitForFinished(5000);
    }
    check(finished && clarifex.exitStatus() == QProcess::NormalExit && clarifex.exitCode() == 0,
          "the program exits with 0 after the close request",
          QStringLiteral("exit code %1").arg(clarifex.exitCode()));

    QFile outputFile(output);
    const QString printed = outputFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(outputFile.readAll()) : QString();
    std::printf("--- the program's output ---\n%s\n---\n", qPrintable(printed));
    const QSettings stored(settingsFile, QSettings::IniFormat);
    check(stored.contains(QStringLiteral("geometry")), "\"geometry\" is stored");
    // The log file of the run is chosen at start and written with the first
    // message that is logged; a run without one leaves the file unwritten.
    const QString logFile = data + QStringLiteral("/OMBRI/Logs/Ombri_1.log");
    check(printed.contains(logFile), "the run's log file is the first in the user's log folder", logFile);
    int logs = 0;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().contains(QLatin1String("/Logs/")))
            ++logs;
    check(logs <= 1, "at most one log file exists", QString::number(logs));

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
