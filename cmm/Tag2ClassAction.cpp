/*
 * Maps a tag signature to a kind, and the kind to the C++ type and the load and save functions for
 * it. Tag2ClassAction picks the type, and Run carries out the requested action with it. Because
 * free, load and save all go through TagKindOf, an object is deleted as the same type it was
 * created as.
 */
#include "cmm/Tag2ClassAction.h"

#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "cmm/CIEColor.h"
#include "cmm/Matrix33.h"
#include "cmm/TagStream_p.h"
#include "cmm/TagTypeIO_p.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"

namespace Ombri {
namespace CMM {

namespace {

// The unique_ptr frees the half-loaded curve on failure; on success ownership passes to the
// caller.
cGammaTable* LoadCurveTag(sTagIO& io)
{
    auto curve = std::make_unique<cGammaTable>();
    if (!curve->Load(io))
        return nullptr;
    return curve.release();
}

// A LUT that is not complete after loading (a grid of 2 or more than 8 inputs,
// too many channels) cannot be evaluated: the tag fails.
cLUT* LoadLutTag(sTagIO& io)
{
    auto lut = std::make_unique<cLUT>();
    if (!lut->Load(io))
        return nullptr;
    // Has to come before the completeness test, which judges whether the loaded tables can be
    // evaluated.
    lut->CalcEvaluators();
    if (!lut->IsComplete()) {
        // The failure is recorded on the stream as well as reported by the null result.
        MarkCorrupt(*io.stream);
        qCritical("Unusable LUT in tag %X: %d inputs, %d outputs.\n", static_cast<unsigned>(io.signature),
                  int(lut->inputCount), int(lut->outputCount));
        return nullptr;
    }
    return lut.release();
}

// The meaning of `object` depends on the action: the tag object itself for free, an sTagIO for
// load and save. T must be the type the object was created with, or the delete and the save cast
// would be wrong.
template <class T, class Loader>
void* Run(eTagAction action, void* object, unsigned long size, Loader load,
          bool (*save)(sTagIO&, const T&))
{
    switch (action) {
    case TagFree:
        delete static_cast<T*>(object);
        return nullptr;
    case TagLoad:
        return load(*static_cast<sTagIO*>(object), size);
    case TagSave: {
        sTagIO& io = *static_cast<sTagIO*>(object);
        // A missing tag object counts as a failed save, so `save` can take a reference.
        if (!io.data || !save(io, *static_cast<const T*>(io.data)))
            return nullptr;
        // The cast only fits the void* return type; callers get back their own pointer as the sign
        // of success, not a new object.
        return const_cast<void*>(io.data);
    }
    }
    return nullptr;
}

// Run takes a pointer to a free function, so the member Save needs this wrapper, as does the one
// for LUTs.
bool SaveCurve(sTagIO& io, const cGammaTable& curve)
{
    return curve.Save(io);
}

bool SaveLut(sTagIO& io, const cLUT& lut)
{
    return lut.Save(io);
}

} // namespace

// Changing a signature's kind here also changes how its objects are freed and which SetTagValue
// overload accepts it.
eTagKind TagKindOf(icTagSignature signature)
{
    switch (signature) {
    case icSigProfileDescriptionTag:
    case icSigCopyrightTag:
    case icSigDeviceMfgDescTag:
    case icSigDeviceModelDescTag:
    case icSigViewingCondDescTag:
    case icSigCharTargetTag:
        return TagKindText;
    case icSigMediaWhitePointTag:
    case icSigMediaBlackPointTag:
    case icSigRedColorantTag:
    case icSigGreenColorantTag:
    case icSigBlueColorantTag:
        return TagKindXYZ;
    case icSigChromaticAdaptationTag:
        return TagKindMatrix;
    case icSigRedTRCTag:
    case icSigGreenTRCTag:
    case icSigBlueTRCTag:
    case icSigGrayTRCTag:
        return TagKindCurve;
    case icSigAToB0Tag:
    case icSigAToB1Tag:
    case icSigAToB2Tag:
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigGamutTag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
        return TagKindLUT;
    case icSigChromaticityTag:
        return TagKindChromaticity;
    case icSigCalibrationDateTimeTag:
        return TagKindDate;
    default:
        // Unlisted signatures are not an error: their tags are kept as bytes, so they can be
        // written back.
        return TagKindRaw;
    }
}

void* Tag2ClassAction(icTagSignature signature, eTagAction action, void* object, unsigned long size)
{
    // Makes freeing an absent tag a no-op, and keeps load and save from dereferencing a null
    // sTagIO.
    if (!object)
        return nullptr;
    // There is no default case, so compilers can warn when a new kind is not handled here.
    switch (TagKindOf(signature)) {
    case TagKindText:
        return Run<QString>(action, object, size, LoadTextTag, SaveTextTag);
    case TagKindXYZ:
        return Run<sCIEXYZ>(action, object, size, LoadXYZTag, SaveXYZTag);
    case TagKindMatrix:
        return Run<mat33real_t>(action, object, size, LoadMatrixTag, SaveMatrixTag);
    case TagKindCurve:
        // The lambda drops the size, because the curve's Load takes only the sTagIO; the LUT case
        // does the same.
        return Run<cGammaTable>(action, object, size, [](sTagIO& io, unsigned long) { return LoadCurveTag(io); },
                                SaveCurve);
    case TagKindLUT:
        return Run<cLUT>(action, object, size, [](sTagIO& io, unsigned long) { return LoadLutTag(io); },
                         SaveLut);
    case TagKindChromaticity:
        return Run<sCIExyYTriple>(action, object, size, LoadChromaticityTag, SaveChromaticityTag);
    case TagKindDate:
        return Run<QDateTime>(action, object, size, LoadDateTimeTag, SaveDateTimeTag);
    case TagKindRaw:
        return Run<QByteArray>(action, object, size, LoadRawTag, SaveRawTag);
    }
    return nullptr;
}

} // namespace CMM
} // namespace Ombri
