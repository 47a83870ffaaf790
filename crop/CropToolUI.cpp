// The crop panel: presets, ratio boxes and the nearest standard ratio, the
// shield's settings, and the start and end of a crop with its checks.

#include "crop/CropToolUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/OmbriApplication.h"
#include "crop/Ui_CropToolUIClass.h"
#include "dataview/ImageWindow.h"
#include "gui/OmbriParam.h"
#include "gui/colorButton.h"
#include "style/Skin.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"

using Ombri::s_CropOption;
using Ombri::Detail::SizeT;
using DPoint = Ombri::CropTransform::DPoint;

namespace {

// Aspect presets: text and user data (a positive value is the portrait
// aspect, width / height; 0 free; -1 the boxes; -2 the document's own).
struct Preset {
    // Null marks the separator. Only the first three texts are words to translate, which
    // Retranslate does; the ratio names are shown as they stand.
    const char* text;
    double value;
};
// The position in this array is also the item's index in comboAspList, because the constructor
// adds one combo entry per element, the separator included. Adding, removing or reordering
// elements therefore also touches kFirstRatio, kCustom, kOriginal, the loop over three items in
// Retranslate and the order of kTerms.
const Preset kPresets[] = {
    {QT_TRANSLATE_NOOP("CropToolUIClass", "Without restriction"), 0},
    {QT_TRANSLATE_NOOP("CropToolUIClass", "Custom"), -1},
    {QT_TRANSLATE_NOOP("CropToolUIClass", "Original"), -2},
    {nullptr, 0},  // separator
    {"1:1", 1},
    {"6:7", 6.0 / 7.0},
    {"4:5", 0.8},
    {"8.5:11 (Letter)", 8.5 / 11.0},
    {"3:4", 0.75},
    {"1:\u221a2 (A/B/C)", 0.7071067811865475},
    {"2:3", 2.0 / 3.0},
    {"11:17 (Tabloid)", 11.0 / 17.0},
    {"8.5:14 (Legal)", 8.5 / 14.0},
    {"9:16", 0.5625},
    {"1:2", 0.5},
    {"1:3", 1.0 / 3.0},
    {"1:4", 0.25},
};
constexpr int kFirstRatio = 4;
constexpr int kCustom = 1;
constexpr int kOriginal = 2;

// The small terms of the standard ratios (presets from index 4) and the
// multiplier that the boxes show them with.
struct Terms {
    // The multiplier scales the terms to what the boxes show: 2:3 with multiplier 3 appears as 6
    // and 9.
    int shortSide, longSide, multiplier;
};
// Element i belongs to kPresets[kFirstRatio + i], so both tables must keep the same order and
// length. 85:110 and 85:140 are 8.5:11 and 8.5:14 in whole numbers, since the boxes have no
// decimals while they show a ratio.
const Terms kTerms[] = {
    {1, 1, 10}, {6, 7, 1},   {4, 5, 2},    {85, 110, 1}, {3, 4, 2}, {70, 99, 1}, {2, 3, 3},
    {11, 17, 1}, {85, 140, 1}, {9, 16, 1}, {1, 2, 3},    {1, 3, 3}, {1, 4, 2},
};

// The values are the item indexes of comboUnitList, so they must follow the order in which the
// constructor adds the units.
enum Unit { Pixel = 0, Inch = 1, Centimeter = 2 };

// Half away from zero, then truncated toward zero, into int: values beyond
// int saturate and NaN gives 0, so that no conversion is undefined.
int roundInt(double v)
{
    // Only NaN compares unequal to itself.
    if (!(v == v))
        return 0;
    // The half is added away from zero before the cut: 2.5 gives trunc(3.0) = 3 and -2.5 gives
    // trunc(-3.0) = -3.
    const double r = std::trunc(v < 0 ? v - 0.5 : v + 0.5);
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}

// An aspect the arithmetic can divide by: 0, negative, infinite and NaN
// count as square.
double usableAspect(double a)
{
    return std::isfinite(a) && a > 0 ? a : 1.0;
}

QString sizeText(int w, int h)
{
    return QStringLiteral("%1 x %2").arg(w).arg(h);
}

void messageBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

} // namespace

