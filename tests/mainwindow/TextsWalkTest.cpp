// The program's texts as a user meets them. The real window opens a photo
// through the own open dialog and is walked window by window (the table
// kWindows): each mode's panel and the post-processing page, the crop and
// print pages, the preferences, the own save dialog with every format's
// options panel, the batch dialog, the preset export dialog, the about box and
// the menus. Every visible widget's text, title, items, tool tip and status
// tip, and every action's, is collected and checked by one rule (textFault):
// no translation key shows. In English the texts that the program's
// description gives are the ones shown (kGivenEnglish).
//
// The language is OMBRI_TEST_LANG (default en). OMBRI_TEST_WHOLE_LANGUAGE=1
// adds the rules of a whole translation: the walk runs in English first, and
// no text of the language's walk equals its English one (except the names,
// numbers and units of kMayStayEnglish). In every language, English too, no
// label or button is narrower than it asks to be, no spin box too narrow for
// its maximum and no combo box of the program's own texts for one of its
// items (checkFits), and no title shown in the hint pane keeps its dark colour.
// OMBRI_TEST_SHOTS=<folder> saves a picture of each window.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/OmbriApplication.h"
#include "filedialog/FileDialogs.h"
#include "filedialog/OmbriFileDialog.h"
#include "filedialog/Ui_OmbriFileDialogClass.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "mainwindow/ActionSet.h"
#include "mainwindow/OptionsGpu.h"
#include "mainwindow/PluginUI.h"
#include "mainwindow/WindowServices.h"
#include "print/PrintFilterCommon.h"
#include "tests/common/FakePrintBackend.h"
#include "utils/AppVars.h"
#include "tests/mainwindow/WindowTestSupport.h"

