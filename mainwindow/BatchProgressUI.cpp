/*
 * Shows the progress of a batch run and passes the user's cancel to it. The owner attaches the run
 * with setBatchThread, and the first show resets the progress, starts a polling timer and emits
 * processStarted. A cancel only raises a flag and leaves the dialog open; processFinished closes
 * it once the run has ended. The finishing flag tells a close that belongs to the end of the run
 * from one that the user asks for.
 */
#include "mainwindow/BatchProgressUI.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "datastorage/core/ProgressData.h"
#include "gui/StandardDialogs.h"
#include "mainwindow/BatchForms_p.h"
#include "mainwindow/BatchThread.h"
#include "style/StyleIcons.h"

namespace {

QString progressUiText(const char* text)
{
    return QCoreApplication::translate("BatchProgressUIClass", text);
}

} // namespace

// The bar's range of 0 to 10000 must equal the displayRange that setProgressData gives the
// progress object.
BatchProgressUI::BatchProgressUI(QWidget* parent)
    : QDialog(parent, DefaultDialogFlags()), ui(std::make_unique<Ui_BatchProgressUIClass>())
{
    ui->setupUi(this);
    timer.setInterval(50);
    timer.setSingleShot(false);
    ui->progressBar->setRange(0, 10000);
    ui->progressBar->setValue(0);
    ui->labelIcon->setPixmap(Ombri::Style::getAppIconPixmap(64, true));
    ui->labelText1->setText(progressUiText(QT_TRANSLATE_NOOP("BatchProgressUIClass", "Preparing...")));
    ui->labelText2->clear();
    ui->labelText3->clear();
    connect(&timer, &QTimer::timeout, this, &BatchProgressUI::updateProgress);
    connect(ui->btnCancel, &QPushButton::clicked, this, &BatchProgressUI::setCancel);
    // The default button is No, so a stray Enter does not cancel the run.
    confirmCancel = [](QWidget* parentWidget) {
        return QMessageBox::question(parentWidget, progressUiText(QT_TRANSLATE_NOOP("BatchProgressUIClass", "Warning")), progressUiText(QT_TRANSLATE_NOOP("BatchProgressUIClass", "Process will be canceled, you are assured ?")),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
}

BatchProgressUI::~BatchProgressUI() = default;

void BatchProgressUI::setBatchThread(Ombri::BatchThread* thread)
{
    batch = thread;
    setProgressData(thread ? &thread->progress : nullptr);
}

// Also sets the scale in which the progress object reports. The lock is needed because a worker
// may use the same object.
void BatchProgressUI::setProgressData(Ombri::DataStorage::ProgressData* p)
{
    progress = p;
    if (!progress) {
        ui->progressBar->setValue(0);
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(progress->mutex);
        progress->displayRange = 10000;
        progress->displayMin = 0;
    }
    showBar();
}

void BatchProgressUI::showBar()
{
    if (progress)
        ui->progressBar->setValue(progress->displayValue());
}

// The user's cancel, not the progress flag: a failing GPU route raises that
// flag for a moment, and the bar must go on and Cancel still ask.
bool BatchProgressUI::cancelSet() const
{
    if (batch)
        return batch->userCanceled();
    return progress && progress->cancel.load();
}

// A dialog can be shown more than once, for example after being hidden; wasShown makes sure that
// the run is started only once.
void BatchProgressUI::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Ombri::GUI::fixWindowFlags(this);
    if (wasShown)
        return;
    wasShown = true;
    // The reset must come before processStarted, or it could wipe out progress that the worker has
    // already made.
    if (progress && !progress->plainMode)
        progress->reset();
    showBar();
    timer.start();
    emit processStarted();
}

void BatchProgressUI::updateProgress()
{
    // After a cancel the bar stays where it is and polling ends.
    if (!progress || cancelSet()) {
        timer.stop();
        return;
    }
    showBar();
}

void BatchProgressUI::setLabelText(int num, QString text)
{
    switch (num) {
    case 1:
        ui->labelText1->setText(text);
        break;
    case 2:
        ui->labelText2->setText(text);
        break;
    case 3:
        // Shortens the middle of a long path: 20 characters, three dots and the last 37 make 60,
        // so the start and the file name stay readable.
        if (text.size() >= 61)
            text = QStringLiteral("%1...%2").arg(text.left(20), text.right(37));
        ui->labelText3->setText(text);
        break;
    default:
        break;
    }
}

// Without a progress object there is no run to wait for, and the dialog closes at once. Otherwise
// it asks, raises the flag and stays open until processFinished.
void BatchProgressUI::setCancel()
{
    if (!progress) {
        timer.stop();
        finishing = true;
        reject();
        return;
    }
    // A cancel that is already under way is not asked about again.
    if (cancelSet())
        return;
    if (!confirmCancel || !confirmCancel(this))
        return;
    // The run may have ended while the question was open.
    if (cancelSet())
        return;
    ui->btnCancel->setEnabled(false);
    timer.stop();
    if (batch)
        batch->setCancel();
    else
        progress->cancel.store(true);
    ui->labelText1->setText(progressUiText(QT_TRANSLATE_NOOP("BatchProgressUIClass", "Process is canceled, wait for end...")));
    ui->labelText2->clear();
    ui->labelText3->clear();
}

// Accepts after a run that was not canceled, even if single files failed; those are reported
// through the thread's errorMessage. finishing must be set before the dialog closes, so that
// closeEvent lets it through.
void BatchProgressUI::processFinished()
{
    timer.stop();
    finishing = true;
    if (!progress || cancelSet())
        reject();
    else
        accept();
}

// Escape is swallowed here because QDialog would otherwise reject the dialog while the thread
// works.
void BatchProgressUI::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BatchProgressUI::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void BatchProgressUI::closeEvent(QCloseEvent* e)
{
    // Closing while the run goes on would let the owner destroy a running
    // thread: a close request asks as the Cancel button does.
    if (!finishing) {
        e->ignore();
        setCancel();
        return;
    }
    QDialog::closeEvent(e);
}
