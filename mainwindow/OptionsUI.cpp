/*
 * Shows the stored preferences in a dialog and writes them back on OK. The constructor fills the
 * controls and remembers the style, scale and preview size it started from, so that OK can tell
 * what changed. Reset alters only the controls, and Cancel therefore discards it along with other
 * edits. One value, the system file dialog choice, lives in a separate store shared between
 * programs.
 */
#include "mainwindow/OptionsUI.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "app/OmbriApplication.h"
#include "gui/OmbriParam.h"
#include "mainwindow/OptionsGpu.h"
#include "style/ScreenScale.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"
#include "utils/Settings.h"

using namespace Ombri;

namespace {

const QString kShadowKey = QStringLiteral("Shadow/Option/PreviewSize");
const QString kFastClxKey = QStringLiteral("FastClx/Option/PreviewSize");
const QString kUseGpuKey = QStringLiteral("Clarifex/Option/UseGPU");

// The store every program of the maker shares (no application name).
QSettings makerStore()
{
    // QSettings cannot be copied, so the object has to be constructed in the return statement
    // itself.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, AppVars::companyName(), QString());
}

// The value is read as text, so a missing, empty or non-numeric entry gives the fallback: " 12 "
// yields 12, "12.5" the fallback.
int storedInt(const ISettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    const int v = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

int OptionsUI::storedPreviewSize(const ISettings& settings, const QString& key, int fallback)
{
    // The floor applies to the fallback as well as to a stored number.
    return std::max(storedInt(settings, key, fallback), kPreviewFloor);
}

bool OptionsUI::storedBool(const ISettings& settings, const QString& key, bool fallback)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return fallback;
    // QVariant would convert a text such as "no" to true; here only the four known spellings
    // count, and other text gives the fallback.
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return fallback;
}

OptionsUI::OptionsUI(QWidget* parent, ISettings& store, OptionsGpu& layer)
    : QDialog(parent, DefaultDialogFlags()), settings(store), gpu(layer)
{
    // Creates the controls used below and connects the on_..._clicked slots by object name, so
    // renaming a button or its slot breaks the connection.
    setupUi(this);

    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        app->fillLangList(langCombo);

    styleInForce = QApplication::style() ? QApplication::style()->objectName() : QString();
    Style::setStyleIcon(themeLight, "options/themeLight", "", QSize());
    Style::setStyleIcon(themeGray, "options/themeGray", "", QSize());
    Style::setStyleIcon(themeDark, "options/themeDark", "", QSize());
    themeGroup = new QButtonGroup(this);
    themeGroup->setExclusive(true);
    themeGroup->addButton(themeLight);
    themeGroup->addButton(themeGray);
    themeGroup->addButton(themeDark);
    // Without a stored theme the running style decides; a name that is neither MidStyle nor
    // DarkStyle selects the light button.
    const QString theme = settings.value(QStringLiteral("Style"), styleInForce).toString();
    if (theme == QLatin1String("MidStyle"))
        themeGray->setChecked(true);
    else if (theme == QLatin1String("DarkStyle"))
        themeDark->setChecked(true);
    else
        themeLight->setChecked(true);

    Style::FillUIScaleCombo(scaleCombo);
    scaleInForce = scaleCombo->currentData(Qt::UserRole).toDouble();

    previewSize->setRange(300, 1000, 0, 0);
    previewSize->setSteps(50);
    shadowPreviewSize = storedPreviewSize(settings, kShadowKey, kShadowPreviewDefault);
    fastClxPreviewSize = storedPreviewSize(settings, kFastClxKey, kFastClxPreviewDefault);
    previewSize->setIntValue(shadowPreviewSize);
    // Read back from the control, so that a value it adjusted to its range is not later taken for
    // a move by the user.
    shownPreviewSize = previewSize->intValue();

    if (storedBool(settings, QStringLiteral("InitZoom"), false))
        btnZoom100->setChecked(true);
    else
        btnZoomFit->setChecked(true);

    // A missing entry means right, while an unknown text means hide.
    const QString hints = settings.value(QStringLiteral("showHints"), QStringLiteral("right")).toString();
    if (hints == QLatin1String("right"))
        btnHintRight->setChecked(true);
    else if (hints == QLatin1String("left"))
        btnHintLeft->setChecked(true);
    else
        btnHintHide->setChecked(true);

    sboxRecent->setRange(5, 30);
    sboxRecent->setSingleStep(5);
    // The spin box clamps to its range, so a stored 50 shows as 30. The step of 5 does not round:
    // 12 stays 12.
    sboxRecent->setValue(storedInt(settings, QStringLiteral("recentCount"), 10));

    {
        const QSettings maker = makerStore();
        chkSystemDlg->setChecked(maker.value(QStringLiteral("SystemFileDialog"), true).toBool());
    }
    chkLockTopPanel->setChecked(storedBool(settings, QStringLiteral("Topbar/LockPanel"), true));

    if (gpu.hasContext()) {
        chkUseGPU->setChecked(storedBool(settings, kUseGpuKey, true));
        chkUseGPU->setEnabled(true);
    } else {
        // Another attempt is offered only when the last one did not finish.
        chkUseGPU->setChecked(false);
        chkUseGPU->setEnabled(!gpu.initOK());
    }
}

OptionsUI::~OptionsUI() = default;

void OptionsUI::on_btnOk_clicked()
{
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        app->switchLanguage(langCombo->currentData().toString());

    const QString theme = themeGray->isChecked()   ? QStringLiteral("MidStyle")
                          : themeDark->isChecked() ? QStringLiteral("DarkStyle")
                                                   : QStringLiteral("OmbriStyle");
    settings.setValue(QStringLiteral("Style"), theme);
    const double scale = scaleCombo->currentData(Qt::UserRole).toDouble();
    settings.setValue(QStringLiteral("UIScale"), scale);
    // Compared with what is in force, not with what was stored. Exact comparison of the scales
    // works because both come from the combo's own data.
    if (theme != styleInForce || scale != scaleInForce)
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(theme), scale);

