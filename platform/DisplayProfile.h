#pragma once
// The colour profiles the display system publishes for its screens, behind an
// interface that tests replace. On X11 a colour manager (or the user) puts each
// screen's ICC profile on the root window: _ICC_PROFILE for screen 0,
// _ICC_PROFILE_<n> for screen n. The bytes are untrusted: whoever reads them
// checks them like any embedded profile.

#include <QByteArray>

namespace Ombri {
namespace Platform {

class DisplayProfileSource
{
public:
    virtual ~DisplayProfileSource();
    // The profile published for screen `screen` (0 the first), empty when there
    // is none or it cannot be read. Called from any thread.
    virtual QByteArray screenProfile(int screen) = 0;
};

// Reads the root-window properties of an X display through xcb, one short
// connection per call. Properties that are not 8-bit data, or longer than
// kMaxProfileBytes, are not read.
class XDisplayProfileSource final : public DisplayProfileSource
{
public:
    static constexpr unsigned kMaxProfileBytes = 64u << 20;

    // `display` names the X display; empty: the one in $DISPLAY.
    explicit XDisplayProfileSource(const QByteArray& display = QByteArray());
    QByteArray screenProfile(int screen) override;

    // "_ICC_PROFILE" for screen 0, "_ICC_PROFILE_<n>" for screen n > 0.
    static QByteArray propertyName(int screen);

private:
    QByteArray m_display;
};

// The source in use: the one installed with setDisplayProfileSource, else the
// X display in $DISPLAY.
DisplayProfileSource& displayProfileSource();

// Installs a replacement (null restores the X display) and returns the one it
// replaces (null for the X display). The caller keeps ownership and keeps the
// object alive while it is installed.
DisplayProfileSource* setDisplayProfileSource(DisplayProfileSource* source);

} // namespace Platform
} // namespace Ombri
