#pragma once
// The enhancement modes the main window offers, as one table: each entry owns
// its mode filter and says what the window needs of it (parameter values by
// selector, the full-size run, presets and their thumbnails, the post filter,
// settings). The window never names a mode's class; adding a mode is one
// entry class and one line in makeModeTable() (ModeTable.cpp).
//
// Mode numbers (ePluginMode): 1 Prepress, 2 Smart Correction, 3 Clarifex.

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SmartPtr.h"
#include "utils/BasePreset.h"
#include "workspace/view/WorkSpaceFilter.h"

class QAction;
class QObject;
class QWidget;

namespace Ombri {
class ISettings;
namespace DataStorage {
class DataPyramid;
class PixelPlane;
} // namespace DataStorage
namespace GUI {
namespace PostFilter {
class BasePostFilter;
}
} // namespace GUI
namespace Document {
namespace Filters {
class ThreadFilterUI;
}
} // namespace Document
} // namespace Ombri

enum ePluginMode : int { pmPrepress = 1, pmSmartCorrection = 2, pmClarifex = 3 };

class ModeEntry {
public:
    virtual ~ModeEntry();

    virtual int number() const = 0;
    // The untranslated name; translated in the context "PluginUIClass".
    virtual const char* name() const = 0;
    // Modes that compute a full-size result on request show the run command.
    virtual bool showsRunCommand() const = 0;

    virtual Ombri::SmartPtr<Ombri::Document::WorkSpaceFilter> filter() const = 0;
    // The filter's job side, for waiting and cancelling; null when it has none.
    virtual Ombri::Document::Filters::ThreadFilterUI* threadFilter() const = 0;
    // The sender of presetListHided(), presetHighlighted(QComboBox*,int) and
    // presetEditFinished(int).
    virtual QObject* presetSignals() const = 0;

    // Selectors: 2 preview scale index (0 full size), 3 a full-size result
    // exists, 4 the result is saved.
    virtual QVariant getParamValue(int selector) const = 0;
    virtual bool setParamValue(int selector, const QVariant& value) = 0;
    // Starts the full-size run.
    virtual void calcResult() = 0;
    // The pyramid the post filter fills from the mode's output; its base level
    // is what is saved. Null before a result exists.
    virtual const Ombri::DataStorage::DataPyramid* resultPyramid() const = 0;

    virtual void setPostFilter(Ombri::GUI::PostFilter::BasePostFilter* postFilter) = 0;
    // Puts the window's crop command into the mode's tool palette (made on
    // first call) and makes the palette unmovable: after the first tool by
    // default.
    virtual void placeCropAction(QAction* action);
    virtual void setMainWindowControl() = 0;
    virtual void saveParameters(Ombri::ISettings& settings) const = 0;
    virtual void restoreParameters(Ombri::ISettings& settings) = 0;

    virtual QList<Ombri::BasePreset> presetList() const = 0;
    virtual void setPresetImage(int presetNumber, const QImage& image) = 0;
    virtual void clearPresetImages() = 0;

    // Thumbnails, on the preset thread: renders `preset` on `source` into
    // `output` (made by the call) on the CPU. Entries keep the intermediate
    // data of one photo between calls; resetThumbnailCache drops it (only
    // while the preset thread is idle).
    virtual bool renderThumbnail(const Ombri::DataStorage::DataPyramid& source, const Ombri::BasePreset& preset,
                                 Ombri::DataStorage::PixelPlane& output, Ombri::DataStorage::ProgressData* progress) = 0;
    virtual void resetThumbnailCache() {}
};

using ModeTable = std::vector<std::unique_ptr<ModeEntry>>;

// The modes offered, in the order of the mode box.
ModeTable makeModeTable();
// The entry of `number`, null for a number no entry has.
ModeEntry* findMode(const ModeTable& table, int number);
