/*
 * Builds a small tool strip for a split window: a button with a menu of split modes, a swap button
 * and a button with a menu of background colours. The menu buttons and the swap button share one
 * slot, setSplitMode, which tells them apart by sender and acts on the window; the window's own
 * signals come back through followWindow, so that the checked mode matches it. MakePanel must run
 * before settings are loaded, and saving does nothing until a load has gone through. The checked
 * buttons are the state that gets saved.
 */
#include "gui/SplitPanel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

#include "app/OmbriApplication.h"
#include "gui/SplitWindow.h"
#include "style/StyleIcons.h"
#include "utils/Settings.h"

namespace Ombri {
namespace GUI {

namespace {

struct ModeRow {
    const char* icon;
    int mode;
    int direction; // -1: the window's current one
};
// The row number is shared by the mode buttons, modeIndex and the settings, which store it plus
// one; a new order here changes what stored numbers mean.
const ModeRow kModes[5] = {{"splitmodes/split_tabs", 1, -1},
                           {"splitmodes/split_vert1", 2, 0},
                           {"splitmodes/split_vert2", 3, 0},
                           {"splitmodes/split_hor1", 2, 1},
                           {"splitmodes/split_hor2", 3, 1}};
// The same rule holds for the colours: 0 white, 1 grey, 2 black, 3 custom, stored as 1 to 4.
const char* const kColorIcons[4] = {"splitmodes/split_back_white", "splitmodes/split_back_gray",
                                    "splitmodes/split_back_black", "splitmodes/split_back_custom"};
const QRgb kDefaultCustom = 0xFF1C0C58u;

void fillPalette(QWidget* w, const QColor& c)
{
    // Auto fill paints with the widget's background role; setting both roles covers a widget that
    // uses either.
    QPalette pal = w->palette();
    pal.setColor(QPalette::All, QPalette::Window, c);
    pal.setColor(QPalette::All, QPalette::Button, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void addToLayout(QLayout* layout, QWidget* w)
{
    if (!layout)
        return;
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(w, 0, Qt::AlignCenter);
    else
        layout->addWidget(w);
}

} // namespace

SplitPanel::SplitPanel(QObject* parent, ISettings* settings) : QObject(parent), m_settings(settings)
{
    // Given settings stay the caller's; the fallback wraps the application's and is owned here.
    // Under another application class the pointer stays null, and loading and saving do nothing.
    if (!m_settings) {
        if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance())) {
            m_ownSettings = std::make_unique<TSettings<QSettings>>(&app->settings());
            m_settings = m_ownSettings.get();
        }
    }
}

SplitPanel::~SplitPanel() = default;

QToolButton* SplitPanel::makeMenuButton(QWidget* parent, QLayout* layout, const char* icon, QButtonGroup* group)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    addToLayout(layout, b);
    // The swap button comes without a group and stays a plain push button; the others are
    // checkable and exclude one another within their menu.
    if (group) {
        b->setCheckable(true);
        group->addButton(b);
    }
    Style::setStyleIcon(b, icon, "None", QSize(-1, -1));
    connect(b, &QToolButton::clicked, this, &SplitPanel::setSplitMode);
    return b;
}

void SplitPanel::MakePanel(QWidget* container, SplitWindow* window, const QString& group)
{
    m_window = window;
    m_group = group;
    QLayout* layout = container->layout();
    m_gray = QColor(136, 136, 136);
    if (m_settings && m_settings->contains(QStringLiteral("WorkSpace/Viewport/BgrColor")))
        m_gray = QColor::fromRgba(m_settings->value(QStringLiteral("WorkSpace/Viewport/BgrColor")).toUInt());

    // Puts a row of buttons into a menu through a widget action, which takes ownership of the
    // panel.
    auto makeMenu = [&](QMenu*& menu, QButtonGroup*& buttons, QHBoxLayout*& row) {
        menu = new QMenu(container);
        Style::setOmbriShape(menu, "ToolType");
        buttons = new QButtonGroup(menu);
        buttons->setExclusive(true);
        auto* panel = new QWidget();
        row = new QHBoxLayout(panel);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(2);
        auto* action = new QWidgetAction(container);
        action->setDefaultWidget(panel);
        menu->addAction(action);
        return panel;
    };
    QButtonGroup* modeGroup = nullptr;
    QHBoxLayout* modeRow = nullptr;
    QWidget* modePanel = makeMenu(m_modesMenu, modeGroup, modeRow);
    for (int i = 0; i < 5; ++i)
        m_modeButtons[i] = makeMenuButton(modePanel, modeRow, kModes[i].icon, modeGroup);
    const int current = window ? modeIndex(window->SplitMode(), window->SplitDirection()) : 0;
    // setChecked emits toggled but not clicked, so setSplitMode does not run and the window is
    // left as it is.
    m_modeButtons[current]->setChecked(true);
    if (window) {
        connect(window, &SplitWindow::SplitModeChanged, this, &SplitPanel::splitModeChanged);
        connect(window, &SplitWindow::SplitDirectionChanged, this, &SplitPanel::splitDirectionChanged);
    }
    QButtonGroup* colorGroup = nullptr;
    QHBoxLayout* colorRow = nullptr;
    QWidget* colorPanel = makeMenu(m_colorsMenu, colorGroup, colorRow);
    for (int i = 0; i < 4; ++i)
        m_colorButtons[i] = makeMenuButton(colorPanel, colorRow, kColorIcons[i], colorGroup);
    // Grey is only the look until loadSettings applies a colour; the window is not told here.
    m_colorButtons[1]->setChecked(true);
    fillPalette(m_colorButtons[3], m_custom);

    m_modesButton = new QToolButton(container);
    m_modesButton->setAutoRaise(true);
    Style::setOmbriShape(m_modesButton, "None");
    m_modesButton->setIcon(m_modeButtons[current]->icon());
    addToLayout(layout, m_modesButton);
    m_swapButton = makeMenuButton(container, layout, "splitmodes/split_swap", nullptr);
    m_colorButton = new QToolButton(container);
    m_colorButton->setAutoRaise(true);
    Style::setOmbriShape(m_colorButton, "None");
    m_colorButton->setIcon(m_colorButtons[1]->icon());
    addToLayout(layout, m_colorButton);
    connect(m_modesButton, &QToolButton::clicked, this, &SplitPanel::menuExec);
    connect(m_colorButton, &QToolButton::clicked, this, &SplitPanel::menuExec);

    m_modesButton->installEventFilter(this);
    m_colorButton->installEventFilter(this);
    m_colorButtons[3]->installEventFilter(this);
    Retranslate();
    if (auto* app = qobject_cast<OmbriApplication*>(QCoreApplication::instance()))
        connect(app, &OmbriApplication::languageChanged, this, &SplitPanel::Retranslate);
    // Set last, because followWindow, loadSettings and saveSettings need the finished buttons.
    m_made = true;
}

int SplitPanel::modeIndex(int mode, int direction) const
{
    // Inverse of kModes: mode 3 with direction 1 gives 2 + 2 = 4, the split_hor2 row. Modes other
    // than 2 and 3 fall back to the tabs row.
    if (mode == 2 || mode == 3)
        return (mode == 2 ? 1 : 2) + (direction == 0 ? 0 : 2);
    return 0;
}

void SplitPanel::menuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    QMenu* menu = button == m_modesButton ? m_modesMenu : button == m_colorButton ? m_colorsMenu : nullptr;
    if (!menu || !button)
        return;
    menu->exec(button->mapToGlobal(QPoint(button->width() + 1, 0)));
}

