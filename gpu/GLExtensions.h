/*
 * Declares function pointers for OpenGL extension calls, and one loader per extension that fills
 * them. A single macro list names each pointer with its type, and the declarations are generated
 * from that list. The pointers are shared by the whole process, so a loader has to run before code
 * calls through the pointers it fills. Callers test a pointer or the capability flags first, as
 * the widget does with glActiveTextureARB.
 */
#pragma once
// The extension loaders and the entry points they resolve, stored in
// process-wide function pointers named after the entry points.

#include <GL/gl.h>
#include <GL/glext.h>

namespace Ombri {
namespace GPU {
namespace OGL {

// Each entry pairs a pointer type from glext.h with a name, and the macro passed as X decides what
// is made of it. A new entry point is added here once and then appears in each expansion.
#define OMBRI_GL_EXTENSION_POINTERS(X) \
    X(PFNGLBLENDCOLOREXTPROC, glBlendColorEXT) \
    X(PFNGLBLENDEQUATIONEXTPROC, glBlendEquationEXT) \
    X(PFNGLSECONDARYCOLORPOINTEREXTPROC, glSecondaryColorPointerEXT) \
    X(PFNGLSECONDARYCOLOR3FEXTPROC, glSecondaryColor3fEXT) \
    X(PFNGLSECONDARYCOLOR3FVEXTPROC, glSecondaryColor3fvEXT) \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB) \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB) \
    X(PFNGLMULTITEXCOORD1FARBPROC, glMultiTexCoord1fARB) \
    X(PFNGLMULTITEXCOORD1FVARBPROC, glMultiTexCoord1fvARB) \
    X(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB) \
    X(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fvARB) \
    X(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3fARB) \
    X(PFNGLMULTITEXCOORD3FVARBPROC, glMultiTexCoord3fvARB) \
    X(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4fARB) \
    X(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fvARB) \
    X(PFNGLCOMPRESSEDTEXIMAGE3DARBPROC, glCompressedTexImage3DARB) \
    X(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB) \
    X(PFNGLCOMPRESSEDTEXIMAGE1DARBPROC, glCompressedTexImage1DARB) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC, glCompressedTexSubImage3DARB) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, glCompressedTexSubImage2DARB) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC, glCompressedTexSubImage1DARB) \
    X(PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, glGetCompressedTexImageARB) \
    X(PFNGLCOMBINERPARAMETERFVNVPROC, glCombinerParameterfvNV) \
    X(PFNGLCOMBINERPARAMETERIVNVPROC, glCombinerParameterivNV) \
    X(PFNGLCOMBINERPARAMETERFNVPROC, glCombinerParameterfNV) \
    X(PFNGLCOMBINERPARAMETERINVPROC, glCombinerParameteriNV) \
    X(PFNGLCOMBINERINPUTNVPROC, glCombinerInputNV) \
    X(PFNGLCOMBINEROUTPUTNVPROC, glCombinerOutputNV) \
    X(PFNGLFINALCOMBINERINPUTNVPROC, glFinalCombinerInputNV) \
    X(PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC, glGetCombinerInputParameterfvNV) \
    X(PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC, glGetCombinerInputParameterivNV) \
    X(PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC, glGetCombinerOutputParameterfvNV) \
    X(PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC, glGetCombinerOutputParameterivNV) \
    X(PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC, glGetFinalCombinerInputParameterfvNV) \
    X(PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC, glGetFinalCombinerInputParameterivNV)

// With extern this only declares. The definitions must come from one expansion of the same list in
// a single source file, or linking fails.
#define OMBRI_DECLARE_GL_POINTER(type, name) extern type name;
// The pointers live in the OGL namespace, which keeps them apart from global OpenGL functions of
// the same name; code outside has to write the OGL prefix.
OMBRI_GL_EXTENSION_POINTERS(OMBRI_DECLARE_GL_POINTER)
#undef OMBRI_DECLARE_GL_POINTER

// One loader per extension: true when the extension string lists it and every
// entry point of it was found (the ones found before a missing one stay set).
bool init_GL_NV_blend_square(const char* extensions, bool quiet);
bool init_GL_EXT_blend_color(const char* extensions, bool quiet);
bool init_GL_EXT_blend_minmax(const char* extensions, bool quiet);
// This extension adds only new equation modes; the call that selects them, glBlendEquationEXT,
// comes with EXT_blend_minmax.
bool init_GL_EXT_blend_subtract(const char* extensions, bool quiet);
bool init_GL_EXT_secondary_color(const char* extensions, bool quiet);
// BGRA brings pixel format constants but no functions, so the list above has no pointer for it.
bool init_GL_EXT_bgra(const char* extensions, bool quiet);
bool init_GL_EXT_abgr(const char* extensions, bool quiet);
// The widget refuses a card without this extension, since it needs more than one texture unit.
bool init_GL_ARB_multitexture(const char* extensions, bool quiet);
bool init_GL_ARB_texture_compression(const char* extensions, bool quiet);
bool init_GL_ARB_texture_border_clamp(const char* extensions, bool quiet);
bool init_GL_SGIS_generate_mipmap(const char* extensions, bool quiet);
bool init_GL_EXT_texture_filter_anisotropic(const char* extensions, bool quiet);
bool init_GL_EXT_texture_env_add(const char* extensions, bool quiet);
bool init_GL_EXT_texture_env_dot3(const char* extensions, bool quiet);
bool init_GL_ARB_texture_env_dot3(const char* extensions, bool quiet);
// The ARB and EXT forms of combine stand in for each other: the widget's capability check accepts
// either.
bool init_GL_ARB_texture_env_combine(const char* extensions, bool quiet);
bool init_GL_EXT_texture_env_combine(const char* extensions, bool quiet);
bool init_GL_ATI_texture_env_combine3(const char* extensions, bool quiet);
bool init_GL_NV_texture_env_combine4(const char* extensions, bool quiet);
// The largest group in the list, with thirteen pointers ending in NV.
bool init_GL_NV_register_combiners(const char* extensions, bool quiet);

} // namespace OGL
} // namespace GPU
} // namespace Ombri
