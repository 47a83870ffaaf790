#pragma once
// An ICC colour profile (versions 2 and 4): the header fields, the media white
// and black points derived from tags, and the tags themselves, each an object of
// the type its signature calls for (see Tag2ClassAction). Every pixel plane,
// pyramid and colour value can carry one through SmartPtr; the image store
// compares profiles by identity only and reads the data colour-space signature.
//
// A profile is filled once, by Load or by a creator, and then shared read-only:
// Save is const and writes nothing into the object, so any number of threads may
// save one shared profile at once.

#include <array>
#include <cstdint>
#include <map>

#include <QDateTime>
#include <QString>

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"
#include "cmm/IntentTags.h"
#include "cmm/Matrix33.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"

class QBuffer;
class QDataStream;

namespace Ombri {
namespace CMM {

class cGammaTable;

// Where the CMYK output profile is compiled into the program.
constexpr const char kCMYKProfileResource[] = ":/profile/cmyk.icc";

class cProfile : public RefCounted<MultiThreadedLocks> {
public:
    // How profiles are shared (registry, transforms, planes).
    using ptr_t = SmartPtr<cProfile>;

    // Profiles the engine builds in memory instead of reading them; each returns
    // a new version 2 profile (null on failure) that is then shared read-only.
    // A display ('mntr') RGB profile with PCS XYZ. Each argument may be null:
    // without a white point there is no 'wtpt' and no colorant; without primaries
    // no colorant and no 'chrm'; `curves`, when given, points to three curves.
    static SmartPtr<cProfile> CreateRGB(const sCIExyY* whitePoint, const sCIExyYTriple* primaries,
                                        const cGammaTable* curves);
    // sRGB (IEC 61966-2-1): D65 white, the sRGB primaries adapted to D50 and the
    // sRGB tone curve as a 1024-entry parametric curve.
    static SmartPtr<cProfile> Create_sRGB();
    // Abstract XYZ to XYZ profile with identity LUTs ('A2B0', 'B2A0', 'pre0').
    static SmartPtr<cProfile> CreateXYZ();
    // Abstract Lab to Lab profile with identity LUTs; the white point (may be
    // null) names the profile and becomes its 'wtpt'.
    static SmartPtr<cProfile> CreateLab(const sCIExyY* whitePoint);
    // Display gray profile with PCS XYZ; either argument may be null.
    static SmartPtr<cProfile> CreateGray(const sCIExyY* whitePoint, const cGammaTable* curve);
    // The CMYK output profile loaded from `path` (the resource unless a caller
    // names another file); 'desc' and 'dmdd' are filled in when the file has none.
    static SmartPtr<cProfile> Create_CMYK(const QString& path = QString::fromLatin1(kCMYKProfileResource));

    // Largest profile the loader accepts, in bytes.
    static constexpr uint32_t kMaxProfileSize = 64u << 20;

    // The defaults of a new profile; `created` is the current time (UTC, whole seconds).
    cProfile();
    // Frees every tag object.
    ~cProfile() override;

    // Tags are owned through plain pointers whose type follows from the signature;
    // a copy would free them twice.
    cProfile(const cProfile&) = delete;
    cProfile& operator=(const cProfile&) = delete;

    // Stores `object` under `signature`, taking ownership; an object already
    // there is freed first. Unless `skipMembers`, setting 'wtpt', 'bkpt' or 'chad'
    // refreshes the media points.
    void SetTag(icTagSignature signature, void* object, bool skipMembers = false);
    // Refreshes mediaWhitePoint and mediaBlackPoint from the tags (0xFFFFFFFF: both).
    void InitMemberTags(icTagSignature signature);
    void SetRenderingIntent(icRenderingIntent intent) { renderingIntent = intent; }

    // The tag object stored under `signature`, or null.
    const void* Tag(icTagSignature signature) const;
    bool HasTag(icTagSignature signature) const { return tags.count(signature) != 0; }

    // Loading fails (false) with a critical message that names the profile and the
    // broken constraint; the object is then to be discarded. Meant for a freshly
    // constructed profile.
    bool Load(const QString& path);
    // Reads the profile that starts at the stream's current position (a
    // big-endian stream); `name` is used in messages.
    bool Load(QDataStream& stream, QString name);
    // A profile held in memory (an embedded profile); messages name it "MemoryBlock".
    bool Load(const unsigned char* data, unsigned long size);

    // Opens the buffer read-write with truncation and writes the profile from
    // position 0. On success the buffer stays open; on failure it is closed.
    bool Save(QBuffer& buffer) const;
    // Writes the profile at the stream's current position (big-endian stream);
    // tag offsets count from there. For version 4 the profile ID (MD5 with the
    // flags, intent and ID fields zeroed) is computed into the output only.
    bool Save(QDataStream& stream) const;

    // Whether the profile offers `intent` in `direction` (a LUT tag or a
    // matrix-shaper model; a device link only its header intent).
    bool IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const;

    bool IsVersion4() const { return version >= 0x04000000; }

    uint32_t deviceClass = 0xFFFFFFFF;
    // Data colour space of the header ('GRAY', 'RGB ', 'CMYK', 'Lab ', ...).
    uint32_t colorSpace = iccSignature('R', 'G', 'B', ' ');
    uint32_t pcs = iccSignature('X', 'Y', 'Z', ' ');
    uint32_t renderingIntent = icPerceptual;
    sCIEXYZ illuminant = sCIEXYZ::D50();
    sCIEXYZ mediaWhitePoint = sCIEXYZ::D50();
    sCIEXYZ mediaBlackPoint = sCIEXYZ(0.0f, 0.0f, 0.0f);
    uint32_t version = 0x02300000;
    uint32_t flags = 0;
    // The 64 bits of the device attributes: the upper half the vendor's, the
    // lower half the media flags the ICC defines (transparency, matte,
    // negative, black and white). Both are written back as read.
    uint64_t attributes = 0;
    uint32_t cmmId = iccSignature('O', 'M', 'B', 'R');
    uint32_t platform = iccSignature('A', 'P', 'P', 'L');
    uint32_t manufacturer = iccSignature('O', 'M', 'B', 'R');
    uint32_t model = 0;
    uint32_t creator = iccSignature('O', 'M', 'B', 'R');
    // Creation date and time (UTC).
    QDateTime created;
    std::array<uint8_t, 16> profileId{};
    // Tag objects by signature, in the order of the saved tag table.
    std::map<icTagSignature, void*> tags;
};

// Chromatic adaptation matrix of a profile: its 'chad' tag; else, for a display
// profile or one whose header flags have bit 0 set, the Bradford adaptation from
// the media white point to the illuminant; else the identity.
void ProfileAdaptationMatrix(const cProfile& profile, mat33real_t& out);

} // namespace CMM
} // namespace Ombri
