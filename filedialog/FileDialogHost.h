#pragma once
// What the file-side pieces ask of the file dialog that owns them: the
// thumbnail size the user chose and the extended log. The dialog implements it;
// tests give a fake.

#include <QString>

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileDialogHost {
public:
    virtual ~FileDialogHost() = default;
    // The value of the thumbnail-size control, in pixels of the larger side.
    virtual int ThumbnailSize() const = 0;
    // Called on the thumbnail provider's job thread with the file about to be
    // read; the dialog appends it to its log while that is switched on.
    virtual void SaveExtendedLog(const QString& path) = 0;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
