/*
 * Builds the widget trees of the batch settings dialog and the batch progress dialog, and sets
 * their translated texts. Each setupUi creates the widgets as children of the dialog, places them
 * in nested layouts and finishes with retranslateUi, which needs the widgets to exist. The dialog
 * classes then reach the widgets through the struct's pointers. Nothing here reacts to input or
 * connects signals.
 */
#include "mainwindow/BatchForms_p.h"

#include <QCoreApplication>
#include <QSpacerItem>

namespace {

// Creates a widget as a child of the parent, which then owns and deletes it. The object name makes
// it findable with findChild and in style sheets.
template <class W>
W* makeNamed(QWidget* parent, const char* name)
{
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Must be called once per dialog, before any pointer of the struct is used. Widgets get the dialog
// as parent at creation; the inner layouts have none until addLayout hands them to the outer
// layout.
void Ui_BatchUIClass::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("BatchUIClass"));
    dialog->resize(450, 194);
    dialog->setMinimumWidth(450);
    // Passing the dialog installs this as its top layout. Its own margins are 0 so that the
    // separator line runs from edge to edge; the inner layouts bring their own margins.
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(4);
    gridLayout->setContentsMargins(9, 9, 9, 4);

    labelSource = makeNamed<QLabel>(dialog, "labelSource");
    editSource = makeNamed<QLineEdit>(dialog, "editSource");
    btnSource = makeNamed<QToolButton>(dialog, "btnSource");
    // NoFocus takes the widget out of the Tab chain and keeps a click from moving the focus away
    // from the edit field.
    btnSource->setFocusPolicy(Qt::NoFocus);
    labelTarget = makeNamed<QLabel>(dialog, "labelTarget");
    editTarget = makeNamed<QLineEdit>(dialog, "editTarget");
    btnTarget = makeNamed<QToolButton>(dialog, "btnTarget");
    btnTarget->setFocusPolicy(Qt::NoFocus);
    checkScan = makeNamed<QCheckBox>(dialog, "checkScan");
    checkScan->setFocusPolicy(Qt::NoFocus);
    labelPreset = makeNamed<QLabel>(dialog, "labelPreset");
    comboPreset = makeNamed<QComboBox>(dialog, "comboPreset");
    comboPreset->setFocusPolicy(Qt::NoFocus);
    labelSaveAs = makeNamed<QLabel>(dialog, "labelSaveAs");
    comboSaveAs = makeNamed<QComboBox>(dialog, "comboSaveAs");
    comboSaveAs->setFocusPolicy(Qt::NoFocus);
    labelFilename = makeNamed<QLabel>(dialog, "labelFilename");
    cbTrgName = makeNamed<QComboBox>(dialog, "cbTrgName");
    // Three empty rows are created here because retranslateUi sets their texts by index, and
    // setItemText does nothing for a row that does not exist.
    cbTrgName->addItems({QString(), QString(), QString()});
    editTrgName = makeNamed<QLineEdit>(dialog, "editTrgName");