// Compares long side over short side, so an aspect and its inverse find the same entry and only
// the order of the returned terms differs. For 1.5, t is 7500; the 2:3 preset also gives 7500, so
// the distance is 0 and its terms 2 and 3, times 3, come back as 9 x 6. For 2/3 they come back as
// 6 x 9.
SizeT<int> Ombri::CropStandardRatio(double aspectIn)
{
    const double aspect = usableAspect(aspectIn);
    // The long side over the short side, times 5000, compared in integers.
    const int t = roundInt(aspect > 1 ? 5000 * aspect : 5000 / aspect);
    // t is at least 5000 and the 1:1 preset lies t - 5000 away from it, so the first pass already
    // beats this start value.
    int64_t best = t;
    int k = -1;
    const int count = int(sizeof kPresets / sizeof kPresets[0]);
    for (int i = kFirstRatio; i < count; ++i) {
        const double e = kPresets[i].value;
        if (!(e > 0))
            continue;
        const int64_t d = std::llabs(int64_t(t) - roundInt(5000 / e));
        if (d < best)
            k = i - kFirstRatio;
        best = std::min(best, d);
    }
    // An extreme aspect such as 1e9 saturates t at the int maximum; the nearest entry is then 1:4,
    // the longest one, and the boxes get 8 x 2.
    const Terms& terms = kTerms[k < 0 ? 0 : k];
    const int shortSide = terms.multiplier * terms.shortSide, longSide = terms.multiplier * terms.longSide;
    return aspect > 1 ? SizeT<int>(longSide, shortSide) : SizeT<int>(shortSide, longSide);
}

// The shield controls start from the values that the frame tool loaded from the settings in its
// own constructor. The update slot is connected only after the widgets are filled, so that filling
// them does not run my_optCropUpdated on a half-built panel.
CropToolUI::CropToolUI(QWidget* parent, Ombri::ISettings* settings)
    : QWidget(parent), ui(std::make_unique<Ui_CropToolUIClass>()), transform(nullptr, settings),
      messageFunction(messageBox)
{
    ui->setupUi(this);
    Ombri::Style::setOnePixelStyle(ui->line_1);
    Ombri::Style::setOnePixelStyle(ui->line_2);

    ui->cropOpacity->setRange(1, 100, 0.01, 1.0);
    ui->cropOpacity->setRepeatTime(200);
    ui->cropOpacity->setDoubleValue(transform.OuterOpacity());

    ui->cropEnable->setChecked(transform.OuterEnable());
    // toggled reports later changes only, so the initial state is set by hand; cropUnitFrame below
    // needs the same.
    ui->cropColorFrame->setEnabled(ui->cropEnable->isChecked());
    connect(ui->cropEnable, SIGNAL(toggled(bool)), ui->cropColorFrame, SLOT(setEnabled(bool)));
    ui->cropColor->SetButtonColor(transform.OuterColor());

    ui->comboAspList->clear();
    ui->comboAspList->setIconSize(QSize(0, 0));
    // The value travels as the item's user data, where cropAspectVal reads it. cropAspectInit
    // later replaces the -2 of the Original item with the document's aspect.
    for (const Preset& p : kPresets) {
        if (p.text)
            ui->comboAspList->addItem(QString::fromUtf8(p.text), QVariant(p.value));
        else
            ui->comboAspList->insertSeparator(ui->comboAspList->count());
    }
    ui->comboAspList->setCurrentIndex(0);

    ui->btnAspRotate->setFixedSize(22, 22);
    Ombri::Style::setStyleIcon(ui->btnAspRotate, "tools/rotate_crop", Ombri::Style::ombriShapeTool, QSize(-1, -1));

    const int boxMax = std::max(maxSize.width, maxSize.height);
    for (QDoubleSpinBox* box : {ui->boxAspWidth, ui->boxAspHeight}) {
        box->setRange(1, boxMax);
        box->setDecimals(0);
        box->setEnabled(false);
        box->setValue(10);
    }

    ui->comboUnitList->clear();
    ui->comboUnitList->setIconSize(QSize(0, 0));
    ui->comboUnitList->addItem(QStringLiteral("Pixel"));
    ui->comboUnitList->addItem(QStringLiteral("Inch"));
    ui->comboUnitList->addItem(QStringLiteral("Centimeter"));
    ui->comboUnitList->setCurrentIndex(Pixel);

    ui->cropFixSize->setChecked(false);
    ui->cropUnitFrame->setEnabled(ui->cropFixSize->isChecked());
    connect(ui->cropFixSize, SIGNAL(toggled(bool)), ui->cropUnitFrame, SLOT(setEnabled(bool)));

    ui->cropDotsBox->setRange(28, 3600);
    ui->cropDotsBox->setDecimals(0);
    ui->cropDotsBox->setValue(96);
    ui->cropDotsFrame->setEnabled(ui->comboUnitList->currentIndex() > 0);
    ui->cropDotsLabel->setText(QStringLiteral("dpi"));
    // The fixed-size row is built but never shown; its texts stay current.
    ui->valueMaxSize->hide();
    ui->cropSizeFrame->hide();

    const char* updated = SLOT(my_optCropUpdated());
    connect(ui->cropEnable, SIGNAL(toggled(bool)), this, updated);
    connect(ui->cropColor, SIGNAL(valueChanged(int)), this, updated);
    connect(ui->cropOpacity, SIGNAL(valueChanged(int)), this, updated);
    // activated and clicked come from user actions only, not from setCurrentIndex or setChecked,
    // so cropAspectInit and the reset can change these controls without running the slot. The spin
    // boxes emit valueChanged for changes made in code too, which is why the methods below put
    // QSignalBlocker on them.
    connect(ui->comboAspList, SIGNAL(activated(int)), this, updated);
    connect(ui->boxAspWidth, SIGNAL(valueChanged(double)), this, updated);
    connect(ui->boxAspHeight, SIGNAL(valueChanged(double)), this, updated);
    connect(ui->cropFixSize, SIGNAL(clicked()), this, updated);
    connect(ui->comboUnitList, SIGNAL(activated(int)), this, updated);
    connect(ui->cropDotsBox, SIGNAL(valueChanged(double)), this, updated);
    connect(ui->btnAspRotate, SIGNAL(clicked()), this, SLOT(my_btnAspRotate_clicked()));
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));

    OnStyleChanged();
    Retranslate();
}