void SplitPanel::takeColorButton(QToolButton* button)
{
    // The custom colour is painted through the palette, so the icon alone would not carry it over.
    m_colorButton->setIcon(button->icon());
    m_colorButton->setPalette(button->palette());
    m_colorButton->setAutoFillBackground(true);
}

void SplitPanel::setCustomButtonColor()
{
    fillPalette(m_colorButtons[3], m_custom);
    // The main button shows the colour in use, so it follows only when custom is the one checked.
    if (m_colorButtons[3]->isChecked())
        takeColorButton(m_colorButtons[3]);
}

void SplitPanel::setSplitMode()
{
    auto* b = qobject_cast<QToolButton*>(sender());
    if (!b || (b->isCheckable() && !b->isChecked()))
        return;
    for (int i = 0; i < 5; ++i) {
        if (b != m_modeButtons[i])
            continue;
        // The tabs row has -1 and so passes the window's own direction back to it.
        if (m_window)
            m_window->SetSplitMode(kModes[i].mode,
                                   kModes[i].direction < 0 ? m_window->SplitDirection() : kModes[i].direction);
        m_modesButton->setIcon(b->icon());
        m_modesMenu->close();
        return;
    }
    if (b == m_swapButton) {
        // Swapping is meaningful in every arrangement, the tabbed one included.
        if (m_window && m_window->SplitMode() != 0)
            m_window->SetSwapped(!m_window->IsSwapped());
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (b != m_colorButtons[i])
            continue;
        if (m_window) {
            if (i == 3) {
                const QColor chosen = QColorDialog::getColor(
                    m_custom, m_window, QCoreApplication::translate("ColorDialog", "Select Color"));
                // The click has already checked the custom button. After a cancelled dialog the
                // fixed colour that the window still has gets its check back; if none matches,
                // custom stays checked.
                if (!chosen.isValid()) {
                    const QColor master = m_window->MasterBgrColor();
                    const QColor fixed[3] = {QColor(Qt::white), m_gray, QColor(Qt::black)};
                    for (int k = 0; k < 3; ++k)
                        if (master == fixed[k])
                            m_colorButtons[k]->setChecked(true);
                    return;
                }
                // Stored first, as setCustomButtonColor and the window call both read it.
                m_custom = chosen;
                setCustomButtonColor();
                m_window->SetBgrColor(m_custom);
            } else {
                m_window->SetBgrColor(i == 0 ? QColor(Qt::white) : i == 1 ? m_gray : QColor(Qt::black));
            }
        }
        takeColorButton(b);
        m_colorsMenu->close();
        return;
    }
}

