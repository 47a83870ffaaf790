/*
 * Builds the save option panels for BMP, JPEG, PNG and TIFF and writes the user's choices straight
 * into the record a panel was made for. CreateSaveOptionsPanel picks the panel from the record's
 * dynamic type. A panel's constructor first runs setupUi, which creates the named widgets and
 * connects the slots by those names, and only then loads the record, so loading a number can fire
 * the same slot as the user does. Feature boxes share featureClick, which keeps the used flag, the
 * lost flag and the icon in step. TIFF adds toggled connections of its own, through which choosing
 * JPEG also changes the planar and strip settings.
 */
#include "filedialog/SaveOptionsPanels.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "fileformat/common/SaveOptionsRecords.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// The ":/" prefix makes Qt look the image up among the compiled-in resources, not on disk.
const char* const kWarningIcon = ":/png/Warning.png";

QIcon warningIcon() { return QIcon(QString::fromLatin1(kWarningIcon)); }

// The bold, centred information line of every panel.
QLabel* infoLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    font.setWeight(75);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Only a placeholder: each panel's constructor puts the colour description here once it has
    // read its record.
    label->setText(QStringLiteral("*"));
    return label;
}

// Creates any widget that has a focus policy, sliders included. NoFocus keeps the keyboard focus
// where it was when the user clicks the widget.
template <class Button>
Button* makeButton(QWidget* parent, const char* name)
{
    auto* b = new Button(parent);
    // The name is functional: connectSlotsByName pairs a slot such as on_chAlpha_clicked with the
    // child called "chAlpha". A name changed here without the slot leaves the widget drawn but
    // unconnected.
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Spacing comes first, then the margins in Qt's order. For example 1, 4, 2, 4, 4 means 1 pixel
// between items, 4 left, 2 top, 4 right and 4 bottom.
void setMargins(QLayout* layout, int spacing, int left, int top, int right, int bottom)
{
    layout->setSpacing(spacing);
    layout->setContentsMargins(left, top, right, bottom);
}

// Slider and spin box follow each other.
void couple(QSlider* slider, QSpinBox* spin)
{
    // The two connections form a loop that ends by itself, because setValue with the current value
    // emits nothing. Moving the slider to 40 sets the spin box to 40, which calls the slider with
    // 40 again, and there it stops. Both widgets need the same range and the same starting value,
    // since only a change is passed on.
    QObject::connect(slider, SIGNAL(valueChanged(int)), spin, SLOT(setValue(int)));
    QObject::connect(spin, SIGNAL(valueChanged(int)), slider, SLOT(setValue(int)));
}

// Looks the text up at the time of the call, so the widgets change language only when
// retranslateUi runs again.
QString formText(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Common step: a feature box is enabled and checked from the used flags when
// the image holds the feature, disabled and unchecked otherwise, and carries
// the warning icon while the record reports the feature lost.
void setFeatureBox(QCheckBox* box, const FileSaveOptionsBase& record, eBaseCap cap, eLostFeature lostBit)
{
    const bool holds = record.caps & cap;
    // setEnabled and setChecked do not emit clicked, so loading a box never runs its
    // on_..._clicked slot and the record stays as it was.
    box->setEnabled(holds);
    // A used flag left set for a feature the image lacks does not show as a tick.
    box->setChecked(holds && (record.used & cap));
    // The icon is only ever set here, never cleared. That is enough because the constructors call
    // this once, on a box that has just been created without an icon.
    if (record.lost & lostBit)
        box->setIcon(warningIcon());
}

// Common click of a feature box: the used flag, the lost flag and the icon.
void featureClick(FileSaveOptionsBase& record, QCheckBox* box, eBaseCap cap, eLostFeature lostBit, bool used)
{
    switch (cap) {
    case eCapAlpha: record.SetUsedAlpha(used); break;
    case eCapProfile: record.SetUsedProfile(used); break;
    case eCapExif: record.SetUsedExif(used); break;
    case eCapLayers: record.SetUsedLayers(used); break;
    // Other features have no setter in this switch; their lost flag and icon are still updated
    // below.
    default: break;
    }
    if (used) {
        // The conversion to unsigned comes before the complement, so that just this one bit is
        // cleared and the other lost features stay reported.
        record.lost &= ~unsigned(lostBit);
        box->setIcon(QIcon());
    } else {
        record.lost |= lostBit;
        box->setIcon(warningIcon());
    }
}

QString alphaSuffix(const FileSaveOptionsBase& record)
{
    // Tests what the image holds, not what will be saved, so a label built with this keeps
    // "(Alpha)" after transparency is switched off.
    return (record.caps & eCapAlpha) ? QStringLiteral(" (Alpha)") : QString();
}

void applyFormPolicy(QWidget* form, QSizePolicy::Policy horizontal)
{
    // Vertically the size hint is the upper limit, so spare height in the surrounding dialog does
    // not stretch the panel. The horizontal policy is left to the caller: Minimum for BMP, Maximum
    // for the other panels.
    form->setSizePolicy(QSizePolicy(horizontal, QSizePolicy::Maximum));
    form->setWindowTitle(QString());
}

} // namespace

// Registers the function below as the factory, so that code asking for a panel through that hook
// needs no knowledge of the panel classes. It has to run before the first panel is requested that
// way.
void InstallSaveOptionsPanels() { SetSaveOptionsPanelFactory(&CreateSaveOptionsPanel); }

// Tries the record types in turn and takes the first match. A null record fails every cast and
// gives nullptr, as does a record of another type, so the caller must be ready for no panel. The
// new panel has no parent, so the caller has to place it in a widget or delete it. The panel goes
// on reading and writing this very record, which must stay valid while the panel is in use.
QWidget* CreateSaveOptionsPanel(FileSaveOptionsBase* record)
{
    if (auto* bmp = dynamic_cast<FileSaveOptionsBMP*>(record))
        return new SaveOptionsBMP(bmp);
    if (auto* jpeg = dynamic_cast<FileSaveOptionsJpeg*>(record))
        return new SaveOptionsJpeg(jpeg);
    if (auto* png = dynamic_cast<FileSaveOptionsPNG*>(record))
        return new SaveOptionsPNG(png);
    if (auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(record))
        return new SaveOptionsTiff(tiff);
    return nullptr;
}

// ---- BMP ---------------------------------------------------------------------------------------

void Ui_SaveOptionsBMPClass::setupUi(QWidget* form)
{
    // The widgets hang below the form through their parents, so Qt deletes them with it; the
    // members set here are only shortcuts to them.
    form->setObjectName(QStringLiteral("SaveOptionsBMPClass"));
    form->resize(375, 64);
    applyFormPolicy(form, QSizePolicy::Minimum);
    verticalLayout = new QVBoxLayout(form);
    setMargins(verticalLayout, 1, 4, 2, 4, 4);
    groupBox = new QGroupBox(form);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    verticalLayout_2 = new QVBoxLayout(groupBox);
    setMargins(verticalLayout_2, 2, 4, 2, 4, 4);
    label = infoLabel(groupBox, "label");
    verticalLayout_2->addWidget(label);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(6);
    chAlpha = makeButton<QCheckBox>(groupBox, "chAlpha");
    chProfile = makeButton<QCheckBox>(groupBox, "chProfile");
    // Stays disabled and unticked, as the constructor has no setFeatureBox step for it.
    chProfile->setEnabled(false);
    chCompress = makeButton<QCheckBox>(groupBox, "chCompress");
    chFlip = makeButton<QCheckBox>(groupBox, "chFlip");
    QSizePolicy stretch = chFlip->sizePolicy();
    // The last box takes the spare width of the row, which keeps the boxes before it together at
    // the left.
    stretch.setHorizontalStretch(1);
    chFlip->setSizePolicy(stretch);
    horizontalLayout->addWidget(chAlpha);
    horizontalLayout->addWidget(chProfile);
    horizontalLayout->addWidget(chCompress);
    horizontalLayout->addWidget(chFlip);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addWidget(groupBox);
    retranslateUi(form);
    // Has to come last: it searches the form's existing children by object name, so a widget
    // created or named later would get no connection. The form must be the panel itself, as that
    // is the object whose slots are matched.
    QMetaObject::connectSlotsByName(form);
}

void Ui_SaveOptionsBMPClass::retranslateUi(QWidget*)
{
    // The context appears twice for a reason. QT_TRANSLATE_NOOP only marks the literal for the
    // translation tools and expands to the plain text, while the lookup at run time uses this
    // string. If the two differ, the translation is not found and the English text is shown.
    const char* c = "SaveOptionsBMPClass";
    groupBox->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Options")));
    chAlpha->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Transparency")));
    chProfile->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Profile")));
    chCompress->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Compress (RLE)")));
    chFlip->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsBMPClass", "Flip row order")));
}

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* record)
    : QWidget(nullptr), m_record(record), m_ui(new Ui_SaveOptionsBMPClass)
{
    m_ui->setupUi(this);
    // Comes before setFeatureBox, which reads the lost flags to decide on the warning icon.
    m_record->OptionsToLostFeatures();
    setFeatureBox(m_ui->chAlpha, *m_record, eCapAlpha, eLostAlpha);
    showCompress();
    m_ui->chFlip->setEnabled(true);
    m_ui->chFlip->setChecked(m_record->flipped);
    m_ui->label->setText(QStringLiteral("RGB 8") + alphaSuffix(*m_record));
}