namespace TextsWalkTestFile {

using namespace Ombri;
using namespace Ombri::Document::FileFormat;
using MainWindowTestSupport::clearPendingQuit;
using MainWindowTestSupport::settle;
using MainWindowTestSupport::waitFor;

namespace {

// The bound of each wait of a walk: the two walks of a language and their
// checks must end, failing or not, within the entry's time limit.
constexpr int kWaitMs = 20000;

// One text a user can read: where it was seen and what it says.
struct Seen {
    QString window;    // the walk's step
    QString path;      // object names (or class names) from the window down
    QString property;  // text, title, item 3, toolTip, statusTip, ...
    QString text;
};

QString plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// The text rule: a text that is, or holds, a translation key. Keys are all
// capitals with underscores, start with Hint_ or HINT_, end in TEXT or hold it
// as a word, or are one of the own file dialog's keys (shown with the colon
// the dialog adds).
QString textFault(const QString& shown)
{
    static const QRegularExpression capitals(QStringLiteral("\\A[A-Z][A-Z0-9]*(_[A-Z0-9]+)+\\z"));
    static const QRegularExpression hint(QStringLiteral("\\A(Hint_|HINT_)\\S"));
    static const QRegularExpression textWord(QStringLiteral("(TEXT\\z|\\bTEXT\\b)"));
    static const QStringList dialogKeys{"LookIn", "FileName", "FileType", "AcceptOpen", "AcceptSave", "Reject"};
    const QString text = plain(shown).trimmed();
    QString bare = text;
    while (bare.endsWith(QLatin1Char(':')))
        bare.chop(1);
    if (dialogKeys.contains(bare.trimmed()))
        return QStringLiteral("a file dialog key");
    if (textWord.match(text).hasMatch())
        return QStringLiteral("a TEXT key");
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString w = word;
        while (!w.isEmpty() && QStringLiteral(":.,;()").contains(w.back()))
            w.chop(1);
        if (hint.match(w).hasMatch())
            return QStringLiteral("a hint key");
        if (capitals.match(w).hasMatch())
            return QStringLiteral("a key in capitals");
    }
    return QString();
}

// The English texts that the program's description gives for what is shown:
// (window, object on the path, property, text). An empty window: any window.
struct Given {
    const char* window;
    const char* object;
    const char* property;
    const char* text;
};
const Given kGivenEnglish[] = {
    // The own file dialog.
    {"open dialog", "lookInLabel", "text", "In Folder:"},
    {"open dialog", "fileNameLabel", "text", "File Name:"},
    {"open dialog", "fileTypeLabel", "text", "Format:"},
    {"open dialog", "buttonBox", "text", "Open"},
    {"open dialog", "buttonBox", "text", "Cancel"},
    {"open dialog", "toParentButton", "toolTip", "Up One Level"},
    {"open dialog", "newFolderButton", "toolTip", "New Folder"},
    {"open dialog", "listModeButton", "toolTip", "List"},
    {"open dialog", "detailModeButton", "toolTip", "Details"},
    {"open dialog", "thumbModeButton", "toolTip", "Thumbnails"},
    {"open dialog", "backButton", "toolTip", "Back"},
    {"open dialog", "forwardButton", "toolTip", "Forward"},
    {"open dialog", "toolButtonSort", "text", "Sort "},
    {"open dialog", "sortMenu", "text", "Ascending"},
    {"open dialog", "sortMenu", "text", "Descending"},
    {"open dialog", "", "windowTitle", "Select File to Open"},
    {"save dialog", "", "windowTitle", "Save As"},
    {"save dialog", "buttonBox", "text", "Save"},
    {"save dialog", "buttonBox", "text", "Cancel"},
    {"save dialog", "lookInLabel", "text", "In Folder:"},
    {"save dialog", "fileTypeLabel", "text", "Format:"},
    // The Clarifex panel.
    {"Clarifex", "gbPreview", "text", "Preview"},
    {"Clarifex", "pvLabelFast", "text", "Fast"},
    {"Clarifex", "pvLabelFull", "text", "HQ"},
    {"Clarifex", "optPr2", "text", "Shadows"},
    {"Clarifex", "optPr1", "text", "Highlights"},
    {"Clarifex", "optS", "text", "Saturation"},
    {"Clarifex", "optDetailCoarse", "text", "Gradient Contrast"},
    {"Clarifex", "optDetailFine", "text", "Level of Detail"},
    {"Clarifex", "optSigmaBlur", "text", "Threshold"},
    {"Clarifex", "optPrDown", "text", "Lightness"},
    {"Clarifex", "modeCombo", "item 0", "Clarifex"},
    {"Clarifex", "modeCombo", "item 1", "Prepress"},
    {"Clarifex", "modeCombo", "item 2", "Smart Correction"},
    // Prepress and Smart Correction.
    {"Prepress", "paramGroupBox1", "title", "Sharpness"},
    {"Prepress", "paramGroupBox2", "title", "Contrast"},
    {"Prepress", "ap_FC_Amount", "text", "Strength"},
    // Post-processing.
    {"post-processing", "adjustGamma", "text", "Range"},
    {"post-processing", "adjustBrightness", "text", "Brightness"},
    // The top bar's standard buttons (their commands add the shortcut).
    {"Clarifex", "btnFileLoad", "toolTip", "Open Image (Ctrl+O)"},
    {"Clarifex", "btnFileSave", "toolTip", "Save Image As (Ctrl+S)"},
    {"Clarifex", "btnPrint", "toolTip", "Print (Ctrl+P)"},
};

// Texts a whole translation may leave as they are in English: names (the
// program's, the maker's, the services', the built-in presets', which start
// with the maker's name), abbreviations, numbers, versions and units; the
// open dialog's "All files (*)", which the program does not translate; and,
// per language, words that read the same in it.
bool mayStayEnglish(const QString& text, const QString& lang)
{
    static const QRegularExpression word(QStringLiteral(
        "\\A(Clarifex|OMBRI|Dropbox|Facebook|Flickr|Picasa|Tumblr|Twitter|Google\\+?|OK|HQ|JPEG|JPG|PNG|BMP|TIFF|TIF|"
        "RAW|LZW|RGB|CMYK|Lab|Exif|IPTC|EXIF/IPTC|GPU|sRGB|ICC|px|cm|mm|in|dpi|ppi|x|%|v\\.?[0-9.]+|[^A-Za-z]*)\\z"));
    // Each language offered by its own name; the TIFF options' technical
    // names; the crop ratios named after paper sizes; the tests' printer.
    static const QStringList kept{"English", "Deutsch", "Français", "Español", "Italiano", "Português",
                                  "Русский", "日本語", "中文", "Deflate", "Intel (LSB)", "Motorola (MSB)", "Alpha",
                                  "All files (*)"};
    static const QRegularExpression ratio(QStringLiteral("\\A[0-9.:\\x{221A}]+ \\([A-Za-z/]+\\)\\z"));
    static const std::map<QString, QStringList> sameWords = {
        {"de", {"Name", "Details", "Format:", "Radius", "Original", "Poster"}},
        {"fr", {"Format:", "Saturation", "Notifications", "Original", "Options", "Compression", "Orientation",
                "Portrait", "Page", "Pages", "Auto"}},
        {"es", {"Original"}},
        {"pt", {"Original"}},
        {"it", {"File", "Poster"}},
    };
    const QString p = plain(text).trimmed();
    if (p.startsWith(QLatin1String("OMBRI ")) || kept.contains(p) || ratio.match(p).hasMatch())
        return true;
    // The about box's lines: the name, the version and the maker.
    if (p.contains(AppVars::applicationVersion()))
        return true;
    // A folder's path, as the file dialog's look-in box shows it.
    if (p.startsWith(QLatin1Char('/')) && !p.contains(QLatin1Char(' ')))
        return true;
    // Names of formats and files ("PNG (*.png)", "photo.png").
    if (p.contains(QLatin1String("(*.")) || p.contains(QLatin1String(".png")))
        return true;
    const auto same = sameWords.find(lang);
    if (same != sameWords.end() && same->second.contains(p))
        return true;
    for (const QString& w : p.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (!word.match(w).hasMatch())
            return false;
    return true;
}

// A walk's path without the places among siblings ("frame#3/save#0" reads
// "frame/save").
QString namesOnly(const QString& path)
{
    static const QRegularExpression place(QStringLiteral("#\\d+(?=/|\\z)"));
    return QString(path).remove(place);
}

class Collector {
public:
    std::vector<Seen> seen;

    void add(const QString& window, const QString& path, const QString& property, const QString& text)
    {
        if (!text.trimmed().isEmpty())
            seen.push_back({window, path, property, text});
    }
    // A menu's (or the menu bar's) actions; in a menu no two share a shortcut letter.
    void actions(const QString& window, const QString& path, const QList<QAction*>& list, bool isMenu = false)
    {
        int n = 0;
        std::map<QChar, QStringList> letters;
        for (QAction* a : list) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QChar letter = shortcutLetter(a->text());
            if (isMenu && !letter.isNull())
                letters[letter] << a->text();
            const QString where = path + QStringLiteral("/action %1").arg(n++);
            add(window, where, QStringLiteral("text"), a->text());
            if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&')))
                add(window, where, QStringLiteral("toolTip"), a->toolTip());
            add(window, where, QStringLiteral("statusTip"), a->statusTip());
            if (a->menu())
                menu(window, where + QLatin1Char('/') + name(a->menu()), a->menu());
        }
        for (const auto& entry : letters)
            if (entry.second.size() > 1)
                clashes.push_back({window, path, QStringLiteral("shortcut %1").arg(entry.first),
                                   entry.second.join(QStringLiteral(", "))});
    }
    static QChar shortcutLetter(const QString& text)
    {
        const QString t = QString(text).replace(QLatin1String("&&"), QString());
        const int at = t.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < t.size() ? t.at(at + 1).toLower() : QChar();
    }
    std::vector<Seen> clashes;
    void menu(const QString& window, const QString& path, QMenu* m)
    {
        add(window, path, QStringLiteral("title"), m->title());
        actions(window, path, m->actions(), true);
    }
    static QString name(const QObject* o)
    {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    }
    // Every visible widget under root (root included).
    void widgets(const QString& window, QWidget* root)
    {
        walk(window, root, name(root), root);
    }

    void walk(const QString& window, QWidget* w, const QString& path, QWidget* root)
    {
        if (w != root && !w->isVisibleTo(root))
            return;
        if (w->isWindow())
            add(window, path, QStringLiteral("windowTitle"), w->windowTitle());
        add(window, path, QStringLiteral("toolTip"), w->toolTip());
        add(window, path, QStringLiteral("statusTip"), w->statusTip());
        add(window, path, QStringLiteral("whatsThis"), w->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(window, path, QStringLiteral("text"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(window, path, QStringLiteral("text"), button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(window, path, QStringLiteral("title"), group->title());
        else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                add(window, path, QStringLiteral("item %1").arg(i), combo->itemText(i));
                add(window, path, QStringLiteral("item %1 toolTip").arg(i),
                    combo->itemData(i, Qt::ToolTipRole).toString());
            }
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                add(window, path, QStringLiteral("tab %1").arg(i), bar->tabText(i));
                add(window, path, QStringLiteral("tab %1 toolTip").arg(i), bar->tabToolTip(i));
            }
        } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            if (edit->isReadOnly())
                add(window, path, QStringLiteral("text"), edit->toHtml());
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            add(window, path, QStringLiteral("placeholder"), line->placeholderText());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (QAbstractItemModel* model = view->model())
                for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                    add(window, path, QStringLiteral("header %1").arg(c),
                        model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        } else {
            // The kit's own controls carry their text as a property.
            for (const char* p : {"text", "title"}) {
                const QVariant v = w->property(p);
                if (v.type() == QVariant::String)
                    add(window, path, QLatin1String(p), v.toString());
            }
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w))
            actions(window, path, bar->actions(), true);
        else
            actions(window, path, w->actions());
        if (auto* button = qobject_cast<QToolButton*>(w); button && button->menu())
            menu(window, path + QStringLiteral("/menu"), button->menu());
        if (auto* button = qobject_cast<QPushButton*>(w); button && button->menu())
            menu(window, path + QStringLiteral("/menu"), button->menu());
        int index = 0;
        for (QObject* child : w->children()) {
            auto* cw = qobject_cast<QWidget*>(child);
            if (!cw || cw->isWindow())
                continue;
            walk(window, cw, path + QLatin1Char('/') + name(cw) + QStringLiteral("#%1").arg(index++), root);
        }
        checkFits(window, path, w);
    }

    // A label or button narrower than its size hint cuts its text off; a
    // spin box too narrow for its maximum (with prefix and suffix), or a combo
    // box of the program's own texts too narrow for one of its items, cuts
    // off a value or a unit.
    void checkFits(const QString& window, const QString& path, QWidget* w)
    {
        if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) {
            checkSpinBoxFits(window, path, box);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            checkComboFits(window, path, combo);
            return;
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                return;
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                return;
            // A tool button that shows only its icon shows no text to cut.
            if (auto* tool = qobject_cast<QToolButton*>(w);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            text = button->text();
        } else {
            return;
        }
        if (w->sizeHint().width() > w->width() + 1)
            cutOff.push_back({window, path, QStringLiteral("width %1 < %2").arg(w->width()).arg(w->sizeHint().width()),
                              text});
    }
    std::vector<Seen> cutOff;

    // The text a spin box shows at its maximum, as it writes it.
    static QString maximumText(const QAbstractSpinBox* box)
    {
        struct Int : QSpinBox {
            using QSpinBox::textFromValue;
        };
        struct Double : QDoubleSpinBox {
            using QDoubleSpinBox::textFromValue;
        };
        if (auto* i = qobject_cast<const QSpinBox*>(box)) {
            QString (QSpinBox::*text)(int) const = &Int::textFromValue;
            return i->prefix() + (i->*text)(i->maximum()) + i->suffix();
        }
        if (auto* d = qobject_cast<const QDoubleSpinBox*>(box)) {
            QString (QDoubleSpinBox::*text)(double) const = &Double::textFromValue;
            return d->prefix() + (d->*text)(d->maximum()) + d->suffix();
        }
        return QString();
    }
    // The width a line edit has for its text: its contents less the text
    // margins and the two pixels it keeps on each side.
    static int textRoom(const QLineEdit* edit)
    {
        const QMargins m = edit->textMargins();
        return edit->contentsRect().width() - m.left() - m.right() - 4;
    }
    void checkSpinBoxFits(const QString& window, const QString& path, QAbstractSpinBox* box)
    {
        const QString text = maximumText(box);
        const QLineEdit* edit = box->findChild<QLineEdit*>();
        if (text.isEmpty() || !edit)
            return;
        const int need = edit->fontMetrics().horizontalAdvance(text);
        const int room = textRoom(edit);
        if (need > room)
            cutOff.push_back({window, path, QStringLiteral("maximum's text %1 wider than %2").arg(need).arg(room), text});
    }
    // Combo boxes whose items are not the program's texts: presets (named by
    // the user or the maker), folders, the file dialog's formats with their
    // file-name patterns (the one of every image kind lists 20 of them), the
    // system's printers.
    static bool ownTexts(const QString& path)
    {
        static const QStringList others{"comboPresets", "lookInCombo", "fileTypeCombo", "cbPrinters"};
        const QStringList names = namesOnly(path).split(QLatin1Char('/'));
        for (const QString& n : names)
            if (others.contains(n))
                return false;
        return true;
    }
    void checkComboFits(const QString& window, const QString& path, QComboBox* combo)
    {
        if (combo->isEditable() || combo->count() == 0 || !ownTexts(path))
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics metrics = combo->fontMetrics();
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            if (text.isEmpty())
                continue;
            // An item's icon takes its place before the text.
            int room = field.width() - 2;
            if (!combo->itemIcon(i).isNull() && combo->iconSize().width() > 0)
                room -= combo->iconSize().width() + 4;
            const int need = metrics.horizontalAdvance(text);
            if (need > room)
                cutOff.push_back({window, path, QStringLiteral("item %1: %2 wider than %3").arg(i).arg(need).arg(room),
                                  text});
        }
    }
};

