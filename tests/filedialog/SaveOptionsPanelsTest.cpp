// The options panels of the four writers over records in a temporary settings
// store: the controls each record's choices give, the clicks and their couplings,
// and what the records write back.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fileformat/common/SaveOptionsRecords.h"
#include "filedialog/SaveOptionsPanels.h"
#include "tests/filedialog/FolderFixture.h"

namespace SaveOptionsPanelsTestFile {

namespace {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::DataStorage;

// Gives each test its own settings directory and an installed panel factory. Records read their
// start values from the store and write back when they die, so tests sharing a store would depend
// on their order.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and gtest skips the test body, so clear()
        // below is not reached without a directory to redirect to.
        ASSERT_TRUE(settingsDir.isValid());
        // Must come before the first QSettings object: setPath has no effect on objects that
        // already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings().clear();
        // Has to run before a record is built, because the record gets its panel during
        // construction.
        InstallSaveOptionsPanels();
    }
    // The factory is set through a free function and would outlast the fixture, so it is taken
    // away again. gtest calls this after a failed SetUp too.
    void TearDown() override { SetSaveOptionsPanelFactory(nullptr); }

    // Casts the record's widget to the panel type the caller names; the record type is deduced. A
    // value-returning function cannot use ASSERT, so it only notes the failure and may return
    // null: callers assert again before they use the pointer.
    template <class Panel, class Record>
    static Panel* panelOf(Record& record)
    {
        auto* panel = qobject_cast<Panel*>(record.panel.data());
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    // A fixture member, so the directory is removed only after the test body has ended and its
    // local records have written back.
    QTemporaryDir settingsDir;
};

// Asks for the icon's sizes, because a button without a warning has an icon object too, just one
// with no pixmap in it.
bool hasIcon(const QAbstractButton* b) { return !b->icon().availableSizes().isEmpty(); }

// The last Attention value, or -1 when none came.
int lastAttention(const QSignalSpy& spy) { return spy.isEmpty() ? -1 : spy.last().at(0).toInt(); }

TEST_F(PanelTest, WarningIconIsAResource)
{
    const QPixmap icon(QStringLiteral(":/png/Warning.png"));
    // A pixmap that fails to load has size 0 x 0, so this one check covers both a missing resource
    // and a wrong size.
    EXPECT_EQ(icon.size(), QSize(12, 12));
}

TEST_F(PanelTest, BmpCompressOnlyForGray)
{
    struct Case {
        ColorSpace space;
        bool compressEnabled;
        const char* info;
    } cases[] = {{ColorSpace::RGB, false, "RGB 8"}, {ColorSpace::Gray, true, "RGB 8"}};
    for (const Case& c : cases) {
        // Each record writes its forced value back: set the stored one afresh.
        QSettings().setValue("FileOptions/BMP/Compress", true);
        // The last argument asks for a panel. With false the record stays without one even when
        // the factory is installed, as NoFactoryNoPanel shows.
        FileSaveOptionsBMP record(nullptr, c.space, ctUInt8, 0, 0, true);
        auto* panel = panelOf<SaveOptionsBMP>(record);
        ASSERT_NE(panel, nullptr);
        const Ui_SaveOptionsBMPClass& ui = panel->form();
        EXPECT_EQ(ui.chCompress->isEnabled(), c.compressEnabled) << int(c.space);
        // The stored value is true in both cases. Gray keeps it, while for RGB the record forces
        // it off, so the box is both disabled and unchecked.
        EXPECT_EQ(ui.chCompress->isChecked(), c.compressEnabled) << int(c.space);
        EXPECT_FALSE(ui.chProfile->isEnabled());
        EXPECT_FALSE(ui.chAlpha->isEnabled());  // no transparency in the image
        EXPECT_EQ(ui.label->text(), QString(c.info));
        EXPECT_EQ(panel->objectName(), QStringLiteral("SaveOptionsBMPClass"));
    }
}

TEST_F(PanelTest, BmpFlipAndCompressExcludeEachOther)
{
    FileSaveOptionsBMP record(nullptr, ColorSpace::Gray, ctUInt8, 0, 0, true);
    auto* panel = panelOf<SaveOptionsBMP>(record);
    ASSERT_NE(panel, nullptr);
    const Ui_SaveOptionsBMPClass& ui = panel->form();
    // The store is empty, so compression starts off and this first click turns it on. The next two
    // clicks move the choice to flip and back, checking the record and the other box each time.
    ui.chCompress->click();
    EXPECT_TRUE(record.compress);
    ui.chFlip->click();
    EXPECT_TRUE(record.flipped);
    EXPECT_FALSE(record.compress);
    EXPECT_FALSE(ui.chCompress->isChecked());
    ui.chCompress->click();
    EXPECT_TRUE(record.compress);
    EXPECT_FALSE(record.flipped);
    EXPECT_FALSE(ui.chFlip->isChecked());
}

// Transparency off gives 24 bits for colour and the 8-bit grey palette for
// Gray (never 24: the writer has no 24-bit grey), with the warning icon and
// the lost bit; on again gives 32 for both.
TEST_F(PanelTest, BmpTransparencyClickSetsDepth)
{
    // The expected state after transparency is switched off: the bit depth, and whether
    // compression becomes available. Only Gray at 8 bits gets it.
    struct Case {
        ColorSpace space;
        int without;
        bool compressWithout;
    } cases[] = {{ColorSpace::RGB, 24, false}, {ColorSpace::Gray, 8, true}};
    for (const Case& c : cases) {
        FileSaveOptionsBMP record(nullptr, c.space, ctUInt8, eCapAlpha, 0, true);
        auto* panel = panelOf<SaveOptionsBMP>(record);
        ASSERT_NE(panel, nullptr);
        const Ui_SaveOptionsBMPClass& ui = panel->form();
        QSignalSpy spy(panel, &SaveOptionsBMP::Attention);
        EXPECT_EQ(record.bitsPerPixel, 32);
        EXPECT_TRUE(ui.chAlpha->isEnabled());
        EXPECT_TRUE(ui.chAlpha->isChecked());
        EXPECT_FALSE(hasIcon(ui.chAlpha));
        EXPECT_FALSE(ui.chCompress->isEnabled());
        EXPECT_EQ(ui.label->text(), QStringLiteral("RGB 8 (Alpha)"));
        EXPECT_TRUE(spy.isEmpty());  // never while building

        ui.chAlpha->click();
        EXPECT_EQ(record.bitsPerPixel, c.without) << int(c.space);
        EXPECT_TRUE(hasIcon(ui.chAlpha));
        // Attention carries a set of loss bits, so the mask picks out transparency and leaves
        // other losses out of the comparison.
        EXPECT_EQ(lastAttention(spy) & eLostAlpha, int(eLostAlpha));
        EXPECT_EQ(ui.chCompress->isEnabled(), c.compressWithout);

        ui.chAlpha->click();
        EXPECT_EQ(record.bitsPerPixel, 32) << int(c.space);
        EXPECT_FALSE(hasIcon(ui.chAlpha));
        EXPECT_EQ(lastAttention(spy) & eLostAlpha, 0);
        EXPECT_FALSE(ui.chCompress->isEnabled());
        // One signal for each click. The count matters because lastAttention gives -1 when nothing
        // came, and -1 has all bits set, so it would pass the first masked check as well.
        EXPECT_EQ(spy.size(), 2);
    }
}

TEST_F(PanelTest, JpegInformationLines)
{
    // Lab is listed as RGB 8, the same line as an RGB image, while CMYK keeps its own name and
    // adds the transparency note when the image has it.
    struct Case {
        ColorSpace space;
        eBaseCaps caps;
        const char* info;
    } cases[] = {{ColorSpace::Gray, 0, "Gray 8"},
                 {ColorSpace::RGB, 0, "RGB 8"},
                 {ColorSpace::Lab, 0, "RGB 8"},
                 {ColorSpace::CMYK, 0, "CMYK 8"},
                 {ColorSpace::CMYK, eCapAlpha, "CMYK 8 (Alpha)"}};
    for (const Case& c : cases) {
        FileSaveOptionsJpeg record(nullptr, c.space, ctUInt8, c.caps, 0, true);
        auto* panel = panelOf<SaveOptionsJpeg>(record);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->form().lbColorSpace->text(), QString(c.info));
        // A JPEG file loses transparency from the start.
        EXPECT_EQ(bool(record.lost & eLostAlpha), bool(c.caps & eCapAlpha)) << c.info;
    }
}

