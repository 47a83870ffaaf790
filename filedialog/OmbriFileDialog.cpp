// The own file dialog: its form, construction, saved state and extended log.
#include "filedialog/OmbriFileDialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>

#include "app/OmbriApplication.h"
#include "filedialog/CompleterModel.h"
#include "filedialog/FileDialogComboBox.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/HeaderWidget.h"
#include "filedialog/MountWatcher.h"
#include "filedialog/OmbriCompleter.h"
#include "filedialog/OmbriFileSystemModel.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"
#include "platform/RemovableMedia.h"
#include "style/StyleConstants.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"
#include "utils/AppVars.h"
#include "utils/Locations.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// Both numbers open the saved state, and readSavedState refuses a state in which either differs.
// Raise the version whenever saveState changes the order or type of a field; an older state is
// then dropped whole instead of being read into the wrong fields.
constexpr qint32 kStateMagic = 190;
constexpr qint32 kStateVersion = 3;

// A static inside a function is created on first use, and C++ makes that creation safe between
// threads, so the mutex exists however early the first caller comes.
QMutex& lastVisitedMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hands out a reference to the one path shared by the whole process. The caller must hold
// lastVisitedMutex for as long as it uses the reference, as the two functions below do.
QString& lastVisitedStorage()
{
    static QString path;
    return path;
}

// Looks the text up in the "FileFormat" context. The translation tools cannot see through this
// helper, so callers wrap their literals in QT_TRANSLATE_NOOP with the same context; without that
// a text would not be collected for translation.
QString dialogText(const char* text)
{
    return QCoreApplication::translate("FileFormat", text);
}

// The shared store of every program of the organisation.
std::unique_ptr<QSettings> sharedStore()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("OmbriShared"), QString());
    // The group stays open in the returned object, so a caller's key "Options" means
    // "FileDialog/Options". QSettings writes pending changes when it is destroyed, which for the
    // temporary stores used in this dialog is the end of the statement.
    store->beginGroup(QStringLiteral("FileDialog"));
    return store;
}

bool appSetting(const char* key)
{
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    // Gives false both for a key that was never set and when the running application object is not
    // an OmbriApplication, so a program without these settings gets the default behaviour.
    return app ? app->settings().value(QLatin1String(key), false).toBool() : false;
}

// Readers of the saved state, which is untrusted: every length is checked
// against what remains before anything is allocated, and a failure leaves the
// stream failed.
bool readInt(QDataStream& in, qint32& value)
{
    in >> value;
    // QDataStream keeps its first error until it is reset, so once a read has failed the later
    // ones fail too and the callers can simply chain their reads.
    return in.status() == QDataStream::Ok;
}

