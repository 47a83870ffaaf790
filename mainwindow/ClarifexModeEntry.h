#pragma once
// The Clarifex mode in the main window's mode table.

#include "mainwindow/ModeTable.h"
#include "modes/clarifex/ClarifexFastLaplace.h"

class ClarifexModeEntry : public ModeEntry {
public:
    ClarifexModeEntry();
    ~ClarifexModeEntry() override;

    int number() const override { return pmClarifex; }
    const char* name() const override;
    bool showsRunCommand() const override { return false; }
    Ombri::SmartPtr<Ombri::Document::WorkSpaceFilter> filter() const override;
    Ombri::Document::Filters::ThreadFilterUI* threadFilter() const override;
    QObject* presetSignals() const override;
    QVariant getParamValue(int selector) const override;
    bool setParamValue(int selector, const QVariant& value) override;
    void calcResult() override;
    const Ombri::DataStorage::DataPyramid* resultPyramid() const override;
    void setPostFilter(Ombri::GUI::PostFilter::BasePostFilter* postFilter) override;
    // The crop command leads the Clarifex palette, a separator after it.
    void placeCropAction(QAction* action) override;
    void setMainWindowControl() override;
    void saveParameters(Ombri::ISettings& settings) const override;
    void restoreParameters(Ombri::ISettings& settings) override;
    QList<Ombri::BasePreset> presetList() const override;
    void setPresetImage(int presetNumber, const QImage& image) override;
    void clearPresetImages() override;
    bool renderThumbnail(const Ombri::DataStorage::DataPyramid& source, const Ombri::BasePreset& preset,
                         Ombri::DataStorage::PixelPlane& output, Ombri::DataStorage::ProgressData* progress) override;

    Ombri::Document::Filters::ClarifexFastLaplace* clarifex() const { return m_filter.get(); }

    // The options a thumbnail of `preset` is rendered with: the positions
    // clamped to the sliders' ranges (units digits of the two clips included),
    // then the sliders' own mapping.
    static Ombri::Document::Filters::s_clarifexFastLaplaceOpt thumbnailOptions(const Ombri::BasePreset& preset);

private:
    Ombri::SmartPtr<Ombri::Document::Filters::ClarifexFastLaplace> m_filter;
};
