/*
 * Records the calls made to the native GL layer instead of touching a display. A factory installs
 * itself on construction, and the contexts it creates write into its shared log and counters. Its
 * current pointer plays the part of the current context. Contexts keep a raw pointer to the
 * factory and use it even in their destructor, so they must be destroyed before it.
 */
#include "tests/gpu/FakeGLNative.h"

namespace OmbriTest {

FakeGLContext::FakeGLContext(FakeGLFactory* factory, const QSurfaceFormat& format, int id)
    : m_factory(factory), m_format(format), m_id(id)
{
}

FakeGLContext::~FakeGLContext()
{
    m_factory->calls.push_back("destroy " + std::to_string(m_id));
    if (m_factory->current == this)
        m_factory->current = nullptr;
}

bool FakeGLContext::makeCurrent(QWindow* window)
{
    m_factory->calls.push_back("make " + std::to_string(m_id) + (window ? " window" : " offscreen"));
    if (m_factory->failMakeCurrent || (window && m_factory->failWindowMakeCurrent)) {
        // A failed make-current leaves nothing current, as GLX does.
        m_factory->current = nullptr;
        return false;
    }
    m_factory->current = this;
    return true;
}

void FakeGLContext::doneCurrent()
{
    m_factory->calls.push_back("done " + std::to_string(m_id));
    if (m_factory->current == this)
        m_factory->current = nullptr;
}

bool FakeGLContext::isCurrent() const
{
    return m_factory->current == this;
}

void FakeGLContext::swapBuffers(QWindow*)
{
    m_factory->calls.push_back("swap " + std::to_string(m_id));
    ++m_factory->swaps;
}

// setGLNative hands back the factory it replaces, so nested instances must end in reverse order of
// construction.
FakeGLFactory::FakeGLFactory() : m_previous(Ombri::Platform::setGLNative(this)) {}

FakeGLFactory::~FakeGLFactory()
{
    Ombri::Platform::setGLNative(m_previous);
}

std::unique_ptr<Ombri::Platform::GLNativeContext> FakeGLFactory::create(const QSurfaceFormat& requested)
{
    requests.push_back(requested);
    if (failCreate)
        return nullptr;
    ++created;
    // The counter is raised first, so ids start at 1 and a refused creation uses up none.
    return std::unique_ptr<Ombri::Platform::GLNativeContext>(
        new FakeGLContext(this, overrideFormat ? actualFormat : requested, created));
}

} // namespace OmbriTest