SaveOptionsBMP::~SaveOptionsBMP() = default;

// Shows the compression choice without altering the record: while compression is not allowed the
// box is grey and unticked, whatever the record's own flag says. Called at the start and again
// whenever transparency changes.
void SaveOptionsBMP::showCompress()
{
    // Keeps the tick set by the program from being announced to listeners as if it were a choice.
    const QSignalBlocker blocker(m_ui->chCompress);
    m_ui->chCompress->setEnabled(m_record->compressAllowed);
    m_ui->chCompress->setChecked(m_record->compressAllowed && m_record->compress);
}

void SaveOptionsBMP::on_chAlpha_clicked(bool used)
{
    featureClick(*m_record, m_ui->chAlpha, eCapAlpha, eLostAlpha, used);
    // 32 bits with transparency; without it 24 for colour and the 8-bit grey
    // palette for Gray (the writer has no 24-bit grey), where RLE is offered again.
    m_record->UpdateBitsPerPixel();
    // Must follow UpdateBitsPerPixel, because whether compression may be offered can change with
    // the bit depth.
    showCompress();
    // Passes the whole set of lost features, not just the one clicked, so a listener can replace
    // its state without remembering earlier signals.
    emit Attention(int(m_record->lost));
}

void SaveOptionsBMP::on_chProfile_clicked(bool used) { m_record->SetUsedProfile(used); }

// Compression and flipped rows exclude each other, and the last click wins. Ticking this box while
// the other is ticked clears the other both in the record and on screen. Unticking it only stores
// the choice and does not bring the flip back.
void SaveOptionsBMP::on_chCompress_clicked(bool used)
{
    m_record->compress = used;
    if (used && m_ui->chFlip->isChecked()) {
        m_record->flipped = false;
        // The record has already been changed by hand, so the box is only brought into line with
        // it. setChecked would not emit clicked anyway; the blocker also silences toggled.
        const QSignalBlocker blocker(m_ui->chFlip);
        m_ui->chFlip->setChecked(false);
    }
}

