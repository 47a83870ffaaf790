#pragma once
// The fill and stroke panel of a shapes layer: two tabs, "Shape Fill" (none,
// solid colour or gradient with its parameters) and "Stroke Color" (none or
// solid, with colour, width, style, cap and join). It edits a working copy of
// the layer's properties inside one transaction that start() opens: every
// change is rendered into the document at once with the panel's own buffer
// pool, and accept(true) commits the transaction as one undo step
// ("Shapes Layer Property") when the properties really changed.
//
// Each tab has a colour palette, a swatch and a recent-colours strip; both
// strips load from the settings when the panel opens and are saved again only
// after a colour was taken from one of them. The settings are the application
// object's unless a host or test gives others before start().
//
// Made by ShapesLayer::MakePropertyUI; the live program has no host for it.
// GUI thread only.

#include <QWidget>

#include <memory>

#include "datastorage/colorbridge/ColorExchange.h"
#include "document/ShapesLayer.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class OmbriParam;

namespace Ombri {
class ISettings;
namespace GUI {
class ColorPalette;
class ColorWidget;
class GradientEdit;
class RecentColors;
}
namespace Document {

class WorkSpace;

class ShapesLayerUI : public QWidget {
    Q_OBJECT
public:
    explicit ShapesLayerUI(const ShapesLayer* layer);
    ~ShapesLayerUI() override;

    const ShapesLayer::sShapeProperties& workingCopy() const { return m_props; }
    ShapesLayer* writableLayer() const { return m_rwLayer; }

    // The form's controls (tests and hosts).
    QTabWidget* tabs() const { return m_tabs; }
    QToolButton* fillModeButton(int mode) const { return m_fillButtons[mode]; }
    QToolButton* strokeModeButton(int mode) const { return m_strokeButtons[mode]; }
    QSpinBox* scaleBox() const { return m_scale; }
    QDoubleSpinBox* rotateBox() const { return m_rotate; }
    OmbriParam* opacityControl() const { return m_opacity; }
    OmbriParam* smoothControl() const { return m_smooth; }
    OmbriParam* widthControl() const { return m_width; }
    QCheckBox* ditherBox() const { return m_dither; }
    QCheckBox* alignBox() const { return m_align; }
    QMenu* menu(int which) const { return m_menus[which]; }  // 0 type, 1 style, 2 cap, 3 join
    // Tab 0 fill, 1 stroke.
    GUI::ColorPalette* palette(int tab) const { return tab == 0 ? m_fillPalette : m_strokePalette; }
    GUI::ColorWidget* swatch(int tab) const { return tab == 0 ? m_fillSwatch : m_strokeSwatch; }
    GUI::RecentColors* recentColors(int tab) const { return tab == 0 ? m_fillRecent : m_strokeRecent; }
    GUI::GradientEdit* gradientEdit() const { return m_gradientEdit; }
    QToolButton* reverseButton() const { return m_reverse; }
    QToolButton* menuButton(int which) const { return m_menuButtons[which]; }
    bool recentColorsUsed() const { return m_recentColors; }

    // Where the recent colours are kept (not owned; must outlive the panel);
    // without it, the application object's settings.
    void setRecentColorsSettings(ISettings* settings) { m_settings = settings; }

signals:
    void DefferedUpdate();

public slots:
    void start(Ombri::Document::WorkSpace* ws);
    void accept(bool ok);
    void OnLayerInvalidate();
    void OnTabChanged(int index);
    void OnFillModeClicked();
    void OnSCColorSelected(Ombri::DataStorage::ColorExchange color);
    void OnSCColorFinished(Ombri::DataStorage::ColorExchange color);
    void OnRColorFinished(Ombri::DataStorage::ColorExchange color);
    void OnGrEditChanged();
    void OnGrTypeChanged();
    void OnGrReverseChanged(bool on);
    void OnBgrDitherChanged(bool on);
    void OnBgrLayerAlignChanged(bool on);
    void OnBgrGradientScale(int value);
    void OnBgrGradientRotate(double value);
    void OnGrSmoothChanged(int value);
    void OnBgrDefaults();
    void OnOpacityChanged(int value);
    void OnPenStyle();
    void OnPenCapStyle();
    void OnPenJoinStyle();
    void OnPenWidthChanged(int value);
    void OnPenDefaults();
    void Retranslate();

private:
    void SetupUI();
    void ParamsToUI();
    void EnabledByFillMode();
    QMenu* makeMenu(int which, QToolButton* button, const char* slot);
    void showMenuIcons();
    int menuValue(int which, int position) const;
    void changed();
    ISettings* recentColorsSettings();

    const ShapesLayer* m_layer;
    WorkSpace* m_ws = nullptr;
    ShapesLayer::sDataHolder* m_rwHolder = nullptr;
    ShapesLayer* m_rwLayer = nullptr;
    ShapesLayer::sShapeProperties m_props;
    Scriptable::BufferMgr m_pool;
    bool m_recentColors = false;
    ISettings* m_settings = nullptr;
    std::unique_ptr<ISettings> m_appSettings;

    QTabWidget* m_tabs = nullptr;
    QToolButton* m_fillButtons[3] = {};
    QToolButton* m_strokeButtons[2] = {};
    GUI::ColorPalette* m_fillPalette = nullptr;
    GUI::ColorPalette* m_strokePalette = nullptr;
    GUI::ColorWidget* m_fillSwatch = nullptr;
    GUI::ColorWidget* m_strokeSwatch = nullptr;
    GUI::RecentColors* m_fillRecent = nullptr;
    GUI::RecentColors* m_strokeRecent = nullptr;
    GUI::GradientEdit* m_gradientEdit = nullptr;
    QToolButton* m_reverse = nullptr;
    QToolButton* m_menuButtons[4] = {};
    QMenu* m_menus[4] = {};
    QCheckBox* m_dither = nullptr;
    QCheckBox* m_align = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QLabel* m_rotateLabel = nullptr;
    QSpinBox* m_scale = nullptr;
    QDoubleSpinBox* m_rotate = nullptr;
    OmbriParam* m_opacity = nullptr;
    OmbriParam* m_smooth = nullptr;
    OmbriParam* m_width = nullptr;
    QPushButton* m_fillDefaults = nullptr;
    QPushButton* m_strokeDefaults = nullptr;
};

} // namespace Document
} // namespace Ombri