CropToolUI::~CropToolUI()
{
    // A crop still running leaves the window with no tool rather than with
    // one about to be destroyed.
    Ombri::DataView::ImageWindow* window = transform.Window();
    // A window that has been given another tool in the meantime keeps it.
    if (window && window->Tool() == &transform)
        window->SetTool(nullptr);
}

void CropToolUI::setMessageFunction(MessageFunction f)
{
    // An empty function brings back the default box, so messageFunction can be called without a
    // test; calling an empty std::function would throw.
    messageFunction = f ? std::move(f) : MessageFunction(messageBox);
}

void CropToolUI::message(const char* text)
{
    // The text arrives untranslated. The callers mark it with QT_TRANSLATE_NOOP under the context
    // "CropToolUI", and the lookup has to use the same context to find it.
    messageFunction(this, QCoreApplication::translate("CropToolUI", "Warning"),
                    QCoreApplication::translate("CropToolUI", text));
}

void CropToolUI::OnStyleChanged()
{
    using Ombri::Style::Skin;
    const QColor fallback(112, 112, 112);
    // Starting from the style's standard palette rather than the widgets' current one keeps
    // repeated style changes from building on each other.
    const QPalette standard = style()->standardPalette();
    QPalette lines = standard;
    lines.setBrush(QPalette::All, QPalette::WindowText, Skin::getColor(Skin::SepartingLines, fallback));
    ui->line_1->setPalette(lines);
    ui->line_2->setPalette(lines);
    QPalette title = standard;
    title.setBrush(QPalette::All, QPalette::Window, Skin::getColor(Skin::RollupHeaderColor, fallback));
    ui->cropLabel->setPalette(title);
    // A label paints its Window brush only with this flag on, so without it the title colour would
    // not show.
    ui->cropLabel->setAutoFillBackground(true);
}

