#pragma once
// The two feature sets of saving. eBaseCaps describes what a document has and,
// through FileFormatBase::GetCaps, what a format can store; eLostFeatures what
// would be lost by saving to a format.

namespace Ombri {
namespace Document {
namespace FileFormat {

using eBaseCaps = unsigned;
enum eBaseCap : unsigned {
    eCapSave = 0x01,           // the format can save (format side only)
    eCapAlpha = 0x02,          // an alpha channel that is not opaque everywhere
    eCapProfile = 0x04,        // a colour profile worth keeping
    eCapExif = 0x08,           // EXIF, IPTC or XMP metadata, or "/STD" Author/Copyright
    eCapSnapshot = 0x10,       // a particular snapshot is chosen for saving
    eCapLayers = 0x20,         // two or more layers that are not groups
    eCapOmbriSpecific = 0x40,  // metadata sections of the program's own
};

using eLostFeatures = unsigned;
enum eLostFeature : unsigned {
    eLostAlpha = 0x002,
    eLostProfile = 0x004,
    eLostExif = 0x008,
    eLostOmbriSpecific = 0x010,
    eLostSnapshot = 0x020,
    eLostLayers = 0x040,
    eLostColorSpace = 0x080,   // the format stores another colour space
    eLostChannelType = 0x100,  // the format stores another sample type
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
