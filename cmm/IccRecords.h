#pragma once
// The fixed records of an ICC profile file: the 128-byte header, one tag-table
// entry, the date-time number and the XYZ number, with their big-endian stream
// forms. Streams given to these operators are big-endian QDataStreams.

#include <array>
#include <cstdint>

#include <QDateTime>

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"

class QDataStream;

namespace Ombri {
namespace CMM {

// Six numbers of a date and time, in Coordinated Universal Time.
struct icDateTimeNumber {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hours = 0;
    uint16_t minutes = 0;
    uint16_t seconds = 0;
};

// Three s15Fixed16 numbers (0x10000 is 1.0).
struct icXYZNumber {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Z = 0;
};

// The 128-byte profile header, field by field in file order.
struct icHeader {
    uint32_t size = 0;
    icSignature cmmId = 0;
    uint32_t version = 0;
    icProfileClassSignature deviceClass = 0;
    icColorSpaceSignature colorSpace = 0;
    icColorSpaceSignature pcs = 0;
    icDateTimeNumber date;
    icSignature magic = 0;
    icPlatformSignature platform = 0;
    uint32_t flags = 0;
    icSignature manufacturer = 0;
    uint32_t model = 0;
    uint32_t attributes[2] = {0, 0};
    uint32_t renderingIntent = 0;
    icXYZNumber illuminant;
    icSignature creator = 0;
    std::array<uint8_t, 16> profileID{};
    std::array<uint8_t, 28> reserved{};
};

// One entry of the tag table: signature, offset from the profile start, size in bytes.
struct icTag {
    icTagSignature sig = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Byte layout of the header and the tag table.
constexpr uint32_t icHeaderSize = 128;
constexpr uint32_t icTagCountOffset = 128;
constexpr uint32_t icTagTableOffset = 132;
constexpr uint32_t icTagEntrySize = 12;
constexpr uint32_t icFlagsOffset = 44;
constexpr uint32_t icRenderingIntentOffset = 64;
constexpr uint32_t icProfileIdOffset = 84;

// Reading sets the stream to corrupt data and logs "Corrupted profile header\n"
// when the stream failed or the magic is not 'acsp'.
QDataStream& operator>>(QDataStream& stream, icHeader& header);
QDataStream& operator<<(QDataStream& stream, const icHeader& header);
QDataStream& operator>>(QDataStream& stream, icTag& tag);
QDataStream& operator<<(QDataStream& stream, const icTag& tag);
QDataStream& operator>>(QDataStream& stream, icDateTimeNumber& dt);
QDataStream& operator<<(QDataStream& stream, const icDateTimeNumber& dt);
QDataStream& operator>>(QDataStream& stream, icXYZNumber& xyz);
QDataStream& operator<<(QDataStream& stream, const icXYZNumber& xyz);

// ICC dates are UTC: the number is read as a UTC date-time, and a date-time is
// written as its UTC date and time. An impossible date gives an invalid
// QDateTime; an invalid QDateTime is written as six zeros.
void Set(QDateTime& out, const icDateTimeNumber& in);
void Set(icDateTimeNumber& out, const QDateTime& in);

// s15Fixed16 XYZ to float, each value / 65536; then, while all three values
// exceed 2, all three are multiplied by 0.1 (values stored on a 0..100 scale
// come back to 0..1).
void Set(sCIEXYZ& out, const icXYZNumber& in);
// Each value × 65536 rounded half away from zero (saturated to the int32 range).
void Set(icXYZNumber& out, const sCIEXYZ& in);

// Writes zero bytes until the device position is a multiple of 4.
bool WriteAlignment(QDataStream& stream);

} // namespace CMM
} // namespace Ombri
