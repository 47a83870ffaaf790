#pragma once
// An own file dialog over temporary folders: the shared store in a folder of
// the test's own, removable volumes under a temporary stand-in for "/", and a
// timer that answers the dialog's message boxes.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <memory>

#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/OmbriFileSystemModel.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"
#include "platform/RemovableMedia.h"
#include "tests/filedialog/FolderFixture.h"

namespace FileDialogTest {

using Ombri::Document::FileFormat::OmbriFileDialog;

// Answers every message box that opens with `answer` and keeps their texts.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer) : m_answer(answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    void setAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }
    const QStringList& texts() const { return m_texts; }
    const QStringList& titles() const { return m_titles; }
    // The default button of the last box.
    QMessageBox::StandardButton lastDefault() const { return m_lastDefault; }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        m_texts.append(box->text());
        m_titles.append(box->windowTitle());
        m_lastDefault = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        QAbstractButton* button = box->button(m_answer);
        if (!button)
            button = box->buttons().value(0);
        button->click();
    }

    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
    QStringList m_texts;
    QStringList m_titles;
    QMessageBox::StandardButton m_lastDefault = QMessageBox::NoButton;
};

// Per test: an empty shared store, no last visited folder, volumes under
// <tmp>/media/u and <tmp>/run/media/u.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static QTemporaryDir settingsDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("OmbriShared"), QString()).clear();
        Ombri::Document::FileFormat::setLastVisitedDirectory(QString());
        ASSERT_TRUE(tmp.isValid());
        root = QDir(tmp.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root + "/volumes/media/u"));
        Ombri::Platform::setRemovableMediaUser(QStringLiteral("u"));
        Ombri::Platform::setRemovableMediaPrefix(root + "/volumes");
    }
    void TearDown() override
    {
        Ombri::Platform::setRemovableMediaPrefix(QString());
        Ombri::Platform::setRemovableMediaUser(QString());
    }

    // A folder under the test's temporary folder.
    QString makeDir(const QString& name)
    {
        const QString path = root + "/" + name;
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }

    // Shows `folder` in the dialog and waits for its rows.
    void showIn(OmbriFileDialog& dialog, const QString& folder, int rows)
    {
        dialog.setDirectory(folder);
        auto* model = dialog.fileSystemModel();
        EXPECT_TRUE(pumpUntil([&] { return model->rowCount(model->index(folder)) == rows; }))
            << folder.toStdString() << " rows " << model->rowCount(model->index(folder));
    }

    // Shows and activates the dialog and gives the name field the focus (names
    // no longer typed are then deselected, as when the user types).
    static void focusNameField(OmbriFileDialog& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        dialog.form().fileNameEdit->setFocus();
        EXPECT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == dialog.form().fileNameEdit; }, 2000));
    }

    // Selects the rows of these paths in the shared selection.
    static void selectPaths(OmbriFileDialog& dialog, const QStringList& paths)
    {
        QItemSelectionModel* selection = dialog.form().listView->selectionModel();
        selection->clearSelection();
        for (const QString& p : paths) {
            const QModelIndex idx = dialog.fileSystemModel()->index(p);
            ASSERT_TRUE(idx.isValid()) << p.toStdString();
            selection->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QTemporaryDir tmp;
    QString root;
};

} // namespace FileDialogTest
