// The print job: requests handed to the worker, the worker's layout of page
// and poster prints (geometry, tiles read from the pyramid and converted to
// QImage, regions, cut marks, page-number labels), and the GUI side that makes
// every QPainter and QPrinter call. The worker fills the drawing state and
// waits in a blocking report while the GUI thread draws from it.

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPrinter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "print/PrintFilterCore.h"
#include "print/Ui_PrintFilterCore.h"

namespace Ombri {

using DataStorage::ProgressData;
using DRect = Detail::RectT<double>;
using DSize = Detail::SizeT<double>;

namespace {

constexpr int kTileSide = 3072;

enum DrawCode : int { DrawTile = 0, FillRegion = 1, FillBackground = 2, DrawCutLines = 3, NewSheet = 4 };

double jobRoundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Doubles kept within what an int holds, so that a hostile size never
// overflows when it becomes a device coordinate.
double jobSaturate(double v)
{
    constexpr double lim = 1e9;
    if (!(v == v))
        return 0;
    return std::max(-lim, std::min(lim, v));
}

// A device coordinate kept as a double: finite, and whole numbers stay exact,
// so that the mapping of a copy far larger than the page stays right.
double jobFinite(double v)
{
    constexpr double lim = 1e15;
    if (!(v == v))
        return 0;
    return std::max(-lim, std::min(lim, v));
}

int jobInt(double v)
{
    return int(std::trunc(jobSaturate(v)));
}

bool jobIsWhite(const QColor& c)
{
    return c.rgba() == qRgba(255, 255, 255, 255);
}

// The coarsest level that still has the printed number of device pixels on
// both axes, else the base level.
int levelFor(const DataStorage::DataPyramid& image, double n, double m)
{
    const int base = image.baseLevelIndex();
    for (int i = image.levelCount() - 1; i > base; --i) {
        const Detail::SizeT<int> s = image.level(i).size;
        if (double(s.width) >= n && double(s.height) >= m)
            return i;
    }
    return base;
}

// Whether the job makes a level's tile images itself: red, green and blue of
// one type, nothing else, and no colour conversion into sRGB. The colour
// bridge only reads such a plane's samples into its image, so reading them
// into an image of the job's own gives the same pixels.
bool readsStraight(const DataStorage::PyramidLevel& level)
{
    using namespace DataStorage;
    if (level.palette())
        return false;
    const PixelFormat f = level.pixelFormat(cfColor | cfAuxiliary);
    if (f.count != 3)
        return false;
    bool red = false, green = false, blue = false;
    for (int i = 0; i < f.count; ++i) {
        const ChannelDescriptor& e = f.entries[i];
        if (e.type != f.entries[0].type)
            return false;
        red = red || e.channel == Channel::Red;
        green = green || e.channel == Channel::Green;
        blue = blue || e.channel == Channel::Blue;
    }
    if (!red || !green || !blue)
        return false;
    return !GetProcessingCMM(f, level.profile(), PixelFormat::qrgbaFormat(), CMM::cProfile::ptr_t(),
                             CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1),
                             CMM::XFormFlags(CMM::NoPrecalculation));
}

void freeTileImage(void* data)
{
    std::free(data);
}

// A 32-bit image for a tile. A large one lives in memory the kernel may map
// in huge pages: a fresh tile is touched page by page as it is filled, and
// the faults of 4 KiB pages are a good part of its conversion.
QImage newTileImage(int w, int h)
{
    constexpr size_t kHuge = size_t(2) << 20;
    const size_t bpl = size_t(w) * 4;
    const size_t bytes = bpl * size_t(h);
    if (w <= 0 || h <= 0 || bytes < kHuge || bpl > size_t(std::numeric_limits<int>::max()))
        return QImage(w, h, QImage::Format_RGB32);
    const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    void* data = std::aligned_alloc(kHuge, rounded);
    if (!data)
        return QImage();
    ::madvise(data, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(data), w, h, int(bpl), QImage::Format_RGB32, freeTileImage, data);
}

} // namespace

