#pragma once
// Storing a tag of a profile by value: the value is copied into a new object when
// the signature has no tag yet, and assigned to the existing object otherwise.
// Setting 'wtpt', 'bkpt' or 'chad' refreshes the profile's media points.
//
// The value's type must be the one the signature's kind holds (see
// Tag2ClassAction): a text for 'desc', an sCIEXYZ for 'wtpt', a curve for 'rTRC'
// and so on. Any other pairing is a programming error and fatal, since the
// profile would later free the object as the wrong type.

#include <QString>

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"

namespace Ombri {
namespace CMM {

class cGammaTable;
class cLUT;
class cProfile;

void SetTagValue(cProfile& profile, icTagSignature signature, const QString& value);
void SetTagValue(cProfile& profile, icTagSignature signature, const sCIEXYZ& value);
void SetTagValue(cProfile& profile, icTagSignature signature, const cGammaTable& value);
void SetTagValue(cProfile& profile, icTagSignature signature, const sCIExyYTriple& value);
void SetTagValue(cProfile& profile, icTagSignature signature, const cLUT& value);

} // namespace CMM
} // namespace Ombri
