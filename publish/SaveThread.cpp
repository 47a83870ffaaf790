#include "publish/SaveThread.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

#include "datastorage/imaging/ResizePlaneBicubic.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "publish/UploadMetaData.h"

namespace Ombri {
namespace Publish {

using namespace DataStorage;
using Document::FileFormat::FileFormatManager;
using Document::FileFormat::FileSaveOptionsJpeg;
using Document::FileFormat::FileSaveOptionsPNG;

namespace {

constexpr unsigned kUploadJpegQuality = 90;
constexpr int kUploadPngCompression = 6;

bool hasLimit(const SizeT<int>& limit) { return limit.width > 0 && limit.height > 0; }

} // namespace

SaveThread::SaveThread(QByteArray& output, const QString& format, const DataPyramid& pyramid,
                       const Document::shared_ptr<Document::MetaData>& metaData, const SizeT<int>& sizeLimit,
                       int byteLimit, std::unique_ptr<FileFormatManager> formats, QObject* parent)
    : HandOverThread(parent),
      m_output(output),
      m_format(format),
      m_pyramid(pyramid),
      m_metaData(UploadMetaData(metaData)),
      m_sizeLimit(sizeLimit),
      m_byteLimit(std::max(0, byteLimit)),
      m_formats(formats ? std::move(formats) : std::unique_ptr<FileFormatManager>(new FileFormatManager))
{
    m_formats->SetSilentMode(true);
}

SaveThread::~SaveThread()
{
    cancel();
    wait();
}

PixelPlane SaveThread::PlaneForLimit(const DataPyramid& pyramid, const SizeT<int>& limit)
{
    if (pyramid.levelCount() == 0)
        return PixelPlane();
    const PyramidLevel& full = pyramid.level(0);
    const SizeT<int> size = full.size;
    if (!hasLimit(limit) || (size.width <= limit.width && size.height <= limit.height))
        return PixelPlane(pyramid);

    // The level nearest above twice the limit, by the levels' own sizes.
    int index = 0;
    while (index + 1 < pyramid.levelCount()) {
        const SizeT<int>& s = pyramid.level(index).size;
        if (s.width <= 2 * int64_t(limit.width) && s.height <= 2 * int64_t(limit.height))
            break;
        ++index;
    }
    const double m = std::max(double(size.width) / limit.width, double(size.height) / limit.height);
    // A side may not vanish: a 10000 x 9 photo under 1024 x 2048 keeps one row.
    const SizeT<int> target(std::max(1, int(size.width / m)), std::max(1, int(size.height / m)));

    const PixelPlane source(pyramid.level(index));
    const ChannelType type = source.colorChannelType() ? source.colorChannelType() : source.commonType;
    // Level 0's profile: the resized pixels keep their colours' meaning.
    PixelPlane plane(full.channelSet(cfColor | cfAuxiliary), type, target, full.profile());
    plane.palette = full.palette();
    switch (type) {
    case ctUInt8:
        ResizePlaneBicubic<unsigned char>(source, plane);
        break;
    case ctUInt16:
        ResizePlaneBicubic<unsigned short>(source, plane);
        break;
    case ctFloat:
        ResizePlaneBicubic<float>(source, plane);
        break;
    default:
        // Pyramids hold no other sample types; such a plane goes out blank
        // rather than wrong, and the writer refuses what it cannot store.
        break;
    }
    return plane;
}

bool SaveThread::encode(const PixelPlane& plane)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_progress.mutex);
        m_progress.displayMin = 0;
        m_progress.displayRange = kProgressRange;
    }
    // A buffer opened for writing keeps the bytes beyond those it writes: every
    // pass starts from an empty output.
    m_output.clear();
    QBuffer buffer(&m_output);
    if (!buffer.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_options = m_formats->GetNativeSaveOptions(&buffer, m_format, plane, m_metaData);
    bool saved = false;
    if (!m_options.isNull()) {
        m_options->storeOptions = false;
        if (auto* jpeg = dynamic_cast<FileSaveOptionsJpeg*>(m_options.get()))
            jpeg->quality = kUploadJpegQuality;
        if (auto* png = dynamic_cast<FileSaveOptionsPNG*>(m_options.get()))
            png->compression = kUploadPngCompression;
        saved = m_formats->Save(m_options, &m_progress);
    }
    m_options.reset();
    buffer.close();
    return saved && !m_progress.cancel.load() && !m_output.isEmpty();
}

void SaveThread::work()
{
    m_succeeded.store(false);
    m_passes.clear();
    SizeT<int> limit = m_sizeLimit;
    for (;;) {
        if (m_progress.cancel.load())
            break;
        const PixelPlane plane = PlaneForLimit(m_pyramid, limit);
        if (plane.size.width < 1 || plane.size.height < 1 || m_progress.cancel.load())
            break;
        const bool saved = encode(plane);
        m_passes.push_back(Pass{limit, plane.size, m_output.size()});
        if (!saved)
            break;
        if (m_byteLimit == 0 || m_output.size() <= m_byteLimit) {
            m_succeeded.store(true);
            return;
        }
        // Shrink by at least 1.1 per side so that a few passes suffice; when a
        // side would fall below one pixel the file cannot get small enough
        // (metadata or a profile larger than the limit).
        const double s = std::sqrt(double(m_output.size()) / double(m_byteLimit)) * 1.1;
        const SizeT<int> next(int(plane.size.width / s), int(plane.size.height / s));
        if (next.width < 1 || next.height < 1)
            break;
        limit = next;
    }
    // Never bytes to send after a failure.
    m_output.clear();
}

} // namespace Publish
} // namespace Ombri
