// The save side of FileFormatBase: the feature check, filling and converting a
// save-options record, and flattening onto white.

#include "fileformat/FileFormatBase.h"

#include <QCoreApplication>

#include <cstring>

#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "document/LayerGroup.h"
#include "document/LayerVisitor.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// CollectFeatures and ConvertDataToCaps both select channels with this filter, so the losses found
// and the conversion made start from the same channel set.
constexpr ChannelFilter kColorAndAux = cfColor | cfAuxiliary;

// Picks the entry at `current`; an index below zero or past the end falls back to the last entry.
// With three entries, -1 and 3 both give entry 2. An empty list gives a null pointer, which
// callers must test.
const shared_ptr<DocumentData>& chosenSnapshot(const snapshots_t& snapshots)
{
    // The function returns a reference, so the null result needs an object that outlives the call.
    static const shared_ptr<DocumentData> none;
    if (snapshots.entries.empty())
        return none;
    const int n = static_cast<int>(snapshots.entries.size());
    const int i = snapshots.current < 0 || snapshots.current >= n ? n - 1 : snapshots.current;
    return snapshots.entries[static_cast<std::size_t>(i)].first;
}

class LayersCountVisitor : public LayerVisitor {
public:
    void VisitLayerDefault(const Layer*) override { ++count; }
    // Groups are containers, not layers of their own.
    void VisitLayerGroup(const LayerGroup*) override {}
    int count = 0;
};

// Compares by identity, not by content: a profile with the same data held in another object does
// not count as the standard one.
bool isStandardProfile(const FileFormatBase::ProfilePtr& profile, ColorSpace space)
{
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    const FileFormatBase::ProfilePtr standard = registry->Get(registry->ProfileName(space));
    return !standard.isNull() && standard.get() == profile.get();
}

bool sectionHasValue(const shared_ptr<MetaData>& metadata, const char* path, const char* name)
{
    const MetaDataSection::ptr_t& s = metadata->GetSection(path);
    return !s.isNull() && s->IsExistValue(name);
}

} // namespace

// Resets both results, then records in `caps` what the image has and in `lost` what GetCaps() does
// not cover. Colour space and channel type work differently: they are lost when the format's
// True... function maps the value to something other than itself, and they have no bit in `caps`.
void FileFormatBase::CollectFeatures(const PixelPlane& plane, const ProfilePtr& profile,
                                     const shared_ptr<MetaData>& metadata, eBaseCaps& caps,
                                     eLostFeatures& lost) const
{
    caps = 0;
    lost = 0;
    const eBaseCaps stores = GetCaps();
    const ChannelSet set = plane.channelSet(kColorAndAux);
    const ColorSpace space = set.colorSpace();
    const ChannelType type = plane.colorChannelType();
    if (TrueColorSpace(space) != space)
        lost |= eLostColorSpace;
    if (TrueChannelType(type) != type)
        lost |= eLostChannelType;

    // The registry's own profile for a space is no feature worth reporting, except for CMYK, where
    // a profile counts even if it is the standard one. When the colour space itself is lost the
    // samples get converted anyway, so the profile is not reported as well.
    if (!profile.isNull() && !(lost & eLostColorSpace) &&
        (space == ColorSpace::CMYK || !isStandardProfile(profile, space))) {
        caps |= eCapProfile;
        if (!(stores & eCapProfile))
            lost |= eLostProfile;
    }

    const DataChannel* alpha = plane.channelReadOnly(Channel::Alpha);
    if (alpha && !IsUniformOpaque(alpha, true)) {
        caps |= eCapAlpha;
        if (!(stores & eCapAlpha))
            lost |= eLostAlpha;
    }

    if (metadata.isNull())
        return;
    const MetaDataSection::ptr_t& root = metadata->root();
    if (root.isNull() || (root->values().empty() && root->children().empty()))
        return;
    // Known section names are taken out of this list step by step, and whatever remains counts as
    // Ombri-specific. With EXIF, GPS and one unknown section, the unknown one remains and sets
    // eCapOmbriSpecific, while EXIF sets eCapExif.
    std::vector<QByteArray> names;
    for (const MetaDataSection::ptr_t& child : root->children())
        names.push_back(child->name());
    auto removeAll = [&names](const char* name) {
        const auto before = names.size();
        names.erase(std::remove(names.begin(), names.end(), QByteArray(name)), names.end());
        return names.size() != before;
    };
    bool marked = false;
    // The compound assignment calls removeAll for each name, even once `marked` is true. A
    // short-circuiting || would leave the later names in the list, and they would then pass for
    // Ombri-specific data.
    for (const char* name : {"EXIF", "IPTC", "XMP"})
        marked |= removeAll(name);
    // GPS and TEXT leave the list without setting `marked`, so on their own they report no
    // feature.
    removeAll("GPS");
    removeAll("TEXT");
    if (removeAll("STD") && !marked)
        marked = sectionHasValue(metadata, "/STD", "Author") || sectionHasValue(metadata, "/STD", "Copyright");
    const auto tmp = std::find(names.begin(), names.end(), QByteArray("TMP"));
    if (tmp != names.end())
        names.erase(tmp);
    if (!names.empty()) {
        caps |= eCapOmbriSpecific;
        if (!(stores & eCapOmbriSpecific))
            lost |= eLostOmbriSpecific;
    }
    if (marked) {
        caps |= eCapExif;
        if (!(stores & eCapExif))
            lost |= eLostExif;
    }
}

