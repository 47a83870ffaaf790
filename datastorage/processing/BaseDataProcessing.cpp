/*
 * Default behaviour for operations that don't override it: a part is computed once and filled when
 * every argument tile is uniform, and is otherwise evaluated sample by sample.
 */
#include "datastorage/processing/BaseDataProcessing.h"

namespace Ombri {
namespace DataStorage {

BaseDataProcessing::~BaseDataProcessing() = default;

void BaseDataProcessing::setParameter(float value)
{
    parameter = value;
}

bool BaseDataProcessing::isTrivial() const
{
    // With false, the driver asks monotoneActionN only for parts where at least one argument is
    // uniform; the others go straight to evalN.
    return false;
}

int BaseDataProcessing::monotoneAction1(const void* u1) const
{
    return u1 ? FillOneSample : Evaluate;
}

int BaseDataProcessing::monotoneAction2(const void* u1, const void* u2) const
{
    // One uniform argument is not enough: with u1 set and u2 null the result can still vary across
    // the part. An operation whose result depends on sample position must override this, because
    // one sample would not stand for the part.
    return (u1 && u2) ? FillOneSample : Evaluate;
}

int BaseDataProcessing::monotoneAction3(const void* u1, const void* u2, const void* u3) const
{
    return (u1 && u2 && u3) ? FillOneSample : Evaluate;
}

int BaseDataProcessing::monotoneAction4(const void* u1, const void* u2, const void* u3, const void* u4) const
{
    return (u1 && u2 && u3 && u4) ? FillOneSample : Evaluate;
}

int BaseDataProcessing::monotoneAction5(const void* u1, const void* u2, const void* u3, const void* u4,
                                        const void* u5) const
{
    return (u1 && u2 && u3 && u4 && u5) ? FillOneSample : Evaluate;
}

// Empty rather than pure, so a subclass overrides just the evalN of its own arity. It needs that
// override even for uniform parts, as FillOneSample takes its value from evalN.
void BaseDataProcessing::eval1(void*, const void*, const SizeT<int>&, int) const {}

void BaseDataProcessing::eval2(void*, const void*, const void*, const SizeT<int>&, int) const {}

void BaseDataProcessing::eval3(void*, const void*, const void*, const void*, const SizeT<int>&, int) const {}

void BaseDataProcessing::eval4(void*, const void*, const void*, const void*, const void*, const SizeT<int>&,
                               int) const
{
}

void BaseDataProcessing::eval5(void*, const void*, const void*, const void*, const void*, const void*,
                               const SizeT<int>&, int) const
{
}

} // namespace DataStorage
} // namespace Ombri
