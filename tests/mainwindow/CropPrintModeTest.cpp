// The real window's crop and print pages: entering and leaving them (Escape,
// Return, the panel's signals), the cropped document with its metadata, an
// identical frame, a crop that cannot be applied and its retry, printing the
// result into a PDF through the fake print backend (read back with poppler),
// the commands refused while a page is open and a print job cancelled by
// closing its page.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "app/OmbriApplication.h"
#include "tests/common/FakePrintBackend.h"
#include "crop/CropToolUI.h"
#include "dataview/Assistant.h"
#include "dataview/ImageWindow.h"
#include "datastorage/colorbridge/PixelPlane2QImage.h"
#include "datastorage/planes/DataPyramid.h"
#include "document/MetaData.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/FileLoadThread.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "print/PrintFilterCommon.h"
#include "print/PrintParams.h"
#include "tests/mainwindow/WindowTestSupport.h"

namespace CropPrintModeTestFile {

using namespace Ombri;
using namespace Ombri::Document::FileFormat;
using MainWindowTestSupport::waitFor;

namespace {

// Answers the window's questions in place of message boxes and modal dialogs, which would block a
// test with nobody there to close them. What was asked is kept for the checks.
class Services : public MainWindowServices {
public:
    // Information and error texts go into the same list, so an empty list means that neither kind
    // was shown.
    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    void critical(QWidget*, const QString&, const QString& text) override { infos << text; }
    // Discard lets a test drop an unsaved result without a save being started.
    int askSaveChanges(QWidget*, const QString&) override { return int(QMessageBox::Discard); }
    // The dialog is only noted by its object name and never executed; the window is told that it
    // was rejected.
    int runDialog(QDialog* dialog) override
    {
        dialogs << dialog->objectName();
        return QDialog::Rejected;
    }
    QStringList infos;
    QStringList dialogs;
};

// Both tools are needed: pdfinfo counts the pages and pdftoppm draws the page for the comparison.
bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// Returns standard output only. A tool that cannot start or fails yields too little text or no
// picture, which the caller's own checks then catch.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Only the release is sent, since that is the event on which the window ends a page. sendEvent
// delivers it before returning, so the tests can check the outcome on the next line.
void releaseKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &e);
}

// A test calls open() first, then enterCrop() or enterPrint(). These helpers hold fatal
// assertions, which leave only the helper itself, so calls are wrapped in ASSERT_NO_FATAL_FAILURE
// to end the test too.
class CropPrintModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file dialogs are reached through a global pointer, here to a member of this fixture.
        // TearDown has to clear it before the fixture dies.
        SetFileDialogInterface(&dialogs);
        // Shared with the services, so a test can read the messages and the output folder of the
        // backend that the window prints to.
        backend = std::make_shared<OmbriTest::FakePrintBackend>(QStringList{QStringLiteral("Alpha")});
        services.printBackend = backend;
    }
    void TearDown() override
    {
        // The window goes first, because it works with the services and dialogs that belong to the
        // fixture.
        window.reset();
        SetFileDialogInterface(nullptr);
        // No event loop runs between tests, so objects waiting for deleteLater would otherwise
        // live on into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens a photo of w x h and waits for its full-size Clarifex result.
    void open(int w, int h)
    {
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(MainWindowTestSupport::makeCheckerPhoto(w, h).save(path));
        // The window gets a plain pointer to the services, which therefore have to outlive it.
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->resize(900, 700);
        window->show();
        QTest::qWait(20);
        dialogs.openPath = path;
        window->actions()->fileLoadAction()->trigger();
        // Loading and the filter are awaited one after the other, because the mode entry is used
        // right after this and needs both.
        ASSERT_TRUE(waitFor([&] { return !window->loading(); }));
        ASSERT_TRUE(waitFor([&] { return window->workspace().filter() != nullptr; }));
        ModeEntry* m = window->currentModeEntry();
        m->setParamValue(2, 0);
        // Both conditions count: the value has to be there and the workspace idle, so that no
        // computation is still running when a test enters a page.
        ASSERT_TRUE(waitFor([&] { return m->getParamValue(3).toBool() && !window->workspace().BusyMode(); }));
        QTest::qWait(50);
    }
    void enterCrop()
    {
        window->cropCommand()->trigger();
        // The crop page is there as soon as the command returns, so it is checked at once; the
        // print page is waited for.
        ASSERT_EQ(window->stackedParams->currentWidget(), window->pageCrop);
        QTest::qWait(20);
    }
    // Centre and size are fractions of the crop source, not pixels. The source's size is read from
    // the tool, so the page has to be entered first.
    void setFrame(double cx, double cy, double w, double h)
    {
        const Detail::SizeT<int> size = window->cropToolPanel()->cropTool().source.size;
        window->cropToolPanel()->cropTransform().setTransform(size, {cx, cy}, 0, {w, h});
    }
    void enterPrint()
    {
        window->actions()->printAction()->trigger();
        // printPage() is tested for null first, so that a page not made yet does not count as the
        // current one.
        ASSERT_TRUE(waitFor([&] { return window->printPage() && window->stackedParams->currentWidget() == window->printPage(); }));
        QTest::qWait(20);
    }
    // A plain pointer without ownership, used to tell whether the window still shows the same
    // document object.
    const Document::DocumentData* document() { return window->workspace().document().get(); }

    QTemporaryDir dir;
    MainWindowTestSupport::OpenOnlyDialogs dialogs;
    Services services;
    std::shared_ptr<OmbriTest::FakePrintBackend> backend;
    // Declared last, so even without TearDown it would be destroyed before the dialogs, services
    // and backend.
    std::unique_ptr<PluginUI> window;
};