// The mirror image of on_chCompress_clicked: ticking the flip takes compression back.
void SaveOptionsBMP::on_chFlip_clicked(bool used)
{
    m_record->flipped = used;
    if (used && m_ui->chCompress->isChecked()) {
        m_record->compress = false;
        const QSignalBlocker blocker(m_ui->chCompress);
        m_ui->chCompress->setChecked(false);
    }
}

// ---- JPEG --------------------------------------------------------------------------------------

void Ui_SaveOptionsJpegClass::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("SaveOptionsJpegClass"));
    form->resize(312, 75);
    applyFormPolicy(form, QSizePolicy::Maximum);
    horizontalLayout = new QHBoxLayout(form);
    setMargins(horizontalLayout, 1, 4, 2, 4, 4);
    // Limits the form to the largest size its layout can use, so it cannot be pulled wider than
    // its contents allow.
    horizontalLayout->setSizeConstraint(QLayout::SetMaximumSize);
    groupBox = new QGroupBox(form);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    verticalLayout = new QVBoxLayout(groupBox);
    verticalLayout->setSpacing(2);
    verticalLayout->setSizeConstraint(QLayout::SetMaximumSize);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->setSizeConstraint(QLayout::SetMaximumSize);
    lbColorSpace = infoLabel(groupBox, "lbColorSpace");
    chProfile = makeButton<QCheckBox>(groupBox, "chProfile");
    chExif = makeButton<QCheckBox>(groupBox, "chExif");
    horizontalLayout_2->addWidget(lbColorSpace);
    horizontalLayout_2->addWidget(chProfile);
    horizontalLayout_2->addWidget(chExif);
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(4);
    horizontalLayout_3->setSizeConstraint(QLayout::SetMaximumSize);
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    SliderQ = makeButton<QSlider>(groupBox, "SliderQ");
    SliderQ->setOrientation(Qt::Horizontal);
    SliderQ->setRange(0, 100);
    // Both widgets get their starting value before they are coupled and before the slots are
    // connected, so this 100 never reaches the record.
    SliderQ->setValue(100);
    SliderQ->setMinimumWidth(200);
    spinBoxQ = new QSpinBox(groupBox);
    spinBoxQ->setObjectName(QStringLiteral("spinBoxQ"));
    spinBoxQ->setRange(0, 100);
    spinBoxQ->setValue(100);
    spinBoxQ->setMinimumWidth(50);
    horizontalLayout_3->addWidget(label);
    horizontalLayout_3->addWidget(SliderQ);
    horizontalLayout_3->addWidget(spinBoxQ);
    verticalLayout->addLayout(horizontalLayout_3);
    horizontalLayout->addWidget(groupBox);
    retranslateUi(form);
    // Coupled only now that both hold 100; from here on a change in either one moves the other.
    couple(SliderQ, spinBoxQ);
    QMetaObject::connectSlotsByName(form);
}

void Ui_SaveOptionsJpegClass::retranslateUi(QWidget*)
{
    const char* c = "SaveOptionsJpegClass";
    groupBox->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Options")));
    chProfile->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Profile")));
    chExif->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Exif / IPTC")));
    label->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsJpegClass", "Quality")));
}

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* record)
    : QWidget(nullptr), m_record(record), m_ui(new Ui_SaveOptionsJpegClass)
{
    m_ui->setupUi(this);
    m_record->OptionsToLostFeatures();
    setFeatureBox(m_ui->chProfile, *m_record, eCapProfile, eLostProfile);
    setFeatureBox(m_ui->chExif, *m_record, eCapExif, eLostExif);
    // The slots are live by now. With a quality of 80 the spin box goes from 100 to 80, the slider
    // follows, and on_spinBoxQ_valueChanged writes the same 80 back to the record.
    m_ui->spinBoxQ->setValue(int(m_record->quality));
    // Values other than 1 and 4 are shown as RGB. A colour model of 4 for an image with
    // transparency gives "CMYK 8 (Alpha)".
    const char* model = m_record->colorModel == 1 ? "Gray 8" : (m_record->colorModel == 4 ? "CMYK 8" : "RGB 8");
    m_ui->lbColorSpace->setText(QString::fromLatin1(model) + alphaSuffix(*m_record));
}

SaveOptionsJpeg::~SaveOptionsJpeg() = default;

void SaveOptionsJpeg::on_chProfile_clicked(bool used)
{
    featureClick(*m_record, m_ui->chProfile, eCapProfile, eLostProfile, used);
    emit Attention(int(m_record->lost));
}

void SaveOptionsJpeg::on_chExif_clicked(bool used)
{
    featureClick(*m_record, m_ui->chExif, eCapExif, eLostExif, used);
    emit Attention(int(m_record->lost));
}

// The limits are applied while the value is still signed; a negative number converted to unsigned
// first would turn into a huge one and end up as 100. Slider moves arrive here too, through the
// coupled spin box.
void SaveOptionsJpeg::on_spinBoxQ_valueChanged(int value) { m_record->quality = unsigned(std::min(std::max(value, 0), 100)); }

// ---- PNG ---------------------------------------------------------------------------------------

