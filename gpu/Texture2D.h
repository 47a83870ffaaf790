#pragma once
// One OpenGL 2-D texture filled through a lock and unlock protocol, the small
// heap of temporary buffers the locks use, texel conversions, software mip
// levels, the single-colour test and the per-context cache through which all
// textures of one uniform colour share one GL texture.
//
// GUI thread only, with the context that owns the textures current.

#include <QColor>

#include <map>
#include <memory>

#include "datastorage/core/Geometry.h"
#include "gpu/TexFormat.h"

namespace Ombri {
namespace GPU {

class cTexture2D;

// One open lock. `data` is a temporary buffer of `rows` rows of `pitch` bytes
// (the texture's own format, packed), owned by the heap until Unlock.
struct sTexLockInfo {
    int rows = 0;
    int pitch = 0;
    unsigned char* data = nullptr;
    bool hasRect = false;
    Detail::RectT<int> rect;
    cTexture2D* texture = nullptr;
    eTexFormat uploadFormat = NoFormat;
    // 0 plain upload; non-zero asks for the single-colour test (Unlock then
    // stores the kind found); -666 the data cannot be used.
    int mode = 0;
};

constexpr int kUnusableLock = -666;

class cTexture2D {
public:
    cTexture2D() = default;
    ~cTexture2D();
    cTexture2D(const cTexture2D&) = delete;
    cTexture2D& operator=(const cTexture2D&) = delete;

    // Sizes become the largest powers of two within the request and the
    // driver's largest texture. Keeps the GL texture (and its filters) when
    // nothing that matters changed.
    bool Init(int width, int height, eTexFormat format, eTexAddr addr, bool mipmaps, eTexFilter min, eTexFilter mag);
    bool Lock(sTexLockInfo& info, int mode);
    bool Lock(sTexLockInfo& info, const Detail::RectT<int>& rect, int mode);
    void Unlock(sTexLockInfo& info);
    void Release();
    void SetFilterMin(eTexFilter filter);
    void SetFilterMag(eTexFilter filter);
    // Binds the GL texture on the active unit and sends the filters that changed.
    void Bind(const void* context = nullptr, int unit = 0) const;

    int Width() const { return width; }
    int Height() const { return height; }
    int Levels() const { return levels; }
    int MonotoneKind() const { return monoKind; }
    eTexFormat Format() const { return format; }
    eTexAddr Addr() const { return addr; }
    eTexFilter FilterMin() const { return minFilter; }
    eTexFilter FilterMag() const { return magFilter; }
    bool HasGLTexture() const { return handle != nullptr; }
    // The GL texture name, 0 without one.
    unsigned GLName() const;
    // References to the GL texture (the cache's included), 0 without one.
    int GLRefCount() const;

private:
    friend class cMonotoneCache;
    struct Handle {
        int count;
        unsigned name;
    };
    bool implLock(sTexLockInfo& info);
    void dropHandle();
    void shareFrom(const cTexture2D& cached);
    static unsigned glMinFor(eTexFilter f, bool mip);
    static unsigned glMagFor(eTexFilter f);

    int width = 0;
    int height = 0;
    int levels = 0;
    int monoKind = 0;
    Handle* handle = nullptr;
    eTexFormat format = NoFormat;
    eTexAddr addr = ClampToEdge;
    eTexFilter minFilter = Nearest;
    eTexFilter magFilter = Nearest;
    unsigned glMinWanted = 0;
    mutable unsigned glMinApplied = 0;
    unsigned glMagWanted = 0;
    mutable unsigned glMagApplied = 0;
};

// The shared single-colour textures of one context: one texture per colour
// key, size, upload format, level count and addressing.
class cMonotoneCache {
public:
    cMonotoneCache();
    ~cMonotoneCache();
    // Makes the locked texture share the cached texture of the key (made from
    // the lock's data when there is none yet).
    void Get(unsigned colourKey, const sTexLockInfo& lock);
    void Clear();
    bool IsEmpty() const { return textures.empty(); }
    int Count() const { return int(textures.size()); }
    // Deletes the cached textures no other texture shares any longer, so that
    // ever new uniform colours do not pile up in video memory.
    void DropUnused();

private:
    std::multimap<unsigned, std::unique_ptr<cTexture2D>> textures;
};

// The temporary buffer heap: four reusable buffers. Running out of slots or
// returning a foreign pointer is fatal.
unsigned char* LockTmpBuffer(unsigned long size);
void UnlockTmpBuffer(unsigned char* buffer);

// Packed source rows (pitch = width x source texel size) into the destination
// (rows `dstPitch` bytes apart). Only the pairs to BGRA8 and LA8 exist; others
// are fatal. Source and destination may be one buffer for BGRX8 to BGRA8.
void ConvertTexture(unsigned char* dst, eTexFormat dstFormat, int dstPitch, const unsigned char* src,
                    const Detail::SizeT<int>& size, eTexFormat srcFormat);
// The next mip level of a packed block (rows `dstPitch` bytes apart), per byte.
void GenMipMap(unsigned char* dst, int dstPitch, unsigned char* src, const Detail::SizeT<int>& srcSize,
               eTexFormat format);
// The single-colour kind of a packed block (0 not one colour) and its key.
int CheckMonotone(unsigned int& colourKey, const unsigned char* data, const Detail::SizeT<int>& size,
                  eTexFormat format);

void GenerateChess(cTexture2D& texture, int cell, const QColor& first, const QColor& second);
void GenerateDiagonal(cTexture2D& texture, int width, const QColor& first, const QColor& second);

} // namespace GPU
} // namespace Ombri
