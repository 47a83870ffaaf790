#pragma once
// The two rectangle-preview modes in the main window's mode table: Prepress
// and Smart Correction. Both preview at full size (the preview scale index is
// always 0), show the run command, and render their preset thumbnails through
// their cores on the processor.

#include "mainwindow/ModeTable.h"
#include "modes/fastclx/FastClx.h"
#include "modes/fastclx/FastClxCore.h"
#include "modes/shadow/Shadow.h"
#include "modes/shadow/ShadowCore.h"

// What the two entries share: the filter's calls, which both filters answer
// with the same selectors. Filter is Shadow or FastClx.
template <class Filter>
class RectModeEntry : public ModeEntry {
public:
    RectModeEntry() : m_filter(new Filter) {}

    bool showsRunCommand() const override { return true; }
    Ombri::SmartPtr<Ombri::Document::WorkSpaceFilter> filter() const override;
    Ombri::Document::Filters::ThreadFilterUI* threadFilter() const override { return m_filter.get(); }
    QObject* presetSignals() const override { return m_filter.get(); }
    QVariant getParamValue(int selector) const override;
    bool setParamValue(int selector, const QVariant& value) override;
    void calcResult() override { m_filter->OnCalcResult(); }
    const Ombri::DataStorage::DataPyramid* resultPyramid() const override { return m_filter->resultPyramid(); }
    void setPostFilter(Ombri::GUI::PostFilter::BasePostFilter* postFilter) override;
    void setMainWindowControl() override;
    void saveParameters(Ombri::ISettings& settings) const override { m_filter->SaveParameters(settings, false); }
    void restoreParameters(Ombri::ISettings& settings) override { m_filter->RestoreParameters(settings, false); }
    QList<Ombri::BasePreset> presetList() const override { return m_filter->presets; }
    void setPresetImage(int presetNumber, const QImage& image) override;
    void clearPresetImages() override { m_filter->clearPresetImages(); }

    Filter* modeFilter() const { return m_filter.get(); }

protected:
    Ombri::SmartPtr<Filter> m_filter;
};

class PrepressModeEntry : public RectModeEntry<Ombri::Document::Filters::FastClx> {
public:
    int number() const override { return pmPrepress; }
    const char* name() const override;
    bool renderThumbnail(const Ombri::DataStorage::DataPyramid& source, const Ombri::BasePreset& preset,
                         Ombri::DataStorage::PixelPlane& output, Ombri::DataStorage::ProgressData* progress) override;
    void resetThumbnailCache() override { m_thumbnailCache.reset(); }

    // The record a thumbnail of `preset` is rendered with: its slider
    // positions, converted and brought into range.
    static Ombri::Document::Filters::s_FastClxOpt thumbnailOptions(const Ombri::BasePreset& preset);

private:
    Ombri::Document::Filters::s_FastClxCache m_thumbnailCache;
};

class SmartCorrectionModeEntry : public RectModeEntry<Ombri::Document::Filters::Shadow> {
public:
    int number() const override { return pmSmartCorrection; }
    const char* name() const override;
    bool renderThumbnail(const Ombri::DataStorage::DataPyramid& source, const Ombri::BasePreset& preset,
                         Ombri::DataStorage::PixelPlane& output, Ombri::DataStorage::ProgressData* progress) override;
    void resetThumbnailCache() override { m_thumbnailCache.reset(); }

private:
    Ombri::Document::Filters::s_shadowCache m_thumbnailCache;
};

extern template class RectModeEntry<Ombri::Document::Filters::FastClx>;
extern template class RectModeEntry<Ombri::Document::Filters::Shadow>;
