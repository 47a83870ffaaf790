#pragma once
// The progress dialog of a batch run: the status line, the time remaining,
// the file in work, the bar (polled from the run's progress object every
// 50 ms) and the Cancel button, which asks first. Its first show starts the
// run (processStarted); it closes only when the run has finished, so the
// thread object is never destroyed while it works: Escape and the window
// manager's close requests do not close it while the run goes on.

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ombri {
class BatchThread;
namespace DataStorage {
class ProgressData;
}
} // namespace Ombri
struct Ui_BatchProgressUIClass;

class BatchProgressUI : public QDialog {
    Q_OBJECT
public:
    explicit BatchProgressUI(QWidget* parent = nullptr);
    ~BatchProgressUI() override;

    // The run's progress object (not owned); null shows 0.
    void setProgressData(Ombri::DataStorage::ProgressData* p);
    // The run whose user cancel the dialog sets and watches (not owned);
    // without one the progress object's cancel flag stands for it.
    void setBatchThread(Ombri::BatchThread* thread);

    // Asks whether to cancel the run; true for Yes. The standard question box
    // unless replaced (tests answer it).
    std::function<bool(QWidget*)> confirmCancel;

    Ui_BatchProgressUIClass& form() { return *ui; }
    QTimer& progressTimer() { return timer; }

    bool wasShown = false;

signals:
    void processStarted();

public slots:
    void setLabelText(int num, QString text);
    void processFinished();
    void updateProgress();
    void setCancel();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool cancelSet() const;
    void showBar();

    Ombri::DataStorage::ProgressData* progress = nullptr;
    Ombri::BatchThread* batch = nullptr;
    QTimer timer;
    std::unique_ptr<Ui_BatchProgressUIClass> ui;
    bool finishing = false;
};
