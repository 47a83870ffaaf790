/*
 * Carries a mode entry's calls to the filter it holds, and renders preset thumbnails without that
 * filter: the preset becomes an options record, and the mode's core renders the whole image with
 * it. The template's member bodies live here and not in the header, so the instantiations after
 * them supply the code other files link to. Both modes keep a thumbnail cache of their own between
 * renders.
 */
#include "mainwindow/RectModeEntries.h"

#include <QCoreApplication>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "modes/fastclx/FastClxOpt.h"
#include "modes/fastclx/FastClxPresets.h"
#include "modes/shadow/ShadowPresets.h"

using namespace Ombri;
using namespace Ombri::Document::Filters;

template <class Filter>
SmartPtr<Document::WorkSpaceFilter> RectModeEntry<Filter>::filter() const
{
    return SmartPtr<Document::WorkSpaceFilter>(m_filter.get());
}

// Selector 2 is the preview scale index for the window: these modes preview
// at full size, so it is 0 and only 0 can be set. 3 and 4 are the filters'
// own "result calculated" and "result saved".
template <class Filter>
QVariant RectModeEntry<Filter>::getParamValue(int selector) const
{
    if (selector == 2)
        return 0;
    return m_filter->getParamValue(selector);
}

template <class Filter>
bool RectModeEntry<Filter>::setParamValue(int selector, const QVariant& value)
{
    // Selector 2 never reaches the filter: 0 is accepted, 1 gives false. A value that toInt()
    // cannot convert also reads as 0 and is accepted.
    if (selector == 2)
        return value.toInt() == 0;
    return m_filter->setParamValue(selector, value);
}

template <class Filter>
void RectModeEntry<Filter>::setPostFilter(GUI::PostFilter::BasePostFilter* postFilter)
{
    m_filter->setPostFilter(postFilter);
}

template <class Filter>
void RectModeEntry<Filter>::setMainWindowControl()
{
    m_filter->setModeControl(RectPreviewFilter::mcMainWindow);
}

template <class Filter>
void RectModeEntry<Filter>::setPresetImage(int presetNumber, const QImage& image)
{
    m_filter->setPresetImage(presetNumber, image);
}

// These must follow the member definitions above. Another Filter type needs its own line here, or
// its members stay unresolved at link time.
template class RectModeEntry<FastClx>;
template class RectModeEntry<Shadow>;

namespace {

// The rectangle a thumbnail covers: the whole of level 0.
RectT<int> wholeImage(const DataStorage::DataPyramid& source)
{
    return source.level(0).rect();
}

} // namespace

const char* PrepressModeEntry::name() const
{
    // The macro only marks the literal for translation; the source text is returned, to be looked
    // up in the context PluginUIClass.
    return QT_TRANSLATE_NOOP("PluginUIClass", "Prepress");
}

s_FastClxOpt PrepressModeEntry::thumbnailOptions(const BasePreset& preset)
{
    s_FastClxOpt o = FastClxOptFromPreset(preset);
    clampFastClxOptions(o);
    return o;
}

bool PrepressModeEntry::renderThumbnail(const DataStorage::DataPyramid& source, const BasePreset& preset,
                                        DataStorage::PixelPlane& output, DataStorage::ProgressData* progress)
{
    // Needed for the call but not passed on: the caller learns the outcome from the bool alone.
    QString message;
    return FastClxCore(wholeImage(source), source, thumbnailOptions(preset), output, m_thumbnailCache, progress,
                       message, true);
}

const char* SmartCorrectionModeEntry::name() const
{
    return QT_TRANSLATE_NOOP("PluginUIClass", "Smart Correction");
}

bool SmartCorrectionModeEntry::renderThumbnail(const DataStorage::DataPyramid& source, const BasePreset& preset,
                                               DataStorage::PixelPlane& output,
                                               DataStorage::ProgressData* progress)
{
    QString message;
    return ShadowCore(wholeImage(source), source, ShadowOptFromPreset(preset), output, m_thumbnailCache, progress,
                      message, true);
}
