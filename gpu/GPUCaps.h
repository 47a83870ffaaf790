#pragma once
// The capability record of a screen: what the OpenGL driver offers, probed
// once per run through a throw-away context, and the verdict text that the
// GPU widget shows in place of the image when the card cannot be used.

#include <QFlags>
#include <QString>

#include "datastorage/core/RefCounted.h"
#include "gpu/DisplayMode.h"

namespace Ombri {
namespace GPU {
namespace OGL {

// One bit per OpenGL extension the drawing code may use.
enum eExtensions : unsigned {
    NV_blend_square = 0x1,
    EXT_blend_color = 0x2,
    EXT_blend_minmax = 0x4,
    EXT_blend_subtract = 0x8,
    EXT_secondary_color = 0x10,
    EXT_bgra = 0x20,
    EXT_abgr = 0x40,
    ARB_multitexture = 0x80,
    ARB_texture_compression = 0x100,
    ARB_texture_border_clamp = 0x200,
    SGIS_generate_mipmap = 0x400,
    EXT_texture_filter_anisotropic = 0x800,
    EXT_texture_env_add = 0x1000,
    EXT_texture_env_dot3 = 0x2000,
    ARB_texture_env_dot3 = 0x4000,
    ARB_texture_env_combine = 0x8000,
    EXT_texture_env_combine = 0x10000,
    ATI_texture_env_combine3 = 0x20000,
    NV_texture_env_combine4 = 0x40000,
    NV_register_combiners = 0x80000,
    // No loader: the bit stays as requested. No upload on Linux sends the
    // storage hint it once stood for.
    APPLE_texture_range = 0x2000000,
};

} // namespace OGL

template <class TExtensions, class TInt>
class tGPUCaps : public RefCounted<MultiThreadedLocks> {
public:
    explicit tGPUCaps(TInt screenNumber) : screen(screenNumber) {}

    // The record of the primary screen (any valid screen number maps to it;
    // an invalid one is logged). The process-wide map keeps it alive.
    static tGPUCaps* Get(TInt screen);
    // The primary screen's size and colour depth.
    static sDisplayMode VideoMode(TInt screen);

    // Probes the driver through a throw-away context for the wanted extension
    // set and fills the record. False when no context or extension string exists.
    bool Init(const TExtensions& wanted);

    QString InitsErrorText() const { return initErrorText; }
    void SetInitsErrorText(const QString& text, TInt state)
    {
        initErrorText = text;
        initState = state;
    }

    TInt screen;
    // 0 not tested yet, 1 usable, -1 unusable (the error text says why).
    TInt initState = 0;
    QString version, vendor, renderer;
    TInt maxTextureSize = -1;
    TInt textureUnits = -1;
    TInt maxAnisotropy = -1;
    bool textureFormats[8] = {false, false, false, false, false, false, false, false};
    float lineWidthRange[2] = {0.f, 0.f};
    float lineWidthGranularity = 0.f;
    float lineOffset = 0.f;
    TExtensions extensions;
    QString initErrorText;
};

using GPUCaps = tGPUCaps<QFlags<OGL::eExtensions>, int>;
extern template class tGPUCaps<QFlags<OGL::eExtensions>, int>;

namespace OGL {

// Builds, stores (on a tested record) and logs an error text; unless
// `skipGLError`, the GL error code is added.
void SetAndPrintError(GPUCaps& caps, const QString& message, bool skipGLError);

} // namespace OGL
} // namespace GPU
} // namespace Ombri

Q_DECLARE_OPERATORS_FOR_FLAGS(QFlags<Ombri::GPU::OGL::eExtensions>)
