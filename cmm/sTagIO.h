#pragma once
// The context handed to the load and save actions of a profile tag.

#include <cstdint>

#include "cmm/IccSignatures.h"

class QDataStream;

namespace Ombri {
namespace CMM {

class cProfile;

// Actions of Tag2ClassAction.
enum eTagAction {
    TagFree = 1,
    TagLoad = 2,
    TagSave = 3,
};

struct sTagIO {
    // The profile being loaded or saved; the writers read its `version`, the LUT
    // readers also its `colorSpace` and `pcs`.
    const cProfile* profile = nullptr;
    // Big-endian stream positioned at the start of the tag. While loading, the
    // stream's device holds the tag's bytes and nothing else, so a reader can
    // never reach another tag's data, and what remains on the device is what
    // remains of the tag.
    QDataStream* stream = nullptr;
    icTagSignature signature = 0;
    // Position of the tag's first byte on the stream's device; offsets inside
    // version 4 LUT tags count from here.
    uint32_t offset = 0;
    // For a save, the tag object to write; null for a load.
    const void* data = nullptr;
};

} // namespace CMM
} // namespace Ombri