// Gives the view a state that the crop page has to change, tries what must not end the page, then
// leaves with Escape and compares every part with the values from before.
TEST_F(CropPrintModeTest, EscapeLeavesTheCropPageAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    DataView::ImageWindow* view = window->mainView;
    view->SetSplitMode(DataView::SplitDivided, DataView::SplitVertical);
    view->SetSplitTabbedIndex(DataView::SlaveIndex, true);
    view->SetImagePivotZoom(GPU::DPoint(100, 80), 2.0, true);
    // Read back from the view and not repeated from the calls above, so the later comparison holds
    // whatever the view made of the request.
    const int split = view->SplitMode();
    const int tabbed = view->SplitTabbedIndex();
    const double zoom = view->ImageZoom();
    const GPU::DPoint pivot = view->ImagePivot();
    DataView::AbstractTool* tool = view->Tool();
    const Document::DocumentData* before = document();

    ASSERT_NO_FATAL_FAILURE(enterCrop());
    EXPECT_TRUE(window->pageBusy());
    EXPECT_FALSE(window->acceptDrops());
    EXPECT_FALSE(window->serviceTopPanel->isEnabled());
    EXPECT_FALSE(window->toolsPanel->isEnabled());
    EXPECT_EQ(view->SplitMode(), int(DataView::SplitSingle));
    EXPECT_NE(view->Tool(), nullptr);
    EXPECT_NE(view->Tool(), tool) << "the crop frame is the tool";
    EXPECT_EQ(window->cropTargetPyramid().level(0).size.width, 320) << "the source shown while cropping";

    // The command again, and print, change nothing.
    window->cropCommand()->trigger();
    window->actions()->printAction()->trigger();
    QTest::qWait(50);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageCrop);
    // Still null, so the refused print command has not even created the print page's core.
    EXPECT_EQ(window->printCore(), nullptr);

    // Return with Shift held, or with the focus in a spin box, does not end it.
    releaseKey(window.get(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageCrop);
    if (QSpinBox* box = window->cropToolPanel()->findChild<QSpinBox*>()) {
        window->activateWindow();
        box->setFocus();
        // A platform may refuse to activate the window. The key check runs only if the box really
        // has the focus, since without it Return would accept the crop.
        if (QApplication::focusWidget() == box) {
            releaseKey(window.get(), Qt::Key_Return);
            EXPECT_EQ(window->stackedParams->currentWidget(), window->pageCrop);
        }
        // Takes the focus away again, so the Escape that follows is judged without the spin box
        // playing a part.
        box->clearFocus();
    }
    releaseKey(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    EXPECT_FALSE(window->pageBusy());
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(window->serviceTopPanel->isEnabled());
    EXPECT_TRUE(window->toolsPanel->isEnabled());
    EXPECT_EQ(view->SplitMode(), split);
    EXPECT_EQ(view->SplitTabbedIndex(), tabbed);
    EXPECT_EQ(view->Tool(), tool);
    EXPECT_DOUBLE_EQ(view->ImageZoom(), zoom);
    EXPECT_NEAR(view->ImagePivot().x, pivot.x, 1e-6);
    EXPECT_NEAR(view->ImagePivot().y, pivot.y, 1e-6);
    // The same object and not just an equal one: leaving with Escape may not rebuild the document.
    EXPECT_EQ(document(), before);
    EXPECT_EQ(window->cropTargetPyramid().levelCount(), 0) << "emptied after cropping";
    // The view must be back on the filter of the current mode and not on one used for cropping.
    EXPECT_EQ(window->workspace().filter(), window->currentModeEntry()->filter().get());
}

// Follows one crop from the frame to the pixels, then enters the same frame again to see that
// nothing is applied twice.
TEST_F(CropPrintModeTest, AcceptedCropBecomesTheDocumentWithItsMetadata)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    // Holding this pointer keeps the metadata alive, so the address compared after the crop cannot
    // belong to a new object in the same place.
    const Document::shared_ptr<Document::MetaData> metadata = window->metaData();
    ASSERT_FALSE(metadata.isNull());
    // Taken before the crop, because afterwards the workspace delivers the cropped plane.
    const DataStorage::PixelPlane original = window->workspace().RasterLayerPlane(1);

    ASSERT_NO_FATAL_FAILURE(enterCrop());
    // On 320x240 the frame is 160x120 with its centre at (80, 120). It reaches from x 0 to 160 and
    // from y 60 to 180, the rectangle that is copied from the original below.
    setFrame(0.25, 0.5, 0.5, 0.5);
    releaseKey(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    EXPECT_FALSE(window->pageBusy());
    ASSERT_NE(document(), nullptr);
    EXPECT_EQ(document()->size().width, 160);
    EXPECT_EQ(document()->size().height, 120);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("160x120)"))) << window->windowTitle().toStdString();
    EXPECT_EQ(document()->metaData().get(), metadata.get()) << "the loaded image's metadata survives";
    EXPECT_EQ(window->workspace().filter(), window->currentModeEntry()->filter().get());
    EXPECT_DOUBLE_EQ(window->mainView->ImageZoom(), 1.0) << "Clarifex shows the crop at 100 %";
    // The centre of the new 160x120 document is (80, 60).
    EXPECT_NEAR(window->mainView->ImagePivot().x, 80, 1.0) << "centred (within the pixel grid)";
    EXPECT_NEAR(window->mainView->ImagePivot().y, 60, 1.0);
    EXPECT_TRUE(services.infos.isEmpty()) << services.infos.join('\n').toStdString();
    // The pixels are the source's left half, middle rows.
    const DataStorage::PixelPlane cropped = window->workspace().RasterLayerPlane(1);
    QImage got, all;
    ASSERT_TRUE(DataStorage::PixelPlane2QImage(got, cropped, true));
    ASSERT_TRUE(DataStorage::PixelPlane2QImage(all, original, true));
    // Both pictures are brought to one format first, as QImage also compares formats and would
    // call equal colours different.
    EXPECT_EQ(got.convertToFormat(QImage::Format_RGB32), all.copy(0, 60, 160, 120).convertToFormat(QImage::Format_RGB32));

    // The same frame again applies nothing: the document stays.
    const Document::DocumentData* after = document();
    ASSERT_NO_FATAL_FAILURE(enterCrop());
    setFrame(0.25, 0.5, 0.5, 0.5);
    // The keypad's Enter brings its own modifier and must still accept, unlike Return with Shift
    // in the Escape test.
    releaseKey(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    // The pointer decides here: a new document of the same size would pass the check of the width
    // alone.
    EXPECT_EQ(document(), after);
    EXPECT_EQ(document()->size().width, 160);
    EXPECT_EQ(window->workspace().filter(), window->currentModeEntry()->filter().get());
}

