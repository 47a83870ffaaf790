// Writes the seed corpus of the fuzz target raw_raf (fuzz/corpus/raw_raf):
// the files of the Fujifilm container tests in the target's input layout
// (fuzz/RafContainerFuzz.h), their samples plain, packed by the packed
// decoders' test encoder, or compressed by the Fujifilm test encoder.
//
// Build: cmake --build <build> --target make_raf_corpus
// Run from the repository root: <build>/tools/make_raf_corpus [fuzz/corpus]
#include <QByteArray>

#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/RafContainerFuzz.h"
#include "tests/fileformat/rawcodecs/FujiEncoder.h"

using namespace OmbriTest::RawBuild;
using namespace RafContainerFuzz;
namespace Enc = OmbriTest::RawEnc;
namespace Fuji = OmbriTest::FujiEnc;

namespace {

// Builds h rows of w samples on a gentle slope with a small ripple: at y = 2, x = 3 the value is
// 300 + 10 + 9 + 6 = 325. At the 32 x 24 used here the peak is 514, so the remainder changes
// nothing; it guards larger sizes, and top must not be 0.
Rows scene(uint32_t w, uint32_t h, unsigned top)
{
    Rows rows(h, std::vector<uint16_t>(w));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            rows[y][x] = uint16_t((300 + 5 * y + 3 * x + (x * y) % 7) % top);
    return rows;
}

bool write(const std::string& dir, const char* name, const QByteArray& seed)
{
    // The stream does not create directories. A failed open leaves it in a failed state, so the
    // write does nothing and the check below reports a missing directory too.
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(seed.constData(), std::streamsize(seed.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
        return false;
    }
    return true;
}

// Callers that need header120 or key set them on the returned struct. In the calls below, kind 1
// goes with packed words and kind 2 with compressed data.
RafInput raf(uint8_t layout, uint8_t flags, uint16_t w, uint16_t h, uint8_t kind = 0, uint8_t bits = 14)
{
    RafInput in;
    in.layout = layout;
    in.flags = flags;
    in.width = w;
    in.height = h;
    in.kind = kind;
    in.bits = bits;
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
    const std::string dir = root + "/raw_raf";
    const uint16_t w = 32, h = 24;
    const QByteArray plain = plainSamples(scene(w, h, 16000));
    bool ok = true;
    // The &= does not short-circuit, so a failed seed is reported and the later ones are still
    // written; the exit code then becomes 1.
    ok &= write(dir, "bayer_plain", encodeRaf(raf(0x08, 0x08, w, h), plain));
    ok &= write(dir, "bayer_bare_samples_mm_exif", encodeRaf(raf(0x08, 0x80, w, h), plainSamples(scene(w, h, 16000), true)));
    ok &= write(dir, "bayer_crop_thumbnail", encodeRaf(raf(0x08, 0x28, w, h, 0x24), plain));
    ok &= write(dir, "staggered", encodeRaf(raf(0x00, 0x08, w, h, 0x14), plain));
    ok &= write(dir, "interleaved", encodeRaf(raf(0x80, 0x08, w, h, 0x24), plain));
    {
        // The plain samples go in twice, one copy after the other, where the seed before has them
        // once.
        RafInput in = raf(0x80, 0x18, w, h);
        in.header120 = 1;
        in.key = 1;  // the turned sensor
        ok &= write(dir, "interleaved_summed_turned", encodeRaf(in, plain + plain));
    }
    ok &= write(dir, "exr_packed", encodeRaf(raf(0x08, 0x0F, w, h), plain));
    ok &= write(dir, "exr_unpacked", encodeRaf(raf(0x08, 0x0D, w, h, 0x38), plain));
    // The limit 4096 keeps the samples within the 12 bits that both the packer and the RafInput
    // are given; the two must agree.
    ok &= write(dir, "packed12", encodeRaf(raf(0x08, 0x0B, w, h, 1, 12),
                                           toBytes(Enc::EncodePackedWords(scene(w, h, 4096), 12, false, false))));
    ok &= write(dir, "packed12_lsb", encodeRaf(raf(0x08, 0x09, w, h, 1, 12),
                                               toBytes(Enc::EncodePackedWords(scene(w, h, 4096), 12, true, false))));
    ok &= write(dir, "packed14", encodeRaf(raf(0x08, 0x08, w, h, 1, 14),
                                           toBytes(Enc::EncodePackedWords(scene(w, h, 16000), 14, false, false))));
    {
        // The remainder by 4000 stays under the 12-bit limit of 4096. At l = 2, bl = 1, p = 10 the
        // sample is 74 + 11 + 50 = 135.
        const Fuji::Compressed bayer = Fuji::EncodeImage(false, 12, 64, 40, 2, 2, {0, 1, 1, 2},
                                                         [](int l, int bl, int p) { return (l * 37 + bl * 11 + p * 5) % 4000; });
        ok &= write(dir, "bayer_compressed", encodeRaf(raf(0x08, 0x08, 64, 12, 2, 12), toBytes(bayer.data)));
        RafInput key = raf(0x08, 0x08, 64, 12, 2, 12);
        key.key = 2;  // margins for compressed data only
        ok &= write(dir, "bayer_compressed_key", encodeRaf(key, toBytes(bayer.data)));
    }
    {
        std::vector<unsigned char> pattern(36);
        // Cell i is computed from index 35 - i, so the pattern runs backwards. A remainder of 3
        // becomes 1, which leaves the colours 0, 1 and 2: the first four cells come out as 0, 1,
        // 2, 1.
        for (int i = 0; i < 36; ++i)
            pattern[size_t(i)] = (unsigned char)(((35 - i) * 5 + (35 - i) / 6) % 4 == 3 ? 1 : ((35 - i) * 5 + (35 - i) / 6) % 4);
        const Fuji::Compressed xtrans = Fuji::EncodeImage(true, 14, 72, 48, 2, 2, pattern,
                                                          [](int l, int bl, int p) { return 200 + (l * 97 + bl * 31 + p * 13) % 9000; });
        ok &= write(dir, "sixbysix_compressed", encodeRaf(raf(0x0C, 0x48, 72, 12, 2, 14), toBytes(xtrans.data)));
    }
    ok &= write(dir, "sixbysix_sixteen_codes", encodeRaf(raf(0x0C, 0x08, w, h), plain));
    ok &= write(dir, "bits_zero", encodeRaf(raf(0x08, 0x08, w, h, 0, 0), plain));
    // The input still states 32 x 24, but half of the sample bytes are gone.
    ok &= write(dir, "truncated_frame", encodeRaf(raf(0x08, 0x08, w, h), plain.left(plain.size() / 2)));
    return ok ? 0 : 1;
}
