/*
 * Keeps pixel data in OpenGL 2D textures whose sides are powers of two. Init fixes size, format
 * and level count; Lock then lends a buffer from a small heap of reusable blocks, the caller fills
 * it, and Unlock converts, uploads, builds the smaller levels and returns the buffer. A
 * whole-texture lock may ask for a check for a single colour, in which case the texture shares a
 * reference-counted GL name kept by the active context's cache instead of owning an upload.
 * Filters set between uploads reach GL at the next Bind. Two generators draw tiling patterns
 * through the same Lock and Unlock path.
 */
#include "gpu/Texture2D.h"

#include <QMutex>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>

#include "gpu/GLExtensions.h"
#include "gpu/GPUCaps.h"
#include "gpu/OGLContext.h"

namespace Ombri {
namespace GPU {

using Detail::RectT;
using Detail::SizeT;

int TexPixelSize(eTexFormat format)
{
    // Indexed by the enum value, so the entries must stay in the order of eTexFormat. The range
    // test gives 0 for NoFormat, which makes a lock's pitch 0 as well.
    static const int sizes[8] = {1, 1, 2, 2, 2, 2, 4, 4};
    return format >= 0 && format <= 7 ? sizes[format] : 0;
}

bool HasTextureAlpha(eTexFormat format)
{
    return format == A8 || format == LA8 || format == BGRA5551 || format == BGRA4444 || format == BGRA8;
}

// ---------------------------------------------------------------------------
// Temporary buffer heap

namespace {

// One reusable block. The buffer outlives its use: unlocking only clears inUse, and capacity stays
// the size last requested, so a later request that fits takes the block without a malloc.
struct HeapSlot {
    unsigned long capacity = 0;
    unsigned char* buffer = nullptr;
    bool inUse = false;
};

struct TmpHeap {
    HeapSlot entries[4];
    ~TmpHeap()
    {
        for (HeapSlot& s : entries)
            std::free(s.buffer);
    }
};

// The heap is a function-local static, built at the first request and freed by its destructor at
// program exit.
TmpHeap& tmpHeap()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static TmpHeap heap;
    return heap;
}

} // namespace

// Hands out a block of at least size bytes in two passes: first any free block that is big enough,
// then a slot to reallocate. The contents are whatever the last user left, so the caller must
// write every byte it reads. Each block must go back through UnlockTmpBuffer; with four already
// out, a fifth request ends the program.
unsigned char* LockTmpBuffer(unsigned long size)
{
    TmpHeap& heap = tmpHeap();
    for (HeapSlot& s : heap.entries) {
        if (!s.inUse && s.buffer && s.capacity >= size) {
            s.inUse = true;
            return s.buffer;
        }
    }
    HeapSlot* smallest = nullptr;
    for (HeapSlot& s : heap.entries) {
        if (s.inUse)
            continue;
        // An empty slot is preferred to giving up an existing block. With none empty, the smallest
        // free block is replaced so the larger ones stay for reuse: with free blocks of 16, 64, 4
        // and 256 KB, a request for 300 KB frees the 4 KB one.
        if (!s.buffer) {
            smallest = &s;
            break;
        }
        if (!smallest || s.capacity < smallest->capacity)
            smallest = &s;
    }
    if (!smallest)
        qFatal("Heap is full\n");
    std::free(smallest->buffer);
    // malloc(0) may return null, which would be taken for a full heap, so an empty request still
    // gets one byte.
    smallest->buffer = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!smallest->buffer)
        qFatal("Heap is full\n");
    smallest->capacity = size;
    smallest->inUse = true;
    return smallest->buffer;
}

// Finds the slot by its exact pointer and keeps the memory for the next request. A foreign
// pointer, or one already unlocked, ends the program.
void UnlockTmpBuffer(unsigned char* buffer)
{
    TmpHeap& heap = tmpHeap();
    for (HeapSlot& s : heap.entries) {
        if (s.buffer == buffer && s.inUse) {
            s.inUse = false;
            return;
        }
    }
    qFatal("Invalid heap pointer\n");
}

// ---------------------------------------------------------------------------
// Conversions

