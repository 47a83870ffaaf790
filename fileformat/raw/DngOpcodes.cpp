// The opcode lists of a DNG raw directory: parsing (only the polynomial
// mapping is implemented, every other opcode is passed over by its size) and
// the polynomial mapping itself.

#include <QBuffer>

#include <algorithm>
#include <cmath>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/BaseReadWrite.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/raw/DngFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using DataStorage::Channel;
using DataStorage::PixelPlane;

namespace {

// Turns the bytes of an opcode list into MapPolynomial objects and later runs each one over a
// decoded plane. CreateOpcodeList checks sizes, degree and pitches before it stores an opcode, and
// Apply relies on those checks, above all on pitches that are not 0. Apply works out which colour
// channels are meant, clips the area to the plane, then reads, maps and writes back one row of one
// channel at a time. Samples are scaled to a 0 to 1 range for the polynomial and scaled back
// afterwards.
constexpr uint32_t kMapPolynomial = 8;
constexpr uint32_t kNewestVersion = 0x01040000;  // opcodes of later versions are passed over
// Four 32-bit words: id, version, flags and the byte count of the parameters that follow.
constexpr int64_t kHeaderBytes = 16;
// Nine 32-bit words before the coefficients: four area edges, plane, plane count, two pitches and
// the degree.
constexpr int64_t kPolynomialFixedBytes = 36;

} // namespace

// Walks the list by each opcode's declared size, so an opcode that is unknown or rejected costs
// only itself. An opcode whose size runs past the data ends the walk, and those already stored are
// returned.
OpcodeList DngFileStruct::CreateOpcodeList(const QByteArray& bytes) const
{
    OpcodeList list;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return list;
    // DNG stores opcode lists big-endian whatever the byte order of the file around them.
    BaseReadWrite in(&buffer, BaseReadWrite::BigEndian);
    const int64_t size = copy.size();
    try {
        // The count only bounds the loop: every opcode takes at least its
        // header's bytes, so a list ends with its data.
        const uint32_t count = in.ReadLong();
        for (uint32_t i = 0; i < count; ++i) {
            const int64_t start = in.Position();
            if (size - start < kHeaderBytes)
                break;
            const uint32_t id = in.ReadLong();
            const uint32_t version = in.ReadLong();
            in.ReadLong();  // flags: a required opcode is passed over like an optional one
            const uint32_t n = in.ReadLong();
            // Summed in 64 bits, so a count near the 32-bit limit cannot wrap and slip under the
            // size check.
            const int64_t next = start + kHeaderBytes + int64_t(n);
            if (next > size)
                break;
            if (id == kMapPolynomial && version <= kNewestVersion && n >= kPolynomialFixedBytes) {
                const int32_t top = int32_t(in.ReadLong());
                const int32_t left = int32_t(in.ReadLong());
                const int32_t bottom = int32_t(in.ReadLong());
                const int32_t right = int32_t(in.ReadLong());
                const int32_t plane = int32_t(in.ReadLong());
                const int32_t planes = int32_t(in.ReadLong());
                const uint32_t rowPitch = in.ReadLong();
                const uint32_t colPitch = in.ReadLong();
                const uint32_t degree = in.ReadLong();
                // Degrees above the format's limit, pitches of 0 and
                // coefficients beyond the opcode's own bytes are damaged
                // opcodes: dropped before anything is sized from them.
                if (degree <= MapPolynomial::kMaxDegree && rowPitch != 0 && colPitch != 0 &&
                    kPolynomialFixedBytes + 8 * (int64_t(degree) + 1) <= int64_t(n)) {
                    auto op = std::make_shared<MapPolynomial>();
                    // The file gives top, left, bottom, right; the rectangle takes left first.
                    op->Area = RectT<int32_t>(left, top, right, bottom);
                    op->Plane = plane;
                    op->Planes = planes;
                    op->RowPitch = rowPitch;
                    op->ColPitch = colPitch;
                    op->FourColor = fourColor ? 1 : 0;
                    for (uint32_t k = 0; k <= degree; ++k) {
                        const double c = in.ReadDouble();
                        // A NaN coefficient would spoil every sample, so its term is dropped
                        // instead.
                        op->Coefficients.push_back(std::isnan(c) ? 0.0 : c);
                    }
                    // Stored only once all coefficients are read, so an exception midway leaves no
                    // partial opcode in the list.
                    list.push_back(op);
                }
            }
            // Seeks from the declared size, not from where reading stopped: with degree 2 the
            // parameters use 36 + 24 = 60 bytes, and any surplus is stepped over.
            if (!in.Seek(uint64_t(next)))
                break;
        }
    } catch (const FileFormatError&) {
        // A list that runs short keeps the opcodes completed before.
    }
    return list;
}

