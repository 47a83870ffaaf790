/*
 * Wraps a QOpenGLContext, and an offscreen surface when one is needed, behind the abstract context
 * interface. glNative() chooses between the installed factory and Qt's own at each call. The Qt
 * factory hands out a context only after its creation succeeded, so the wrapper's methods use
 * m_context without checking it.
 */
#include "platform/GLNative.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWindow>

#include <atomic>

namespace Ombri {
namespace Platform {

GLNativeContext::~GLNativeContext() = default;
GLNativeFactory::~GLNativeFactory() = default;

namespace {

class QtGLContext final : public GLNativeContext
{
public:
    explicit QtGLContext(std::unique_ptr<QOpenGLContext> context) : m_context(std::move(context)) {}

    // Releases the context while its surface still exists: members are destroyed in reverse order,
    // so m_offscreen goes before m_context.
    ~QtGLContext() override
    {
        if (QOpenGLContext::currentContext() == m_context.get())
            m_context->doneCurrent();
    }

    QSurfaceFormat format() const override { return m_context->format(); }

    bool makeCurrent(QWindow* window) override
    {
        if (window)
            return m_context->makeCurrent(window);
        // The offscreen surface is made on first need: most contexts never
        // draw anywhere but into their window.
        if (!m_offscreen) {
            m_offscreen.reset(new QOffscreenSurface());
            // The format must be set before create(). Taking the one the context really got, not
            // the one requested, keeps surface and context compatible.
            m_offscreen->setFormat(m_context->format());
            m_offscreen->create();
        }
        return m_offscreen->isValid() && m_context->makeCurrent(m_offscreen.get());
    }

    void doneCurrent() override
    {
        if (QOpenGLContext::currentContext() == m_context.get())
            m_context->doneCurrent();
    }

    bool isCurrent() const override { return QOpenGLContext::currentContext() == m_context.get(); }

    void swapBuffers(QWindow* window) override
    {
        if (window)
            m_context->swapBuffers(window);
    }

    void* getProcAddress(const char* name) override
    {
        return reinterpret_cast<void*>(m_context->getProcAddress(name));
    }

private:
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_offscreen;
};

class QtGLFactory final : public GLNativeFactory
{
public:
    std::unique_ptr<GLNativeContext> create(const QSurfaceFormat& requested) override
    {
        std::unique_ptr<QOpenGLContext> context(new QOpenGLContext());
        context->setFormat(requested);
        // On failure the unique_ptr frees the half-made context.
        if (!context->create())
            return nullptr;
        return std::unique_ptr<GLNativeContext>(new QtGLContext(std::move(context)));
    }
};

std::atomic<GLNativeFactory*> g_installed{nullptr};

} // namespace

GLNativeFactory& glNative()
{
    static QtGLFactory qtFactory;
    // Read afresh at each call, so a replacement affects later calls, while contexts already made
    // keep working as they are.
    GLNativeFactory* f = g_installed.load();
    return f ? *f : qtFactory;
}

GLNativeFactory* setGLNative(GLNativeFactory* factory)
{
    return g_installed.exchange(factory);
}

} // namespace Platform
} // namespace Ombri