class FakeGpu : public OptionsGpu {
public:
    bool hasContext() const override { return false; }
    bool initOK() const override { return true; }
    void start() override {}
    void setUseGPU(bool) override {}
};

// Every modal dialog of the window is shown, collected and closed.
class WalkServices : public MainWindowServices {
public:
    void information(QWidget*, const QString& title, const QString& text) override { boxes << title << text; }
    void critical(QWidget*, const QString& title, const QString& text) override { boxes << title << text; }
    int askSaveChanges(QWidget*, const QString&) override { return int(QMessageBox::Discard); }
    int runDialog(QDialog* dialog) override
    {
        dialog->show();
        settle(dialog);
        if (onDialog)
            onDialog(dialog);
        dialog->hide();
        return QDialog::Rejected;
    }
    OptionsGpu& openCL() override { return gpu; }
    QString presetFileName(QWidget*, bool, const QString&, const QString&, const QString&) override { return {}; }
    std::function<void(QDialog*)> onDialog;
    QStringList boxes;
    FakeGpu gpu;
};

OmbriApplication& application()
{
    return *qobject_cast<OmbriApplication*>(QCoreApplication::instance());
}

// One walk through the program in the application's current language.
class Walk {
public:
    explicit Walk(const QString& shots) : shots(shots) {}

