/*
 * Keeps a spin box and a slider on one integer and separates moving from committing. Each child's
 * valueChanged() sets the other, and slider moves also reach sliderValueChanged(), which announces
 * them and may start a commit. Finished editing, the slider's calculateNowSignal() and the commit
 * timer all lead to ParamBoxEndEditing(), which rounds the value and reports it through this
 * class's own calculateNowSignal(). m_committed holds the value last committed or loaded, and an
 * equal value is not reported again.
 */
#include "gui/OmbriParam.h"

#include <QCursor>
#include <climits>
#include <QSignalBlocker>

#include "gui/OmbriParamForm_p.h"

namespace Ombri {
namespace GUI {

void ParamSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    emit stepped();
}

} // namespace GUI
} // namespace Ombri

void Ui_OmbriParamClass::setupUi(QFrame* frame)
{
    if (frame->objectName().isEmpty())
        frame->setObjectName(QStringLiteral("OmbriParamClass"));
    frame->resize(248, 43);
    vboxLayout = new QVBoxLayout(frame);
    vboxLayout->setSpacing(3);
    vboxLayout->setContentsMargins(0, 0, 0, 0);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    hboxLayout = new QHBoxLayout();
    hboxLayout->setSpacing(0);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred));
    hboxLayout->addWidget(label);
    labelSuffix = new QLabel(frame);
    labelSuffix->setObjectName(QStringLiteral("labelSuffix"));
    labelSuffix->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    hboxLayout->addWidget(labelSuffix);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Left margin 4; -1 keeps the style's default on the other sides.
    horizontalLayout->setContentsMargins(4, -1, -1, -1);
    ParamBox = new Ombri::GUI::ParamSpinBox(frame);
    ParamBox->setObjectName(QStringLiteral("ParamBox"));
    ParamBox->setMinimumWidth(54);
    horizontalLayout->addWidget(ParamBox);
    hboxLayout->addLayout(horizontalLayout);
    vboxLayout->addLayout(hboxLayout);
    ParamSlider = new OmbriSlider(frame);
    ParamSlider->setObjectName(QStringLiteral("ParamSlider"));
    ParamSlider->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    ParamSlider->setFocusPolicy(Qt::NoFocus);
    ParamSlider->setOrientation(Qt::Horizontal);
    vboxLayout->addWidget(ParamSlider);
    label->setBuddy(ParamBox);
    retranslateUi(frame);
}

void Ui_OmbriParamClass::retranslateUi(QFrame*)
{
    label->setText(QStringLiteral("TextLabel"));
    labelSuffix->setText(QStringLiteral(", %"));
}

OmbriParam::OmbriParam(QWidget* parent) : QFrame(parent), m_ui(new Ui_OmbriParamClass)
{
    m_ui->setupUi(this);
    m_ui->labelSuffix->setText(QString());
    m_step = m_ui->ParamSlider->singleStep();
    m_committed = m_ui->ParamSlider->value();
    m_commitTimer.setParent(this);
    m_commitTimer.setObjectName(QStringLiteral("commitTimer"));
    m_commitTimer.setSingleShot(true);
    // With interval 0 a slider move starts no commit until setRepeatTime() sets another delay.
    m_commitTimer.setInterval(0);

    connect(m_ui->ParamBox, SIGNAL(valueChanged(int)), m_ui->ParamSlider, SLOT(setValue(int)));
    // The two links do not loop, as setting a value already held emits nothing. This one is made
    // before the link to sliderValueChanged(), and slots run in that order, so an immediate commit
    // reads the new value from the box.
    connect(m_ui->ParamSlider, SIGNAL(valueChanged(int)), m_ui->ParamBox, SLOT(setValue(int)));
    connect(m_ui->ParamBox, SIGNAL(editingFinished()), this, SLOT(ParamBoxEndEditing()), Qt::DirectConnection);
    connect(m_ui->ParamSlider, SIGNAL(calculateNowSignal()), this, SLOT(ParamBoxEndEditing()));
    connect(m_ui->ParamSlider, SIGNAL(valueChanged(int)), this, SLOT(sliderValueChanged(int)));
    connect(&m_commitTimer, SIGNAL(timeout()), this, SLOT(ParamBoxEndEditing()));
    connect(m_ui->ParamBox, SIGNAL(stepped()), m_ui->ParamSlider, SLOT(delayCommit()));
}

// Defined here, where Ui_OmbriParamClass is complete, as unique_ptr needs to delete it.
OmbriParam::~OmbriParam() = default;

void OmbriParam::setText(const QString& text)
{
    m_ui->label->setText(text);
}

