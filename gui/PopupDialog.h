#pragma once
// A frameless tool window that behaves like a light dialog: shown at a screen
// position, it accepts itself as soon as another window of the application
// becomes active (one opened from inside it excepted), closes on the usual
// dialog keys and reports through the signals of a dialog. GUI thread only.

#include <QWidget>

namespace Ombri {
namespace GUI {

class PopupDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDeferMs = 16;

    explicit PopupDialog(QWidget* parent);

    void ShowInPosition(const QPoint& pos);
    // Deactivation closes through a short timer, so that the click that
    // deactivated the pop-up on its opener does not open it again at once.
    void SetUseDefferedDeactivateTimer();
    // False while a deferred close is pending.
    bool CanPopup() const;

    virtual void done(int r);
    virtual void accept();
    virtual void reject();

    int result() const { return resultCode; }
    bool isClosed() const { return closed; }

signals:
    void finished(int r);
    void accepted();
    void rejected();

public slots:
    void Activate();

protected slots:
    void TryDeactivate();

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    PopupDialog* enclosingPopup() const;
    void closeNow();

    int resultCode = 0;
    bool closed = false;
    bool deferredDeactivate = false;
    int deactivateTimerId = 0;
};

} // namespace GUI
} // namespace Ombri