    // What one step of the table brings up; it collects through `take`.
    struct Window {
        const char* name;
        std::function<void(Walk&)> reach;
    };

    void take(const QString& window, QWidget* root)
    {
        texts.widgets(window, root);
        if (!shots.isEmpty())
            root->grab().save(QDir(shots).filePath(QString(window).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                                   QLatin1Char('-') + application().currentLanguage() +
                                                   QStringLiteral(".png")));
    }
    void takeWindow(const QString& window)
    {
        settle(main.get());
        const size_t first = texts.seen.size();
        take(window, main.get());
        if (QMenuBar* bar = main->menuBar())
            texts.actions(window, QStringLiteral("menuBar"), bar->actions(), true);
        showTips(first);
    }
    // Every status tip collected from `first` on, shown in the hint pane as
    // the window shows it when the pointer rests on its widget: no title may
    // keep the dark colour, which cannot be read on the pane's grey.
    void showTips(size_t first)
    {
        const QString before = main->PLtextInfo->toHtml();
        for (size_t i = first; i < texts.seen.size(); ++i) {
            const Seen& s = texts.seen[i];
            if (!s.property.endsWith(QLatin1String("statusTip")))
                continue;
            QStatusTipEvent tip(s.text);
            QCoreApplication::sendEvent(main.get(), &tip);
            const QString shown = main->PLtextInfo->toHtml();
            if (shown.contains(QLatin1String("#18115a"), Qt::CaseInsensitive))
                darkTitles.push_back(s);
        }
        main->PLtextInfo->setHtml(before);
    }
    // Hint-pane texts that kept the dark title colour.
    std::vector<Seen> darkTitles;
    void selectMode(int number)
    {
        const int index = main->modeCombo->findData(number);
        ASSERT_GE(index, 0);
        main->modeCombo->setCurrentIndex(index);
        ASSERT_TRUE(QMetaObject::invokeMethod(main.get(), "my_modeCombo_activated", Q_ARG(int, index)));
        ASSERT_TRUE(waitFor([&] { return main->mode() == number && !main->workspace().BusyMode(); }, kWaitMs));
        main->tabWidget->setCurrentIndex(0);
    }
    // Drives the own file dialog while it is open: `act` gets it once.
    void driveFileDialog(std::function<void(OmbriFileDialog&)> act)
    {
        // The dialog object may serve several openings: each drive marks it
        // with a number of its own.
        static int drives = 0;
        const int drive = ++drives;
        driver = std::make_unique<QTimer>();
        QObject::connect(driver.get(), &QTimer::timeout, [this, act, drive] {
            auto* dialog = qobject_cast<OmbriFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->property("walked").toInt() == drive)
                return;
            dialog->setProperty("walked", drive);
            ++dialogsSeen;
            act(*dialog);
        });
        driver->start(20);
    }
    void collectFileDialog(const QString& window, OmbriFileDialog& dialog)
    {
        settle(&dialog);
        take(window, &dialog);
        texts.menu(window, QStringLiteral("sortMenu"), &dialog.sortMenu());
        for (QAction* a : dialog.findChildren<QAction*>())
            if (!a->text().isEmpty())
                texts.add(window, QStringLiteral("dialog actions/") + a->text(), QStringLiteral("text"), a->text());
    }

    // Runs `open`, which shows one modal dialog of the window, and collects it.
    void takeDialog(const QString& window, const std::function<void()>& open)
    {
        int shown = 0;
        services.onDialog = [&](QDialog* d) {
            ++shown;
            take(window, d);
        };
        open();
        // A dialog may be opened by a queued call.
        settle(main.get());
        services.onDialog = nullptr;
        EXPECT_EQ(shown, 1) << "the dialog did not show";
    }

    static const std::vector<Window>& windows();

    void run(const QString& folder)
    {
        const QString photo = QDir(folder).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(MainWindowTestSupport::makeCheckerPhoto(400, 300).save(photo));
        services.printBackend = std::make_shared<OmbriTest::FakePrintBackend>(QStringList{QStringLiteral("Alpha")});
        main = std::make_unique<PluginUI>(nullptr, nullptr, &services);
        main->resize(1100, 800);
        main->show();
        settle(main.get());
        start = main->PLtextInfo->toHtml();
        take(QStringLiteral("start"), main.get());

        // The photo comes in through the own open dialog, which opens in the
        // walk's folder: left to itself it would show the last walk's folder,
        // gone by now, or the one above it (all of /tmp).
        setLastVisitedDirectory(folder);
        MainWindowTestSupport::noteStep(application().currentLanguage().toStdString() + " walk, open dialog");
        driveFileDialog([&](OmbriFileDialog& dialog) {
            collectFileDialog(QStringLiteral("open dialog"), dialog);
            dialog.form().fileNameEdit->setText(photo);
            dialog.accept();
        });
        main->actions()->fileLoadAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !main->loading() && main->workspace().filter() != nullptr; }, kWaitMs));
        driver.reset();
        ASSERT_EQ(dialogsSeen, 1) << "the own open dialog was not shown";

        for (const Window& w : windows()) {
            SCOPED_TRACE(w.name);
            MainWindowTestSupport::noteStep(application().currentLanguage().toStdString() + " walk, " + w.name);
            ASSERT_NO_FATAL_FAILURE(w.reach(*this));
        }
        main->close();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString shots;
    Collector texts;
    WalkServices services;
    std::unique_ptr<PluginUI> main;
    std::unique_ptr<QTimer> driver;
    int dialogsSeen = 0;
    QString start;
};

