// The own file dialog: name filters, selection, typed names and accept.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>

#include <unistd.h>

#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/OmbriFileSystemModel.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// Capture 1 is the description, capture 2 the patterns: "Images (*.png *.jpg)" gives "Images " and
// "*.png *.jpg". The match is anchored at both ends and capture 1 takes no parentheses, so a text
// with a second pair does not match.
const char* const qt_file_dialog_filter_reg_exp =
    "^([^()]*)\\(([a-zA-Z0-9_.*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$";

// The context must stay "FileFormat", the one given to QT_TRANSLATE_NOOP where the texts are
// written; with another context the lookup would return the English text.
QString acceptText(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// The text after the last dot of the file-name part (after the last "/").
QString nameSuffix(const QString& text)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text. For "my.dir/photo" the
    // name is "photo", which has no dot, and the result is empty.
    const QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Meant for patterns, which have no folder part: "*.png" gives "png", "*" gives an empty text.
QString suffixOf(const QString& text)
{
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot + 1);
}

} // namespace

QStringList qt_clean_filter_list(const QString& filter)
{
    QRegExp regexp(QString::fromLatin1(qt_file_dialog_filter_reg_exp));
    QString f = filter;
    // A text that does not match is kept whole, so a bare "*.png *.jpg" also yields two patterns.
    if (regexp.indexIn(f) >= 0)
        f = regexp.cap(2);
    return f.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList qt_strip_filters(const QStringList& filters)
{
    QStringList result;
    QRegExp regexp(QString::fromLatin1(qt_file_dialog_filter_reg_exp));
    for (const QString& filter : filters) {
        // Starts empty for each filter and is appended even without a match. The result thus has
        // as many entries as the input, and a row of the type box can serve as an index into
        // m_nameFilters.
        QString description;
        if (regexp.indexIn(filter) >= 0)
            description = regexp.cap(1);
        result.append(description.simplified());
    }
    return result;
}

QAbstractButton* OmbriFileDialog::okButton() const
{
    // Null when the form, its button box or the wanted button does not exist; callers test for it.
    // Ask again after the standard buttons change instead of keeping the pointer.
    if (!m_ui || !m_ui->buttonBox)
        return nullptr;
    return m_ui->buttonBox->button(m_acceptMode == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                          : QDialogButtonBox::Save);
}

QString OmbriFileDialog::rootPath() const
{
    return m_model->rootPath();
}

void OmbriFileDialog::setNameFilters(const QStringList& given)
{
    const QStringList filters = given;  // may be m_nameFilters itself
    m_nameFilters.clear();
    for (const QString& f : filters)
        m_nameFilters.append(f.simplified());
    m_ui->fileTypeCombo->clear();
    if (m_nameFilters.isEmpty())
        return;
    // With or without the patterns shown, row i stands for m_nameFilters[i], which keeps the full
    // text that _q_useNameFilter needs.
    m_ui->fileTypeCombo->addItems(m_options.testFlag(HideFilterPatterns) ? qt_strip_filters(m_nameFilters)
                                                                          : m_nameFilters);
    // Applies the first filter to the model at once. In save mode this can also change the
    // extension of the name already typed.
    _q_useNameFilter(0);
}

void OmbriFileDialog::_q_useNameFilter(int index)
{
    QComboBox* box = m_ui->fileTypeCombo;
    // An index one past the known filters means that the box has gained a row of its own. With two
    // filters and index 2, the text of the box's last row becomes the third filter, and the range
    // check below then lets it through.
    if (index == m_nameFilters.size() && box->count() > 0)
        m_nameFilters.append(box->model()->index(box->count() - 1, 0).data().toString());
    if (index < 0 || index >= m_nameFilters.size())
        return;
    const QStringList patterns = qt_clean_filter_list(m_nameFilters.at(index));
    if (m_acceptMode == QFileDialog::AcceptSave) {
        // The first pattern decides the extension: for "*.jpg *.jpeg" it is "jpg".
        const QString newSuffix = patterns.isEmpty() ? QString() : suffixOf(patterns.first());
        QString name = m_ui->fileNameEdit->text();
        // The old extension belongs to the file-name part: "my.dir/photo" has
        // none (its folder's dot is not an extension).
        const QString oldSuffix = nameSuffix(name);
        // Both must exist: a name typed without an extension does not get one here, and a pattern
        // without a dot leaves the name alone.
        if (!newSuffix.isEmpty() && !oldSuffix.isEmpty()) {
            // Replaces by position, not by text, so that "png.png" turns into "png.jpg". Its size
            // is 7 and the old suffix has 3 characters, so the change starts at 4.
            name.replace(name.size() - oldSuffix.size(), oldSuffix.size(), newSuffix);
            m_ui->fileNameEdit->setText(name);
        }
    }
    m_model->setNameFilters(patterns);
}

void OmbriFileDialog::setFileMode(QFileDialog::FileMode mode)
{
    m_fileMode = mode;
    const auto selectionMode =
        mode == QFileDialog::ExistingFiles ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_ui->listView->setSelectionMode(selectionMode);
    m_ui->treeView->setSelectionMode(selectionMode);
    m_ui->thumbView->setSelectionMode(selectionMode);
    QDir::Filters filters = m_model->filter();
    // The two masks differ in bit 0x002 alone: folders-only mode leaves it off, the other modes,
    // QFileDialog::Directory included, switch it on again. Bits outside 0x407 keep their state, so
    // other filter settings survive a change of mode.
    if (mode == kDirectoryOnly) {
        filters &= ~QDir::Filters(0x407);
        filters |= QDir::Filters(0x405);
    } else {
        filters |= QDir::Filters(0x407);
    }
    m_model->setFilter(filters);
    m_ui->fileTypeCombo->setEnabled(mode != kDirectoryOnly);
    // What counts as acceptable depends on the mode, so the button is judged again.
    _q_updateOkButton();
}

void OmbriFileDialog::setAcceptMode(QFileDialog::AcceptMode mode)
{
    // Must be set before okButton() is called, which picks Open or Save by it. With the old mode
    // it would ask for a button the box no longer has and get null.
    m_acceptMode = mode;
    // QDialogButtonBox deletes its old standard buttons here and makes new ones, which start
    // enabled; hence the state is set again below.
    m_ui->buttonBox->setStandardButtons(mode == QFileDialog::AcceptSave
                                           ? QDialogButtonBox::Save | QDialogButtonBox::Cancel
                                           : QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    if (QAbstractButton* ok = okButton())
        ok->setEnabled(false);
    _q_updateOkButton();
    if (mode == QFileDialog::AcceptSave)
        m_ui->lookInCombo->setEditable(false);
}

void OmbriFileDialog::setOptions(Options flags)
{
    if (flags == m_options)
        return;
    // The bits that differ: going from 0x04 to 0x44 leaves 0x40, so just the name filters are
    // rebuilt. NoOverwriteQuestion needs no step here, because accept() reads it when it is
    // needed.
    const Options changed = flags ^ m_options;
    // Stored before the steps below, since setNameFilters reads HideFilterPatterns from m_options.
    m_options = flags;
    if (changed & NoSymlinkResolution)
        m_model->setResolveSymlinks(!(flags & NoSymlinkResolution));
    if (changed & ReadOnlyListing) {
        const bool ro = flags & ReadOnlyListing;
        m_model->setReadOnly(ro);
        m_renameAction->setEnabled(!ro);
        m_deleteAction->setEnabled(!ro);
    }
    // Refills the type box, which also takes the choice back to the first filter. The argument is
    // the member that setNameFilters clears, hence the copy made there.
    if (changed & HideFilterPatterns)
        setNameFilters(m_nameFilters);
}

void OmbriFileDialog::setConfirmOverwrite(bool on)
{
    // The option is stored the other way round: confirming is on while the bit is clear. Equal
    // values mean that there is nothing to change.
    if (on == !m_options.testFlag(NoOverwriteQuestion))
        return;
    Options flags = m_options;
    if (on)
        flags &= ~Options(NoOverwriteQuestion);
    else
        flags |= NoOverwriteQuestion;
    setOptions(flags);
}

QString OmbriFileDialog::getEnvironmentVariable(const QString& text)
{
    // A lone "$" is ordinary text. A variable that is not set gives an empty string, not the text
    // typed.
    if (text.size() > 1 && text.startsWith(QLatin1Char('$')))
        return QString::fromLocal8Bit(qgetenv(text.mid(1).toLatin1().constData()));
    return text;
}

int OmbriFileDialog::maxNameLength(const QString& path)
{
    // Linux file systems store names as given (no decomposed form): the limit
    // is in bytes of the UTF-8 name.
    const QByteArray native = QFile::encodeName(path);
    // pathconf returns -1 both for an error, such as a folder that does not exist, and for no
    // limit. Callers take -1 as "do not check the length".
    const long limit = ::pathconf(native.constData(), _PC_NAME_MAX);
    return limit < 0 || limit > 0x7FFFFFFF ? -1 : int(limit);
}

QStringList OmbriFileDialog::addDefaultSuffixToFiles(const QStringList& names) const
{
    QStringList files;
    const QString root = rootPath();
    for (const QString& given : names) {
        QString name = given;
        const bool relative = QFileInfo(given).isRelative();
        QString absolute = given;
        // The full path is needed for the folder test below, which would otherwise look in the
        // process's working directory. The slash is added only if missing, so the root "/" does
        // not give "//name".
        if (relative)
            absolute = root.endsWith(QLatin1Char('/')) ? root + given : root + QLatin1Char('/') + given;
        // An existing folder keeps its name, so that it can still be entered. With the suffix
        // "png" and the root "/home/u", "photo" becomes "/home/u/photo.png", while "photo.jpg"
        // keeps its own extension.
        if (!m_defaultSuffix.isEmpty() && !QFileInfo(absolute).isDir() && !given.contains(QLatin1Char('.')))
            name += QLatin1Char('.') + m_defaultSuffix;
        if (relative)
            name = root.endsWith(QLatin1Char('/')) ? root + name : root + QLatin1Char('/') + name;
        files.append(name);
    }
    return files;
}

QStringList OmbriFileDialog::typedFiles() const
{
    const QString text = m_ui->fileNameEdit->text();
    QStringList names;
    // Without quotes the whole text is one name, blanks inside it included. An empty text still
    // gives one entry, the root path with a slash at its end.
    if (!text.contains(QLatin1Char('"'))) {
        names.append(text.trimmed());
    } else {
        const QStringList parts = text.split(QLatin1Char('"'));
        // Odd pieces lie between quotes. The text "a" "b", with its quotes, splits into five
        // pieces: empty, a, blank, b, empty; 1 and 3 are taken. _q_selectionChanged writes several
        // names in this form.
        for (int i = 1; i < parts.size(); i += 2)
            names.append(parts.at(i).trimmed());
    }
    return addDefaultSuffixToFiles(names);
}

QStringList OmbriFileDialog::selectedFiles() const
{
    // Selected rows come first, then the typed text, then the folder shown. That last step is left
    // out when existing files are wanted, so the result can be empty there, which disables the
    // button and makes accept() return.
    QStringList files;
    for (const QModelIndex& index : m_ui->listView->selectionModel()->selectedRows())
        files.append(index.data(OmbriFileSystemModel::FilePathRole).toString());
    if (files.isEmpty() && !m_ui->fileNameEdit->text().isEmpty())
        files = typedFiles();
    if (files.isEmpty() && m_fileMode != QFileDialog::ExistingFile && m_fileMode != QFileDialog::ExistingFiles)
        files.append(m_ui->listView->rootIndex().data(OmbriFileSystemModel::FilePathRole).toString());
    return files;
}

void OmbriFileDialog::selectFile(const QString& name)
{
    if (name.isEmpty())
        return;
    m_ui->listView->selectionModel()->clear();
    QString absolute = name;
    const bool relative = QFileInfo(name).isRelative();
    if (relative) {
        const QString root = rootPath();
        absolute = root.endsWith(QLatin1Char('/')) ? root + name : root + QLatin1Char('/') + name;
    } else {
        // The folder has to be changed before the lookup and the prefix removal below, as both
        // work with the new root.
        const QString dir = QFileInfo(name).absolutePath();
        if (dir != rootPath())
            setDirectory(dir);
    }
    const QModelIndex index = m_model->index(absolute);
    QString text;
    if (index.isValid()) {
        text = index.data().toString();
    } else if (relative) {
        text = name;
    } else {
        text = name;
        // For a file not in the model the root is cut off: with the root "/home/u",
        // "/home/u/new.png" leaves "/new.png", and the leading slash goes next.
        const int at = text.indexOf(rootPath());
        if (at >= 0 && !rootPath().isEmpty())
            text.remove(at, rootPath().size());
        if (text.startsWith(QLatin1Char('/')))
            text.remove(0, 1);
    }
    // A name the user is just typing is not overwritten.
    if (!(isVisible() && m_ui->fileNameEdit->hasFocus()))
        m_ui->fileNameEdit->setText(text);
}

void OmbriFileDialog::_q_selectionChanged()
{
    QStringList names;
    for (const QModelIndex& index : m_ui->listView->selectionModel()->selectedRows()) {
        // Outside the folder modes a selected folder does not put its name in the field, so a file
        // name typed for saving survives a click on a folder.
        if (m_model->isDir(index) && m_fileMode != QFileDialog::Directory && m_fileMode != kDirectoryOnly)
            continue;
        names.append(index.data().toString());
    }
    // Quotes appear only around several names; a single one is shown plain, which typedFiles takes
    // whole.
    if (names.size() > 1)
        for (QString& n : names)
            n = QLatin1Char('"') + n + QLatin1Char('"');
    const QString text = names.join(QLatin1Char(' '));
    if (!text.isEmpty() && !m_ui->fileNameEdit->hasFocus() && m_ui->fileNameEdit->isVisible())
        m_ui->fileNameEdit->setText(text);
    else
        _q_updateOkButton();
}

void OmbriFileDialog::_q_currentChanged(const QModelIndex& index)
{
    _q_updateOkButton();
    emit currentChanged(index.data(OmbriFileSystemModel::FilePathRole).toString());
}

void OmbriFileDialog::_q_autoCompleteFileName(const QString& text)
{
    // Such texts are not matched with rows. Clearing the selection lets selectedFiles fall through
    // to the typed text.
    if (text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1Char('\\'))) {
        m_ui->listView->selectionModel()->clearSelection();
        return;
    }
    const QStringList typed = typedFiles();
    if (typed.isEmpty())
        return;
    QItemSelectionModel* selection = m_ui->listView->selectionModel();
    // Starts as the rows selected so far; the loop takes out those still typed. With a and b
    // selected and b and c typed, c lands in added and a stays in old.
    QModelIndexList old = selection->selectedRows();
    QModelIndexList added;
    const QModelIndex shown = m_ui->listView->rootIndex();
    for (const QString& path : typed) {
        QModelIndex idx = m_model->index(path);
        // Only rows of the folder shown are selected: a typed path into
        // another folder would select a row the list does not show, whose
        // index goes stale once that folder is read, and accepting took it
        // for the top folder instead of the typed path.
        if (idx.parent() != shown)
            idx = QModelIndex();
        if (old.contains(idx))
            old.removeAll(idx);
        else
            added.append(idx);
    }
    for (const QModelIndex& idx : added)
        if (idx.isValid() && !selection->isSelected(idx))
            selection->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows no longer named are dropped only while the user types in the field. The rows in old are
    // selected, so Toggle deselects them.
    if (m_ui->fileNameEdit->hasFocus())
        for (const QModelIndex& idx : old)
            selection->select(idx, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void OmbriFileDialog::_q_updateOkButton()
{
    QAbstractButton* ok = okButton();
    if (!ok)
        return;
    const QStringList files = selectedFiles();
    const QString text = m_ui->fileNameEdit->text();
    bool enable = true;
    if (text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1Char('\\'))) {
        enable = true;
    } else if (files.isEmpty()) {
        // Nothing is selected or typed, and the mode has no folder to fall back on.
        enable = false;
    } else if (text == QLatin1String("..")) {
        // accept() treats this text as a step to the parent folder, so it is allowed in any file
        // mode.
        enable = true;
    } else {
        switch (m_fileMode) {
        case QFileDialog::AnyFile: {
            const QString fn = files.first();
            const QFileInfo info(fn);
            QString dir, name;
            // A folder leaves name empty, which the test against the shown folder below relies on.
            if (info.isDir()) {
                dir = info.canonicalFilePath();
            } else {
                const int slash = fn.lastIndexOf(QLatin1Char('/'));
                dir = fn.left(slash);
                name = fn.mid(slash + 1);
            }
            if (text.contains(QLatin1String(".."))) {
                dir = info.canonicalPath();
                name = info.fileName();
            }
            // The shown folder itself is no choice: with an empty field and no selection
            // selectedFiles returns just that, and the button stays off.
            if (dir == QDir(rootPath()).canonicalPath() && name.isEmpty()) {
                enable = false;
            } else if (m_model->index(fn).isValid()) {
                enable = true;
            } else {
                // A new name has to fit the file system, counted in bytes: with a limit of 255,
                // 128 letters of two bytes each make 256 and disable the button.
                const int max = maxNameLength(dir);
                enable = max < 0 || max >= name.toUtf8().size();
            }
            break;
        }
        case QFileDialog::ExistingFile:
        case QFileDialog::ExistingFiles:
            for (const QString& file : files) {
                QModelIndex idx = m_model->index(file);
                if (!idx.isValid())
                    idx = m_model->index(getEnvironmentVariable(file));
                if (!idx.isValid()) {
                    enable = false;
                    break;
                }
                // A folder ends the search with the button on, because accept() enters it instead
                // of returning it.
                if (m_model->isDir(idx)) {
                    enable = true;
                    break;
                }
            }
            break;
        case QFileDialog::Directory:
        case kDirectoryOnly: {
            QModelIndex idx = m_model->index(files.first());
            if (!idx.isValid())
                idx = m_model->index(getEnvironmentVariable(files.first()));
            enable = idx.isValid() && m_model->isDir(idx);
            break;
        }
        default:
            enable = true;
            break;
        }
    }
    ok->setEnabled(enable);
}

// The texts quote file names, which are not markup: "<b>x</b>.png" shows as typed.
bool OmbriFileDialog::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    // Enter alone must not confirm, as the question guards an existing file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void OmbriFileDialog::warn(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void OmbriFileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    // Compared with the field's text, since selectedFiles has already turned ".." into a full
    // path. The dialog stays open, and the text is selected so that the next key replaces it.
    if (m_ui->fileNameEdit->text() == QLatin1String("..")) {
        _q_navigateToParent();
        const bool blocked = m_ui->fileNameEdit->blockSignals(true);
        m_ui->fileNameEdit->selectAll();
        m_ui->fileNameEdit->blockSignals(blocked);
        return;
    }
    // The signals go out before the dialog closes. A single file is reported by both signals,
    // several by filesSelected alone.
    auto finish = [this](const QStringList& chosen) {
        emit filesSelected(chosen);
        if (chosen.size() == 1)
            emit fileSelected(chosen.first());
        QDialog::accept();
    };
    switch (m_fileMode) {
    case QFileDialog::AnyFile: {
        const QString fn = files.first();
        const QFileInfo info(fn);
        // A folder is opened in the dialog, not returned as the result.
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            return;
        }
        // The same byte limit as in _q_updateOkButton, for new names only; a name that is too long
        // leaves the dialog open without a message.
        if (!info.exists()) {
            const int max = maxNameLength(info.path());
            if (max >= 0 && info.fileName().toUtf8().size() > max)
                return;
        }
        // The question is left for one case: saving over an existing file with confirmation on.
        // Answering No keeps the dialog open for another name.
        if (!info.exists() || m_options.testFlag(NoOverwriteQuestion) || m_acceptMode == QFileDialog::AcceptOpen) {
            finish({fn});
            return;
        }
        if (askYesNo(acceptText(QT_TRANSLATE_NOOP("FileFormat", "%1 already exists.\nDo you want to replace it?")).arg(info.fileName())))
            finish({fn});
        return;
    }
    case QFileDialog::ExistingFile:
    case QFileDialog::ExistingFiles: {
        if (files.size() == 1 && QFileInfo(files.first()).isDir()) {
            _q_enterDirectory(m_model->index(files.first()));
            // Otherwise the folder's name would stay in the field and be looked up again inside
            // the folder just entered.
            m_ui->fileNameEdit->clear();
            return;
        }
        // The files are checked before any is reported, so one missing file stops the whole
        // choice. A folder among them is opened instead, and nothing is returned.
        for (const QString& file : files) {
            QFileInfo info(file);
            if (!info.exists())
                info = QFileInfo(getEnvironmentVariable(file));
            if (!info.exists()) {
                warn(acceptText(QT_TRANSLATE_NOOP("FileFormat", "%1\nFile not found.\nPlease verify the correct file name was given."))
                         .arg(QFileInfo(file).fileName()));
                return;
            }
            if (info.isDir()) {
                setDirectory(info.absoluteFilePath());
                m_ui->fileNameEdit->clear();
                return;
            }
        }
        finish(files);
        return;
    }
    case QFileDialog::Directory:
    case kDirectoryOnly: {
        QFileInfo info(files.first());
        if (!info.exists())
            info = QFileInfo(getEnvironmentVariable(files.first()));
        // Anything but an existing folder is ignored and the dialog stays open.
        if (info.exists() && info.isDir())
            finish(files);
        return;
    }
    default:
        return;
    }
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
