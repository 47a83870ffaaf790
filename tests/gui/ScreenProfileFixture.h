#pragma once
// Registers a linear-light RGB profile (sRGB primaries and white, gamma 1) as
// the screen profile "*SCREEN0" for the fixture's life, then puts sRGB back.

#include <QColor>

#include "cmm/cGammaTable.h"
#include "cmm/cProfile.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/PixelFormat.h"

class ScreenProfileFixture {
public:
    ScreenProfileFixture()
    {
        using namespace Ombri::CMM;
        sCIExyY white;
        white.SetWhitePointFromTemp(6504);
        const sCIExyYTriple primaries{{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
        cGammaTable curve;
        const float gamma = 1.0f;
        curve.Build(1024, 1, &gamma);
        const cGammaTable curves[3] = {curve, curve, curve};
        m_profile = cProfile::CreateRGB(&white, &primaries, curves);
        Ombri::DataStorage::ManagerCMM_Profile()->Register("*SCREEN0", m_profile);
    }
    ~ScreenProfileFixture()
    {
        auto* registry = Ombri::DataStorage::ManagerCMM_Profile();
        registry->Register("*SCREEN0", registry->Get(QStringLiteral("*sRGB")));
    }

    // The colour as the screen profile shows it, converted independently of
    // the widgets.
    QRgb converted(const QColor& c) const
    {
        using namespace Ombri;
        QRgb pixel = c.rgb();
        const DataStorage::PixelFormat f = DataStorage::PixelFormat::qrgbaFormat();
        auto converter = DataStorage::GetProcessingCMM(f, CMM::cProfile::ptr_t(), f, m_profile,
                                                       CMM::icRenderingIntent(-1), CMM::icRenderingIntent(-1),
                                                       CMM::XFormFlags(CMM::NoPrecalculation));
        if (converter)
            converter->DoTransform(&pixel, &pixel, 1);
        return pixel | 0xFF000000u;
    }

private:
    Ombri::CMM::cProfile::ptr_t m_profile;
};
