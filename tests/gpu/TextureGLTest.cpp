// Textures on the real driver: uploads of every format read back with
// glGetTexImage, fallbacks, single-colour sharing by GL texture name.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gpu/GLExtensions.h"
#include "gpu/OGLContext.h"
#include "gpu/Texture2D.h"
#include "tests/common/LogCapture.h"
#include "tests/gpu/GLTestSupport.h"

namespace TextureGLTestFile {

using namespace Ombri::GPU;
using Ombri::Detail::RectT;
using OmbriTest::LogCapture;

namespace {

// Gives the tests a GL widget and two helpers that ask the driver about a texture. Both helpers
// bind the texture, so they may be called only while the context is current, that is inside
// withContext().
class TextureGLTest : public OmbriTest::GLWidgetTest {
protected:
    // Level `level` of the bound texture as QRgb words.
    static std::vector<unsigned> readBack(const cTexture2D& t, int level = 0)
    {
        // Each level halves the size but never goes below 1: for a 4 x 2 texture level 2 is 1 x 1,
        // although 2 >> 2 is 0.
        const int w = qMax(1, t.Width() >> level), h = qMax(1, t.Height() >> level);
        std::vector<unsigned> out(size_t(w) * size_t(h));
        t.Bind();
        // Rows of 4-byte texels are multiples of 4 anyway, so the driver adds no padding and `out`
        // is filled exactly.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // This pair of format and type packs a texel into one 0xAARRGGBB word, the layout of QRgb,
        // so results compare directly with qRgba().
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
        return out;
    }
    // Tells what the driver stores for level 0, which shows whether a fallback format was used.
    static int internalFormat(const cTexture2D& t)
    {
        GLint v = 0;
        t.Bind();
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
        return v;
    }
};

// Widens a channel of `bits` bits to 8, rounded to nearest by adding half of the divisor. Example
// for 5 bits: 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
int expand(unsigned v, int bits)
{
    const unsigned max = (1u << bits) - 1u;
    return int((v * 255u + max / 2u) / max);
}

// Texel i of a 4x4 test block in each format, and the colour GL shows for it.
struct FormatCase {
    eTexFormat format;
    // Returns the bytes to upload for texel i, as many as the format's texel has; `shown` must
    // describe the same texel as read back.
    std::vector<unsigned char> (*texel)(int i);
    QRgb (*shown)(int i);
};

// Values from 3 to 243 for i from 0 to 15, all different, so a texel in the wrong place is
// noticed.
std::vector<unsigned char> byte1(int i) { return {static_cast<unsigned char>(i * 16 + 3)}; }
std::vector<unsigned char> byte2(int i) { return {static_cast<unsigned char>(i * 16 + 3), static_cast<unsigned char>(250 - i * 9)}; }
// The low byte comes first, as a little-endian machine stores a 16-bit texel. The sum passes 16
// bits only for i = 15, where 66145 wraps to 609.
std::vector<unsigned char> word16(int i)
{
    const unsigned v = unsigned(i) * 4099u + 0x1234u;
    return {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
}
// The bytes stand in memory order blue, green, red, alpha; the table swaps red and blue back for
// qRgba().
std::vector<unsigned char> bgra(int i)
{
    return {static_cast<unsigned char>(i * 3), static_cast<unsigned char>(i * 7 + 1), static_cast<unsigned char>(255 - i),
            static_cast<unsigned char>(i * 15 + 5)};
}
// The value of word16() as a number. The two formulas must stay equal, or the expected colours no
// longer belong to the uploaded bytes.
unsigned w16(int i) { return (unsigned(i) * 4099u + 0x1234u) & 0xFFFFu; }

// Example for RGB565 and i = 1: the word is 8759, its fields are 4, 17 and 23, and expand() makes
// them red 33, green 69 and blue 189.
const FormatCase kFormats[] = {
    {A8, byte1, [](int i) { return qRgba(0, 0, 0, i * 16 + 3); }},
    // glGetTexImage returns luminance in red alone.
    {L8, byte1, [](int i) { return qRgba(i * 16 + 3, 0, 0, 255); }},
    {LA8, byte2, [](int i) { return qRgba(i * 16 + 3, 0, 0, 250 - i * 9); }},
    {RGB565, word16,
     [](int i) { return qRgba(expand(w16(i) >> 11, 5), expand((w16(i) >> 5) & 63, 6), expand(w16(i) & 31, 5), 255); }},
    {BGRA5551, word16,
     [](int i) {
         // The single alpha bit gives 0 or 255. It is set for i = 7 to 14; the wrapped word of i =
         // 15 has it clear again.
         return qRgba(expand((w16(i) >> 10) & 31, 5), expand((w16(i) >> 5) & 31, 5), expand(w16(i) & 31, 5),
                      (w16(i) >> 15) ? 255 : 0);
     }},
    {BGRA4444, word16,
     [](int i) {
         // Four bits widen without rounding: 255 / 15 is 17, so a field of 5 becomes 85.
         return qRgba(expand((w16(i) >> 8) & 15, 4), expand((w16(i) >> 4) & 15, 4), expand(w16(i) & 15, 4),
                      expand(w16(i) >> 12, 4));
     }},
    {BGRX8, bgra, [](int i) { return qRgba(255 - i, i * 7 + 1, i * 3, 255); }},
    {BGRA8, bgra, [](int i) { return qRgba(255 - i, i * 7 + 1, i * 3, i * 15 + 5); }},
};

// Writes the 16 texels through the lock, row by row with the lock's own pitch. The size of what
// `texel` returns must match the format the texture was initialised with.
void fill4x4(sTexLockInfo& info, std::vector<unsigned char> (*texel)(int))
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::vector<unsigned char> t = texel(y * 4 + x);
            std::memcpy(info.data + y * info.pitch + x * int(t.size()), t.data(), t.size());
        }
}

TEST_F(TextureGLTest, EveryFormatUploadedAndReadBack)
{
    withContext([&] {
        for (const FormatCase& c : kFormats) {
            SCOPED_TRACE(int(c.format));
            cTexture2D t;
            t.Init(4, 4, c.format, ClampToEdge, false, Nearest, Nearest);
            // The pattern used throughout: Lock hands out a buffer for the texels, Unlock turns
            // its contents into the GL texture. Before that there is nothing to read back.
            sTexLockInfo info;
            ASSERT_TRUE(t.Lock(info, 0));
            EXPECT_EQ(info.pitch, 4 * TexPixelSize(c.format));
            fill4x4(info, c.texel);
            t.Unlock(info);
            ASSERT_TRUE(t.HasGLTexture());
            const std::vector<unsigned> got = readBack(t);
            // Near instead of equal, because the driver's widening of 4, 5 and 6 bit channels may
            // round differently from expand().
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(OmbriTest::rgbNear(got[size_t(i)], c.shown(i), 1)) << "texel " << i;
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    });
}

TEST_F(TextureGLTest, FallbacksWhenTheDriverRefusesAFormat)
{
    withContext([&] {
        // A reference to the capabilities in use, so a change takes effect at the next lock; hence
        // the values are saved and put back.
        GPUCaps& caps = *widget->CurrentCaps();
        const bool savedL = caps.textureFormats[L8], savedLA = caps.textureFormats[LA8], savedA = caps.textureFormats[A8];
        // LA8 is refused together with the other two because both can be converted to it. With it
        // gone, BGRA8 is what remains.
        caps.textureFormats[L8] = caps.textureFormats[LA8] = caps.textureFormats[A8] = false;
        cTexture2D l, a;
        l.Init(4, 4, L8, ClampToEdge, false, Nearest, Nearest);
        sTexLockInfo info;
        ASSERT_TRUE(l.Lock(info, 0));
        EXPECT_EQ(info.uploadFormat, BGRA8);
        // The caller still writes one byte per texel: the fallback changes what is uploaded, not
        // what is filled in.
        fill4x4(info, byte1);
        l.Unlock(info);
        a.Init(4, 4, A8, ClampToEdge, false, Nearest, Nearest);
        ASSERT_TRUE(a.Lock(info, 0));
        fill4x4(info, byte1);
        a.Unlock(info);
        caps.textureFormats[L8] = savedL;
        caps.textureFormats[LA8] = savedLA;
        caps.textureFormats[A8] = savedA;
        EXPECT_EQ(internalFormat(l), GL_RGBA8);
        const std::vector<unsigned> gl = readBack(l), ga = readBack(a);
        for (int i = 0; i < 16; ++i) {
            const int v = i * 16 + 3;
            // The texture is now truly RGBA, so luminance shows in all three channels and not in
            // red alone as in kFormats.
            EXPECT_EQ(gl[size_t(i)], qRgba(v, v, v, 255)) << i;
            // White with alpha v is what the conversion from A8 yields; a native alpha texture
            // reads back as black.
            EXPECT_EQ(ga[size_t(i)], qRgba(255, 255, 255, v)) << i;
        }
        // A format without a conversion: the blank texture of the cache.
        const bool saved565 = caps.textureFormats[RGB565];
        caps.textureFormats[RGB565] = false;
        cTexture2D r;
        r.Init(4, 4, RGB565, ClampToEdge, false, Nearest, Nearest);
        LogCapture log;
        // The lock succeeds although the format cannot be used, so a caller may fill and unlock as
        // usual. The mode alone marks the lock as unusable, and the result is a transparent
        // texture.
        ASSERT_TRUE(r.Lock(info, 0));
        EXPECT_EQ(info.mode, kUnusableLock);
        r.Unlock(info);
        caps.textureFormats[RGB565] = saved565;
        EXPECT_EQ(log.criticals(), QStringList("Convertion not found for texture format: 3\n"));
        EXPECT_EQ(r.MonotoneKind(), -2);
        for (unsigned v : readBack(r))
            EXPECT_EQ(v, 0u);
        widget->Context()->MonotoneCache().Clear();
    });
}

TEST_F(TextureGLTest, InitSizesAndKeepingTheGLTexture)
{
    withContext([&] {
        GPUCaps& caps = *widget->CurrentCaps();
        const int saved = caps.maxTextureSize;
        // A fixed limit makes the expected sizes independent of the driver.
        caps.maxTextureSize = 2048;
        cTexture2D t;
        // Sizes go down to a power of two: 100 to 64 and 300 to 256.
        t.Init(100, 300, BGRA8, ClampToEdge, false, Nearest, Nearest);
        EXPECT_EQ(t.Width(), 64);
        EXPECT_EQ(t.Height(), 256);
        // 5000 is held at the limit of 2048. That is 2 to the power of 11, so the chain down to 1
        // x 1 has 12 levels.
        t.Init(5000, 5000, BGRA8, ClampToEdge, true, Nearest, Nearest);
        EXPECT_EQ(t.Width(), 2048);
        EXPECT_EQ(t.Levels(), 12);
        t.Init(1, 1, BGRA8, ClampToEdge, false, Nearest, Nearest);
        EXPECT_EQ(t.Width(), 1);
        caps.maxTextureSize = saved;
        t.Init(8, 8, BGRA8, ClampToEdge, false, Nearest, Nearest);
        sTexLockInfo info;
        ASSERT_TRUE(t.Lock(info, 0));
        std::memset(info.data, 7, size_t(info.rows * info.pitch));
        t.Unlock(info);
        const unsigned name = t.GLName();
        // Same size, format and wrap mode: the GL texture is kept, and with it the old filters, so
        // the Linear passed here has no effect on FilterMin().
        t.Init(8, 8, BGRA8, ClampToEdge, false, Linear, Linear);
        EXPECT_EQ(t.GLName(), name);
        EXPECT_EQ(t.FilterMin(), Nearest);
        // A different wrap mode is enough to drop the GL texture; the contents have to be uploaded
        // again.
        t.Init(8, 8, BGRA8, Repeat, false, Linear, Linear);
        EXPECT_FALSE(t.HasGLTexture());
    });
}

TEST_F(TextureGLTest, RectangleLocks)
{
    withContext([&] {
        cTexture2D t;
        t.Init(128, 128, BGRA8, ClampToEdge, false, Nearest, Nearest);
        sTexLockInfo info;
        LogCapture log;
        // A part can be locked only once a whole lock has created the GL texture.
        EXPECT_FALSE(t.Lock(info, RectT<int>(0, 0, 10, 10), 0));
        ASSERT_TRUE(t.Lock(info, 0));
        std::memset(info.data, 0, size_t(info.rows * info.pitch));
        t.Unlock(info);
        // One column beyond the width is refused, and so is the next rectangle, whose left and
        // right are equal.
        EXPECT_FALSE(t.Lock(info, RectT<int>(0, 0, 129, 10), 0));
        EXPECT_FALSE(t.Lock(info, RectT<int>(5, 5, 5, 10), 0));
        EXPECT_EQ(log.criticals(), (QStringList{"Updated texture don't created\n", "Invalid locked rectange\n",
                                                "Invalid locked rectange\n"}));
        // A rectangle that covers everything is treated as a whole lock and so keeps the request
        // for the single-colour check.
        ASSERT_TRUE(t.Lock(info, RectT<int>(0, 0, 128, 128), 1));
        EXPECT_EQ(info.mode, 1);
        std::memset(info.data, 0, size_t(info.rows * info.pitch));
        // Withdraws that request, so the uniform block is not exchanged for a shared texture.
        info.mode = 0;
        t.Unlock(info);
        ASSERT_TRUE(t.Lock(info, RectT<int>(2, 1, 4, 3), 1));
        // The check was asked for but is switched off: a part says nothing about the colour of the
        // rest.
        EXPECT_EQ(info.mode, 0);
        // The buffer covers just the rectangle: 2 texels of 4 bytes per row, 2 rows. The loop
        // below can therefore fill it as 4 texels in a row.
        EXPECT_EQ(info.pitch, 8);
        EXPECT_EQ(info.rows, 2);
        const unsigned red = 0xFFFF0000u;
        for (int i = 0; i < 4; ++i)
            std::memcpy(info.data + 4 * i, &red, 4);
        t.Unlock(info);
        const std::vector<unsigned> got = readBack(t);
        // First and last texel of the rectangle, (2, 1) and (3, 2). The texel right of it at (4,
        // 1) and the corner must still be 0.
        EXPECT_EQ(got[1 * 128 + 2], red);
        EXPECT_EQ(got[2 * 128 + 3], red);
        EXPECT_EQ(got[1 * 128 + 4], 0u);
        EXPECT_EQ(got[0], 0u);
    });
}

TEST_F(TextureGLTest, SingleColourBlocksShareOneTexture)
{
    withContext([&] {
        cMonotoneCache& cache = widget->Context()->MonotoneCache();
        cache.Clear();
        cTexture2D a, b, c;
        for (cTexture2D* t : {&a, &b}) {
            t->Init(128, 128, A8, ClampToEdge, false, Nearest, Nearest);
            sTexLockInfo info;
            // The 1 asks Unlock to test the block for a single colour.
            ASSERT_TRUE(t->Lock(info, 1));
            std::memset(info.data, 0, size_t(info.rows * info.pitch));
            t->Unlock(info);
        }
        EXPECT_EQ(a.MonotoneKind(), -1);
        EXPECT_NE(a.GLName(), 0u);
        // The same GL name means one texture in the driver for both objects, held by the single
        // entry in the cache.
        EXPECT_EQ(a.GLName(), b.GLName());
        EXPECT_EQ(cache.Count(), 1);
        // Transparent texels of different colours: kind -2; one visible texel: own texture.
        c.Init(128, 128, BGRA8, ClampToEdge, false, Nearest, Nearest);
        sTexLockInfo info;
        ASSERT_TRUE(c.Lock(info, 1));
        for (int i = 0; i < 128 * 128; ++i) {
            // Alpha is 0 while the colour differs in every texel, so nothing is visible and the
            // block still counts as one colour.
            const unsigned v = unsigned(i) & 0xFFFFFFu;
            std::memcpy(info.data + 4 * i, &v, 4);
        }
        c.Unlock(info);
        EXPECT_EQ(c.MonotoneKind(), -2);
        ASSERT_TRUE(c.Lock(info, 1));
        for (int i = 0; i < 128 * 128; ++i) {
            const unsigned v = unsigned(i) & 0xFFFFFFu;
            std::memcpy(info.data + 4 * i, &v, 4);
        }
        // Byte 3 is the alpha of the first texel. The least visible value there is enough to
        // require a texture of its own.
        info.data[3] = 1;
        c.Unlock(info);
        EXPECT_EQ(c.MonotoneKind(), 0);
        EXPECT_EQ(c.GLRefCount(), 1);
        // A later whole lock leaves the shared texture.
        const unsigned shared = a.GLName();
        // Uploading into the shared texture would change b as well, so a has to move to another
        // one, even though the new texels equal the old.
        ASSERT_TRUE(a.Lock(info, 0));
        std::memset(info.data, 0, size_t(info.rows * info.pitch));
        a.Unlock(info);
        EXPECT_EQ(a.MonotoneKind(), 0);
        EXPECT_NE(a.GLName(), shared);
        EXPECT_EQ(b.GLName(), shared);
        cache.Clear();
    });
}

TEST_F(TextureGLTest, UnusedSingleColourTexturesAreDroppedEachFrame)
{
    // Lives outside the lambda, so that one cached texture is still in use when the frame is
    // drawn.
    std::unique_ptr<cTexture2D> shown(new cTexture2D());
    withContext([&] {
        cTexture2D& t = *shown;
        t.Init(128, 128, BGRA8, ClampToEdge, false, Nearest, Nearest);
        // Each pass moves t to the texture of the next colour and leaves the former one unused in
        // the cache. Nothing is dropped in between, hence 20 entries.
        for (unsigned colour = 1; colour <= 20; ++colour) {
            sTexLockInfo info;
            ASSERT_TRUE(t.Lock(info, 1));
            const unsigned v = 0xFF000000u | colour;
            for (int i = 0; i < 128 * 128; ++i)
                std::memcpy(info.data + 4 * i, &v, 4);
            t.Unlock(info);
        }
        EXPECT_EQ(widget->Context()->MonotoneCache().Count(), 20);
    });
    // An empty frame is enough to trigger the clean-up.
    frame([](GPUWidget&) {});
    // Only the colour the texture still shows stays.
    EXPECT_EQ(widget->Context()->MonotoneCache().Count(), 1);
    // GL textures must be deleted with their context current, so both steps run inside
    // withContext(), the user before the cache.
    withContext([&] {
        shown.reset();
        widget->Context()->MonotoneCache().Clear();
    });
}

TEST_F(TextureGLTest, SoftwareMipLevels)
{
    withContext([&] {
        GPUCaps& caps = *widget->CurrentCaps();
        const auto saved = caps.extensions;
        // Without this extension the levels are computed by GenMipMap and not by the driver, which
        // makes them exactly predictable.
        caps.extensions.setFlag(OGL::SGIS_generate_mipmap, false);
        cTexture2D t;
        t.Init(4, 2, BGRA8, ClampToEdge, true, Nearest, Nearest);
        EXPECT_EQ(t.Levels(), 3);
        sTexLockInfo info;
        ASSERT_TRUE(t.Lock(info, 0));
        for (int i = 0; i < 8; ++i)
            for (int b = 0; b < 4; ++b)
                info.data[4 * i + b] = static_cast<unsigned char>(i * 10 + b);
        // Copied before Unlock, after which the lock's buffer must no longer be read. 8 texels of
        // 4 bytes are 32.
        std::vector<unsigned char> level0(info.data, info.data + 32);
        t.Unlock(info);
        caps.extensions = saved;
        std::vector<unsigned char> level1(8), level2(4);
        // Every level is made from the one before, not from level 0. For the first byte, level 1
        // has (0 + 10 + 40 + 50 + 2) >> 2 = 25 and (20 + 30 + 60 + 70 + 2) >> 2 = 45, and level 2
        // has (25 + 45 + 1) >> 1 = 35.
        GenMipMap(level1.data(), 8, level0.data(), Ombri::Detail::SizeT<int>(4, 2), BGRA8);
        GenMipMap(level2.data(), 4, level1.data(), Ombri::Detail::SizeT<int>(2, 1), BGRA8);
        const std::vector<unsigned> got1 = readBack(t, 1), got2 = readBack(t, 2);
        EXPECT_EQ(0, std::memcmp(got1.data(), level1.data(), 8));
        EXPECT_EQ(0, std::memcmp(got2.data(), level2.data(), 4));
    });
}

TEST_F(TextureGLTest, Patterns)
{
    withContext([&] {
        const QColor first(10, 20, 30), second(200, 210, 220);
        struct Case {
            int cell;
            int x, y;
            bool isFirst;
        };
        cTexture2D chess;
        // The cell goes down to a power of two: with 24 the colour changes at x = 16 and changes
        // back one cell further down. A cell of 300 ends up as 128, half the texture, so that both
        // colours still fit into its 256 columns.
        for (const Case& c : {Case{24, 0, 0, false}, Case{24, 16, 0, true}, Case{24, 16, 16, false},
                              Case{300, 127, 0, false}, Case{300, 128, 0, true}}) {
            GenerateChess(chess, c.cell, first, second);
            EXPECT_EQ(chess.Width(), 256);
            const std::vector<unsigned> got = readBack(chess);
            EXPECT_EQ(got[size_t(c.y) * 256 + size_t(c.x)], (c.isFirst ? first : second).rgba())
                << c.cell << " " << c.x;
        }
        cTexture2D diagonal;
        GenerateDiagonal(diagonal, 8, first, second);
        const std::vector<unsigned> got = readBack(diagonal);
        EXPECT_EQ(got[0], second.rgba());
        EXPECT_EQ(got[7], second.rgba());
        EXPECT_EQ(got[15], first.rgba());
    });
}

} // namespace

} // namespace TextureGLTestFile
