#include "mainwindow/PresetsUI.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSet>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

#include "app/OmbriApplication.h"
#include "mainwindow/WindowServices.h"
#include "mainwindow/XPresetReader.h"
#include "mainwindow/XPresetWriter.h"
#include "style/StyleIcons.h"
#include "utils/AppVars.h"
#include "utils/Locations.h"
#include "utils/Settings.h"

using Ombri::BasePreset;

namespace {

QFrame* plainLine(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    return f;
}

QString fileFilter()
{
    return QCoreApplication::translate("Clarifex", "Clarifex preset") + QStringLiteral(" (*.clarifex)");
}

} // namespace

void Ui_PresetsUIClass::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("PresetsUIClass"));
    dialog->resize(300, 337);
    dialog->setMinimumSize(300, 180);
    auto* outer = new QVBoxLayout(dialog);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(1);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* upper = new QVBoxLayout();
    upper->setObjectName(QStringLiteral("verticalLayout"));
    upper->setSpacing(2);
    upper->setContentsMargins(9, 9, 9, 4);

    boxAlgorithm = new QWidget(dialog);
    boxAlgorithm->setObjectName(QStringLiteral("boxAlgorithm"));
    auto* header = new QHBoxLayout(boxAlgorithm);
    header->setObjectName(QStringLiteral("horizontalLayout_4"));
    header->setSpacing(4);
    header->setContentsMargins(0, 0, 0, 0);
    QFont bold;
    bold.setBold(true);
    bold.setWeight(75);
    labelStr2 = new QLabel(boxAlgorithm);
    labelStr2->setObjectName(QStringLiteral("labelStr2"));
    labelStr2->setFont(bold);
    header->addWidget(labelStr2);
    labelAlgorithm = new QLabel(boxAlgorithm);
    labelAlgorithm->setObjectName(QStringLiteral("labelAlgorithm"));
    labelAlgorithm->setFont(bold);
    labelAlgorithm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Mode names only; never markup.
    labelAlgorithm->setTextFormat(Qt::PlainText);
    header->addWidget(labelAlgorithm);
    upper->addWidget(boxAlgorithm);

    presetList = new QListWidget(dialog);
    presetList->setObjectName(QStringLiteral("presetList"));
    presetList->setFrameShape(QFrame::Box);
    presetList->setFrameShadow(QFrame::Plain);
    upper->addWidget(presetList);

    ckGlobal = new QCheckBox(dialog);
    ckGlobal->setObjectName(QStringLiteral("ckGlobal"));
    upper->addWidget(ckGlobal);
    line_2 = plainLine(dialog, "line_2");
    upper->addWidget(line_2);
    chkDeleteAll = new QCheckBox(dialog);
    chkDeleteAll->setObjectName(QStringLiteral("chkDeleteAll"));
    upper->addWidget(chkDeleteAll);

    grpAction = new QGroupBox(dialog);
    grpAction->setObjectName(QStringLiteral("grpAction"));
    auto* actions = new QHBoxLayout(grpAction);
    actions->setObjectName(QStringLiteral("horizontalLayout_2"));
    actions->setSpacing(2);
    actions->setContentsMargins(6, 2, 2, 2);
    btnRename = new QRadioButton(grpAction);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnRename->setChecked(true);
    actions->addWidget(btnRename);
    btnReplace = new QRadioButton(grpAction);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    actions->addWidget(btnReplace);
    upper->addWidget(grpAction);
    outer->addLayout(upper);

    line = plainLine(dialog, "line");
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(4);
    buttons->setContentsMargins(9, 6, 9, 9);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnOk = new QPushButton(dialog);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    buttons->addWidget(btnOk);
    btnCancel = new QPushButton(dialog);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    retranslateUi(dialog);
    QObject::connect(btnCancel, SIGNAL(clicked()), dialog, SLOT(reject()));
    QObject::connect(chkDeleteAll, SIGNAL(toggled(bool)), grpAction, SLOT(setDisabled(bool)));
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_PresetsUIClass::retranslateUi(QDialog*)
{
    labelStr2->setText(QCoreApplication::translate("PresetsUIClass", "Style:"));
    ckGlobal->setText(QCoreApplication::translate("PresetsUIClass", "Select all"));
    chkDeleteAll->setText(QCoreApplication::translate("PresetsUIClass", "Delete all before import"));
    grpAction->setTitle(QCoreApplication::translate("PresetsUIClass", "If preset name already used, then"));
    btnRename->setText(QCoreApplication::translate("PresetsUIClass", "Rename And Add"));
    btnReplace->setText(QCoreApplication::translate("PresetsUIClass", "Replace"));
    btnCancel->setText(QCoreApplication::translate("PresetsUIClass", "Cancel"));
}

