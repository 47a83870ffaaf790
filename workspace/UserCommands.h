#pragma once
// Commands that make documents: a loaded image becomes a one-layer document that
// WorkSpace::SetDocuments can install.

#include <QImage>
#include <QString>

#include "datastorage/core/SharedPtr.h"
#include "datastorage/planes/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/LayerTypes.h"

namespace Ombri {
class ISettings;
namespace Document {
namespace UserCommands {

// Fills `out` with one unnamed document holding one layer of `kind` (1 raster,
// 5 shapes) over `image`, which gives the document its size, channels and
// profile; a raster layer without Alpha gets an opaque one. A resolution below 1
// is read from "Units/ScreenResolution" of `settings` (the calling thread's own
// settings object). `realUserName` gives the author when "UserInfo/Author" is
// empty. Returns the new layer, owned by the document.
Layer* CreateDocument(snapshots_t& out, eLayerType kind, SharedPtr<DataStorage::PixelPlane>& image,
                      const QImage& thumbnail, int resolution, const ISettings& settings,
                      QString (*realUserName)() = nullptr);

// The screen resolution setting; the value is untrusted: anything but a whole
// number of at least 1 gives 72.
int ScreenResolution(const ISettings& settings);

} // namespace UserCommands
} // namespace Document
} // namespace Ombri
