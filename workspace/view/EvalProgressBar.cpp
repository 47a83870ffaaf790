/*
 * Shows the progress of a job by polling a shared progress object, and passes button clicks on as
 * signals without acting on the job itself. The constructor builds the form and gives the progress
 * object the bar's scale. Polling is tied to visibility: showEvent starts the timer, timerEvent
 * refreshes the bar and hideEvent ends it, with m_timer at -1 while no timer runs.
 */
#include "workspace/view/EvalProgressBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

#include "datastorage/core/ProgressData.h"

namespace Ombri {
namespace Document {

void Ui_EvalProgressBar::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("EvalProgressBar"));
    widget->resize(395, 46);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(1, 1, 1, 1);
    progressBar = new QProgressBar(widget);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimum(0);
    progressBar->setMaximum(1000);
    progressBar->setTextVisible(false);
    horizontalLayout->addWidget(progressBar);
    buttonCommit = new QPushButton(widget);
    buttonCommit->setObjectName(QStringLiteral("buttonCommit"));
    buttonCommit->setFocusPolicy(Qt::NoFocus);
    buttonCommit->setText(QStringLiteral("Commit"));
    horizontalLayout->addWidget(buttonCommit);
    buttonCancel = new QPushButton(widget);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setFocusPolicy(Qt::NoFocus);
    buttonCancel->setText(QStringLiteral("Cancel"));
    horizontalLayout->addWidget(buttonCancel);
    QMetaObject::connectSlotsByName(widget);
}

// The progress object is not owned and must stay valid while the bar can still poll it. It may be
// null; the bar then stays at 0 and starts no timer.
EvalProgressBar::EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_form(std::make_unique<Ui_EvalProgressBar>())
{
    m_form->setupUi(this);
    m_form->buttonCommit->hide();
    retranslateUi();
    // An explicit hide keeps the bar from appearing together with its parent, so the owner has to
    // show it.
    hide();
    setCursor(Qt::ArrowCursor);
    // A child widget paints no background by default, and the parent's content would show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_form->progressBar->setValue(0);
    if (m_progress) {
        // Takes the mutex that displayValue reads under. The scale passed is minimum 0 and range
        // 1000, and showValue puts the result into the bar without converting it.
        std::lock_guard<std::recursive_mutex> lock(m_progress->mutex);
        m_progress->displayMin = m_form->progressBar->minimum();
        m_progress->displayRange = m_form->progressBar->maximum() - m_form->progressBar->minimum();
    }
    connect(m_form->buttonCancel, &QPushButton::clicked, this, &EvalProgressBar::Canceled);
    connect(m_form->buttonCommit, &QPushButton::clicked, this, &EvalProgressBar::Commited);
}

EvalProgressBar::~EvalProgressBar() = default;

void EvalProgressBar::setButtonRole(ButtonRole role)
{
    if (role == m_role)
        return;
    m_role = role;
    m_form->buttonCancel->setVisible(role == CancelButton || role == StopButton);
    retranslateUi();
}

void EvalProgressBar::retranslateUi()
{
    m_form->buttonCancel->setText(
        m_role == StopButton     ? QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button")
        : m_role == CancelButton ? QCoreApplication::translate("EvalProgressBar", "Cancel", "progress bar button")
                                 : QStringLiteral("???"));
    m_form->buttonCommit->setText(QCoreApplication::translate("EvalProgressBar", "Stop", "progress bar button"));
}

void EvalProgressBar::buttonClick()
{
    if (m_role == CancelButton)
        emit Canceled();
    else if (m_role == StopButton)
        emit Commited();
}

void EvalProgressBar::showValue()
{
    // displayValue reads under the progress object's mutex; the bar is set after.
    const int value = m_progress ? m_progress->displayValue() : 0;
    m_form->progressBar->setValue(value);
}

void EvalProgressBar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The check prevents a second timer, whose id would overwrite the first and leave that one
    // running. The value is shown at once because the first tick comes only after about 50 ms.
    if (m_timer == -1 && m_progress) {
        showValue();
        m_timer = startTimer(50, Qt::CoarseTimer);
    }
}

void EvalProgressBar::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (m_timer != -1) {
        killTimer(m_timer);
        // Back to -1, so the next showEvent starts a new timer.
        m_timer = -1;
    }
}

void EvalProgressBar::timerEvent(QTimerEvent* e)
{
    // Timers other than the bar's own go to the base class.
    if (e->timerId() == m_timer)
        showValue();
    else
        QWidget::timerEvent(e);
}

} // namespace Document
} // namespace Ombri
