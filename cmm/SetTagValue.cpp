/*
 * Stores typed values in a profile's tag map, whose objects are held as untyped pointers. Each
 * SetTagValue overload pairs its C++ type with a tag kind and passes both to Store, which checks
 * the signature before touching any object.
 */
#include "cmm/SetTagValue.h"

#include <QtGlobal>

#include <memory>

#include "cmm/Tag2ClassAction.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

namespace {

template <class T, class Assign>
void Store(cProfile& profile, icTagSignature signature, const T& value, eTagKind kind, Assign assign)
{
    // This check must precede the cast below: the map keeps no type, so the signature's kind is
    // the only evidence of what the pointer refers to.
    if (TagKindOf(signature) != kind)
        qFatal("Tag %X cannot hold a value of kind %d\n", static_cast<unsigned>(signature), static_cast<int>(kind));
    const auto it = profile.tags.find(signature);
    // An entry with a null object counts as absent. An existing object is changed in place, so
    // pointers to it stay valid.
    if (it != profile.tags.end() && it->second) {
        assign(*static_cast<T*>(it->second), value);
    } else {
        auto copy = std::make_unique<T>(value);
        profile.SetTag(signature, copy.release(), true);
    }
    // Runs after both branches, since the media points must be derived from the new value.
    if (signature == icSigMediaWhitePointTag || signature == icSigMediaBlackPointTag
        || signature == icSigChromaticAdaptationTag)
        profile.InitMemberTags(signature);
}

template <class T>
void Assign(T& target, const T& value)
{
    target = value;
}

} // namespace

void SetTagValue(cProfile& profile, icTagSignature signature, const QString& value)
{
    Store(profile, signature, value, TagKindText, Assign<QString>);
}

void SetTagValue(cProfile& profile, icTagSignature signature, const sCIEXYZ& value)
{
    Store(profile, signature, value, TagKindXYZ, Assign<sCIEXYZ>);
}

void SetTagValue(cProfile& profile, icTagSignature signature, const cGammaTable& value)
{
    Store(profile, signature, value, TagKindCurve, Assign<cGammaTable>);
}

void SetTagValue(cProfile& profile, icTagSignature signature, const sCIExyYTriple& value)
{
    Store(profile, signature, value, TagKindChromaticity, Assign<sCIExyYTriple>);
}

void SetTagValue(cProfile& profile, icTagSignature signature, const cLUT& value)
{
    Store(profile, signature, value, TagKindLUT, [](cLUT& target, const cLUT& source) {
        // The copy is completed before the target changes; after the swap the local holds the old
        // contents and releases them on return.
        cLUT copy(source);
        target.swap(copy);
    });
}

} // namespace CMM
} // namespace Ombri