void SplitPanel::followWindow(int mode, int direction)
{
    if (!m_made)
        return;
    QToolButton* b = m_modeButtons[modeIndex(mode, direction)];
    // A change started from the panel finds its button checked and ends here. For others
    // setChecked emits no clicked, so nothing is sent back to the window.
    if (!b->isChecked()) {
        b->setChecked(true);
        m_modesButton->setIcon(b->icon());
    }
}

void SplitPanel::splitModeChanged(int mode)
{
    followWindow(mode, m_window ? m_window->SplitDirection() : 0);
}

void SplitPanel::splitDirectionChanged(int dir)
{
    // Each of the two signals carries one half of the pair; the other half is read from the
    // window. Without a window, mode 1 selects the tabs row.
    followWindow(m_window ? m_window->SplitMode() : 1, dir);
}

void SplitPanel::customColorMenuExec(const QPoint& pt)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Run color dialog"));
    menu.addAction(QStringLiteral("Set custom color"));
    menu.addAction(QStringLiteral("Reset to default"));
    QAction* chosen = menu.exec(pt);
    if (!chosen)
        return;
    // The choice is recognised by its text, so these strings must stay equal to the ones added
    // above.
    const QString text = chosen->text();
    if (text == QLatin1String("Run color dialog")) {
        m_colorButtons[3]->click();
    } else if (text == QLatin1String("Set custom color")) {
        // Checked before setCustomButtonColor, which updates the main button only in that case.
        m_colorButtons[3]->setChecked(true);
        setCustomButtonColor();
        if (m_window)
            m_window->SetBgrColor(m_custom);
        m_colorsMenu->close();
    } else if (text == QLatin1String("Reset to default")) {
        m_custom = QColor::fromRgba(kDefaultCustom);
        setCustomButtonColor();
        // The custom colour is reset in either case, but the window changes only if custom is the
        // one in use.
        if (m_window && m_colorButtons[3]->isChecked())
            m_window->SetBgrColor(m_custom);
    }
}

