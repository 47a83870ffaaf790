#pragma once
// One unshared OpenGL context per GPU widget, the process-wide stack of
// current contexts, the throw-away probe context, and the lookup of extensions
// and entry points by name. GUI thread only.

#include <QSurfaceFormat>

#include <memory>

#include "gpu/DisplayMode.h"
#include "gpu/GPUCaps.h"

class QWidget;
class QWindow;

namespace Ombri {
namespace Platform {
class GLNativeContext;
}
namespace GPU {

class cMonotoneCache;
enum eTexFormat : int;

namespace OGL {

class cContext {
public:
    // `widget` owns the context and supplies the native window; may be null
    // (the context then only ever draws offscreen).
    cContext(const sDisplayMode& mode, QWidget* widget);
    ~cContext();
    cContext(const cContext&) = delete;
    cContext& operator=(const cContext&) = delete;

    // Makes the native context; `share` is ignored: contexts share nothing.
    // The mode's colour, channel, buffering, depth and stencil fields then hold
    // what the context really has.
    bool Create(cContext* share);
    // PushContext(this): what the platform answered; nothing is pushed when
    // the context could not be made current.
    bool MakeCurrent();
    // Releases one level of this context when it is the active one.
    void DoneCurrent();
    // The native make-current: on the widget's window while it is visible and
    // native, else (or when that fails) on the context's offscreen surface, so
    // that clean-up after the window went still reaches this context.
    bool DoCurrentContext();
    void DoDefaultContext();

    bool BeginScene();
    void EndScene(bool present);
    void SwapBuffers() const;
    void ChangeBackBufferSize(const Detail::SizeT<int>& size);
    void SetDeviceResized() { deviceResized = true; }
    // Nothing to detach on Linux: a QOpenGLContext binds to a window only
    // while it is current on it.
    void ClearContextView() {}
    void ForceExposeUpdate() {}
    void OnCleanupGPU(bool onlyVRAM_Objects);

    // The requested format of a mode: colour bits of 15 or less become 16,
    // depth and stencil through CheckDepthStencil, swap interval 0 when
    // windowed, else the vertical-sync flag; a compatibility 2.1 profile for
    // the fixed-function drawing.
    static QSurfaceFormat ChooseFormat(sDisplayMode& mode);

    bool IsValid() const { return native != nullptr; }
    const sDisplayMode& Mode() const { return mode; }
    cMonotoneCache& MonotoneCache() { return *monotoneCache; }
    Platform::GLNativeContext* Native() const { return native.get(); }
    void SetInDestructor() { inDestructor = true; }

    int initState = 2;

private:
    QWindow* drawWindow() const;

    std::unique_ptr<Platform::GLNativeContext> native;
    bool inDestructor = false;
    bool deviceResized = true;
    sDisplayMode mode;
    QWidget* widget;
    bool inScene = false;
    std::unique_ptr<cMonotoneCache> monotoneCache;
};

// The throw-away context current only while the capabilities are probed.
// Not on the context stack.
class cTempContext {
public:
    explicit cTempContext(int screen);
    ~cTempContext();
    cTempContext(const cTempContext&) = delete;
    cTempContext& operator=(const cTempContext&) = delete;
    bool IsValid() const { return native != nullptr; }

private:
    std::unique_ptr<Platform::GLNativeContext> native;
    int screen;
};

// Makes a context current and pushes it (see the stack rules in the source);
// null only releases one level of the top. Returns what the platform answered.
bool PushContext(cContext* context);
void PopContext();
cContext* GetActiveContext();
// Nesting count of the top entry (0 for an empty stack).
int ActiveContextCount();

// Whether `name` is one whole space-separated word of `extensions`.
bool HasExtention(const char* name, const char* extensions, bool quiet);
// The entry point of that name from the context this layer made current
// last (probe or widget context); null when none.
void* oglGetProcAddress(const char* name);

// GL internal format, GL format, GL type and bytes per texel of a texture
// format; any value outside 0..7 is fatal.
void glGetColorFormat(eTexFormat format, unsigned& internalFormat, unsigned& glFormat, unsigned& glType,
                      unsigned& bytes);

} // namespace OGL
} // namespace GPU
} // namespace Ombri