void Ui_SaveOptionsPNGClass::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("SaveOptionsPNGClass"));
    form->resize(333, 116);
    applyFormPolicy(form, QSizePolicy::Maximum);
    horizontalLayout = new QHBoxLayout(form);
    setMargins(horizontalLayout, 1, 4, 2, 4, 4);
    groupBox = new QGroupBox(form);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    verticalLayout = new QVBoxLayout(groupBox);
    verticalLayout->setSpacing(2);
    label = infoLabel(groupBox, "label");
    verticalLayout->addWidget(label);
    gridLayout = new QGridLayout();
    gridLayout->setSpacing(6);
    chAlpha = makeButton<QCheckBox>(groupBox, "chAlpha");
    chInterlaced = makeButton<QCheckBox>(groupBox, "chInterlaced");
    chProfile = makeButton<QCheckBox>(groupBox, "chProfile");
    chResolution = makeButton<QCheckBox>(groupBox, "chResolution");
    gridLayout->addWidget(chAlpha, 0, 0);
    gridLayout->addWidget(chInterlaced, 0, 1);
    gridLayout->addWidget(chProfile, 1, 0);
    gridLayout->addWidget(chResolution, 1, 1);
    verticalLayout->addLayout(gridLayout);
    horizontalLayout_2 = new QHBoxLayout();
    setMargins(horizontalLayout_2, 4, 2, 2, 2, 2);
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignCenter);
    SliderCompr = makeButton<QSlider>(groupBox, "SliderCompr");
    SliderCompr->setOrientation(Qt::Horizontal);
    // The range is that of the zlib compression levels, from 0 for none to 9 for the smallest
    // output.
    SliderCompr->setRange(0, 9);
    // A page step as long as the range makes a click in the groove jump to an end: from 6 either
    // up to 9 or down to 0.
    SliderCompr->setPageStep(9);
    SliderCompr->setValue(6);
    SliderCompr->setTickPosition(QSlider::NoTicks);
    SliderCompr->setTickInterval(1);
    // The value is reported while the handle is being dragged, so the spin box and the record
    // follow at once and not just on release.
    SliderCompr->setTracking(true);
    SliderCompr->setMinimumWidth(200);
    spinBoxCompr = new QSpinBox(groupBox);
    spinBoxCompr->setObjectName(QStringLiteral("spinBoxCompr"));
    spinBoxCompr->setRange(0, 9);
    spinBoxCompr->setValue(6);
    horizontalLayout_2->addWidget(label_2);
    horizontalLayout_2->addWidget(SliderCompr);
    horizontalLayout_2->addWidget(spinBoxCompr);
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout->addWidget(groupBox);
    retranslateUi(form);
    couple(SliderCompr, spinBoxCompr);
    QMetaObject::connectSlotsByName(form);
}

void Ui_SaveOptionsPNGClass::retranslateUi(QWidget*)
{
    const char* c = "SaveOptionsPNGClass";
    groupBox->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Options")));
    chAlpha->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Transparency")));
    chInterlaced->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Interlaced")));
    chProfile->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Profile")));
    chResolution->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Resolution")));
    label_2->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsPNGClass", "Compression")));
}

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* record)
    : QWidget(nullptr), m_record(record), m_ui(new Ui_SaveOptionsPNGClass)
{
    m_ui->setupUi(this);
    m_record->OptionsToLostFeatures();
    setFeatureBox(m_ui->chAlpha, *m_record, eCapAlpha, eLostAlpha);
    setFeatureBox(m_ui->chProfile, *m_record, eCapProfile, eLostProfile);
    // Goes through the connected slot like a change by the user: the slider follows and the record
    // gets its own value back.
    m_ui->spinBoxCompr->setValue(m_record->compression);
    // These two are plain choices with no lost flag and no warning icon, so they are loaded
    // directly instead of through setFeatureBox.
    m_ui->chInterlaced->setChecked(m_record->interlaced);
    m_ui->chResolution->setChecked(m_record->resolution);
    showColorType();
}

SaveOptionsPNG::~SaveOptionsPNG() = default;

// Describes the colour type that will be written, using the codes of the PNG header. Type 6 with
// depth 16 gives "RGB 16 (Alpha)" and type 3 with depth 4 gives "Palette 4"; type 2 falls under
// the default. The suffix comes from the type and not from alphaSuffix, so it can disappear when
// transparency is switched off.
void SaveOptionsPNG::showColorType()
{
    const QString depth = QString::number(m_record->bitDepth);
    QString text;
    switch (m_record->colorType) {
    case 0: text = QStringLiteral("Gray ") + depth; break;
    case 3: text = QStringLiteral("Palette ") + depth; break;
    case 4: text = QStringLiteral("Gray ") + depth + QStringLiteral(" (Alpha)"); break;
    case 6: text = QStringLiteral("RGB ") + depth + QStringLiteral(" (Alpha)"); break;
    default: text = QStringLiteral("RGB ") + depth; break;
    }
    m_ui->label->setText(text);
}

void SaveOptionsPNG::on_chAlpha_clicked(bool used)
{
    featureClick(*m_record, m_ui->chAlpha, eCapAlpha, eLostAlpha, used);
    // The order matters: UpdateColorType takes no argument and can only work from the flag that
    // featureClick has just stored, and showColorType reads the type that results.
    m_record->UpdateColorType();
    showColorType();
    emit Attention(int(m_record->lost));
}

void SaveOptionsPNG::on_chProfile_clicked(bool used)
{
    featureClick(*m_record, m_ui->chProfile, eCapProfile, eLostProfile, used);
    emit Attention(int(m_record->lost));
}

void SaveOptionsPNG::on_chInterlaced_clicked(bool used) { m_record->interlaced = used; }

void SaveOptionsPNG::on_chResolution_clicked(bool used) { m_record->resolution = used; }

// Limits the value to the nine levels and 0, the same range that the spin box and the slider have.
void SaveOptionsPNG::on_spinBoxCompr_valueChanged(int value) { m_record->compression = std::min(std::max(value, 0), 9); }

// ---- TIFF --------------------------------------------------------------------------------------

