// The print job into PDF files through the fake backend: the pages read back
// with pdfinfo and rendered with pdftoppm, compared with positions and
// colours computed here; the draw requests logged by a recording core; cancel
// and failure with their messages, the user's file left as it was.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "print/Ui_PrintFilterCore.h"
#include "tests/print/PrintCoreSupport.h"

namespace OmbriTest {
namespace PrintJobTestFile {

namespace {

using namespace Ombri;
using DataStorage::DataPyramid;

// R follows x, G follows y, B is fixed: a copy's pixels tell where they came from.
std::unique_ptr<DataPyramid> gradient(int w, int h)
{
    using namespace DataStorage;
    const PixelFormat rgb8(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
    std::unique_ptr<DataPyramid> p(
        new DataPyramid(rgb8, Detail::SizeT<int>(w, h), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* q = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
            q[0] = (unsigned char)(x * 255 / std::max(1, w - 1));
            q[1] = (unsigned char)(y * 255 / std::max(1, h - 1));
            q[2] = 128;
        }
    setData(*p, Detail::RectT<int>(0, 0, w, h), px.data(), unsigned(w * 3), rgb8);
    return p;
}

// A photo-like fixture: smooth ridges over two gradients, kept away from
// white so that the printed image's edges are found; a shift of a few
// columns changes most of its pixels. Also the same pixels as a QImage.
std::unique_ptr<DataPyramid> photo(int w, int h, QImage* asImage = nullptr)
{
    using namespace DataStorage;
    const PixelFormat rgb8(ChannelSet{Channel::Red, Channel::Green, Channel::Blue}, ctUInt8);
    std::unique_ptr<DataPyramid> p(
        new DataPyramid(rgb8, Detail::SizeT<int>(w, h), ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"))));
    QImage image(w, h, QImage::Format_RGB888);
    const double pi = 3.14159265358979;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ridge = std::sin(2 * pi * x / 37.0) * std::cos(2 * pi * y / 29.0);
            image.setPixel(x, y,
                           qRgb(int(30 + 170.0 * x / std::max(1, w - 1)), int(30 + 170.0 * y / std::max(1, h - 1)),
                                int(std::lround(115 + 95 * ridge))));
        }
    for (int y = 0; y < h; ++y)
        setData(*p, Detail::RectT<int>(0, y, w, y + 1), image.constScanLine(y), unsigned(w * 3), rgb8);
    if (asImage)
        *asImage = image;
    return p;
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfPageSize(const QString& file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed().section(QLatin1Char(' '), 0, 2);
    return QString();
}

// Page `page` (from 1) at `dpi`. As a plain pixel map: the same pixels as a
// PNG, without the compression that took most of these tests' time.
QImage render(const QString& file, int page, int dpi)
{
    const QString prefix = file + QStringLiteral(".page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), file, prefix});
    QImage image(prefix + QStringLiteral(".ppm"));
    QFile::remove(prefix + QStringLiteral(".ppm"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// A window of page `page` at `dpi`: w x h pixels from (x, y).
QImage renderWindow(const QString& file, int page, int dpi, int x, int y, int w, int h)
{
    const QString prefix = file + QStringLiteral(".window");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-x"), QString::number(x), QStringLiteral("-y"), QString::number(y),
         QStringLiteral("-W"), QString::number(w), QStringLiteral("-H"), QString::number(h),
         QStringLiteral("-singlefile"), file, prefix});
    QImage image(prefix + QStringLiteral(".ppm"));
    QFile::remove(prefix + QStringLiteral(".ppm"));
    return image.convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QString hex(QRgb c)
{
    return QString::number(c & 0xFFFFFFu, 16);
}

// A core that logs what the worker asks the GUI to do and can refuse sheets.
class RecordingCore : public TestPrintCore {
public:
    using TestPrintCore::TestPrintCore;
    struct Entry {
        int tag, code;
        qint64 tileKey;
        Detail::PointT<int> position;
        Detail::RectT<double> target;
        QSize tileSize;
        // A page-number label (drawn unclipped) kept whole; the cut marks' segments.
        QImage label;
        std::vector<Detail::PointT<double>> cuts;
        Detail::RectT<double> source;
        QRectF clip;
    };
    std::vector<Entry> log;
    bool refuseSheets = false;
    std::function<void(int code)> onDraw;
    // Whether the context was enabled at each fill (the fill runs under the
    // worker's mutex: it must come while the context is disabled).
    std::vector<bool> enabledAtFill;

    void DoFillJobData(const void* data) override
    {
        enabledAtFill.push_back(IsEnabledJobContext());
        TestPrintCore::DoFillJobData(data);
    }

    void SignalFromWorkThread(int tag, const void* userData) override
    {
        const int code = tag == 1 && userData ? *static_cast<const int*>(userData) : -100;
        log.push_back(Entry{tag, code, code == 0 ? tile.cacheKey() : 0, tilePosition, targetRect, tile.size(),
                            code == 0 && clipRect.isEmpty() ? tile.copy() : QImage(),
                            code == 3 ? cutLinePoints : std::vector<Detail::PointT<double>>(), sourceRect,
                            clipRect});
        if (code == 4 && refuseSheets) {
            FailJob(QStringLiteral("refused"));
            return;
        }
        TestPrintCore::SignalFromWorkThread(tag, userData);
        if (onDraw && tag == 1)
            onDraw(code);
    }
    int count(int code) const
    {
        int n = 0;
        for (const Entry& e : log)
            n += e.tag == 1 && e.code == code;
        return n;
    }
    using PrintFilterCore::Print;
};

class PrintJobTest : public PrintCoreTest {
public:
    using PrintCoreTest::core;
    void closePanel() { close(); }

protected:
    void SetUp() override
    {
        PrintCoreTest::SetUp();
        if (!havePoppler())
            GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
        backend->printers[1].resolution = 1200;
        backend->printers[1].resolutions = {1200};
        target = QDir(backend->OutputFolder()).filePath(QStringLiteral("Beta.pdf"));
    }
    RecordingCore& recording()
    {
        core = std::make_unique<RecordingCore>(nullptr, backend);
        return static_cast<RecordingCore&>(*core);
    }
public:
    RecordingCore& rec() { return static_cast<RecordingCore&>(*core); }

protected:
    // Waits until the job has ended (a bounded wait: a deadlock fails the test).
    bool waitJob(int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (core->PrintJobActive() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        return !core->PrintJobActive();
    }
    void openGradient(int w, int h, DPoint dpi = DPoint(100, 100))
    {
        makePanel();
        open(*gradient(w, h), dpi);
    }
    QStringList leftovers() const
    {
        return QDir(backend->OutputFolder()).entryList({QStringLiteral("*.tmp*")}, QDir::Files);
    }
    QString target;
};

TEST_F(PrintJobTest, PageModeCopiesGridOnLetter)
{
    recording();
    openGradient(300, 200);
    tPrintParams& p = core->record();
    ASSERT_EQ(p.resolution, 1200);
    p.placement = tPrintParams::Center;
    p.scale = 0.6;
    p.copies = 5;
    p.copiesHorizontal = 3;
    p.copiesVertical = 2;
    p.spacing = 0.2;
    p.frameEnabled = true;
    p.frameWidth = 0.1;
    p.frameColor = QColor(200, 30, 30);
    p.backgroundColor = QColor(220, 230, 250);
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(pdfPages(target), 1);
    EXPECT_EQ(pdfPageSize(target), QStringLiteral("612 x 792"));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(rec().count(2), 1);

    const QImage page = render(target, 1, 150);
    if (qEnvironmentVariableIsSet("PRINT_TEST_DUMP"))
        page.save(QString::fromLocal8Bit(qgetenv("PRINT_TEST_DUMP")));
    ASSERT_EQ(page.width(), 1275);
    const double d = 150;
    const Detail::SizeT<double> scaled(1.8, 1.2);
    const Detail::SizeT<double> grid = GetTotalPrintGridSize(p, scaled);
    const double res = p.resolution;
    const Detail::PointT<double> off = CalculateOffset(
        p, Detail::RectT<double>(p.pageRect.left / res, p.pageRect.top / res, p.pageRect.right / res,
                                 p.pageRect.bottom / res),
        grid);
    const double f = 0.1;
    for (int k = 0; k < 6; ++k) {
        const int col = k % 3, row = k / 3;
        const double x0 = col * (scaled.width + 0.2 + 2 * f) + off.x + f;
        const double y0 = row * (scaled.height + 0.2 + 2 * f) + off.y + f;
        // Away from the edges: 3 device pixels of the 150 dpi rendering.
        for (int j = int(y0 * d) + 3; j < int((y0 + scaled.height) * d) - 3; j += 7)
            for (int i = int(x0 * d) + 3; i < int((x0 + scaled.width) * d) - 3; i += 7) {
                QRgb want;
                if (k == 5) {
                    want = qRgb(220, 230, 250);
                } else {
                    const double u = ((i + 0.5) / d - x0) / scaled.width * 300 - 0.5;
                    const double v = ((j + 0.5) / d - y0) / scaled.height * 200 - 0.5;
                    want = qRgb(int(std::lround(std::max(0.0, u) * 255 / 299)),
                                int(std::lround(std::max(0.0, v) * 255 / 199)), 128);
                }
                const QRgb got = page.pixel(i, j);
                // Qt's PDF writer stores the image as JPEG: a few levels of its own.
                ASSERT_TRUE(near(got, want, k == 5 ? 2 : 6))
                    << "page 1, copy " << k << ", pixel (" << i << ", " << j << "): " << qPrintable(hex(got))
                    << " instead of " << qPrintable(hex(want));
            }
        if (k < 5) {
            // The middle of the frame strips: left and top.
            const QRgb left = page.pixel(int((x0 - f / 2) * d), int((y0 + scaled.height / 2) * d));
            const QRgb top = page.pixel(int((x0 + scaled.width / 2) * d), int((y0 - f / 2) * d));
            EXPECT_TRUE(near(left, qRgb(200, 30, 30), 2)) << "copy " << k << " left frame " << qPrintable(hex(left));
            EXPECT_TRUE(near(top, qRgb(200, 30, 30), 2)) << "copy " << k << " top frame " << qPrintable(hex(top));
        }
    }
    // The paper's margin outside the page stays white.
    EXPECT_TRUE(near(page.pixel(10, 10), qRgb(255, 255, 255), 1));
}

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!near(page.pixel(x, y), qRgb(255, 255, 255), 8))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Without a printer, "Print..." prints into the file printer (1200 dpi): the
// record takes that printer's resolution and the page chosen in its dialog,
// so the photo comes out at the panel's Width and Height, where the page
// puts it. (With the record's defaults, 100 dpi, it came out a twelfth of
// the size in the page's corner.)
TEST_F(PrintJobTest, WithoutAPrinterTheFileHasThePanelsSize)
{
    struct Case {
        const char* name;
        QPageSize::PageSizeId paper;
        const char* points;
        int w, h;
        double dpi;
    } cases[] = {{"A4", QPageSize::A4, "595 x 842", 640, 480, 100},
                 {"Letter", QPageSize::Letter, "612 x 792", 640, 480, 100},
                 // A photo without a resolution of its own (72 dpi) that fits the page.
                 {"A4, 451 x 300 at 72 dpi", QPageSize::A4, "595 x 842", 451, 300, 72},
                 {"Letter, 451 x 300 at 72 dpi", QPageSize::Letter, "612 x 792", 451, 300, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<FakePrintBackend>(QStringList{}, QString());
        makeCore();
        ASSERT_EQ(core->Printer(), nullptr);
        makePanel();
        open(*gradient(c.w, c.h), DPoint(c.dpi, c.dpi));
        core->setUnits(PrintFilterCore::Centimeters);
        core->ParamsToUI();
        const QString file = QDir(backend->OutputFolder()).filePath(QStringLiteral("File.pdf"));
        backend->printDialogAnswers.push_back([&](QPrinter& printer) {
            EXPECT_EQ(printer.resolution(), 1200);
            printer.setPageLayout(QPageLayout(QPageSize(c.paper), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                              QPageLayout::Millimeter));
            return true;
        });
        core->OnPrintDialogClicked();
        ASSERT_TRUE(waitJob());
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(pdfPageSize(file), QString::fromLatin1(c.points));
        const tPrintParams& p = core->record();
        EXPECT_EQ(p.resolution, 1200);
        const Ui_PrintFilterCore& ui = *core->Form();
        EXPECT_DOUBLE_EQ(ui.spinBoxScale->value(), 100.0);
        const double widthCm = ui.spinBoxWidth->value(), heightCm = ui.spinBoxHeight->value();
        EXPECT_NEAR(widthCm, c.w / c.dpi * 2.54, 0.01);
        EXPECT_NEAR(heightCm, c.h / c.dpi * 2.54, 0.01);
        EXPECT_NE(p.placement, tPrintParams::Fit) << "it fits the page as it is";

        const int dpi = 150;
        const QImage page = render(file, 1, dpi);
        const QRect ink = inkBox(page);
        ASSERT_FALSE(ink.isEmpty());
        const double mm = 25.4 / dpi;
        EXPECT_NEAR(ink.width() * mm, widthCm * 10, 0.5);
        EXPECT_NEAR(ink.height() * mm, heightCm * 10, 0.5);
        // Where the record places it on the page.
        const double res = p.resolution;
        const Detail::SizeT<double> scaled(c.w / c.dpi, c.h / c.dpi);
        const Detail::PointT<double> off = CalculateOffset(
            p, Detail::RectT<double>(p.pageRect.left / res, p.pageRect.top / res, p.pageRect.right / res,
                                     p.pageRect.bottom / res),
            GetTotalPrintGridSize(p, scaled));
        EXPECT_NEAR(ink.left() * mm, off.x * 25.4, 0.5);
        EXPECT_NEAR(ink.top() * mm, off.y * 25.4, 0.5);
        if (qEnvironmentVariableIsSet("PRINT_TEST_DUMP"))
            page.save(QString::fromLocal8Bit(qgetenv("PRINT_TEST_DUMP")) + QLatin1String(c.name) + ".png");
        close();
        panel.reset();
        core.reset();
        // The next case opens its own photo.
        master()->Disconnect(result.get());
        result.reset();
    }
}

// Without a printer the panel's settings are all disabled and the page is
// known only once the print dialog has chosen it: a photo larger than that
// page (640 x 427 at 72 dpi is 22.58 cm wide) is printed fitted to it, whole,
// its own scale kept for a later change of placement. Before, it was printed
// at 100 % and cut at the page's edges (576 of its 640 columns on A4).
TEST_F(PrintJobTest, WithoutAPrinterAPhotoLargerThanTheChosenPageIsPrintedWhole)
{
    struct Case {
        const char* name;
        QPageSize::PageSizeId paper;
    } cases[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend = std::make_shared<FakePrintBackend>(QStringList{}, QString());
        makeCore();
        ASSERT_EQ(core->Printer(), nullptr);
        makePanel();
        QImage source;
        open(*photo(640, 427, &source), DPoint(72, 72));
        core->ParamsToUI();
        // The record's default page holds the photo: no fit when the panel opens.
        ASSERT_NE(core->Params().placement, tPrintParams::Fit);
        ASSERT_DOUBLE_EQ(core->Form()->spinBoxScale->value(), 100.0);
        const QString file = QDir(backend->OutputFolder()).filePath(QStringLiteral("File.pdf"));
        backend->printDialogAnswers.push_back([&](QPrinter& printer) {
            printer.setPageLayout(QPageLayout(QPageSize(c.paper), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                              QPageLayout::Millimeter));
            return true;
        });
        core->OnPrintDialogClicked();
        ASSERT_TRUE(waitJob());
        ASSERT_TRUE(QFile::exists(file));
        const tPrintParams& p = core->Params();
        EXPECT_EQ(p.placement, tPrintParams::Fit);
        EXPECT_DOUBLE_EQ(core->ScaleBeforeFit(), 1.0);
        EXPECT_TRUE(core->Form()->checkFit->isChecked());

        const int dpi = 150;
        const QImage page = render(file, 1, dpi);
        const QRect ink = inkBox(page);
        ASSERT_FALSE(ink.isEmpty());
        if (qEnvironmentVariableIsSet("PRINT_TEST_DUMP"))
            page.save(QString::fromLocal8Bit(qgetenv("PRINT_TEST_DUMP")) + QLatin1String("fit-") +
                      QLatin1String(c.name) + ".png");
        const double mm = 25.4 / dpi;
        EXPECT_NEAR(double(ink.width()) / ink.height() / (640.0 / 427.0), 1.0, 0.01)
            << "printed " << ink.width() << " x " << ink.height() << " pixels at " << dpi << " dpi";
        // The photo is wider than the page's shape: its width fills the page rectangle's.
        const double pageWidthMm = (p.pageRect.right - p.pageRect.left) / double(p.resolution) * 25.4;
        EXPECT_NEAR(ink.width() * mm, pageWidthMm, 1.0);
        // Every pixel of the photo is there: the source scaled to the printed size.
        const QImage want =
            source.scaled(ink.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        long count = 0;
        for (int y = 2; y < ink.height() - 2; ++y)
            for (int x = 2; x < ink.width() - 2; ++x) {
                const QRgb a = page.pixel(ink.left() + x, ink.top() + y), b = want.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                count += 3;
            }
        ASSERT_GT(count, 0);
        EXPECT_LE(sum / count, 6.0) << "mean absolute difference per sample";
        close();
        panel.reset();
        core.reset();
    }
}

// With a printer the user sees the page in the panel and chose the size: a
// print dialog that makes the page smaller than the photo leaves the
// placement and the scale as they were.
TEST_F(PrintJobTest, WithAPrinterThePrintDialogKeepsTheChosenPlacement)
{
    makeCore();
    ASSERT_NE(core->Printer(), nullptr);
    makePanel();
    open(*photo(640, 427), DPoint(100, 100)); // 6.4 inches: fits Letter
    ASSERT_NE(core->Params().placement, tPrintParams::Fit);
    backend->printDialogAnswers.push_back([](QPrinter& printer) {
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
        return false;
    });
    core->OnPrintDialogClicked();
    const tPrintParams& p = core->Params();
    ASSERT_LT((p.pageRect.right - p.pageRect.left) / double(p.resolution), 6.4) << "the page is now narrower";
    EXPECT_EQ(p.placement, tPrintParams::Center);
    EXPECT_DOUBLE_EQ(p.scale, 1.0);
    EXPECT_FALSE(core->Form()->checkFit->isChecked());
}

TEST_F(PrintJobTest, WhiteBackgroundSendsNoFillAndTilesConvertOnce)
{
    recording();
    openGradient(300, 200);
    tPrintParams& p = core->record();
    p.copies = 4;
    p.copiesHorizontal = 2;
    p.copiesVertical = 2;
    p.scale = 0.5;
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    EXPECT_EQ(rec().count(2), 0);
    EXPECT_EQ(rec().count(1), 0);
    // One tile, converted once, drawn for each copy in reading order.
    EXPECT_EQ(rec().count(0), 4);
    std::vector<qint64> keys;
    for (const RecordingCore::Entry& e : rec().log)
        if (e.code == 0)
            keys.push_back(e.tileKey);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), keys[0]), 4);
    ASSERT_FALSE(rec().log.empty());
    EXPECT_EQ(rec().log.front().tag, -1);
    EXPECT_EQ(rec().log.back().tag, -2);
}

TEST_F(PrintJobTest, PosterTwoByTwoWithCutMarksAndPageNumbers)
{
    recording();
    openGradient(600, 800, DPoint(50, 50)); // 12 x 16 inches
    tPrintParams& p = core->record();
    p.mode = tPrintParams::Poster;
    p.placement = tPrintParams::Center;
    p.scale = 1;
    p.posterHorizontal = 2;
    p.posterVertical = 2;
    p.posterPages = 4;
    p.glueEnabled = true;
    p.glueWidth = 0.5;
    p.cutLines = true;
    p.pageNumbers = true;
    // Room for the marks outside the image: the page 1/8 inch inside the printable area.
    const int t = p.resolution / 8;
    p.pageRect = Detail::RectT<int>(p.printableRect.left + t, p.printableRect.top + t, p.printableRect.right - t,
                                    p.printableRect.bottom - t);
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    EXPECT_TRUE(backend->messages.empty()) << qPrintable(backend->messages.front().text);
    EXPECT_EQ(pdfPages(target), 4);
    EXPECT_EQ(rec().count(4), 3);
    EXPECT_GE(rec().count(3), 1);
    // New sheets come between the pages: before pages 2, 3 and 4.
    int sheets = 0, drawsBeforeFirstSheet = 0;
    for (const RecordingCore::Entry& e : rec().log) {
        if (e.code == 4)
            ++sheets;
        if (e.code == 0 && sheets == 0)
            ++drawsBeforeFirstSheet;
    }
    EXPECT_GT(drawsBeforeFirstSheet, 0);
    // Page numbers: a label drawn on each page, as grey text where it was put.
    std::vector<Detail::RectT<double>> labels;
    for (const RecordingCore::Entry& e : rec().log)
        if (e.code == 0 && e.position.x == 0 && e.position.y == 0 && e.tileSize.height() < 300 &&
            e.target.width() == e.tileSize.width())
            labels.push_back(e.target);
    ASSERT_EQ(labels.size(), 4u);
    const tPrintParams& q = core->Params();
    for (int page = 1; page <= 4; ++page) {
        const QImage img = render(target, page, 150);
        ASSERT_FALSE(img.isNull());
        if (qEnvironmentVariableIsSet("PRINT_TEST_DUMP"))
            img.save(QString::fromLocal8Bit(qgetenv("PRINT_TEST_DUMP")) + QString::number(page) + ".png");
        const Detail::RectT<double>& l = labels[size_t(page - 1)];
        const double k = 150.0 / q.resolution;
        int grey = 0;
        for (int y = int((l.top + q.printableRect.top) * k); y < int((l.bottom + q.printableRect.top) * k); ++y)
            for (int x = int((l.left + q.printableRect.left) * k); x < int((l.right + q.printableRect.left) * k); ++x) {
                const QRgb c = img.pixel(x, y);
                grey += std::abs(qRed(c) - qBlue(c)) < 8 && std::abs(qGreen(c) - qBlue(c)) < 8 && qRed(c) < 200;
            }
        EXPECT_GT(grey, 0) << "page " << page << " shows no label";
    }
}

// A poster of the 600 x 800 gradient at `dpi`, printed at `scale`, centred
// over 2 x 2 sheets with a glue strip wider than the paper's own margin
// beyond the page (so that the sheets overlap).
struct PosterSheets {
    tPrintParams p;
    DPoint dpi;
    double scale = 1;
    Detail::SizeT<double> page, step, scaled;
    Detail::PointT<double> offset;

    // Sheet `c` of `n` prints the page-relative span [0, step) but the last [0, page).
    static double span(int c, int n, double step, double page) { return c == n - 1 ? page : step; }
};

class PrintPosterJob : public PrintJobTest {
protected:
    PosterSheets printPoster(DPoint dpi, double scale, bool marks)
    {
        recording();
        openGradient(600, 800, dpi);
        tPrintParams& p = core->record();
        p.mode = tPrintParams::Poster;
        p.placement = tPrintParams::Center;
        p.scale = scale;
        p.posterHorizontal = 2;
        p.posterVertical = 2;
        p.posterPages = 4;
        p.glueEnabled = true;
        p.glueWidth = 1.0;
        p.cutLines = marks;
        p.pageNumbers = marks;
        const int t = p.resolution / 8;
        p.pageRect = Detail::RectT<int>(p.printableRect.left + t, p.printableRect.top + t,
                                        p.printableRect.right - t, p.printableRect.bottom - t);
        core->OnPrintClicked();
        EXPECT_TRUE(waitJob());
        EXPECT_TRUE(backend->messages.empty());
        PosterSheets s;
        s.p = core->Params();
        s.dpi = dpi;
        s.scale = scale;
        const double d = s.p.resolution;
        const double rightMargin = (s.p.paperRect.right - s.p.pageRect.right) / d;
        const double bottomMargin = (s.p.paperRect.bottom - s.p.pageRect.bottom) / d;
        s.page = Detail::SizeT<double>(s.p.pageRect.width() / d, s.p.pageRect.height() / d);
        // The glue beyond the paper's own margin is what the sheets overlap.
        s.step = Detail::SizeT<double>(s.page.width - (1.0 - rightMargin), s.page.height - (1.0 - bottomMargin));
        s.scaled = Detail::SizeT<double>(600 / dpi.x * scale, 800 / dpi.y * scale);
        // Centred over the poster's page area: two pages overlapping by the glue.
        const double posterW = s.page.width + s.step.width, posterH = s.page.height + s.step.height;
        s.offset = Detail::PointT<double>(s.p.pageRect.left / d + (posterW - s.scaled.width) / 2,
                                          s.p.pageRect.top / d + (posterH - s.scaled.height) / 2);
        return s;
    }
};

// Every point of the scaled image shows on the sheet whose share holds it,
// in the gradient's colour; the glue strip of a sheet that is not the last
// of its row or column stays blank.
void checkReassembly(const QString& target, const PosterSheets& s)
{
    const double r = 150, d = s.p.resolution;
    const double pl = s.p.pageRect.left / d, pt = s.p.pageRect.top / d;
    const double edge = 3 / r;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            const int pageNo = row * 2 + column + 1;
            const QImage img = render(target, pageNo, int(r));
            ASSERT_EQ(img.width(), int(std::lround(s.p.paperRect.width() / d * r))) << "page " << pageNo;
            const double w = PosterSheets::span(column, 2, s.step.width, s.page.width);
            const double h = PosterSheets::span(row, 2, s.step.height, s.page.height);
            int checked = 0;
            for (int j = 0; j < img.height(); j += 5)
                for (int i = 0; i < img.width(); i += 5) {
                    const double x = (i + 0.5) / r, y = (j + 0.5) / r;
                    // The image's inches at this place of this sheet.
                    const double u = x - s.offset.x + column * s.step.width;
                    const double v = y - s.offset.y + row * s.step.height;
                    const bool inShare = x >= pl + edge && x < pl + w - edge && y >= pt + edge && y < pt + h - edge;
                    const bool inImage =
                        u >= edge && u < s.scaled.width - edge && v >= edge && v < s.scaled.height - edge;
                    const bool inGlue = (x >= pl + w + edge && x < pl + s.page.width - edge && y >= pt &&
                                         y < pt + s.page.height) ||
                                        (y >= pt + h + edge && y < pt + s.page.height - edge && x >= pl &&
                                         x < pl + s.page.width);
                    QRgb want;
                    int tol;
                    if (inShare && inImage) {
                        const double sx = std::max(0.0, std::min(599.0, u / s.scale * s.dpi.x - 0.5));
                        const double sy = std::max(0.0, std::min(799.0, v / s.scale * s.dpi.y - 0.5));
                        want = qRgb(int(std::lround(sx * 255 / 599)), int(std::lround(sy * 255 / 799)), 128);
                        tol = 6;
                    } else if (inGlue) {
                        want = qRgb(255, 255, 255);
                        tol = 1;
                    } else {
                        continue;
                    }
                    ++checked;
                    const QRgb got = img.pixel(i, j);
                    ASSERT_TRUE(near(got, want, tol))
                        << "page " << pageNo << ", pixel (" << i << ", " << j << ")" << (inGlue ? " (glue)" : "")
                        << ": " << qPrintable(hex(got)) << " instead of " << qPrintable(hex(want));
                }
            EXPECT_GT(checked, 1000) << "page " << pageNo;
        }
}

TEST_F(PrintPosterJob, SheetsReassembleTheScaledImageAndGlueStaysBlank)
{
    const PosterSheets s = printPoster(DPoint(50, 50), 1.0, false);
    ASSERT_EQ(pdfPages(target), 4);
    // The poster is larger than one page both ways, smaller than the two sheets.
    ASSERT_GT(s.scaled.width, s.page.width);
    ASSERT_LT(s.scaled.width, s.page.width + s.step.width);
    ASSERT_GT(s.step.width, 0.2);
    ASSERT_LT(s.step.width, s.page.width - 0.2);
    checkReassembly(target, s);
}

TEST_F(PrintPosterJob, UnequalResolutionsGiveEachSheetItsRows)
{
    // 2 x 5.33 inches, shown at three times: a sheet holding the rows of the
    // other axis's resolution would show the wrong green.
    const PosterSheets s = printPoster(DPoint(300, 150), 3.0, false);
    ASSERT_EQ(pdfPages(target), 4);
    ASSERT_GT(s.scaled.height, s.page.height);
    checkReassembly(target, s);
    // The sheets of the second row read the rows below the first row's share.
    int firstRowBottom = 0, secondRowTop = 1 << 30, sheets = 0;
    for (const RecordingCore::Entry& e : rec().log) {
        if (e.code == 4)
            ++sheets;
        if (e.code != 0 || !e.label.isNull())
            continue;
        if (sheets < 2)
            firstRowBottom = std::max(firstRowBottom, e.position.y + e.tileSize.height());
        else
            secondRowTop = std::min(secondRowTop, e.position.y);
    }
    const double rowsPerInch = 150 / s.scale;
    const double firstShareBottom = s.step.height - (s.offset.y - s.p.pageRect.top / double(s.p.resolution));
    EXPECT_NEAR(firstRowBottom, firstShareBottom * rowsPerInch, 2);
    EXPECT_NEAR(secondRowTop, firstShareBottom * rowsPerInch, 2);
}

TEST_F(PrintPosterJob, SheetReadsALevelWithEnoughRowsAndColumns)
{
    // 600 x 800 pixels at 300 x 150 dpi printed at 10 %: 240 x 640 printer
    // dots. The level of half the size has columns enough but too few rows.
    recording();
    openGradient(600, 800, DPoint(300, 150));
    ASSERT_GT(result->levelCount(), 1);
    tPrintParams& p = core->record();
    p.mode = tPrintParams::Poster;
    p.placement = tPrintParams::Center;
    p.scale = 0.1;
    p.posterHorizontal = p.posterVertical = p.posterPages = 1;
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    int rows = 0, columns = 0;
    for (const RecordingCore::Entry& e : rec().log)
        if (e.code == 0 && e.label.isNull()) {
            rows = std::max(rows, e.position.y + e.tileSize.height());
            columns = std::max(columns, e.position.x + e.tileSize.width());
        }
    EXPECT_GE(rows, 640);
    EXPECT_GE(columns, 240);
}

TEST_F(PrintPosterJob, LabelTextsAndCutMarksAtTheirPlaces)
{
    const PosterSheets s = printPoster(DPoint(50, 50), 1.0, true);
    ASSERT_EQ(pdfPages(target), 4);
    const double d = s.p.resolution;
    const double pl = s.p.printableRect.left, pt = s.p.printableRect.top;
    // The image's outer edges on each sheet, in the painter's dots (from the printable area).
    const double left = s.offset.x * d - pl, top = s.offset.y * d - pt;
    const double right = (s.offset.x + s.scaled.width - s.step.width) * d - pl;
    const double bottom = (s.offset.y + s.scaled.height - s.step.height) * d - pt;

    std::vector<std::vector<const RecordingCore::Entry*>> labels(4), cuts(4);
    int sheet = 0;
    for (const RecordingCore::Entry& e : rec().log) {
        if (e.code == 4)
            ++sheet;
        else if (e.code == 0 && !e.label.isNull())
            labels[size_t(sheet)].push_back(&e);
        else if (e.code == 3)
            cuts[size_t(sheet)].push_back(&e);
    }
    ASSERT_EQ(sheet, 3);
    for (int k = 0; k < 4; ++k) {
        const int column = k % 2, row = k / 2;
        // The label: exactly the text of its sheet, at one of the sizes a label takes.
        ASSERT_EQ(labels[size_t(k)].size(), 1u) << "sheet " << k;
        const QImage& got = labels[size_t(k)][0]->label;
        const QString text = QStringLiteral(" (%1; %2)").arg(column + 1).arg(row + 1);
        bool matched = false;
        for (int size = 1; size <= int(0.2 * d) && !matched; ++size) {
            QImage want;
            matched = ConstructPageNumberImage(want, size, text, Detail::RectT<double>(), Detail::PointT<double>()) &&
                      want == got;
        }
        EXPECT_TRUE(matched) << "sheet " << k << " is not labelled " << qPrintable(text);

        // Cut marks: two segments at each corner of the sheet's share of the
        // image (its outer corner and where the sheet's page cuts it), each
        // on the line of an edge.
        ASSERT_EQ(cuts[size_t(k)].size(), 1u) << "sheet " << k;
        const std::vector<Detail::PointT<double>>& seg = cuts[size_t(k)][0]->cuts;
        const double pageL = s.p.pageRect.left / d, pageT = s.p.pageRect.top / d;
        const double w = PosterSheets::span(column, 2, s.step.width, s.page.width);
        const double h = PosterSheets::span(row, 2, s.step.height, s.page.height);
        const double imageL = s.offset.x - column * s.step.width, imageT = s.offset.y - row * s.step.height;
        const double xs[2] = {std::max(imageL, pageL) * d - pl, std::min(imageL + s.scaled.width, pageL + w) * d - pl};
        const double ys[2] = {std::max(imageT, pageT) * d - pt, std::min(imageT + s.scaled.height, pageT + h) * d - pt};
        ASSERT_EQ(seg.size(), 16u) << "sheet " << k;
        for (size_t i = 0; i + 1 < seg.size(); i += 4) {
            const size_t corner = i / 4;
            const double cx = xs[corner % 2], cy = ys[corner / 2];
            EXPECT_NEAR(seg[i].x, cx, 1.5) << "sheet " << k << ", corner " << corner;
            EXPECT_NEAR(seg[i + 1].x, cx, 1.5) << "sheet " << k << ", corner " << corner;
            EXPECT_NEAR(seg[i + 2].y, cy, 1.5) << "sheet " << k << ", corner " << corner;
            EXPECT_NEAR(seg[i + 3].y, cy, 1.5) << "sheet " << k << ", corner " << corner;
        }
        // The image's outer corner of this sheet.
        const size_t outer = size_t((row == 0 ? 0 : 2) + (column == 0 ? 0 : 1)) * 4;
        const Detail::PointT<double>& a = seg[outer];
        const Detail::PointT<double>& b = seg[outer + 1];
        const Detail::PointT<double>& c = seg[outer + 2];
        const Detail::PointT<double>& e = seg[outer + 3];
        ASSERT_NEAR(a.x, column == 0 ? left : right, 1.5) << "sheet " << k;
        ASSERT_NEAR(c.y, row == 0 ? top : bottom, 1.5) << "sheet " << k;
        // Rendered at the printer's resolution: the vertical mark dark in the
        // middle of its length, the paper white 8 dots beside it.
        const double mx = pl + a.x, my = pt + (a.y + b.y) / 2;
        const QImage v = renderWindow(target, k + 1, int(d), int(mx) - 16, int(my) - 4, 33, 9);
        ASSERT_EQ(v.width(), 33) << "sheet " << k;
        int darkest = 255, at = -1;
        for (int i = 0; i < v.width(); ++i)
            if (qGray(v.pixel(i, 4)) < darkest) {
                darkest = qGray(v.pixel(i, 4));
                at = i;
            }
        EXPECT_LT(darkest, 100) << "sheet " << k << ": no vertical cut mark at x " << mx;
        EXPECT_NEAR(at, 16, 1) << "sheet " << k;
        EXPECT_GT(qGray(v.pixel(at > 16 ? 4 : 28, 4)), 240) << "sheet " << k;
        const double hx = pl + (c.x + e.x) / 2, hy = pt + c.y;
        const QImage hzn = renderWindow(target, k + 1, int(d), int(hx) - 4, int(hy) - 16, 9, 33);
        ASSERT_EQ(hzn.height(), 33) << "sheet " << k;
        darkest = 255;
        at = -1;
        for (int j = 0; j < hzn.height(); ++j)
            if (qGray(hzn.pixel(4, j)) < darkest) {
                darkest = qGray(hzn.pixel(4, j));
                at = j;
            }
        EXPECT_LT(darkest, 100) << "sheet " << k << ": no horizontal cut mark at y " << hy;
        EXPECT_NEAR(at, 16, 1) << "sheet " << k;
    }
}

TEST_F(PrintPosterJob, NoRoomAboveOrBelowTheFrameGivesNoLabel)
{
    recording();
    openGradient(600, 800, DPoint(50, 50)); // 12 x 16 inches, taller than both sheets' pages
    tPrintParams& p = core->record();
    p.mode = tPrintParams::Poster;
    p.placement = tPrintParams::Center;
    p.scale = 1;
    p.posterHorizontal = 2;
    p.posterVertical = 1;
    p.posterPages = 2;
    p.pageNumbers = true;
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    EXPECT_TRUE(backend->messages.empty());
    EXPECT_EQ(pdfPages(target), 2);
    int labels = 0, tiles = 0;
    for (const RecordingCore::Entry& e : rec().log) {
        labels += e.code == 0 && !e.label.isNull();
        tiles += e.code == 0 && e.label.isNull();
    }
    EXPECT_GT(tiles, 0);
    EXPECT_EQ(labels, 0);
}

// Cancel and failure: the message, the user's file, no temporary file, and a
// next print that works.
struct StopCase {
    const char* name;
    const char* message; // the start of the message; null for none
    std::function<void(PrintJobTest&)> act;
    int pages = -1;      // the pages in the file the job leaves, when it leaves one
};

class PrintJobStop : public PrintJobTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PrintJobStop, MessageFileAndNextPrint)
{
    const StopCase& c = GetParam();
    recording();
    openGradient(600, 800, DPoint(50, 50));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    c.act(*this);
    ASSERT_TRUE(waitJob());
    QCoreApplication::processEvents();
    if (c.message) {
        ASSERT_EQ(backend->messages.size(), 1u);
        EXPECT_TRUE(backend->messages[0].text.startsWith(QString::fromUtf8(c.message)))
            << qPrintable(backend->messages[0].text);
    } else {
        EXPECT_TRUE(backend->messages.empty());
    }
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(QLatin1Char(' ')));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    if (c.message)
        EXPECT_EQ(bytes, QByteArray("the user's own file"));
    // The last request's pages and no other's: a replaced job that ran to its
    // end in place of the new one leaves its own pages here.
    if (c.pages >= 0)
        EXPECT_EQ(pdfPages(target), c.pages) << "the last request's print is lost";
    for (size_t i = 0; i < rec().enabledAtFill.size(); ++i)
        EXPECT_FALSE(rec().enabledAtFill[i]) << "fill " << i << " ran with the context enabled";
    // The next print works.
    if (!core->GetImageWindow()) {
        makePanel();
        open(600, 800, DPoint(50, 50));
    }
    backend->messages.clear();
    rec().refuseSheets = false;
    rec().onDraw = nullptr;
    core->record().scale = 0.2;
    core->record().mode = tPrintParams::Page;
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    EXPECT_TRUE(backend->messages.empty());
    EXPECT_EQ(pdfPages(target), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintJobStop,
    ::testing::Values(
        StopCase{"ClosedRightAfterPrint", "Printing was cancelled.",
                 [](PrintJobTest& t) {
                     t.core->record().mode = tPrintParams::Poster;
                     t.core->OnPrintClicked();
                     t.closePanel();
                 }},
        StopCase{"ClosedAfterTheFirstSheet", "Printing was cancelled.",
                 [](PrintJobTest& t) {
                     t.core->record().mode = tPrintParams::Poster;
                     t.core->record().posterHorizontal = 2;
                     t.core->record().posterVertical = 2;
                     t.rec().onDraw = [&t](int code) {
                         // Posted, not a zero timer: it runs before the worker's next report.
                         if (code == 4)
                             QMetaObject::invokeMethod(
                                 t.core.get(),
                                 [&t] {
                                     if (t.core->GetImageWindow())
                                         t.closePanel();
                                 },
                                 Qt::QueuedConnection);
                     };
                     t.core->OnPrintClicked();
                 }},
        StopCase{"ScaleZero", "Printing failed.",
                 [](PrintJobTest& t) {
                     t.core->record().scale = 0;
                     t.core->record().placement = tPrintParams::Center;
                     t.core->OnPrintClicked();
                 }},
        StopCase{"NewSheetRefused", "Printing failed.",
                 [](PrintJobTest& t) {
                     t.core->record().mode = tPrintParams::Poster;
                     t.core->record().posterHorizontal = 2;
                     t.core->record().posterVertical = 1;
                     t.rec().refuseSheets = true;
                     t.core->OnPrintClicked();
                 }},
        StopCase{"SecondRequestReplacesTheFirst", nullptr,
                 [](PrintJobTest& t) {
                     t.core->record().mode = tPrintParams::Poster;
                     t.core->record().posterHorizontal = 2;
                     t.core->record().posterVertical = 2;
                     t.core->OnPrintClicked();
                     t.core->record().mode = tPrintParams::Page;
                     t.core->record().scale = 0.3;
                     t.core->OnPrintClicked();
                     EXPECT_EQ(t.rec().enabledAtFill.size(), 2u);
                 },
                 1},
        StopCase{"NewRequestDuringTheJob", nullptr,
                 [](PrintJobTest& t) {
                     t.core->record().mode = tPrintParams::Poster;
                     t.core->record().posterHorizontal = 2;
                     t.core->record().posterVertical = 2;
                     // At the first new sheet, from the event loop (not inside the
                     // report). A posted call, not a timer: posted events are taken
                     // in order, so it runs before the worker's next report, which
                     // the worker can only post after this one has returned. A zero
                     // timer waits behind the posted reports and, on a slow run,
                     // came after the whole first job. The worker stays held in
                     // that next report until the second request is in.
                     // -2 before the first new sheet, then whether the first
                     // job still ran when the second request came.
                     auto duringFirst = std::make_shared<int>(-2);
                     t.rec().onDraw = [&t, duringFirst](int code) {
                         if (code != 4 || *duringFirst != -2)
                             return;
                         *duringFirst = -1;
                         QMetaObject::invokeMethod(
                             t.core.get(),
                             [&t, duringFirst] {
                                 *duringFirst = t.core->JobInProcessing() ? 1 : 0;
                                 t.core->record().mode = tPrintParams::Page;
                                 t.core->record().scale = 0.3;
                                 t.core->OnPrintClicked();
                             },
                             Qt::QueuedConnection);
                     };
                     t.core->OnPrintClicked();
                     // Bounded by time, not by passes: a pass with nothing to do
                     // returns at once, and on a loaded machine the first job's
                     // first sheet can take longer than thousands of them.
                     QElapsedTimer waited;
                     waited.start();
                     while (t.rec().enabledAtFill.size() < 2 && waited.elapsed() < 60000) {
                         QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                         QThread::msleep(1);
                     }
                     EXPECT_EQ(t.rec().enabledAtFill.size(), 2u);
                     EXPECT_EQ(*duringFirst, 1) << "the second request came while the first job ran";
                 },
                 1}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

TEST_F(PrintJobTest, PaintingRefusedLeavesNothing)
{
    recording();
    openGradient(300, 200);
    core->Printer()->setOutputFileName(QDir(backend->OutputFolder()).filePath(QStringLiteral("gone/x.pdf")));
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    QCoreApplication::processEvents();
    ASSERT_EQ(backend->messages.size(), 1u);
    EXPECT_TRUE(backend->messages[0].text.startsWith(QStringLiteral("Printing failed.")));
    EXPECT_FALSE(QFile::exists(QDir(backend->OutputFolder()).filePath(QStringLiteral("gone/x.pdf"))));
}

TEST_F(PrintJobTest, SettingsDisabledWhileTheJobRuns)
{
    recording();
    openGradient(300, 200);
    const Ui_PrintFilterCore* ui = core->Form();
    bool seenDisabled = false, printerKept = true;
    rec().onDraw = [&](int) {
        seenDisabled = !ui->cbPrinters->isEnabled() && !ui->btnSetup->isEnabled() && !ui->btnPrintDlg->isEnabled() &&
                       ui->btnPrint->isEnabled();
        const Detail::RectT<int> before = core->Params().pageRect;
        core->OnPageChanged(Detail::RectT<int>(before.left + 100, before.top, before.right, before.bottom));
        printerKept = printerKept && core->Params().pageRect == before;
    };
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    EXPECT_TRUE(seenDisabled);
    EXPECT_TRUE(printerKept);
    EXPECT_TRUE(ui->cbPrinters->isEnabled());
    EXPECT_TRUE(ui->btnPrintDlg->isEnabled());
}

TEST_F(PrintJobTest, SettingsStayDisabledForAJobThatReplacedAnother)
{
    recording();
    openGradient(600, 800, DPoint(50, 50));
    const Ui_PrintFilterCore* ui = core->Form();
    auto settingsDisabled = [ui] {
        for (const QWidget* w : {static_cast<const QWidget*>(ui->cbPrinters), static_cast<const QWidget*>(ui->cbResolutions),
                                 static_cast<const QWidget*>(ui->radioAlbum), static_cast<const QWidget*>(ui->radioPortrait),
                                 static_cast<const QWidget*>(ui->btnSetup), static_cast<const QWidget*>(ui->btnMargins),
                                 static_cast<const QWidget*>(ui->btnPrintDlg)})
            if (w->isEnabled())
                return false;
        return ui->btnPrint->isEnabled();
    };
    core->record().mode = tPrintParams::Poster;
    core->record().posterHorizontal = 2;
    core->record().posterVertical = 2;
    bool replaced = false;
    int secondDraws = 0, secondDisabled = 0, secondMarginKept = 0;
    rec().onDraw = [&](int code) {
        if (!replaced) {
            if (code == 4) {
                replaced = true;
                // Posted, not a zero timer: it runs before the worker's next report.
                QMetaObject::invokeMethod(
                    core.get(),
                    [&] {
                        core->record().mode = tPrintParams::Page;
                        core->record().scale = 0.3;
                        core->OnPrintClicked();
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        ++secondDraws;
        secondDisabled += settingsDisabled();
        const Detail::RectT<int> before = core->Params().pageRect;
        core->OnPageChanged(Detail::RectT<int>(before.left + 100, before.top, before.right, before.bottom));
        secondMarginKept += core->Params().pageRect == before;
    };
    core->OnPrintClicked();
    ASSERT_TRUE(waitJob());
    QCoreApplication::processEvents();
    ASSERT_TRUE(replaced);
    EXPECT_GT(secondDraws, 0);
    EXPECT_EQ(secondDisabled, secondDraws);
    EXPECT_EQ(secondMarginKept, secondDraws);
    EXPECT_TRUE(backend->messages.empty());
    EXPECT_EQ(pdfPages(target), 1);
    EXPECT_TRUE(ui->cbPrinters->isEnabled());
    EXPECT_TRUE(ui->btnPrintDlg->isEnabled());
}

TEST_F(PrintJobTest, HostileWideImageAtOneDpi)
{
    recording();
    makePanel();
    open(262144, 8, DPoint(1, 1));
    for (int mode : {0, 1}) {
        core->record().mode = tPrintParams::printMode(mode);
        core->record().placement = tPrintParams::Center;
        core->record().scale = 9.99;
        core->record().posterHorizontal = core->record().posterVertical = 1;
        rec().log.clear();
        core->OnPrintClicked();
        ASSERT_TRUE(waitJob(120000)) << "mode " << mode;
        EXPECT_TRUE(backend->messages.empty()) << "mode " << mode;
        const tPrintParams& p = core->Params();
        // The painter's clip, taken through the tile's mapping, lies on the
        // page (page mode) or the printable area (poster): nothing beyond it is drawn.
        const double W = mode == 0 ? p.pageRect.width() : p.printableRect.width();
        const double H = mode == 0 ? p.pageRect.height() : p.printableRect.height();
        int tiles = 0;
        for (const RecordingCore::Entry& e : rec().log) {
            if (e.code != 0 || !e.label.isNull())
                continue;
            ++tiles;
            ASSERT_TRUE(std::isfinite(e.target.left) && std::isfinite(e.target.right)) << "mode " << mode;
            ASSERT_FALSE(e.clip.isEmpty()) << "mode " << mode;
            const double kx = e.target.width() / e.source.width(), ky = e.target.height() / e.source.height();
            const double l = e.target.left + (e.clip.left() - e.source.left) * kx;
            const double r = e.target.left + (e.clip.right() - e.source.left) * kx;
            const double t = e.target.top + (e.clip.top() - e.source.top) * ky;
            const double b = e.target.top + (e.clip.bottom() - e.source.top) * ky;
            EXPECT_GE(l, -2.0) << "mode " << mode;
            EXPECT_LE(r, W + 2) << "mode " << mode;
            EXPECT_GE(t, -2.0) << "mode " << mode;
            EXPECT_LE(b, H + 2) << "mode " << mode;
        }
        EXPECT_GT(tiles, 0) << "mode " << mode;
        // The rendered page: the paper outside the page (the printable area) white.
        ASSERT_EQ(pdfPages(target), 1) << "mode " << mode;
        const QImage img = render(target, 1, 50);
        const double k = 50.0 / p.resolution;
        const Detail::RectT<int>& area = mode == 0 ? p.pageRect : p.printableRect;
        int dark = 0, inside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool in = x >= area.left * k - 1 && x < area.right * k + 1 && y >= area.top * k - 1 &&
                                y < area.bottom * k + 1;
                const bool white = near(img.pixel(x, y), qRgb(255, 255, 255), 2);
                if (!in)
                    dark += !white;
                else
                    inside += !white;
            }
        EXPECT_EQ(dark, 0) << "mode " << mode << ": drawn beyond the page";
        EXPECT_GT(inside, 0) << "mode " << mode << ": nothing printed";
    }
}


// The descriptors open on files of `folder` (deleted ones included, which
// the link names with " (deleted)"). Only these are the job's: a count of
// every descriptor also sees the event descriptors of threads that start
// meanwhile, which on a loaded machine may start after the first count.
QStringList descriptorsInto(const QString& folder)
{
    QStringList open;
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = QFile::symLinkTarget(fds.filePath(fd));
        if (link.startsWith(prefix))
            open << link;
    }
    return open;
}

// A print over an existing file replaces it by the new PDF, and once the
// worker is done no descriptor of the job (its temporary file, the file it
// replaced) stays open, over several prints.
TEST_F(PrintJobTest, ReplacingAFileLeavesNoDescriptorOpen)
{
    openGradient(300, 200);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1 << 20, 'x'));
    }
    auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while ((core->JobInProcessing() || core->IsEnabledJobContext()) && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !core->JobInProcessing() && !core->IsEnabledJobContext();
    };
    const QString folder = QFileInfo(target).absolutePath();
    ASSERT_TRUE(descriptorsInto(folder).isEmpty());
    for (int i = 0; i < 3; ++i) {
        core->record().copies = i + 1;
        core->OnPrintClicked();
        ASSERT_TRUE(waitJob()) << "print " << i;
        ASSERT_TRUE(settle()) << "print " << i;
        EXPECT_TRUE(backend->messages.empty()) << "print " << i;
        const QStringList open = descriptorsInto(folder);
        EXPECT_TRUE(open.isEmpty()) << "print " << i << ": " << qPrintable(open.join(QLatin1Char(' ')));
        EXPECT_EQ(pdfPages(target), 1) << "print " << i;
        EXPECT_TRUE(leftovers().isEmpty()) << "print " << i;
    }
}

// The job's tile images equal the colour bridge's (a plane copied from the
// level, made a 32-bit image): the job's own images of plain sRGB tiles as
// well as the conversions of the others, on the base level and a rebuilt one.
struct TileCase {
    const char* name;
    bool alpha;
    Ombri::DataStorage::ChannelType type;
    const char* profile;
    int w, h;
};

class PrintTileImage : public ::testing::TestWithParam<TileCase> {};

TEST_P(PrintTileImage, EqualsTheColourBridgesImage)
{
    using namespace DataStorage;
    const TileCase& c = GetParam();
    ChannelSet channels{Channel::Red, Channel::Green, Channel::Blue};
    if (c.alpha)
        channels = ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    const int w = c.w, h = c.h, n = c.alpha ? 4 : 3;
    const PixelFormat f16(channels, ctUInt16);
    DataPyramid image(PixelFormat(channels, c.type), Detail::SizeT<int>(w, h),
                      ManagerCMM_Profile()->Get(QString::fromLatin1(c.profile)));
    // Samples of all 16 bits, so that a narrowing that differs shows.
    std::vector<uint16_t> px(size_t(w) * size_t(h) * size_t(n));
    unsigned noise = 7;
    for (uint16_t& v : px) {
        noise = noise * 1103515245u + 12345u;
        v = uint16_t(noise >> 16);
    }
    setData(image, Detail::RectT<int>(0, 0, w, h), px.data(), unsigned(w * n * 2), f16);
    ASSERT_GT(image.levelCount(), image.baseLevelIndex() + 1) << c.name;
    for (int index : {image.baseLevelIndex(), image.baseLevelIndex() + 1}) {
        const PyramidLevel& level = image.level(index);
        for (const Detail::RectT<int>& r : {Detail::RectT<int>(0, 0, level.size.width, level.size.height),
                                            Detail::RectT<int>(17, 9, level.size.width - 3, level.size.height / 2)}) {
            const ChannelSet cs = level.channelSet(cfColor | cfAuxiliary);
            PixelPlane plane(cs, level.channelType(*cs.begin()), r.size(), level.profile());
            copy(plane, level, cs, r, Detail::PointT<int>(0, 0));
            QImage expected;
            PixelPlane2QImage(expected, plane, true);
            QImage got;
            ASSERT_TRUE(PrintConvertTile(got, level, r)) << c.name;
            ASSERT_EQ(got.format(), expected.format()) << c.name << " level " << index;
            ASSERT_EQ(got.size(), expected.size()) << c.name << " level " << index;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x)
                    if (got.pixel(x, y) != expected.pixel(x, y))
                        FAIL() << c.name << " level " << index << " rect " << r.left << "," << r.top << ": pixel ("
                               << x << ", " << y << ") " << std::hex << got.pixel(x, y) << " instead of "
                               << expected.pixel(x, y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintTileImage,
                         // 811 x 700 makes an image of more than 2 MiB, held in
                         // memory of the job's own.
                         ::testing::Values(TileCase{"rgb8_srgb", false, DataStorage::ctUInt8, "*sRGB", 301, 203},
                                           TileCase{"rgb8_srgb_large", false, DataStorage::ctUInt8, "*sRGB", 811, 700},
                                           TileCase{"rgb16_srgb", false, DataStorage::ctUInt16, "*sRGB", 301, 203},
                                           TileCase{"rgbf_srgb", false, DataStorage::ctFloat, "*sRGB", 301, 203},
                                           TileCase{"rgba8_srgb", true, DataStorage::ctUInt8, "*sRGB", 301, 203},
                                           TileCase{"rgb16_screen", false, DataStorage::ctUInt16, "*SCREEN0", 301,
                                                    203}),
                         [](const ::testing::TestParamInfo<TileCase>& i) { return std::string(i.param.name); });

} // namespace

} // namespace PrintJobTestFile
} // namespace OmbriTest
