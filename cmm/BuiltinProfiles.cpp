/*
 * Builds profiles in memory: each creator starts from an empty cProfile, sets device class, colour
 * space and connection space, and stores the tags through SetTagValue. CreateRGB is also the base
 * for the sRGB, XYZ and Lab creators, which call it first and then replace the texts, and for XYZ
 * and Lab the header fields, so their changes must come after that call. The gray creator fills
 * its own profile, and the CMYK one loads a profile from a path and adds missing texts. A null
 * result means that the colour matrix could not be built or the load failed.
 */
#include "cmm/BuiltinProfiles.h"

#include "cmm/ChromaticAdaptation.h"
#include "cmm/IccSignatures.h"
#include "cmm/Matrix33.h"
#include "cmm/SetTagValue.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

// The notice of every profile the engine creates.
const char kNotice[] = "No copyright, use freely. Built by OMBRI.";

// The short name of the white point followed by a space, or nothing.
QString WhitePointLabel(const sCIExyY* whitePoint)
{
    if (!whitePoint)
        return QString();
    const QString name = ShortIdentifyWhitePoint(*whitePoint);
    // The space belongs to the label, so the caller's pattern needs none: with the name D65, "RGB
    // %1virtual profile" becomes "RGB D65 virtual profile", and without a name it becomes "RGB
    // virtual profile".
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

// A LUT without grid that passes its three inputs through unchanged.
cLUT IdentityLut()
{
    return cLUT(0, 3, 3, false);
}

} // namespace

// Each pointer may be null, and the tags that depend on it are then left out. The colorants need
// both the white point and the primaries; with primaries alone just the chromaticity tag is
// written. A non-null curves must point to three tables in the order red, green, blue.
SmartPtr<cProfile> cProfile::CreateRGB(const sCIExyY* whitePoint, const sCIExyYTriple* primaries, const cGammaTable* curves)
{
    SmartPtr<cProfile> profile(new cProfile);
    profile->deviceClass = icSigDisplayClass;
    profile->colorSpace = icSigRgbData;
    profile->pcs = icSigXYZData;
    SetTagValue(*profile, icSigProfileDescriptionTag,
                QStringLiteral("RGB %1virtual profile").arg(WhitePointLabel(whitePoint)));
    SetTagValue(*profile, icSigDeviceModelDescTag, QStringLiteral("RGB built-in"));
    SetTagValue(*profile, icSigCopyrightTag, QString::fromLatin1(kNotice));

    if (whitePoint) {
        sCIEXYZ white;
        white.Set(*whitePoint);
        // The media white is stored unadapted and with the caller's luminance, while the colorants
        // below are carried to D50 and use a luminance of 1.
        SetTagValue(*profile, icSigMediaWhitePointTag, white);
        if (primaries) {
            // The matrix maps RGB white to Y = 1, so the white it is adapted from
            // has Y = 1 as well, whatever luminance the caller's white carries.
            const sCIExyY unitWhite(whitePoint->x, whitePoint->y, 1.0f);
            mat33real_t m;
            // The profile is dropped as a whole on failure, so no caller gets an RGB profile that
            // was given primaries but lacks its colorants.
            if (!BuildRGB2XYZ_TransferMatrix(m, unitWhite, *primaries))
                return SmartPtr<cProfile>();
            AdaptMatrixToD50(m, unitWhite); // unchanged when the adaptation fails
            const icTagSignature colorants[3] = {icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag};
            // Column j of the matrix is the XYZ of colorant j: j = 1 takes m[0][1], m[1][1] and
            // m[2][1] as the X, Y and Z of green.
            for (int j = 0; j < 3; ++j)
                SetTagValue(*profile, colorants[j], sCIEXYZ(m.m[0][j], m.m[1][j], m.m[2][j]));
        }
    }
    if (curves) {
        SetTagValue(*profile, icSigRedTRCTag, curves[0]);
        SetTagValue(*profile, icSigGreenTRCTag, curves[1]);
        SetTagValue(*profile, icSigBlueTRCTag, curves[2]);
    }
    if (primaries)
        SetTagValue(*profile, icSigChromaticityTag, *primaries);
    return profile;
}

