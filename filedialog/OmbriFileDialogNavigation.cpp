// The own file dialog: navigation, views, folder operations, the lost-data
// notice and removable volumes.
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolButton>

#include <sys/stat.h>

#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/OmbriCompleter.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/OmbriFileSystemModel.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"
#include "platform/RemovableMedia.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

QString noticeText(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("FileFormat", text, disambiguation);
}

// True for a real folder (not a link to one) that holds anything, hidden
// entries included.
bool isNonEmptyFolder(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return !QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

bool isLink(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// True for a real folder, not a link to one.
bool isRealFolder(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// ---- navigation ------------------------------------------------------------------------

void OmbriFileDialog::setDirectory(const QString& requested)
{
    // A folder that does not exist (a start folder such as Documents in a
    // fresh home, a remembered folder since removed) is replaced by its
    // nearest existing ancestor: the model would list the working folder
    // under a path that names nothing, and the look-in box stayed empty.
    QString directory = requested;
    if (!directory.isEmpty() && QDir::isAbsolutePath(directory)) {
        directory = QDir::cleanPath(directory);
        while (!QFileInfo(directory).isDir() && directory != QLatin1String("/"))
            directory = QFileInfo(directory).absolutePath();
    }
    setLastVisitedDirectory(directory);
    if (m_model->rootPath() == directory)
        return;
    m_ui->listView->selectionModel()->clear();
    const QModelIndex root = m_model->setRootPath(directory);
    if (root != m_ui->listView->rootIndex()) {
        m_completer->setCompletionPrefix(directory.endsWith(QLatin1Char('/')) ? directory
                                                                               : directory + QLatin1Char('/'));
        m_ui->treeView->setRootIndex(root);
        m_ui->listView->setRootIndex(root);
        m_ui->thumbView->setRootIndex(root);
    }
}

QDir OmbriFileDialog::directory() const
{
    return QDir(m_model->rootPath());
}

void OmbriFileDialog::_q_pathChanged(const QString& newPath)
{
    emit pathChanged(newPath);
    m_ui->toParentButton->setEnabled(m_model->rootDirectory().exists());
    m_ui->sidebar->selectUrl(QUrl::fromLocalFile(newPath));
    m_ui->lookInCombo->setHistory(m_ui->lookInCombo->history());
    const QString native = QDir::toNativeSeparators(newPath);
    if (m_currentHistoryLocation < 0 || m_currentHistory.value(m_currentHistoryLocation) != native) {
        while (m_currentHistoryLocation >= 0 && m_currentHistoryLocation + 1 < m_currentHistory.count())
            m_currentHistory.removeLast();
        m_currentHistory.append(native);
        ++m_currentHistoryLocation;
    }
    m_ui->forwardButton->setEnabled(m_currentHistory.size() - m_currentHistoryLocation > 1);
    m_ui->backButton->setEnabled(m_currentHistoryLocation > 0);
}

void OmbriFileDialog::_q_navigateBackward()
{
    if (!m_currentHistory.isEmpty() && m_currentHistoryLocation > 0) {
        --m_currentHistoryLocation;
        setDirectory(m_currentHistory.at(m_currentHistoryLocation));
    }
}

void OmbriFileDialog::_q_navigateForward()
{
    if (!m_currentHistory.isEmpty() && m_currentHistoryLocation < m_currentHistory.size() - 1) {
        ++m_currentHistoryLocation;
        setDirectory(m_currentHistory.at(m_currentHistoryLocation));
    }
}

void OmbriFileDialog::_q_navigateToParent()
{
    QDir dir(m_model->rootDirectory());
    if (dir.isRoot())
        return;
    if (!dir.cdUp())
        return;
    const QString newDirectory = dir.absolutePath();
    setDirectory(newDirectory);
    emit directoryEntered(newDirectory);
}

void OmbriFileDialog::_q_goHome()
{
    setDirectory(QDir::homePath());
}

void OmbriFileDialog::_q_goToUrl(const QUrl& url)
{
    _q_enterDirectory(m_model->index(url.toLocalFile()));
}

void OmbriFileDialog::_q_enterDirectory(const QModelIndex& index)
{
    const QString path = index.data(OmbriFileSystemModel::FilePathRole).toString();
    if (path.isEmpty() || m_model->isDir(index)) {
        setDirectory(path);
        emit directoryEntered(path);
        if (m_fileMode == QFileDialog::Directory || m_fileMode == kDirectoryOnly) {
            m_ui->fileNameEdit->setText(QString());
            m_ui->fileNameEdit->clear();
        }
    } else {
        accept();
    }
}

void OmbriFileDialog::_q_goToDirectory(const QString& text)
{
    FileDialogComboBox* box = m_ui->lookInCombo;
    const QModelIndex idx = box->model()->index(box->currentIndex(), box->modelColumn(), box->rootModelIndex());
    QString path;
    QModelIndex index;
    if (idx.isValid()) {
        path = idx.data(FileUrlModel::UrlRole).toUrl().toLocalFile();
        index = m_model->index(path);
    } else {
        path = text;
        index = m_model->index(getEnvironmentVariable(text));
    }
    QDir dir(path);
    if (!dir.exists())
        dir.setPath(getEnvironmentVariable(path));
    if (dir.exists() || path.isEmpty())
        _q_enterDirectory(index);
}

QStringList OmbriFileDialog::history() const
{
    QStringList list = m_ui->lookInCombo->history();
    const QString current =
        QDir::toNativeSeparators(m_ui->listView->rootIndex().data(OmbriFileSystemModel::FilePathRole).toString());
    if (!list.contains(current))
        list.append(current);
    return list;
}

bool OmbriFileDialog::itemViewKeyboardEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        return true;
    case Qt::Key_Backspace:
        _q_navigateToParent();
        return true;
    case Qt::Key_Back:
        _q_navigateBackward();
        return true;
    case Qt::Key_Left:
        if (event->modifiers() == Qt::AltModifier) {
            _q_navigateBackward();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- views ---------------------------------------------------------------------------------

void OmbriFileDialog::showView(ViewMode mode)
{
    Ui_OmbriFileDialogClass& ui = *m_ui;
    switch (mode) {
    case Detail:
        ui.detailModeButton->setChecked(true);
        ui.m_Header->hide();
        ui.listView->hide();
        ui.thumbView->hide();
        ui.treeView->show();
        ui.stackedWidget->setCurrentWidget(ui.page_2);
        ui.treeView->doItemsLayout();
        break;
    case List:
        ui.listModeButton->setChecked(true);
        ui.m_Header->hide();
        ui.treeView->hide();
        ui.thumbView->hide();
        ui.listView->show();
        ui.stackedWidget->setCurrentWidget(ui.page);
        ui.listView->doItemsLayout();
        break;
    default:
        ui.thumbModeButton->setChecked(true);
        ui.listView->hide();
        ui.treeView->hide();
        ui.thumbView->show();
        ui.m_Header->show();
        ui.stackedWidget->setCurrentWidget(ui.page_3);
        ui.thumbView->doItemsLayout();
        break;
    }
}

void OmbriFileDialog::setViewMode(ViewMode mode)
{
    showView(mode == Detail || mode == List ? mode : Thumbnails);
}

void OmbriFileDialog::_q_showListView()
{
    showView(List);
}

void OmbriFileDialog::_q_showDetailsView()
{
    showView(Detail);
}

void OmbriFileDialog::_q_showThumbView()
{
    showView(Thumbnails);
}

QAbstractItemView* OmbriFileDialog::currentView() const
{
    const Ui_OmbriFileDialogClass& ui = *m_ui;
    if (!ui.stackedWidget)
        return nullptr;
    QWidget* page = ui.stackedWidget->currentWidget();
    if (page == ui.page)
        return ui.listView;
    if (page == ui.page_2)
        return ui.treeView;
    return ui.thumbView;
}

// ---- context menu and folder operations --------------------------------------------------

void OmbriFileDialog::_q_showContextMenu(const QPoint& position)
{
    QAbstractItemView* view = currentView();
    if (!view)
        return;
    QModelIndex index = view->indexAt(position);
    index = index.sibling(index.row(), 0);
    QMenu menu(view);
    if (index.isValid()) {
        const QFile::Permissions p(index.parent().data(OmbriFileSystemModel::FilePermissionsRole).toInt());
        const bool writable = p & QFile::WriteUser;
        m_renameAction->setEnabled(writable);
        m_deleteAction->setEnabled(writable);
        menu.addAction(m_renameAction);
        menu.addAction(m_deleteAction);
        menu.addSeparator();
    }
    menu.addAction(m_showHiddenAction);
    if (m_ui->newFolderButton->isVisible()) {
        m_newFolderAction->setEnabled(m_ui->newFolderButton->isEnabled());
        menu.addAction(m_newFolderAction);
    }
    menu.exec(view->viewport()->mapToGlobal(position));
}

void OmbriFileDialog::_q_renameCurrent()
{
    QModelIndex index = m_ui->listView->currentIndex();
    index = index.sibling(index.row(), 0);
    if (QAbstractItemView* view = currentView())
        view->edit(index);
}

void OmbriFileDialog::_q_fileRenamed(const QString& path, const QString& oldName, const QString& newName)
{
    // The name field follows a rename of what it names, in every mode: left
    // with the old name, accepting would name a file that is gone.
    if (path != m_model->rootPath())
        return;
    QLineEdit* edit = m_ui->fileNameEdit;
    const QString text = edit->text();
    const QString quoted = QLatin1Char('"') + oldName + QLatin1Char('"');
    if (text == oldName)
        edit->setText(newName);
    else if (text.contains(quoted))
        edit->setText(QString(text).replace(quoted, QLatin1Char('"') + newName + QLatin1Char('"')));
}

void OmbriFileDialog::_q_deleteCurrent()
{
    if (m_model->isReadOnly())
        return;
    // Paths first: removals change the rows under the selection.
    QStringList paths;
    const QModelIndexList rows = m_ui->listView->selectionModel()->selectedRows();
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (rows.at(i) == m_ui->listView->rootIndex())
            continue;
        const QModelIndex index = rows.at(i).sibling(rows.at(i).row(), 0);
        if (!index.isValid())
            continue;
        paths.append(index.data(OmbriFileSystemModel::FilePathRole).toString());
    }
    // Every item is tried; the first one that stays is named afterwards.
    QString firstFailure;
    for (const QString& path : paths) {
        const QModelIndex index = m_model->index(path);
        if (!index.isValid())
            continue;
        const QFile::Permissions folder(index.parent().data(OmbriFileSystemModel::FilePermissionsRole).toInt());
        if (!(folder & QFile::WriteUser)) {
            if (firstFailure.isEmpty())
                firstFailure = path;
            continue;
        }
        // Nothing that may be a photo goes at one key press: a file (or a
        // link, which is removed as itself, never followed) is deleted only
        // when the user agrees, and so is a folder that holds anything. An
        // empty folder holds nothing to lose.
        if (isLink(path) || !isRealFolder(path)) {
            if (!askYesNo(QCoreApplication::translate("QFileDialog", "Are you sure you want to delete '%1'?")
                              .arg(QFileInfo(path).fileName())))
                continue;
        } else if (isNonEmptyFolder(path) &&
                   !askYesNo(QCoreApplication::translate("QFileDialog", "Delete the folder %1 and everything in it?")
                                 .arg(path))) {
            continue;
        }
        if (!m_model->remove(m_model->index(path)) && firstFailure.isEmpty())
            firstFailure = m_model->lastRemoveError().isEmpty() ? path : m_model->lastRemoveError();
    }
    if (!firstFailure.isEmpty())
        warn(QCoreApplication::translate("QFileDialog", "Could not delete %1.").arg(firstFailure));
}

void OmbriFileDialog::_q_createDirectory()
{
    m_ui->listView->clearSelection();
    const QString base = QCoreApplication::translate("QFileDialog", "New Folder");
    QString name = base;
    const QString prefix = directory().absolutePath() + QDir::separator();
    for (int n = 2; QFile::exists(prefix + name); ++n)
        name = base + QString::number(n);
    const QModelIndex index = m_model->mkdir(m_ui->listView->rootIndex(), name);
    if (!index.isValid())
        return;
    QItemSelectionModel* selection = m_ui->listView->selectionModel();
    if (!selection->isSelected(index))
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_ui->treeView->setCurrentIndex(index);
    if (QAbstractItemView* view = currentView())
        view->edit(index);
}

void OmbriFileDialog::_q_showHidden()
{
    QDir::Filters filters = m_model->filter();
    const bool show = m_showHiddenAction->isChecked();
    if (show)
        filters |= QDir::Hidden;
    else
        filters &= ~QDir::Filters(QDir::Hidden);
    m_model->setFilter(filters);
    m_showHiddenAction->setChecked(show);
}

void OmbriFileDialog::_q_rowsInserted(const QModelIndex&) {}

// ---- columns and sorting ----------------------------------------------------------------------

void OmbriFileDialog::_q_showHeader(QAction* action)
{
    auto* group = qobject_cast<QActionGroup*>(sender());
    if (!group)
        group = action->actionGroup();
    if (!group)
        return;
    const int column = group->actions().indexOf(action) + 1;
    if (column <= 0)
        return;
    m_ui->treeView->header()->setSectionHidden(column, !action->isChecked());
}

void OmbriFileDialog::_q_sort(QAction* action)
{
    m_ui->treeView->header()->setSortIndicator(action->data().toInt(), Qt::AscendingOrder);
}

void OmbriFileDialog::_q_sortOrder(QAction* action)
{
    QHeaderView* header = m_ui->treeView->header();
    header->setSortIndicator(header->sortIndicatorSection(),
                             action->data().toInt() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void OmbriFileDialog::_q_OnSortIndicatorChanged(int column, Qt::SortOrder order)
{
    const QList<QAction*> actions = m_sortMenu.actions();
    if (column >= 0 && column < actions.size() && !actions.at(column)->isChecked())
        actions.at(column)->setChecked(true);
    if (actions.size() >= 2) {
        QAction* orderAction = order == Qt::AscendingOrder ? actions.at(actions.size() - 2) : actions.last();
        if (!orderAction->isChecked())
            orderAction->setChecked(true);
    }
}

// ---- lost-data notice ---------------------------------------------------------------------------

void OmbriFileDialog::OnAttention(int lostFeatures)
{
    if (lostFeatures == 0) {
        m_ui->labelIcon->hide();
        m_ui->labelAttention->hide();
        return;
    }
    struct Marked {
        const char* source;
        const char* comment;
    };
    static const struct {
        int bit;
        Marked text;
    } items[] = {{0x02, QT_TRANSLATE_NOOP3("FileFormat", "Transparency", "Attention")},
                 {0x04, QT_TRANSLATE_NOOP3("FileFormat", "Profile", "Attention")},
                 {0x08, QT_TRANSLATE_NOOP3("FileFormat", "EXIF/IPTC", "Attention")},
                 {0x40, QT_TRANSLATE_NOOP3("FileFormat", "Layers", "Attention")},
                 {0x80, QT_TRANSLATE_NOOP3("FileFormat", "Color Space", "Attention")},
                 {0x100, QT_TRANSLATE_NOOP3("FileFormat", "Bit Depth", "Attention")},
                 {0x10, QT_TRANSLATE_NOOP3("FileFormat", "Ombri Info", "Attention")}};
    QString text = QCoreApplication::translate("FileFormat", "Attention! Lost data:", "Attention") + QLatin1Char(' ');
    bool first = true;
    for (const auto& item : items) {
        if (!(lostFeatures & item.bit))
            continue;
        if (!first)
            text += QLatin1String(", ");
        text += noticeText(item.text.source, item.text.comment);
        first = false;
    }
    m_ui->labelAttention->setText(text);
    m_ui->labelIcon->show();
    m_ui->labelAttention->show();
}

// ---- removable volumes -----------------------------------------------------------------------------

void OmbriFileDialog::OnVolumeMounted(QString path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    QList<QUrl> urls = m_ui->sidebar->places();
    QStringList roots;
    for (const QString& root : Platform::removableMediaRoots())
        roots.append(root + QLatin1Char('/'));
    int n = 0;
    for (; n < urls.size(); ++n) {
        const QString decoded = urls.at(n).path(QUrl::FullyDecoded);
        const bool volume = std::any_of(roots.begin(), roots.end(),
                                        [&](const QString& r) { return decoded.startsWith(r); });
        if (!volume)
            break;
    }
    urls.insert(n, url);
    // Replacing the places never navigates: the shown folder, the selection
    // and the history stay.
    m_ui->sidebar->setUrls(urls);
}

void OmbriFileDialog::OnVolumeUnmounted()
{
    const QList<QUrl> mounted = mountedVolumeUrls();
    QList<QUrl> kept;
    for (const QUrl& url : m_ui->sidebar->places()) {
        const QString decoded = url.path(QUrl::FullyDecoded);
        if (Platform::isRemovableMediaMount(decoded) && !mounted.contains(url))
            continue;
        kept.append(url);
    }
    m_ui->sidebar->setUrls(kept);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