    gridLayout->addWidget(labelSource, 0, 0);
    // The grid has four columns: label in 0, field across 1 and 2, button in 3. Rows without a
    // button stretch their field across 1 to 3, and the file name row splits that space into a
    // combo box in 1 and an edit field across 2 and 3.
    gridLayout->addWidget(editSource, 0, 1, 1, 2);
    gridLayout->addWidget(btnSource, 0, 3);
    gridLayout->addWidget(labelTarget, 1, 0);
    gridLayout->addWidget(editTarget, 1, 1, 1, 2);
    gridLayout->addWidget(btnTarget, 1, 3);
    gridLayout->addWidget(checkScan, 2, 0, 1, 3);
    gridLayout->addWidget(labelPreset, 3, 0);
    gridLayout->addWidget(comboPreset, 3, 1, 1, 3);
    gridLayout->addWidget(labelSaveAs, 4, 0);
    gridLayout->addWidget(comboSaveAs, 4, 1, 1, 3);
    gridLayout->addWidget(labelFilename, 5, 0);
    gridLayout->addWidget(cbTrgName, 5, 1);
    gridLayout->addWidget(editTrgName, 5, 2, 1, 2);
    verticalLayout_2->addLayout(gridLayout);
    // The expanding spacer takes all spare height, so the rows stay together at the top when the
    // dialog is enlarged.
    verticalLayout_2->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    line = makeNamed<QFrame>(dialog, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout_2->addWidget(line);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(4);
    hboxLayout->setContentsMargins(9, 6, 9, 9);
    // Takes the spare width and so pushes both buttons to the right edge.
    hboxLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnOk = makeNamed<QPushButton>(dialog, "btnOk");
    // The default button is the one that Enter presses in a dialog.
    btnOk->setDefault(true);
    btnOk->setFocusPolicy(Qt::NoFocus);
    btnCancel = makeNamed<QPushButton>(dialog, "btnCancel");
    btnCancel->setFocusPolicy(Qt::NoFocus);
    hboxLayout->addWidget(btnOk);
    hboxLayout->addWidget(btnCancel);
    verticalLayout_2->addLayout(hboxLayout);

    // Each call puts its second widget directly after its first, so the calls must stay in chain
    // order. Widgets set to NoFocus keep their place in the chain but Tab passes over them.
    QWidget::setTabOrder(editTarget, checkScan);
    QWidget::setTabOrder(checkScan, editSource);
    QWidget::setTabOrder(editSource, comboPreset);
    QWidget::setTabOrder(comboPreset, comboSaveAs);
    QWidget::setTabOrder(comboSaveAs, btnOk);
    QWidget::setTabOrder(btnOk, btnCancel);

    retranslateUi(dialog);
}

// Sets texts only and creates nothing, so it can run again after a language change without losing
// what the user entered.
void Ui_BatchUIClass::retranslateUi(QDialog* dialog)
{
    // The lookup happens at run time through a variable, which the translation tools cannot
    // follow. QT_TRANSLATE_NOOP therefore marks each literal for extraction, and its context must
    // equal the one used here.
    auto text = [](const char* text) { return QCoreApplication::translate("BatchUIClass", text); };
    dialog->setWindowTitle(text(QT_TRANSLATE_NOOP("BatchUIClass", "Batch processing")));
    labelSource->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Source Folder")));
    btnSource->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "...")));
    labelTarget->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Target Folder")));
    btnTarget->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "...")));
    checkScan->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Recursive scanning of folders")));
    labelPreset->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Preset")));
    labelSaveAs->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Save As")));
    labelFilename->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Target Filename")));
    // The row numbers must match the order of the three entries added in setupUi.
    cbTrgName->setItemText(0, text(QT_TRANSLATE_NOOP("BatchUIClass", "Original filename")));
    cbTrgName->setItemText(1, text(QT_TRANSLATE_NOOP("BatchUIClass", "Add suffix")));
    cbTrgName->setItemText(2, text(QT_TRANSLATE_NOOP("BatchUIClass", "New name (with numbering)")));
    btnOk->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Start")));
    btnCancel->setText(text(QT_TRANSLATE_NOOP("BatchUIClass", "Cancel")));
}

// Lays out the icon on the left and, on the right, three rows: two labels, one label, then the bar
// with its button.
void Ui_BatchProgressUIClass::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("BatchProgressUIClass"));
    dialog->resize(450, 86);
    horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(6);
    labelIcon = makeNamed<QLabel>(dialog, "labelIcon");
    // The minimum size reserves the icon's space even while no pixmap is set, so the rows do not
    // shift.
    labelIcon->setMinimumSize(64, 64);
    verticalLayout_2->addWidget(labelIcon);
    horizontalLayout->addLayout(verticalLayout_2);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    labelText1 = makeNamed<QLabel>(dialog, "labelText1");
    labelText2 = makeNamed<QLabel>(dialog, "labelText2");
    // Paths and messages are shown as they are, never as rich text.
    for (QLabel* l : {labelText1, labelText2})
        l->setTextFormat(Qt::PlainText);
    horizontalLayout_2->addWidget(labelText1);
    // The spacer keeps the first label at the left edge and the second at the right.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(labelText2);
    verticalLayout->addLayout(horizontalLayout_2);
    labelText3 = makeNamed<QLabel>(dialog, "labelText3");
    labelText3->setTextFormat(Qt::PlainText);
    verticalLayout->addWidget(labelText3);
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(6);
    progressBar = makeNamed<QProgressBar>(dialog, "progressBar");
    // The bar shows no percentage of its own; progress in words goes to the labels.
    progressBar->setTextVisible(false);
    btnCancel = makeNamed<QPushButton>(dialog, "btnCancel");
    btnCancel->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_3->addWidget(progressBar);
    horizontalLayout_3->addWidget(btnCancel);
    verticalLayout->addLayout(horizontalLayout_3);
    horizontalLayout->addLayout(verticalLayout);
    retranslateUi(dialog);
}

// The three labels get no text here, because their content changes during a run and would be
// overwritten by a second call.
void Ui_BatchProgressUIClass::retranslateUi(QDialog* dialog)
{
    auto text = [](const char* text) { return QCoreApplication::translate("BatchProgressUIClass", text); };
    dialog->setWindowTitle(text(QT_TRANSLATE_NOOP("BatchProgressUIClass", "Batch processing")));
    btnCancel->setText(text(QT_TRANSLATE_NOOP("BatchProgressUIClass", "Cancel")));
}
