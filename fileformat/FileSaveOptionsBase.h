#pragma once
// The base of every save-options record: the features the document has (caps),
// those the user keeps (used) and those that will be lost, the image to save
// with its metadata, the options panel of the save dialog, the format that made
// the record and where to write (a file name or a caller's device). A record is
// used by one thread at a time and shared through SmartPtr.

#include <QIODevice>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "datastorage/core/RefCounted.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/MetaData.h"
#include "fileformat/SaveFeatures.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatBase;
class FileSaveOptionsBase;

// Builds the options panel of a record for the save dialog. Panels are widgets
// and live above this layer: the dialog layer installs the factory, and without
// one (batch runs, tests of the writers) a record has no panel.
using SaveOptionsPanelFactory = QWidget* (*)(FileSaveOptionsBase* record);
void SetSaveOptionsPanelFactory(SaveOptionsPanelFactory factory);
SaveOptionsPanelFactory GetSaveOptionsPanelFactory();

class FileSaveOptionsBase : public RefCounted<MultiThreadedLocks> {
public:
    FileSaveOptionsBase(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
                        eBaseCaps caps, eLostFeatures lost);
    // Deletes a panel that still exists and has no parent widget; never touches
    // the device.
    ~FileSaveOptionsBase() override;
    FileSaveOptionsBase(const FileSaveOptionsBase&) = delete;
    FileSaveOptionsBase& operator=(const FileSaveOptionsBase&) = delete;

    eBaseCaps SetUsedAlpha(bool on) { return setUsed(eCapAlpha, on); }
    eBaseCaps SetUsedProfile(bool on) { return setUsed(eCapProfile, on); }
    eBaseCaps SetUsedExif(bool on) { return setUsed(eCapExif, on); }
    eBaseCaps SetUsedLayers(bool on) { return setUsed(eCapLayers, on); }
    void SetUsedOmbriSpecific(bool on) { setUsed(eCapOmbriSpecific, on); }

    // Recomputes the keepable lost bits from caps and used; the snapshot, colour
    // space and sample-type bits keep their values.
    virtual eLostFeatures OptionsToLostFeatures();

    eBaseCaps caps;
    eBaseCaps used = 0;
    eLostFeatures lost;
    DataStorage::PixelPlane plane;
    shared_ptr<MetaData> metadata;
    QPointer<QWidget> panel;
    const FileFormatBase* format;
    QString fileName;
    QIODevice* device = nullptr;  // not owned
    // Whether the record writes its options back into the settings when it
    // dies. A record built for an upload, whose options the encoder overrides,
    // clears it: the user's stored choices stay as they were.
    bool storeOptions = true;

protected:
    // Asks the installed factory for this record's panel and keeps it in
    // `panel`; nothing without a factory or off the GUI thread (widgets live
    // there only). A record calls it last in its constructor.
    void CreatePanel();

private:
    eBaseCaps setUsed(eBaseCap bit, bool on)
    {
        used = on ? (used | bit) : (used & ~unsigned(bit));
        return used;
    }
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
