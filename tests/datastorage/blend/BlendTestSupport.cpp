/*
 * Reads the clamped opacity and the pending evaluation case out of a blend object whose class is
 * known only by four run-time type codes. stateOf checks the codes and picks one of 81 casts from
 * a table; the cast gives null pointers when the object is of another class. The pointers lead
 * into the object, so they last only as long as it does.
 */
#include "tests/datastorage/blend/BlendTestSupport.h"

#include "datastorage/blend/DataProcessing_blend.h"

namespace OmbriTest {
namespace NormalBlend {

namespace {

using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataProcessing_blend;

// Names the class only: its members are the library's instances.
template <int R, int X1, int X2, int A2>
BlendState stateOfClass(const BaseDataProcessing& op)
{
    const auto* p = dynamic_cast<const DataProcessing_blend<R, X1, X1, X2, A2>*>(&op);
    if (!p)
        return {};
    BlendState s;
    s.typedOpacity = &p->typedOpacity;
    s.evalCase = &p->evalCase;
    return s;
}

using StateOf = BlendState (*)(const BaseDataProcessing&);

#define OMBRI_STATE_X2(R, X1, X2) &stateOfClass<R, X1, X2, -1>, &stateOfClass<R, X1, X2, -2>, &stateOfClass<R, X1, X2, -3>
#define OMBRI_STATE_X1(R, X1) OMBRI_STATE_X2(R, X1, -1), OMBRI_STATE_X2(R, X1, -2), OMBRI_STATE_X2(R, X1, -3)
#define OMBRI_STATE_R(R) OMBRI_STATE_X1(R, -1), OMBRI_STATE_X1(R, -2), OMBRI_STATE_X1(R, -3)
const StateOf kStates[81] = {OMBRI_STATE_R(-1), OMBRI_STATE_R(-2), OMBRI_STATE_R(-3)};
#undef OMBRI_STATE_R
#undef OMBRI_STATE_X1
#undef OMBRI_STATE_X2

bool isCode(int c)
{
    return c == -1 || c == -2 || c == -3;
}

} // namespace

BlendState stateOf(const BaseDataProcessing& op, const Codes4& c)
{
    if (!isCode(c.r) || !isCode(c.x1) || !isCode(c.x2) || !isCode(c.a2))
        return {};
    // The codes are base-3 digits with a2 fastest, matching the macros' order: (-1, -2, -3, -1)
    // gives 9 + 6 = 15.
    return kStates[27 * (-1 - c.r) + 9 * (-1 - c.x1) + 3 * (-1 - c.x2) + (-1 - c.a2)](op);
}

} // namespace NormalBlend
} // namespace OmbriTest