// Changes the plane in place; sample types other than 16-bit integer and float are left untouched.
void MapPolynomial::Apply(PixelPlane& plane, unsigned short whiteLevel) const
{
    const DataStorage::ChannelType type = plane.colorChannelType();
    if (type != DataStorage::ctUInt16 && type != DataStorage::ctFloat)
        return;
    // Plane numbers count the file's planes; a four-colour plane holds planes
    // 1 and 2 exchanged.
    static constexpr int kFourColorPlane[4] = {0, 2, 1, 3};
    std::vector<Channel> colours;
    for (int id = 1; id <= 12; ++id)
        if (plane.hasChannel(static_cast<Channel>(id)))
            colours.push_back(static_cast<Channel>(id));
    std::vector<bool> wanted(colours.size(), false);
    // A plane count of 0 or less selects everything from Plane on. The end comes from the
    // unclamped Plane: -1 with a count of 2 ends at 1 and selects plane 0 only.
    const int64_t last = Planes > 0 ? int64_t(Plane) + Planes : int64_t(colours.size());
    for (int64_t q = std::max<int64_t>(Plane, 0); q < last && q < int64_t(colours.size()); ++q) {
        // File plane 1 of a four-colour image becomes ordinal 2 here; planes past 3 select
        // nothing.
        const int64_t ordinal = FourColor ? (q <= 3 ? kFourColorPlane[q] : -1) : q;
        if (ordinal >= 0 && ordinal < int64_t(colours.size()))
            wanted[size_t(ordinal)] = true;
    }
    std::vector<Channel> selected;
    for (size_t i = 0; i < colours.size(); ++i)
        if (wanted[i])
            selected.push_back(colours[i]);
    const int32_t left = std::max<int32_t>(Area.left, 0), top = std::max<int32_t>(Area.top, 0);
    const int32_t right = std::min<int32_t>(Area.right, plane.size.width);
    const int32_t bottom = std::min<int32_t>(Area.bottom, plane.size.height);
    if (selected.empty() || left >= right || top >= bottom || Coefficients.empty())
        return;
    // With white level 4000, sample 1000 gives x = 0.25; coefficients 0, 0, 1 yield 0.0625, which
    // is stored as 250. The minimum of 1 prevents a division by zero.
    const double scale = type == DataStorage::ctUInt16 ? double(std::max<unsigned short>(whiteLevel, 1)) : 1.0;
    auto poly = [this, scale](double sample) {
        const double x = sample / scale;
        double y = Coefficients[0], power = 1.0;
        for (size_t k = 1; k < Coefficients.size(); ++k) {
            power *= x;
            y += Coefficients[k] * power;
        }
        return y * scale;
    };
    const size_t width = size_t(right - left);
    std::vector<uint16_t> row16;
    std::vector<float> rowF;
    for (Channel ch : selected) {
        const Channel list[2] = {ch, DataStorage::kChannelListEnd};
        // A single-channel format, so the row buffer holds one value per pixel.
        const DataStorage::PixelFormat format(list, type);
        plane.channelReadWrite(ch);
        for (int32_t y = top; y < bottom; ++y) {
            if (uint32_t(y) % RowPitch != 0)
                continue;
            const RectT<int> rect(left, y, right, y + 1);
            if (type == DataStorage::ctUInt16) {
                row16.resize(width);
                DataStorage::getData(plane, rect, row16.data(), unsigned(width * 2), format);
                for (size_t i = 0; i < width; ++i) {
                    if ((uint32_t(left) + i) % ColPitch != 0)
                        continue;
                    const double v = std::round(poly(row16[i]));
                    // The negated test also sends NaN to 0, and the upper bound is checked before
                    // the cast, which is undefined for values out of range. Results above the
                    // white level are kept up to 65535.
                    row16[i] = !(v > 0) ? uint16_t(0) : v >= 65535 ? uint16_t(65535) : uint16_t(v);
                }
                // The whole row goes back; columns the pitch passed over carry the values just
                // read.
                DataStorage::setData(plane, rect, row16.data(), unsigned(width * 2), format);
            } else {
                rowF.resize(width);
                DataStorage::getData(plane, rect, rowF.data(), unsigned(width * 4), format);
                for (size_t i = 0; i < width; ++i) {
                    if ((uint32_t(left) + i) % ColPitch != 0)
                        continue;
                    // Only the top is limited, so negative results stay. A NaN result compares
                    // false and becomes 1.
                    rowF[i] = std::min(1.0f, float(poly(rowF[i])));
                }
                DataStorage::setData(plane, rect, rowF.data(), unsigned(width * 4), format);
            }
        }
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