    // The two modes have defaults of their own: the one control is written to
    // both only when it was moved (or reset); else each keeps its value.
    const int shown = previewSize->intValue();
    // With 600 stored for Shadow and 500 for FastClx, the control starts at 600. Left there, or
    // moved and returned, it writes back 600 and 500; moved to 700, it writes 700 to both.
    const bool moved = previewReset || shown != shownPreviewSize;
    settings.setValue(kShadowKey, moved ? shown : shadowPreviewSize);
    settings.setValue(kFastClxKey, moved ? shown : fastClxPreviewSize);

    settings.setValue(QStringLiteral("InitZoom"), btnZoom100->isChecked());
    settings.setValue(QStringLiteral("showHints"), btnHintRight->isChecked()  ? QStringLiteral("right")
                                                   : btnHintLeft->isChecked() ? QStringLiteral("left")
                                                                              : QStringLiteral("hide"));
    settings.setValue(QStringLiteral("recentCount"), sboxRecent->value());

    {
        QSettings maker = makerStore();
        maker.setValue(QStringLiteral("SystemFileDialog"), chkSystemDlg->isChecked());
        maker.sync();
    }
    settings.setValue(QStringLiteral("Topbar/LockPanel"), chkLockTopPanel->isChecked());

    const bool wanted = chkUseGPU->isChecked();
    if (wanted && !gpu.hasContext())
        gpu.start();
    // The context is asked for again after the start attempt, so a failed start stores false even
    // though the box was checked.
    settings.setValue(kUseGpuKey, wanted && gpu.hasContext());
    settings.sync();
    accept();
}

void OptionsUI::on_btnCancel_clicked()
{
    reject();
}

void OptionsUI::on_btnReset_clicked()
{
    themeGray->setChecked(true);
    scaleCombo->setCurrentIndex(0);
    previewSize->setIntValue(kShadowPreviewDefault);
    // Without this flag, a reset while the control already shows the default would count as
    // unmoved, and the FastClx size would keep its old value.
    previewReset = true;
    btnZoomFit->setChecked(true);
    btnHintRight->setChecked(true);
    sboxRecent->setValue(10);
    chkSystemDlg->setChecked(true);
    // Without a context the box is cleared, so a reset followed by OK makes no start attempt.
    chkUseGPU->setChecked(gpu.hasContext());
    chkLockTopPanel->setChecked(true);
}