void Ui_SaveOptionsTiffClass::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("SaveOptionsTiffClass"));
    form->resize(533, 161);
    applyFormPolicy(form, QSizePolicy::Maximum);
    // The grid has four columns. Compression fills the left one over three rows, the colour label
    // spans the middle two with byte order and pixel order below it and the options under those,
    // division takes the right column, and the JPEG quality runs along the bottom of the first
    // three.
    gridLayout = new QGridLayout(form);
    setMargins(gridLayout, 2, 2, 2, 2, 2);

    groupBox_2 = new QGroupBox(form);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* compressionLayout = new QVBoxLayout(groupBox_2);
    setMargins(compressionLayout, 1, 4, 0, 4, 4);
    // Radio buttons with the same parent exclude each other, so each choice needs a group box of
    // its own. Moving a button to another box would tie two independent settings together.
    radioButtonNone = makeButton<QRadioButton>(groupBox_2, "radioButtonNone");
    // Checked before any connection exists, so this default does not reach the record. It matters
    // later, because setting a button that is already checked emits nothing.
    radioButtonNone->setChecked(true);
    radioButtonLZW = makeButton<QRadioButton>(groupBox_2, "radioButtonLZW");
    radioButtonPB = makeButton<QRadioButton>(groupBox_2, "radioButtonPB");
    radioButtonDeflate = makeButton<QRadioButton>(groupBox_2, "radioButtonDeflate");
    radioButtonJPEG = makeButton<QRadioButton>(groupBox_2, "radioButtonJPEG");
    for (QRadioButton* b : {radioButtonNone, radioButtonLZW, radioButtonPB, radioButtonDeflate, radioButtonJPEG})
        compressionLayout->addWidget(b);
    gridLayout->addWidget(groupBox_2, 0, 0, 3, 1);

    LabelCS = infoLabel(form, "LabelCS");
    gridLayout->addWidget(LabelCS, 0, 1, 1, 2);

    groupBox_7 = new QGroupBox(form);
    groupBox_7->setObjectName(QStringLiteral("groupBox_7"));
    auto* divisionLayout = new QVBoxLayout(groupBox_7);
    setMargins(divisionLayout, 1, 4, 0, 4, 4);
    radioButtonW = makeButton<QRadioButton>(groupBox_7, "radioButtonW");
    radioButtonW->setChecked(true);
    radioButtonS = makeButton<QRadioButton>(groupBox_7, "radioButtonS");
    radioButtonT = makeButton<QRadioButton>(groupBox_7, "radioButtonT");
    line = new QFrame(groupBox_7);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    stackedWidget = new QStackedWidget(groupBox_7);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    // The order in which the pages are added fixes their index: 0 for the whole image, 1 for
    // strips, 2 for tiles. OnDivisionChanged uses the same number for the record and for the page,
    // so the order must not change.
    stackedWidget->addWidget(page);
    page_3 = new QWidget();
    page_3->setObjectName(QStringLiteral("page_3"));
    auto* stripLayout = new QVBoxLayout(page_3);
    setMargins(stripLayout, 2, 0, 0, 0, 0);
    label = new QLabel(page_3);
    label->setObjectName(QStringLiteral("label"));
    spinBoxRPS = new QSpinBox(page_3);
    spinBoxRPS->setObjectName(QStringLiteral("spinBoxRPS"));
    spinBoxRPS->setRange(1, 200);
    stripLayout->addWidget(label);
    stripLayout->addWidget(spinBoxRPS);
    stackedWidget->addWidget(page_3);
    page_2 = new QWidget();
    page_2->setObjectName(QStringLiteral("page_2"));
    auto* tileLayout = new QVBoxLayout(page_2);
    setMargins(tileLayout, 2, 0, 0, 0, 0);
    labelWd = new QLabel(page_2);
    labelWd->setObjectName(QStringLiteral("labelWd"));
    labelWd->setAlignment(Qt::AlignCenter);
    spinBoxWd = new QSpinBox(page_2);
    spinBoxWd->setObjectName(QStringLiteral("spinBoxWd"));
    spinBoxWd->setRange(16, 640);
    // Starting from 16 the arrows land on multiples of 16, which is what TIFF requires of tile
    // sides.
    spinBoxWd->setSingleStep(16);
    spinBoxWd->setAlignment(Qt::AlignCenter);
    labelHg = new QLabel(page_2);
    labelHg->setObjectName(QStringLiteral("labelHg"));
    labelHg->setAlignment(Qt::AlignCenter);
    spinBoxHg = new QSpinBox(page_2);
    spinBoxHg->setObjectName(QStringLiteral("spinBoxHg"));
    spinBoxHg->setRange(16, 640);
    spinBoxHg->setSingleStep(16);
    spinBoxHg->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(labelWd);
    tileLayout->addWidget(spinBoxWd);
    tileLayout->addWidget(labelHg);
    tileLayout->addWidget(spinBoxHg);
    stackedWidget->addWidget(page_2);
    stackedWidget->setCurrentWidget(page_2);
    for (QWidget* w : std::initializer_list<QWidget*>{radioButtonW, radioButtonS, radioButtonT, line, stackedWidget})
        divisionLayout->addWidget(w);
    gridLayout->addWidget(groupBox_7, 0, 3, 4, 1);

    groupBox_3 = new QGroupBox(form);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* orderLayout = new QVBoxLayout(groupBox_3);
    setMargins(orderLayout, 1, 4, 0, 4, 4);
    radioButtonII = makeButton<QRadioButton>(groupBox_3, "radioButtonII");
    radioButtonII->setChecked(true);
    radioButtonMM = makeButton<QRadioButton>(groupBox_3, "radioButtonMM");
    orderLayout->addWidget(radioButtonII);
    orderLayout->addWidget(radioButtonMM);
    gridLayout->addWidget(groupBox_3, 1, 1);

    groupBox_4 = new QGroupBox(form);
    groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
    auto* pixelLayout = new QVBoxLayout(groupBox_4);
    setMargins(pixelLayout, 1, 4, 0, 4, 4);
    radioButtonContig = makeButton<QRadioButton>(groupBox_4, "radioButtonContig");
    radioButtonContig->setChecked(true);
    radioButtonPlanar = makeButton<QRadioButton>(groupBox_4, "radioButtonPlanar");
    pixelLayout->addWidget(radioButtonContig);
    pixelLayout->addWidget(radioButtonPlanar);
    gridLayout->addWidget(groupBox_4, 1, 2);

    groupBox = new QGroupBox(form);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* optionsLayout = new QHBoxLayout(groupBox);
    setMargins(optionsLayout, 2, 4, 0, 4, 4);
    chAlpha = makeButton<QCheckBox>(groupBox, "chAlpha");
    chProfile = makeButton<QCheckBox>(groupBox, "chProfile");
    chExif = makeButton<QCheckBox>(groupBox, "chExif");
    chLayers = makeButton<QCheckBox>(groupBox, "chLayers");
    for (QCheckBox* b : {chAlpha, chProfile, chExif, chLayers})
        optionsLayout->addWidget(b);
    gridLayout->addWidget(groupBox, 2, 1, 1, 2);

    groupBox_5 = new QGroupBox(form);
    groupBox_5->setObjectName(QStringLiteral("groupBox_5"));
    // Matches the initial choice of no compression; the toggled signal of the JPEG button switches
    // this box on and off from then on.
    groupBox_5->setEnabled(false);
    auto* qualityLayout = new QHBoxLayout(groupBox_5);
    setMargins(qualityLayout, 2, 4, 0, 4, 4);
    SliderQ = new QSlider(groupBox_5);
    SliderQ->setObjectName(QStringLiteral("SliderQ"));
    SliderQ->setOrientation(Qt::Horizontal);
    SliderQ->setRange(0, 100);
    SliderQ->setValue(85);
    SliderQ->setSizePolicy(QSizePolicy::Expanding, SliderQ->sizePolicy().verticalPolicy());
    spinBoxQ = new QSpinBox(groupBox_5);
    spinBoxQ->setObjectName(QStringLiteral("spinBoxQ"));
    spinBoxQ->setRange(0, 100);
    spinBoxQ->setValue(85);
    spinBoxQ->setFocusPolicy(Qt::NoFocus);
    qualityLayout->addWidget(SliderQ);
    qualityLayout->addWidget(spinBoxQ);
    gridLayout->addWidget(groupBox_5, 3, 0, 1, 3);

    retranslateUi(form);
    couple(SliderQ, spinBoxQ);
    // Works for changes by the program as well, so a record that already asks for JPEG opens with
    // the quality enabled.
    QObject::connect(radioButtonJPEG, SIGNAL(toggled(bool)), groupBox_5, SLOT(setEnabled(bool)));
    QWidget* order[] = {radioButtonNone, radioButtonLZW, radioButtonPB, radioButtonDeflate, radioButtonJPEG,
                        radioButtonII,   radioButtonContig, radioButtonMM, radioButtonPlanar, radioButtonW,
                        radioButtonS,    radioButtonT,   chAlpha,  chProfile, chExif,
                        chLayers,        SliderQ,        spinBoxQ, spinBoxRPS, spinBoxWd,
                        spinBoxHg};
    for (std::size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    QMetaObject::connectSlotsByName(form);
}

