#pragma once
// Converters: objects that convert runs of packed pixels from one engine
// pixel-format word to another through a colour transform (cmm/cXForm.h).
//
// cInternalProcessing is the engine's own converter, built on the stack around
// a transform that it borrows for the length of one computation (soft-proof and
// gamut tables, black points, K tone curves, device-link precalculation). The
// image model's converters (datastorage/colorbridge/CMMProcessing.h) derive from cProcessing
// too and keep their transform alive through transformRef.
//
// A converter holds no mutable state: several threads may run DoTransform of
// one converter at once.

#include "cmm/PixelPacking.h"
#include "cmm/cXForm.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace CMM {

class cProcessing : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SmartPtr<cProcessing>;

    cProcessing() = default;
    ~cProcessing() override;
    cProcessing(const cProcessing&) = delete;
    cProcessing& operator=(const cProcessing&) = delete;

    // Converts `count` pixels (back to back) from `input`, packed in the input
    // word, to `output`, packed in the output word. A count below 1 converts nothing.
    virtual void DoTransform(const void* input, void* output, int count) const = 0;

    // The transform an engine converter evaluates without owning it (null in
    // the image model's converters).
    const cXForm* transform = nullptr;
    // The transform an image-model converter evaluates and keeps alive.
    cXForm::ptr_t transformRef;
};

// A pair of conversion policies chosen at run time: the input side, then the output side.
template <class InputPolicy, class OutputPolicy>
class tDynamicProcessor : public InputPolicy, public OutputPolicy {
public:
    tDynamicProcessor(unsigned inputWord, unsigned outputWord) : InputPolicy(inputWord), OutputPolicy(outputWord) {}
};

// One engine pixel-format word as a compile-time constant (the counterpart of
// cColorFormat::format for converters fixed at compile time per pair of words).
template <unsigned F>
struct tColorFormat {
    static constexpr unsigned format = F;
};

// A pair of conversion policies fixed at compile time: the input side, then the
// output side. Holds no data.
template <class InputPolicy, class OutputPolicy>
class tStaticProcessor : public InputPolicy, public OutputPolicy {};

// The generic conversion loop shared by the run-time converters: unpack,
// evaluate the transform's routine, carry the extra channels across, pack.
// `unpack` and `pack` must not be null.
void RunGenericLoop(const cXForm& xform, unsigned inputWord, UnpackFn unpack, unsigned outputWord, PackFn pack,
                    const void* input, void* output, int count);

// Whether the generic loop can serve the pair of words: both adapters exist
// and the working form (16 values) holds every position the loop touches.
bool GenericLoopFits(unsigned inputWord, unsigned outputWord);

class cInternalProcessing : public cProcessing,
                            public tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> {
public:
    // Borrows `xform` (which must outlive the converter); input and output
    // sides from the transform's format words.
    explicit cInternalProcessing(const cXForm& xform);
    ~cInternalProcessing() override;

    // Whether the converter can run (valid transform, both adapters present).
    bool IsUsable() const;
    void DoTransform(const void* input, void* output, int count) const override;
};

} // namespace CMM
} // namespace Ombri
