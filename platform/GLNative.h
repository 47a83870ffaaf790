#pragma once
// The native OpenGL context of a widget, behind an interface that tests replace.
//
// On Linux a context is a QOpenGLContext that draws into a widget's native
// window (a QWindow of the xcb platform) or, when no window is given, into an
// offscreen surface of its own (the throw-away probe context and clean-up after
// the window is gone). Contexts are never shared. Everything here runs on the
// GUI thread.

#include <QSurfaceFormat>

#include <memory>

class QWindow;

namespace Ombri {
namespace Platform {

class GLNativeContext
{
public:
    virtual ~GLNativeContext();
    // The format the context really has (depth, stencil, colour bits, buffering).
    virtual QSurfaceFormat format() const = 0;
    // Makes the context current on the window, or on its own offscreen surface
    // when the window is null. Returns what the platform answered.
    virtual bool makeCurrent(QWindow* window) = 0;
    // Clears the thread's current context when it is this one.
    virtual void doneCurrent() = 0;
    // Whether this context is the thread's current context.
    virtual bool isCurrent() const = 0;
    // Presents the back buffer of the window the context is current on.
    virtual void swapBuffers(QWindow* window) = 0;
    // The entry point of that name; ask only for names whose extension the
    // extension string lists (Mesa answers non-null for any name).
    virtual void* getProcAddress(const char* name) = 0;
};

class GLNativeFactory
{
public:
    virtual ~GLNativeFactory();
    // A new unshared context of the requested format (its swap interval
    // included); null when the platform cannot make one.
    virtual std::unique_ptr<GLNativeContext> create(const QSurfaceFormat& requested) = 0;
};

// The factory in use: the one installed with setGLNative, else Qt's.
GLNativeFactory& glNative();

// Installs a replacement (null restores Qt's) and returns the one it replaces
// (null for Qt's). The caller keeps ownership while it is installed.
GLNativeFactory* setGLNative(GLNativeFactory* factory);

} // namespace Platform
} // namespace Ombri