PresetsUI::PresetsUI(bool import, QWidget* parent, MainWindowServices* services_, Ombri::ISettings* settings_)
    : QDialog(parent, DefaultDialogFlags()), importMode(import), services(services_), settings(settings_)
{
    if (!services) {
        ownServices = std::make_unique<MainWindowServices>();
        services = ownServices.get();
    }
    setupUi(this);
    if (parent) {
        const QRect p = parent->frameGeometry();
        const QRect d = frameGeometry();
        move(p.center().x() - d.width() / 2, p.center().y() - d.height() / 2);
    }
    line_2->setVisible(importMode);
    chkDeleteAll->setVisible(importMode);
    grpAction->setVisible(importMode);
    setWindowTitle(QCoreApplication::translate("PluginUIClass", "User presets"));
    btnOk->setText(importMode ? QCoreApplication::translate("PresetsUIClass", "Import")
                              : QCoreApplication::translate("PresetsUIClass", "Export"));
    btnOk->setEnabled(false);
}

PresetsUI::~PresetsUI() = default;

Ombri::ISettings* PresetsUI::store()
{
    if (settings)
        return settings;
    auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    ownSettings = std::make_unique<Ombri::TSettings<QSettings>>(&app->settings());
    settings = ownSettings.get();
    return settings;
}

QString PresetsUI::boxTitle() const
{
    return QStringLiteral("%1 %2 v.%3")
        .arg(Ombri::AppVars::companyName(), Ombri::AppVars::applicationName(), Ombri::AppVars::applicationVersion());
}

QString PresetsUI::modeName(int mode)
{
    switch (mode) {
    case 1:
        return QCoreApplication::translate("PluginUIClass", "Prepress");
    case 2:
        return QCoreApplication::translate("PluginUIClass", "Smart Correction");
    case 3:
        return QCoreApplication::translate("PluginUIClass", "Clarifex");
    default:
        return QStringLiteral("?");
    }
}

void PresetsUI::fillPresetList()
{
    const bool blocked = presetList->blockSignals(true);
    presetList->clear();
    for (const BasePreset& p : presets) {
        auto* item = new QListWidgetItem(p.name, presetList);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
    }
    presetList->blockSignals(blocked);
    syncCheckBox();
}

void PresetsUI::syncCheckBox()
{
    const int rows = presetList->count();
    int checked = 0;
    for (int i = 0; i < rows; ++i)
        checked += presetList->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (rows == 0 || checked == 0 || checked == rows) {
        ckGlobal->setTristate(false);
        ckGlobal->setCheckState(rows > 0 && checked == rows ? Qt::Checked : Qt::Unchecked);
    } else {
        ckGlobal->setCheckState(Qt::PartiallyChecked);
    }
    btnOk->setEnabled(checked > 0);
}

void PresetsUI::on_presetList_itemChanged(QListWidgetItem*)
{
    syncCheckBox();
}

void PresetsUI::on_ckGlobal_clicked()
{
    Qt::CheckState state = ckGlobal->checkState();
    btnOk->setEnabled(state != Qt::Unchecked && presetList->count() > 0);
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        ckGlobal->setTristate(false);
        ckGlobal->setCheckState(state);
    }
    const bool blocked = presetList->blockSignals(true);
    for (int i = 0; i < presetList->count(); ++i)
        presetList->item(i)->setCheckState(state);
    presetList->blockSignals(blocked);
}

void PresetsUI::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (firstShowDone)
        return;
    firstShowDone = true;
    if (!importMode) {
        labelAlgorithm->setText(modeName(presetMode));
        QTimer::singleShot(0, this, &PresetsUI::fillPresetList);
    }
}

void PresetsUI::on_btnOk_clicked()
{
    if (importMode) {
        accept();
        return;
    }
    if (savePresets(savePresetsFile(this)))
        accept();
}

QString PresetsUI::defaultPresetsFolder()
{
    QString folder = Ombri::Locations::currentUserAppDataFolder();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("OMBRI/") + Ombri::AppVars::applicationName() + QLatin1Char('/');
}