// Reads what QDataStream writes for a QByteArray: a 32-bit length, then that many bytes. A QUrl is
// streamed in the same form, as its encoded text, which is why the places are read with this
// function as well.
bool readBytes(QDataStream& in, QByteArray& bytes)
{
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return false;
    // This length is Qt's mark for a null array. It has to be tested before the size check, which
    // would otherwise refuse it as far too long.
    if (length == 0xFFFFFFFFu) {
        bytes = QByteArray();
        return true;
    }
    // Compared in 64 bits, because a length such as 3000000000 would turn negative as an int and
    // pass. After this check the length is no larger than the remaining data, so the int casts
    // below keep its value.
    if (qint64(length) > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    bytes.resize(int(length));
    if (length > 0 && in.readRawData(bytes.data(), int(length)) != int(length)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

// Reads what QDataStream writes for a QString: the length in bytes, not characters, followed by
// two bytes for each UTF-16 unit with the high byte first. The mark for a null string is the same
// as for a byte array.
bool readString(QDataStream& in, QString& text)
{
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok)
        return false;
    if (length == 0xFFFFFFFFu) {
        text = QString();
        return true;
    }
    // Two bytes make one unit, so an odd length cannot come from a written string and is refused
    // together with one that is too long.
    if ((length & 1u) != 0 || qint64(length) > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // The buffer need not be cleared first: either the read fills it completely or the function
    // fails and the buffer is dropped.
    QByteArray raw(int(length), Qt::Uninitialized);
    if (length > 0 && in.readRawData(raw.data(), int(length)) != int(length)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    text.resize(int(length / 2));
    // Joins each pair of bytes by hand, so the result does not depend on the byte order of the
    // machine: 0x20 and 0xAC give 0x20AC. The uchar casts matter, since a signed char of 0x80 or
    // more would be widened to a negative number and spoil the high byte.
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(ushort((uchar(raw[2 * i]) << 8) | uchar(raw[2 * i + 1])));
    return true;
}

// A count of entries, each at least `minimumBytes` long.
bool readCount(QDataStream& in, qint32& count, int minimumBytes)
{
    if (!readInt(in, count))
        return false;
    // The product is formed in 64 bits so that a huge count cannot wrap round to a small one. With
    // 100 bytes left and entries of at least 4 bytes, a count of 25 passes and 26 is refused
    // before the caller's loop starts.
    if (count < 0 || qint64(count) * minimumBytes > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

// The fields stand in the order in which saveState writes them. The struct holds what was read
// until the whole state has proved readable; restoreState then applies it to the widgets.
struct SavedState {
    QByteArray splitterState;
    QList<QUrl> places;
    QStringList history;
    QString lastVisited;
    QByteArray headerState;
    qint32 viewMode = 0;
    QByteArray geometry;
    qint32 thumbnailSize = 0;
};

// Fills `out` from the start of the state and stops at the first field that cannot be read. On
// false, `out` may be partly filled and must not be used. Bytes after the last field are not
// looked at.
bool readSavedState(const QByteArray& state, SavedState& out)
{
    QDataStream in(state);
    qint32 magic = 0, version = 0;
    // The two reads come first in the condition, so the comparison sees numbers that really came
    // from the stream. A state shorter than these eight bytes fails here.
    if (!readInt(in, magic) || !readInt(in, version) || magic != kStateMagic || version != kStateVersion)
        return false;
    if (!readBytes(in, out.splitterState))
        return false;
    qint32 count = 0;
    // Four is the size of the length in front of each entry, the least that even an empty one
    // takes up. The same holds for the history strings below.
    if (!readCount(in, count, 4))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QByteArray encoded;
        if (!readBytes(in, encoded))
            return false;
        // The encoded form of a URL is plain ASCII with other characters percent-encoded, so
        // reading it as Latin-1 loses nothing.
        out.places.append(QUrl(QString::fromLatin1(encoded)));
    }
    if (!readCount(in, count, 4))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QString entry;
        if (!readString(in, entry))
            return false;
        out.history.append(entry);
    }
    // The && operators run from left to right and stop at the first failure, so the reads happen
    // in the written order. Reordering them would read one field's bytes as another's.
    return readString(in, out.lastVisited) && readBytes(in, out.headerState) && readInt(in, out.viewMode) &&
           readBytes(in, out.geometry) && readInt(in, out.thumbnailSize);
}

// A place that is a volume: a direct child of a removable-media root.
bool isVolumeEntry(const QUrl& url)
{
    // A URL that is not a local file has no path to test and is never counted as a volume.
    return url.isLocalFile() && Platform::isRemovableMediaMount(url.toLocalFile());
}

// The user's home folder is a place on every use, even on a new account
// whose home holds none of the standard folders; the dialog puts it in
// itself, so it is never part of the saved places.
QUrl homePlace()
{
    return QUrl::fromLocalFile(QDir::homePath());
}

bool isHomePlace(const QUrl& url)
{
    // Both paths are cleaned, so "/home/anna/" and "/home/anna/." both match "/home/anna". This
    // compares text and does not resolve links: a symbolic link that leads to the home folder
    // remains a place of its own.
    return url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == QDir::cleanPath(QDir::homePath());
}

// The places the side bar shows: the volumes, the home folder, then `others`
// (a place among them that names the home folder shows once, as the home).
QList<QUrl> placesWithHome(const QList<QUrl>& others)
{
    // The volumes are listed afresh on each call. A caller therefore passes just the remaining
    // places; a volume among them would appear twice, because home is the one duplicate filtered
    // out below.
    QList<QUrl> places = mountedVolumeUrls();
    places.append(homePlace());
    for (const QUrl& url : others)
        if (!isHomePlace(url))
            places.append(url);
    return places;
}

} // namespace

QString lastVisitedDirectory()
{
    // The path is copied while the lock is held, so the caller's string stays valid when another
    // thread stores a new one.
    QMutexLocker lock(&lastVisitedMutex());
    return lastVisitedStorage();
}

void setLastVisitedDirectory(const QString& path)
{
    QMutexLocker lock(&lastVisitedMutex());
    lastVisitedStorage() = path;
}

// Turns each entry directly below a removable-media root into a file URL. The entries of one root
// are sorted by name without regard to case, and the roots follow one another in the order the
// platform layer gives them.
QList<QUrl> mountedVolumeUrls()
{
    QList<QUrl> urls;
    for (const QString& root : Platform::removableMediaRoots()) {
        const QDir dir(root);
        // A root may be absent on this system; it then adds nothing and the remaining roots are
        // still listed.
        if (!dir.exists())
            continue;
        // Hidden entries stay out because QDir::Hidden is not among the filters. Plain files are
        // let in alongside folders, so an entry here need not be a directory.
        const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot,
                                                        QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries)
            urls.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    }
    return urls;
}

// ---- form ---------------------------------------------------------------------------

void Ui_OmbriFileDialogClass::setupUi(QDialog* dialog)
{
    // The widgets made below end up as children of the dialog, directly or through a container,
    // and Qt deletes them with it. The form class holds plain pointers and frees nothing itself.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OmbriFileDialogClass"));
    dialog->resize(778, 466);
    dialog->setSizeGripEnabled(true);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(6);

    lookInLabel = new QLabel(dialog);
    lookInLabel->setObjectName(QStringLiteral("lookInLabel"));
    lookInLabel->setText(QStringLiteral("Look in:"));
    gridLayout->addWidget(lookInLabel, 0, 0, 1, 1);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    lookInCombo = new FileDialogComboBox(dialog);
    lookInCombo->setObjectName(QStringLiteral("lookInCombo"));
    // With the Ignored policy the box's size hint does not count, so a long path cannot widen the
    // dialog. The box takes the width the row has to spare and goes no narrower than the 50 pixels
    // set below.
    QSizePolicy comboPolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(1);
    lookInCombo->setSizePolicy(comboPolicy);
    lookInCombo->setMinimumWidth(50);
    lookInCombo->setFocusPolicy(Qt::NoFocus);
    hboxLayout->addWidget(lookInCombo);
    auto toolButton = [&](const char* name) {
        auto* button = new QToolButton(dialog);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    backButton = toolButton("backButton");
    forwardButton = toolButton("forwardButton");
    toParentButton = toolButton("toParentButton");
    newFolderButton = toolButton("newFolderButton");
    for (QToolButton* b : {backButton, forwardButton, toParentButton, newFolderButton})
        hboxLayout->addWidget(b);
    gridLayout->addLayout(hboxLayout, 0, 2, 1, 2);

    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Horizontal);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sidebar = new FileSideBar(splitter);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    // The side bar must stay the first and the frame the second part of the splitter: the stretch
    // factor set in createWidgets and the widths handled in restoreState address them by these
    // positions, 0 and 1.
    splitter->addWidget(sidebar);
    frame = new QFrame(splitter);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    vboxLayout = new QVBoxLayout(frame);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(1);
    vboxLayout->setContentsMargins(0, 0, 0, 0);

    frame2 = new QFrame(frame);
    frame2->setObjectName(QStringLiteral("frame2"));
    frame2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    frame2->setMinimumHeight(24);
    frame2->setFrameShape(QFrame::StyledPanel);
    frame2->setFrameShadow(QFrame::Plain);
    horizontalLayout_3 = new QHBoxLayout(frame2);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(4, 0, 2, 0);
    // A QButtonGroup is exclusive by default, so checking one of the three view buttons unchecks
    // the one that was checked before.
    viewButtonGroup = new QButtonGroup(dialog);
    viewButtonGroup->setObjectName(QStringLiteral("viewButtonGroup"));
    auto viewButton = [&](const char* name) {
        auto* button = new QToolButton(frame2);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        viewButtonGroup->addButton(button);
        horizontalLayout_3->addWidget(button);
        return button;
    };
    listModeButton = viewButton("listModeButton");
    detailModeButton = viewButton("detailModeButton");
    thumbModeButton = viewButton("thumbModeButton");
    toolButtonSort = new QToolButton(frame2);
    toolButtonSort->setObjectName(QStringLiteral("toolButtonSort"));
    toolButtonSort->setFocusPolicy(Qt::NoFocus);
    toolButtonSort->setText(QStringLiteral("sort"));
    // A click opens the menu at once instead of triggering the button. The menu itself is filled
    // and attached in createWidgets.
    toolButtonSort->setPopupMode(QToolButton::InstantPopup);
    toolButtonSort->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolButtonSort->setAutoRaise(true);
    toolButtonSort->setArrowType(Qt::NoArrow);
    toolButtonSort->setShortcut(QKeySequence());
    horizontalLayout_3->addWidget(toolButtonSort);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_3->addItem(horizontalSpacer);
    m_Header = new HeaderWidget(frame2);
    m_Header->setObjectName(QStringLiteral("m_Header"));
    horizontalLayout_3->addWidget(m_Header);
    vboxLayout->addWidget(frame2);

    stackedWidget = new QStackedWidget(frame);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Makes a page whose layout has no margins and hands the layout back through the reference.
    // The page has no parent at first; addWidget of the stacked widget takes it over, so each page
    // made here has to be added.
    auto makePage = [&](const char* pageName, const char* layoutName, QVBoxLayout*& layout) {
        auto* p = new QWidget();
        p->setObjectName(QLatin1String(pageName));
        layout = new QVBoxLayout(p);
        layout->setObjectName(QLatin1String(layoutName));
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        return p;
    };
    // The pages are added in the order list, details, thumbnails. saveState recognises the current
    // view by comparing these page pointers, not by index, and its numbers for the views follow
    // another order.
    page = makePage("page", "vboxLayout1", vboxLayout1);
    listView = new FileDialogListView(page);
    listView->setObjectName(QStringLiteral("listView"));
    vboxLayout1->addWidget(listView);
    stackedWidget->addWidget(page);
    page_2 = makePage("page_2", "vboxLayout2", vboxLayout2);
    treeView = new FileDialogTreeView(page_2);
    treeView->setObjectName(QStringLiteral("treeView"));
    treeView->header()->setSortIndicatorShown(true);
    treeView->header()->setStretchLastSection(false);
    vboxLayout2->addWidget(treeView);
    stackedWidget->addWidget(page_2);
    page_3 = makePage("page_3", "verticalLayout", verticalLayout);
    thumbView = new FileDialogThumbView(page_3);
    thumbView->setObjectName(QStringLiteral("thumbView"));
    thumbView->setFrameShape(QFrame::StyledPanel);
    thumbView->setFrameShadow(QFrame::Raised);
    verticalLayout->addWidget(thumbView);
    stackedWidget->addWidget(page_3);
    vboxLayout->addWidget(stackedWidget);
    splitter->addWidget(frame);
    gridLayout->addWidget(splitter, 1, 0, 1, 4);

    fileNameLabel = new QLabel(dialog);
    fileNameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    fileNameLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    fileNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(fileNameLabel, 2, 0, 1, 1);
    fileNameEdit = new FileDialogLineEdit(dialog);
    fileNameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    QSizePolicy editPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editPolicy.setHorizontalStretch(1);
    fileNameEdit->setSizePolicy(editPolicy);
    gridLayout->addWidget(fileNameEdit, 2, 2, 1, 1);

    fileTypeLabel = new QLabel(dialog);
    fileTypeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    fileTypeLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fileTypeLabel->setText(QStringLiteral("Files of type:"));
    fileTypeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(fileTypeLabel, 3, 0, 1, 1);
    fileTypeCombo = new QComboBox(dialog);
    fileTypeCombo->setObjectName(QStringLiteral("fileTypeCombo"));
    fileTypeCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fileTypeCombo->setFocusPolicy(Qt::NoFocus);
    gridLayout->addWidget(fileTypeCombo, 3, 2, 1, 1);

    btShowSaveOptions = new QToolButton(dialog);
    btShowSaveOptions->setObjectName(QStringLiteral("btShowSaveOptions"));
    btShowSaveOptions->setMinimumWidth(100);
    btShowSaveOptions->setFocusPolicy(Qt::NoFocus);
    btShowSaveOptions->setPopupMode(QToolButton::DelayedPopup);
    btShowSaveOptions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btShowSaveOptions->setAutoRaise(true);
    btShowSaveOptions->setArrowType(Qt::DownArrow);
    gridLayout->addWidget(btShowSaveOptions, 5, 0, 1, 1);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, -1, -1, -1);
    labelIcon = new QLabel(dialog);
    labelIcon->setObjectName(QStringLiteral("labelIcon"));
    labelIcon->setMinimumSize(14, 12);
    labelIcon->setMaximumSize(14, 14);
    labelIcon->setPixmap(QPixmap(QStringLiteral(":/png/Warning.png")));
    horizontalLayout->addWidget(labelIcon);
    labelAttention = new QLabel(dialog);
    labelAttention->setObjectName(QStringLiteral("labelAttention"));
    QFont bold = labelAttention->font();
    bold.setWeight(75);
    bold.setBold(true);
    labelAttention->setFont(bold);
    labelAttention->setText(QStringLiteral("Attention!"));
    horizontalLayout->addWidget(labelAttention);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    horizontalLayout->addWidget(buttonBox);
    gridLayout->addLayout(horizontalLayout, 5, 2, 1, 2);

    // Row 1 holds the splitter and gets 10000 of 10005 shares, so when the dialog grows, nearly
    // the whole gain in height goes to the file views and the rows of labels and fields keep
    // theirs.
    for (int row = 0; row < 6; ++row)
        gridLayout->setRowStretch(row, row == 1 ? 10000 : 1);

    QWidget::setTabOrder(lookInCombo, backButton);
    QWidget::setTabOrder(backButton, forwardButton);
    QWidget::setTabOrder(forwardButton, toParentButton);
    QWidget::setTabOrder(toParentButton, newFolderButton);
    QWidget::setTabOrder(newFolderButton, sidebar);
    QWidget::setTabOrder(sidebar, listView);
    QWidget::setTabOrder(listView, fileNameEdit);
    QWidget::setTabOrder(fileNameEdit, fileTypeCombo);
    QWidget::setTabOrder(fileTypeCombo, treeView);

    // Has to wait until the buttons exist, as it sets their tool tips through the form's pointers.
    retranslateUi(dialog);
    stackedWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(dialog);
}

// Sets the tool tips again in the current language. showEvent calls it too, so a translator
// installed while the dialog was hidden takes effect the next time it is shown.
void Ui_OmbriFileDialogClass::retranslateUi(QDialog*)
{
    auto tip = [](const char* text) { return QCoreApplication::translate("OmbriFileDialogClass", text); };
    backButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "Back")));
    forwardButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "Forward")));
    toParentButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "Parent Directory")));
    newFolderButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "Create New Folder")));
    listModeButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "List View")));
    detailModeButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "Detail View")));
    thumbModeButton->setToolTip(tip(QT_TRANSLATE_NOOP("OmbriFileDialogClass", "Thumbnails View")));
}