// Makes the crop fail twice with the same frame, and checks after each that the window is back as
// after Escape. A third try with the real source must then work.
TEST_F(CropPrintModeTest, ACropThatFailsLeavesTheModeAsEscapeAndCanBeRetried)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    DataView::ImageWindow* view = window->mainView;
    view->SetSplitMode(DataView::SplitDivided, DataView::SplitHorizontal);
    const int split = view->SplitMode();
    DataView::AbstractTool* tool = view->Tool();
    const Document::DocumentData* before = document();
    CropTool& crop = window->cropToolPanel()->cropTool();
    // Kept so that the real source can be put back after each failed attempt.
    const DataStorage::PixelPlane real = crop.source;
    // A source of 64-bit samples, which the crop does not handle.
    const DataStorage::PixelPlane unsupported(
        DataStorage::PixelFormat(real.channelSet(DataStorage::cfColor), DataStorage::ctDouble), real.size, real.profile);
    // The frame last applied. If a failed crop were stored here, the next attempt with that frame
    // would be taken for a repeat and do nothing.
    const s_CropOption lastBefore = crop.lastCrop;

    // The second round is the real test: a message count of 2 shows that the repeated frame was
    // tried again and not skipped.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_NO_FATAL_FAILURE(enterCrop());
        // Replaced only once the page is open, just before the frame is set. The substitute has
        // the real size, so the same fractions give the same rectangle.
        crop.source = unsupported;
        setFrame(0.5, 0.5, 0.5, 0.5);
        releaseKey(window.get(), Qt::Key_Return);
        ASSERT_EQ(services.infos.size(), attempt) << "the retry is applied, not taken for the same frame";
        EXPECT_EQ(services.infos.last(), QStringLiteral("The crop could not be applied."));
        EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
        EXPECT_FALSE(window->pageBusy());
        EXPECT_EQ(document(), before);
        EXPECT_EQ(crop.lastCrop, lastBefore);
        EXPECT_EQ(window->workspace().filter(), window->currentModeEntry()->filter().get())
            << "the mode filter is back";
        EXPECT_EQ(view->SplitMode(), split);
        EXPECT_EQ(view->Tool(), tool);
        EXPECT_TRUE(window->serviceTopPanel->isEnabled());
        EXPECT_TRUE(window->acceptDrops());
        // Put back outside the crop page, so the next entry starts from the real photo.
        crop.source = real;
    }
    // The preset thumbnails are made again for the old photo.
    EXPECT_TRUE(waitFor([&] { return !window->currentModeEntry()->presetList().isEmpty(); }));

    // With the source back the same frame crops.
    ASSERT_NO_FATAL_FAILURE(enterCrop());
    setFrame(0.5, 0.5, 0.5, 0.5);
    releaseKey(window.get(), Qt::Key_Return);
    // Still the two messages of the failed attempts, so the third one raised none.
    EXPECT_EQ(services.infos.size(), 2);
    EXPECT_EQ(document()->size().width, 160);
}