// The windows a user reaches, in the order walked. Each brings its window up
// on the walk's main window, collects it and leaves it.
const std::vector<Walk::Window>& Walk::windows()
{
    static const std::vector<Window> table = {
        {"Clarifex", [](Walk& w) {
             ASSERT_NO_FATAL_FAILURE(w.selectMode(pmClarifex));
             w.takeWindow(QStringLiteral("Clarifex"));
         }},
        {"post-processing", [](Walk& w) {
             w.main->tabWidget->setCurrentIndex(1);
             w.takeWindow(QStringLiteral("post-processing"));
             w.main->tabWidget->setCurrentIndex(0);
         }},
        {"Prepress", [](Walk& w) {
             ASSERT_NO_FATAL_FAILURE(w.selectMode(pmPrepress));
             w.takeWindow(QStringLiteral("Prepress"));
         }},
        {"Smart Correction", [](Walk& w) {
             ASSERT_NO_FATAL_FAILURE(w.selectMode(pmSmartCorrection));
             w.takeWindow(QStringLiteral("Smart Correction"));
         }},
        {"presets", [](Walk& w) {
             w.takeDialog(QStringLiteral("presets"), [&] { QMetaObject::invokeMethod(w.main.get(), "my_btnSavePresets_clicked"); });
         }},
        {"crop", [](Walk& w) {
             w.main->cropCommand()->trigger();
             ASSERT_EQ(w.main->stackedParams->currentWidget(), w.main->pageCrop);
             w.takeWindow(QStringLiteral("crop"));
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(w.main.get(), &release);
             ASSERT_EQ(w.main->stackedParams->currentWidget(), w.main->pageParams);
         }},
        {"print", [](Walk& w) {
             w.main->actions()->printAction()->trigger();
             ASSERT_TRUE(waitFor([&] {
                 return w.main->printPage() && w.main->stackedParams->currentWidget() == w.main->printPage();
             }, kWaitMs));
             w.takeWindow(QStringLiteral("print"));
             // The poster tab's controls too.
             if (auto* tabs = w.main->printPage()->findChild<QTabWidget*>(QStringLiteral("tabPrintMode"))) {
                 tabs->setCurrentIndex(1);
                 w.takeWindow(QStringLiteral("print poster"));
                 tabs->setCurrentIndex(0);
             }
             // The sizes in each unit: the values and the unit's word change.
             if (auto* units = w.main->printPage()->findChild<QComboBox*>(QStringLiteral("comboSizeUnits"))) {
                 for (int i = 1; i <= units->count(); ++i) {
                     const int unit = i % units->count();
                     units->setCurrentIndex(unit);
                     emit units->activated(unit);
                     if (unit != 0)
                         w.takeWindow(QStringLiteral("print unit %1").arg(unit));
                 }
             }
             emit w.main->printCore()->CloseClicked();
             ASSERT_FALSE(w.main->pageBusy());
         }},
        {"preferences", [](Walk& w) {
             w.takeDialog(QStringLiteral("preferences"), [&] { QMetaObject::invokeMethod(w.main.get(), "showOption"); });
         }},
        {"save dialog", [](Walk& w) {
             // Every format of the list with its options panel shown.
             w.dialogsSeen = 0;
             w.driveFileDialog([&](OmbriFileDialog& dialog) {
                 w.collectFileDialog(QStringLiteral("save dialog"), dialog);
                 QComboBox* types = dialog.form().fileTypeCombo;
                 for (int i = 0; i < types->count(); ++i) {
                     types->setCurrentIndex(i);
                     emit types->activated(i);
                     emit types->textActivated(types->itemText(i));
                     settle(&dialog);
                     dialog.buttonOptions()->click();
                     w.collectFileDialog(QStringLiteral("save dialog"), dialog);
                     dialog.buttonOptions()->click();
                     settle(&dialog);
                 }
                 dialog.reject();
             });
             w.main->actions()->fileSaveAction()->trigger();
             ASSERT_TRUE(waitFor([&] { return !w.main->saving() && w.dialogsSeen == 1; }, kWaitMs));
             w.driver.reset();
         }},
        {"batch", [](Walk& w) {
             w.takeDialog(QStringLiteral("batch"), [&] { w.main->actions()->batchProcessingAction()->trigger(); });
         }},
        {"about", [](Walk& w) {
             w.takeDialog(QStringLiteral("about"), [&] { w.main->actions()->showAboutAction()->trigger(); });
         }},
    };
    return table;
}