void CropToolUI::Retranslate()
{
    // This comes first because it sets the texts of the generated form; the lines after it put the
    // panel's own texts on top.
    ui->retranslateUi(this);
    ui->cropLabel->setText(QCoreApplication::translate("UndoRedo", "Crop Tool"));
    const QString hint = QCoreApplication::translate("DocumentTools", "HINT_CropTool");
    ui->cropLabel->setStatusTip(hint);
    ui->cropToolFrame->setStatusTip(hint);
    ui->cropEnable->setText(QCoreApplication::translate("CropEditor", "Shield Color"));
    const QString colourHint = QCoreApplication::translate("CropEditor", "HINT_ComponentCurrentColor");
    ui->cropEnable->setStatusTip(colourHint);
    ui->cropColorFrame->setStatusTip(colourHint);
    ui->cropOpacity->setText(QCoreApplication::translate("CropEditor", "Opacity:"));
    // Items 0 to 2 are words, item 3 is the separator and the rest are ratios. setItemText leaves
    // the user data alone, so a language change does not lose the document's aspect stored in the
    // Original item.
    for (int i = 0; i < 3; ++i)
        ui->comboAspList->setItemText(i, QCoreApplication::translate("CropToolUIClass", kPresets[i].text));
    const char* units[] = {QT_TRANSLATE_NOOP("CropToolUIClass", "Pixel"), QT_TRANSLATE_NOOP("CropToolUIClass", "Inch"),
                           QT_TRANSLATE_NOOP("CropToolUIClass", "Centimeter")};
    for (int i = 0; i < 3; ++i)
        ui->comboUnitList->setItemText(i, QCoreApplication::translate("CropToolUIClass", units[i]));
}

void CropToolUI::setOkEnabled(bool enabled)
{
    ui->btnCropOk->setEnabled(enabled);
}

void CropToolUI::my_btnCropOk_clicked()
{
    emit downTool(true);
}

void CropToolUI::my_btnCropCancel_clicked()
{
    emit downTool(false);
}

// The unique flag makes a second call harmless: if execCropTool runs again before downCropTool, a
// click still emits downTool once. Each connection made here needs its counterpart in
// disconnectCrop.
void CropToolUI::connectCrop()
{
    const auto unique = Qt::UniqueConnection;
    connect(ui->btnCropOk, SIGNAL(clicked()), this, SLOT(my_btnCropOk_clicked()), unique);
    connect(ui->btnCropCancel, SIGNAL(clicked()), this, SLOT(my_btnCropCancel_clicked()), unique);
    connect(ui->btnCropReset, SIGNAL(clicked()), this, SLOT(my_btnCropReset_clicked()), unique);
    connect(&transform, SIGNAL(zoomChanged(QPointF,bool)), this, SLOT(cropZoomChanged(QPointF,bool)), unique);
    // While the user draws a new frame, modeChanged(true) disables the body of the panel;
    // modeChanged(false) enables it again.
    connect(&transform, SIGNAL(modeChanged(bool)), ui->cropToolFrame, SLOT(setDisabled(bool)), unique);
}

void CropToolUI::disconnectCrop()
{
    disconnect(ui->btnCropOk, SIGNAL(clicked()), this, SLOT(my_btnCropOk_clicked()));
    disconnect(ui->btnCropCancel, SIGNAL(clicked()), this, SLOT(my_btnCropCancel_clicked()));
    disconnect(ui->btnCropReset, SIGNAL(clicked()), this, SLOT(my_btnCropReset_clicked()));
    disconnect(&transform, SIGNAL(zoomChanged(QPointF,bool)), this, SLOT(cropZoomChanged(QPointF,bool)));
    disconnect(&transform, SIGNAL(modeChanged(bool)), ui->cropToolFrame, SLOT(setDisabled(bool)));
}