// Prints through the fake backend, works out from the print parameters where the image must lie,
// and compares that part of the drawn page with the result on screen.
TEST_F(CropPrintModeTest, PrintTheResultIntoAPdf)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
    ASSERT_NO_FATAL_FAILURE(open(300, 200));
    ASSERT_NO_FATAL_FAILURE(enterPrint());
    EXPECT_TRUE(window->pageBusy());
    EXPECT_TRUE(window->toolsPanel->isHidden());
    EXPECT_FALSE(window->line_bottom->isHidden());
    EXPECT_TRUE(window->mainView->GetAssistantRW()->GetRulersEnabled());
    // The resolution is read from the document's metadata, as the value that the print core is
    // expected to have received.
    const std::pair<double, double> dpi = window->getImageDpi(document()->metaData());
    PrintFilterCommon* core = window->printCore();
    ASSERT_NE(core, nullptr);
    // The rulers hand the image's resolution to the print page.
    EXPECT_DOUBLE_EQ(core->ImageDpi().x, dpi.first);
    EXPECT_DOUBLE_EQ(core->ImageDpi().y, dpi.second);
    EXPECT_EQ(core->PrinterName(), QStringLiteral("Alpha"));

    // Invoked by name, so the slot need not be accessible here. The call returns false if the core
    // has no slot of this name.
    ASSERT_TRUE(QMetaObject::invokeMethod(core, "OnPrintClicked"));
    // The job goes on after the click has returned, so the PDF is complete only when the job is no
    // longer active.
    ASSERT_TRUE(waitFor([&] { return !core->PrintJobActive(); }));
    // The fake backend names its file after the printer, here Alpha.
    const QString pdf = QDir(backend->OutputFolder()).filePath(QStringLiteral("Alpha.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // Stays at -1 if pdfinfo prints no such line, which tells a failed tool from a wrong number of
    // pages.
    int pages = -1;
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            pages = line.mid(6).trimmed().toInt();
    EXPECT_EQ(pages, 1);

    // Where the image lies on the page, in inches, from the print record.
    const tPrintParams& p = core->Params();
    // Dividing the page rectangle by the resolution turns it into inches, the unit in which the
    // scaled image size and the offset are worked out.
    const double res = p.resolution;
    // Pixels divided by dots per inch give inches, then the print scale is applied. At 300 dpi and
    // scale 1, for example, 300 pixels are 1 inch wide, which makes 100 pixels in the page drawn
    // below.
    const Detail::SizeT<double> scaled(300 / core->ImageDpi().x * p.scale, 200 / core->ImageDpi().y * p.scale);
    const Detail::PointT<double> off = CalculateOffset(
        p, Detail::RectT<double>(p.pageRect.left / res, p.pageRect.top / res, p.pageRect.right / res, p.pageRect.bottom / res),
        GetTotalPrintGridSize(p, scaled));
    // One value both for drawing the page and for turning inches into its pixels. If the two
    // differed, the expected area would miss the image.
    const int d = 100;
    // With -singlefile the tool adds only the extension to this prefix and no page number, so the
    // name of the picture is known.
    const QString prefix = pdf + QStringLiteral(".page");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(d), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, prefix});
    const QImage page = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const QRect area(int(std::lround(off.x * d)), int(std::lround(off.y * d)), int(std::lround(scaled.width * d)),
                     int(std::lround(scaled.height * d)));
    // Without this, a wrong offset would make the loop below read pixels outside the page.
    ASSERT_TRUE(page.rect().contains(area)) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    QImage result;
    // The expected picture comes from the result pyramid and not from the opened photo, so
    // printing the unprocessed source would show as a difference.
    ASSERT_TRUE(DataStorage::PixelPlane2QImage(result, DataStorage::PixelPlane(*window->currentModeEntry()->resultPyramid()), true));
    const QImage want = result.convertToFormat(QImage::Format_RGB32)
                            .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Away from the edges, where the page's sampling and the scaling differ most.
    double sum = 0;
    // Counts samples, three per pixel, so the sum becomes a mean over the colour channels.
    int count = 0;
    for (int y = 2; y < area.height() - 2; ++y)
        for (int x = 2; x < area.width() - 2; ++x) {
            const QRgb a = page.pixel(area.x() + x, area.y() + y), b = want.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            count += 3;
        }
    // An area of four pixels or less in either direction leaves nothing inside the margin, and the
    // division below would have no samples.
    ASSERT_GT(count, 0);
    // The limit allows for two different ways of resampling on a scale of 0 to 255. An image that
    // is shifted or missing should lie far above it.
    EXPECT_LT(sum / count, 8.0) << "mean difference per sample";
    // The paper outside the image stays white.
    EXPECT_EQ(page.pixel(area.right() + 20 < page.width() ? area.right() + 20 : 5, 5), qRgb(255, 255, 255));

    // Emits the page's own signal from outside, which takes the same path as its close button.
    emit core->CloseClicked();
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    EXPECT_FALSE(window->pageBusy());
    EXPECT_FALSE(window->mainView->GetAssistantRW()->GetRulersEnabled());
    EXPECT_FALSE(window->toolsPanel->isHidden());
    EXPECT_TRUE(window->line_bottom->isHidden());
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(backend->messages.empty());
}

