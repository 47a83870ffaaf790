#pragma once
// The per-pixel operations of Blend If (LayerCombinerFilter.h): each multiplies
// a coverage sample by the weight that one range gives the pixel's brightness.
//
// Operands, in driver order: 0 the result (the coverage itself when Apply runs
// them), 1 the coverage, then the brightness channels: DP_BlendIf one channel
// (Gray, or L of Lab), DP_BlendIf_RGB red, green and blue (their mean),
// DP_BlendIf_CMYK cyan, magenta, yellow and black (black less the mean of the
// other three, at least 0). Every operand has the sample type T (-1 8-bit, -2
// 16-bit, -3 float). The instances are compiled once in BlendIf.cpp; callers get
// them from GetDataProcessing_blend_if and use the BaseDataProcessing interface.

#include <array>
#include <cstdint>
#include <type_traits>

#include "datastorage/core/SmartPtr.h"
#include "datastorage/processing/BaseDataProcessing.h"
#include "document/LayerCombinerFilter.h"

namespace Ombri {
namespace Document {
namespace Detail {

template <int T>
using BlendIfSample = std::conditional_t<T == -1, std::uint8_t, std::conditional_t<T == -2, std::uint16_t, float>>;

template <int T>
class DP_BlendIf : public DataStorage::BaseDataProcessing {
public:
    using Sample = BlendIfSample<T>;

    // The range's bytes on the sample type's scale: 8-bit as they are, 16-bit
    // times 257, float times the float nearest to 1/255.
    explicit DP_BlendIf(const LayerCombinerFilter::sParam& range);

    int argumentType(int index) const override;
    bool isTrivial() const override;
    int monotoneAction2(const void* u1, const void* u2) const override;
    void eval2(void* result, const void* a1, const void* a2, const SizeT<int>& size, int tileIndex) const override;

    Sample a, b, c, d;
    // 8-bit only: the weight of every brightness (0 outside the range, 255 on
    // its plateau), so that the evaluation is one lookup and one product.
    std::array<std::uint8_t, T == -1 ? 256 : 0> weight8{};

protected:
    // Copy the coverage (operand 1) where its tile is uniformly 0, fill from one
    // sample where every operand is uniform, evaluate otherwise.
    int decide(const void* coverage, bool allUniform) const;
};

template <int T>
class DP_BlendIf_RGB : public DP_BlendIf<T> {
public:
    using DP_BlendIf<T>::DP_BlendIf;
    int monotoneAction4(const void* u1, const void* u2, const void* u3, const void* u4) const override;
    void eval4(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
               const SizeT<int>& size, int tileIndex) const override;
};

template <int T>
class DP_BlendIf_CMYK : public DP_BlendIf<T> {
public:
    using DP_BlendIf<T>::DP_BlendIf;
    int monotoneAction5(const void* u1, const void* u2, const void* u3, const void* u4,
                        const void* u5) const override;
    void eval5(void* result, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
               const SizeT<int>& size, int tileIndex) const override;
};

extern template class DP_BlendIf<-1>;
extern template class DP_BlendIf<-2>;
extern template class DP_BlendIf<-3>;
extern template class DP_BlendIf_RGB<-1>;
extern template class DP_BlendIf_RGB<-2>;
extern template class DP_BlendIf_RGB<-3>;
extern template class DP_BlendIf_CMYK<-1>;
extern template class DP_BlendIf_CMYK<-2>;
extern template class DP_BlendIf_CMYK<-3>;

// The operation for sample type `type` with `operands` arguments (2 DP_BlendIf,
// 4 DP_BlendIf_RGB, 5 DP_BlendIf_CMYK) over `range`; null for any other type or
// count.
SmartPtr<DataStorage::BaseDataProcessing> GetDataProcessing_blend_if(int type, int operands,
                                                                     const LayerCombinerFilter::sParam& range);

} // namespace Detail
} // namespace Document
} // namespace Ombri