QString describe(const Seen& s)
{
    return s.window + QStringLiteral(" | ") + s.path + QStringLiteral(" [") + s.property + QStringLiteral("]: ") +
           plain(s.text).left(120);
}

class TextsWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings maker(QSettings::NativeFormat, QSettings::UserScope, AppVars::companyName(), QString());
        maker.setValue(QStringLiteral("SystemFileDialog"), false);
        Document::FileFormat::SetFileDialogInterface(nullptr);
        Document::FileFormat::InstallFileDialogs();
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Walks the program in `lang`.
    void walk(const QString& lang, Walk& w)
    {
        // The window of an earlier walk asked the application to quit when it
        // closed, which would end the modal loops of this one.
        clearPendingQuit();
        application().switchLanguage(lang);
        ASSERT_EQ(application().currentLanguage(), lang);
        QTemporaryDir folder;
        ASSERT_NO_FATAL_FAILURE(w.run(folder.path()));
    }
    QString lang = qEnvironmentVariableIsEmpty("OMBRI_TEST_LANG") ? QStringLiteral("en")
                                                                  : qEnvironmentVariable("OMBRI_TEST_LANG");
    QString shots = qEnvironmentVariable("OMBRI_TEST_SHOTS");
};

TEST(TextsWalkRule, KeysAreFoundAndWordsPass)
{
    const struct {
        const char* text;
        bool key;
    } rows[] = {{"startTEXT", true},
                {"HINT_btnPreview", true},
                {"Hint_Lowlights_FL", true},
                {"NAVIGATOR_HINT", true},
                {"<b>Quick</b> BTN_SAVE_PRESET_HINT", true},
                {"button save preset TEXT hint", true},
                {"LookIn", true},
                {"FileName:", true},
                {"AcceptSave", true},
                {"Reject", true},
                {"Save As", false},
                {"In Folder:", false},
                {"OK", false},
                {"JPEG", false},
                {"EXIF/IPTC", false},
                {"<FONT COLOR=\"#18115A\"><b>Shadows</b></FONT><br><br>Lightens the dark parts.", false},
                {"Rejected files", false}};
    for (const auto& r : rows)
        EXPECT_EQ(!textFault(QString::fromUtf8(r.text)).isEmpty(), r.key) << r.text;
}