// Starts a crop run. With no source image the window keeps its present tool and OK and Reset are
// disabled, but connectCrop still runs, because Cancel has to work in order to end the run.
void CropToolUI::execCropTool(Ombri::DataView::ImageWindow* window, bool okEnabled)
{
    // A crop ended while a new frame was being drawn left the body disabled:
    // the frame tool's modeChanged(false) came after the connection was gone.
    ui->cropToolFrame->setEnabled(true);
    const SizeT<int> size = tool.source.size;
    if (size.width <= 0 || size.height <= 0) {
        ui->btnCropOk->setEnabled(false);
        ui->btnCropReset->setEnabled(false);
        cropZoomChanged(QPointF(0, 0), false);
    } else {
        // The tool goes to the window before setTransform is called, since setTransform places the
        // shield, frame and handles only while there is a viewport.
        if (window)
            window->SetTool(&transform);
        ui->btnCropOk->setEnabled(okEnabled);
        ui->btnCropReset->setEnabled(true);
        const s_CropOption last = tool.lastCrop;
        // After an identity crop the frame starts at 95 % of each side instead of covering the
        // image: 3800 x 2850 for an image of 4000 x 3000. Any other crop is taken up again with
        // its own size, centre and angle.
        const SizeT<double> frame = last.isIdentity() ? SizeT<double>(0.95, 0.95) : last.size;
        transform.setTransform(size, DPoint(last.center.x, last.center.y), last.angle,
                               DPoint(frame.width, frame.height));
        // On a fresh run the signals are not connected yet, so the zoomChanged that setTransform
        // emits does not reach the panel and the size is updated by this direct call.
        cropZoomChanged(QPointF(frame.width, frame.height), false);
    }
    connectCrop();
}

// Ends a run for OK (ok true) and Cancel (ok false); option is filled in either case. The two
// refusals return before lastCrop is stored and before anything is disconnected, so the frame
// stays in the window and the user can correct it. An accepted option is stored in lastCrop here,
// before the caller applies it.
bool CropToolUI::downCropTool(bool& ok, s_CropOption& option)
{
    DPoint center, size;
    double angle = 0;
    transform.getTransform(center, angle, size);
    option.center = Ombri::Detail::PointT<double>(center.x, center.y);
    option.angle = angle;
    option.size = SizeT<double>(size.x, size.y);
    if (ui->cropFixSize->isChecked()) {
        const double r = resolution();
        // The boxes hold units and the option needs pixels: 4 inches at 96 dpi give 384. With the
        // Pixel unit the factor is 1.
        option.fixedSize = SizeT<int>(roundInt(ui->boxAspWidth->value() * r), roundInt(ui->boxAspHeight->value() * r));
    } else {
        option.fixedSize = SizeT<int>(0, 0);
    }
    const SizeT<int> source = tool.source.size;
    const bool hasSource = source.width > 0 && source.height > 0;
    if (ok && hasSource) {
        // An unchanged crop still ends the run with true; only ok is cleared.
        if (option == tool.lastCrop) {
            ok = false;  // nothing to apply
        } else {
            // The lower limit of 5 pixels applies to the output: the fixed size where one is in
            // force, otherwise the frame's share of the source. A source 100 pixels wide with a
            // share of 0.04 gives 4 and is refused.
            const bool fixed = option.fixedSizeInForce();
            const int w = fixed ? option.fixedSize.width : roundInt(source.width * option.size.width);
            const int h = fixed ? option.fixedSize.height : roundInt(source.height * option.size.height);
            if (w < 5 || h < 5) {
                message(QT_TRANSLATE_NOOP("CropToolUI", "Invalid size for crop operation."));
                return false;
            }
            if (!tool.checkCrop(option)) {
                message(QT_TRANSLATE_NOOP("CropToolUI", "Crop area outside of source rectangle."));
                return false;
            }
            tool.lastCrop = option;
        }
    }
    disconnectCrop();
    // Without a source execCropTool did not hand over the frame tool, so the window's tool is left
    // alone here as well.
    if (hasSource)
        if (Ombri::DataView::ImageWindow* window = transform.Window())
            window->SetTool(nullptr);
    return true;
}

double CropToolUI::documentAspect() const
{
    if (documentSize.width <= 0 || documentSize.height <= 0)
        return 1;
    return double(documentSize.width) / double(documentSize.height);
}

// Pixels per unit shown in the boxes in fixed-size mode. The dots box already counts per inch or
// per centimetre, as the chosen unit says, so no conversion is needed here.
double CropToolUI::resolution() const
{
    return ui->comboUnitList->currentIndex() != Pixel ? ui->cropDotsBox->value() : 1.0;
}

