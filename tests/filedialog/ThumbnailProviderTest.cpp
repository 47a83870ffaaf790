// The thumbnail provider: sizes a file offers, which size is read first, how
// a read thumbnail is matched to its size, what an icon paints at each cell
// size, and a folder change cancelling a read.

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "filedialog/FileDialogHost.h"
#include "filedialog/FileIconProvider.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/PDataNode.h"
#include "fileformat/common/JpegExif.h"
#include "tests/filedialog/FolderFixture.h"
#include "tests/fileformat/FakeFormat.h"
#include "tests/workspace/HangWatchdog.h"

namespace ThumbnailProviderTestFile {

using namespace Ombri::Document::FileFormat;
using namespace FileDialogTest;
using OmbriTest::HangWatchdog;

namespace {

constexpr int kWatch = 2 * kDeadlineMs;

class FakeDialog : public FileDialogHost {
public:
    std::atomic<int> size{150};
    int ThumbnailSize() const override { return size.load(); }
    void SaveExtendedLog(const QString& path) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        logged << path;
    }
    QStringList log()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return logged;
    }

private:
    std::mutex mutex;
    QStringList logged;
};

QByteArray jpegBytes(int w, int h, QRgb colour)
{
    return imageBytes("jpg", w, h, colour);
}

// A JPEG of w x h in one colour with an EXIF preview of pw x ph in another.
void writeJpegWithPreview(const QString& path, int w, int h, QRgb colour, int pw, int ph, QRgb previewColour)
{
    PContainerNode ifd0;
    ifd0.SetName("IFD0");
    ifd0.AddNode(PDataNode("Orientation", 1u));
    PContainerNode ifd1;
    ifd1.SetName("IFD1");
    ifd1.AddNode(PDataNode("Compression", 6u));
    ifd1.AddNode(PDataNode("JPEGInterchangeFormatArray", jpegBytes(pw, ph, previewColour)));
    const QByteArray exif = QByteArray("Exif\0\0", 6) + BuildExifTiff(ifd0, ifd1);
    ASSERT_FALSE(exif.size() <= 6);
    QByteArray segment("\xFF\xE1", 2);
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 0xFF);
    segment += exif;
    QByteArray file = jpegBytes(w, h, colour);
    file.insert(2, segment);
    writeFile(path, file);
}

