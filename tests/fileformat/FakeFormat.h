/*
 * Gives the tests a format whose every outcome they steer through public fields set before a call.
 * Loading first peeks at the magic, then does the real work inside the base class's Guard, which
 * turns a thrown error into a false result and a last error. Saving takes its device and plane
 * from the options object and notes the channels it was handed. The load and save methods are
 * const, so what they record for the tests sits in mutable members.
 */
#pragma once
// A configurable format for the tests of the format interface and the registry.
// A file is "its own" when it begins with "<magic>\n"; then it loads a small RGB
// plane (4 x 3, every sample of the channel c equal to 10·c) and, when asked,
// metadata. A file beginning with "<magic>!" is damaged: it throws "Read error!";
// one beginning with "<magic>?" is refused without a word, as a careless format
// would.
// Saving writes "<magic>\n" and one byte per pixel, unless told to fail.

#include <QCoreApplication>
#include <QIODevice>

#include <atomic>
#include <functional>
#include <string>

#include "fileformat/FileFormatBase.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"

namespace FakeFormats {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace Ombri::DataStorage;

class FakeOptions : public FileSaveOptionsBase {
public:
    using FileSaveOptionsBase::FileSaveOptionsBase;
};

class FakeFormat : public FileFormatBase {
public:
    // Parameters share the members' names; inside each initializer's parentheses the name means
    // the parameter.
    FakeFormat(std::string filter, std::string extension, eBaseCaps caps, quint32 maxSize, int id, std::string magic)
        : filter(std::move(filter)), extension(std::move(extension)), caps(caps), maxSize(maxSize), id(id),
          magic(std::move(magic))
    {
    }

    // The pointer stays valid only while this object lives and its string is not changed.
    const char* DefaultExtension() const override { return extension.c_str(); }
    const char* FilterText() const override { return filter.c_str(); }
    eBaseCaps GetCaps() const override { return caps; }
    quint32 MaxSaveSize() const override { return maxSize; }
    int FormatId() const override { return id; }
    const char* ClassName() const override { return "FakeFormat"; }
    // With rgbOnly set, every other space is answered with RGB; otherwise the request comes back
    // as it was.
    ColorSpace TrueColorSpace(ColorSpace space) const override
    {
        return rgbOnly && space != ColorSpace::RGB ? ColorSpace::RGB : space;
    }
    ChannelSet TrueChannelSet(const ChannelSet& set) const override
    {
        // A set that is already RGB is returned whole, with whatever extra channels it holds; only
        // a set of another space is rebuilt.
        if (!rgbOnly || set.colorSpace() == ColorSpace::RGB)
            return set;
        // Only alpha is carried over from the old set.
        return ChannelSet::standardChannels(ColorSpace::RGB, set.contains(Channel::Alpha));
    }

