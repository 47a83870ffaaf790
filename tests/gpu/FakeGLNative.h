#pragma once
// A native context layer that records what the OpenGL layer asks of it, with
// switches to make creation or make-current fail. Installed while an instance
// lives.

#include <QSurfaceFormat>

#include <string>
#include <vector>

#include "platform/GLNative.h"

namespace OmbriTest {

class FakeGLFactory;

class FakeGLContext final : public Ombri::Platform::GLNativeContext {
public:
    FakeGLContext(FakeGLFactory* factory, const QSurfaceFormat& format, int id);
    ~FakeGLContext() override;
    QSurfaceFormat format() const override { return m_format; }
    bool makeCurrent(QWindow* window) override;
    void doneCurrent() override;
    bool isCurrent() const override;
    void swapBuffers(QWindow* window) override;
    void* getProcAddress(const char*) override { return nullptr; }
    int id() const { return m_id; }

private:
    FakeGLFactory* m_factory;
    QSurfaceFormat m_format;
    int m_id;
};

class FakeGLFactory final : public Ombri::Platform::GLNativeFactory {
public:
    FakeGLFactory();
    ~FakeGLFactory() override;
    std::unique_ptr<Ombri::Platform::GLNativeContext> create(const QSurfaceFormat& requested) override;

    // What the created contexts report as their format (the request when unset).
    bool overrideFormat = false;
    QSurfaceFormat actualFormat;
    bool failCreate = false;
    bool failMakeCurrent = false;
    bool failWindowMakeCurrent = false;

    std::vector<QSurfaceFormat> requests;
    // "make <id> window|offscreen", "done <id>", "swap <id>", "destroy <id>".
    std::vector<std::string> calls;
    FakeGLContext* current = nullptr;
    // Buffer contents of the last frame: a swap scrambles them, as a real
    // swap leaves the back buffer undefined.
    int swaps = 0;
    int created = 0;

private:
    Ombri::Platform::GLNativeFactory* m_previous;
};

} // namespace OmbriTest
