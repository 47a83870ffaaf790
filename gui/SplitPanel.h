#pragma once
// The three buttons that choose how the image window shows before and after:
// a menu of five arrangements, a swap button and a menu of four background
// colours. The choice is kept in the settings between runs.

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>

class QButtonGroup;
class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Ombri {
class ISettings;

namespace GUI {

class SplitWindow;

class SplitPanel : public QObject {
    Q_OBJECT
public:
    // settings: null takes the application's settings store.
    explicit SplitPanel(QObject* parent, ISettings* settings = nullptr);
    ~SplitPanel() override;

    void MakePanel(QWidget* container, SplitWindow* window, const QString& group);
    void loadSettings();
    // Does nothing until the panel was made and its settings loaded: before,
    // the buttons hold defaults, not the user's choice.
    void saveSettings();

    QToolButton* modesButton() const { return m_modesButton; }
    QToolButton* swapButton() const { return m_swapButton; }
    QToolButton* colorButton() const { return m_colorButton; }
    QMenu* modesMenu() const { return m_modesMenu; }
    QMenu* colorsMenu() const { return m_colorsMenu; }
    // 0..4 in the order tabs, vert1, vert2, hor1, hor2.
    QToolButton* modeButton(int i) const { return m_modeButtons[i]; }
    // 0..3 in the order white, gray, black, custom.
    QToolButton* colourButton(int i) const { return m_colorButtons[i]; }
    QColor grayColor() const { return m_gray; }
    QColor customColor() const { return m_custom; }

public slots:
    void setSplitMode();
    void menuExec();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int dir);
    void customColorMenuExec(const QPoint& pt);
    void Retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int modeIndex(int mode, int direction) const;
    void followWindow(int mode, int direction);
    void setCustomButtonColor();
    void takeColorButton(QToolButton* button);
    void applyColor(int index);
    QToolButton* makeMenuButton(QWidget* parent, QLayout* layout, const char* icon, QButtonGroup* group);

    QPointer<SplitWindow> m_window;
    QString m_group;
    QToolButton* m_modesButton = nullptr;
    QToolButton* m_swapButton = nullptr;
    QToolButton* m_colorButton = nullptr;
    QMenu* m_modesMenu = nullptr;
    QMenu* m_colorsMenu = nullptr;
    QToolButton* m_modeButtons[5] = {};
    QToolButton* m_colorButtons[4] = {};
    QColor m_gray;
    QColor m_custom;
    bool m_made = false;
    bool m_loaded = false;
    std::unique_ptr<ISettings> m_ownSettings;
    ISettings* m_settings = nullptr;
};

} // namespace GUI
} // namespace Ombri