// ---- construction ---------------------------------------------------------------------

OmbriFileDialog::OmbriFileDialog(QWidget* parent, const QString&, const QString&)
    : QDialog(parent), m_iconProvider(this), m_ui(std::make_unique<Ui_OmbriFileDialogClass>())
{
    // The order of these calls matters: createWidgets fills the widgets of the form, and
    // restoreState below needs the model, the side bar and the header sections that createWidgets
    // sets up.
    m_ui->setupUi(this);
    // Replaces the form's Ok button with Open. showEvent looks for the Open or Save button by its
    // role, so its text would not be set on an Ok button.
    m_ui->buttonBox->setStandardButtons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    createWidgets();
    createMenuActions();
    m_saveExtendedLog = appSetting("SaveExtendedLog");
    // On first use the key is missing, the value is an empty array and restoreState returns false.
    const bool restored = restoreState(sharedStore()->value(QStringLiteral("Options")).toByteArray());
    // After a successful restore, pos() is where the saved geometry put the dialog. Otherwise the
    // dialog starts at its parent's top left corner, or stays where it is without a parent.
    // showEvent does the actual move.
    m_savedPosition = restored ? pos() : (parentWidget() ? parentWidget()->geometry().topLeft() : pos());
}

OmbriFileDialog::~OmbriFileDialog()
{
    // The thumbnail job goes first, while everything it may report to still
    // exists: stopping it processes events, which must not reach members that
    // are already gone. Its own destructor later finds it stopped.
    m_iconProvider.progress().cancel.store(true);
    m_iconProvider.StopJobContext();
    // The state is read from the widgets and the side bar's places, so it has to be saved before
    // the views and place lists are cut off from the model below.
    sharedStore()->setValue(QStringLiteral("Options"), saveState());
    // The model's own shutdown still reports listings: nothing of the dialog
    // (its selection, views and place lists) may hear it.
    Ui_OmbriFileDialogClass& ui = *m_ui;
    // The three views share the list view's selection model, so this one call silences the
    // selection of them all.
    disconnect(ui.listView->selectionModel(), nullptr, this, nullptr);
    disconnect(m_model.get(), nullptr, this, nullptr);
    // The completer works on its own model, which was built over the dialog's model and has to
    // stop listening to it as well.
    if (m_completer && m_completer->model())
        disconnect(m_model.get(), nullptr, m_completer->model(), nullptr);
    ui.sidebar->urlModel()->setFileSystemModel(nullptr);
    ui.lookInCombo->urlModel()->setFileSystemModel(nullptr);
    ui.thumbView->setModel(nullptr);
    ui.treeView->setModel(nullptr);
    ui.listView->setModel(nullptr);
    m_model.reset();
    // Frees just the struct of pointers. The widgets themselves live on until the base class
    // deletes the dialog's children, which is why ThumbnailSize tests m_ui before using it.
    m_ui.reset();
}

