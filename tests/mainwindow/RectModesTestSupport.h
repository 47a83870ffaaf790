#pragma once
// What the tests of the two rectangle modes in the real window share: the
// file dialogs and the window's boxes answered in process, and a photo that
// both modes change.
#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

#include "datastorage/planes/PixelPlane.h"
#include "fileformat/registry/FileDialogInterface.h"
#include "fileformat/registry/FileFormatManager.h"
#include "mainwindow/WindowServices.h"
#include "tests/mainwindow/WindowTestSupport.h"

namespace RectModesTestSupport {

// Opens `openPath`; saves to `savePath` with the format's own options.
class RectModeDialogs : public Ombri::Document::FileFormat::FileDialogInterface {
public:
    QStringList GetOpenFileNames(QWidget*, const Ombri::Document::FileFormat::FileFormatManager*, const QString&,
                                 bool) override
    {
        return openPath.isEmpty() ? QStringList() : QStringList{openPath};
    }
    Ombri::Document::FileFormat::FileFormatBase::OptionsPtr
    GetSaveOptions(QWidget*, const Ombri::Document::FileFormat::FileFormatManager* manager,
                   const Ombri::Document::FileFormat::FileFormatBase*, const QString&, const QString&,
                   const Ombri::Document::snapshots_t& s, const Ombri::DataStorage::PixelPlane& plane) override
    {
        const auto& doc = s.entries.at(size_t(std::max(0, s.current))).first;
        return manager->GetNativeSaveOptions(savePath, plane,
                                             doc ? doc->metaData()
                                                 : Ombri::Document::shared_ptr<Ombri::Document::MetaData>());
    }
    QString openPath, savePath;
};

// Keeps the texts of the boxes; the save question is answered Cancel.
class RectModeServices : public MainWindowTestSupport::BoxServices {
public:
    RectModeServices() : BoxServices(QMessageBox::Cancel) {}
};

// A photo with gradients, edges and shadows, so both modes change it.
inline QImage rectModePhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int shade = (x < w / 2) ? 30 : 200;
            image.setPixel(x, y, qRgb((shade + (x * 3 + y) % 40) % 256, (shade / 2 + (x * y) % 53) % 256,
                                      (shade + y % 29) % 256));
        }
    return image;
}

inline int worstDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace RectModesTestSupport
