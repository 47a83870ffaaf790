#pragma once

#include <QProxyStyle>

namespace Ombri {
namespace Style {

// The older style: a proxy over the platform's default style that takes no
// interface scale and changes only horizontal sliders, which it draws from
// five skin images under ":/OldStyle/skin/" at their stored size.
class OmbriOldStyle : public QProxyStyle
{
public:
    OmbriOldStyle();

    // A skin image relative to the resource folder, kept in the pixmap cache
    // under the relative name; false (pixmap null) when nothing loads.
    virtual bool getPixmap(const char* name, QPixmap& pixmap) const;
    virtual QString prefix() const;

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
};

} // namespace Style
} // namespace Ombri