// The plane overload must run first because it zeroes `caps` and `lost`; the snapshot and layer
// bits are added to its result afterwards.
void FileFormatBase::CollectFeatures(const snapshots_t& snapshots, const PixelPlane& plane, eBaseCaps& caps,
                                     eLostFeatures& lost) const
{
    const shared_ptr<DocumentData>& document = chosenSnapshot(snapshots);
    if (document.isNull()) {
        CollectFeatures(plane, ProfilePtr(), shared_ptr<MetaData>(), caps, lost);
        return;
    }
    CollectFeatures(plane, document->profile(), document->metaData(), caps, lost);
    const eBaseCaps stores = GetCaps();
    // A negative `current` still selected the last entry's document above, but it does not count
    // as saving a snapshot.
    if (snapshots.current >= 0) {
        caps |= eCapSnapshot;
        if (!(stores & eCapSnapshot))
            lost |= eLostSnapshot;
    }
    // Bit 4 of m_optionBits switches the layer check off. Otherwise two counted layers are needed:
    // a document with one layer reports neither the feature nor a loss.
    if (!(m_optionBits & 4) && !document->root().isNull()) {
        LayersCountVisitor counter;
        document->root()->Accept(&counter);
        if (counter.count >= 2) {
            caps |= eCapLayers;
            if (!(stores & eCapLayers))
                lost |= eLostLayers;
        }
    }
}

// Sets the image and metadata and leaves `caps`, `used` and `lost` alone. ConvertDataToCaps works
// on the plane stored here, so the record has to be filled before that call.
void FileFormatBase::FinalizeSaveOptions(const OptionsPtr& options, const PixelPlane& plane, const ProfilePtr&,
                                         const shared_ptr<MetaData>& metadata) const
{
    if (options.isNull())
        return;
    options->plane = plane;
    options->metadata = metadata;
}

void FileFormatBase::FinalizeSaveOptions(const OptionsPtr& options, const snapshots_t& snapshots,
                                         const PixelPlane& plane) const
{
    const shared_ptr<DocumentData>& document = chosenSnapshot(snapshots);
    if (document.isNull())
        FinalizeSaveOptions(options, plane, ProfilePtr(), shared_ptr<MetaData>());
    else
        FinalizeSaveOptions(options, plane, document->profile(), document->metaData());
}

// Changes the record's plane in place to what the format can store: first colour space, profile
// and channel type, then alpha. Returns false for a null record or when a needed conversion is
// unavailable; in the latter case the plane is still the original, since the result is built in a
// separate plane.
bool FileFormatBase::ConvertDataToCaps(const OptionsPtr& options) const
{
    if (options.isNull())
        return false;
    FileSaveOptionsBase& record = *options.get();
    // A profile goes either because the format cannot store it or because the user switched it
    // off, which shows as the bit being set in `caps` and clear in `used`.
    const bool profileDropped =
        (record.lost & eLostProfile) || ((record.caps & eCapProfile) && !(record.used & eCapProfile));
    const bool convert = profileDropped || (record.lost & (eLostColorSpace | eLostChannelType));
    if (convert) {
        PixelPlane& source = record.plane;
        const ChannelSet sourceSet = source.channelSet(kColorAndAux);
        ChannelSet targetSet = TrueChannelSet(sourceSet);
        // Alpha follows the source, whatever TrueChannelSet says about it, so that it is still
        // there for UniteWithWhite at the end.
        if (sourceSet.contains(Channel::Alpha))
            targetSet.addChannel(Channel::Alpha);
        else
            targetSet.removeChannel(Channel::Alpha);
        const ChannelType targetType = TrueChannelType(source.colorChannelType());
        PixelPlane target(targetSet, targetType, source.size);

        const SmartPtr<CMM::cProcessing> converter =
            GetProcessingCMM(source.pixelFormat(cfColor), source.profile, target.pixelFormat(cfColor), ProfilePtr());
        const bool keepProfile = (record.caps & record.used & eCapProfile) != 0;
        const bool spaceChanges = targetSet.colorSpace() != sourceSet.colorSpace();
        if (converter.isNull() && !keepProfile && (spaceChanges || profileDropped)) {
            // Writing the samples unconverted would store them in a colour space
            // (or under a profile) other than the one they mean.
            SetLastError(QCoreApplication::translate("FileFormat",
                                                     "The image cannot be converted to the colour space of this "
                                                     "format"));
            return false;
        }
        const RectT<int> whole(source.size);
        // Samples that keep their profile must not pass through the converter, because the profile
        // written with them defines what their values mean. The plain copy then changes just the
        // layout, for example the channel type.
        if (converter.isNull() || keepProfile) {
            copy(target, source, targetSet, whole, PointT<int>(0, 0));
            target.setProfile(source.profile);
        } else {
            copy(target, source, converter.get(), whole, PointT<int>(0, 0));
            // The converter was requested for the cfColor formats, so alpha needs a copy of its
            // own.
            if (targetSet.contains(Channel::Alpha))
                copy(target, source, ChannelSet{Channel::Alpha}, whole, PointT<int>(0, 0));
            // The old profile no longer describes the converted samples.
            target.setProfile(ProfilePtr());
        }
        // `source` refers to record.plane, so the swap is what delivers the result to the record.
        source.swap(target);
    }
    // Comes after the conversion so that it acts on the samples to be written; it also runs when
    // no conversion was needed.
    if (record.lost & eLostAlpha)
        UniteWithWhite(record.plane);
    return true;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
