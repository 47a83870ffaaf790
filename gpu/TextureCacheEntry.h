#pragma once
// The channels of one pyramid turned into display texels of one texture
// format: the choice of format, the colour transform to the display profile
// (with a converted copy of the pyramid that is refreshed where the source
// changed), hidden channels, alpha and palettes. Shared by every grid that
// shows the same pyramid with the same colour channels. GUI thread only.

#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/planes/DataPalette.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PyramidPP.h"
#include "gpu/TexFormat.h"
#include "gpu/TextureGrid.h"

namespace Ombri {
namespace GPU {

struct cTextureGrid::sCacheEntry : public RefCounted<MultiThreadedLocks> {
    enum Mode : unsigned { Direct = 0, Converted = 1, Palette = 2 };

    sCacheEntry(const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& displayed,
                const SmartPtr<CMM::cProfile>& displayProfile);
    ~sCacheEntry() override;

    // Decides formats, transform and mode for the displayed colour channels.
    void InitData(int transaction, const DataStorage::ChannelSet& displayed,
                  const SmartPtr<CMM::cProfile>& displayProfile);
    // Texels of a level rectangle (inside the level) in the texel format, rows
    // `pitch` bytes apart, written at `dst` (caller-owned, at least rect height
    // rows of rect width texels). Every byte of those texels is written.
    // False only for NoFormat.
    bool GetData(int level, const Detail::RectT<int>& rect, void* dst, unsigned pitch);
    // In the converted mode, marks the pyramid's changed region out of date,
    // once per transaction.
    void SourcePartialDirty(int transaction);

    const DataStorage::DataPyramid* pyramid;
    DataStorage::ChannelSet displayed;
    eTexFormat textureFormat = NoFormat;
    DataStorage::PixelFormat texelFormat;
    unsigned inputWord = 0;
    unsigned outputWord = 0;
    SmartPtr<CMM::cXForm> transform;
    SmartPtr<CMM::cProcessing> processor;
    DataStorage::PixelFormat sourceFormat;
    DataStorage::PixelFormat processorFormat;
    unsigned mode = Direct;
    int transaction = 0;
    DataStorage::PyramidPP converted;
    DataStorage::DataPalette palette;
    bool paletteRefresh = false;
    bool hiddenRGB = false;
    // The display profile the entry was set up for: another profile object
    // needs another transform.
    SmartPtr<CMM::cProfile> displayProfile;

private:
    void unsupported();
    void convertDirty(int level, const Detail::RectT<int>& rect);
    void readDirect(int level, const Detail::RectT<int>& rect, unsigned char* dst, unsigned pitch);
};

// The row converter for a texture transform, by its input word; null for an
// input colour space other than Gray, RGB, CMYK and Lab.
SmartPtr<CMM::cProcessing> GetXFormForTextures(const SmartPtr<CMM::cXForm>& transform);

} // namespace GPU
} // namespace Ombri