// Connects the form to the file system model and to the dialog's slots. The model comes first
// because the side bar, the completer and the views all take it. The list view comes before the
// other two views, which borrow its selection model.
void OmbriFileDialog::createWidgets()
{
    Ui_OmbriFileDialogClass& ui = *m_ui;
    const bool noThumbnails = appSetting("DisableThumbnails");
    m_model = std::make_unique<OmbriFileSystemModel>();
    // With thumbnails disabled the model is not given the dialog's icon provider. The signal
    // connections made further down are the same in both cases.
    if (!noThumbnails)
        m_model->setIconProvider(&m_iconProvider);
    m_model->setNameFilterDisables(true);

    auto* watcher = new MountWatcher(this);
    connect(watcher, &MountWatcher::volumeMounted, this, &OmbriFileDialog::OnVolumeMounted);
    connect(watcher, &MountWatcher::volumeUnmounted, this, &OmbriFileDialog::OnVolumeUnmounted);

    connect(m_model.get(), &OmbriFileSystemModel::fileRenamed, this, &OmbriFileDialog::_q_fileRenamed);
    connect(m_model.get(), &OmbriFileSystemModel::rootPathChanged, this, &OmbriFileDialog::_q_pathChanged);
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, &OmbriFileDialog::_q_rowsInserted);
    m_model->setReadOnly(false);

    // These are the places of a first use. When a saved state can be read, restoreState replaces
    // the whole list with the saved places.
    ui.sidebar->init(m_model.get(), placesWithHome({QUrl::fromLocalFile(Locations::userDocumentsFolder()),
                                                    QUrl::fromLocalFile(Locations::userPicturesFolder()),
                                                    QUrl::fromLocalFile(Locations::userDesktopFolder())}));
    connect(ui.sidebar, &FileSideBar::goToUrl, this, &OmbriFileDialog::_q_goToUrl);

    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &OmbriFileDialog::accept);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &OmbriFileDialog::reject);

    ui.lookInCombo->init(this);
    connect(ui.lookInCombo, &QComboBox::textActivated, this,
            &OmbriFileDialog::_q_goToDirectory);
    ui.lookInCombo->setInsertPolicy(QComboBox::NoInsert);
    ui.lookInCombo->setDuplicatesEnabled(false);

    ui.fileNameEdit->init(this);
    ui.fileNameLabel->setBuddy(ui.fileNameEdit);
    auto* completerModel = new CompleterModel(this, m_model.get());
    m_completer = new OmbriCompleter(completerModel, this);
    // Completion compares the typed text with this role, the path relative to the shown folder,
    // instead of the displayed text.
    m_completer->setCompletionRole(OmbriFileSystemModel::RelativePathRole);
    ui.fileNameEdit->setCompleter(m_completer);
    connect(ui.fileNameEdit, &QLineEdit::textChanged, this, &OmbriFileDialog::_q_autoCompleteFileName);
    connect(ui.fileNameEdit, &QLineEdit::textChanged, this, &OmbriFileDialog::_q_updateOkButton);
    connect(ui.fileNameEdit, &QLineEdit::returnPressed, this, &OmbriFileDialog::accept);

    ui.fileTypeCombo->setDuplicatesEnabled(false);
    ui.fileTypeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui.fileTypeCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both signals of the type box fire when the user picks an entry, not when code changes the
    // current one, so setting a filter from code does not come back through these connections.
    connect(ui.fileTypeCombo, QOverload<int>::of(&QComboBox::activated), this, &OmbriFileDialog::_q_useNameFilter);
    connect(ui.fileTypeCombo, &QComboBox::textActivated, this,
            &OmbriFileDialog::filterSelected);

    // The Delete key of a view acts only while that view has the keyboard
    // focus: in the window's context it also fired for a Delete meant for the
    // side bar (which removes a place) and deleted the view's selected files.
    auto deleteShortcut = [this](QAbstractItemView* view) {
        auto* shortcut = new QShortcut(QKeySequence::Delete, view, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &OmbriFileDialog::_q_deleteCurrent);
    };

    ui.listView->init(this);
    // Setting the model creates the view's selection model. The other views and the connections
    // below hold on to that object, so setting another model here later would leave them with the
    // old selection.
    ui.listView->setModel(m_model.get());
    connect(ui.listView, &QAbstractItemView::activated, this, &OmbriFileDialog::_q_enterDirectory);
    connect(ui.listView, &QWidget::customContextMenuRequested, this, &OmbriFileDialog::_q_showContextMenu);
    deleteShortcut(ui.listView);

    ui.treeView->init(this);
    ui.treeView->setModel(m_model.get());
    QHeaderView* treeHeader = ui.treeView->header();
    const QFontMetrics fm(font());
    // The starting widths are measured from sample texts in the dialog's font, so they follow the
    // font size. A header state restored later replaces them.
    treeHeader->resizeSection(0, fm.horizontalAdvance(QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww")));
    treeHeader->resizeSection(1, fm.horizontalAdvance(QStringLiteral("128.88 GB")));
    treeHeader->resizeSection(2, fm.horizontalAdvance(QStringLiteral("mp3Folder")));
    treeHeader->resizeSection(3, fm.horizontalAdvance(QStringLiteral("10/29/81 02:02PM")));
    treeHeader->resizeSection(4, fm.horizontalAdvance(QStringLiteral("100000 x 100000 x 10000")));
    treeHeader->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* showActionGroup = new QActionGroup(treeHeader);
    // Columns are shown and hidden independently of each other, so several actions may be checked
    // at once.
    showActionGroup->setExclusive(false);
    connect(showActionGroup, &QActionGroup::triggered, this, &OmbriFileDialog::_q_showHeader);
    // Starts at 1 so that the first column gets no action and cannot be hidden from this menu.
    // With five columns, sections 1 to 4 can be switched.
    for (int i = 1; i < m_model->columnCount(QModelIndex()); ++i) {
        auto* action = new QAction(showActionGroup);
        action->setCheckable(true);
        action->setChecked(true);
        action->setText(m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        treeHeader->addAction(action);
    }

    // setSelectionModel does not delete the model it replaces, so the old one is fetched first and
    // deleted after the exchange. The tree must already have the file model, because Qt refuses a
    // selection model that belongs to a different model.
    QItemSelectionModel* oldSelection = ui.treeView->selectionModel();
    ui.treeView->setSelectionModel(ui.listView->selectionModel());
    delete oldSelection;
    connect(ui.treeView, &QAbstractItemView::activated, this, &OmbriFileDialog::_q_enterDirectory);
    connect(ui.treeView, &QWidget::customContextMenuRequested, this, &OmbriFileDialog::_q_showContextMenu);
    // The tree sends an index to the model and the model answers with UpdateIndex, which repaints
    // that entry. QOverload picks the update that takes an index from the one that repaints the
    // whole widget.
    connect(ui.treeView, &FileDialogTreeView::SendIndex, m_model.get(), &OmbriFileSystemModel::OnGetIndex);
    connect(m_model.get(), &OmbriFileSystemModel::UpdateIndex, ui.treeView,
            QOverload<const QModelIndex&>::of(&QAbstractItemView::update));
    deleteShortcut(ui.treeView);

    auto* columnGroup = new QActionGroup(&m_sortMenu);
    columnGroup->setExclusive(true);
    for (int i = 0; i < m_model->columnCount(QModelIndex()); ++i) {
        QAction* action = m_sortMenu.addAction(m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        // The action carries its column number, so the sort slot does not have to work it out from
        // a translated title. Unlike the header's menu, this one starts at column 0: the first
        // column can be sorted by too.
        action->setData(i);
        columnGroup->addAction(action);
    }
    connect(columnGroup, &QActionGroup::triggered, this, &OmbriFileDialog::_q_sort);
    m_sortMenu.addSeparator();
    // A second exclusive group, so the choice of direction leaves the checked column alone. The
    // stored 0 and 1 equal Qt::AscendingOrder and Qt::DescendingOrder.
    auto* orderGroup = new QActionGroup(&m_sortMenu);
    orderGroup->setExclusive(true);
    QAction* ascending = m_sortMenu.addAction(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Sort Ascending")));
    ascending->setCheckable(true);
    ascending->setData(0);
    orderGroup->addAction(ascending);
    QAction* descending = m_sortMenu.addAction(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Sort Descending")));
    descending->setCheckable(true);
    descending->setData(1);
    orderGroup->addAction(descending);
    connect(orderGroup, &QActionGroup::triggered, this, &OmbriFileDialog::_q_sortOrder);
    ui.toolButtonSort->setMenu(&m_sortMenu);
    connect(treeHeader, &QHeaderView::sortIndicatorChanged, this, &OmbriFileDialog::_q_OnSortIndicatorChanged);

    ui.thumbView->init(this);
    ui.thumbView->setModel(m_model.get());
    oldSelection = ui.thumbView->selectionModel();
    ui.thumbView->setSelectionModel(ui.listView->selectionModel());
    delete oldSelection;
    connect(ui.thumbView, &QAbstractItemView::activated, this, &OmbriFileDialog::_q_enterDirectory);
    connect(ui.thumbView, &QWidget::customContextMenuRequested, this, &OmbriFileDialog::_q_showContextMenu);
    deleteShortcut(ui.thumbView);

    // Queued, so the icon provider learns of the new folder after the code that changed the path
    // has returned to the event loop.
    connect(this, &OmbriFileDialog::pathChanged, &m_iconProvider, &FileIconProvider::OnChangePath,
            Qt::QueuedConnection);
    // This starts the round trip of a thumbnail: the view sends its list of files to the icon
    // provider, the provider reports a thumbnail to the model, and the model asks the view to
    // repaint the one entry concerned.
    connect(ui.thumbView, &FileDialogThumbView::SendFileList, &m_iconProvider, &FileIconProvider::OnGetPaths);
    connect(&m_iconProvider, &FileIconProvider::UpdateThumbnail, m_model.get(),
            &OmbriFileSystemModel::OnUpdateThumbnail);
    connect(m_model.get(), &OmbriFileSystemModel::UpdateThumbIndex, ui.thumbView,
            QOverload<const QModelIndex&>::of(&QAbstractItemView::update));

    // One pair of connections serves the three views, since they share this selection model.
    // Connecting through each view would run the slots three times for one change.
    QItemSelectionModel* selection = ui.listView->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &OmbriFileDialog::_q_selectionChanged);
    connect(selection, &QItemSelectionModel::currentChanged, this, &OmbriFileDialog::_q_currentChanged);

    ui.splitter->setStretchFactor(1, 7);
    createToolButtons();
}

void OmbriFileDialog::createMenuActions()
{
    auto* goHome = new QAction(this);
    goHome->setShortcut(Qt::CTRL + Qt::SHIFT + Qt::Key_H);
    connect(goHome, &QAction::triggered, this, &OmbriFileDialog::_q_goHome);
    // A shortcut works only once its action belongs to a widget. Neither this action nor the next
    // sits in a menu here, so without addAction their keys would do nothing.
    addAction(goHome);

    auto* goToParent = new QAction(this);
    goToParent->setObjectName(QStringLiteral("qt_goto_parent_action"));
    goToParent->setShortcut(Qt::CTRL + Qt::Key_Up);
    connect(goToParent, &QAction::triggered, this, &OmbriFileDialog::_q_navigateToParent);
    addAction(goToParent);

    // The remaining actions get no text here; showEvent sets it in the current language. Rename
    // and delete begin disabled, as nothing is selected yet.
    m_renameAction = new QAction(this);
    m_renameAction->setEnabled(false);
    m_renameAction->setObjectName(QStringLiteral("qt_rename_action"));
    connect(m_renameAction, &QAction::triggered, this, &OmbriFileDialog::_q_renameCurrent);

    m_deleteAction = new QAction(this);
    m_deleteAction->setEnabled(false);
    m_deleteAction->setObjectName(QStringLiteral("qt_delete_action"));
    // The same slot also serves the Delete key of each view, so a change to it affects both ways
    // of deleting.
    connect(m_deleteAction, &QAction::triggered, this, &OmbriFileDialog::_q_deleteCurrent);

    m_showHiddenAction = new QAction(this);
    m_showHiddenAction->setObjectName(QStringLiteral("qt_show_hidden_action"));
    m_showHiddenAction->setCheckable(true);
    connect(m_showHiddenAction, &QAction::triggered, this, &OmbriFileDialog::_q_showHidden);

    m_newFolderAction = new QAction(this);
    m_newFolderAction->setObjectName(QStringLiteral("qt_new_folder_action"));
    connect(m_newFolderAction, &QAction::triggered, this, &OmbriFileDialog::_q_createDirectory);
}

void OmbriFileDialog::createToolButtons()
{
    Ui_OmbriFileDialogClass& ui = *m_ui;
    struct Button {
        QToolButton* button;
        QStyle::StandardPixmap icon;
        // The slots take no argument; Qt drops the checked flag that clicked carries.
        void (OmbriFileDialog::*slot)();
    };
    const Button buttons[] = {
        {ui.backButton, QStyle::SP_ArrowBack, &OmbriFileDialog::_q_navigateBackward},
        {ui.forwardButton, QStyle::SP_ArrowForward, &OmbriFileDialog::_q_navigateForward},
        {ui.toParentButton, QStyle::SP_FileDialogToParent, &OmbriFileDialog::_q_navigateToParent},
        {ui.newFolderButton, QStyle::SP_FileDialogNewFolder, &OmbriFileDialog::_q_createDirectory},
        {ui.listModeButton, QStyle::SP_FileDialogListView, &OmbriFileDialog::_q_showListView},
        {ui.detailModeButton, QStyle::SP_FileDialogDetailedView, &OmbriFileDialog::_q_showDetailsView},
        {ui.thumbModeButton, QStyle::SP_FileDialogContentsView, &OmbriFileDialog::_q_showThumbView},
    };
    for (const Button& b : buttons) {
        b.button->setIcon(style()->standardIcon(b.icon, nullptr, this));
        b.button->setAutoRaise(true);
        connect(b.button, &QToolButton::clicked, this, b.slot);
    }
    // There is no history yet to go back or forward in, and no folder whose parent could be
    // opened. A new folder can be asked for from the start.
    ui.backButton->setEnabled(false);
    ui.forwardButton->setEnabled(false);
    ui.toParentButton->setEnabled(false);
    ui.newFolderButton->setEnabled(true);
    ui.thumbModeButton->setDown(true);
    for (const Button& b : buttons) {
        if (AppVars::usingOmbriStyle) {
            Style::setOmbriShape(b.button, Style::ombriShapeNone);
        } else {
            // Without the program's own style the buttons become squares as high as the name field
            // wants to be: a hint of 24 gives 24 by 24.
            const int side = ui.fileNameEdit->sizeHint().height();
            b.button->setFixedSize(side, side);
        }
    }
}

// ---- saved state -----------------------------------------------------------------------

QByteArray OmbriFileDialog::saveState() const
{
    // The sequence of writes below is the file format, with no field names in it. readSavedState
    // must read the same types in the same order, so change the two together and raise
    // kStateVersion.
    const Ui_OmbriFileDialogClass& ui = *m_ui;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << kStateMagic << kStateVersion;
    out << ui.splitter->saveState();
    // Volumes and the home folder are left out because placesWithHome adds them afresh on
    // restoring. A saved volume would show twice while plugged in and linger after it was removed.
    // From a stick, the home folder and a project folder, just the project folder is saved.
    QList<QUrl> places;
    for (const QUrl& url : ui.sidebar->places())
        if (url.isValid() && !isVolumeEntry(url) && !isHomePlace(url))
            places.append(url);
    // The cast fixes the count at 32 bits, which is what readCount expects, whatever type size()
    // returns.
    out << qint32(places.size());
    for (const QUrl& url : places)
        out << url;
    const QStringList entries = history();
    out << qint32(entries.size());
    for (const QString& entry : entries)
        out << entry;
    out << lastVisitedDirectory();
    out << ui.treeView->header()->saveState();
    // The thumbnail view is 2, the list 1 and the details 0. restoreState casts the number
    // straight to ViewMode, so these must stay equal to that enum's values.
    qint32 viewMode = 2;
    if (ui.stackedWidget->currentWidget() == ui.page)
        viewMode = 1;
    else if (ui.stackedWidget->currentWidget() == ui.page_2)
        viewMode = 0;
    out << viewMode;
    out << saveGeometry();
    out << qint32(ui.m_Header->GetValue());
    return data;
}

// Applies a saved state and tells whether it went through to the end. Empty or unreadable data
// changes nothing. A splitter or header state that Qt rejects also gives false, but by then the
// parts before it have been applied and stay so.
bool OmbriFileDialog::restoreState(const QByteArray& state)
{
    if (state.isEmpty())
        return false;
    // The whole state is read and checked before anything of it is applied.
    SavedState saved;
    if (!readSavedState(state, saved))
        return false;
    Ui_OmbriFileDialogClass& ui = *m_ui;
    // The result is not tested, so a geometry Qt refuses does not keep the remaining parts from
    // being restored.
    restoreGeometry(saved.geometry);
    if (!ui.splitter->restoreState(saved.splitterState))
        return false;
    // Must follow restoreState of the splitter, whose saved data contains a handle width of its
    // own. The cast cuts off fractions: a scale of 1.5 gives 3 pixels and 1.25 gives 2.
    ui.splitter->setHandleWidth(int(Style::StyleManager::StyleScale() * 2));
    // The places first: a splitter saved without widths gives the side bar
    // the width its places' names ask for.
    ui.sidebar->setUrls(placesWithHome(saved.places));
    QList<int> sizes = ui.splitter->sizes();
    // Two zero widths would leave both parts of the splitter invisible, so each part then gets the
    // width of its own size hint.
    if (sizes.size() >= 2 && sizes[0] == 0 && sizes[1] == 0) {
        for (int i = 0; i < sizes.size(); ++i)
            sizes[i] = ui.splitter->widget(i)->sizeHint().width();
        ui.splitter->setSizes(sizes);
    }
    // saveState writes the whole history; it is trimmed here, from the front. Of eight entries the
    // first three go and the last five remain.
    QStringList history = saved.history;
    while (history.size() > 5)
        history.removeFirst();
    ui.lookInCombo->setHistory(history);
    // A folder visited earlier in this run wins over the saved one, which matters for the first
    // dialog of a run, when nothing has been stored yet.
    const QString last = lastVisitedDirectory();
    setDirectory(last.isEmpty() ? saved.lastVisited : last);
    if (!ui.treeView->header()->restoreState(saved.headerState))
        return false;
    // The range has to be set before the value, since SetValue clamps into it: a saved size of 0
    // becomes 96 and one of 5000 becomes 256.
    ui.m_Header->SetRange(96, 256);
    ui.m_Header->SetValue(saved.thumbnailSize);
    setViewMode(ViewMode(saved.viewMode));
    return true;
}

// ---- show, hide, log -----------------------------------------------------------------------

void OmbriFileDialog::showEvent(QShowEvent* e)
{
    // The texts are set on each show and not in the constructor, so they follow the language, the
    // file mode and the accept mode in force when the dialog opens.
    Ui_OmbriFileDialogClass& ui = *m_ui;
    ui.retranslateUi(this);
    // Goes to the place found by the constructor or, on a later show, to where hideEvent last saw
    // the dialog.
    move(m_savedPosition);
    ui.lookInLabel->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "LookIn")));
    if (m_fileMode == QFileDialog::Directory || m_fileMode == kDirectoryOnly)
        ui.fileNameLabel->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Directory")) + QLatin1Char(':'));
    else
        ui.fileNameLabel->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "FileName")) + QLatin1Char(':'));
    ui.fileTypeLabel->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "FileType")) + QLatin1Char(':'));
    if (m_acceptMode == QFileDialog::AcceptSave) {
        // button() returns null when the box has no such button, so a box set up with other
        // buttons is left as it is.
        if (QPushButton* button = ui.buttonBox->button(QDialogButtonBox::Save))
            button->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "AcceptSave")));
        setWindowTitle(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Save as")));
    } else {
        if (QPushButton* button = ui.buttonBox->button(QDialogButtonBox::Open))
            button->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "AcceptOpen")));
        // In the modes not named here the title is not touched, so whatever was set before stays.
        if (m_fileMode == QFileDialog::ExistingFiles)
            setWindowTitle(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Select one or more files to open")));
        else if (m_fileMode == QFileDialog::ExistingFile)
            setWindowTitle(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Select file to open")));
    }
    if (QPushButton* button = ui.buttonBox->button(QDialogButtonBox::Cancel))
        button->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Reject")));
    m_renameAction->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "&Rename")));
    m_deleteAction->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "&Delete")));
    m_showHiddenAction->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Show &hidden files")));
    m_newFolderAction->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "&New Folder")));
    ui.toolButtonSort->setText(dialogText(QT_TRANSLATE_NOOP("FileFormat", "Sort")) + QLatin1Char(' '));
    // Typing starts in the name field with its text selected, as in the
    // system's dialogs: a path typed at once replaces the proposed name. With
    // the focus on the list, the keys went to its keyboard search instead
    // (a typed "/" picks the top folder) and Return saved the proposed name
    // wherever that search had gone.
    ui.fileNameEdit->setFocus(Qt::OtherFocusReason);
    ui.fileNameEdit->selectAll();
    QDialog::showEvent(e);
}