void ConvertTexture(unsigned char* dst, eTexFormat dstFormat, int dstPitch, const unsigned char* src,
                    const SizeT<int>& size, eTexFormat srcFormat)
{
    // Source rows are read as tightly packed, size.width texels each, while the destination uses
    // its own pitch. Unsupported pairs end the program before anything is written.
    const int srcPixel = TexPixelSize(srcFormat);
    const bool toBGRA = dstFormat == BGRA8 && (srcFormat == A8 || srcFormat == L8 || srcFormat == LA8 || srcFormat == BGRX8);
    const bool toLA = dstFormat == LA8 && (srcFormat == A8 || srcFormat == L8);
    if (!toBGRA && !toLA)
        qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", int(srcFormat), int(dstFormat));
    for (int y = 0; y < size.height; ++y) {
        const unsigned char* s = src + size_t(y) * size_t(size.width) * size_t(srcPixel);
        unsigned char* d = dst + size_t(y) * size_t(dstPitch);
        for (int x = 0; x < size.width; ++x) {
            switch (srcFormat) {
            case A8:
                // Alpha-only texels become white with that alpha: 0x40 gives 255, 255, 255, 0x40
                // in BGRA8 and 255, 0x40 in LA8. Luminance below does the reverse, giving opaque
                // grey.
                if (toBGRA) {
                    d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = 255;
                    d[4 * x + 3] = s[x];
                } else {
                    d[2 * x] = 255;
                    d[2 * x + 1] = s[x];
                }
                break;
            case L8:
                if (toBGRA) {
                    d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = s[x];
                    d[4 * x + 3] = 255;
                } else {
                    d[2 * x] = s[x];
                    d[2 * x + 1] = 255;
                }
                break;
            // Only the BGRA8 target can get here, since toLA demands an A8 or L8 source.
            case LA8:
                d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = s[2 * x];
                d[4 * x + 3] = s[2 * x + 1];
                break;
            default: // BGRX8: in place only the alpha bytes are written
                if (d != s) {
                    d[4 * x] = s[4 * x];
                    d[4 * x + 1] = s[4 * x + 1];
                    d[4 * x + 2] = s[4 * x + 2];
                }
                d[4 * x + 3] = 255;
                break;
            }
        }
    }
}

// Writes the next smaller level by averaging each 2 x 2 block, byte by byte, so every channel is
// averaged on its own and colour is not weighted by alpha. Source rows must be packed. A side of 1
// stays 1, and then only two texels are averaged along the other side, because reading a second
// row or column would leave the buffer.
void GenMipMap(unsigned char* dst, int dstPitch, unsigned char* src, const SizeT<int>& srcSize, eTexFormat format)
{
    const int px = TexPixelSize(format);
    const int srcPitch = srcSize.width * px;
    const int w = qMax(1, srcSize.width / 2);
    const int h = qMax(1, srcSize.height / 2);
    for (int y = 0; y < h; ++y) {
        unsigned char* d = dst + size_t(y) * size_t(dstPitch);
        for (int x = 0; x < w; ++x) {
            for (int b = 0; b < px; ++b) {
                int v;
                if (srcSize.width == 1 && srcSize.height == 1) {
                    v = src[b];
                } else if (srcSize.width == 1) {
                    const unsigned char* s = src + size_t(2 * y) * size_t(srcPitch);
                    v = (s[b] + s[srcPitch + b] + 1) >> 1;
                } else if (srcSize.height == 1) {
                    const unsigned char* s = src + size_t(2 * x) * size_t(px);
                    v = (s[b] + s[px + b] + 1) >> 1;
                } else {
                    const unsigned char* s = src + size_t(2 * y) * size_t(srcPitch) + size_t(2 * x) * size_t(px);
                    // Adding 2 before the shift rounds to nearest: 10, 10, 11, 11 sums to 42 and
                    // gives 44 >> 2 = 11, where plain truncation would give 10.
                    v = (s[b] + s[px + b] + s[srcPitch + b] + s[srcPitch + px + b] + 2) >> 2;
                }
                d[x * px + b] = static_cast<unsigned char>(v);
            }
        }
    }
}

