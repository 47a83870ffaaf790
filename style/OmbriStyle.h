#pragma once

#include <memory>

#include <QCommonStyle>
#include <QElapsedTimer>
#include <QList>
#include <QPalette>
#include <QPointer>

class QProgressBar;
class QStyleOptionTab;

namespace Ombri {
namespace Style {

class ExtendedPalette;

// The program's widget style and its light theme; the gray and dark themes
// derive from it and change only the object name and "ResourcePath". The
// palettes are read from the theme folder on first use and kept for the
// style's life. The interface scale is written by the style manager only.
// Every size it draws or reports is the design size times that scale,
// truncated toward zero.
class OmbriStyle : public QCommonStyle
{
    Q_OBJECT

public:
    OmbriStyle();
    ~OmbriStyle() override;

    // Owned by the style; read from prefix() + "Extended.palette" on first use.
    virtual ExtendedPalette* extendedPalette() const;
    // The "ResourcePath" property: the theme folder with a trailing "/".
    virtual QString prefix() const;
    // A skin image relative to the theme folder, kept in the pixmap cache
    // under its full path; false (pixmap null) when nothing loads. Failures
    // are not cached, so a later call tries again.
    virtual bool getPixmap(const char* name, QPixmap& pixmap) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap sp, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;

    // The text and icon rectangles of a tab, in the tab's own (unrotated)
    // coordinates for vertical tabs.
    void tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect, QRect* iconRect) const;

    double uiScale() const { return m_scale; }
    void setUiScale(double scale) { m_scale = scale; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // A design size at the interface scale, truncated toward zero.
    int scaled(double v) const { return int(v * m_scale); }

    void drawPrimitiveImpl(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const;
    void drawControlImpl(ControlElement element, const QStyleOption* option, QPainter* painter,
                         const QWidget* widget, bool optionChanged) const;
    void drawComplexImpl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                         const QWidget* widget) const;

    void drawArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const;
    void drawToolBarHandle(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawPanelButtonTool(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawSliderControl(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawProgressContents(const QStyleOption* option, QPainter* painter) const;
    void drawProgressLabel(const QStyleOption* option, QPainter* painter) const;
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawScrollBarButton(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const;
    void drawTriangularTab(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawTabLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    QSize menuItemSize(const QStyleOption* option, const QSize& contents, const QWidget* widget) const;
    QSize spinBoxSize(const QStyleOption* option, const QSize& contents, const QWidget* widget) const;
    int menuCheckColumn(int maxIconWidth, bool toolish) const;

    mutable std::unique_ptr<QPalette> m_standardPalette;
    mutable std::unique_ptr<ExtendedPalette> m_extendedPalette;
    double m_scale = 1.0;

    // Shown busy progress bars share one 40 ms timer while any is listed. A
    // bar deleted while shown leaves a null entry, dropped on the next tick.
    QList<QPointer<QObject>> m_animatedBars;
    int m_timerId = 0;
    QElapsedTimer m_animationClock;
    int m_animationStep = 0;
};

} // namespace Style
} // namespace Ombri