TEST(TextsWalkRule, WhatMayStayEnglish)
{
    const struct {
        const char* text;
        const char* lang;
        bool kept;
    } rows[] = {{"OMBRI Clarifex v.17.0", "ru", true}, {"OK", "jp", true},        {"100%", "de", true},
                {"OMBRI Default", "fr", true},         {"All files (*)", "es", true}, {"PNG (*.png)", "cn", true},
                {"Radius", "de", true},                {"Radius", "ru", false},       {"Save", "de", false},
                {"8.5:11 (Letter)", "it", true},       {"380 x 285", "ru", true},     {"Deutsch", "de", true},
                {"<b>Shadows</b>", "it", false},       {"Clarifex Help", "pt", false},
                {"/tmp/photos", "fr", true},           {"/ Save", "de", false},       {"4.04 in", "jp", true}};
    for (const auto& r : rows)
        EXPECT_EQ(mayStayEnglish(QString::fromUtf8(r.text), QLatin1String(r.lang)), r.kept) << r.text << " " << r.lang;
}

// The fit rule on widgets of known widths: a spin box is measured by the
// text of its maximum with its prefix and suffix, a combo box by each of its
// items, a tool button that shows only its icon not at all.
TEST(TextsWalkRule, SpinBoxesAndComboBoxesTooNarrowAreFound)
{
    QWidget window;
    auto* size = new QDoubleSpinBox(&window);
    size->setObjectName(QStringLiteral("size"));
    size->setDecimals(2);
    size->setRange(0, 178);
    size->setSuffix(QStringLiteral(" cm"));
    size->setValue(1); // the value shown fits where the maximum does not
    auto* copies = new QSpinBox(&window);
    copies->setObjectName(QStringLiteral("copies"));
    copies->setRange(1, 400);
    copies->setPrefix(QStringLiteral("x "));
    auto* units = new QComboBox(&window);
    units->setObjectName(QStringLiteral("units"));
    units->addItems({QStringLiteral("cm"), QStringLiteral("inches, always written out")});
    auto* presets = new QComboBox(&window);
    presets->setObjectName(QStringLiteral("comboPresets"));
    presets->addItem(QStringLiteral("A preset named at length by its maker"));
    auto* icon = new QToolButton(&window);
    icon->setText(QStringLiteral("A text that is never shown"));
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    icon->setIcon(QIcon(dot));
    window.show();
    QApplication::processEvents();

    const auto cut = [&](int width) {
        for (QWidget* w : std::initializer_list<QWidget*>{size, copies, units, presets, icon})
            w->resize(width, w->sizeHint().height());
        QApplication::processEvents();
        Collector c;
        for (QWidget* w : std::initializer_list<QWidget*>{size, copies, units, presets, icon})
            c.checkFits(QStringLiteral("test"), QStringLiteral("window/") + Collector::name(w), w);
        QStringList found;
        for (const Seen& s : c.cutOff)
            found << s.path.section(QLatin1Char('/'), 1) + QLatin1Char('=') + s.text;
        return found;
    };
    const QStringList narrow = cut(40);
    EXPECT_TRUE(narrow.contains(QStringLiteral("size=178.00 cm"))) << narrow.join(' ').toStdString();
    EXPECT_TRUE(narrow.contains(QStringLiteral("copies=x 400"))) << narrow.join(' ').toStdString();
    EXPECT_TRUE(narrow.contains(QStringLiteral("units=inches, always written out"))) << narrow.join(' ').toStdString();
    EXPECT_FALSE(narrow.join(' ').contains(QLatin1String("comboPresets"))) << "presets are the user's texts";
    EXPECT_FALSE(narrow.join(' ').contains(QLatin1String("never shown")));
    EXPECT_TRUE(cut(400).isEmpty()) << cut(400).join(' ').toStdString();
}

TEST(TextsWalkRule, PathsMatchByNamesAlone)
{
    EXPECT_EQ(namesOnly(QStringLiteral("PluginUIClass/tab_Param#1/Clarifex#2/presetsBlock#2/label#1")),
              QStringLiteral("PluginUIClass/tab_Param/Clarifex/presetsBlock/label"));
    EXPECT_EQ(namesOnly(QStringLiteral("a#12/b/menu")), QStringLiteral("a/b/menu"));
    EXPECT_EQ(namesOnly(QStringLiteral("Ui#Form#3")), QStringLiteral("Ui#Form"));
}