void CropToolUI::cropAspectInit(SizeT<int> size, double megapixels)
{
    documentSize = size;
    maxMegapixels = megapixels;
    transform.setAspectFixed(0);
    const int lo = std::min(size.width, size.height), hi = std::max(size.width, size.height);
    // Presets are stored in portrait form, short side over long side: 4000 x 3000 is stored as
    // 0.75. initBoxRanges sets isLandscape from the document, and cropAspectVal then turns the
    // value into 1.333. A document without a size counts as square.
    ui->comboAspList->setItemData(kOriginal, QVariant(lo > 0 ? double(lo) / double(hi) : 1.0));
    // This has to be cleared before initBoxRanges, which reads it to decide whether the boxes hold
    // ratio terms or an output size.
    ui->cropFixSize->setChecked(false);
    ui->comboAspList->setCurrentIndex(0);
    ui->boxAspWidth->setEnabled(false);
    ui->boxAspHeight->setEnabled(false);
    initBoxRanges(documentAspect());
}

void CropToolUI::my_btnCropReset_clicked()
{
    transform.setTransform(tool.source.size, DPoint(0.5, 0.5), 0, DPoint(1, 1));
    transform.setAspectFixed(0);
    ui->cropFixSize->setChecked(false);
    ui->comboAspList->setCurrentIndex(0);
    ui->boxAspWidth->setEnabled(false);
    ui->boxAspHeight->setEnabled(false);
    initBoxRanges(documentAspect());
}

double CropToolUI::cropAspectVal() const
{
    const double v = ui->comboAspList->currentData().toDouble();
    if (v > 0)
        return isLandscape ? 1 / v : v;
    // The boxes already stand in the wanted orientation, so isLandscape is not applied. Their
    // ranges start at 1 or 0.1, which keeps the divisor above zero.
    if (v < 0)
        return ui->boxAspWidth->value() / ui->boxAspHeight->value();
    return 0;
}

void CropToolUI::showMaxSize()
{
    ui->valueMaxSize->setText(QStringLiteral("max %1 x %2").arg(maxSize.width).arg(maxSize.height));
}

// Sets decimals, ranges and values of the boxes for the current mode and unit. In ratio mode they
// get the terms nearest to the aspect; in fixed-size mode they show cropSize in the chosen unit,
// so cropSize must be up to date before the call.
void CropToolUI::initBoxRanges(double aspect)
{
    isLandscape = aspect > 1;
    const bool fixSize = ui->cropFixSize->isChecked();
    const int unit = ui->comboUnitList->currentIndex();
    // Without the blockers each change here would run my_optCropUpdated, which can call this
    // method again.
    const QSignalBlocker blockW(ui->boxAspWidth), blockH(ui->boxAspHeight), blockDots(ui->cropDotsBox);
    const bool whole = unit == Pixel || !fixSize;
    for (QDoubleSpinBox* box : {ui->boxAspWidth, ui->boxAspHeight}) {
        // The decimals come before the values, because a spin box rounds a value to its decimals
        // when it is set: 4.17 inches would become 4.
        box->setDecimals(whole ? 0 : 2);
        box->setSingleStep(whole ? 1 : 0.1);
    }
    // With 2.54 centimetres to the inch, 28 to 3600 dpi become about 11 to 1417 dots per
    // centimetre.
    const double f = unit == Centimeter ? 2.54 : 1.0;
    ui->cropDotsBox->setRange(28 / f, 3600 / f);
    if (!fixSize) {
        maxSize = documentSize.width > 0 && documentSize.height > 0 ? documentSize : SizeT<int>(1000, 1000);
        const int top = std::max(maxSize.width, maxSize.height);
        ui->boxAspWidth->setRange(1, top);
        ui->boxAspHeight->setRange(1, top);
        cropAspectScan(aspect);
    } else {
        if (maxMegapixels > 0) {
            // The two roots share the allowed area in the given aspect. For 12 megapixels and 4:3,
            // m is 12582912, which gives sqrt(16777216) = 4096 by sqrt(9437184) = 3072.
            const double m = maxMegapixels * 1048576.0, a = usableAspect(aspect);
            maxSize = SizeT<int>(roundInt(std::sqrt(m * a)), roundInt(std::sqrt(m / a)));
        } else {
            maxSize = SizeT<int>(30000, 30000);
        }
        if (unit == Pixel) {
            ui->boxAspWidth->setRange(1, maxSize.width);
            ui->boxAspHeight->setRange(1, maxSize.height);
            ui->boxAspWidth->setValue(cropSize.width);
            ui->boxAspHeight->setValue(cropSize.height);
        } else {
            const double r = ui->cropDotsBox->value();
            // The range is set before the value, which would otherwise be clamped to the old
            // limits. 1920 pixels at 96 dpi show as 20.
            ui->boxAspWidth->setRange(0.1, maxSize.width / r);
            ui->boxAspHeight->setRange(0.1, maxSize.height / r);
            ui->boxAspWidth->setValue(cropSize.width / r);
            ui->boxAspHeight->setValue(cropSize.height / r);
        }
    }
    showMaxSize();
}

