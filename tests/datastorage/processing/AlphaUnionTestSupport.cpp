/*
 * Turns run-time type codes into a typed look inside an operation: stateOf checks the codes, picks
 * one of 27 instantiated readers from a table, and that reader casts the object and returns
 * pointers to its members.
 */
#include "tests/datastorage/processing/AlphaUnionTestSupport.h"

#include "datastorage/processing/DataProcessing_alpha_blend.h"

namespace OmbriTest {
namespace AlphaUnion {

namespace {

using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataProcessing_alpha_blend;

// Names the class only: its members are the library's instances.
template <int R, int A, int B>
BlendState stateOfClass(const BaseDataProcessing& op)
{
    // The cast fails for an operation of another class, and the empty state then reports found()
    // as false.
    const auto* p = dynamic_cast<const DataProcessing_alpha_blend<R, A, B>*>(&op);
    if (!p)
        return {};
    BlendState s;
    s.opacity = &p->opacity;
    s.evalCase = &p->evalCase;
    return s;
}

using StateOf = BlendState (*)(const BaseDataProcessing&);

#define OMBRI_STATE_A(R, A) &stateOfClass<R, A, -1>, &stateOfClass<R, A, -2>, &stateOfClass<R, A, -3>
#define OMBRI_STATE_R(R) OMBRI_STATE_A(R, -1), OMBRI_STATE_A(R, -2), OMBRI_STATE_A(R, -3)
const StateOf kStates[27] = {OMBRI_STATE_R(-1), OMBRI_STATE_R(-2), OMBRI_STATE_R(-3)};
#undef OMBRI_STATE_R
#undef OMBRI_STATE_A

bool isCode(int c)
{
    return c == -1 || c == -2 || c == -3;
}

} // namespace

BlendState stateOf(const BaseDataProcessing& op, const Coded::Codes& c)
{
    // Keeps the table index within 0 to 26.
    if (!isCode(c.r) || !isCode(c.a) || !isCode(c.b))
        return {};
    // Codes (-2, -1, -3) give 9 + 0 + 2 = 11, the reader for exactly that class.
    return kStates[9 * (-1 - c.r) + 3 * (-1 - c.a) + (-1 - c.b)](op);
}

} // namespace AlphaUnion
} // namespace OmbriTest