// One tile of a level as a QImage as the colour bridge makes it (32-bit,
// colours in sRGB); false when it cannot be converted. A tile that needs no
// colour conversion is read into an image of the job's own memory.
bool PrintConvertTile(QImage& out, const DataStorage::PyramidLevel& level, const Detail::RectT<int>& rect)
{
    if (rect.isEmpty()) {
        out = QImage();
        return false;
    }
    const DataStorage::ChannelSet channels = level.channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary);
    DataStorage::ChannelType type = DataStorage::ctUInt8;
    for (DataStorage::Channel c : channels) {
        type = level.channelType(c);
        break;
    }
    DataStorage::PixelPlane plane(channels, type, rect.size(), level.profile());
    DataStorage::copy(plane, level, channels, rect, Detail::PointT<int>(0, 0));
    if (readsStraight(level)) {
        out = newTileImage(rect.width(), rect.height());
        if (out.isNull())
            return false;
        DataStorage::getData(plane, Detail::RectT<int>(0, 0, rect.width(), rect.height()), out.bits(),
                             unsigned(out.bytesPerLine()), DataStorage::PixelFormat::qrgbaFormat());
        return true;
    }
    out = QImage();
    DataStorage::PixelPlane2QImage(out, plane, true);
    return !out.isNull();
}

namespace {

// Converts the tiles of a list one ahead of their use, on a thread of its
// own: the next tile is made while the GUI thread draws the current one, so
// the conversion leaves the print's critical path. Only the converting thread
// reads the pyramid while a conversion runs (the worker waits in its draw
// reports), and every tile is still converted once. Destruction waits for a
// conversion under way.
class TilesAhead {
public:
    TilesAhead(const DataStorage::PyramidLevel& level, std::vector<Detail::RectT<int>> rects)
        : level(level), rects(std::move(rects))
    {
        start();
    }
    ~TilesAhead()
    {
        if (pending.valid())
            pending.wait();
    }
    bool done() const { return !pending.valid(); }
    // The next tile in `out` and its rectangle in `rect`; false when it cannot
    // be converted.
    bool take(QImage& out, Detail::RectT<int>& rect)
    {
        rect = rects[next - 1];
        const bool ok = pending.get();
        out = std::move(ready);
        ready = QImage();
        start();
        return ok;
    }

private:
    void start()
    {
        if (next >= rects.size())
            return;
        const Detail::RectT<int> r = rects[next++];
        pending = std::async(std::launch::async, [this, r] { return PrintConvertTile(ready, level, r); });
    }

