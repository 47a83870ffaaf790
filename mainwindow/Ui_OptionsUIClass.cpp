/*
 * Builds the preferences form in one pass: setupUi creates the widgets, gives them object names
 * and stacks them in a column, then has retranslateUi fill in the captions, and last connects the
 * dialog's slots by those names. Only structure and captions are set here; combo box items, the
 * checked states and the current values are left to the code that uses the form. retranslateUi
 * dereferences the widget pointers, so it needs a finished setupUi.
 */
#include "mainwindow/Ui_OptionsUIClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/OmbriParam.h"

namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The button is checkable but not exclusive: checking one theme leaves the other two as they are
// unless the form's user groups them. Only the icon's size is set here, not the icon.
QToolButton* themeButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIconSize(QSize(32, 16));
    return b;
}

} // namespace

void Ui_OptionsUIClass::setupUi(QDialog* dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OptionsUIClass"));
    dialog->resize(424, 350);
    // An explicit minimum also keeps the column layout from imposing its own on the dialog. The
    // starting size is only 4 pixels wider than this and just as high.
    dialog->setMinimumSize(420, 350);

    auto* column = new QVBoxLayout(dialog);
    column->setSpacing(6);

    // Created without a parent; column->addLayout() below takes ownership. The widgets are given
    // the dialog as parent themselves, so they do not depend on that order.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    langLabel = named(new QLabel(dialog), "langLabel");
    langCombo = named(new QComboBox(dialog), "langCombo");
    scaleLabel = named(new QLabel(dialog), "scaleLabel");
    scaleCombo = named(new QComboBox(dialog), "scaleCombo");
    themeLabel = named(new QLabel(dialog), "themeLabel");
    grid->addWidget(langLabel, 0, 0);
    grid->addWidget(langCombo, 0, 1);
    grid->addWidget(scaleLabel, 1, 0);
    grid->addWidget(scaleCombo, 1, 1);
    grid->addWidget(themeLabel, 2, 0);
    auto* themes = new QHBoxLayout;
    themes->setSpacing(4);
    themeLight = themeButton(dialog, "themeLight");
    themeGray = themeButton(dialog, "themeGray");
    themeDark = themeButton(dialog, "themeDark");
    themes->addWidget(themeLight);
    themes->addWidget(themeGray);
    themes->addWidget(themeDark);
    // Takes the spare width, which keeps the three buttons together at the left.
    themes->addStretch(1);
    grid->addLayout(themes, 2, 1);
    column->addLayout(grid);

    // The row has a widget of its own because radio buttons exclude each other among siblings.
    // With the dialog as the common parent of these two and the hint buttons, choosing a hint
    // position would uncheck the zoom choice.
    widgetZoom = named(new QWidget(dialog), "widgetZoom");
    auto* zoomRow = new QHBoxLayout(widgetZoom);
    // The column already has margins; a second set would indent this row against the others.
    zoomRow->setContentsMargins(0, 0, 0, 0);
    labelZoom = named(new QLabel(widgetZoom), "labelZoom");
    btnZoomFit = named(new QRadioButton(widgetZoom), "btnZoomFit");
    btnZoom100 = named(new QRadioButton(widgetZoom), "btnZoom100");
    zoomRow->addWidget(labelZoom);
    zoomRow->addWidget(btnZoomFit);
    zoomRow->addWidget(btnZoom100);
    zoomRow->addStretch(1);
    column->addWidget(widgetZoom);

    previewSize = named(new OmbriParam(dialog), "previewSize");
    // Reached with the Tab key, while a click does not move the focus here.
    previewSize->setFocusPolicy(Qt::TabFocus);
    column->addWidget(previewSize);

    // The group box is the parent of its three radio buttons, which makes them an exclusive set
    // apart from the zoom pair.
    grpHints = named(new QGroupBox(dialog), "grpHints");
    auto* hintsRow = new QHBoxLayout(grpHints);
    btnHintLeft = named(new QRadioButton(grpHints), "btnHintLeft");
    btnHintRight = named(new QRadioButton(grpHints), "btnHintRight");
    btnHintHide = named(new QRadioButton(grpHints), "btnHintHide");
    hintsRow->addWidget(btnHintLeft);
    hintsRow->addWidget(btnHintRight);
    hintsRow->addWidget(btnHintHide);
    column->addWidget(grpHints);

    widgetRecent = named(new QWidget(dialog), "widgetRecent");
    auto* recentRow = new QHBoxLayout(widgetRecent);
    recentRow->setContentsMargins(0, 0, 0, 0);
    labelRecent = named(new QLabel(widgetRecent), "labelRecent");
    // No range is set here, so QSpinBox's default of 0 to 99 holds until the form's user changes
    // it.
    sboxRecent = named(new QSpinBox(widgetRecent), "sboxRecent");
    recentRow->addWidget(labelRecent);
    recentRow->addWidget(sboxRecent);
    recentRow->addStretch(1);
    column->addWidget(widgetRecent);

    chkSystemDlg = named(new QCheckBox(dialog), "chkSystemDlg");
    chkLockTopPanel = named(new QCheckBox(dialog), "chkLockTopPanel");
    chkUseGPU = named(new QCheckBox(dialog), "chkUseGPU");
    column->addWidget(chkSystemDlg);
    column->addWidget(chkLockTopPanel);
    column->addWidget(chkUseGPU);

    line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    // Spare height goes here, so the button row stays at the bottom when the dialog grows.
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    btnReset = named(new QPushButton(dialog), "btnReset");
    btnCancel = named(new QPushButton(dialog), "btnCancel");
    btnOk = named(new QPushButton(dialog), "btnOk");
    // Enter presses OK. Push buttons in a dialog are auto-default, so a focused Cancel or Default
    // button would otherwise take over that role; with it switched off, Enter still means OK while
    // they have the focus.
    btnOk->setDefault(true);
    btnReset->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOk);
    column->addLayout(buttons);

    retranslateUi(dialog);
    // Must come after the naming: it looks up children by object name to connect slots called
    // on_<object name>_<signal>. Changing a name string above therefore breaks such a connection
    // without a compile error.
    QMetaObject::connectSlotsByName(dialog);
}

// Sets captions only, so it can run again after a language change without touching checked states
// or values.
void Ui_OptionsUIClass::retranslateUi(QDialog* dialog)
{
    // The lookup goes through a lambda, where the translation tools cannot see the literals; the
    // macro at each call marks them. Its context must equal the one used here, or the lookup
    // misses and the source text is shown.
    const auto text = [](const char* text) { return QCoreApplication::translate("OptionsUIClass", text); };
    dialog->setWindowTitle(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Preferences")));
    langLabel->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Language")));
    scaleLabel->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Interface Scale")));
    themeLabel->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Interface Theme")));
    labelZoom->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Init zoom:")));
    btnZoomFit->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Fit to view")));
    btnZoom100->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "100%")));
    previewSize->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Preview window size (pixels)")));
    grpHints->setTitle(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Hints Panel")));
    btnHintLeft->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Under Image Window")));
    btnHintRight->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Under Settings Panel")));
    btnHintHide->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Hide")));
    labelRecent->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Recent Files")));
    chkSystemDlg->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Use OS File Dialog")));
    chkLockTopPanel->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Lock the Control Panel")));
    chkUseGPU->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Use GPU")));
    btnOk->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "OK")));
    btnCancel->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Cancel")));
    btnReset->setText(text(QT_TRANSLATE_NOOP("OptionsUIClass", "Default")));
}
