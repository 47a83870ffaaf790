#pragma once
// The colour conversion bridge between the image model and the colour engine:
// row converters between two pixel formats with their profiles.
//
// GetProcessingCMM is the one entry through which the rest of the system gets
// a converter; GetXFormProcessing picks, for a valid transform, a converter
// made for its pair of format words or the generic one.

#include <QFlags>

#include "cmm/IccSignatures.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "cmm/eXForm_Flags.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {

// A converter for the transform's own format words: the engine's fast
// converter (cmm/cFastProcessing.h) when it serves the pair and the routine,
// else a static converter when one exists for the pair, else the generic
// converter. Null (with a critical
// message) for an invalid transform ("XForm not valid\n"), a word it cannot
// serve ("Pixel format not supported\n"), a word whose samples have no type
// ("Unsupported bytes size: %d\n") or a pair whose pixels the working form of
// the generic loop cannot hold ("Pixel format not supported\n").
SmartPtr<CMM::cProcessing> GetXFormProcessing(const CMM::cXForm::ptr_t& xform);

// The static converter whose pair of words is exactly the transform's input and
// output words, including the texture-tile pairs to 8-bit BGR and BGRA that
// GetXFormProcessing leaves to the generic converter; null when the family has
// no such member or the transform is invalid. For callers that need one of
// those members (texture tiles) and for comparing the members with the generic
// converter.
SmartPtr<CMM::cProcessing> GetStaticProcessing(const CMM::cXForm::ptr_t& xform);

// A converter from `input` with `inputProfile` to `output` with `outputProfile`
// (null profile: the registry's default of the format's colour space). Intent,
// proof intent and flags of -1 take the transform cache's defaults. Null when no
// colour conversion is needed (same space and same profile) or none can be made.
SmartPtr<CMM::cProcessing> GetProcessingCMM(const PixelFormat& input, CMM::cProfile::ptr_t inputProfile,
                                            const PixelFormat& output, CMM::cProfile::ptr_t outputProfile,
                                            CMM::icRenderingIntent intent = CMM::icRenderingIntent(-1),
                                            CMM::icRenderingIntent proofIntent = CMM::icRenderingIntent(-1),
                                            CMM::XFormFlags flags = CMM::XFormFlags(-1));

} // namespace DataStorage
} // namespace Ombri
