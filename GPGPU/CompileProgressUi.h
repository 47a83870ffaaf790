#pragma once
// The modal dialog shown while programs compile in the background: a progress
// bar and a Cancel button that asks first. The dialog ends only when the
// compile thread has finished (accepted, or rejected after a cancel); Escape
// and closing the window ask the same question as Cancel, so the GPU state is
// never released under a running compilation.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace Ombri {
namespace DataStorage {
class ProgressData;
}
} // namespace Ombri

class Ui_compileprogressuiClass {
public:
    QWidget* verticalLayoutWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ombri {
namespace GPGPU {

class compileprogressui : public QDialog {
    Q_OBJECT

public:
    explicit compileprogressui(QWidget* parent = nullptr);
    ~compileprogressui() override;

    void setProgressData(DataStorage::ProgressData* progress);
    const Ui_compileprogressuiClass& ui() const { return *m_ui; }

signals:
    void processStarted();

public slots:
    void processFinished();
    void updateProgress();
    void setCancel();
    // Escape lands here: before the thread has finished it only asks.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui_compileprogressuiClass* m_ui;
    bool m_shown = false;
    bool m_finished = false;
    bool m_asking = false;
    DataStorage::ProgressData* m_progress = nullptr;
};

} // namespace GPGPU
} // namespace Ombri
