#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include <memory>

class QAbstractButton;
class Ui_WarningDlgClass;

// A modal question box: a centred message, a line and a row of standard
// buttons; the clicked button's standard value is the result. GUI thread only.
class WarningDlg : public QDialog {
    Q_OBJECT
public:
    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // Asks a yes-or-no question: QDialogButtonBox::Yes, No, or 0 when the box
    // was closed with Escape (which callers treat as No).
    static int MsgBox(QWidget* parent, const QString& message, const QString& title);

    // The buttons MsgBox shows: Yes and No.
    static const QDialogButtonBox::StandardButtons buttonSet1;

private slots:
    void clickedButton(QAbstractButton* button);

private:
    std::unique_ptr<Ui_WarningDlgClass> m_ui;
};