void CropToolUI::cropAspectScan(double aspect)
{
    const SizeT<int> terms = Ombri::CropStandardRatio(aspect);
    const QSignalBlocker blockW(ui->boxAspWidth), blockH(ui->boxAspHeight);
    ui->boxAspWidth->setValue(terms.width);
    ui->boxAspHeight->setValue(terms.height);
}

// One slot for all option controls, told apart by sender(). The shield controls are passed on and
// return early; the others may change the boxes first and then all end at setAspectFixed, so that
// frame and size texts follow.
void CropToolUI::my_optCropUpdated()
{
    QObject* from = sender();
    if (from == ui->cropEnable) {
        transform.setOuterEnable(ui->cropEnable->isChecked());
        return;
    }
    if (from == ui->cropColor) {
        transform.setOuterColor(ui->cropColor->GetButtonColor());
        return;
    }
    if (from == ui->cropOpacity) {
        transform.setOuterOpacity(ui->cropOpacity->doubleValue());
        return;
    }
    const bool fixSize = ui->cropFixSize->isChecked();
    const int index = ui->comboAspList->currentIndex();
    if (from == ui->cropFixSize || from == ui->comboAspList || from == ui->comboUnitList) {
        if (from == ui->comboUnitList) {
            const int unit = ui->comboUnitList->currentIndex();
            ui->cropDotsFrame->setEnabled(unit > 0);
            if (unit == Inch)
                ui->cropDotsLabel->setText(QStringLiteral("dpi"));
            else if (unit == Centimeter)
                ui->cropDotsLabel->setText(QStringLiteral("dpcm"));
        }
        double v = cropAspectVal();
        // A free or custom choice takes the frame as it is now, so the boxes start from the
        // frame's present aspect.
        if (index == 0 || index == kCustom) {
            v = transform.getAspectActual();
        } else if (fixSize && from == ui->comboAspList) {
            // The output keeps its area under the new aspect.
            const int64_t area = int64_t(cropSize.width) * int64_t(cropSize.height);
            // With the area kept, the width is the root of aspect times area, and the height is
            // the area divided by it, rounded. 1000 x 1000 under 0.8 becomes 894 wide and (1000000
            // + 447) / 894 = 1119 high.
            const int w = roundInt(std::sqrt(float(v * double(area))));
            if (area > 0 && w > 0) {
                cropSize = SizeT<int>(w, int(std::min<int64_t>((area + w / 2) / w, 2147483647)));
            } else {
                // No size was ever shown: take the frame's own.
                const DPoint s = transform.getSizeActual();
                cropSize = SizeT<int>(roundInt(s.x), roundInt(s.y));
            }
        }
        initBoxRanges(v);
        if (from == ui->cropFixSize || from == ui->comboAspList) {
            const bool boxes = ui->cropFixSize->isChecked() || index == kCustom;
            ui->boxAspWidth->setEnabled(boxes);
            ui->boxAspHeight->setEnabled(boxes);
        }
    } else if ((from == ui->boxAspWidth || from == ui->boxAspHeight) && fixSize && index != kCustom) {
        // In fixed-size mode with any choice but Custom, the frame's aspect binds the two boxes,
        // so typing in one recomputes the other. Under Custom both are free and their quotient is
        // the aspect.
        double a = transform.getAspectActual();
        if (!(a > 0))
            a = 1;
        if (from == ui->boxAspWidth) {
            const QSignalBlocker block(ui->boxAspHeight);
            ui->boxAspHeight->setValue(ui->boxAspWidth->value() / a);
        } else {
            const QSignalBlocker block(ui->boxAspWidth);
            ui->boxAspWidth->setValue(ui->boxAspHeight->value() * a);
        }
    }
    // False means the frame was not changed and no zoomChanged was emitted, as with a free aspect
    // or one that already fits. The size is then refreshed here; a zoom of (0, 0) asks for the
    // frame's own size.
    if (!transform.setAspectFixed(cropAspectVal()))
        cropZoomChanged(QPointF(0, 0), false);
}

