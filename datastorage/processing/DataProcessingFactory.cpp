/*
 * Turns sample-type codes known only at run time into an object of a class template that takes
 * them as compile-time arguments. Each factory function passes its codes to Maker, which fixes one
 * code per recursion step and allocates the object once none is left. The raw pointer then comes
 * back up to the factory, which wraps it in a SmartPtr, or logs the codes and returns an empty one
 * when it is null. No state is kept between calls.
 */
#include "datastorage/processing/DataProcessingFactory.h"

#include <QtGlobal>

#include "datastorage/processing/DataProcessing_alpha_blend.h"
#include "datastorage/processing/DataProcessing_alpha_dissolve.h"
#include "datastorage/processing/DataProcessing_arith.h"
#include "datastorage/processing/DataProcessing_ipol3.h"
#include "datastorage/processing/DataProcessing_ipol5.h"
#include "datastorage/processing/DataProcessing_masked_copy.h"

namespace Ombri {
namespace DataStorage {

namespace {

// Creates Op<codes...> for run-time codes, each -1, -2 or -3, and hands the new
// object to init before returning it; null for any other code. Every combination
// is instantiated, so each one has its class.
template <template <int...> class Op, int... Known>
struct Maker {
    // Ends the recursion: no code is left and Known holds them all in call order. Their number
    // must fit Op's parameter list, or this does not compile. init gets the concrete type, so it
    // can reach members of that class.
    template <class Init>
    static BaseDataProcessing* make(const Init& init)
    {
        auto* op = new Op<Known...>();
        init(op);
        return op;
    }

    // Moves the first remaining code into Known and recurses. For codes -1, -3 the path is
    // Maker<Op>, Maker<Op, -1>, Maker<Op, -1, -3>, then new Op<-1, -3>. A bad code returns null
    // before anything is allocated, so there is nothing to free.
    template <class Init, class... Rest>
    static BaseDataProcessing* make(const Init& init, int code, Rest... rest)
    {
        switch (code) {
        case -1:
            return Maker<Op, Known..., -1>::make(init, rest...);
        case -2:
            return Maker<Op, Known..., -2>::make(init, rest...);
        case -3:
            return Maker<Op, Known..., -3>::make(init, rest...);
        default:
            return nullptr;
        }
    }
};

const auto keepDefaults = [](BaseDataProcessing*) {};

void logUnsupported(int r, int a, int b)
{
    qCritical("( %d, %d, %d ) unsupported parameters type\n", r, a, b);
}

// Logs an unsupported combination and gives the empty pointer.
SmartPtr<BaseDataProcessing> unsupported(int r, int a, int b)
{
    logUnsupported(r, a, b);
    return SmartPtr<BaseDataProcessing>();
}

// A three-code operation with the defaults of its class.
template <template <int...> class Op>
SmartPtr<BaseDataProcessing> make3(int r, int a, int b)
{
    // All codes are plain ints, so swapping two still compiles but picks a different class.
    BaseDataProcessing* op = Maker<Op>::make(keepDefaults, r, a, b);
    if (!op)
        return unsupported(r, a, b);
    return SmartPtr<BaseDataProcessing>(op);
}

} // namespace

SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_dissolve(int r, int a, int seed)
{
    // The generic parameter lets one lambda serve all nine dissolve classes. Negative seeds are
    // stored too; only 0 keeps the class's own.
    const auto setSeed = [seed](auto* dissolve) {
        if (seed != 0)
            dissolve->seed = seed;
    };
    BaseDataProcessing* op = Maker<DataProcessing_alpha_dissolve>::make(setSeed, r, a);
    if (!op) {
        qCritical("( %d, %d ) unsupported parameters type\n", r, a);
        return SmartPtr<BaseDataProcessing>();
    }
    return SmartPtr<BaseDataProcessing>(op);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_mul(int r, int a, int b)
{
    return make3<DataProcessing_mul>(r, a, b);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_add(int r, int a, int b)
{
    return make3<DataProcessing_add>(r, a, b);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_sub(int r, int a, int b)
{
    return make3<DataProcessing_sub>(r, a, b);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_blend(int r, int a, int b)
{
    return make3<DataProcessing_alpha_blend>(r, a, b);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_copy_not_zero(int r, int a, int m)
{
    return make3<DataProcessing_copy_not_zero>(r, a, m);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_ipol3(int r, int a, int b, int t)
{
    // Four codes give 81 classes. A bad t alone also ends here as null, and the log then shows
    // three valid codes.
    BaseDataProcessing* op = Maker<DataProcessing_ipol3>::make(keepDefaults, r, a, b, t);
    if (!op)
        return unsupported(r, a, b);
    return SmartPtr<BaseDataProcessing>(op);
}

SmartPtr<BaseDataProcessing> GetDataProcessing_ipol5(int r, int a, int b, int w)
{
    BaseDataProcessing* op = Maker<DataProcessing_ipol5>::make(keepDefaults, r, a, b, w);
    if (!op) {
        logUnsupported(r, a, b);
        return SmartPtr<BaseDataProcessing>();
    }
    return SmartPtr<BaseDataProcessing>(op);
}

} // namespace DataStorage
} // namespace Ombri
