#pragma once
// The per-tile passes of the post-processing: the table pass (one lookup per
// colour sample, CMYK inks looked up as lightness) and the saturation pass
// (HSL for RGB, chroma for Lab, through Lab for CMYK).
//
// Buffers: `buffer` holds the tile's colour channels as interleaved pixels
// laid out by `format` (ascending channel ids, no alpha), rows packed without
// padding, in the plane's sample type; the routine changes it in place. `lab`
// holds room for the tile as Lab pixels (three samples of the same type) and
// is used only for the saturation of CMYK tiles. The caller owns both.
//
// Stores round to nearest with ties to even and saturate; float samples read
// as 0 when NaN or -inf and 1 when +inf, and are clamped to 0..1 before they
// become a table index.

#include <array>
#include <cstdint>
#include <vector>

#include "cmm/cProcessing.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/PixelFormat.h"
#include "modes/postfilter/ValueTable.h"

namespace Ombri {
namespace DataStorage {
class BaseProgressData;
}
namespace GUI {
namespace PostFilter {

// What the tile routines read of the worker, fixed for one run.
struct TileContext {
    const s_valueTable* table = nullptr;
    // The table number of each entry of the tile's format (kNoTable: left
    // unchanged), in entry order.
    std::vector<int> channelTables;
    DataStorage::ColorSpace colorSpace = DataStorage::ColorSpace::None;
    bool isCmyk = false;
    bool hasSaturation = false;
    // The plane's colour channels to Lab of the same sample type and back;
    // needed only for the saturation of CMYK tiles.
    SmartPtr<CMM::cProcessing> toLab;
    SmartPtr<CMM::cProcessing> fromLab;

    // Fills the per-entry table numbers from the table for a format.
    void bindFormat(const DataStorage::PixelFormat& format);
};

void ProcessTileU8(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab,
                   const DataStorage::PixelFormat& format, const DataStorage::BaseProgressData* progress);
void ProcessTileU16(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab,
                    const DataStorage::PixelFormat& format, const DataStorage::BaseProgressData* progress);
void ProcessTileFloat(const TileContext& ctx, const RectT<int>& tile, uint8_t* buffer, uint8_t* lab,
                      const DataStorage::PixelFormat& format, const DataStorage::BaseProgressData* progress);

// The byte tables of the 8-bit table pass, one per entry of a format of
// `count` entries, the inversion of CMYK inks folded in; an entry without a
// table is marked inactive (left unchanged).
void BuildLutsU8(const TileContext& ctx, int count, std::vector<std::array<uint8_t, 256>>& luts,
                 std::vector<bool>& active);

// The lookups of the table pass for one sample, without inversion.
uint8_t lookupU8(const std::vector<float>& table, uint8_t x);
uint16_t lookupU16(const std::vector<float>& table, uint16_t x);
float lookupFloat(const std::vector<float>& table, float x);

// The neutral a and b of the image model's Lab encodings.
constexpr int kLabCentreU8 = 128;
constexpr int kLabCentreU16 = 0x8080;
constexpr float kLabCentreFloat = 128.0f / 255.0f;

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