// Tries every way to open, save or start a run while a page is open. Each must leave its reason in
// the status bar, start nothing and show no file dialog.
TEST_F(CropPrintModeTest, CommandsAreRefusedWithTheReasonWhileAPageIsOpen)
{
    const struct {
        const char* name;
        bool print;
        const char* openReason;
    } rows[] = {{"crop page", false, "A photo cannot be opened while cropping."},
                {"print page", true, "A photo cannot be opened while the print page is open."}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open(160, 120));
        // Differs in size from the open photo, so it could not be mistaken for it if one of the
        // requests were accepted.
        const QString other = dir.filePath(QStringLiteral("other.png"));
        ASSERT_TRUE(MainWindowTestSupport::makeCheckerPhoto(90, 60).save(other));
        if (r.print)
            ASSERT_NO_FATAL_FAILURE(enterPrint());
        else
            ASSERT_NO_FATAL_FAILURE(enterCrop());
        const Document::DocumentData* before = document();
        // Counted before the commands, so the comparison below shows that each was refused before
        // a dialog was asked for a path.
        const int opens = dialogs.opens, saves = dialogs.saves;
        // Clears the message after checking it. Otherwise the same text left by the previous
        // command would satisfy the next check.
        const auto refused = [&](const char* what, const QString& reason) {
            SCOPED_TRACE(what);
            EXPECT_EQ(window->statusBar()->currentMessage(), reason);
            EXPECT_FALSE(window->loading());
            EXPECT_FALSE(window->saving());
            window->statusBar()->clearMessage();
        };
        const QString openReason = QString::fromLatin1(r.openReason);
        window->actions()->fileLoadAction()->trigger();
        refused("open", openReason);
        window->actions()->fileSaveAction()->trigger();
        refused("save", QStringLiteral("The result cannot be saved while the crop or print page is open."));
        window->run();
        refused("run", openReason);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        // The toolkit offers no drop to the window; one that comes through
        // anyway is refused with the reason.
        EXPECT_FALSE(window->acceptDrops());
        window->processURLS(&data);
        refused("drop", openReason);
        QFileOpenEvent request(other);
        // Delivered straight to the window, in the way the system asks a running program to open a
        // file.
        QCoreApplication::sendEvent(window.get(), &request);
        refused("file-open event", openReason);
        EXPECT_EQ(dialogs.opens, opens);
        EXPECT_EQ(dialogs.saves, saves);
        EXPECT_EQ(document(), before);
        if (r.print)
            emit window->printCore()->CloseClicked();
        else
            releaseKey(window.get(), Qt::Key_Escape);
        EXPECT_FALSE(window->pageBusy());
        // Destroyed before the next row, since open() builds its new window before the assignment
        // would release the old one, and two would exist at once.
        window.reset();
    }
}

