// The screen profile read from a real X server (the Xvfb the GL tests run on):
// the test publishes a profile on the root window the way a colour manager does.
#include <gtest/gtest.h>

#include <QBuffer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "platform/DisplayProfile.h"

namespace ScreenProfileXTestFile {

namespace {

using namespace Ombri;
using Ombri::CMM::cProfile;

// An X connection of the test's own, together with the root window of the screen it was given.
// Writes end in sync(), so a property has reached the server before set() or remove() returns, and
// a reader on another connection finds it there.
class RootWindow {
public:
    RootWindow()
    {
        int screen = 0;
        // A null display name means the DISPLAY variable; the screen number named there is written
        // to `screen`.
        m_c = xcb_connect(nullptr, &screen);
        // xcb_connect() returns an object even on failure, so the destructor disconnects
        // unconditionally. After a failure m_root stays 0, which is what ok() tests.
        if (xcb_connection_has_error(m_c))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        // The screens are records of varying length, reachable only by stepping the iterator,
        // hence no index.
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
    }
    ~RootWindow() { xcb_disconnect(m_c); }
    bool ok() const { return m_root != 0; }

    xcb_atom_t atom(const QByteArray& name)
    {
        // The 0 asks the server to create the atom if it does not exist yet. The reply is
        // malloc'ed memory owned by the caller, hence std::free.
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    }
    void set(const QByteArray& name, const QByteArray& data, uint8_t format = 8)
    {
        // The length counts units of `format` bits, not bytes: 8 bytes at format 32 are 2 units,
        // the same bytes at format 8 are 8. The data size must be a multiple of the unit.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom(name), XCB_ATOM_CARDINAL, format,
                            uint32_t(data.size() / (format / 8)), data.constData());
        sync();
    }
    void remove(const QByteArray& name)
    {
        xcb_delete_property(m_c, m_root, atom(name));
        sync();
    }

private:
    // A round trip: every request before it has been handled.
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

// A null or unsaved profile fails the expectation and gives whatever the buffer holds, empty for
// null; callers check the size before trusting a comparison.
QByteArray bytesOf(const cProfile::ptr_t& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p && p->Save(buffer));
    return buffer.data();
}

TEST(ScreenProfileX, RootWindowPropertyBecomesTheScreenProfile)
{
    RootWindow root;
    if (!root.ok())
        GTEST_SKIP() << "no X server to publish a profile on";
    DataStorage::cManagerCMM_Profile& registry = *DataStorage::ManagerCMM_Profile();
    const cProfile::ptr_t srgb = registry.Get(QStringLiteral("*sRGB"));
    const QByteArray published = bytesOf(srgb);
    ASSERT_GT(published.size(), 1000);
    // The real display, whatever a test installed before.
    Platform::DisplayProfileSource* previous = Platform::setDisplayProfileSource(nullptr);

    // The first screen's property has no suffix, later ones end in their index.
    root.set("_ICC_PROFILE", published);
    // Six bytes that form no profile: the source returns what it reads without parsing it.
    root.set("_ICC_PROFILE_1", QByteArrayLiteral("second"));
    // 32-bit data is no profile.
    root.set("_ICC_PROFILE_2", QByteArrayLiteral("abcdefgh"), 32);
    Platform::XDisplayProfileSource x;
    EXPECT_EQ(x.screenProfile(0), published);
    EXPECT_EQ(x.screenProfile(1), QByteArrayLiteral("second"));
    EXPECT_TRUE(x.screenProfile(2).isEmpty());
    EXPECT_TRUE(x.screenProfile(3).isEmpty());

    int changes = 0;
    // The lambda refers to a local counter while the registry outlives the test, so the connection
    // must be cut before the end.
    auto connection = QObject::connect(&registry, &DataStorage::cManagerCMM_Profile::ProfileChanged,
                                       [&changes](cProfile::ptr_t, cProfile::ptr_t) { ++changes; });
    RegisterScreensProfile(registry);
    const cProfile::ptr_t shown = registry.Get(QStringLiteral("*SCREEN0"));
    ASSERT_TRUE(shown);
    // The published bytes are those of sRGB, so only the different object proves that the profile
    // came from the property and not from the fallback.
    EXPECT_NE(shown, srgb);
    EXPECT_EQ(bytesOf(shown), published);
    EXPECT_EQ(changes, 1);

    root.remove("_ICC_PROFILE");
    root.remove("_ICC_PROFILE_1");
    root.remove("_ICC_PROFILE_2");
    // The same source object now finds nothing, so it reads the property on each call.
    EXPECT_TRUE(x.screenProfile(0).isEmpty());
    RegisterScreensProfile(registry);
    // Without a property the screen falls back to the very sRGB object, which counts as the second
    // change.
    EXPECT_EQ(registry.Get(QStringLiteral("*SCREEN0")), srgb);
    EXPECT_EQ(changes, 2);
    QObject::disconnect(connection);
    Platform::setDisplayProfileSource(previous);
}

} // namespace

} // namespace ScreenProfileXTestFile