void CropToolUI::swapBoxes(bool values)
{
    const QSignalBlocker blockW(ui->boxAspWidth), blockH(ui->boxAspHeight);
    // Limits and values are all read before any is changed, because a lower maximum clamps the
    // value at once: with limits 4000 and 3000, a width of 3500 would drop to 3000 and be lost for
    // the height box.
    const double wMax = ui->boxAspWidth->maximum(), hMax = ui->boxAspHeight->maximum();
    const double w = ui->boxAspWidth->value(), h = ui->boxAspHeight->value();
    ui->boxAspWidth->setMaximum(hMax);
    ui->boxAspHeight->setMaximum(wMax);
    if (values) {
        ui->boxAspWidth->setValue(h);
        ui->boxAspHeight->setValue(w);
    }
}

// Turning flips isLandscape, which inverts a preset in cropAspectVal. For Custom the boxes
// themselves are swapped, which inverts their quotient.
void CropToolUI::my_btnAspRotate_clicked()
{
    isLandscape = !isLandscape;
    const bool fixSize = ui->cropFixSize->isChecked();
    const int index = ui->comboAspList->currentIndex();
    if (fixSize || index == kCustom) {
        swapBoxes(true);
        if (fixSize) {
            std::swap(maxSize.width, maxSize.height);
            showMaxSize();
        }
    }
    if (index > 0) {
        transform.setAspectFixed(cropAspectVal());
    } else {
        // Turn the free frame once, keeping its area, and leave it free.
        const double a = transform.getAspectActual();
        if (a > 0 && std::isfinite(a)) {
            transform.setAspectFixed(1 / a);
            transform.setAspectFixed(0);
        }
    }
}

// Brings cropSize and the size text in line with the frame. The zoom is the frame's size relative
// to the image; (0, 0) marks a direct call from the panel, which then reads the size from the
// frame tool.
void CropToolUI::cropZoomChanged(QPointF zoom, bool isRotate)
{
    const bool direct = zoom.x() == 0 && zoom.y() == 0;
    if (!ui->cropFixSize->isChecked()) {
        if (direct) {
            const DPoint s = transform.getSizeActual();
            cropSize = SizeT<int>(roundInt(s.x), roundInt(s.y));
        } else {
            cropSize = SizeT<int>(roundInt(std::fabs(zoom.x()) * documentSize.width),
                                  roundInt(std::fabs(zoom.y()) * documentSize.height));
        }
        // A square frame has no orientation of its own, so the previous one is kept.
        if (cropSize.width != cropSize.height)
            isLandscape = cropSize.width > cropSize.height;
        ui->valueCropSize->setText(sizeText(cropSize.width, cropSize.height));
        return;
    }
    const double a = transform.getAspectActual();
    // When the frame changes between portrait and landscape, the limits of the boxes turn with it.
    // The values are exchanged only for a rotation.
    if ((a > 1) != isLandscape) {
        isLandscape = a > 1;
        swapBoxes(isRotate);
        std::swap(maxSize.width, maxSize.height);
        showMaxSize();
    }
    // With a free aspect the width box leads and the height follows the dragged frame: 1200 at an
    // aspect of 1.5 gives 800. Direct calls are left out so that a height just typed is not
    // overwritten.
    if (a > 0 && ui->comboAspList->currentIndex() == 0 && !direct && !isRotate) {
        const QSignalBlocker block(ui->boxAspHeight);
        ui->boxAspHeight->setValue(ui->boxAspWidth->value() / a);
    }
    const double r = resolution();
    cropSize = SizeT<int>(roundInt(ui->boxAspWidth->value() * r), roundInt(ui->boxAspHeight->value() * r));
    ui->valueCropSize->setText(sizeText(cropSize.width, cropSize.height));
}
