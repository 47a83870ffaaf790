#pragma once
// A model shown at a temporary folder, and the rows it shows.

#include <QLocale>
#include <QModelIndex>
#include <QStringList>

#include "filedialog/OmbriFileSystemModel.h"
#include "tests/filedialog/FolderFixture.h"

namespace FileDialogTest {

using Ombri::Document::FileFormat::OmbriFileSystemModel;

// The texts of one column of a folder's rows, in view order.
inline QStringList rowTexts(const OmbriFileSystemModel& model, const QModelIndex& parent, int column = 0)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(parent); ++r)
        texts << model.data(model.index(r, column, parent)).toString();
    return texts;
}

// Shows `folder` and waits until it has `rows` rows (rows appear with the
// delayed sort after the listing); the index of the folder.
inline QModelIndex showFolder(OmbriFileSystemModel& model, const QString& folder, int rows)
{
    const QModelIndex root = model.setRootPath(folder);
    const bool ok = pumpUntil([&] { return model.rowCount(model.index(folder)) == rows; });
    EXPECT_TRUE(ok) << "rows of " << folder.toStdString() << ": " << model.rowCount(model.index(folder));
    return root;
}

// Sets the C locale as the default for one test (no group separators).
struct CLocale {
    QLocale before;
    CLocale() { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(before); }
};

} // namespace FileDialogTest