TEST_F(TextsWalk, NoKeyShowsAndTheGivenEnglishTexts)
{
    Walk english(shots);
    ASSERT_NO_FATAL_FAILURE(walk(QStringLiteral("en"), english));
    Walk* shown = &english;
    std::unique_ptr<Walk> other;
    if (lang != QLatin1String("en")) {
        other = std::make_unique<Walk>(shots);
        ASSERT_NO_FATAL_FAILURE(walk(lang, *other));
        shown = other.get();
    }
    const std::vector<Seen>& seen = shown->texts.seen;
    ASSERT_GT(seen.size(), 200u) << "the walk collected too little";
    std::map<QString, int> perWindow;
    for (const Seen& s : seen)
        ++perWindow[s.window];
    for (const char* window : {"start", "open dialog", "Clarifex", "post-processing", "Prepress", "Smart Correction",
                               "presets", "crop", "print", "preferences", "save dialog", "batch", "about"})
        EXPECT_GT(perWindow[QLatin1String(window)], 0) << "nothing collected in " << window;

    int keys = 0;
    for (const Seen& s : seen) {
        const QString fault = textFault(s.text);
        if (!fault.isEmpty() && ++keys <= 40)
            ADD_FAILURE() << lang.toStdString() << ": " << fault.toStdString() << ": " << describe(s).toStdString();
    }
    EXPECT_EQ(keys, 0) << "texts that are keys";
    for (const Seen& s : shown->texts.clashes)
        ADD_FAILURE() << lang.toStdString() << ": " << s.property.toStdString() << " twice in one menu: "
                      << s.window.toStdString() << " | " << s.path.toStdString() << ": " << s.text.toStdString();

    // The welcome text in the hint pane at the start, its title found in the
    // form the pane recolours.
    EXPECT_FALSE(plain(shown->start).trimmed().isEmpty()) << "no welcome text";
    EXPECT_TRUE(shown->start.contains(QStringLiteral("color:#ffffff"), Qt::CaseInsensitive) &&
                !shown->start.contains(QStringLiteral("#18115a"), Qt::CaseInsensitive))
        << "the welcome text's title was not recoloured: " << shown->start.toStdString();

    if (lang == QLatin1String("en")) {
        for (const Given& g : kGivenEnglish) {
            bool found = false;
            QStringList near;
            for (const Seen& s : seen) {
                if (*g.window && s.window != QLatin1String(g.window))
                    continue;
                if (*g.object && !s.path.split(QLatin1Char('/')).filter(QRegularExpression(
                                      QStringLiteral("\\A%1(#\\d+)?\\z").arg(QLatin1String(g.object))))
                                      .size())
                    continue;
                if (s.property != QLatin1String(g.property) && !(QLatin1String(g.property) == QLatin1String("text") &&
                                                                 s.property.startsWith(QLatin1String("text"))))
                    continue;
                if (s.text == QLatin1String(g.text))
                    found = true;
                else
                    near << s.text.left(40);
            }
            EXPECT_TRUE(found) << g.window << " " << g.object << " [" << g.property << "] should read \"" << g.text
                               << "\"; seen there: " << near.join(QStringLiteral(" | ")).toStdString();
        }
    }

    // A whole translation: nothing left in English, nothing cut off.
    if (lang != QLatin1String("en") && qEnvironmentVariable("OMBRI_TEST_WHOLE_LANGUAGE") == QLatin1String("1")) {
        // Matched by object names alone: a mode's form made anew for the
        // language sits at another place among its siblings.
        std::map<std::tuple<QString, QString, QString>, QStringList> inEnglish;
        for (const Seen& s : english.texts.seen)
            inEnglish[{s.window, namesOnly(s.path), s.property}] << s.text;
        int same = 0;
        for (const Seen& s : seen) {
            const auto it = inEnglish.find({s.window, namesOnly(s.path), s.property});
            if (it == inEnglish.end() || !it->second.contains(s.text) || mayStayEnglish(s.text, lang))
                continue;
            if (++same <= 40)
                ADD_FAILURE() << lang.toStdString() << ": still English: " << describe(s).toStdString();
        }
        EXPECT_EQ(same, 0) << "texts left in English";
    }

    // In every language, English too: nothing cut off.
    int cut = 0;
    for (const Seen& s : shown->texts.cutOff)
        if (++cut <= 40)
            ADD_FAILURE() << lang.toStdString() << ": cut off (" << s.property.toStdString()
                          << "): " << describe(s).toStdString();
    EXPECT_EQ(cut, 0) << "labels, buttons, spin boxes and combo boxes cut off";

    // Every title in the hint pane is recoloured: a title written in another
    // spelling of its colour stays dark navy on the grey pane.
    int dark = 0;
    for (const Seen& s : shown->darkTitles)
        if (++dark <= 40)
            ADD_FAILURE() << lang.toStdString() << ": a dark title in the hint pane: " << describe(s).toStdString();
    EXPECT_EQ(dark, 0) << "hint-pane titles left dark";
}

} // namespace

} // namespace TextsWalkTestFile