bool isRed(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isBlue(QRgb p)
{
    return qAlpha(p) == 255 && qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
}
bool isEmpty(QRgb p)
{
    return qAlpha(p) == 0;
}

QImage paintCell(const QIcon& icon, int cell)
{
    QImage out(cell, cell, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    icon.paint(&p, QRect(0, 0, cell, cell));
    p.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

TEST(ThumbnailProvider, APreviewAndTheMainImageAreReadSmallestFirstAndPaintedByCell)
{
    HangWatchdog dog("thumbnails of a JPEG", kWatch);
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    writeJpegWithPreview(path, 3000, 2000, qRgb(0, 0, 255), 160, 120, qRgb(255, 0, 0));
    FakeDialog dialog;
    dialog.size = 150;
    FileIconProvider provider(&dialog);
    std::vector<QStringList> stored;  // the sizes stored at each update, as "size:w x h"
    QIcon icon = provider.icon(QFileInfo(path));
    // The icon paints from the properties the provider fills; follow them
    // through paints at each update.
    QObject::connect(&provider, &FileIconProvider::UpdateThumbnail, [&](const QString& p) {
        EXPECT_EQ(p, path);
        QStringList sizes;
        for (int cell : {128, 300}) {
            const QImage img = paintCell(icon, cell);
            sizes << QString::number(cell) + (isRed(img.pixel(cell / 2, cell / 2)) ? ":red" : ":blue");
        }
        stored.push_back(sizes);
    });
    provider.OnChangePath(dir.path());
    provider.OnGetPaths({path});
    ASSERT_TRUE(pumpUntil([&] { return !provider.hasPendingIcon(path); }));
    // First the 160 preview (red, the only one: both cells show it), then the
    // main image at 256 (blue, shown at 300).
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], (QStringList{"128:red", "300:red"}));
    EXPECT_EQ(stored[1], (QStringList{"128:red", "300:blue"}));
    EXPECT_EQ(dialog.log(), (QStringList{path, path}));

    // The cells: below 96 the placeholder fills the cell without outline.
    const QImage small = paintCell(icon, 80);
    QImage expected(80, 80, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        p.drawPixmap(QRect(0, 0, 80, 80), QFileIconProvider().icon(QFileInfo(path)).pixmap(QSize(80, 80)));
    }
    EXPECT_EQ(small, expected.convertToFormat(QImage::Format_ARGB32));
    // 128: the 160 x 120 preview scaled to 128 x 96, centred; the outline.
    const QImage c128 = paintCell(icon, 128);
    EXPECT_TRUE(isEmpty(c128.pixel(64, 15)));
    EXPECT_TRUE(isRed(c128.pixel(64, 16)));
    EXPECT_TRUE(isRed(c128.pixel(64, 111)));
    EXPECT_TRUE(isEmpty(c128.pixel(64, 112)));
    EXPECT_EQ(c128.pixel(0, 0), QColor(Qt::lightGray).rgba());
    EXPECT_EQ(c128.pixel(127, 127), QColor(Qt::lightGray).rgba());
    // 200: the 256 x 171 thumbnail scaled to 200 x 133.
    const QImage c200 = paintCell(icon, 200);
    EXPECT_TRUE(isEmpty(c200.pixel(100, 32)));
    EXPECT_TRUE(isBlue(c200.pixel(100, 33)));
    EXPECT_TRUE(isBlue(c200.pixel(100, 165)));
    EXPECT_TRUE(isEmpty(c200.pixel(100, 166)));
    // 300: the 256 x 171 thumbnail at its own size, centred.
    const QImage c300 = paintCell(icon, 300);
    EXPECT_TRUE(isEmpty(c300.pixel(21, 150)));
    EXPECT_TRUE(isBlue(c300.pixel(22, 150)));
    EXPECT_TRUE(isBlue(c300.pixel(277, 150)));
    EXPECT_TRUE(isEmpty(c300.pixel(278, 150)));
    EXPECT_TRUE(isEmpty(c300.pixel(150, 63)));
    EXPECT_TRUE(isBlue(c300.pixel(150, 64)));
    EXPECT_TRUE(isBlue(c300.pixel(150, 234)));
    EXPECT_TRUE(isEmpty(c300.pixel(150, 235)));
    EXPECT_EQ(c300.pixel(299, 0), QColor(Qt::lightGray).rgba());
}

TEST(ThumbnailProvider, APngOffersItsOwnSizeAndIsDrawnCentredWithTheCheckerBehind)
{
    HangWatchdog dog("thumbnail of a PNG", kWatch);
    QTemporaryDir dir;
    const QString path = dir.filePath("half.png");
    writeImage(path, 200, 150, qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    FakeDialog dialog;
    FileIconProvider provider(&dialog);
    QIcon icon = provider.icon(QFileInfo(path));
    provider.OnGetPaths({path});
    ASSERT_TRUE(pumpUntil([&] { return !provider.hasPendingIcon(path); }));
    const QImage c256 = paintCell(icon, 256);
    // Centred at (28, 53): the checker shows through the transparent image.
    EXPECT_TRUE(isEmpty(c256.pixel(27, 100)));
    EXPECT_EQ(c256.pixel(28, 53), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(c256.pixel(30, 53), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(c256.pixel(30, 55), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(c256.pixel(227, 202), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(isEmpty(c256.pixel(228, 100)));
    EXPECT_TRUE(isEmpty(c256.pixel(100, 203)));
}

TEST(ThumbnailProvider, ReadImagesMatchTheirSizeWithinOnePixel)
{
    FakeDialog dialog;
    FileIconProvider provider(&dialog);
    struct Case {
        const char* name;
        std::vector<int> offered;
        QSize image;
        int jobSize;
        int storedUnder;  // 0: nothing stored
    };
    const Case cases[] = {
        {"exact", {160, 256}, QSize(160, 120), 160, 160},
        {"one pixel wider", {256}, QSize(257, 171), 256, 256},
        {"one pixel narrower", {256}, QSize(255, 170), 256, 256},
        {"tall: the larger side counts", {256}, QSize(100, 255), 256, 256},
        {"no match: the job's size counts as read", {160, 256}, QSize(200, 133), 256, 256},
        {"no match and no job size", {160, 256}, QSize(200, 133), 0, 0},
    };
    for (const Case& c : cases) {
        PDataContainer item = std::make_shared<DataContainer>(QString("/x/") + c.name);
        for (int s : c.offered)
            item->sizes[s] = false;
        QPixmap pixmap(c.image);
        pixmap.fill(Qt::red);
        provider.AddPixmap(item, pixmap, c.jobSize);
        for (int s : c.offered)
            EXPECT_EQ(item->sizes[s], s == c.storedUnder) << c.name << " size " << s;
        EXPECT_EQ(provider.hasPendingIcon(item->info.absoluteFilePath()), c.storedUnder != 0) << c.name;
    }
}

TEST(ThumbnailProvider, SizesOfAFile)
{
    HangWatchdog dog("sizes", kWatch);
    QTemporaryDir dir;
    writeJpegWithPreview(dir.filePath("a.jpg"), 3000, 2000, qRgb(0, 0, 255), 160, 120, qRgb(255, 0, 0));
    writeImage(dir.filePath("b.png"), 200, 150);
    writeImage(dir.filePath("c.png"), 40, 300);
    writeFile(dir.filePath("d.txt"), "text");
    FakeDialog dialog;
    FileIconProvider provider(&dialog);
    struct Case {
        const char* file;
        std::vector<int> sizes;
    };
    const Case cases[] = {{"a.jpg", {160, 256}}, {"b.png", {200}}, {"c.png", {256}}, {"d.txt", {}}};
    for (const Case& c : cases) {
        PDataContainer item = std::make_shared<DataContainer>(dir.filePath(c.file));
        provider.GetSizes(item);
        std::vector<int> got;
        for (const auto& s : item->sizes)
            got.push_back(s.first);
        EXPECT_EQ(got, c.sizes) << c.file;
    }
}

// A format whose thumbnails come back at another size than it lists, and
// that stops at a cancel; it counts its reads.
class OddFormat : public FakeFormats::FakeFormat {
public:
    OddFormat() : FakeFormat("Odd files (*.odd)", "odd", 0x01, 0xFFFFFFFFu, 9, "ODD") {}
    std::list<Ombri::SizeT<int>> GetThumbnailSizes(QIODevice* device) const override
    {
        if (!CanLoadFile(device))
            return {};
        return {Ombri::SizeT<int>(listed, listed * 2 / 3)};
    }
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned, Ombri::DataStorage::ProgressData* progress) const override
    {
        if (!CanLoadFile(device))
            return false;
        std::lock_guard<std::mutex> lock(mutex);
        cancelled.push_back(progress && progress->cancel.load());
        if (cancelled.back())
            return false;
        image = QImage(returned, returned * 2 / 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        return true;
    }
    std::vector<bool> reads() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return cancelled;
    }
    int listed = 300;
    int returned = 200;
    mutable std::mutex mutex;
    mutable std::vector<bool> cancelled;
};

std::unique_ptr<FileFormatManager> registryWith(OddFormat*& format)
{
    FileFormatManager::Formats formats;
    format = new OddFormat;
    formats.emplace_back(format);
    return std::make_unique<FileFormatManager>(std::move(formats));
}

TEST(ThumbnailProvider, AnImageMatchingNoOfferedSizeIsReadOnce)
{
    HangWatchdog dog("no match", kWatch);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.odd");
    writeFile(path, "ODD\nbody");
    FakeDialog dialog;
    dialog.size = 256;
    OddFormat* format = nullptr;
    FileIconProvider provider(&dialog, registryWith(format));
    QSignalSpy updates(&provider, &FileIconProvider::UpdateThumbnail);
    provider.icon(QFileInfo(path));
    provider.OnGetPaths({path});
    ASSERT_TRUE(pumpUntil([&] { return !provider.hasPendingIcon(path); }));
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(format->reads(), std::vector<bool>{false});
    EXPECT_EQ(updates.count(), 1);
    EXPECT_TRUE(provider.queuedPaths().isEmpty());
}

// Leaving the folder of the file being read cancels the read, and the paint
// that follows (which enables the provider) does not lift the cancel; the file
// goes to the back of the queue and is read again.
TEST(ThumbnailProvider, AFolderChangeCancelsTheReadOfAFileOfTheOldFolder)
{
    HangWatchdog dog("cancel on a folder change", kWatch);
    QTemporaryDir dir, other;
    const QString path = dir.filePath("a.odd");
    writeFile(path, "ODD\nbody");
    FakeDialog dialog;
    OddFormat* format = nullptr;
    auto registry = registryWith(format);
    format->returned = 300;
    FileIconProvider provider(&dialog, std::move(registry));
    QSemaphore taken, go;
    std::atomic<bool> hold{true};
    provider.setAfterTakeHook([&] {
        if (hold.exchange(false)) {
            taken.release();
            go.tryAcquire(1, kDeadlineMs);
        }
    });
    provider.icon(QFileInfo(path));
    provider.OnChangePath(dir.path());
    provider.OnGetPaths({path});
    ASSERT_TRUE(taken.tryAcquire(1, kDeadlineMs));
    provider.OnChangePath(other.path());
    provider.OnGetPaths({other.filePath("shown.odd")});
    go.release();
    ASSERT_TRUE(pumpUntil([&] { return !provider.hasPendingIcon(path); }));
    EXPECT_EQ(format->reads(), (std::vector<bool>{true, false}));
}

TEST(ThumbnailProvider, QueueOrderFoldersAndRepeatedIcons)
{
    HangWatchdog dog("queue order", kWatch);
    QTemporaryDir dir;
    for (const char* n : {"a.odd", "b.odd", "c.odd", "d.odd"})
        writeFile(dir.filePath(n), "ODD\nbody");
    FakeDialog dialog;
    OddFormat* format = nullptr;
    FileIconProvider provider(&dialog, registryWith(format));
    // A folder's icon queues nothing; a file asked for twice stands twice.
    provider.icon(QFileInfo(dir.path()));
    EXPECT_TRUE(provider.queuedPaths().isEmpty());
    for (const char* n : {"a.odd", "b.odd", "c.odd", "a.odd", "d.odd"})
        provider.icon(QFileInfo(dir.filePath(n)));
    const QString a = dir.filePath("a.odd"), b = dir.filePath("b.odd"), c = dir.filePath("c.odd"),
                  d = dir.filePath("d.odd");
    EXPECT_EQ(provider.queuedPaths(), (QStringList{a, b, c, a, d}));
    // Reported paths go to the front, the last reported first; a path not
    // queued changes nothing. The worker is held on the first file it takes.
    QSemaphore taken, go;
    std::atomic<bool> hold{true};
    provider.setAfterTakeHook([&] {
        if (hold.exchange(false)) {
            taken.release();
            go.tryAcquire(1, kDeadlineMs);
        }
    });
    provider.OnGetPaths({c, dir.filePath("none.odd"), d});
    ASSERT_TRUE(taken.tryAcquire(1, kDeadlineMs));
    // The worker took d, the front one.
    EXPECT_EQ(provider.queuedPaths(), (QStringList{c, a, b, a}));
    go.release();
    // Every queued request is read, the twice-asked file twice.
    ASSERT_TRUE(pumpUntil([&] { return format->reads().size() == 5u; }));
    ASSERT_TRUE(pumpUntil([&] { return provider.queuedPaths().isEmpty(); }));
}

} // namespace

} // namespace ThumbnailProviderTestFile
