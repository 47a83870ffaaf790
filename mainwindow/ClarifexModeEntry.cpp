/*
 * Presents one Clarifex filter object to the main window as a mode entry. Parameters, presets,
 * settings and the full-size run are forwarded to that filter, which also serves as the job side
 * and as the sender of the preset signals. Thumbnails take another path: the preset is turned into
 * an option record and the core is called directly, so rendering one reads nothing from the
 * filter.
 */
#include "mainwindow/ClarifexModeEntry.h"

#include <QAction>
#include <QCoreApplication>

#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "gui/ToolPalette.h"
#include "modes/clarifex/EnhanceFastLaplaceCore.h"

using namespace Ombri;
using namespace Ombri::Document::Filters;

ClarifexModeEntry::ClarifexModeEntry() : m_filter(new ClarifexFastLaplace) {}

ClarifexModeEntry::~ClarifexModeEntry() = default;

const char* ClarifexModeEntry::name() const
{
    return QT_TRANSLATE_NOOP("PluginUIClass", "Clarifex");
}

SmartPtr<Document::WorkSpaceFilter> ClarifexModeEntry::filter() const
{
    // A second SmartPtr is built from the raw pointer of the first, which relies on the reference
    // count living in the filter itself.
    return SmartPtr<Document::WorkSpaceFilter>(m_filter.get());
}

Document::Filters::ThreadFilterUI* ClarifexModeEntry::threadFilter() const
{
    return m_filter.get();
}

QObject* ClarifexModeEntry::presetSignals() const
{
    return m_filter.get();
}

QVariant ClarifexModeEntry::getParamValue(int selector) const
{
    return m_filter->getParamValue(selector);
}

bool ClarifexModeEntry::setParamValue(int selector, const QVariant& value)
{
    return m_filter->setParamValue(selector, value);
}

void ClarifexModeEntry::calcResult()
{
    m_filter->OnCalcResult();
}

const DataStorage::DataPyramid* ClarifexModeEntry::resultPyramid() const
{
    return m_filter->resultPyramid();
}

void ClarifexModeEntry::setPostFilter(GUI::PostFilter::BasePostFilter* postFilter)
{
    m_filter->setPostFilter(postFilter);
}

void ClarifexModeEntry::placeCropAction(QAction* action)
{
    auto* palette = qobject_cast<GUI::ToolPalette*>(m_filter->MakeToolPalette());
    if (!palette)
        return;
    palette->setMovable(false);
    // The separator goes in first and the crop action is then put before it at the same index,
    // which gives crop, separator, tools.
    palette->insertSeparator(0);
    palette->insertAction(0, action);
    if (QWidget* button = palette->widgetForAction(action))
        button->setMinimumSize(29, 29);
}

void ClarifexModeEntry::setMainWindowControl()
{
    m_filter->setModeControl(mcMainWindow);
}

void ClarifexModeEntry::saveParameters(ISettings& settings) const
{
    m_filter->SaveParameters(settings, false);
}

void ClarifexModeEntry::restoreParameters(ISettings& settings)
{
    m_filter->RestoreParameters(settings, false);
}

QList<BasePreset> ClarifexModeEntry::presetList() const
{
    return m_filter->presets;
}

void ClarifexModeEntry::setPresetImage(int presetNumber, const QImage& image)
{
    m_filter->setPresetImage(presetNumber, image);
}

void ClarifexModeEntry::clearPresetImages()
{
    m_filter->clearPresetImages();
}

s_clarifexFastLaplaceOpt ClarifexModeEntry::thumbnailOptions(const BasePreset& preset)
{
    s_clarifexFastLaplaceOpt o = clarifexOptions(clarifexPositions(preset));
    // These fixed values replace what the preset's positions gave, so presets that differ only in
    // these four fields share one look.
    o.num_discr = 13;
    o.pr_up = 1.0f;
    o.aux_level = 50.0f;
    o.pre_denoise = false;
    return o;
}

// The output is replaced before the core runs, so a false return does not mean that it was left
// untouched.
bool ClarifexModeEntry::renderThumbnail(const DataStorage::DataPyramid& source, const BasePreset& preset,
                                        DataStorage::PixelPlane& output, DataStorage::ProgressData* progress)
{
    // The output starts as the base level (shared tiles); the core writes its
    // colour channels.
    output = DataStorage::PixelPlane(source.level(source.baseLevelIndex()));
    // The core needs a place for its error text; the caller learns only success or failure.
    QString message;
    return EnhanceFastLaplaceCore(source, thumbnailOptions(preset), output, progress, message, true, false);
}
