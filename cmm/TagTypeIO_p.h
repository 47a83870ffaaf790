#pragma once
// Readers and writers of the tag types other than the curves and LUTs (those are
// members of cGammaTable and cLUT). Internal to cmm/; Tag2ClassAction is the way
// in from outside.
//
// Each reader starts at the beginning of the tag (type signature first) and
// returns a new object, or null after logging why the tag cannot be read. `size`
// is the tag's size from the tag table. Each writer starts with the type
// signature and returns whether everything was written.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "cmm/CIEColor.h"
#include "cmm/Matrix33.h"
#include "cmm/sTagIO.h"

namespace Ombri {
namespace CMM {

// 'text', 'desc', 'mluc'.
QString* LoadTextTag(sTagIO& io, unsigned long size);
// The type follows from the profile version and the tag signature.
bool SaveTextTag(sTagIO& io, const QString& text);

// 'XYZ ': one XYZ number.
sCIEXYZ* LoadXYZTag(sTagIO& io, unsigned long size);
bool SaveXYZTag(sTagIO& io, const sCIEXYZ& xyz);

// 'sf32' holding a 3x3 matrix, row by row.
mat33real_t* LoadMatrixTag(sTagIO& io, unsigned long size);
bool SaveMatrixTag(sTagIO& io, const mat33real_t& m);

// 'chrm' with three channels.
sCIExyYTriple* LoadChromaticityTag(sTagIO& io, unsigned long size);
bool SaveChromaticityTag(sTagIO& io, const sCIExyYTriple& primaries);

// 'dtim' (UTC).
QDateTime* LoadDateTimeTag(sTagIO& io, unsigned long size);
bool SaveDateTimeTag(sTagIO& io, const QDateTime& dt);

// Any other tag, kept whole and byte for byte (type signature included).
QByteArray* LoadRawTag(sTagIO& io, unsigned long size);
bool SaveRawTag(sTagIO& io, const QByteArray& bytes);

} // namespace CMM
} // namespace Ombri
