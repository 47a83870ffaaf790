#pragma once
// A per-sample operation over 64x64 tiles: the contract between an operation
// object and the tile drivers (DataProcessing.h).
//
// An operation of arity N (1 to 5) combines N argument channels into one result
// channel. It knows how to compute a rectangular run of samples lying inside one
// tile of every operand; the driver knows channels, tiles, offsets, uniform
// tiles, progress and cancellation.
//
// Operand indices: 0 the result, 1 to N the arguments in the order the driver
// receives them. Sample-type codes: -1 8-bit unsigned, -2 16-bit unsigned,
// -3 32-bit float (Channel.h).
//
// Order of calls within one driver call: argumentType for the operands, isTrivial
// once, then per tile part nothing, monotoneActionN alone, monotoneActionN
// followed at once by evalN for the same part, or evalN alone. The driver holds the
// operation as a const object; a subclass that records a decision case in
// monotoneActionN for the following evalN keeps it in a mutable member and clears
// it at the end of evalN. One object therefore serves one driver call at a time.
//
// Consistency rule every operation keeps: whatever a decision code makes the
// driver do to a part equals what evalN would have written there sample by sample
// (code k only where the result is argument k converted exactly as convertMemory
// converts; code -1 only where every sample of the part gives the same result).

#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"

namespace Ombri {
namespace DataStorage {

class BaseDataProcessing : public RefCounted<MultiThreadedLocks> {
public:
    // Decision codes of monotoneActionN. A value k from 1 to N means: copy argument
    // k into the result part, converted to the result's sample type. Values below
    // 1 other than KeepResult and FillOneSample mean Evaluate.
    enum MonotoneAction : int {
        KeepResult = -2,     // leave the result part unchanged
        FillOneSample = -1,  // evalN on a 1x1 size from the first samples; fill the part with it
        Evaluate = 0,        // evalN over the part
    };

    BaseDataProcessing() = default;
    ~BaseDataProcessing() override;

    // Stores value in `parameter` unchanged.
    virtual void setParameter(float value);
    // The sample-type code of operand `index`; 0 for an index outside 0..N.
    virtual int argumentType(int index) const = 0;
    // True when, with the current parameter, the operation may decide a part
    // without its samples; the driver then asks monotoneActionN for every part.
    virtual bool isTrivial() const;

    // Uniform-tile decision for one part. ui points to the single value of argument
    // i's tile part (in that argument's sample type) when that tile is uniform,
    // else it is null. The base answers FillOneSample when no pointer is null,
    // Evaluate otherwise.
    virtual int monotoneAction1(const void* u1) const;
    virtual int monotoneAction2(const void* u1, const void* u2) const;
    virtual int monotoneAction3(const void* u1, const void* u2, const void* u3) const;
    virtual int monotoneAction4(const void* u1, const void* u2, const void* u3, const void* u4) const;
    virtual int monotoneAction5(const void* u1, const void* u2, const void* u3, const void* u4,
                                const void* u5) const;

    // Computes size.width x size.height result samples. `result` points to the
    // part's first result sample, each ai to the first sample of argument i's part;
    // every pointer is into a tile buffer owned by the driver's accessors, in the
    // operand's own sample type, rows 64 samples apart. A part as wide as a tile
    // arrives as one row of 64 * height samples. `result` may alias an argument at
    // the same position: read every operand of a sample before writing its result.
    // tileIndex is the result tile's index in the result channel's tile grid. The
    // base does nothing.
    virtual void eval1(void* result, const void* a1, const SizeT<int>& size, int tileIndex) const;
    virtual void eval2(void* result, const void* a1, const void* a2, const SizeT<int>& size,
                       int tileIndex) const;
    virtual void eval3(void* result, const void* a1, const void* a2, const void* a3, const SizeT<int>& size,
                       int tileIndex) const;
    virtual void eval4(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
                       const SizeT<int>& size, int tileIndex) const;
    virtual void eval5(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
                       const void* a5, const SizeT<int>& size, int tileIndex) const;

    // The value last given to setParameter; its initial value is the factory's.
    // As a rule an opacity.
    float parameter = 0.0f;
    // Set by the caller before a run: the operation works on the complements of
    // the colours and stores the complement of its result (alphas are never
    // complemented). The one inversion flag of every operation; those that do
    // not invert ignore it.
    bool inverted = false;
};

} // namespace DataStorage
} // namespace Ombri