void OmbriParam::setRange(int min, int max, double dmin, double dmax)
{
    const int p = m_ui->ParamSlider->value();
    // Clamping the value to the new range is no change of the user's: neither
    // the children's signals nor a pending commit may report it.
    m_commitTimer.stop();
    {
        const QSignalBlocker boxBlock(m_ui->ParamBox);
        const QSignalBlocker sliderBlock(m_ui->ParamSlider);
        m_ui->ParamBox->setRange(min, max);
        m_ui->ParamSlider->setRange(min, max);
    }
    // The slider has already clamped itself, so this brings the box in line. With min above max
    // the upper bound becomes min, as in Qt's setRange().
    setIntValue(qBound(min, p, qMax(min, max)));
    // One below the minimum is a value the box cannot hold: for 0 to 100 the mark is -1, so even
    // an unmoved value counts as changed.
    m_committed = qint64(min) - 1;
    if (dmin != 0.0 || dmax != 0.0) {
        m_ui->ParamSlider->doubleMin = dmin;
        m_ui->ParamSlider->doubleMax = dmax;
        m_committed = qint64(min) - 1;
    }
}

void OmbriParam::setRepeatTime(int ms)
{
    m_commitTimer.setInterval(ms);
}

int OmbriParam::intValue() const
{
    return m_ui->ParamSlider->value();
}

double OmbriParam::doubleValue() const
{
    return m_ui->ParamSlider->doubleValue();
}

Ombri::GUI::SkinnedSlider* OmbriParam::sliderBox() const
{
    return m_ui->ParamSlider;
}

void OmbriParam::setIntValue(int value)
{
    int v = qMin(value, m_ui->ParamSlider->maximum());
    v = qMax(v, m_ui->ParamSlider->minimum());
    {
        // Unblocked, the box would move the slider, which would pass for a user's move and could
        // start a commit.
        const QSignalBlocker block(m_ui->ParamBox);
        m_ui->ParamBox->setValue(v);
    }
    if (m_ui->ParamSlider->value() == v)
        return;
    {
        const QSignalBlocker block(m_ui->ParamSlider);
        m_ui->ParamSlider->setValue(v);
    }
    // The loaded value counts as committed, so a commit timer still running finds no difference.
    m_committed = v;
    if (!signalsBlocked())
        emit sliderChanged(v);
}

void OmbriParam::setDoubleValue(double value)
{
    setIntValue(m_ui->ParamSlider->convertDoubleToInt(value));
}

// The current value stays as it is until the next commit. A step of 0 or less turns the rounding
// off.
void OmbriParam::setSteps(int step)
{
    m_step = step;
    m_ui->ParamBox->setSingleStep(step);
    m_ui->ParamSlider->setSingleStep(step);
}

void OmbriParam::ParamBoxEndEditing()
{
    int v = m_ui->ParamBox->value();
    if (v == m_committed)
        return;
    // Multiples of the step count from 0, in single precision with Qt's
    // rounding (halves upwards).
    if (m_step > 0) {
        // With step 5, 12 gives 2.4, then 2 and 10; 13 gives 2.6, then 3 and 15.
        const float q = float(v) / float(m_step);
        // qRound() returns an int, so a larger quotient is capped first: INT_MAX with step 1
        // becomes 2147483648 in single precision. The product is taken in 64 bits and capped
        // again.
        const qint64 r = q >= 2147483648.0f ? INT_MAX : (q < -2147483648.0f ? INT_MIN : qRound(q));
        v = int(qBound<qint64>(INT_MIN, r * m_step, INT_MAX));
    }
    // Set before the slider moves: with a repeat time of 1 that move calls this method again, and
    // the nested call must find the value committed, or the change would be reported twice.
    m_committed = v;
    m_ui->ParamSlider->setValue(v);
    calculateNowSignal();
}

void OmbriParam::calculateNowSignal()
{
    // Moving the slider to the rounded value may have restarted the timer; this commit already
    // covers it.
    m_commitTimer.stop();
    if (!isEnabled() || signalsBlocked())
        return;
    // Both values are read before the first signal, so the three signals agree even if a slot
    // changes the control.
    const double d = m_ui->ParamSlider->doubleValue();
    const int n = m_ui->ParamSlider->value();
    emit valueChanged(d);
    emit valueChanged(n);
    emit valueChanged(QString::number(n));
}

void OmbriParam::sliderValueChanged(int value)
{
    if (!isEnabled() || signalsBlocked())
        return;
    emit sliderChanged(value);
    // A change under the mouse pointer moves the focus to the box and selects its text, so that
    // typing replaces the number.
    if (isVisible() && !m_ui->ParamBox->hasFocus()) {
        const QPoint local = m_ui->ParamSlider->mapFromGlobal(QCursor::pos());
        if (m_ui->ParamSlider->rect().contains(local)) {
            m_ui->ParamBox->setFocus(Qt::OtherFocusReason);
            m_ui->ParamBox->selectAll();
        }
    }
    const int r = m_commitTimer.interval();
    // Each move restarts the delay, so a run of quick moves ends in one commit.
    if (r >= 2)
        m_commitTimer.start();
    else if (r == 1)
        ParamBoxEndEditing();
}
