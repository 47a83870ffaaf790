/*
 * Fetches a monitor's ICC profile from a property on the X root window and lets another source be
 * installed in place of this one. screenProfile opens its own connection for each call and waits
 * for each reply in turn: atom, property size, data. Failures on the way give an empty array.
 */
#include "platform/DisplayProfile.h"

#include <QtGlobal>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace Ombri {
namespace Platform {

namespace {

// xcb allocates replies with malloc, so they have to go back through free and not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// A connection that reports an error still has to be disconnected, so the pointer owns it before
// the error check.
struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

XDisplayProfileSource g_xDisplay;
std::atomic<DisplayProfileSource*> g_installedSource{nullptr};

} // namespace

DisplayProfileSource::~DisplayProfileSource() = default;

XDisplayProfileSource::XDisplayProfileSource(const QByteArray& display) : m_display(display) {}

// Screen 0 has no suffix; screen 2 gives _ICC_PROFILE_2.
QByteArray XDisplayProfileSource::propertyName(int screen)
{
    if (screen <= 0)
        return QByteArrayLiteral("_ICC_PROFILE");
    return QByteArrayLiteral("_ICC_PROFILE_") + QByteArray::number(screen);
}

QByteArray XDisplayProfileSource::screenProfile(int screen)
{
    if (screen < 0)
        return QByteArray();
    int defaultScreen = 0;
    // xcb_connect always returns a connection object; a failed one reports an error.
    std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &defaultScreen));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c))
        return QByteArray();

    // The profiles of all monitors live on the root window of the display's
    // default screen.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < defaultScreen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0 || !it.data)
        return QByteArray();
    const xcb_window_t root = it.data->root;

    const QByteArray name = propertyName(screen);
    // The argument 1 means only if it exists: an unknown name yields no atom instead of creating
    // one on the server.
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return QByteArray();

    // First the size, then the data: nothing is transferred for a property that
    // is not 8-bit or is too long.
    Reply<xcb_get_property_reply_t> head(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    if (!head || head->type == XCB_ATOM_NONE || head->format != 8 || head->bytes_after == 0)
        return QByteArray();
    const uint32_t size = head->bytes_after;
    if (size > kMaxProfileBytes) {
        qWarning("Display profile %s of %u bytes is too large: not read\n", name.constData(), size);
        return QByteArray();
    }
    // The length counts 4-byte units, rounded up: 3145 bytes need 787.
    Reply<xcb_get_property_reply_t> data(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, head->type, 0, (size + 3) / 4), nullptr));
    if (!data || data->format != 8)
        return QByteArray();
    const int length = xcb_get_property_value_length(data.get());
    // The property may change between the two requests; a different length is discarded.
    if (length <= 0 || uint32_t(length) != size)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(data.get())), length);
}

DisplayProfileSource& displayProfileSource()
{
    DisplayProfileSource* installed = g_installedSource.load(std::memory_order_acquire);
    return installed ? *installed : g_xDisplay;
}

// Returns the previous source so that the caller can restore it. The pointer is not owned and must
// outlive its use; null brings back the X source.
DisplayProfileSource* setDisplayProfileSource(DisplayProfileSource* source)
{
    return g_installedSource.exchange(source, std::memory_order_acq_rel);
}

} // namespace Platform
} // namespace Ombri
