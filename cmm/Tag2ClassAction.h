#pragma once
// The tag table of the engine: which in-memory object each tag signature gets,
// and the actions that free, load and save those objects.
//
//   kind          signatures                                   object
//   text          desc cprt dmnd dmdd vued targ                QString
//   XYZ           wtpt bkpt rXYZ gXYZ bXYZ                     sCIEXYZ
//   matrix        chad                                         mat33real_t (row by row)
//   curve         rTRC gTRC bTRC kTRC                          cGammaTable
//   LUT           A2B0-2 B2A0-2 gamt pre0-2                    cLUT
//   chromaticity  chrm                                         sCIExyYTriple
//   date          calt                                         QDateTime
//   raw           every other signature                        QByteArray (the whole tag)
//
// The kind follows from the signature alone; the type signature inside a tag only
// chooses the reader within the kind. Objects are created with new and freed by
// the free action.

#include "cmm/IccSignatures.h"
#include "cmm/sTagIO.h"

namespace Ombri {
namespace CMM {

enum eTagKind {
    TagKindRaw = 0,
    TagKindText,
    TagKindXYZ,
    TagKindMatrix,
    TagKindCurve,
    TagKindLUT,
    TagKindChromaticity,
    TagKindDate,
};

eTagKind TagKindOf(icTagSignature signature);

// Free: `object` is the tag object; the result is null.
// Load: `object` is the sTagIO and `size` the tag's size from the tag table; the
//       result is the new object, or null when the tag cannot be read.
// Save: `object` is the sTagIO, whose `data` is the tag object; the result is
//       that object, or null when writing failed.
void* Tag2ClassAction(icTagSignature signature, eTagAction action, void* object, unsigned long size);

} // namespace CMM
} // namespace Ombri
