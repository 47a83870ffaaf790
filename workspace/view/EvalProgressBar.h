#pragma once
// The progress bar a threaded filter places over the image window while its
// job runs: it polls the job's progress object every 50 ms while shown, and its
// main button cancels (role 1) or stops (role 2) through signals; the owner
// decides what they do.

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace Ombri {
namespace DataStorage {
class ProgressData;
}
namespace Document {

class Ui_EvalProgressBar {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* buttonCommit = nullptr;
    QPushButton* buttonCancel = nullptr;

    void setupUi(QWidget* widget);
};

class EvalProgressBar : public QWidget {
    Q_OBJECT
public:
    enum ButtonRole { NoButton = 0, CancelButton = 1, StopButton = 2 };

    EvalProgressBar(DataStorage::ProgressData* progress, QWidget* parent);
    ~EvalProgressBar() override;

    void setButtonRole(ButtonRole role);
    ButtonRole buttonRole() const { return m_role; }
    int timerId() const { return m_timer; }
    const Ui_EvalProgressBar& form() const { return *m_form; }

signals:
    void Canceled();
    void Commited();

public slots:
    void retranslateUi();
    void buttonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void showValue();

    int m_timer = -1;
    DataStorage::ProgressData* m_progress;
    std::unique_ptr<Ui_EvalProgressBar> m_form;
    ButtonRole m_role = CancelButton;
};

} // namespace Document
} // namespace Ombri