SmartPtr<cProfile> cProfile::Create_sRGB()
{
    sCIExyY white;
    // The result can be ignored because 6504 lies within the accepted range of 4000 to 25000.
    white.SetWhitePointFromTemp(6504);
    sCIExyYTriple primaries;
    primaries.Red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.Green = sCIExyY(0.30f, 0.60f, 1.0f);
    primaries.Blue = sCIExyY(0.15f, 0.06f, 1.0f);

    // IEC 61966-2-1, with a and b one unit in the last place above the floats
    // nearest to 1/1.055 and 0.055/1.055 (bit patterns 0x3F72A76F, 0x3D55891A).
    const float params[5] = {2.4f, 0.94786733f, 0.052132703f, 0.07739938f, 0.04045f};
    cGammaTable curves[3];
    // The parameters are the exponent, a, b, the slope of the linear part (1/12.92) and the input
    // where the two parts meet. All three channels share this curve, but CreateRGB reads an array
    // of three, hence the copies.
    curves[0].Build(1024, 4, params);
    curves[1] = curves[0];
    curves[2] = curves[0];

    SmartPtr<cProfile> profile = cProfile::CreateRGB(&white, &primaries, curves);
    if (!profile)
        return profile;
    SetTagValue(*profile, icSigProfileDescriptionTag, QStringLiteral("sRGB IEC61966-2.1"));
    SetTagValue(*profile, icSigDeviceModelDescTag, QStringLiteral("sRGB built-in"));
    return profile;
}

SmartPtr<cProfile> cProfile::CreateXYZ()
{
    sCIExyY white;
    white.Set(sCIEXYZ::D50());
    // Without primaries and curves CreateRGB writes just the texts and the white point, so no
    // matrix or tone curve tag is left to contradict the identity LUTs.
    SmartPtr<cProfile> profile = cProfile::CreateRGB(&white, nullptr, nullptr);
    if (!profile)
        return profile;
    // Replaces the RGB display header set by CreateRGB. Colour space and connection space must be
    // equal for an identity LUT to be correct.
    profile->deviceClass = icSigAbstractClass;
    profile->colorSpace = icSigXYZData;
    profile->pcs = icSigXYZData;
    SetTagValue(*profile, icSigProfileDescriptionTag, QStringLiteral("XYZ identity"));
    SetTagValue(*profile, icSigDeviceModelDescTag, QStringLiteral("XYZ built-in"));
    const cLUT identity = IdentityLut();
    SetTagValue(*profile, icSigAToB0Tag, identity);
    SetTagValue(*profile, icSigBToA0Tag, identity);
    SetTagValue(*profile, icSigPreview0Tag, identity);
    return profile;
}

// A null white point is allowed: the profile then has no media white tag and its description names
// none.
SmartPtr<cProfile> cProfile::CreateLab(const sCIExyY* whitePoint)
{
    SmartPtr<cProfile> profile = cProfile::CreateRGB(whitePoint, nullptr, nullptr);
    if (!profile)
        return profile;
    profile->deviceClass = icSigAbstractClass;
    profile->colorSpace = icSigLabData;
    profile->pcs = icSigLabData;
    SetTagValue(*profile, icSigProfileDescriptionTag,
                QStringLiteral("Lab %1identity").arg(WhitePointLabel(whitePoint)));
    SetTagValue(*profile, icSigDeviceModelDescTag, QStringLiteral("Lab built-in"));
    const cLUT identity = IdentityLut();
    SetTagValue(*profile, icSigAToB0Tag, identity);
    SetTagValue(*profile, icSigBToA0Tag, identity);
    return profile;
}

// Either pointer may be null; the white point tag or the gray curve is then omitted and the
// profile is still returned.
SmartPtr<cProfile> cProfile::CreateGray(const sCIExyY* whitePoint, const cGammaTable* curve)
{
    SmartPtr<cProfile> profile(new cProfile);
    profile->deviceClass = icSigDisplayClass;
    profile->colorSpace = icSigGrayData;
    profile->pcs = icSigXYZData;
    SetTagValue(*profile, icSigProfileDescriptionTag,
                QStringLiteral("Gray %1virtual profile").arg(WhitePointLabel(whitePoint)));
    SetTagValue(*profile, icSigDeviceModelDescTag, QStringLiteral("Gray built-in"));
    if (whitePoint) {
        sCIEXYZ white;
        white.Set(*whitePoint);
        SetTagValue(*profile, icSigMediaWhitePointTag, white);
    }
    if (curve)
        SetTagValue(*profile, icSigGrayTRCTag, *curve);
    return profile;
}

SmartPtr<cProfile> cProfile::Create_CMYK(const QString& path)
{
    SmartPtr<cProfile> profile(new cProfile);
    if (!profile->Load(path))
        return SmartPtr<cProfile>();
    // The cast relies on this tag being held as a QString. A missing or empty description is
    // replaced, whereas the model text below is added only if the tag is absent, so an empty one
    // stays.
    const auto* description = static_cast<const QString*>(profile->Tag(icSigProfileDescriptionTag));
    if (!description || description->isEmpty())
        SetTagValue(*profile, icSigProfileDescriptionTag, QStringLiteral("CMYK virtual profile"));
    if (!profile->HasTag(icSigDeviceModelDescTag))
        SetTagValue(*profile, icSigDeviceModelDescTag, QStringLiteral("CMYK built-in"));
    return profile;
}

} // namespace CMM
} // namespace Ombri
