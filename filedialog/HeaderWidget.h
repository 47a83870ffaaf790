#pragma once
// The bar above the file dialog's thumbnail view in which the user chooses the
// thumbnail size: the number, a minus button, a slider and a plus button,
// right-aligned. The slider's changes reach OnSliderChanged and valueChanged
// one pass of the event loop later (queued connections).

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QToolButton;

namespace Ombri {
namespace Document {
namespace FileFormat {

// The header's widgets, built by setupUi.
class Ui_HeaderWidgetClass {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* spacer = nullptr;
    QLabel* label = nullptr;
    QToolButton* buttonMinus = nullptr;
    QSlider* slider = nullptr;
    QToolButton* buttonPlus = nullptr;

    void setupUi(QWidget* widget);
};

class HeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit HeaderWidget(QWidget* parent = nullptr);
    ~HeaderWidget() override;

    // Ignored when maximum < minimum; otherwise the slider's range becomes
    // max(minimum, 0) .. min(maximum, 1000) and the value is clamped into it.
    void SetRange(int minimum, int maximum);
    // The slider's current value (not the stored one).
    int GetValue() const;
    // Shows the stored value on the slider and the label.
    void Update();

    // For tests: the form's widgets.
    const Ui_HeaderWidgetClass& form() const { return *m_ui; }

public slots:
    // Clamped into the slider's range.
    void SetValue(int value);
    void OnSliderChanged(int value);
    void OnPlus(bool checked);
    void OnMinus(bool checked);

signals:
    void valueChanged(int value);

private:
    int m_value = 96;
    std::unique_ptr<Ui_HeaderWidgetClass> m_ui;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