QString PresetsUI::presetsFilePath()
{
    if (Ombri::ISettings* s = store()) {
        const QString stored = s->value(QStringLiteral("presetsFilePath"), QString()).toString();
        if (!stored.isEmpty())
            return stored;
    }
    const QString folder = defaultPresetsFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

QString PresetsUI::exportFileName(const QString& answer)
{
    QString name = answer.trimmed();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (!name.endsWith(QLatin1String(".clarifex")))
        name += QStringLiteral(".clarifex");
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QString PresetsUI::openPresetsFile(QWidget* parent)
{
    QString name = services->presetFileName(parent, false, QCoreApplication::translate("Clarifex", "Import presets"),
                                            presetsFilePath(), fileFilter());
    if (!name.isEmpty()) {
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (Ombri::ISettings* s = store())
            s->setValue(QStringLiteral("presetsFilePath"), name);
    }
    return name;
}

QString PresetsUI::savePresetsFile(QWidget* parent)
{
    QString name = services->presetFileName(parent, true, QCoreApplication::translate("Clarifex", "Export presets"),
                                            presetsFilePath(), fileFilter());
    if (!name.isEmpty()) {
        name = exportFileName(name);
        if (Ombri::ISettings* s = store())
            s->setValue(QStringLiteral("presetsFilePath"), name);
    }
    return name;
}

bool PresetsUI::loadPresets(const QString& name)
{
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        services->critical(this, boxTitle(), QStringLiteral("Cannot read file %1:\n%2.").arg(name, file.errorString()));
        return false;
    }
    XPresetReader reader;
    QList<BasePreset> read;
    int mode = 0;
    if (!reader.readFile(&file, read, mode)) {
        services->critical(this, boxTitle(),
                           QStringLiteral("Parse error in file %1 at line %2, column %3:\n%4")
                               .arg(name)
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber())
                               .arg(reader.errorString()));
        return false;
    }
    presetMode = mode;
    presets = read;
    labelAlgorithm->setText(modeName(presetMode));
    fillPresetList();
    return true;
}

bool PresetsUI::savePresets(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString title = Ombri::AppVars::applicationName();
    // The old file stays until the new one is complete on disk.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        services->critical(this, title, QStringLiteral("Error opening %1:\n%2").arg(name, file.errorString()));
        return false;
    }
    QList<BasePreset> marked;
    for (int i = 0; i < presetList->count() && i < presets.size(); ++i)
        if (presetList->item(i)->checkState() == Qt::Checked)
            marked.append(presets[i]);
    XPresetWriter writer;
    if (!writer.writeFile(&file, marked, 0, presetMode) || !file.commit()) {
        file.cancelWriting();
        services->critical(this, title, QStringLiteral("Error writing %1").arg(name));
        return false;
    }
    return true;
}

int mergeImportedPresets(QList<BasePreset>& list, int firstUser, int& counter, const QList<BasePreset>& chosen,
                         bool deleteAll, bool replace)
{
    const int f = std::min(std::max(firstUser, 0), list.size());
    if (deleteAll && list.size() > f)
        list.erase(list.begin() + f, list.end());
    const int n = list.size();

    // Names are looked up among the presets there before the import only: the
    // built-in ones (never removed) and the user ones not yet replaced, whose
    // rows of one name are taken in order.
    QSet<QString> builtIn;
    for (int i = 0; i < f; ++i)
        builtIn.insert(list[i].name);
    struct Rows {
        std::vector<int> rows;
        size_t next = 0;
    };
    QHash<QString, Rows> userRows;
    for (int i = f; i < n; ++i)
        userRows[list[i].name].rows.push_back(i);
    // Every name of the list as it stands, with its count.
    QHash<QString, int> present;
    for (const BasePreset& p : list)
        ++present[p.name];
    // Per name renamed: every "<name> (<i>)" below the hint is taken. A name
    // once in the list stays (a replacement puts back the name it removes),
    // so a hint never goes stale.
    QHash<QString, int> hints;

    std::vector<bool> removed(size_t(n), false);
    QList<BasePreset> imported;
    imported.reserve(chosen.size());
    for (BasePreset p : chosen) {
        int k = -1;
        if (!builtIn.contains(p.name)) {
            auto it = userRows.find(p.name);
            if (it != userRows.end() && it->next < it->rows.size())
                k = it->rows[it->next];
        }
        if (builtIn.contains(p.name) || (k >= 0 && !replace)) {
            int i = hints.value(p.name, 1);
            QString candidate = QStringLiteral("%1 (%2)").arg(p.name).arg(i);
            while (present.contains(candidate))
                candidate = QStringLiteral("%1 (%2)").arg(p.name).arg(++i);
            hints[p.name] = i + 1;
            p.name = candidate;
        } else if (k >= 0) {
            removed[size_t(k)] = true;
            ++userRows[p.name].next;
            --present[p.name];
        }
        ++present[p.name];
        p.identifier = ++counter;
        imported.append(p);
    }

    QList<BasePreset> merged;
    merged.reserve(n + imported.size());
    for (int i = 0; i < n; ++i)
        if (i < f || !removed[size_t(i)])
            merged.append(list[i]);
    merged.append(imported);
    list.swap(merged);
    const int m = list.size();
    return m == f ? m - 2 : m - 1;
}
