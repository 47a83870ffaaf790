#pragma once
// The program's own open and save dialog: a list, a detail table or a
// thumbnail grid over the file system model, places and removable volumes in a
// side bar, a look-in box with history, completion of typed names, back,
// forward and parent, renaming, new folders and deletion, file types that
// switch the typed extension, the overwrite question, and a state kept
// between uses in the shared store ("OmbriShared", group "FileDialog").
//
// The constructor restores the saved state, the destructor writes it. Message
// boxes are titled with the dialog's window title.

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <QUrl>

#include <memory>

#include "filedialog/FileDialogHost.h"
#include "filedialog/FileIconProvider.h"

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QItemSelection;
class QKeyEvent;
class QToolButton;

namespace Ombri {
namespace Document {
namespace FileFormat {

class HeaderWidget;
class OmbriCompleter;
class OmbriFileSystemModel;
class Ui_OmbriFileDialogClass;

// The toolkit's file mode 4 (folders only), which it keeps only as a deprecated name.
constexpr QFileDialog::FileMode kDirectoryOnly = QFileDialog::FileMode(4);

// The patterns of a filter "Description (*.a *.b)", or of the whole text split at blanks.
QStringList qt_clean_filter_list(const QString& filter);
// The descriptions of the filters (empty for a filter without parentheses).
QStringList qt_strip_filters(const QStringList& filters);
// The local-file URLs of the volumes mounted under the removable-media roots,
// by name ignoring case.
QList<QUrl> mountedVolumeUrls();
// The folder last shown by any own dialog (process-wide).
QString lastVisitedDirectory();
void setLastVisitedDirectory(const QString& path);

class OmbriFileDialog : public QDialog, public FileDialogHost {
    Q_OBJECT
public:
    enum ViewMode { Detail = 0, List = 1, Thumbnails = 2 };
    enum Option {
        NoSymlinkResolution = 0x02,
        NoOverwriteQuestion = 0x04,
        ReadOnlyListing = 0x20,
        HideFilterPatterns = 0x40
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The two texts are not used.
    explicit OmbriFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                             const QString& directory = QString());
    ~OmbriFileDialog() override;

    QByteArray saveState() const;
    // Applies a state written by saveState; anything damaged applies nothing
    // (past the geometry once the stream has been read whole).
    bool restoreState(const QByteArray& state);

    // FileDialogHost
    int ThumbnailSize() const override;
    void SaveExtendedLog(const QString& text) override;

    // Filters, selection and accept.
    void setAcceptMode(QFileDialog::AcceptMode mode);
    QFileDialog::AcceptMode acceptMode() const { return m_acceptMode; }
    void setFileMode(QFileDialog::FileMode mode);
    QFileDialog::FileMode fileMode() const { return m_fileMode; }
    void setConfirmOverwrite(bool on);
    void setOptions(Options flags);
    Options options() const { return m_options; }
    void setNameFilters(const QStringList& filters);
    QStringList nameFilters() const { return m_nameFilters; }
    void setDefaultSuffix(const QString& suffix) { m_defaultSuffix = suffix; }
    QString defaultSuffix() const { return m_defaultSuffix; }
    void selectFile(const QString& name);
    QStringList selectedFiles() const;
    QStringList typedFiles() const;
    QStringList addDefaultSuffixToFiles(const QStringList& names) const;
    // The value of an environment variable for a text "$NAME", else the text.
    static QString getEnvironmentVariable(const QString& text);
    // The longest file name (in UTF-8 bytes) the folder's file system takes,
    // or -1.
    static int maxNameLength(const QString& path);
    void accept() override;

    // Navigation and views.
    void setDirectory(const QString& directory);
    QDir directory() const;
    QStringList history() const;
    void setViewMode(ViewMode mode);
    QAbstractItemView* currentView() const;
    bool itemViewKeyboardEvent(QKeyEvent* event);
    HeaderWidget* header() const;
    QToolButton* buttonOptions() const;

    OmbriFileSystemModel* fileSystemModel() const { return m_model.get(); }
    FileIconProvider& iconProvider() { return m_iconProvider; }
    OmbriCompleter* completer() const { return m_completer; }
    // The form's widgets (the views, the name field, the buttons).
    const Ui_OmbriFileDialogClass& form() const { return *m_ui; }
    QAction* renameAction() const { return m_renameAction; }
    QAction* deleteAction() const { return m_deleteAction; }
    QAction* showHiddenAction() const { return m_showHiddenAction; }
    QAction* newFolderAction() const { return m_newFolderAction; }
    QMenu& sortMenu() { return m_sortMenu; }

public slots:
    void OnAttention(int lostFeatures);
    void OnVolumeMounted(QString path);
    void OnVolumeUnmounted();

signals:
    void fileSelected(const QString& file);
    void filesSelected(const QStringList& files);
    void directoryEntered(const QString& directory);
    void currentChanged(const QString& path);
    void filterSelected(const QString& filter);
    void pathChanged(QString newPath);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private slots:
    void _q_pathChanged(const QString& newPath);
    void _q_navigateBackward();
    void _q_navigateForward();
    void _q_navigateToParent();
    void _q_goHome();
    void _q_goToUrl(const QUrl& url);
    void _q_goToDirectory(const QString& text);
    void _q_enterDirectory(const QModelIndex& index);
    void _q_showListView();
    void _q_showDetailsView();
    void _q_showThumbView();
    void _q_showContextMenu(const QPoint& position);
    void _q_renameCurrent();
    void _q_deleteCurrent();
    void _q_showHidden();
    void _q_createDirectory();
    void _q_showHeader(QAction* action);
    void _q_sort(QAction* action);
    void _q_sortOrder(QAction* action);
    void _q_OnSortIndicatorChanged(int column, Qt::SortOrder order);
    void _q_fileRenamed(const QString& path, const QString& oldName, const QString& newName);
    void _q_rowsInserted(const QModelIndex& parent);
    void _q_updateOkButton();
    void _q_useNameFilter(int index);
    void _q_selectionChanged();
    void _q_currentChanged(const QModelIndex& index);
    void _q_autoCompleteFileName(const QString& text);

private:
    void createWidgets();
    void createMenuActions();
    void createToolButtons();
    QAbstractButton* okButton() const;
    void showView(ViewMode mode);
    QString rootPath() const;
    // Asks Yes or No with No the default; true for Yes.
    bool askYesNo(const QString& text);
    void warn(const QString& text);

    std::unique_ptr<OmbriFileSystemModel> m_model;
    OmbriCompleter* m_completer = nullptr;  // child object
    QFileDialog::AcceptMode m_acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode m_fileMode = QFileDialog::AnyFile;
    QStringList m_nameFilters;
    QString m_defaultSuffix;
    QStringList m_currentHistory;
    int m_currentHistoryLocation = -1;
    bool m_defaultFileTypes = true;
    QAction* m_showHiddenAction = nullptr;  // children
    QAction* m_renameAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_newFolderAction = nullptr;
    FileIconProvider m_iconProvider;
    Options m_options;
    QPoint m_savedPosition;
    QMenu m_sortMenu;
    bool m_saveExtendedLog = false;
    std::unique_ptr<Ui_OmbriFileDialogClass> m_ui;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OmbriFileDialog::Options)

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