// Tells whether packed texels can be replaced by a shared texture. The result is 1 for one visible
// colour, -1 for one colour that is fully transparent, -2 for fully transparent texels of
// differing colours, and 0 for anything else, including an empty image and the 16-bit packed
// colour formats. The key is nonzero only with a nonzero result; cMonotoneCache::Get looks
// textures up by it.
int CheckMonotone(unsigned int& colourKey, const unsigned char* data, const SizeT<int>& size, eTexFormat format)
{
    colourKey = 0;
    const size_t texels = size_t(qMax(0, size.width)) * size_t(qMax(0, size.height));
    if (texels == 0)
        return 0;
    switch (format) {
    case A8:
    case L8: {
        const unsigned char v = data[0];
        for (size_t i = 1; i < texels; ++i)
            if (data[i] != v)
                return 0;
        if (format == L8) {
            // Repeats the grey in three bytes under an opaque alpha: 0x80 gives 0xFF808080.
            colourKey = 0xFF000000u + v * 0x010101u;
            return 1;
        }
        colourKey = unsigned(v) << 24;
        return v > 0 ? 1 : -1;
    }
    case LA8: {
        const unsigned char l0 = data[0], a0 = data[1];
        const unsigned char l1 = texels > 1 ? data[2] : l0, a1 = texels > 1 ? data[3] : a0;
        // The first two texels reject most mixed images before the full scan. Past this test
        // either both texels are equal or both have alpha 0, so a0 alone picks the branch below.
        if ((l0 != l1 || a0 != a1) && (a0 || a1))
            return 0;
        if (a0 > 0) {
            for (size_t i = 1; i < texels; ++i)
                if (data[2 * i] != l0 || data[2 * i + 1] != a0)
                    return 0;
            colourKey = (unsigned(a0) << 24) + l0 * 0x010101u;
            return 1;
        }
        bool identical = true;
        for (size_t i = 0; i < texels; ++i) {
            if (data[2 * i + 1] != 0)
                return 0;
            // Compares each texel with the first or second one by the parity of its index;
            // together with the l0 != l1 test after the loop, identical survives only if all
            // luminances are equal.
            if (data[2 * i] != data[2 * (i & 1)])
                identical = false;
        }
        if (l0 != l1)
            identical = false;
        // Built from the first two luminances with alpha 0: 0x10 and 0x20 give 0x00202010.
        colourKey = l0 + (unsigned(l1) << 8) + (unsigned(l1) << 16);
        return identical ? -1 : -2;
    }
    case BGRX8:
    case BGRA8: {
        auto word = [data](size_t i) {
            unsigned w;
            // memcpy reads the word without needing an aligned pointer. On a little-endian machine
            // the fourth byte, alpha, lands in the top eight bits.
            std::memcpy(&w, data + 4 * i, 4);
            return w;
        };
        const unsigned p = word(0);
        if ((p >> 24) != 0) {
            for (size_t i = 1; i < texels; ++i)
                if (word(i) != p)
                    return 0;
            colourKey = p;
            return 1;
        }
        bool identical = true;
        for (size_t i = 1; i < texels; ++i) {
            const unsigned w = word(i);
            if ((w >> 24) != 0)
                return 0;
            if (w != p)
                identical = false;
        }
        // All fully transparent images of mixed colours share this one key, since their colours
        // make no visible difference under ordinary alpha blending.
        colourKey = identical ? p : 0x00FFFFFFu;
        return identical ? -1 : -2;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// cTexture2D

namespace {

GPUCaps* caps()
{
    return GPUCaps::Get(-1);
}

// Rounds down, giving 1 for anything below 2. Comparing with v / 2 rather than doubling first
// keeps p from overflowing.
int largestPowerOfTwo(int v)
{
    int p = 1;
    while (p <= v / 2)
        p *= 2;
    return p;
}

int log2i(int v)
{
    int l = 0;
    while ((1 << (l + 1)) <= v)
        ++l;
    return l;
}

} // namespace

cTexture2D::~cTexture2D()
{
    dropHandle();
}

unsigned cTexture2D::GLName() const
{
    return handle ? handle->name : 0;
}

int cTexture2D::GLRefCount() const
{
    return handle ? handle->count : 0;
}

// Gives up this texture's share of the GL name. The last holder deletes the name, which needs a
// current GL context. Size, format and filters stay, so a later Lock can upload again without a
// new Init.
void cTexture2D::dropHandle()
{
    if (handle) {
        if (--handle->count == 0) {
            if (handle->name)
                glDeleteTextures(1, &handle->name);
            delete handle;
        }
        handle = nullptr;
    }
    monoKind = 0;
}

void cTexture2D::shareFrom(const cTexture2D& cached)
{
    // Must come before dropHandle: sharing a texture with itself would otherwise release the
    // handle and then copy the null left behind.
    if (handle == cached.handle)
        return;
    dropHandle();
    handle = cached.handle;
    if (handle)
        ++handle->count;
    monoKind = cached.monoKind;
}

// A mipmap filter is chosen only when there are smaller levels. Linear then filters within the
// nearest level, and Trilinear also blends two levels. Other values, the reserved 3 among them,
// act as Nearest.
unsigned cTexture2D::glMinFor(eTexFilter f, bool mip)
{
    switch (int(f)) {
    case Linear: return mip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case Trilinear: return mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    default: return mip ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    }
}

unsigned cTexture2D::glMagFor(eTexFilter f)
{
    return (f == Linear || f == Trilinear) ? GL_LINEAR : GL_NEAREST;
}

// Rounds each side down to a power of two within the GL limit and allocates nothing in GL; the
// name is made by the first Unlock. With mipmaps, 300 x 100 becomes 256 x 64 with max(8, 6) + 1 =
// 9 levels, down to 1 x 1. Callers must therefore read the real size from the lock and not assume
// the one they asked for.
bool cTexture2D::Init(int w, int h, eTexFormat f, eTexAddr a, bool mipmaps, eTexFilter min, eTexFilter mag)
{
    const int limit = caps()->maxTextureSize > 0 ? caps()->maxTextureSize : (1 << 30);
    const int nw = largestPowerOfTwo(qMax(1, qMin(w, limit)));
    const int nh = largestPowerOfTwo(qMax(1, qMin(h, limit)));
    const int nl = mipmaps ? qMax(log2i(nw), log2i(nh)) + 1 : 1;
    // An uploaded texture of the same shape keeps its contents. The filters passed in are not
    // applied on this path; SetFilterMin and SetFilterMag change them.
    if (handle && nw == width && nh == height && f == format && nl == levels && a == addr)
        return true;
    dropHandle();
    width = nw;
    height = nh;
    levels = nl;
    format = f;
    addr = a;
    minFilter = min;
    magFilter = mag;
    glMinWanted = glMinFor(min, nl >= 2);
    glMagWanted = glMagFor(mag);
    // 0 is no GL filter value, so the first Bind sees a difference and sets both filters.
    glMinApplied = glMagApplied = 0;
    return true;
}

void cTexture2D::Release()
{
    dropHandle();
}

// Only records the wanted filter, as no texture need be bound here; Bind passes it to GL.
void cTexture2D::SetFilterMin(eTexFilter f)
{
    if (f == minFilter)
        return;
    minFilter = f;
    glMinWanted = glMinFor(f, levels >= 2);
}

void cTexture2D::SetFilterMag(eTexFilter f)
{
    if (f == magFilter)
        return;
    magFilter = f;
    glMagWanted = glMagFor(f);
}

void cTexture2D::Bind(const void*, int) const
{
    // With nothing uploaded, the texture bound before stays bound.
    if (!handle)
        return;
    glBindTexture(GL_TEXTURE_2D, handle->name);
    if (glMinWanted != glMinApplied) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(glMinWanted));
        glMinApplied = glMinWanted;
    }
    if (glMagWanted != glMagApplied) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(glMagWanted));
        glMagApplied = glMagWanted;
    }
}