// Closes the page right after the click, with no events processed in between, so the job is
// certain to be unfinished.
TEST_F(CropPrintModeTest, ClosingThePrintPageDuringAJobCancelsIt)
{
    ASSERT_NO_FATAL_FAILURE(open(300, 200));
    ASSERT_NO_FATAL_FAILURE(enterPrint());
    PrintFilterCommon* core = window->printCore();
    ASSERT_TRUE(QMetaObject::invokeMethod(core, "OnPrintClicked"));
    ASSERT_TRUE(core->PrintJobActive());
    emit core->CloseClicked();
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    // The job counts as over at once, while the message about it reaches the backend later and has
    // to be waited for. The core is still there after its page has closed.
    EXPECT_FALSE(core->PrintJobActive());
    ASSERT_TRUE(waitFor([&] { return !backend->messages.empty(); }, 5000));
    EXPECT_EQ(backend->messages.back().text, QStringLiteral("Printing was cancelled."));
    // The page opens again for the next print.
    ASSERT_NO_FATAL_FAILURE(enterPrint());
    emit core->CloseClicked();
    EXPECT_FALSE(window->pageBusy());
}

// Has no checks after the window is gone: the test passes if destroying it with a page open, and
// in the second round with a print job running, neither crashes nor hangs.
TEST_F(CropPrintModeTest, ClosingTheWindowWithAPageOpen)
{
    for (bool print : {false, true}) {
        SCOPED_TRACE(print ? "print page" : "crop page");
        ASSERT_NO_FATAL_FAILURE(open(160, 120));
        if (print) {
            ASSERT_NO_FATAL_FAILURE(enterPrint());
            // Nothing waits for this job, so it is still active when the window is destroyed.
            ASSERT_TRUE(QMetaObject::invokeMethod(window->printCore(), "OnPrintClicked"));
        } else {
            ASSERT_NO_FATAL_FAILURE(enterCrop());
        }
        window.reset();
    }
}

// Needs no photo, so the window is built directly. The box must go through the services'
// runDialog, which records its object name and opens nothing.
TEST_F(CropPrintModeTest, TheAboutCommandRunsTheAboutBox)
{
    window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
    window->actions()->showAboutAction()->trigger();
    EXPECT_EQ(services.dialogs, QStringList{QStringLiteral("aboutBox")});
}

} // namespace

} // namespace CropPrintModeTestFile
