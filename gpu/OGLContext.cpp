/*
 * Creates native OpenGL contexts, keeps track of which one is current, and finds out what the
 * driver can do. Make-current and done-current calls go through one stack of counted entries, so
 * nested uses of a context pair up. Entry points are looked up through the native context made
 * current last, so a context has to be current before extensions are loaded. Init does this in a
 * short-lived probe context outside the stack and stores the outcome in a capability record, which
 * the error reporter also reads.
 */
#include "gpu/OGLContext.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <map>
#include <vector>

#include "datastorage/core/SmartPtr.h"
#include "gpu/GLExtensions.h"
#include "gpu/TexFormat.h"
#include "gpu/Texture2D.h"
#include "platform/GLNative.h"

namespace Ombri {
namespace GPU {

// A value of -1 asks for a default: depth 16 for colours of up to 23 bits, else 24, and no
// stencil. Depth above 16 is then cut for those low colour modes, and stencil above 8 in all
// modes. Colour 16 with depth 24 gives depth 16; colour 32 with depth -1 gives 24.
void CheckDepthStencil(sDisplayMode& mode)
{
    if (mode.depthBits == -1)
        mode.depthBits = mode.colorBits <= 23 ? 16 : 24;
    if (mode.stencilBits == -1)
        mode.stencilBits = 0;
    if (mode.depthBits >= 17 && mode.colorBits <= 23) {
        qCritical("Change Z-Buffer from %d to %d depth\n", mode.depthBits, 16);
        mode.depthBits = 16;
    }
    if (mode.stencilBits >= 9) {
        qCritical("Change S-Buffer from %d to %d depth\n", mode.stencilBits, 8);
        mode.stencilBits = 8;
    }
}

namespace OGL {

#define OMBRI_DEFINE_GL_POINTER(type, name) type name = nullptr;
// The pointers start null, which activeUnit in the render passes tests before calling.
OMBRI_GL_EXTENSION_POINTERS(OMBRI_DEFINE_GL_POINTER)
#undef OMBRI_DEFINE_GL_POINTER

namespace {

// The native context this layer made current last: entry points are looked up
// through it (a Linux driver's addresses do not depend on the context, but Qt
// asks a context for them).
Platform::GLNativeContext* g_lastNative = nullptr;

struct StackEntry {
    cContext* context;
    int count;
};

std::vector<StackEntry>& contextStack()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    // Allocated once and never deleted, so a context destroyed while the program exits can still
    // look itself up.
    static std::vector<StackEntry>* stack = new std::vector<StackEntry>();
    return *stack;
}

} // namespace

// ---------------------------------------------------------------------------
// The stack of current contexts

void PopContext()
{
    std::vector<StackEntry>& stack = contextStack();
    if (stack.empty())
        return;
    // An inner pop only lowers the count. The last one removes the entry, releases the context and
    // then makes the one below current; the context pointer is copied out first because the entry
    // is gone after pop_back.
    if (stack.back().count >= 2) {
        --stack.back().count;
    } else {
        cContext* top = stack.back().context;
        stack.pop_back();
        top->DoDefaultContext();
    }
    if (!stack.empty())
        stack.back().context->DoCurrentContext();
}

bool PushContext(cContext* context)
{
    std::vector<StackEntry>& stack = contextStack();
    // Pushing the top context again raises its count, but only once it is current, so a failed
    // push needs no matching pop.
    if (!stack.empty() && stack.back().context == context) {
        if (!context->DoCurrentContext())
            return false;
        ++stack.back().count;
        return true;
    }
    // Another context first takes one level off the top. An entry with count 1 leaves the stack;
    // one with count 2 stays below with count 1 and becomes current again when the new context is
    // popped.
    if (!stack.empty())
        PopContext();
    // Pushing null therefore amounts to one pop.
    if (!context)
        return true;
    if (!context->DoCurrentContext()) {
        // A failed make-current may leave nothing (or a stranger) current:
        // the context below gets its place back.
        if (!stack.empty())
            stack.back().context->DoCurrentContext();
        return false;
    }
    stack.push_back({context, 1});
    return true;
}

cContext* GetActiveContext()
{
    std::vector<StackEntry>& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

// The nesting depth of the top entry, not the number of contexts on the stack.
int ActiveContextCount()
{
    std::vector<StackEntry>& stack = contextStack();
    return stack.empty() ? 0 : stack.back().count;
}

// ---------------------------------------------------------------------------
// cContext

cContext::cContext(const sDisplayMode& m, QWidget* w)
    : mode(m), widget(w), monotoneCache(new cMonotoneCache())
{
}

cContext::~cContext()
{
    // From here on drawWindow returns null, so nothing below touches the widget's window any more.
    inDestructor = true;
    if (native) {
        if (!monotoneCache->IsEmpty())
            qCritical("MonotoneCache has texture object\n");
        // Takes off one level only; the loop below removes what is left of deeper nesting.
        DoneCurrent();
        // Remove every stale entry: a destroyed context must never be made
        // current again by the stack.
        std::vector<StackEntry>& stack = contextStack();
        // After an erase the next entry slides into place i, so i moves on only when nothing was
        // removed.
        for (size_t i = 0; i < stack.size();) {
            if (stack[i].context == this)
                stack.erase(stack.begin() + long(i));
            else
                ++i;
        }
        // Must happen before the reset, or oglGetProcAddress would call through a deleted context.
        if (g_lastNative == native.get())
            g_lastNative = nullptr;
        native.reset();
    }
}

QSurfaceFormat cContext::ChooseFormat(sDisplayMode& m)
{
    // Fills in the mode as well as the format: colour depths up to 15 become 16, and
    // CheckDepthStencil replaces the -1 values before they are passed on. Colour 16 then asks for
    // 5-6-5, more for 8-8-8.
    if (m.colorBits <= 15)
        m.colorBits = 16;
    CheckDepthStencil(m);
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    // The render passes use glBegin and the texture combiners, which a core profile does not have.
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    if (m.colorBits <= 16) {
        f.setRedBufferSize(5);
        f.setGreenBufferSize(6);
        f.setBlueBufferSize(5);
    } else {
        f.setRedBufferSize(8);
        f.setGreenBufferSize(8);
        f.setBlueBufferSize(8);
    }
    f.setAlphaBufferSize(m.alphaBits > 0 ? m.alphaBits : 0);
    f.setDepthBufferSize(m.depthBits);
    f.setStencilBufferSize(m.stencilBits);
    f.setSwapBehavior(m.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    // In a window the swap interval is 0, whatever verticalSync says.
    f.setSwapInterval(m.windowed ? 0 : (m.verticalSync ? 1 : 0));
    return f;
}

bool cContext::Create(cContext* /*share*/)
{
    // On failure native stays null, and making the context current or beginning a scene then
    // returns false.
    const QSurfaceFormat requested = ChooseFormat(mode);
    native = Platform::glNative().create(requested);
    if (!native) {
        SetAndPrintError(*GPUCaps::Get(-1),
                         QStringLiteral("OGL::Create, Unsupported PixelFormat( [%1] %2:%3_%4 )")
                             .arg(0)
                             .arg(mode.colorBits)
                             .arg(mode.depthBits)
                             .arg(mode.stencilBits),
                         false);
        return false;
    }
    const QSurfaceFormat actual = native->format();
    // The driver may grant something else than was asked for, so the mode is rewritten with the
    // real values; the clip areas of the widget depend on depthBits. Qt reports an unset size as
    // -1, which qMax turns into 0.
    mode.doubleBuffer = actual.swapBehavior() != QSurfaceFormat::SingleBuffer;
    mode.depthBits = qMax(0, actual.depthBufferSize());
    mode.stencilBits = qMax(0, actual.stencilBufferSize());
    mode.alphaBits = qMax(0, actual.alphaBufferSize());
    // colorBits includes alpha: 8 + 8 + 8 + 8 = 32, and (32 - 8) / 3 = 8 per channel. For 5-6-5
    // the whole-number division gives 5 for all three.
    mode.colorBits = qMax(0, actual.redBufferSize()) + qMax(0, actual.greenBufferSize()) +
                     qMax(0, actual.blueBufferSize()) + mode.alphaBits;
    mode.redBits = mode.greenBits = mode.blueBits = (mode.colorBits - mode.alphaBits) / 3;
    return true;
}

bool cContext::MakeCurrent()
{
    return PushContext(this);
}

void cContext::DoneCurrent()
{
    // Does nothing unless this context is on top, so it cannot take another context's level away.
    if (GetActiveContext() == this)
        PopContext();
}

QWindow* cContext::drawWindow() const
{
    // Null means there is no window to draw to: during destruction, while the widget is hidden, or
    // before it has a native window. internalWinId only asks, while winId would create the window.
    if (inDestructor || !widget || !widget->testAttribute(Qt::WA_WState_Visible))
        return nullptr;
    if (!widget->internalWinId())
        return nullptr;
    return widget->windowHandle();
}

bool cContext::DoCurrentContext()
{
    if (!native)
        return false;
    QWindow* window = drawWindow();
    bool ok = native->makeCurrent(window);
    // A window that is refused leads to a second try without one. Only a success updates
    // g_lastNative, so lookups go through a context that has been current.
    if (!ok && window)
        ok = native->makeCurrent(nullptr);
    if (ok)
        g_lastNative = native.get();
    return ok;
}

void cContext::DoDefaultContext()
{
    // Another context may have become current in the meantime; it is left alone.
    if (native && native->isCurrent())
        native->doneCurrent();
}

bool cContext::BeginScene()
{
    if (!native)
        return false;
    inScene = true;
    return true;
}

void cContext::EndScene(bool present)
{
    if (!native || !inScene)
        return;
    // Has to be cleared first, as SwapBuffers does nothing while a scene is open.
    inScene = false;
    if (present)
        SwapBuffers();
}

void cContext::SwapBuffers() const
{
    if (inDestructor || !native || inScene)
        return;
    QWindow* window = drawWindow();
    if (!window)
        return;
    native->swapBuffers(window);
}

void cContext::ChangeBackBufferSize(const Detail::SizeT<int>& size)
{
    if (size == mode.size)
        return;
    mode.size = size;
    deviceResized = true;
}

void cContext::OnCleanupGPU(bool onlyVRAM_Objects)
{
    // With onlyVRAM_Objects the cache is kept; the destructor logs an error if it is still not
    // empty by then.
    if (!onlyVRAM_Objects)
        monotoneCache->Clear();
}

// ---------------------------------------------------------------------------
// Probe context

cTempContext::cTempContext(int s) : screen(s)
{
    // The probe is made current directly and without a window, bypassing the stack. If creating or
    // activating it fails, native ends up null, which makes Init give up.
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    native = Platform::glNative().create(f);
    if (!native) {
        SetAndPrintError(*GPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglChoosePixelFormat"),
                         false);
        return;
    }
    if (!native->makeCurrent(nullptr)) {
        native.reset();
        SetAndPrintError(*GPUCaps::Get(screen), QStringLiteral("Can't OGL::TempContext->aglCreateContext"), false);
        return;
    }
    g_lastNative = native.get();
}

cTempContext::~cTempContext()
{
    if (native) {
        native->doneCurrent();
        if (g_lastNative == native.get())
            g_lastNative = nullptr;
        native.reset();
    }
    // The stack's own context is current again, as before the probe.
    if (cContext* top = GetActiveContext())
        top->DoCurrentContext();
}

// ---------------------------------------------------------------------------
// Extensions and entry points

bool HasExtention(const char* name, const char* extensions, bool quiet)
{
    // Compares whole words of the space-separated list: GL_EXT_blend must not be found just
    // because GL_EXT_blend_color is listed. An empty or null name counts as not found.
    if (extensions && name) {
        const size_t nameLength = std::strlen(name);
        const char* p = extensions;
        while (*p) {
            while (*p == ' ')
                ++p;
            const char* start = p;
            while (*p && *p != ' ')
                ++p;
            const size_t length = size_t(p - start);
            if (length != 0 && length == nameLength && std::memcmp(start, name, length) == 0)
                return true;
        }
    }
    if (!quiet)
        qCritical("%s", qPrintable(QStringLiteral("OGL extention '%1' not found\n").arg(QString::fromUtf8(name))));
    return false;
}

void* oglGetProcAddress(const char* name)
{
    // Null before any context has been current, and again once the last one used is destroyed.
    return g_lastNative ? g_lastNative->getProcAddress(name) : nullptr;
}

namespace {

struct EntryPoint {
    const char* name;
    void** pointer;
};

template <class T>
void** slot(T& p)
{
    return reinterpret_cast<void**>(&p);
}

bool load(const char* extension, const char* extensions, bool quiet, std::initializer_list<EntryPoint> points)
{
    if (!HasExtention(extension, extensions, quiet))
        return false;
    // Stops at the first missing function; the ones found before it keep their addresses, so false
    // does not mean that all are null. With an empty list the extension's name alone decides.
    for (const EntryPoint& e : points) {
        *e.pointer = oglGetProcAddress(e.name);
        if (!*e.pointer)
            return false;
    }
    return true;
}

} // namespace

// This extension only allows more uses of existing blend factors, so there is no function to load.
bool init_GL_NV_blend_square(const char* e, bool q) { return load("GL_NV_blend_square", e, q, {}); }
bool init_GL_EXT_blend_color(const char* e, bool q)
{
    return load("GL_EXT_blend_color", e, q, {{"glBlendColorEXT", slot(glBlendColorEXT)}});
}
bool init_GL_EXT_blend_minmax(const char* e, bool q)
{
    return load("GL_EXT_blend_minmax", e, q, {{"glBlendEquationEXT", slot(glBlendEquationEXT)}});
}
bool init_GL_EXT_blend_subtract(const char* e, bool q) { return load("GL_EXT_blend_subtract", e, q, {}); }
bool init_GL_EXT_secondary_color(const char* e, bool q)
{
    return load("GL_EXT_secondary_color", e, q,
                {{"glSecondaryColorPointerEXT", slot(glSecondaryColorPointerEXT)},
                 {"glSecondaryColor3fEXT", slot(glSecondaryColor3fEXT)},
                 {"glSecondaryColor3fvEXT", slot(glSecondaryColor3fvEXT)}});
}
bool init_GL_EXT_bgra(const char* e, bool q) { return load("GL_EXT_bgra", e, q, {}); }
bool init_GL_EXT_abgr(const char* e, bool q) { return load("GL_EXT_abgr", e, q, {}); }
bool init_GL_ARB_multitexture(const char* e, bool q)
{
    return load("GL_ARB_multitexture", e, q,
                {{"glActiveTextureARB", slot(glActiveTextureARB)},
                 {"glClientActiveTextureARB", slot(glClientActiveTextureARB)},
                 {"glMultiTexCoord1fARB", slot(glMultiTexCoord1fARB)},
                 {"glMultiTexCoord1fvARB", slot(glMultiTexCoord1fvARB)},
                 {"glMultiTexCoord2fARB", slot(glMultiTexCoord2fARB)},
                 {"glMultiTexCoord2fvARB", slot(glMultiTexCoord2fvARB)},
                 {"glMultiTexCoord3fARB", slot(glMultiTexCoord3fARB)},
                 {"glMultiTexCoord3fvARB", slot(glMultiTexCoord3fvARB)},
                 {"glMultiTexCoord4fARB", slot(glMultiTexCoord4fARB)},
                 {"glMultiTexCoord4fvARB", slot(glMultiTexCoord4fvARB)}});
}
bool init_GL_ARB_texture_compression(const char* e, bool q)
{
    return load("GL_ARB_texture_compression", e, q,
                {{"glCompressedTexImage3DARB", slot(glCompressedTexImage3DARB)},
                 {"glCompressedTexImage2DARB", slot(glCompressedTexImage2DARB)},
                 {"glCompressedTexImage1DARB", slot(glCompressedTexImage1DARB)},
                 {"glCompressedTexSubImage3DARB", slot(glCompressedTexSubImage3DARB)},
                 {"glCompressedTexSubImage2DARB", slot(glCompressedTexSubImage2DARB)},
                 {"glCompressedTexSubImage1DARB", slot(glCompressedTexSubImage1DARB)},
                 {"glGetCompressedTexImageARB", slot(glGetCompressedTexImageARB)}});
}
bool init_GL_ARB_texture_border_clamp(const char* e, bool q) { return load("GL_ARB_texture_border_clamp", e, q, {}); }
bool init_GL_SGIS_generate_mipmap(const char* e, bool q) { return load("GL_SGIS_generate_mipmap", e, q, {}); }
bool init_GL_EXT_texture_filter_anisotropic(const char* e, bool q)
{
    return load("GL_EXT_texture_filter_anisotropic", e, q, {});
}
bool init_GL_EXT_texture_env_add(const char* e, bool q) { return load("GL_EXT_texture_env_add", e, q, {}); }
bool init_GL_EXT_texture_env_dot3(const char* e, bool q) { return load("GL_EXT_texture_env_dot3", e, q, {}); }
bool init_GL_ARB_texture_env_dot3(const char* e, bool q) { return load("GL_ARB_texture_env_dot3", e, q, {}); }
bool init_GL_ARB_texture_env_combine(const char* e, bool q) { return load("GL_ARB_texture_env_combine", e, q, {}); }
bool init_GL_EXT_texture_env_combine(const char* e, bool q) { return load("GL_EXT_texture_env_combine", e, q, {}); }
bool init_GL_ATI_texture_env_combine3(const char* e, bool q)
{
    return load("GL_ATI_texture_env_combine3", e, q, {});
}
bool init_GL_NV_texture_env_combine4(const char* e, bool q) { return load("GL_NV_texture_env_combine4", e, q, {}); }
bool init_GL_NV_register_combiners(const char* e, bool q)
{
    return load("GL_NV_register_combiners", e, q,
                {{"glCombinerParameterfvNV", slot(glCombinerParameterfvNV)},
                 {"glCombinerParameterivNV", slot(glCombinerParameterivNV)},
                 {"glCombinerParameterfNV", slot(glCombinerParameterfNV)},
                 {"glCombinerParameteriNV", slot(glCombinerParameteriNV)},
                 {"glCombinerInputNV", slot(glCombinerInputNV)},
                 {"glCombinerOutputNV", slot(glCombinerOutputNV)},
                 {"glFinalCombinerInputNV", slot(glFinalCombinerInputNV)},
                 {"glGetCombinerInputParameterfvNV", slot(glGetCombinerInputParameterfvNV)},
                 {"glGetCombinerInputParameterivNV", slot(glGetCombinerInputParameterivNV)},
                 {"glGetCombinerOutputParameterfvNV", slot(glGetCombinerOutputParameterfvNV)},
                 {"glGetCombinerOutputParameterivNV", slot(glGetCombinerOutputParameterivNV)},
                 {"glGetFinalCombinerInputParameterfvNV", slot(glGetFinalCombinerInputParameterfvNV)},
                 {"glGetFinalCombinerInputParameterivNV", slot(glGetFinalCombinerInputParameterivNV)}});
}

// ---------------------------------------------------------------------------
// Texture formats

namespace {
struct FormatRow {
    unsigned internalFormat, glFormat, glType, bytes;
};
// Indexed by the number of the eTexFormat value, so the rows must keep the order of that enum. The
// last two rows are the same to GL. bytes is the size of one texel: 2 for 5-6-5, 4 for the rows
// with 8 bits in each of four channels.
const FormatRow kFormats[8] = {
    {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 1},
    {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
    {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
    {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2},
    {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
};
} // namespace

void glGetColorFormat(eTexFormat format, unsigned& internalFormat, unsigned& glFormat, unsigned& glType,
                      unsigned& bytes)
{
    const int f = int(format);
    // qFatal ends the program, so the table is never read out of range.
    if (f < 0 || f > 7)
        qFatal("unknown the texture format: %d\n", f);
    internalFormat = kFormats[f].internalFormat;
    glFormat = kFormats[f].glFormat;
    glType = kFormats[f].glType;
    bytes = kFormats[f].bytes;
}

// ---------------------------------------------------------------------------
// Error reporter

void SetAndPrintError(GPUCaps& caps, const QString& message, bool skipGLError)
{
    QString code;
    if (!skipGLError) {
        // Reading the error also clears it in GL. Code 0x502 is shown as [ 0x502 ].
        const GLenum error = glGetError();
        if (error != 0)
            code = QStringLiteral("[ 0x%1 ]").arg(unsigned(error), 0, 16);
    }
    QString text;
    // A state of 1 or more means Init has succeeded, so the card's names are known; the text is
    // then also handed to the record, with its state passed on as it is. Otherwise it is only
    // logged.
    if (caps.initState >= 1) {
        // One arg call with all values puts them in together, so a % in the message or in a driver
        // string is not taken for a placeholder.
        text = QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n")
                   .arg(message, code, caps.vendor, caps.renderer, caps.version);
        caps.SetInitsErrorText(text, caps.initState);
    } else {
        text = QStringLiteral("ERROR: %1%2\n").arg(message, code);
    }
    qCritical("%s", text.toLocal8Bit().constData());
}

} // namespace OGL

// ---------------------------------------------------------------------------
// Capability records

namespace {

int screenCount()
{
    return qMax(1, QGuiApplication::screens().size());
}

int primaryScreenNumber()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int i = screens.indexOf(QGuiApplication::primaryScreen());
    return i < 0 ? 0 : i;
}

void checkScreen(int screen)
{
    // -1 stands for no particular screen and is accepted; other numbers outside the list are only
    // logged.
    if (screen != -1 && (screen < 0 || screen >= screenCount()))
        qCritical("Invalid screen index: %d, switch to parimary screen\n", screen);
}

} // namespace

template <class E, class I>
tGPUCaps<E, I>* tGPUCaps<E, I>::Get(I screen)
{
    checkScreen(screen);
    // The key is the primary screen's number whatever screen was asked for; the argument only
    // decides whether a message is logged. The record is made on first use and stays owned by the
    // static map, so the returned pointer must not be deleted.
    const int key = primaryScreenNumber();
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static std::map<int, SmartPtr<tGPUCaps>> records;
    SmartPtr<tGPUCaps>& record = records[key];
    if (!record)
        record = new tGPUCaps(key);
    return record.get();
}

template <class E, class I>
sDisplayMode tGPUCaps<E, I>::VideoMode(I screen)
{
    checkScreen(screen);
    sDisplayMode mode;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return mode;
    mode.size = Detail::SizeT<int>(s->geometry().width(), s->geometry().height());
    mode.colorBits = s->depth();
    // Depths other than 32, 24 and 16, such as 30, get no channel sizes.
    switch (mode.colorBits) {
    case 32: mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 8; break;
    case 24: mode.redBits = mode.greenBits = mode.blueBits = 8; mode.alphaBits = 0; break;
    case 16: mode.redBits = 5; mode.greenBits = 6; mode.blueBits = 5; mode.alphaBits = 0; break;
    default: mode.redBits = mode.greenBits = mode.blueBits = mode.alphaBits = 0; break;
    }
    return mode;
}

template <class E, class I>
bool tGPUCaps<E, I>::Init(const E& wanted)
{
    using namespace OGL;
    // The old results go first, so a failed run leaves state -1, empty texts and no texture
    // formats.
    initState = -1;
    version.clear();
    vendor.clear();
    renderer.clear();
    initErrorText.clear();
    for (bool& f : textureFormats)
        f = false;

    // Stays current until the function returns, as the GL calls below need it; its destructor then
    // gives the stack's context back.
    cTempContext probe(screen);
    if (!probe.IsValid())
        return false;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) {
        qCritical("Problems getting GL extension string using glGetString\n");
        return false;
    }
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
    };
    version = text(GL_VERSION);
    vendor = text(GL_VENDOR);
    renderer = text(GL_RENDERER);

    E set = wanted;
    // Loads an extension only if it was asked for and clears its bit when that fails, so set ends
    // up as the part of wanted that loaded.
    auto step = [&](eExtensions bit, bool (*loader)(const char*, bool), bool quiet) {
        if (set.testFlag(bit) && !loader(ext, quiet))
            set &= ~E(bit);
    };
    step(NV_blend_square, init_GL_NV_blend_square, false);
    step(EXT_blend_color, init_GL_EXT_blend_color, false);
    step(EXT_blend_minmax, init_GL_EXT_blend_minmax, false);
    step(EXT_blend_subtract, init_GL_EXT_blend_subtract, false);
    step(EXT_secondary_color, init_GL_EXT_secondary_color, false);
    step(EXT_bgra, init_GL_EXT_bgra, false);
    step(EXT_abgr, init_GL_EXT_abgr, false);

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize = value;
    // One unit is assumed unless the extension is there; the limit is asked for only then.
    textureUnits = 1;
    if (set.testFlag(ARB_multitexture)) {
        if (init_GL_ARB_multitexture(ext, false)) {
            glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &value);
            textureUnits = value;
        } else {
            set &= ~E(ARB_multitexture);
        }
    }
    step(ARB_texture_compression, init_GL_ARB_texture_compression, false);
    step(ARB_texture_border_clamp, init_GL_ARB_texture_border_clamp, false);
    step(SGIS_generate_mipmap, init_GL_SGIS_generate_mipmap, false);
    maxAnisotropy = 1;
    if (set.testFlag(EXT_texture_filter_anisotropic)) {
        if (init_GL_EXT_texture_filter_anisotropic(ext, false)) {
            GLfloat a = 1.f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
            maxAnisotropy = int(a);
        } else {
            set &= ~E(EXT_texture_filter_anisotropic);
        }
    }
    // When both forms are wanted either will do, so each is tried quietly and a message is logged
    // only if neither is found. Otherwise the one that is wanted logs for itself.
    if (set.testFlag(ARB_texture_env_combine) && set.testFlag(EXT_texture_env_combine)) {
        step(EXT_texture_env_combine, init_GL_EXT_texture_env_combine, true);
        step(ARB_texture_env_combine, init_GL_ARB_texture_env_combine, true);
        if (!set.testFlag(ARB_texture_env_combine) && !set.testFlag(EXT_texture_env_combine))
            qCritical("OGL extention XXX_texture_env_combine not found\n");
    } else {
        step(EXT_texture_env_combine, init_GL_EXT_texture_env_combine, false);
        step(ARB_texture_env_combine, init_GL_ARB_texture_env_combine, false);
    }
    step(EXT_texture_env_add, init_GL_EXT_texture_env_add, false);
    step(EXT_texture_env_dot3, init_GL_EXT_texture_env_dot3, false);
    step(ARB_texture_env_dot3, init_GL_ARB_texture_env_dot3, false);
    step(ATI_texture_env_combine3, init_GL_ATI_texture_env_combine3, false);
    step(NV_texture_env_combine4, init_GL_NV_texture_env_combine4, false);
    step(NV_register_combiners, init_GL_NV_register_combiners, false);

    glGetFloatv(GL_LINE_WIDTH_RANGE, lineWidthRange);
    glGetFloatv(GL_LINE_WIDTH_GRANULARITY, &lineWidthGranularity);
    lineOffset = 0.375f;

    for (int f = 0; f < 8; ++f) {
        if (f == BGRX8)
            continue;
        unsigned internalFormat, glFormat, glType, bytes;
        glGetColorFormat(eTexFormat(f), internalFormat, glFormat, glType, bytes);
        // A proxy texture allocates nothing: the driver only checks the request, here 16 by 16,
        // and a refused one reads back with width 0.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GLint(internalFormat), 16, 16, 0, glFormat, glType, nullptr);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        textureFormats[f] = width != 0;
    }
    // Only a renderer named exactly Generic, in upper or lower case, loses these three formats; a
    // longer name containing the word does not match.
    if (renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        textureFormats[A8] = textureFormats[L8] = textureFormats[LA8] = false;

    // Set only once the results are in, since SetAndPrintError takes 1 as the sign that the card's
    // names are there.
    initState = 1;
    extensions = set;
    return true;
}

// The member functions are defined in this source file, so this instantiation is what other files
// link against.
template class tGPUCaps<QFlags<OGL::eExtensions>, int>;

} // namespace GPU
} // namespace Ombri
