#pragma once

#include <memory>

#include <QCommonStyle>
#include <QPalette>

namespace Ombri {
namespace Style {

class ExtendedPalette;

// The program's widget style and its light theme; the gray and dark themes
// derive from it and change only the object name and "ResourcePath". The
// palettes are read from the theme folder on first use and kept for the
// style's life. The interface scale is written by the style manager only.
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
    // under its full path; false (pixmap null) when nothing loads.
    virtual bool getPixmap(const char* name, QPixmap& pixmap) const;

    QPalette standardPalette() const override;

    void polish(QApplication* application) override;
    void polish(QWidget* widget) override;
    using QCommonStyle::polish;

    double uiScale() const { return m_scale; }
    void setUiScale(double scale) { m_scale = scale; }

private:
    mutable std::unique_ptr<QPalette> m_standardPalette;
    mutable std::unique_ptr<ExtendedPalette> m_extendedPalette;
    double m_scale = 1.0;
};

} // namespace Style
} // namespace Ombri