void Ui_SaveOptionsTiffClass::retranslateUi(QWidget*)
{
    const char* c = "SaveOptionsTiffClass";
    groupBox_2->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Compression")));
    radioButtonNone->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "None")));
    radioButtonLZW->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "LZW")));
    radioButtonPB->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Pack bits")));
    radioButtonDeflate->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Deflate")));
    radioButtonJPEG->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "JPEG")));
    groupBox_7->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Division")));
    radioButtonW->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Whole")));
    radioButtonS->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Stripped")));
    radioButtonT->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Tiled")));
    label->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Rows per strip")));
    labelWd->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Tile width")));
    labelHg->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Tile height")));
    groupBox_3->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Byte order")));
    radioButtonII->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Intel (LSB)")));
    radioButtonMM->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Motorola (MSB)")));
    groupBox_4->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Pixel order")));
    radioButtonContig->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Interleaved (RGBRGB)")));
    radioButtonPlanar->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Per channel (RRGGBB)")));
    groupBox->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Options")));
    chAlpha->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Transparency")));
    chProfile->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Profile")));
    chExif->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Exif / IPTC")));
    chLayers->setText(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "Layers")));
    groupBox_5->setTitle(formText(c, QT_TRANSLATE_NOOP("SaveOptionsTiffClass", "JPEG Quality")));
}

SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* record)
    : QWidget(nullptr), m_record(record), m_ui(new Ui_SaveOptionsTiffClass)
{
    Ui_SaveOptionsTiffClass& ui = *m_ui;
    ui.setupUi(this);
    // The division stays the record's own choice from the image size.
    ui.groupBox_7->hide();
    // Connected before the record is loaded below, so the setChecked calls there run these slots
    // too. A switch of buttons sends toggled(false) from the old one and toggled(true) from the
    // new one, which is why the slots look at the argument.
    connect(ui.radioButtonNone, SIGNAL(toggled(bool)), this, SLOT(OnCompression(bool)));
    connect(ui.radioButtonLZW, SIGNAL(toggled(bool)), this, SLOT(OnCompression(bool)));
    connect(ui.radioButtonPB, SIGNAL(toggled(bool)), this, SLOT(OnCompression(bool)));
    connect(ui.radioButtonDeflate, SIGNAL(toggled(bool)), this, SLOT(OnCompression(bool)));
    connect(ui.radioButtonJPEG, SIGNAL(toggled(bool)), this, SLOT(OnCompressionJpeg(bool)));
    connect(ui.radioButtonMM, SIGNAL(toggled(bool)), this, SLOT(OnEndianChanged(bool)));
    connect(ui.radioButtonII, SIGNAL(toggled(bool)), this, SLOT(OnEndianChanged(bool)));
    connect(ui.radioButtonContig, SIGNAL(toggled(bool)), this, SLOT(OnPlanarChanged(bool)));
    connect(ui.radioButtonPlanar, SIGNAL(toggled(bool)), this, SLOT(OnPlanarChanged(bool)));

    m_record->OptionsToLostFeatures();
    setFeatureBox(ui.chAlpha, *m_record, eCapAlpha, eLostAlpha);
    setFeatureBox(ui.chProfile, *m_record, eCapProfile, eLostProfile);
    setFeatureBox(ui.chExif, *m_record, eCapExif, eLostExif);
    // With the box hidden the user cannot change the layers flag here, and no state is loaded into
    // it.
    ui.chLayers->hide();

    (m_record->byteOrder == 0x4D4D ? ui.radioButtonMM : ui.radioButtonII)->setChecked(true);
    (m_record->planar == 1 ? ui.radioButtonContig : ui.radioButtonPlanar)->setChecked(true);

    const uint8_t allowed = m_record->allowedCompressions;
    ui.radioButtonNone->setEnabled(allowed & FileSaveOptionsTiff::kAllowNone);
    ui.radioButtonLZW->setEnabled(allowed & FileSaveOptionsTiff::kAllowLZW);
    ui.radioButtonPB->setEnabled(allowed & FileSaveOptionsTiff::kAllowPackBits);
    ui.radioButtonDeflate->setEnabled(allowed & FileSaveOptionsTiff::kAllowDeflate);
    ui.radioButtonJPEG->setEnabled(allowed & FileSaveOptionsTiff::kAllowJPEG);

    // Has an effect even while JPEG is not chosen: the quality is ready in the greyed-out box when
    // the user turns to JPEG.
    ui.spinBoxQ->setValue(int(m_record->quality));
    ui.radioButtonW->setEnabled(m_record->wholeAllowed);
    ui.radioButtonS->setEnabled(m_record->stripsAllowed);
    {
        // The hidden division page shows the record's values without storing them again.
        const QSignalBlocker rps(ui.spinBoxRPS), wd(ui.spinBoxWd), hg(ui.spinBoxHg);
        // The box ends at 200 but the record may hold more. With 1000 rows it shows 200 while the
        // record keeps 1000; without the blockers the slot would store the 200. The tile sides are
        // cut at 640 for the display in the same way.
        ui.spinBoxRPS->setValue(int(std::min(m_record->rowsPerStrip, 200u)));
        ui.spinBoxWd->setValue(int(std::min(m_record->tileWidth, 640u)));
        ui.spinBoxHg->setValue(int(std::min(m_record->tileHeight, 640u)));
    }

    // Chosen last on purpose. Picking JPEG runs OnCompressionJpeg, which overrides the pixel
    // order, the strip button and the rows per strip set above; loading those afterwards would
    // undo its restrictions. The numbers are the values of the TIFF compression tag: 5 LZW, 7
    // JPEG, 8 Deflate and 32773 PackBits.
    switch (m_record->compression) {
    case 5: ui.radioButtonLZW->setChecked(true); break;
    case 32773: ui.radioButtonPB->setChecked(true); break;
    case 8: ui.radioButtonDeflate->setChecked(true); break;
    case 7: ui.radioButtonJPEG->setChecked(true); break;
    default: ui.radioButtonNone->setChecked(true); break;
    }

    QString text;
    switch (m_record->colorSpace) {
    case ColorSpace::Gray: text = QStringLiteral("Gray "); break;
    case ColorSpace::CMYK: text = QStringLiteral("CMYK "); break;
    case ColorSpace::Lab: text = QStringLiteral("CIE Lab "); break;
    default: text = QStringLiteral("RGB "); break;
    }
    // The depth comes from the record, so a 16-bit Lab image without transparency reads "CIE Lab
    // 16".
    ui.LabelCS->setText(text + QString::number(m_record->bitsPerSample) + alphaSuffix(*m_record));
}

SaveOptionsTiff::~SaveOptionsTiff() = default;

// Serves the four buttons other than JPEG and finds out from their states which one was chosen.
// The toggled(false) of the button being left is ignored; otherwise each switch would be handled
// twice.
void SaveOptionsTiff::OnCompression(bool checked)
{
    if (!checked)
        return;
    const Ui_SaveOptionsTiffClass& ui = *m_ui;
    if (ui.radioButtonNone->isChecked())
        m_record->compression = 1;
    else if (ui.radioButtonLZW->isChecked())
        m_record->compression = 5;
    else if (ui.radioButtonPB->isChecked())
        m_record->compression = 32773;
    else if (ui.radioButtonDeflate->isChecked())
        m_record->compression = 8;
}