TEST_F(PanelTest, JpegProfileOfAnImageWithoutOne)
{
    // The stored wish to keep a profile meets an image that has none. The box ends up disabled and
    // unchecked, and shows no warning, since there is nothing to lose.
    QSettings().setValue("FileOptions/Jpeg/UsedProfile", true);
    FileSaveOptionsJpeg record(nullptr, ColorSpace::RGB, ctUInt8, eCapExif, 0, true);
    auto* panel = panelOf<SaveOptionsJpeg>(record);
    ASSERT_NE(panel, nullptr);
    const Ui_SaveOptionsJpegClass& ui = panel->form();
    EXPECT_FALSE(ui.chProfile->isEnabled());
    EXPECT_FALSE(ui.chProfile->isChecked());
    EXPECT_FALSE(hasIcon(ui.chProfile));
    EXPECT_TRUE(ui.chExif->isEnabled());
    EXPECT_TRUE(ui.chExif->isChecked());

    QSignalSpy spy(panel, &SaveOptionsJpeg::Attention);
    ui.chExif->click();
    EXPECT_FALSE(record.used & eCapExif);
    // Compared without a mask: Exif must be the only loss reported, so the missing profile must
    // not add a bit of its own.
    EXPECT_EQ(lastAttention(spy), int(eLostExif));
    EXPECT_TRUE(hasIcon(ui.chExif));
}

