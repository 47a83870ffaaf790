/*
 * Blends one plane onto another through a coverage channel and looks up the translated texts of
 * the blend modes. A combiner keeps its mode and the matching function pointer as a pair; Apply
 * calls that pointer, and the template instance behind it forwards to the shared compose. There
 * the coverage, the bottom alpha and both operations are prepared first, then the colour channels
 * are written, and the alpha comes last. The property panel is obtained through a process-wide
 * factory object that has to be registered before a panel can be made.
 */
#include "document/LayerCombiner.h"
#include "document/PropertyUIFactory.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/CombinerOps_p.h"

namespace Ombri {
namespace Document {

using namespace DataStorage;

namespace {

// ---------------------------------------------------------------------------
// Compositing

// The coverage when the caller gives none: full scale wherever the region can
// reach, in the source's colour type.
SmartPtr<DataChannel> fullCoverage(const Ombri::Detail::tRegion<int>& region, const PointT<int>& at, int type)
{
    // Only the right and bottom edges matter, because the channel starts at `at`: a region
    // reaching x = 300 with `at.x` = 50 needs a width of 250. The difference is taken in 64 bits,
    // since subtracting a negative offset can exceed the int range.
    const RectT<int>& b = region.bounds();
    const std::int64_t w = std::max<std::int64_t>(0, std::int64_t(b.right) - at.x);
    const std::int64_t h = std::max<std::int64_t>(0, std::int64_t(b.bottom) - at.y);
    // A region that ends left of or above `at` has nothing to cover. The null result makes compose
    // return without writing.
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX)
        return SmartPtr<DataChannel>();
    const SizeT<int> size(static_cast<int>(w), static_cast<int>(h));
    return CombinerOps::opaqueChannel(size, type, RectT<int>(size));
}

// Every mode but Pass Through. Every operation is built before the first write,
// so a refused sample type leaves the destination as it was; a channel that the
// source or the destination lacks is left alone.
void compose(int mode, PixelPlane& d, const Ombri::Detail::tRegion<int>& region, const PixelPlane& s,
             const PointT<int>& offset, const ChannelSet& channels, const DataChannel* coverage, bool coverageAtOffset,
             float opacity)
{
    if (region.isEmpty())
        return;
    // Dissolve takes its own path: its colour operation gets neither the opacity nor the bottom
    // alpha, and its alpha step runs at 1, so `opacity` has no influence on the result in this
    // mode.
    const bool dissolve = mode == LayerCombiner::Dissolve;
    // With an offset of (10, 20), the destination pixel (15, 25) reads coverage pixel (5, 5) when
    // the coverage moves with the source, and (15, 25) when it does not.
    const PointT<int> coverageOffset = coverageAtOffset ? offset : PointT<int>();
    const int dType = d.colorChannelType();
    const int sType = s.colorChannelType();

    // Owns a coverage made here until the function ends; `coverage` is then only a raw pointer to
    // it.
    SmartPtr<DataChannel> coverageHolder;
    if (!coverage) {
        coverageHolder = fullCoverage(region, coverageOffset, sType);
        coverage = coverageHolder.get();
        if (!coverage)
            return;
    }
    // Read after the default is filled in, so the operations below are built for the channel that
    // is really used.
    const int mType = coverage->type();

    SmartPtr<BaseDataProcessing> colourOp;
    if (dissolve) {
        colourOp = GetDataProcessing_copy_not_zero(dType, sType, mType);
    } else {
        const bool cmyk = d.channelSet(cfAll).incompleteColorSpace() == ColorSpace::CMYK;
        // The five types stand in the order of the arguments in the blend call below: result,
        // bottom, bottom alpha, source, coverage. The bottom alpha is declared as `dType`, which
        // is why it is converted further down when its own type differs.
        colourOp = CombinerOps::makeBlend(mode, cmyk, dType, dType, dType, sType, mType, opacity);
    }
    if (!colourOp)
        return;
    // The bottom alpha from before this call. A destination without Alpha is an
    // opaque bottom and gets no alpha union.
    const DataChannel* bottomAlpha = d.channelReadOnly(Channel::Alpha);
    // Decided before `bottomAlpha` is redirected: further down the pointer is also set for a
    // destination without Alpha, so it can no longer tell whether there is an alpha to update.
    const bool unionAlpha = bottomAlpha && channels.contains(Channel::Alpha);
    SmartPtr<DataChannel> alphaHolder;
    if (!dissolve) {
        // The blend needs a bottom alpha in the colour type: the existing channel, converted if
        // necessary, or an opaque one covering the region's bounds.
        if (bottomAlpha)
            bottomAlpha = CombinerOps::asType(bottomAlpha, dType, alphaHolder);
        else
            alphaHolder = CombinerOps::opaqueChannel(d.size, dType, region.bounds());
        // A filled holder means a channel was converted or created for this call; otherwise the
        // plane's own channel stays in use.
        if (alphaHolder)
            bottomAlpha = alphaHolder.get();
        if (!bottomAlpha)
            return;
    }

    // The union runs in the destination alpha's own sample type, which may differ from that of its
    // colour channels.
    SmartPtr<BaseDataProcessing> alphaOp;
    if (unionAlpha) {
        const int aType = d.channelType(Channel::Alpha);
        alphaOp = GetDataProcessing_alpha_blend(aType, aType, mType);
        // Leaving here, before the colour loop, keeps colour and alpha in step: neither is changed
        // when the alpha operation cannot be had.
        if (!alphaOp)
            return;
        alphaOp->setParameter(dissolve ? 1.0f : opacity);
    }

    const DataProcessingArgument top(*coverage, coverageOffset);
    for (Channel id : channels.filter(cfColor)) {
        const DataChannel* src = s.channelReadOnly(id);
        // One colour operation serves the whole loop and was built for a single pair of types, so
        // a channel whose type deviates from its plane's colour type is skipped, just like a
        // missing one.
        if (!src || !d.hasChannel(id) || src->type() != sType || d.channelType(id) != dType)
            continue;
        DataChannel* dst = d.channelReadWrite(id);
        // The blend works in place: `dst` is both the bottom input and the result. Dissolve does
        // not list it as an input, so pixels it does not write keep their value.
        DataProcessingResult result(*dst, region);
        if (dissolve)
            DataProcessing(*colourOp, result, DataProcessingArgument(*src, offset), top);
        else
            DataProcessing(*colourOp, result, DataProcessingArgument(*dst), DataProcessingArgument(*bottomAlpha),
                           DataProcessingArgument(*src, offset), top);
    }
    // The alpha last: every colour above used the alpha from before the call.
    if (alphaOp) {
        DataChannel* alpha = d.channelReadWrite(Channel::Alpha);
        DataProcessingResult result(*alpha, region);
        DataProcessing(*alphaOp, result, DataProcessingArgument(*alpha), top);
    }
}

// Turns a mode into a plain function with the CombinerFunction signature, so that a combiner can
// store one pointer instead of choosing the mode at every Apply.
template <int Mode>
void combinerFunction(PixelPlane& d, const Ombri::Detail::tRegion<int>& region, const PixelPlane& s,
                      const PointT<int>& offset, const ChannelSet& channels, const DataChannel* coverage,
                      bool coverageAtOffset, float opacity)
{
    compose(Mode, d, region, s, offset, channels, coverage, coverageAtOffset, opacity);
}

// Null is returned for Pass Through alone, and Apply relies on that to do nothing.
LayerCombiner::CombinerFunction functionOf(int mode)
{
    switch (mode) {
    case LayerCombiner::PassThrough: return nullptr;
    case LayerCombiner::Dissolve: return &combinerFunction<LayerCombiner::Dissolve>;
    case LayerCombiner::Darken: return &combinerFunction<LayerCombiner::Darken>;
    case LayerCombiner::Multiply: return &combinerFunction<LayerCombiner::Multiply>;
    case LayerCombiner::ColorBurn: return &combinerFunction<LayerCombiner::ColorBurn>;
    case LayerCombiner::Lighten: return &combinerFunction<LayerCombiner::Lighten>;
    case LayerCombiner::Screen: return &combinerFunction<LayerCombiner::Screen>;
    case LayerCombiner::ColorDodge: return &combinerFunction<LayerCombiner::ColorDodge>;
    case LayerCombiner::LinearDodge: return &combinerFunction<LayerCombiner::LinearDodge>;
    case LayerCombiner::Overlay: return &combinerFunction<LayerCombiner::Overlay>;
    case LayerCombiner::SoftLight: return &combinerFunction<LayerCombiner::SoftLight>;
    case LayerCombiner::HardLight: return &combinerFunction<LayerCombiner::HardLight>;
    case LayerCombiner::Difference: return &combinerFunction<LayerCombiner::Difference>;
    case LayerCombiner::Exclusion: return &combinerFunction<LayerCombiner::Exclusion>;
    case LayerCombiner::Subtract: return &combinerFunction<LayerCombiner::Subtract>;
    case LayerCombiner::Divide: return &combinerFunction<LayerCombiner::Divide>;
    // Normal has no case of its own and arrives here too. For an unlisted value such as 99,
    // compose is given Normal, while the combiner still reports 99 as its mode.
    default: return &combinerFunction<LayerCombiner::Normal>;
    }
}

// ---------------------------------------------------------------------------
// The mode table

struct ModeText {
    LayerCombiner::eMode mode;
    const char* name;
    // A key rather than readable text: without an installed translation, Qt returns the key
    // itself.
    const char* hint;
};

// The macro only marks the texts for extraction; the lookup happens in ModeName and ModeHint,
// whose context must stay "Combiners" like here. A new mode needs an entry in this table and a
// case in functionOf, or it has no name and composites as Normal.
const ModeText kModes[] = {
    {LayerCombiner::PassThrough,
     QT_TRANSLATE_NOOP("Combiners", "Pass Through"), QT_TRANSLATE_NOOP("Combiners", "HINT_PassThrough")},
    {LayerCombiner::Normal,
     QT_TRANSLATE_NOOP("Combiners", "Normal"), QT_TRANSLATE_NOOP("Combiners", "HINT_Normal")},
    {LayerCombiner::Dissolve,
     QT_TRANSLATE_NOOP("Combiners", "Dissolve"), QT_TRANSLATE_NOOP("Combiners", "HINT_Dissolve")},
    {LayerCombiner::Darken,
     QT_TRANSLATE_NOOP("Combiners", "Darken"), QT_TRANSLATE_NOOP("Combiners", "HINT_Darken")},
    {LayerCombiner::Multiply,
     QT_TRANSLATE_NOOP("Combiners", "Multiply"), QT_TRANSLATE_NOOP("Combiners", "HINT_Multiply")},
    {LayerCombiner::ColorBurn,
     QT_TRANSLATE_NOOP("Combiners", "Color Burn"), QT_TRANSLATE_NOOP("Combiners", "HINT_ColorBurn")},
    {LayerCombiner::Lighten,
     QT_TRANSLATE_NOOP("Combiners", "Lighten"), QT_TRANSLATE_NOOP("Combiners", "HINT_Lighten")},
    {LayerCombiner::Screen,
     QT_TRANSLATE_NOOP("Combiners", "Screen"), QT_TRANSLATE_NOOP("Combiners", "HINT_Screen")},
    {LayerCombiner::ColorDodge,
     QT_TRANSLATE_NOOP("Combiners", "Color Dodge"), QT_TRANSLATE_NOOP("Combiners", "HINT_ColorDodge")},
    {LayerCombiner::LinearDodge,
     QT_TRANSLATE_NOOP("Combiners", "Linear Dodge"), QT_TRANSLATE_NOOP("Combiners", "HINT_LinearDodge")},
    {LayerCombiner::Overlay,
     QT_TRANSLATE_NOOP("Combiners", "Overlay"), QT_TRANSLATE_NOOP("Combiners", "HINT_Overlay")},
    {LayerCombiner::SoftLight,
     QT_TRANSLATE_NOOP("Combiners", "Soft Light"), QT_TRANSLATE_NOOP("Combiners", "HINT_SoftLight")},
    {LayerCombiner::HardLight,
     QT_TRANSLATE_NOOP("Combiners", "Hard Light"), QT_TRANSLATE_NOOP("Combiners", "HINT_HardLight")},
    {LayerCombiner::Difference,
     QT_TRANSLATE_NOOP("Combiners", "Difference"), QT_TRANSLATE_NOOP("Combiners", "HINT_Difference")},
    {LayerCombiner::Exclusion,
     QT_TRANSLATE_NOOP("Combiners", "Exclusion"), QT_TRANSLATE_NOOP("Combiners", "HINT_Exclusion")},
    {LayerCombiner::Subtract,
     QT_TRANSLATE_NOOP("Combiners", "Subtract"), QT_TRANSLATE_NOOP("Combiners", "HINT_Subtract")},
    {LayerCombiner::Divide,
     QT_TRANSLATE_NOOP("Combiners", "Divide"), QT_TRANSLATE_NOOP("Combiners", "HINT_Divide")},
};

const ModeText* findMode(LayerCombiner::eMode mode)
{
    for (const ModeText& m : kModes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

} // namespace

// The mode and its function must match from the start, because SetMode skips an unchanged mode and
// would not repair a wrong pointer.
LayerCombiner::LayerCombiner() : m_opacity(1.0f), m_mode(Normal), m_function(functionOf(Normal))
{
    setObjectName(QStringLiteral("LayerCombiner"));
}

LayerCombiner::LayerCombiner(const LayerCombiner& o)
    : Scriptable(o), m_opacity(o.m_opacity), m_mode(o.m_mode), m_function(o.m_function)
{
}

namespace {
PropertyUIFactory g_propertyUIFactory;
}

// Assigns into the one global object, so a reference obtained earlier from propertyUIFactory sees
// the new factory as well.
void SetPropertyUIFactory(const PropertyUIFactory& factory) { g_propertyUIFactory = factory; }

const PropertyUIFactory& propertyUIFactory() { return g_propertyUIFactory; }

void* LayerCombiner::MakePropertyUI(const void* layer) const
{
    const PropertyUIFactory& f = g_propertyUIFactory;
    // The void pointer carries no type, so it must have been made from a `const Layer*`; a pointer
    // to a derived class has to be converted to Layer first.
    return f.combinerUI ? f.combinerUI(static_cast<const Layer*>(layer)) : nullptr;
}

void LayerCombiner::Apply(PixelPlane& destination, const Ombri::Detail::tRegion<int>& region, const PixelPlane& source,
                          const PointT<int>& offset, const ChannelSet& channels, const DataChannel* coverage,
                          bool coverageAtOffset) const
{
    if (m_function)
        m_function(destination, region, source, offset, channels, coverage, coverageAtOffset, m_opacity);
}

void LayerCombiner::SetMode(eMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_function = functionOf(mode);
}

// For example, 1.7 is stored as 1, 0.35 is kept and -0.2 becomes 0.
void LayerCombiner::SetOpacityCoeff(float opacity)
{
    // A NaN opacity becomes 0, like the blend operations read it.
    m_opacity = opacity >= 1.0f ? 1.0f : (opacity > 0.0f ? opacity : 0.0f);
}

bool LayerCombiner::IsEqualParameters(const LayerCombiner* o) const
{
    // The opacities are compared exactly, without tolerance. The function pointer needs no test,
    // as it follows from the mode. A null argument counts as different.
    return o && m_mode == o->m_mode && m_opacity == o->m_opacity;
}

QString LayerCombiner::ModeName(eMode mode)
{
    const ModeText* m = findMode(mode);
    // Translated at each call, so the text follows the translator installed at that moment.
    return m ? QCoreApplication::translate("Combiners", m->name) : QString();
}

QString LayerCombiner::ModeHint(eMode mode)
{
    const ModeText* m = findMode(mode);
    return m ? QCoreApplication::translate("Combiners", m->hint) : QString();
}

} // namespace Document
} // namespace Ombri
