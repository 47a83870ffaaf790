/*
 * Builds a row with a number, two step buttons and a slider, and keeps one stored value behind
 * them. SetValue and the two button slots clamp the new number, store it and let Update write it
 * to slider and label. A drag goes the other way: the slider moves first, and OnSliderChanged then
 * brings the store and the label after it. SetRange must come before SetValue when a wider range
 * is wanted, because a value is clamped into the range in force.
 */
#include "filedialog/HeaderWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

#include "style/StyleConstants.h"
#include "style/StyleIcons.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

void Ui_HeaderWidgetClass::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("HeaderWidgetClass"));
    widget->resize(428, 24);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
    widget->setMaximumSize(QSize(16777215, 181));
    widget->setWindowTitle(QStringLiteral("HeaderWidget"));

    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    horizontalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
    horizontalLayout->setContentsMargins(4, 0, 4, 0);

    spacer = new QSpacerItem(140, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(spacer);

    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    QFont font(QStringLiteral("MS Shell Dlg 2"), 8);
    font.setWeight(75);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    label->setFont(font);
    label->setText(QStringLiteral("TextLabel"));
    horizontalLayout->addWidget(label);

    auto makeButton = [&](const char* name, const char* text) {
        auto* button = new QToolButton(widget);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(16, 16);
        button->setFont(font);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(QLatin1String(text));
        return button;
    };
    buttonMinus = makeButton("buttonMinus", "-");
    horizontalLayout->addWidget(buttonMinus);

    slider = new QSlider(widget);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    slider->setMinimumSize(QSize(150, 0));
    slider->setFocusPolicy(Qt::NoFocus);
    // Qt raises the slider from 0 to 96 here, the number m_value starts with, so both agree before
    // anything is connected.
    slider->setRange(96, 256);
    slider->setSingleStep(1);
    slider->setPageStep(32);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::NoTicks);
    horizontalLayout->addWidget(slider);

    buttonPlus = makeButton("buttonPlus", "+");
    horizontalLayout->addWidget(buttonPlus);

    // Connects slots named in the on_object_signal pattern. OnPlus and its kin do not follow it,
    // so the constructor connects them by hand.
    QMetaObject::connectSlotsByName(widget);
}

HeaderWidget::HeaderWidget(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_HeaderWidgetClass>())
{
    m_ui->setupUi(this);
    Update();
    Style::setStyleIcon(m_ui->buttonPlus, "skin/palette-button-plus", Style::ombriShapeNone, QSize());
    Style::setStyleIcon(m_ui->buttonMinus, "skin/palette-button-minus", Style::ombriShapeNone, QSize());
    connect(m_ui->buttonPlus, &QToolButton::clicked, this, &HeaderWidget::OnPlus);
    connect(m_ui->buttonMinus, &QToolButton::clicked, this, &HeaderWidget::OnMinus);
    // Connected before valueChanged, so of the two queued calls this one runs first and m_value is
    // up to date when listeners hear the new number.
    connect(m_ui->slider, &QSlider::valueChanged, this, &HeaderWidget::OnSliderChanged, Qt::QueuedConnection);
    connect(m_ui->slider, &QSlider::valueChanged, this, &HeaderWidget::valueChanged, Qt::QueuedConnection);
}

HeaderWidget::~HeaderWidget() = default;

void HeaderWidget::SetRange(int minimum, int maximum)
{
    if (maximum < minimum)
        return;
    m_ui->slider->setRange(std::max(minimum, 0), std::min(maximum, 1000));
    m_value = std::clamp(m_value, m_ui->slider->minimum(), m_ui->slider->maximum());
    Update();
}

void HeaderWidget::SetValue(int value)
{
    m_value = std::clamp(value, m_ui->slider->minimum(), m_ui->slider->maximum());
    Update();
}

int HeaderWidget::GetValue() const
{
    // The slider is already at its new place while the queued OnSliderChanged has yet to correct
    // m_value.
    return m_ui->slider->value();
}

void HeaderWidget::Update()
{
    // QSlider emits valueChanged only for a different number, so writing the present one back
    // starts no further round.
    m_ui->slider->setValue(m_value);
    m_ui->label->setText(QString::number(m_value));
}

void HeaderWidget::OnSliderChanged(int value)
{
    // Update is not called here: the slider may have moved on since this call was queued and must
    // not be pulled back to an older number.
    m_value = std::clamp(value, m_ui->slider->minimum(), m_ui->slider->maximum());
    m_ui->label->setText(QString::number(m_value));
}

void HeaderWidget::OnPlus(bool)
{
    // At the top the sum is cut back: with a maximum of 256, 256 + 1 stays 256.
    m_value = std::min(m_value + m_ui->slider->singleStep(), m_ui->slider->maximum());
    Update();
}

void HeaderWidget::OnMinus(bool)
{
    m_value = std::max(m_value - m_ui->slider->singleStep(), m_ui->slider->minimum());
    Update();
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
