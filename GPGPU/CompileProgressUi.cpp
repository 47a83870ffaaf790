/*
 * Lays out and drives the dialog that is up while a worker compiles. Its first show resets the
 * shared progress data and emits processStarted, on which the receiver starts the work;
 * updateProgress then copies the display value into the bar. While the work runs, Cancel, Escape
 * and closing the window lead to setCancel, which raises the shared cancel flag after a Yes but
 * leaves the dialog open. The worker's end must reach processFinished, which picks accept or
 * reject from that flag.
 */
#include "GPGPU/CompileProgressUi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastorage/core/ProgressData.h"
#include "style/StyleIcons.h"

void Ui_compileprogressuiClass::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("compileprogressuiClass"));
    dialog->resize(450, 71);
    dialog->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    verticalLayoutWidget = new QWidget(dialog);
    verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayoutWidget"));
    verticalLayoutWidget->setGeometry(QRect(10, 10, 440, 60));
    verticalLayout = new QVBoxLayout(verticalLayoutWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    // The margins the layout reports are kept on the left, right and bottom; just the top one is
    // forced to 0.
    int left = 0, top = 0, right = 0, bottom = 0;
    horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
    horizontalLayout->setContentsMargins(left, 0, right, bottom);
    label = new QLabel(verticalLayoutWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout->addWidget(label);
    verticalLayout->addLayout(horizontalLayout);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    progressBar = new QProgressBar(verticalLayoutWidget);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 10000);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    horizontalLayout_2->addWidget(progressBar);
    btnCancel = new QPushButton(verticalLayoutWidget);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_2->addWidget(btnCancel);
    verticalLayout->addLayout(horizontalLayout_2);
    retranslateUi(dialog);
}

void Ui_compileprogressuiClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("compileprogressuiClass", "Compilation Progress"));
    label->setText(QCoreApplication::translate("compileprogressuiClass", "Preparing for GPU acceleration..."));
    btnCancel->setText(QCoreApplication::translate("compileprogressuiClass", "Cancel"));
}

namespace Ombri {
namespace GPGPU {

compileprogressui::compileprogressui(QWidget* parent)
    : QDialog(parent, DefaultDialogFlags()), m_ui(new Ui_compileprogressuiClass)
{
    m_ui->setupUi(this);
    m_ui->progressBar->setRange(0, 10000);
    m_ui->progressBar->setValue(0);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &compileprogressui::setCancel);
}

compileprogressui::~compileprogressui()
{
    disconnect(m_ui->btnCancel, &QPushButton::clicked, this, &compileprogressui::setCancel);
    // Frees the struct of pointers alone; the widgets are children of the dialog and go with it.
    delete m_ui;
}

// The progress object is not owned and must outlive its use here. Null empties the bar and lets
// setCancel reject at once.
void compileprogressui::setProgressData(DataStorage::ProgressData* progress)
{
    m_progress = progress;
    if (m_progress) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_progress->mutex);
            // Same scale as the bar, 0 to 10000, because updateProgress hands displayValue over
            // without converting it.
            m_progress->displayMin = 0;
            m_progress->displayRange = 10000;
        }
        updateProgress();
    } else {
        m_ui->progressBar->setValue(0);
    }
}

void compileprogressui::updateProgress()
{
    if (!m_progress || m_progress->cancel.load())
        return;
    m_ui->progressBar->setValue(m_progress->displayValue());
}

void compileprogressui::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt can send further show events, for instance after the window was hidden; the work must
    // start once only.
    if (m_shown)
        return;
    // From here on reject and closeEvent ask instead of closing.
    m_shown = true;
    if (m_progress && !m_progress->plainMode) {
        // Saved around reset(), so the scale chosen in setProgressData holds whatever reset() does
        // to it.
        const int min = m_progress->displayMin, range = m_progress->displayRange;
        m_progress->reset();
        std::lock_guard<std::recursive_mutex> lock(m_progress->mutex);
        m_progress->displayMin = min;
        m_progress->displayRange = range;
    }
    updateProgress();
    // Comes last, so that the worker cannot begin before the progress data has been reset.
    emit processStarted();
}

void compileprogressui::setCancel()
{
    if (!m_progress) {
        QDialog::reject();
        return;
    }
    // The question below runs its own event loop, in which this slot can be entered again;
    // m_asking stops a second question.
    if (m_progress->cancel.load() || m_asking || m_finished)
        return;
    m_asking = true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QCoreApplication::translate("compileprogressuiClass", "Warning"),
        QCoreApplication::translate("compileprogressuiClass", "Process will be canceled, you are assured ?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    m_asking = false;
    // processFinished may have arrived while the question was open. A Yes is then too late and
    // must not mark finished work as cancelled.
    if (answer != QMessageBox::Yes || m_finished)
        return;
    m_ui->btnCancel->setEnabled(false);
    m_progress->cancel.store(true);
    m_ui->label->setText(QCoreApplication::translate("compileprogressuiClass", "Process is canceled, wait for end..."));
}

void compileprogressui::processFinished()
{
    m_finished = true;
    // The cancel flag alone chooses the result, so work that ran to its end after a confirmed
    // cancel still counts as rejected.
    if (!m_progress || m_progress->cancel.load())
        QDialog::reject();
    else
        accept();
}

void compileprogressui::reject()
{
    if (m_finished || !m_shown) {
        QDialog::reject();
        return;
    }
    setCancel();
}

void compileprogressui::closeEvent(QCloseEvent* event)
{
    if (m_finished || !m_shown) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open until processFinished, even after a Yes.
    event->ignore();
    setCancel();
}

} // namespace GPGPU
} // namespace Ombri
