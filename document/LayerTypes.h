#pragma once
// Enumerations of the layer tree: kinds, state bits, locks, insertion modes,
// transform strategy flags and thumbnail kinds.

#include <QFlags>

namespace Ombri {
namespace Document {

enum eLayerType { ltGroup = 0, ltRaster = 1, ltText = 3, ltAdjust = 4, ltShapes = 5 };

enum eLayerState : unsigned {
    lsVisible = 0x1,
    lsDefaultBit1 = 0x2,
    lsEffectsOff = 0x4,
    lsMaskBoundsEmpty = 0x8,
    lsMaskBoundsStale = 0x10,
    lsMaskNeedsValidation = 0x20,
    lsBoundsEmpty = 0x40,
    lsBoundsStale = 0x80,
    lsContentNeedsValidation = 0x100,
};
Q_DECLARE_FLAGS(LayerState, eLayerState)
constexpr unsigned kNewLayerState = 363;

enum eLayerLocks : unsigned { llAllLayerData = 16 };
Q_DECLARE_FLAGS(LayerLocks, eLayerLocks)

enum eInsertMode { imAbove = 1, imBelow = 2 };

// Flags of the move and transform operations.
enum eXFormStrategy : unsigned {
    xfClipToDocument = 0x1,
    xfDeferredOrFast = 0x2,   // without flag 1: a deferred move; in transforms, nearest or bilinear
    xfBilinear = 0x800,       // with flag 2: bilinear instead of nearest
};
Q_DECLARE_FLAGS(XFormStrategy, eXFormStrategy)

// The resampling method a transform takes from its flags: 0 nearest, 1 bilinear, 2 bicubic.
inline int ResampleMethod(XFormStrategy flags)
{
    if (!(flags & xfDeferredOrFast))
        return 2;
    return (flags & xfBilinear) ? 1 : 0;
}
// Whether a move only changes the offset and leaves the storage to the validation.
inline bool IsDeferredMove(XFormStrategy flags) { return (unsigned(flags) & 3u) == 2u; }

enum eThumbnailType { ttLayer = 0, ttMask = 1, ttSelection = 2 };

} // namespace Document
} // namespace Ombri

Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::Document::LayerState)
Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::Document::LayerLocks)
Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::Document::XFormStrategy)