bool cTexture2D::Lock(sTexLockInfo& info, int mode)
{
    info = sTexLockInfo();
    if (width <= 0 || height <= 0 || levels <= 0) {
        qCritical("Texture not initialized\n");
        return false;
    }
    // A nonzero monoKind means the GL name may be shared through the cache, and uploading into it
    // would change every other texture using it. A nonzero mode may end in such sharing, so the
    // old name is given up here as well.
    if (handle && (mode != 0 || monoKind != 0))
        dropHandle();
    info.rows = height;
    info.pitch = width * TexPixelSize(format);
    info.hasRect = false;
    info.mode = mode;
    return implLock(info);
}

bool cTexture2D::Lock(sTexLockInfo& info, const RectT<int>& rect, int mode)
{
    info = sTexLockInfo();
    // A part can only be written into storage that an earlier whole upload created, because Unlock
    // uses glTexSubImage2D for it.
    if (!handle) {
        qCritical("Updated texture don't created\n");
        return false;
    }
    if (rect.isEmpty() || rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height) {
        qCritical("Invalid locked rectange\n");
        return false;
    }
    info.rows = rect.height();
    info.pitch = rect.width() * TexPixelSize(format);
    info.hasRect = true;
    info.rect = rect;
    // The single-colour check reads width x height texels from the buffer, so it is allowed only
    // when the rectangle covers the whole texture. A smaller part says nothing about the rest and
    // its buffer would be too short.
    info.mode = (rect == RectT<int>(0, 0, width, height)) ? mode : 0;
    return implLock(info);
}