// Unlike the other toggled slots this one acts on both states: checking JPEG narrows the layout
// choices, unchecking lifts the limits. When the user goes from JPEG to LZW, the unchecking
// arrives first and OnCompression stores the 5 afterwards.
void SaveOptionsTiff::OnCompressionJpeg(bool checked)
{
    const Ui_SaveOptionsTiffClass& ui = *m_ui;
    FileSaveOptionsTiff& r = *m_record;
    if (checked) {
        // JPEG data is interleaved, in strips of whole 16-row blocks.
        r.compression = 7;
        // Stored directly as well, because setChecked on a button that is already checked emits
        // nothing and OnPlanarChanged would then not run.
        r.planar = 1;
        ui.radioButtonContig->setChecked(true);
        // Disabled only after the choice has moved to interleaved, so that the greyed button is
        // not the selected one.
        ui.radioButtonPlanar->setEnabled(false);
        // Also the lower limit that on_spinBoxRPS_valueChanged applies to later input.
        r.minRowsPerStrip = 16;
        // Not even one block of 16 rows fits into a strip, so strips are not offered at all.
        if (r.maxRowsPerStrip < 16) {
            ui.radioButtonS->setEnabled(false);
        } else {
            ui.radioButtonS->setEnabled(r.stripsAllowed);
            // Rounds to the nearest multiple of 16, halves upwards: 20 gives 28 / 16 = 1 and so
            // 16, while 24 gives 32 / 16 = 2 and so 32. Below 8 the result is 0, which the next
            // line raises to 16.
            const unsigned rounded = (r.rowsPerStrip + 8) / 16 * 16;
            r.rowsPerStrip = std::min(std::max(rounded, 16u), r.maxRowsPerStrip);
            // Protects the record from the limit of the box: 205 rows round to 208, the box can
            // show only 200, and the record keeps 208.
            const QSignalBlocker blocker(ui.spinBoxRPS);
            ui.spinBoxRPS->setValue(int(r.rowsPerStrip));
        }
        // Raising the minimum can change the value by itself and would emit valueChanged, so the
        // box stays silent for this as well.
        const QSignalBlocker blocker(ui.spinBoxRPS);
        ui.spinBoxRPS->setSingleStep(16);
        ui.spinBoxRPS->setMinimum(16);
    } else {
        // Only the limits are lifted. The pixel order stays interleaved and the rows per strip
        // keep their rounded value until something else changes them.
        ui.radioButtonPlanar->setEnabled(true);
        r.minRowsPerStrip = 1;
        const QSignalBlocker blocker(ui.spinBoxRPS);
        ui.spinBoxRPS->setMinimum(1);
        ui.spinBoxRPS->setSingleStep(1);
        ui.radioButtonS->setEnabled(r.stripsAllowed);
    }
}

void SaveOptionsTiff::OnDivisionChanged(bool checked)
{
    if (!checked)
        return;
    const Ui_SaveOptionsTiffClass& ui = *m_ui;
    const int division = ui.radioButtonW->isChecked() ? 0 : (ui.radioButtonS->isChecked() ? 1 : 2);
    m_record->division = division;
    ui.stackedWidget->setCurrentIndex(division);
}

void SaveOptionsTiff::OnEndianChanged(bool checked)
{
    // Both buttons are connected here, and the one that was just checked does the storing. The
    // values are the byte order marks of the TIFF header, "MM" as 0x4D4D and "II" as 0x4949.
    if (checked)
        m_record->byteOrder = m_ui->radioButtonMM->isChecked() ? 0x4D4D : 0x4949;
}

void SaveOptionsTiff::OnPlanarChanged(bool checked)
{
    // The values are those of the TIFF planar configuration tag: 1 for interleaved samples, 2 for
    // separate planes.
    if (checked)
        m_record->planar = m_ui->radioButtonContig->isChecked() ? 1 : 2;
}

void SaveOptionsTiff::on_chAlpha_clicked(bool used)
{
    // Stores the new transparency flag first, as the allowed compressions are worked out from the
    // record afterwards.
    featureClick(*m_record, m_ui->chAlpha, eCapAlpha, eLostAlpha, used);
    // The record's own rule decides JPEG (never for Lab, never with saved alpha).
    m_record->allowedCompressions = m_record->AllowedCompressions();
    const bool jpeg = m_record->allowedCompressions & FileSaveOptionsTiff::kAllowJPEG;
    m_ui->radioButtonJPEG->setEnabled(jpeg);
    // A JPEG choice that is no longer allowed moves to Deflate. Checking that button is enough:
    // the JPEG button's toggled(false) lifts the limits in OnCompressionJpeg, and OnCompression
    // then stores 8. If JPEG becomes allowed again later, its button is enabled but not chosen
    // again.
    if (!jpeg && m_record->compression == 7)
        m_ui->radioButtonDeflate->setChecked(true);
    emit Attention(int(m_record->lost));
}

void SaveOptionsTiff::on_chProfile_clicked(bool used)
{
    featureClick(*m_record, m_ui->chProfile, eCapProfile, eLostProfile, used);
    emit Attention(int(m_record->lost));
}

void SaveOptionsTiff::on_chExif_clicked(bool used)
{
    featureClick(*m_record, m_ui->chExif, eCapExif, eLostExif, used);
    emit Attention(int(m_record->lost));
}

void SaveOptionsTiff::on_chLayers_clicked(bool used)
{
    featureClick(*m_record, m_ui->chLayers, eCapLayers, eLostLayers, used);
    emit Attention(int(m_record->lost));
}

void SaveOptionsTiff::on_spinBoxQ_valueChanged(int value) { m_record->quality = unsigned(std::min(std::max(value, 0), 100)); }

// Holds the value to the record's own limits, which can be tighter than the box's 1 to 200. With a
// maximum of 100 an input of 150 is stored as 100; while JPEG is chosen the minimum is 16.
void SaveOptionsTiff::on_spinBoxRPS_valueChanged(int value)
{
    const unsigned v = unsigned(value);
    m_record->rowsPerStrip = v < m_record->minRowsPerStrip ? m_record->minRowsPerStrip
                                                           : std::min(v, m_record->maxRowsPerStrip);
}

// Limited while still signed, before the conversion to unsigned, to the same 16 to 640 as the spin
// box.
void SaveOptionsTiff::on_spinBoxWd_valueChanged(int value) { m_record->tileWidth = unsigned(std::min(std::max(value, 16), 640)); }

void SaveOptionsTiff::on_spinBoxHg_valueChanged(int value) { m_record->tileHeight = unsigned(std::min(std::max(value, 16), 640)); }

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
