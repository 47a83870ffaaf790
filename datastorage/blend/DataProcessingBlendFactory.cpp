/*
 * Turns run-time sample-type codes into one of the compiled blend classes. The public function
 * rejects unsupported codes first; Maker then fixes one code per step as a template argument, and
 * when none is left it creates the object.
 */
#include "datastorage/blend/DataProcessingBlendFactory.h"

#include <QtGlobal>

#include "datastorage/blend/DataProcessing_blend.h"

namespace Ombri {
namespace DataStorage {

namespace {

bool isSampleCode(int code)
{
    return code == -1 || code == -2 || code == -3;
}

// DataProcessing_blend<Codes..., ...> for the run-time codes that remain, each
// known to be -1, -2 or -3; x1's code stands for a1 too.
template <int... Known>
struct Maker {
    static BaseDataProcessing* make() { return makeWith<Known...>(); }

    template <int R, int X1, int X2, int A2>
    static BaseDataProcessing* makeWith()
    {
        return new DataProcessing_blend<R, X1, X1, X2, A2>();
    }

    template <class... Rest>
    static BaseDataProcessing* make(int code, Rest... rest)
    {
        // For example, make(-1, -2, -3, -1) ends in DataProcessing_blend<-1, -2, -2, -3, -1>, the
        // second code being used twice. The default branch takes whatever is not -1 or -2 as -3,
        // so the codes must be checked before this call.
        switch (code) {
        case -1: return Maker<Known..., -1>::make(rest...);
        case -2: return Maker<Known..., -2>::make(rest...);
        default: return Maker<Known..., -3>::make(rest...);
        }
    }
};

} // namespace

SmartPtr<BaseDataProcessing> GetDataProcessing_blend(int r, int x1, int a1, int x2, int a2)
{
    if (x1 != a1)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    for (int code : {r, x1, x2, a2}) {
        if (!isSampleCode(code)) {
            qCritical("( %d, %d, %d ) unsupported parameters type\n", r, x1, x2);
            return SmartPtr<BaseDataProcessing>();
        }
    }
    return SmartPtr<BaseDataProcessing>(Maker<>::make(r, x1, x2, a2));
}

} // namespace DataStorage
} // namespace Ombri