// Picks the format to upload and the buffer to fill. The buffer always has the texture's own
// format and pitch; if the driver does not take that format, Unlock converts to uploadFormat.
bool cTexture2D::implLock(sTexLockInfo& info)
{
    info.texture = this;
    info.uploadFormat = format;
    const GPUCaps& c = *caps();
    auto accepted = [&c](eTexFormat f) { return f >= 0 && f <= 7 && c.textureFormats[f]; };
    if (!accepted(format)) {
        switch (format) {
        case A8:
        case L8: info.uploadFormat = accepted(LA8) ? LA8 : BGRA8; break;
        case LA8:
        case BGRX8: info.uploadFormat = BGRA8; break;
        default:
            qCritical("Convertion not found for texture format: %d\n", int(format));
            info.uploadFormat = BGRA8;
            // The caller still gets a buffer to write to, but Unlock discards it and shows a
            // zero-filled texture from the cache instead.
            info.mode = kUnusableLock;
            break;
        }
    }
    info.data = LockTmpBuffer(static_cast<unsigned long>(info.rows) * static_cast<unsigned long>(info.pitch));
    return true;
}

void cTexture2D::Unlock(sTexLockInfo& info)
{
    // A failed Lock leaves no buffer, so its Unlock ends here.
    if (!info.data) {
        info = sTexLockInfo();
        return;
    }
    OGL::cContext* context = OGL::GetActiveContext();
    if (info.mode == kUnusableLock) {
        if (context)
            context->MonotoneCache().Get(0, info);
        else
            dropHandle();
        UnlockTmpBuffer(info.data);
        info = sTexLockInfo();
        return;
    }
    const RectT<int> area = info.hasRect ? info.rect : RectT<int>(0, 0, width, height);
    // Both formats take four bytes per texel, so filling in alpha is the whole conversion and the
    // buffer is uploaded as it is. This comes before the single-colour check, which then sees
    // opaque texels and returns a key with alpha 255.
    if (format == BGRX8 && info.uploadFormat == BGRA8) {
        for (int y = 0; y < info.rows; ++y) {
            unsigned char* row = info.data + size_t(y) * size_t(info.pitch);
            for (int x = 0; x < area.width(); ++x)
                row[4 * x + 3] = 255;
        }
    }
    if (info.mode != 0) {
        unsigned key = 0;
        info.mode = CheckMonotone(key, info.data, SizeT<int>(width, height), format);
        // The cache belongs to the context; without an active one the code goes on to an ordinary
        // upload.
        if (info.mode != 0 && context) {
            context->MonotoneCache().Get(key, info);
            UnlockTmpBuffer(info.data);
            info = sTexLockInfo();
            return;
        }
    }
    const bool softMip = levels >= 2 && !caps()->extensions.testFlag(OGL::SGIS_generate_mipmap);
    unsigned char* buffer = info.data;
    const eTexFormat upload = info.uploadFormat;
    if (upload != format && format != BGRX8) {
        const int upPitch = area.width() * TexPixelSize(upload);
        unsigned char* converted =
            LockTmpBuffer(static_cast<unsigned long>(upPitch) * static_cast<unsigned long>(area.height()));
        ConvertTexture(converted, upload, upPitch, buffer, SizeT<int>(area.width(), area.height()), format);
        UnlockTmpBuffer(buffer);
        buffer = converted;
    }
    unsigned internalFormat, glFormat, glType, bytes;
    OGL::glGetColorFormat(upload, internalFormat, glFormat, glType, bytes);
    // An existing name is reused, so textures that share the handle object see the new contents
    // too.
    if (!handle) {
        handle = new Handle{1, 0};
        glGenTextures(1, &handle->name);
    }
    monoKind = 0;
    glBindTexture(GL_TEXTURE_2D, handle->name);
    const GLclampf priority = 0.9f;
    glPrioritizeTextures(1, &handle->name, &priority);
    const GLint wrap = addr == ClampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glMinWanted = glMinFor(minFilter, levels >= 2);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(glMinWanted));
    // Generation must be switched on before the level 0 upload below, as that upload is what makes
    // the driver build the other levels.
    if (levels >= 2 && !softMip) {
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    }
    glMagWanted = glMagFor(magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(glMagWanted));
    glMinApplied = glMinWanted;
    glMagApplied = glMagWanted;
    // Rows in the buffer have no padding. An alignment no larger than a texel stops GL from
    // expecting any: a row of three LA8 texels is 6 bytes, which an alignment of 4 would read as
    // 8.
    const GLint alignment = (upload == A8 || upload == L8) ? 1 : GLint(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!info.hasRect) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(glMagWanted));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Limits the texture to the levels that exist; GL treats a mipmapped texture with a level
        // missing in its range as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, glFormat, glType, buffer);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.width(), area.height(), glFormat, glType,
                        buffer);
    }
    if (softMip) {
        RectT<int> r = area;
        for (int level = 1; level < levels; ++level) {
            const SizeT<int> srcSize(r.width(), r.height());
            const int w = qMax(1, srcSize.width / 2), h = qMax(1, srcSize.height / 2);
            // Each level is made from the one before, so the new buffer is taken while the old is
            // still held, and the old is returned only after GenMipMap has read it. For a whole
            // 256 x 64 upload the levels run 128 x 32, 64 x 16 and so on, with the height staying
            // at 1 once it gets there.
            unsigned char* next = LockTmpBuffer(static_cast<unsigned long>(w) * static_cast<unsigned long>(h) *
                                                static_cast<unsigned long>(bytes));
            GenMipMap(next, w * int(bytes), buffer, srcSize, upload);
            UnlockTmpBuffer(buffer);
            buffer = next;
            const int lw = qMax(1, width >> level), lh = qMax(1, height >> level);
            if (!info.hasRect) {
                glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), lw, lh, 0, glFormat, glType, buffer);
                r = RectT<int>(0, 0, w, h);
            } else {
                r = RectT<int>(r.left / 2, r.top / 2, qMax(1, r.right / 2), qMax(1, r.bottom / 2));
                glTexSubImage2D(GL_TEXTURE_2D, level, r.left, r.top, w, h, glFormat, glType, buffer);
            }
        }
    }
    UnlockTmpBuffer(buffer);
    info = sTexLockInfo();
}