    const DataStorage::PyramidLevel& level;
    std::vector<Detail::RectT<int>> rects;
    size_t next = 0;
    QImage ready;
    std::future<bool> pending;
};

QString translated(const char* text)
{
    return QCoreApplication::translate("PrintFilter", text);
}

// The temporary file of a PDF print: created exclusively beside the target
// ("<target>.tmp" or the first free "<target>.tmp<n>"), with the existing
// target's permission bits; `fd` keeps it open for the job. Empty with
// `error` set when none can be made.
QString createTemporary(const QString& target, QString& error, int& fd)
{
    fd = -1;
    mode_t mode = 0644;
    struct stat st;
    const QByteArray t = QFile::encodeName(target);
    if (::stat(t.constData(), &st) == 0)
        mode = st.st_mode & 07777;
    for (int n = 0; n < 100; ++n) {
        const QString path = target + QStringLiteral(".tmp") + (n ? QString::number(n) : QString());
        const QByteArray p = QFile::encodeName(path);
        fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return path;
        if (errno != EEXIST) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
    }
    error = QString::fromLocal8Bit(std::strerror(EEXIST));
    return QString();
}

// Syncs the temporary file, renames it over the target and syncs the folder.
// The target it replaces stays open in `replaced` (-1 when there was none):
// freeing a large file's blocks is a good part of the rename, and whoever
// closes it pays for that.
bool commitTemporary(const QString& temporary, const QString& target, QString& error, int& replaced)
{
    replaced = -1;
    const QByteArray tmp = QFile::encodeName(temporary);
    const int fd = ::open(tmp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    const QByteArray t = QFile::encodeName(target);
    replaced = ::open(t.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (::rename(tmp.constData(), t.constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        if (replaced >= 0)
            ::close(replaced);
        replaced = -1;
        return false;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- requests

void PrintFilterCore::SetPrinterMargins(QPrinter& target, const IRect& paper, const IRect& page)
{
    // Qt takes margins in points; device pixels convert exactly.
    const double k = 72.0 / std::max(1, target.resolution());
    target.setPageMargins(QMarginsF((page.left - paper.left) * k, (page.top - paper.top) * k,
                                    (paper.right - page.right) * k, (paper.bottom - page.bottom) * k),
                          QPageLayout::Point);
}

void PrintFilterCore::OnPrintClicked()
{
    if (source.levelCount() == 0)
        return;
    startPrintJob();
}

void PrintFilterCore::startPrintJob()
{
    if (!IsEnabledJobContext() && !JobInProcessing() && worker() == nullptr)
        return;
    // A running or waiting job is cancelled and waited for first: the fill
    // runs under the worker's mutex and must not wait itself.
    if (JobInProcessing() || IsEnabledJobContext()) {
        jobStop.store(int(JobStop::Replaced));
        SetEnableJobContext(false);
    }
    jobStop.store(int(JobStop::None));
    PrintRequest request;
    request.params = params;
    request.copies = printCopies;
    request.image = source;
    request.imageDpi = imageDpi;
    FillJobData(&request);
    jobActive = true;
    setJobControlsEnabled(false);
    SetEnableJobContext(true);

    StopPrintAnimation();
    StartPrintAnimation();
}

void PrintFilterCore::OnPrintDialogClicked()
{
    if (source.levelCount() == 0)
        return;
    QPrinter* target = printer.get();
    if (!target) {
        // Without a system printer the dialog prints into a file.
        if (!filePrinter)
            filePrinter = backend->CreateFilePrinter();
        target = filePrinter.get();
        if (!target)
            return;
    }
    const bool accepted = backend->RunPrintDialog(*target, nullptr);
    // The record takes what the dialog's printer now is, the file printer
    // included: the job draws in its device pixels, so a record left at its
    // defaults (100 dpi) printed a twelfth of the size on the 1200 dpi file
    // printer, while the panel showed the true one.
    if (printer && panel && ui->cbPrinters->currentText() != printer->printerName() &&
        !printer->printerName().isEmpty()) {
        const int i = ui->cbPrinters->findText(printer->printerName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            ui->cbPrinters->setCurrentIndex(i);
    }
    const IRect oldPaper = params.paperRect;
    const int oldOrientation = params.orientation;
    UpdateResolutions();
    GetPrinterParameters(*target);
    if (!(oldPaper == params.paperRect)) {
        const int w0 = oldPaper.width(), h0 = oldPaper.height();
        if (oldOrientation != params.orientation && w0 == params.paperRect.height() &&
            h0 == params.paperRect.width()) {
            const IRect& o = oldPaper;
            const IRect r = params.printableRect;
            params.printableRect = params.orientation != 0
                                       ? IRect(r.top - o.top, o.right - r.right, r.bottom - o.top, o.right - r.left)
                                       : IRect(o.bottom - r.bottom, r.left - o.left, o.bottom - r.top, r.right - o.left);
        } else {
            params.printableRect = params.pageRect;
        }
    }
    // Without a printer every setting of the panel is disabled, the page was
    // unknown until this dialog, and the user cannot switch to Fit: an image
    // larger than the page chosen here is printed fitted, not cut off at the
    // page's edges. (With a printer the user saw the page and chose the size.)
    if (!printer)
        fitWhenLargerThanPage();
    UpdatePosterPages(false, true);
    showOrientation();
    UpdatePage(true);
    refreshDecorations();
    if (params.cutLines || params.pageNumbers)
        OnPageChanged(markRect());
    if (printer)
        placementTool.SetParams(params, true, false);
    if (accepted)
        startPrintJob();
}

// ------------------------------------------------------------ job context

void PrintFilterCore::DoFillJobData(const void* data)
{
    // Only the request is stored (replacing one not yet taken): the caller
    // has already waited for a running job.
    if (data)
        pendingRequest = std::make_unique<PrintRequest>(*static_cast<const PrintRequest*>(data));
}

bool PrintFilterCore::PrepareJobData()
{
    if (!pendingRequest)
        return false;
    job = std::move(pendingRequest);
    if (job->image.levelCount() == 0) {
        job.reset();
        return false;
    }
    return true;
}

void PrintFilterCore::EvalJob()
{
    SendSignalToGUI(-1, nullptr);
    const bool ok = Print(&progress());
    SendSignalToGUI(ok ? -2 : -3, nullptr);
    // The file the print replaced is let go here, after the report: its
    // blocks are freed on this thread, not on the GUI thread.
    const int replaced = replacedTarget.exchange(-1);
    if (replaced >= 0)
        ::close(replaced);
    // The copies go with the job: the result's pyramid is not kept alive.
    job.reset();
    SetEnableJobContext(false);
}

void PrintFilterCore::FailJob(const QString& reason)
{
    if (failure.isEmpty())
        failure = reason;
    progress().cancel.store(true);
}

bool PrintFilterCore::cancelled(const ProgressData* p) const
{
    return p && p->cancel.load();
}

void PrintFilterCore::sendDraw(int code)
{
    SendSignalToGUI(1, &code);
}

// ------------------------------------------------------------- the worker

bool PrintFilterCore::Print(ProgressData* progress)
{
    if (!job)
        return false;
    struct Stage {
        ProgressData* p;
        explicit Stage(ProgressData* p) : p(p)
        {
            if (p)
                p->beginStage();
        }
        ~Stage()
        {
            if (p)
                p->endStage();
        }
    } stage(progress);
    if (cancelled(progress))
        return false;
    return job->params.mode == tPrintParams::Poster ? printPoster(*job, progress) : printPage(*job, progress);
}

bool PrintFilterCore::printPage(const PrintRequest& r, ProgressData* progress)
{
    const tPrintParams& p = r.params;
    const double d = p.resolution;
    if (!(d > 0))
        return false;
    const int copies = std::max(0, p.copies);
    const int cols = std::max(1, p.copiesHorizontal);
    const double f = p.frameEnabled ? p.frameWidth : 0.0;
    const double scale = GetActualScale(p);
    const DSize scaled(scale * p.imageSize.width, scale * p.imageSize.height);
    const DSize grid = GetTotalPrintGridSize(p, scaled);
    const DRect pageInches(p.pageRect.left / d, p.pageRect.top / d, p.pageRect.right / d, p.pageRect.bottom / d);
    const Detail::PointT<double> offset = CalculateOffset(p, pageInches, grid);
    const double pageLeft = p.pageRect.left, pageTop = p.pageRect.top;
    const double pageW = p.pageRect.width(), pageH = p.pageRect.height();
    const DRect page(0, 0, pageW, pageH);
    // A rectangle clipped to a little beyond the page before it becomes
    // integers: what lies outside is never drawn.
    auto clipToInt = [&](const DRect& x) {
        return Detail::RectT<int>(jobInt(std::max(-1.0, std::min(pageW + 1, x.left))),
                                  jobInt(std::max(-1.0, std::min(pageH + 1, x.top))),
                                  jobInt(std::max(-1.0, std::min(pageW + 1, x.right))),
                                  jobInt(std::max(-1.0, std::min(pageH + 1, x.bottom))));
    };

    if (!jobIsWhite(p.backgroundColor)) {
        fillColor = p.backgroundColor;
        sendDraw(FillBackground);
    }

    std::vector<DRect> copyRects;
    copyRects.reserve(size_t(copies));
    for (int k = 0; k < copies; ++k) {
        const int column = k % cols, row = k / cols;
        const double x = (column * (scaled.width + p.spacing + 2 * f) + offset.x + f) * d;
        const double y = (row * (scaled.height + p.spacing + 2 * f) + offset.y + f) * d;
        const DRect copy(std::trunc(jobFinite(x)) - pageLeft, std::trunc(jobFinite(y)) - pageTop,
                         std::trunc(jobFinite(scaled.width * d + x)) - pageLeft,
                         std::trunc(jobFinite(scaled.height * d + y)) - pageTop);
        copyRects.push_back(copy);
        if (f > 0) {
            const DRect outer(std::trunc(jobFinite(x - f * d)) - pageLeft, std::trunc(jobFinite(y - f * d)) - pageTop,
                              std::trunc(jobFinite((2 * f + scaled.width) * d + x - f * d)) - pageLeft,
                              std::trunc(jobFinite((2 * f + scaled.height) * d + y - f * d)) - pageTop);
            Detail::tRegion<int> region;
            region = clipToInt(outer);
            region = region.Subtracted(clipToInt(copy)).Intersected(Detail::RectT<int>(0, 0, int(pageW), int(pageH)));
            if (!region.isEmpty()) {
                fillRegion = region;
                fillColor = p.frameColor;
                sendDraw(FillRegion);
            }
        }
    }

    const double n = scaled.width * d, m = scaled.height * d;
    if (!(n >= 1) || !(m >= 1)) {
        FailJob(translated(QT_TRANSLATE_NOOP("PrintFilter", "The printed image is smaller than one printer dot.")));
        return false;
    }
    const DataStorage::PyramidLevel& level = r.image.level(levelFor(r.image, n, m));
    const int lw = level.size.width, lh = level.size.height;
    if (lh <= 0 || lw <= 0)
        return true;
    std::vector<Detail::RectT<int>> rects;
    for (int ty = 0; ty < lh; ty += kTileSide)
        for (int tx = 0; tx < lw; tx += kTileSide)
            rects.emplace_back(tx, ty, std::min(lw, tx + kTileSide), std::min(lh, ty + kTileSide));
    TilesAhead ahead(level, std::move(rects));
    while (!ahead.done()) {
        if (cancelled(progress))
            return false;
        Detail::RectT<int> t;
        if (!ahead.take(tile, t))
            continue;
        sourceRect = DRect(0, 0, lw, lh);
        tilePosition = Detail::PointT<int>(t.left, t.top);
        for (const DRect& target : copyRects) {
            targetRect = target;
            const double sx = lw / std::max(1e-300, target.width());
            const double sy = lh / std::max(1e-300, target.height());
            clipRect = QRectF(-target.left * sx, -target.top * sy, pageW * sx, pageH * sy);
            if (cancelled(progress))
                return false;
            sendDraw(DrawTile);
        }
    }
    tile = QImage();
    return true;
}

bool PrintFilterCore::printPoster(const PrintRequest& r, ProgressData* progress)
{
    const tPrintParams& p = r.params;
    const double d = p.resolution;
    if (!(d > 0))
        return false;
    const double f = p.frameEnabled ? p.frameWidth : 0.0;
    const double scale = GetActualScale(p);
    const DSize scaled(scale * p.imageSize.width, scale * p.imageSize.height);
    const DSize grid = GetTotalPrintGridSize(p, scaled);
    const DRect pageInches(p.pageRect.left / d, p.pageRect.top / d, p.pageRect.right / d, p.pageRect.bottom / d);
    const Detail::PointT<double> offset = CalculateOffset(p, pageInches, grid);
    const DSize pageSize = GetPosterPageSize(p, false), step = GetPosterPageSize(p, true);
    if (p.posterVertical < 1)
        return true;
    const double W = p.printableRect.width(), H = p.printableRect.height();
    const double pl = p.printableRect.left, pt = p.printableRect.top;

    // The level the page rule picks for the whole scaled image; each sheet
    // reads its share from it.
    const DataStorage::PyramidLevel& base = r.image.level(r.image.baseLevelIndex());
    const DataStorage::PyramidLevel& level = r.image.level(levelFor(r.image, scaled.width * d, scaled.height * d));
    const double lx = base.size.width > 0 ? double(level.size.width) / base.size.width : 1.0;
    const double ly = base.size.height > 0 ? double(level.size.height) / base.size.height : 1.0;

    auto device = [&](const DRect& x) {
        DRect v(x.left * d - pl, x.top * d - pt, x.right * d - pl, x.bottom * d - pt);
        if (!v.isEmpty()) {
            v.left = std::max(1.0, v.left);
            v.top = std::max(1.0, v.top);
            v.right = std::min(W - 1, v.right);
            v.bottom = std::min(H - 1, v.bottom);
        }
        return v;
    };
    auto truncated = [](const DRect& x) {
        return Detail::RectT<int>(jobInt(x.left), jobInt(x.top), jobInt(x.right), jobInt(x.bottom));
    };
    const double a = offset.x + f - p.pageRect.left / d;
    const double b = offset.y + f - p.pageRect.top / d;
    const double px = scale > 0 ? r.imageDpi.x / scale * lx : 0.0;
    const double py = scale > 0 ? r.imageDpi.y / scale * ly : 0.0;

    // The image's share of a sheet in inches of the scaled image.
    auto shareOf = [&](int column, int row) {
        const double w = column == p.posterHorizontal - 1 ? pageSize.width : step.width;
        const double h = row == p.posterVertical - 1 ? pageSize.height : step.height;
        DRect share(column * step.width - a, row * step.height - b, 0, 0);
        share.right = share.left + w;
        share.bottom = share.top + h;
        if (!share.isEmpty()) {
            share.left = std::max(0.0, std::min(scaled.width, share.left));
            share.right = std::max(0.0, std::min(scaled.width, share.right));
            share.top = std::max(0.0, std::min(scaled.height, share.top));
            share.bottom = std::max(0.0, std::min(scaled.height, share.bottom));
        }
        return share;
    };
    // The tiles of every sheet's share in one list, so that the first tile of
    // a sheet is converted while the last one's decorations are drawn.
    std::vector<Detail::RectT<int>> rects;
    std::vector<size_t> sheetTiles;
    for (int row = 0; row < p.posterVertical; ++row)
        for (int column = 0; column < p.posterHorizontal; ++column) {
            const DRect share = shareOf(column, row);
            // The share in the level's pixels, clamped to the level.
            const double lw = level.size.width, lh = level.size.height;
            const Detail::RectT<int> src(jobInt(std::max(0.0, std::min(lw, share.left * px))),
                                         jobInt(std::max(0.0, std::min(lh, share.top * py))),
                                         jobInt(std::max(0.0, std::min(lw, std::trunc(share.right * px) + 1))),
                                         jobInt(std::max(0.0, std::min(lh, std::trunc(share.bottom * py) + 1))));
            const size_t before = rects.size();
            if (scale > 0 && !src.isEmpty())
                for (int ty = src.top; ty < src.bottom; ty += kTileSide)
                    for (int tx = src.left; tx < src.right; tx += kTileSide) {
                        const Detail::RectT<int> t(tx, ty, std::min(src.right, tx + kTileSide),
                                                   std::min(src.bottom, ty + kTileSide));
                        if (!t.isEmpty())
                            rects.push_back(t);
                    }
            sheetTiles.push_back(rects.size() - before);
        }
    TilesAhead ahead(level, std::move(rects));

    for (int row = 0; row < p.posterVertical; ++row)
        for (int column = 0; column < p.posterHorizontal; ++column) {
            if (row != 0 || column != 0) {
                sendDraw(NewSheet);
                if (cancelled(progress))
                    return false;
            }
            const tPosterData data = GetPosterData(p, column, row, pageSize, step, scaled, offset, true);
            const DRect imageRect = device(data.imageRect);
            const DRect frameRect = device(data.frameRect);
            const DRect bounds = device(data.cutBounds);

            const DRect share = shareOf(column, row);
            const double lw = level.size.width, lh = level.size.height;

            if (!jobIsWhite(p.backgroundColor)) {
                Detail::tRegion<int> region;
                region = truncated(imageRect);
                if (!region.isEmpty()) {
                    fillRegion = region;
                    fillColor = p.backgroundColor;
                    sendDraw(FillRegion);
                }
            }

            clipRect = QRectF(share.left * px, share.top * py, (share.right - share.left) * px,
                              (share.bottom - share.top) * py);
            const double tl = std::trunc(jobFinite((a - column * step.width) * d + (p.pageRect.left - pl)));
            const double tt = std::trunc(jobFinite((b - row * step.height) * d + (p.pageRect.top - pt)));
            targetRect = DRect(tl, tt, tl + std::trunc(jobFinite(scaled.width * d)),
                               tt + std::trunc(jobFinite(scaled.height * d)));
            sourceRect = DRect(0, 0, lw, lh);
            for (size_t k = sheetTiles[size_t(row) * size_t(p.posterHorizontal) + size_t(column)]; k > 0; --k) {
                // Every tile may be the last before a cancel, as in page mode.
                if (cancelled(progress))
                    return false;
                Detail::RectT<int> t;
                if (!ahead.take(tile, t))
                    continue;
                tilePosition = Detail::PointT<int>(t.left, t.top);
                sendDraw(DrawTile);
            }
            tile = QImage();

            if (p.frameEnabled) {
                Detail::tRegion<int> region;
                region = truncated(frameRect);
                region = region.Subtracted(truncated(imageRect));
                if (!region.isEmpty()) {
                    fillRegion = region;
                    fillColor = p.frameColor;
                    sendDraw(FillRegion);
                }
            }
            const Detail::PointT<double> gap(0.04 * d, 0.04 * d);
            if (p.cutLines) {
                cutLinePoints.clear();
                GetCutLines(cutLinePoints, frameRect, bounds, gap);
                if (!cutLinePoints.empty())
                    sendDraw(DrawCutLines);
            }
            if (p.pageNumbers) {
                const double below = jobRoundHalfAway(std::min(0.2 * d, bounds.bottom - frameRect.bottom - 1));
                const double above = jobRoundHalfAway(std::min(0.2 * d, frameRect.top - bounds.top - 1));
                const int pixelSize = jobInt(std::max(below, above));
                const QString text = QStringLiteral(" (%1; %2)").arg(column + 1).arg(row + 1);
                const double mm = std::max(2.0, jobRoundHalfAway(0.002 * d));
                const Detail::PointT<double> at =
                    above > below ? Detail::PointT<double>(frameRect.left - mm, frameRect.top - (pixelSize + 0.04 * d))
                                  : Detail::PointT<double>(frameRect.left + mm, frameRect.bottom + mm);
                if (ConstructPageNumberImage(tile, pixelSize, text, DRect(), at)) {
                    const int x = jobInt(at.x), y = jobInt(at.y);
                    sourceRect = DRect(0, 0, tile.width(), tile.height());
                    targetRect = DRect(x, y, x + tile.width(), y + tile.height());
                    tilePosition = Detail::PointT<int>(0, 0);
                    clipRect = QRectF(0, 0, 0, 0);
                    sendDraw(DrawTile);
                    tile = QImage();
                }
            }
        }
    return true;
}

// -------------------------------------------------------------- GUI side

void PrintFilterCore::SignalFromWorkThread(int tag, const void* userData)
{
    switch (tag) {
    case -1:
        openPrinter();
        return;
    case -2:
    case -3:
        endJobOnGui(tag == -2);
        return;
    case 1:
        break;
    default:
        return;
    }
    if (!userData || !painter.isActive())
        return;
    const int code = *static_cast<const int*>(userData);
    const QRect identity(0, 0, jobPrinter ? painter.device()->width() : 0, jobPrinter ? painter.device()->height() : 0);
    switch (code) {
    case DrawTile: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        painter.setViewTransformEnabled(false);
        painter.resetTransform();
        const double sw = sourceRect.width(), sh = sourceRect.height();
        if (!(sw > 0) || !(sh > 0) || tile.isNull())
            return;
        const double kx = targetRect.width() / sw, ky = targetRect.height() / sh;
        auto toDevice = [&](const QRectF& r) {
            return QRectF(targetRect.left + (r.left() - sourceRect.left) * kx,
                          targetRect.top + (r.top() - sourceRect.top) * ky, r.width() * kx, r.height() * ky);
        };
        // Only the tile's whole pixels under the clip are handed to the
        // painter, mapped here in doubles: a copy billions of dots wide keeps
        // device coordinates near the page, where the PDF writer stays exact.
        QRectF part(tilePosition.x, tilePosition.y, tile.width(), tile.height());
        const bool clipped = clipRect.width() > 0 && clipRect.height() > 0;
        if (clipped)
            part = part.intersected(clipRect);
        if (part.isEmpty())
            return;
        const QRect pixels(QPoint(int(std::floor(part.left())), int(std::floor(part.top()))),
                           QPoint(int(std::ceil(part.right())) - 1, int(std::ceil(part.bottom())) - 1));
        if (clipped)
            painter.setClipRect(toDevice(clipRect), Qt::ReplaceClip);
        else
            painter.setClipping(false);
        painter.drawImage(toDevice(QRectF(pixels)), tile,
                          QRectF(pixels.translated(-tilePosition.x, -tilePosition.y)));
        painter.setClipping(false);
        // The PDF writer has written the tile: its write-back starts now, so
        // that the sync at the end has little left to wait for.
        if (jobTemporaryFd >= 0)
            ::sync_file_range(jobTemporaryFd, 0, 0, SYNC_FILE_RANGE_WRITE);
        return;
    }
    case FillRegion:
        painter.setViewTransformEnabled(false);
        painter.resetTransform();
        painter.setClipping(false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        for (const Detail::RectT<int>& r : fillRegion)
            painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), fillColor);
        return;
    case FillBackground:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        painter.fillRect(painter.viewport(), fillColor);
        return;
    case DrawCutLines:
        painter.setViewTransformEnabled(false);
        painter.resetTransform();
        painter.setClipping(false);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        for (size_t i = 0; i + 1 < cutLinePoints.size(); i += 2)
            painter.drawLine(jobInt(cutLinePoints[i].x), jobInt(cutLinePoints[i].y), jobInt(cutLinePoints[i + 1].x),
                             jobInt(cutLinePoints[i + 1].y));
        painter.setPen(Qt::NoPen);
        return;
    case NewSheet:
        if (!jobPrinter || !jobPrinter->newPage())
            FailJob(translated(QT_TRANSLATE_NOOP("PrintFilter", "The printer refused a new sheet.")));
        else
            ++sheetsSent;
        return;
    default:
        Q_UNUSED(identity);
        return;
    }
}

void PrintFilterCore::openPrinter()
{
    failure.clear();
    sheetsSent = 0;
    jobPrinter = printer ? printer.get() : filePrinter.get();
    jobPoster = job && job->params.mode == tPrintParams::Poster;
    jobToFile = false;
    jobTarget.clear();
    jobTemporary.clear();
    if (!jobPrinter || !jobPrinter->isValid() || !job) {
        FailJob(translated(QT_TRANSLATE_NOOP("PrintFilter", "No valid printer.")));
        return;
    }
    const tPrintParams& p = job->params;
    if (jobPoster) {
        const IRect& pr = p.printableRect;
        const IRect& pa = p.paperRect;
        SetPrinterMargins(*jobPrinter, pa, pr);
    }
    jobPrinter->setCopyCount(std::max(1, job->copies));
    if (jobPrinter->outputFormat() == QPrinter::PdfFormat) {
        // The PDF writer truncates its file when painting begins: it writes a
        // temporary file beside the target, renamed over it after success.
        jobTarget = jobPrinter->outputFileName();
        if (jobTarget.isEmpty()) {
            FailJob(translated(QT_TRANSLATE_NOOP("PrintFilter", "No file to print into.")));
            return;
        }
        const QFileInfo info(jobTarget);
        if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
            jobTarget = info.canonicalFilePath();
        QString error;
        jobTemporary = createTemporary(jobTarget, error, jobTemporaryFd);
        if (jobTemporary.isEmpty()) {
            FailJob(translated(QT_TRANSLATE_NOOP("PrintFilter", "The file cannot be written: %1")).arg(error));
            return;
        }
        jobToFile = true;
        jobPrinter->setOutputFileName(jobTemporary);
    }
    if (!painter.begin(jobPrinter)) {
        FailJob(translated(QT_TRANSLATE_NOOP("PrintFilter", "The printer cannot be opened for painting.")));
        return;
    }
    sheetsSent = 1;
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void PrintFilterCore::closePrinter(bool success)
{
    if (painter.isActive()) {
        if (!success && !jobToFile && jobPrinter)
            jobPrinter->abort();
        painter.end();
    }
    if (jobPrinter && job) {
        if (jobPoster) {
            const IRect& pg = job->params.pageRect;
            const IRect& pa = job->params.paperRect;
            SetPrinterMargins(*jobPrinter, pa, pg);
        }
    }
    if (jobToFile) {
        if (jobPrinter)
            jobPrinter->setOutputFileName(jobTarget);
        if (jobTemporaryFd >= 0) {
            ::close(jobTemporaryFd);
            jobTemporaryFd = -1;
        }
        QString error;
        int replaced = -1;
        const bool committed = success && commitTemporary(jobTemporary, jobTarget, error, replaced);
        if (replaced >= 0) {
            const int earlier = replacedTarget.exchange(replaced);
            if (earlier >= 0)
                ::close(earlier);
        }
        if (success && !committed) {
            failure = translated(QT_TRANSLATE_NOOP("PrintFilter", "The file cannot be written: %1")).arg(error);
            QFile::remove(jobTemporary);
        } else if (!success) {
            QFile::remove(jobTemporary);
        }
    }
    jobToFile = false;
    jobPrinter = nullptr;
}

void PrintFilterCore::endJobOnGui(bool success)
{
    closePrinter(success);
    const JobStop stop = JobStop(jobStop.load());
    const bool ok = success && failure.isEmpty();
    jobActive = false;
    setJobControlsEnabled(true);
    if (ok) {
        emit EndPrinting();
        return;
    }
    if (!failure.isEmpty()) {
        deferredKind = PrintBackend::Critical;
        deferredText = translated(QT_TRANSLATE_NOOP("PrintFilter", "Printing failed.")) + QLatin1Char('\n') + failure;
    } else if (stop == JobStop::Replaced) {
        return;
    } else {
        deferredKind = PrintBackend::Warning;
        deferredText = translated(QT_TRANSLATE_NOOP("PrintFilter", "Printing was cancelled."));
        if (sheetsSent > 0 && jobTarget.isEmpty())
            deferredText += QLatin1Char('\n') + translated(QT_TRANSLATE_NOOP("PrintFilter", "Sheets already sent to the printer: %1")).arg(sheetsSent);
    }
    // Shown after this report has returned: the worker waits in it.
    QMetaObject::invokeMethod(this, "showDeferredMessage", Qt::QueuedConnection);
}

void PrintFilterCore::showDeferredMessage()
{
    if (deferredKind < 0)
        return;
    const int kind = deferredKind;
    const QString text = deferredText;
    deferredKind = -1;
    deferredText.clear();
    backend->ShowMessage(PrintBackend::MessageKind(kind), translated(QT_TRANSLATE_NOOP("PrintFilter", "Print")), text);
}

void PrintFilterCore::setJobControlsEnabled(bool enabled) const
{
    if (!panel || !printer)
        return;
    for (QWidget* w : {static_cast<QWidget*>(ui->cbPrinters), static_cast<QWidget*>(ui->cbResolutions),
                       static_cast<QWidget*>(ui->radioAlbum), static_cast<QWidget*>(ui->radioPortrait),
                       static_cast<QWidget*>(ui->btnSetup), static_cast<QWidget*>(ui->btnMargins),
                       static_cast<QWidget*>(ui->btnPrintDlg)})
        w->setEnabled(enabled);
}

} // namespace Ombri
