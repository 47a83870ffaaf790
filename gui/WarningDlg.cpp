/*
 * Builds a small modal box from a hand-laid form and turns the clicked button into the dialog's
 * result. MsgBox() creates the dialog on the stack, fills in buttons, title and message, and
 * blocks in exec(). A click reaches clickedButton(), which ends that loop with the button's
 * standard value, and exec() hands the value back to the caller.
 */
#include "gui/WarningDlg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "style/StyleIcons.h"

// The form of WarningDlg.
class Ui_WarningDlgClass {
public:
    // These pointers own nothing: the widgets and layouts belong to the dialog through Qt's parent
    // links and are deleted with it.
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* msgLabel = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("WarningDlgClass"));
        dialog->resize(200, 100);
        dialog->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        // One column of five rows: the message between two 20 pixel spacers, the line, a 6 pixel
        // gap, the buttons, and another 6 pixel gap.
        gridLayout = new QGridLayout(dialog);
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        msgLabel = new QLabel(dialog);
        msgLabel->setObjectName(QStringLiteral("msgLabel"));
        msgLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        msgLabel->setAlignment(Qt::AlignCenter);
        msgLabel->setWordWrap(true);
        horizontalLayout->addWidget(msgLabel);
        horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 0, 0);
        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        gridLayout->addWidget(line, 1, 0);
        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        buttonBox->setMinimumSize(0, 24);
        gridLayout->addWidget(buttonBox, 3, 0);
        gridLayout->addItem(new QSpacerItem(6, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
        // Comes last because it writes to msgLabel, which must exist by then.
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("WarningDlgClass", "WarningDlg"));
        // A placeholder that MsgBox() replaces with its message.
        msgLabel->setText(QCoreApplication::translate("WarningDlgClass", "Question, Warning or Message"));
    }
};

const QDialogButtonBox::StandardButtons WarningDlg::buttonSet1 = QDialogButtonBox::Yes | QDialogButtonBox::No;

WarningDlg::WarningDlg(QWidget* parent) : QDialog(parent, DefaultDialogFlags()), m_ui(new Ui_WarningDlgClass)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->setContentsMargins(6, 0, 6, 0);
    connect(m_ui->buttonBox, SIGNAL(clicked(QAbstractButton*)), this, SLOT(clickedButton(QAbstractButton*)));
    adjustSize();
    QSize hint = sizeHint();
    // Widens a narrow box but keeps its height: a hint of 180 by 90 becomes 300 by 90. This is a
    // starting size, not a minimum.
    if (hint.width() < 300)
        hint.setWidth(300);
    resize(hint);
}

// Defined here, where Ui_WarningDlgClass is complete, because unique_ptr needs the full type to
// delete it.
WarningDlg::~WarningDlg() = default;

void WarningDlg::clickedButton(QAbstractButton* button)
{
    // The result is the button's own value, not QDialog::Accepted. No is non-zero as well, so
    // callers must compare with QDialogButtonBox::Yes instead of testing for true.
    done(m_ui->buttonBox->standardButton(button));
}

int WarningDlg::MsgBox(QWidget* parent, const QString& message, const QString& title)
{
    WarningDlg dialog(parent);
    dialog.m_ui->buttonBox->setStandardButtons(buttonSet1);
    dialog.m_ui->buttonBox->setCenterButtons(true);
    dialog.setWindowTitle(title);
    dialog.m_ui->msgLabel->setText(message);
    return dialog.exec();
}