// ---------------------------------------------------------------------------
// Single-colour cache

cMonotoneCache::cMonotoneCache() = default;

cMonotoneCache::~cMonotoneCache()
{
    Clear();
}

// Makes the locked texture share a cached one of the same key, size, level count, addressing and
// upload format, creating it from the locked pixels when none matches. The lock's buffer is only
// read; the caller still has to return it.
void cMonotoneCache::Get(unsigned colourKey, const sTexLockInfo& lock)
{
    cTexture2D& target = *lock.texture;
    auto range = textures.equal_range(colourKey);
    for (auto it = range.first; it != range.second; ++it) {
        const cTexture2D& t = *it->second;
        if (t.width == target.width && t.height == target.height && t.levels == target.levels &&
            t.addr == target.addr && t.format == lock.uploadFormat) {
            target.shareFrom(t);
            return;
        }
    }
    std::unique_ptr<cTexture2D> cached(new cTexture2D());
    cached->Init(target.width, target.height, lock.uploadFormat, target.addr, target.levels > 1, target.minFilter,
                 Nearest);
    // Mode 0 matters: the nested Unlock then skips the single-colour check and uploads, where
    // another mode would call back into this method.
    sTexLockInfo own;
    if (!cached->Lock(own, 0)) {
        return;
    }
    if (lock.mode == kUnusableLock) {
        std::memset(own.data, 0, size_t(own.rows) * size_t(own.pitch));
    } else if (target.format == lock.uploadFormat) {
        for (int y = 0; y < own.rows; ++y)
            std::memcpy(own.data + size_t(y) * size_t(own.pitch), lock.data + size_t(y) * size_t(lock.pitch),
                        size_t(qMin(own.pitch, lock.pitch)));
    } else {
        ConvertTexture(own.data, lock.uploadFormat, own.pitch, lock.data, SizeT<int>(target.width, target.height),
                       target.format);
    }
    cached->Unlock(own);
    // Set after Unlock, which resets it to 0. shareFrom copies it to each user, and so their next
    // whole Lock leaves the shared name alone.
    cached->monoKind = lock.mode == kUnusableLock ? -2 : lock.mode;
    target.shareFrom(*cached);
    textures.emplace(colourKey, std::move(cached));
}