    bool CanLoadFile(QIODevice* device) const override
    {
        // An unreadable device is opened here and left open, since LoadPlane goes on to read from
        // it.
        if (!device || (!device->isReadable() && !device->open(QIODevice::ReadOnly))) {
            SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
            return false;
        }
        // Peeking leaves the read position alone, so LoadPlane can read the same bytes again.
        const QByteArray head = device->peek(int(magic.size()) + 1);
        // One byte must follow the magic, but its value is not checked: a bare "FAKE" is refused,
        // while "FAKE!" and "FAKE?" pass and are dealt with in LoadPlane.
        if (head.startsWith(QByteArray::fromStdString(magic)) && head.size() > int(magic.size()))
            return true;
        return BadFileFormat();
    }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
                   QImage* thumbnail, ProgressData* progress) const override
    {
        // Counted before any check, so refused and damaged files count as well.
        ++loadCalls;
        // What a careless format leaves behind before it finds the file is not
        // its own: the registry must not pass it on.
        plane = PixelPlane(ChannelSet{Channel::Gray}, ctUInt8, SizeT<int>(9, 9));
        if (!metadata.isNull()) {
            metadata.ExclusiveData();
            MetaDataSection::ptr_t& junk = metadata->rwGetSection("/JUNK");
            junk.ExclusiveData();
            junk->SetValue("From", QString::fromStdString(magic));
        }
        if (thumbnail)
            *thumbnail = QImage(2, 2, QImage::Format_RGB32);
        // Comes after the junk above on purpose: a refusal here returns with plane, metadata and
        // thumbnail already altered.
        if (!CanLoadFile(device))
            return false;
        return Guard("LoadPlane", [&] {
            // Consumes the magic and the byte after it, which picks the outcome.
            const QByteArray head = device->read(int(magic.size()) + 1);
            if (head.endsWith('!'))
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            // Returns false without setting an error, so LastError still holds whatever this
            // thread had before.
            if (head.endsWith('?'))
                return false;
            ProgressHelper steps(progress);
            // One step per colour channel; the alpha fill below is not counted. A cancel makes
            // NextStep throw, which leaves through Guard.
            steps.SetTotal(3);
            plane = PixelPlane(withAlpha ? ChannelSet::standardChannels(ColorSpace::RGB, true)
                                         : ChannelSet::standardChannels(ColorSpace::RGB, false),
                               ctUInt8, SizeT<int>(4, 3));
            for (Channel c : {Channel::Red, Channel::Green, Channel::Blue}) {
                // The fill value is passed by address, so its type must match the plane's ctUInt8
                // samples.
                const quint8 v = quint8(10 * int(c));
                plane.channelReadWrite(c)->fillRect(RectT<int>(plane.size), &v);
                steps.NextStep();
            }
            if (withAlpha)
                plane.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(plane.size), &alphaValue);
            // Also assigned when loadedProfile is null, which replaces any profile the caller
            // passed in.
            profile = loadedProfile;
            if (!metadata.isNull()) {
                // A new object drops the junk section written earlier, so a successful load
                // carries nothing but the configured values.
                metadata = shared_ptr<MetaData>(new MetaData);
                for (const auto& v : values) {
                    MetaDataSection::ptr_t& s = metadata->rwGetSection(v.path);
                    s.ExclusiveData();
                    s->SetValue(v.name, v.value);
                }
            }
            // The size differs from the 2 x 2 junk image, so a test can tell which of the two it
            // received.
            if (thumbnail)
                *thumbnail = QImage(5, 5, QImage::Format_RGB32);
            // Runs after all fills, because it judges tiles by their final samples.
            CheckMonotone(plane);
            return true;
        });
    }

    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>&) const override { return CanLoadFile(device); }

    bool LoadMask(QIODevice*, const SharedPtr<DataChannel>& mask) const override
    {
        // False here means that the file has no mask; no error is set.
        if (!withMask)
            return false;
        const quint8 v = 0x40;
        // The mask arrives as a pointer to const data, so the cast is needed to fill it in place.
        const_cast<DataChannel*>(mask.constData())->fillRect(mask.constData()->rect(), &v);
        return true;
    }

    // The image size is ignored; the remaining arguments go straight into the options.
    OptionsPtr CreateNativeSaveOptions(ColorSpace space, ChannelType type, const SizeT<int>&, eBaseCaps c,
                                       eLostFeatures lost) const override
    {
        return OptionsPtr(new FakeOptions(this, space, type, c, lost));
    }
    OptionsPtr CreateSaveOptions(ColorSpace space, ChannelType type, const SizeT<int>& size, eBaseCaps c,
                                 eLostFeatures lost) const override
    {
        return CreateNativeSaveOptions(space, type, size, c, lost);
    }

    bool Save(const OptionsPtr& options, ProgressData*) const override
    {
        return Guard("Save", [&] {
            // An int is no std::exception, so this reaches Guard's handling of unknown types. It
            // is thrown before the options are read, so they need no device or plane in that case.
            if (saveThrowsOther)
                throw 42;
            QIODevice* device = options.get()->device;
            if (device->write(QByteArray::fromStdString(magic) + '\n') < 0)
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
            // Fails after the header went out, so the device is left with a partial file, as with
            // a real write error.
            if (failSave)
                FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
            const PixelPlane& p = options.get()->plane;
            savedChannels = p.channelSet(cfAll);
            // A 4 x 3 plane gives 12 bytes, so with the magic "FAKE" and its newline the file is
            // 17 bytes long.
            QByteArray body(p.size.width * p.size.height, 'x');
            device->write(body);
            return true;
        });
    }

    // Exposes the guard to the tests of the error convention.
    template <class Work>
    bool RunGuarded(const char* operation, Work&& work) const
    {
        return Guard(operation, std::forward<Work>(work));
    }

    // One metadata entry for LoadPlane to set: section path, name and value. The two pointers are
    // not owned and must outlive the format, as string literals do.
    struct Value {
        const char* path;
        const char* name;
        QVariant value;
    };

    std::string filter, extension;
    eBaseCaps caps;
    quint32 maxSize;
    int id;
    std::string magic;
    bool withAlpha = false;
    // Has an effect only when withAlpha is set.
    quint8 alphaValue = 0xFF;
    bool withMask = false;
    bool failSave = false;
    bool saveThrowsOther = false;
    bool rgbOnly = false;
    ProfilePtr loadedProfile;
    std::vector<Value> values;
    // Atomic, so loads running on several threads are all counted.
    mutable std::atomic<int> loadCalls{0};
    // Channel set of the last plane that Save got as far as writing; a save that fails earlier
    // leaves the old one.
    mutable ChannelSet savedChannels;
};

} // namespace FakeFormats
