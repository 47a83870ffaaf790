// The navigator's zoom box and slider through the real window: a photo
// larger than the image area opens fitted (the default "InitZoom"), and the
// box and the slider read the zoom the visible view is drawn at, in every
// mode and split layout, and again once the Clarifex mode replaces its fast
// preview level by the full-size level.
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "app/OmbriApplication.h"
#include "dataview/ImageWindow.h"
#include "dataview/MultiViewport.h"
#include "dataview/Navigator.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"
#include "gpu/FastViewport.h"
#include "gui/OmbriSlider.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/ModeTable.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/WindowServices.h"
#include "tests/mainwindow/WindowTestSupport.h"
#include "utils/ImageScale.h"

namespace FittedZoomTestFile {

using namespace Ombri;
using namespace Ombri::Document::FileFormat;
using MainWindowTestSupport::waitFor;

namespace {

// What the box should read for a zoom: percent with one decimal, "%" after.
QString percentText(double zoom)
{
    return QString::number(std::round(zoom * 1000.0) / 10.0) + QLatin1Char('%');
}

struct Shown {
    double zoom = 0;    // the scale the visible view draws at
    double fitted = 0;  // the scale that fits the picture into the image area
    QString box;
    int slider = -1;
    int wantSlider = -2;
};

class FittedZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFileDialogInterface(&dialogs);
    }
    void TearDown() override
    {
        window.reset();
        SetFileDialogInterface(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Through the open command, or as `main` hands a path of the command line
    // to the window it has just shown.
    void open(int mode, int splitModeNum, const QString& path, bool commandLine = false)
    {
        QSettings& s = qobject_cast<OmbriApplication*>(QCoreApplication::instance())->settings();
        s.setValue("currentUserMode", mode);
        s.setValue("splitModeNum", splitModeNum);
        window = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        window->show();
        if (commandLine) {
            ProgramMain::postOpenRequests(QStringList{QStringLiteral("clarifex"), path}, window.get());
        } else {
            QTest::qWait(20);
            dialogs.openPath = path;
            window->actions()->fileLoadAction()->trigger();
        }
        ASSERT_TRUE(waitFor([&] { return !window->loading(); })) << "the load did not end";
        ASSERT_TRUE(waitFor([&] { return window->workspace().filter() != nullptr; })) << "no mode filter";
        ASSERT_TRUE(waitFor([&] { return window->mainView->updatesEnabled(); })) << "the view stays held";
    }
    Shown shown() const
    {
        Shown s;
        GPU::FastViewport* view = window->mainView->VisibleMasterViewport();
        if (view) {
            s.zoom = view->ImageZoom();
            // The divided layout fits the picture into both halves together.
            const DataView::MultiViewport* views = window->mainView->Views();
            const Detail::SizeT<int> b = views->BaseImageSize();
            const Detail::SizeT<int> v = views->size();
            if (b.width > 0 && b.height > 0)
                s.fitted = std::min(double(v.width) / b.width, double(v.height) / b.height);
        }
        s.box = window->mainNavigator->ZoomBox()->currentText();
        const OmbriSlider* slider = window->mainNavigator->ZoomSlider();
        s.slider = slider->value();
        s.wantSlider = slider->minimum() +
                       int(std::trunc(ImageScale(s.zoom).AsPos() * double(slider->maximum() - slider->minimum())));
        return s;
    }
    // Waits until the mode's work has settled and the visible view shows a
    // picture of the given width; then the controls must read its zoom.
    void expectControlsReadTheView(int shownWidth, const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(waitFor([&] {
            GPU::FastViewport* view = window->mainView->VisibleMasterViewport();
            return view && view->BaseImageSize().width == shownWidth && !window->workspace().BusyMode();
        })) << "the view never showed a picture " << shownWidth << " wide";
        MainWindowTestSupport::settle(window.get());
        const Shown s = shown();
        EXPECT_LT(s.zoom, 1.0) << "the picture is not reduced to fit";
        EXPECT_NEAR(s.zoom, s.fitted, 1e-3) << "the picture is not fitted";
        EXPECT_EQ(s.box.toStdString(), percentText(s.zoom).toStdString()) << "view zoom " << s.zoom;
        EXPECT_EQ(s.slider, s.wantSlider) << "view zoom " << s.zoom;
    }

    QTemporaryDir dir;
    MainWindowTestSupport::OpenOnlyDialogs dialogs;
    MainWindowTestSupport::BoxServices services;
    std::unique_ptr<PluginUI> window;
};

// Rows: the mode, the stored split layout (1 tabs, 2 divided left and right,
// 3 side by side, 4 divided above and below), the width of the picture the
// mode shows first, and whether the photo comes from the command line.
TEST_F(FittedZoomTest, ALargePhotoOpensFittedAndTheControlsReadItsZoom)
{
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(MainWindowTestSupport::makeCheckerPhoto(2800, 1800).save(path));
    struct Row {
        const char* name;
        int mode, split, shownWidth;
        bool commandLine;
    } rows[] = {{"Clarifex, tabs: its fast level, half size", pmClarifex, 1, 1400, false},
                {"Clarifex, side by side, from the command line", pmClarifex, 3, 1400, true},
                {"Prepress, tabs", pmPrepress, 1, 2800, false},
                {"Prepress, tabs, from the command line", pmPrepress, 1, 2800, true},
                {"Prepress, divided", pmPrepress, 2, 2800, false},
                {"Smart Correction, side by side", pmSmartCorrection, 3, 2800, false},
                {"Smart Correction, divided above and below", pmSmartCorrection, 4, 2800, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open(r.mode, r.split, path, r.commandLine));
        ASSERT_NO_FATAL_FAILURE(expectControlsReadTheView(r.shownWidth, "at open"));
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The Clarifex mode opens a large photo at a reduced level; the full-size
// level then takes its place, the view rescaled by the halvings.
TEST_F(FittedZoomTest, TheControlsFollowWhenTheFullSizeLevelReplacesTheFastPreview)
{
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(MainWindowTestSupport::makeCheckerPhoto(2800, 1800).save(path));
    ASSERT_NO_FATAL_FAILURE(open(pmClarifex, 1, path));
    ASSERT_NO_FATAL_FAILURE(expectControlsReadTheView(1400, "the fast level"));
    ModeEntry* clarifex = window->currentModeEntry();
    ASSERT_NE(clarifex, nullptr);
    ASSERT_TRUE(clarifex->setParamValue(2, 0));
    ASSERT_NO_FATAL_FAILURE(expectControlsReadTheView(2800, "the full-size level"));
}

} // namespace
} // namespace FittedZoomTestFile