void SplitPanel::Retranslate()
{
    if (!m_modesButton || !m_swapButton || !m_colorButton)
        return;
    m_modesButton->setToolTip(QCoreApplication::translate("SplitPanel", "To set a tab mode or anything split mode"));
    m_swapButton->setToolTip(QCoreApplication::translate("SplitPanel", "To swap views in split mode"));
    m_colorButton->setToolTip(QCoreApplication::translate("SplitPanel", "To set a color of view background"));
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(e);
        // buttons() equals RightButton only when no other button is held. On the main buttons a
        // right click then opens the menu like a left one.
        if (mouse->buttons() == Qt::RightButton) {
            if (watched == m_colorButtons[3]) {
                customColorMenuExec(mouse->globalPos());
                return true;
            }
            if (watched == m_modesButton || watched == m_colorButton) {
                static_cast<QToolButton*>(watched)->click();
                return true;
            }
        }
    } else if (e->type() == QEvent::StyleChange) {
        // The main buttons hold copies of a menu button's look, so after a style change they copy
        // it again from the checked one.
        if (watched == m_modesButton) {
            for (QToolButton* b : m_modeButtons)
                if (b->isChecked()) {
                    m_modesButton->setIcon(b->icon());
                    return true;
                }
        } else if (watched == m_colorButton) {
            for (QToolButton* b : m_colorButtons)
                if (b->isChecked()) {
                    takeColorButton(b);
                    return true;
                }
        }
    }
    return QObject::eventFilter(watched, e);
}

void SplitPanel::applyColor(int index)
{
    // Unlike a click this opens no dialog: index 3 uses m_custom as it is, so that must be set
    // before.
    m_colorButtons[index]->setChecked(true);
    if (index == 3)
        setCustomButtonColor();
    if (m_window)
        m_window->SetBgrColor(index == 0 ? QColor(Qt::white) : index == 1 ? m_gray
                                                              : index == 2 ? QColor(Qt::black) : m_custom);
    takeColorButton(m_colorButtons[index]);
}

void SplitPanel::loadSettings()
{
    if (!m_made || !m_settings)
        return;
    if (!m_group.isEmpty())
        m_settings->beginGroup(m_group);
    // Stored numbers are the row plus one: 4 means kModes[3], mode 2 with direction 1. The number
    // 1 and values out of range give tabs in the window's direction.
    const int modeNum = m_settings->value(QStringLiteral("splitModeNum"), 1).toInt();
    const bool swapped = m_settings->value(QStringLiteral("splitSwapped"), false).toBool();
    const int colored = m_settings->value(QStringLiteral("splitColored"), 2).toInt();
    const uint custom = m_settings->value(QStringLiteral("splitCustomColor"), uint(kDefaultCustom)).toUInt();
    m_custom.setRgba(custom);
    setCustomButtonColor();
    if (m_window) {
        if (modeNum >= 2 && modeNum <= 5)
            m_window->SetSplitMode(kModes[modeNum - 1].mode, kModes[modeNum - 1].direction);
        else
            m_window->SetSplitMode(1, m_window->SplitDirection());
        if (m_window->IsSwapped() != swapped)
            m_window->SetSwapped(!m_window->IsSwapped());
    }
    // The same offset holds for colours: 2 is grey, 3 black, 4 custom, and anything else white.
    applyColor(colored == 2 ? 1 : colored == 3 ? 2 : colored == 4 ? 3 : 0);
    if (!m_group.isEmpty())
        m_settings->endGroup();
    // Lets saveSettings write from now on; before a load it would replace stored values with the
    // initial look.
    m_loaded = true;
}

void SplitPanel::saveSettings()
{
    if (!m_made || !m_loaded || !m_settings)
        return;
    if (!m_group.isEmpty())
        m_settings->beginGroup(m_group);
    // Taken from the checked buttons, at most one per exclusive group: with split_vert2 checked, i
    // is 2 and 3 is stored, which loadSettings turns back into kModes[2].
    int modeNum = 1;
    for (int i = 0; i < 5; ++i)
        if (m_modeButtons[i]->isChecked())
            modeNum = i + 1;
    int colored = 1;
    for (int i = 0; i < 4; ++i)
        if (m_colorButtons[i]->isChecked())
            colored = i + 1;
    m_settings->setValue(QStringLiteral("splitModeNum"), modeNum);
    m_settings->setValue(QStringLiteral("splitSwapped"), m_window ? m_window->IsSwapped() : false);
    m_settings->setValue(QStringLiteral("splitColored"), colored);
    m_settings->setValue(QStringLiteral("splitCustomColor"), uint(m_custom.rgba()));
    if (!m_group.isEmpty())
        m_settings->endGroup();
}

} // namespace GUI
} // namespace Ombri
