#pragma once
// The options of a colour transform, passed as QFlags<eXForm_Flags>.

#include <QFlags>

namespace Ombri {
namespace CMM {

enum eXForm_Flags : unsigned {
    GamutCheck = 0x0001,
    SoftProofing = 0x0002,
    BlackPointCompensation = 0x0004,
    PreserveBlack = 0x0008,
    InputMatrixShaper = 0x0010,
    OutputMatrixShaper = 0x0020,
    NoPrecalculation = 0x0040,
    HighResPrecalc = 0x0080,
    LowResPrecalc = 0x0100,
    NoWhiteFix = 0x0200,
    NoPrelinearization = 0x0400,
};

using XFormFlags = QFlags<eXForm_Flags>;

} // namespace CMM
} // namespace Ombri

Q_DECLARE_OPERATORS_FOR_FLAGS(Ombri::CMM::XFormFlags)