void OmbriFileDialog::hideEvent(QHideEvent* e)
{
    m_savedPosition = pos();
    QDialog::hideEvent(e);
}

void OmbriFileDialog::SaveExtendedLog(const QString& text)
{
    // The setting is read once in the constructor, so switching the log on affects dialogs made
    // afterwards. While it is off a call costs just this test.
    if (!m_saveExtendedLog)
        return;
    // The file is opened for each entry and closed when `file` goes out of scope, so an entry has
    // been handed to the system by the time the call returns. Append mode keeps what is already
    // there, and a file that cannot be opened drops the entry without notice.
    QFile file(QDir::homePath() + QStringLiteral("/FILEDIALOG.log"));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text))
        return;
    file.write(text.toUtf8() + '\n');
}

int OmbriFileDialog::ThumbnailSize() const
{
    // The fallback of 96 is the lower end of the slider's range and applies once the destructor
    // has released the form.
    return m_ui ? m_ui->m_Header->GetValue() : 96;
}

HeaderWidget* OmbriFileDialog::header() const
{
    // The dialog keeps ownership of the widget returned here and of the button below; callers may
    // use them while the dialog exists and must not delete them.
    return m_ui->m_Header;
}

QToolButton* OmbriFileDialog::buttonOptions() const
{
    return m_ui->btShowSaveOptions;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
