// The print panel: its one-time set-up on the form and its texts.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "gui/ColorWidget.h"
#include "gui/RollupBox.h"
#include "print/PrintFilterCore.h"
#include "print/Ui_PrintFilterCore.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "utils/AppVars.h"

namespace Ombri {

namespace {

// The item data are the unit values the handlers read, so the order and the translated texts carry
// no meaning for them. Clearing first lets Retranslate fill the same box again.
void fillUnits(QComboBox* combo)
{
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    combo->addItem(QCoreApplication::translate("PrintDlgClass", "cm"), 0);
    combo->addItem(QCoreApplication::translate("PrintDlgClass", "mm"), 1);
    combo->addItem(QCoreApplication::translate("PrintDlgClass", "inches"), 2);
}

} // namespace

// Builds and connects the form on the first call; later calls bring the controls in line with the
// record and return the same widget. The two arguments therefore take effect only when the form is
// built.
QWidget* PrintFilterCore::MakePropertyUI(bool closeButton, bool header) const
{
    if (!panel) {
        QWidget* w = new QWidget();
        panel = w;
        ui->setupUi(w);

        Style::setStyleIcon(ui->labelOrient, "components/Print/print_portrait", Style::ombriShapeNone, QSize(-1, -1));
        // Disabled because it just shows the orientation; code sets its checked state.
        ui->labelOrient->setEnabled(false);
        if (header)
            w->setMinimumWidth(270);
        ui->headerWidget->setVisible(header);
        QFont bold = ui->lbPrintLabel->font();
        bold.setWeight(75);
        ui->lbPrintLabel->setFont(bold);

        ui->cbPrinters->setInsertPolicy(QComboBox::InsertAtBottom);
        ui->cbPrinters->clear();
        ui->cbPrinters->setIconSize(QSize(0, 0));
        // Items stand in the order of the backend's list, and OnComboPrinterActivated looks the
        // chosen index up in that list. Sorting or adding entries here would break the match.
        for (const QString& name : backend->AvailablePrinterNames())
            ui->cbPrinters->addItem(name);
        // The name the printer was chosen by: a file printer leaves its own empty.
        if (printer)
            ui->cbPrinters->setCurrentIndex(ui->cbPrinters->findText(printerName, Qt::MatchExactly | Qt::MatchCaseSensitive));
        fillUnits(ui->comboSizeUnits);
        ui->comboSizeUnits->setCurrentIndex(ui->comboSizeUnits->findData(0));
        ui->lbResolution->setEnabled(true);
        ui->cbResolutions->setEnabled(true);
        // After the row is enabled, so that a printer listing no resolution disables it.
        UpdateResolutions();

        // Ranges are set before the signals are connected, since raising a minimum can change a
        // value and would call the handlers during set-up. The 20 x 20 grid and its product of 400
        // match the limit in OnSpinBoxCopiesChanged and must change with it.
        ui->spinCopies->setRange(1, 400);
        ui->spinHor->setRange(1, 20);
        ui->spinVert->setRange(1, 20);
        ui->spinPageCopies->setRange(1, 50);
        // The same maximum as kMaxSheets, to which UpdatePosterPages keeps its grids.
        ui->spinBoxPosterPages->setRange(1, 100);

        if (closeButton) {
            connect(ui->btnCancel, SIGNAL(clicked()), this, SIGNAL(CloseClicked()));
            // Without the trailing stretch the buttons sit at the right.
            QLayoutItem* last = ui->horizontalLayout_4->itemAt(ui->horizontalLayout_4->count() - 1);
            // An empty layout gives a null item, and spacerItem() is null for anything but a
            // spacer. removeItem hands the item back to the caller, hence the delete.
            if (last && last->spacerItem()) {
                ui->horizontalLayout_4->removeItem(last);
                delete last;
            }
        } else {
            ui->btnCancel->hide();
        }

        // `activated` reports choices by the user alone, so filling the lists or setting their
        // index in code does not switch printers or resolutions. These text-based connections are
        // matched at run time: a renamed slot still compiles but no longer connects.
        connect(ui->cbPrinters, SIGNAL(activated(int)), this, SLOT(OnComboPrinterActivated(int)));
        connect(ui->btnPrint, SIGNAL(clicked()), this, SLOT(OnPrintClicked()));
        connect(ui->btnPrintDlg, SIGNAL(clicked()), this, SLOT(OnPrintDialogClicked()));
        connect(ui->spinPageCopies, SIGNAL(valueChanged(int)), this, SLOT(OnSpinPageCopiesChanged(int)));
        connect(ui->cbResolutions, SIGNAL(activated(int)), this, SLOT(OnComboResolutionActivated(int)));
        // `clicked` rather than `toggled`, so that ParamsToUI and showOrientation can set the
        // radio buttons without turning the paper.
        connect(ui->radioAlbum, SIGNAL(clicked(bool)), this, SLOT(OnAlbumRadioToggled(bool)));
        connect(ui->radioPortrait, SIGNAL(clicked(bool)), this, SLOT(OnPortraitRadioToggled(bool)));
        connect(ui->btnSetup, SIGNAL(clicked()), this, SLOT(OnPageSetupClicked()));
        connect(ui->btnMargins, SIGNAL(clicked()), this, SLOT(OnMarginsResetClicked()));
        // valueChanged also fires for setValue in code. Functions that write these boxes block the
        // signals or count on the handlers finding the record's own value.
        connect(ui->spinBoxScale, SIGNAL(valueChanged(double)), this, SLOT(OnSpinBoxScaleChanged(double)));
        connect(ui->spinBoxWidth, SIGNAL(valueChanged(double)), this, SLOT(OnSpinBoxWidthChanged(double)));
        connect(ui->spinBoxHeight, SIGNAL(valueChanged(double)), this, SLOT(OnSpinBoxHeightChanged(double)));
        connect(ui->spinCopies, SIGNAL(valueChanged(int)), this, SLOT(OnSpinBoxCopiesChanged(int)));
        connect(ui->spinHor, SIGNAL(valueChanged(int)), this, SLOT(OnSpinBoxHorChanged(int)));
        connect(ui->spinVert, SIGNAL(valueChanged(int)), this, SLOT(OnSpinBoxVertChanged(int)));
        connect(ui->spinSpace, SIGNAL(valueChanged(double)), this, SLOT(OnSpinBoxSpaceChanged(double)));
        connect(ui->comboSizeUnits, SIGNAL(activated(int)), this, SLOT(OnComboSizeUnitsActivated(int)));
        connect(ui->checkFit, SIGNAL(stateChanged(int)), this, SLOT(OnFitChecked(int)));
        connect(ui->tabPrintMode, SIGNAL(currentChanged(int)), this, SLOT(OnTabChanged(int)));
        connect(ui->spinBoxPosterPages, SIGNAL(valueChanged(int)), this, SLOT(OnPosterPagesChanged(int)));
        // Shares the handler with checkFit; SetUiMode keeps the two boxes alike with their signals
        // blocked.
        connect(ui->checkAllocate, SIGNAL(stateChanged(int)), this, SLOT(OnFitChecked(int)));
        connect(ui->spinBoxGlue, SIGNAL(valueChanged(double)), this, SLOT(OnPosterGlueChanged(double)));
        connect(ui->checkGlue, SIGNAL(stateChanged(int)), this, SLOT(OnGlueChecked(int)));
        connect(ui->checkFrame, SIGNAL(stateChanged(int)), this, SLOT(OnFrameChecked(int)));
        connect(ui->checkPageNumbers, SIGNAL(stateChanged(int)), this, SLOT(OnPageNumbersChecked(int)));
        connect(ui->checkCutLines, SIGNAL(stateChanged(int)), this, SLOT(OnCutLinesChecked(int)));
        // Follows the box directly, so the frame's settings are enabled even before OnFrameChecked
        // has refreshed the form.
        connect(ui->checkFrame, SIGNAL(toggled(bool)), ui->printFrameParams, SLOT(setEnabled(bool)));
        connect(ui->colFrame, SIGNAL(colorChanged(Ombri::DataStorage::ColorExchange)), this,
                SLOT(OnFrameColorChanged(Ombri::DataStorage::ColorExchange)));
        connect(ui->spinFrame, SIGNAL(valueChanged(double)), this, SLOT(OnFrameSizeChanged(double)));

        QToolButton* anchors[9] = {ui->btnMove_1, ui->btnMove_2, ui->btnMove_3, ui->btnMove_4, ui->btnMove_5,
                                   ui->btnMove_6, ui->btnMove_7, ui->btnMove_8, ui->btnMove_9};
        // Buttons 1 to 9 take consecutive placement values from TopLeft on. SetUiMode indexes the
        // same order, so the array and the enumeration must stay in step.
        for (int i = 0; i < 9; ++i)
            anchors[i]->setProperty("mode", int(tPrintParams::TopLeft) + i);
        for (QToolButton* b : anchors)
            connect(b, SIGNAL(clicked(bool)), this, SLOT(on_btnMove_clicked()));
        // Connected inside the one-time block; repeating it on a later call would make the
        // handlers run twice for one signal.
        connect(&placementTool, SIGNAL(UserMove(const DPoint&)), this, SLOT(OnUserMove(const DPoint&)));
        connect(&placementTool, SIGNAL(ScaleChanged(double)), this, SLOT(OnScaleChanged(double)));
        connect(&placementTool, SIGNAL(PageChanged(const IRect&)), this, SLOT(OnPageChanged(const IRect&)));
        connect(ui->colBg, SIGNAL(colorChanged(Ombri::DataStorage::ColorExchange)), this,
                SLOT(OnBgColorChanged(Ombri::DataStorage::ColorExchange)));

        if (AppVars::usingOmbriStyle)
            for (int i = 0; i < 9; ++i) {
                // The icon files count from 1, the array from 0.
                const QByteArray name = "png/arrow_" + QByteArray::number(i + 1);
                Style::setStyleIcon(anchors[i], name.constData(), Style::ombriShapeNone, QSize(-1, -1));
            }
    }
    if (!panel)
        return nullptr;
    // Without a printer there is nothing to set or print, but the panel is still returned and
    // filled from the record.
    if (!printer) {
        ui->paramsWidget->setEnabled(false);
        ui->btnPrint->setEnabled(false);
    }
    // On a repeated call this is what makes the kept form show changes made to the record
    // meanwhile.
    ParamsToUI();
    return panel.data();
}

void PrintFilterCore::Retranslate()
{
    if (!panel)
        return;
    // The position is kept rather than the text, since the refill replaces the texts with those of
    // the new language.
    const int index = ui->comboSizeUnits->currentIndex();
    ui->retranslateUi(panel.data());
    {
        const QSignalBlocker block(ui->comboSizeUnits);
        fillUnits(ui->comboSizeUnits);
        ui->comboSizeUnits->setCurrentIndex(index);
    }
    // The suffixes in the length boxes are translated inside SetUnits, so it has to run again
    // after a change of language.
    SetUnits(unitType(ui->comboSizeUnits->itemData(ui->comboSizeUnits->currentIndex()).toInt()));
}

} // namespace Ombri