// Drops only the cache's own references; a GL name still shared by a texture lives until that
// texture lets go.
void cMonotoneCache::Clear()
{
    textures.clear();
}

void cMonotoneCache::DropUnused()
{
    for (auto it = textures.begin(); it != textures.end();) {
        // The cached texture itself holds one reference, so a count of 1 means no other texture
        // uses the name.
        if (it->second->GLRefCount() <= 1)
            it = textures.erase(it);
        else
            ++it;
    }
}

// ---------------------------------------------------------------------------
// Patterns

namespace {

// Fills a repeating 256 x 256 texture, choosing one of two colours for each texel. Lock mode 0
// leaves out the single-colour check, so the texture keeps its own upload even when both colours
// are equal.
void generatePattern(cTexture2D& texture, const QColor& first, const QColor& second, bool (*isFirst)(int, int, int),
                     int step)
{
    texture.Init(256, 256, BGRA8, Repeat, false, Nearest, Nearest);
    sTexLockInfo info;
    if (!texture.Lock(info, 0))
        return;
    const unsigned a = first.rgba(), b = second.rgba();
    for (int y = 0; y < info.rows; ++y) {
        unsigned char* row = info.data + size_t(y) * size_t(info.pitch);
        for (int x = 0; x < info.pitch / 4; ++x) {
            const unsigned v = isFirst(x, y, step) ? a : b;
            // rgba() is a word with alpha on top, which in little-endian memory is just the BGRA8
            // byte order.
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
    texture.Unlock(info);
}

} // namespace

void GenerateChess(cTexture2D& texture, int cell, const QColor& first, const QColor& second)
{
    // A power of two lets one bit of x and of y tell the cells apart, and the cap of 128 fits two
    // cells into 256, so the pattern repeats without a seam. A cell of 10 becomes 8: texel (0, 0)
    // has neither bit set and gets the second colour, (8, 0) has one and gets the first.
    const int c = qMin(128, largestPowerOfTwo(qMax(1, cell)));
    generatePattern(texture, first, second, [](int x, int y, int s) { return ((x & s) != 0) != ((y & s) != 0); }, c);
}

void GenerateDiagonal(cTexture2D& texture, int width, const QColor& first, const QColor& second)
{
    // The stripes follow lines of constant y - x, and adding 255 keeps the sum from going
    // negative. With a width of 8, row 0 has the first colour at x = 248 to 255 and the second at
    // 240 to 247. The period, twice the width, divides 256, so the tiles join.
    const int g = qMin(64, largestPowerOfTwo(qMax(1, width)));
    generatePattern(texture, first, second, [](int x, int y, int s) { return ((y + 255 - x) & s) == 0; }, g);
}

} // namespace GPU
} // namespace Ombri