TEST_F(PanelTest, JpegQualityFromSpinBoxAndSlider)
{
    QSettings().setValue("FileOptions/Jpeg/Quality", 40);
    FileSaveOptionsJpeg record(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
    auto* panel = panelOf<SaveOptionsJpeg>(record);
    ASSERT_NE(panel, nullptr);
    const Ui_SaveOptionsJpegClass& ui = panel->form();
    EXPECT_EQ(ui.spinBoxQ->value(), 40);
    EXPECT_EQ(ui.SliderQ->value(), 40);
    // Each step sets a value different from the current one, because Qt signals valueChanged only
    // on a real change. 100 goes from spin box to slider and record, then 55 goes the other way.
    ui.spinBoxQ->setValue(100);
    EXPECT_EQ(record.quality, 100u);
    EXPECT_EQ(ui.SliderQ->value(), 100);
    ui.SliderQ->setValue(55);
    EXPECT_EQ(ui.spinBoxQ->value(), 55);
    EXPECT_EQ(record.quality, 55u);
}

TEST_F(PanelTest, PngInformationLineFollowsTransparency)
{
    FileSaveOptionsPNG record(nullptr, ColorSpace::RGB, ctUInt16, eCapAlpha, 0, true);
    auto* panel = panelOf<SaveOptionsPNG>(record);
    ASSERT_NE(panel, nullptr);
    const Ui_SaveOptionsPNGClass& ui = panel->form();
    EXPECT_EQ(ui.label->text(), QStringLiteral("RGB 16 (Alpha)"));
    QSignalSpy spy(panel, &SaveOptionsPNG::Attention);
    ui.chAlpha->click();
    EXPECT_EQ(ui.label->text(), QStringLiteral("RGB 16"));
    // PNG colour type 2 is RGB and 6 is RGB with alpha, so the record's type has to move together
    // with the information line.
    EXPECT_EQ(record.colorType, 2);
    EXPECT_EQ(lastAttention(spy), int(eLostAlpha));
    ui.chAlpha->click();
    EXPECT_EQ(ui.label->text(), QStringLiteral("RGB 16 (Alpha)"));
    EXPECT_EQ(record.colorType, 6);

    // Float samples are announced as 8 bits, unlike the 16-bit image above, which keeps its depth.
    FileSaveOptionsPNG gray(nullptr, ColorSpace::Gray, ctFloat, 0, 0, true);
    auto* grayPanel = panelOf<SaveOptionsPNG>(gray);
    ASSERT_NE(grayPanel, nullptr);
    EXPECT_EQ(grayPanel->form().label->text(), QStringLiteral("Gray 8"));
}

TEST_F(PanelTest, PngControlsWriteTheRecord)
{
    FileSaveOptionsPNG record(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
    auto* panel = panelOf<SaveOptionsPNG>(record);
    ASSERT_NE(panel, nullptr);
    const Ui_SaveOptionsPNGClass& ui = panel->form();
    EXPECT_TRUE(ui.chInterlaced->isEnabled());
    EXPECT_FALSE(ui.chInterlaced->isChecked());
    EXPECT_TRUE(ui.chResolution->isChecked());
    // Interlacing starts off and resolution starts on, so one click on each flips them in opposite
    // directions.
    ui.chInterlaced->click();
    ui.chResolution->click();
    // Only the slider is moved; the spin box and the record must both follow to 2.
    ui.SliderCompr->setValue(2);
    EXPECT_TRUE(record.interlaced);
    EXPECT_FALSE(record.resolution);
    EXPECT_EQ(ui.spinBoxCompr->value(), 2);
    EXPECT_EQ(record.compression, 2);
}

// Keeps a TIFF record and its typed panel together for one test. The cast gives null when there is
// no panel of this type, so tests assert panel before calling ui(), which dereferences it
// unchecked.
struct TiffPanel {
    explicit TiffPanel(ColorSpace space, ChannelType type, eBaseCaps caps, Ombri::SizeT<int> size = {100, 100})
        : record(nullptr, space, type, size, caps, 0, true), panel(qobject_cast<SaveOptionsTiff*>(record.panel.data()))
    {
    }
    const Ui_SaveOptionsTiffClass& ui() const { return panel->form(); }
    // Must stay declared before panel: members are initialised in declaration order, and panel is
    // read from the finished record.
    FileSaveOptionsTiff record;
    SaveOptionsTiff* panel;
};

TEST_F(PanelTest, TiffSixteenBitNeverOffersJpeg)
{
    TiffPanel t(ColorSpace::RGB, ctUInt16, eCapAlpha);
    ASSERT_NE(t.panel, nullptr);
    EXPECT_FALSE(t.ui().radioButtonJPEG->isEnabled());
    EXPECT_EQ(t.ui().LabelCS->text(), QStringLiteral("RGB 16 (Alpha)"));
    t.ui().chAlpha->click();
    EXPECT_FALSE(t.ui().radioButtonJPEG->isEnabled());
    // The mask stays 0x0F after transparency is gone, so at 16 bits the depth alone is enough to
    // rule JPEG out.
    EXPECT_EQ(t.record.allowedCompressions, 0x0F);
}

TEST_F(PanelTest, TiffEightBitJpegFollowsTransparency)
{
    TiffPanel t(ColorSpace::RGB, ctUInt8, eCapAlpha);
    ASSERT_NE(t.panel, nullptr);
    const Ui_SaveOptionsTiffClass& ui = t.ui();
    EXPECT_FALSE(ui.radioButtonJPEG->isEnabled());
    // The panel is never shown here, so isVisible() would be false for every control. isVisibleTo
    // asks whether the control would appear if the panel did.
    EXPECT_FALSE(ui.groupBox_7->isVisibleTo(t.panel));
    EXPECT_FALSE(ui.chLayers->isVisibleTo(t.panel));

    ui.chAlpha->click();
    EXPECT_TRUE(ui.radioButtonJPEG->isEnabled());
    ui.radioButtonJPEG->click();
    // 7 is the TIFF code for JPEG. Choosing it also forces the contiguous layout, planar 1, and
    // opens the group box that is disabled again once JPEG is dropped.
    EXPECT_EQ(t.record.compression, 7);
    EXPECT_FALSE(ui.radioButtonPlanar->isEnabled());
    EXPECT_TRUE(ui.radioButtonContig->isChecked());
    EXPECT_EQ(t.record.planar, 1);
    EXPECT_TRUE(ui.groupBox_5->isEnabled());

    // Transparency returns while JPEG is selected. The selection must fall back to Deflate, code
    // 8, and JPEG's side effects must be undone: the planar layout is offered again and the
    // smallest strip drops from 16 rows to 1.
    ui.chAlpha->click();
    EXPECT_TRUE(ui.radioButtonDeflate->isChecked());
    EXPECT_EQ(t.record.compression, 8);
    EXPECT_FALSE(ui.radioButtonJPEG->isEnabled());
    EXPECT_FALSE(ui.groupBox_5->isEnabled());
    EXPECT_TRUE(ui.radioButtonPlanar->isEnabled());
    EXPECT_EQ(t.record.minRowsPerStrip, 1u);
}

// The record's own rule keeps JPEG away from Lab, also after the click.
TEST_F(PanelTest, TiffLabNeverOffersJpeg)
{
    // Eight bits, like the RGB case where the same click makes JPEG available, so the colour space
    // is what decides here.
    TiffPanel t(ColorSpace::Lab, ctUInt8, eCapAlpha);
    ASSERT_NE(t.panel, nullptr);
    EXPECT_EQ(t.ui().LabelCS->text(), QStringLiteral("CIE Lab 8 (Alpha)"));
    t.ui().chAlpha->click();
    EXPECT_FALSE(t.ui().radioButtonJPEG->isEnabled());
    EXPECT_EQ(t.record.allowedCompressions, 0x0F);
}

TEST_F(PanelTest, TiffJpegRoundsRowsPerStrip)
{
    TiffPanel t(ColorSpace::RGB, ctUInt8, 0);
    ASSERT_NE(t.panel, nullptr);
    EXPECT_EQ(t.record.rowsPerStrip, 20u);
    t.ui().radioButtonJPEG->click();
    // JPEG works in steps of 16 rows: the 20 from before becomes 16, not 32, and the spin box
    // takes 16 as both its minimum and its step.
    EXPECT_EQ(t.record.rowsPerStrip, 16u);
    EXPECT_EQ(t.ui().spinBoxRPS->value(), 16);
    EXPECT_EQ(t.ui().spinBoxRPS->minimum(), 16);
    EXPECT_EQ(t.ui().spinBoxRPS->singleStep(), 16);
    EXPECT_EQ(t.record.minRowsPerStrip, 16u);
    EXPECT_TRUE(t.ui().radioButtonS->isEnabled());

    // Fewer than 16 rows fit the strip budget: no strips with JPEG.
    TiffPanel wide(ColorSpace::RGB, ctUInt8, 0, {1000000, 1});
    ASSERT_NE(wide.panel, nullptr);
    // Checks the premise first. If this image allowed 16 rows or more, the button check below
    // would test nothing.
    ASSERT_LT(wide.record.maxRowsPerStrip, 16u);
    wide.ui().radioButtonJPEG->click();
    EXPECT_FALSE(wide.ui().radioButtonS->isEnabled());
}

TEST_F(PanelTest, TiffSpinBoxesHoldTheirRanges)
{
    TiffPanel t(ColorSpace::RGB, ctUInt8, 0);
    ASSERT_NE(t.panel, nullptr);
    const Ui_SaveOptionsTiffClass& ui = t.ui();
    // The boxes hold 16 to 640: 5 is raised to 16 and 5000 is cut to 640. The last case finds the
    // box at 640 already, so the record must simply keep that value.
    struct Case {
        int typed;
        unsigned stored;
    } cases[] = {{5, 16}, {48, 48}, {640, 640}, {5000, 640}};
    for (const Case& c : cases) {
        ui.spinBoxWd->setValue(c.typed);
        ui.spinBoxHg->setValue(c.typed);
        EXPECT_EQ(t.record.tileWidth, c.stored) << c.typed;
        EXPECT_EQ(t.record.tileHeight, c.stored) << c.typed;
    }
    ui.spinBoxQ->setValue(100);
    EXPECT_EQ(t.record.quality, 100u);
    ui.radioButtonMM->click();
    // 0x4D4D is the letters MM, the TIFF mark for big-endian order.
    EXPECT_EQ(t.record.byteOrder, 0x4D4D);
    ui.radioButtonPlanar->click();
    EXPECT_EQ(t.record.planar, 2);
    // 150 is no multiple of 16 and is stored as it is, because the step of 16 applies only once
    // JPEG is chosen.
    ui.spinBoxRPS->setValue(150);
    EXPECT_EQ(t.record.rowsPerStrip, 150u);
}

TEST_F(PanelTest, RecordWritesPanelChangesBack)
{
    {
        // Lives in its own block so that the record is destroyed, and has written its values,
        // before the store is read.
        FileSaveOptionsPNG record(nullptr, ColorSpace::RGB, ctUInt8, eCapAlpha, 0, true);
        auto* panel = panelOf<SaveOptionsPNG>(record);
        ASSERT_NE(panel, nullptr);
        panel->form().chAlpha->click();
        panel->form().chInterlaced->click();
        panel->form().spinBoxCompr->setValue(1);
    }
    QSettings s;
    // Compared as text, since a stored flag may come back as a bool or as a string; toString gives
    // the same word for both.
    EXPECT_EQ(s.value("FileOptions/PNG/UsedAlpha").toString(), QStringLiteral("false"));
    EXPECT_EQ(s.value("FileOptions/PNG/Interlaced").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("FileOptions/PNG/Compression").toInt(), 1);
    {
        // The open QSettings object sees what this second record writes, because QSettings objects
        // on the same store in one process share their values.
        TiffPanel t(ColorSpace::RGB, ctUInt8, 0);
        ASSERT_NE(t.panel, nullptr);
        t.ui().radioButtonLZW->click();
        t.ui().spinBoxWd->setValue(128);
    }
    // 5 is the TIFF code for LZW.
    EXPECT_EQ(s.value("FileOptions/Tiff/Compression").toInt(), 5);
    EXPECT_EQ(s.value("FileOptions/Tiff/TileWidth").toInt(), 128);
}

// Without the factory (batch runs) a record has no panel and dies cleanly.
TEST_F(PanelTest, NoFactoryNoPanel)
{
    // Undoes what SetUp installed, and has to come before the four records, as the panel is made
    // during their construction.
    SetSaveOptionsPanelFactory(nullptr);
    FileSaveOptionsBMP bmp(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
    FileSaveOptionsJpeg jpeg(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
    FileSaveOptionsPNG png(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
    FileSaveOptionsTiff tiff(nullptr, ColorSpace::RGB, ctUInt8, {10, 10}, 0, 0, true);
    EXPECT_TRUE(bmp.panel.isNull());
    EXPECT_TRUE(jpeg.panel.isNull());
    EXPECT_TRUE(png.panel.isNull());
    EXPECT_TRUE(tiff.panel.isNull());
    // And records built for saves without a dialog never get one.
    InstallSaveOptionsPanels();
    FileSaveOptionsPNG native(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, false);
    EXPECT_TRUE(native.panel.isNull());
}

// A panel that the dialog still holds stays with it when the record dies.
TEST_F(PanelTest, ParentedPanelOutlivesItsRecord)
{
    QWidget holder;
    // A QPointer turns null when its widget is deleted, so the test can ask about the panel after
    // the record's end without touching freed memory.
    QPointer<QWidget> panel;
    {
        FileSaveOptionsJpeg record(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
        panel = record.panel.data();
        ASSERT_FALSE(panel.isNull());
        // Gives the panel a parent, as a dialog would. From here holder owns it and deletes it at
        // the end of the test.
        panel->setParent(&holder);
    }
    EXPECT_FALSE(panel.isNull());
    QPointer<QWidget> free;
    {
        FileSaveOptionsJpeg record(nullptr, ColorSpace::RGB, ctUInt8, 0, 0, true);
        // This panel gets no parent, so the record still owns it and must delete it along with
        // itself.
        free = record.panel.data();
    }
    EXPECT_TRUE(free.isNull());
}

} // namespace

} // namespace SaveOptionsPanelsTestFile
