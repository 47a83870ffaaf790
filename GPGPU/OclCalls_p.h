#pragma once
// Calls through the entry-point table that meet a null entry with an error
// code (CL_INVALID_OPERATION) or a null handle instead of a jump to address 0.
// Creation calls report the missing entry through their error argument too.

#include <type_traits>

#include "GPGPU/OpenCLloader.h"

namespace Ombri {
namespace GPGPU {
namespace detail {

template <class R>
R missingEntryResult()
{
    if constexpr (std::is_pointer<R>::value)
        return nullptr;
    else
        return static_cast<R>(CL_INVALID_OPERATION);
}

template <class F, class... A>
auto oclCall(F f, A... a) -> decltype(f(a...))
{
    if (!f)
        return missingEntryResult<decltype(f(a...))>();
    return f(a...);
}

// Creation calls whose last argument is the error code pointer.
template <class F, class... A>
auto oclCreate(F f, cl_int* err, A... a) -> decltype(f(a..., err))
{
    if (!f) {
        if (err)
            *err = CL_INVALID_OPERATION;
        return nullptr;
    }
    return f(a..., err);
}

} // namespace detail
} // namespace GPGPU
} // namespace Ombri

#define OCL_CALL(name, ...) ::Ombri::GPGPU::detail::oclCall(__clew##name, __VA_ARGS__)
#define OCL_CALL0(name) (__clew##name ? __clew##name() : CL_INVALID_OPERATION)
#define OCL_CREATE(name, err, ...) ::Ombri::GPGPU::detail::oclCreate(__clew##name, err, __VA_ARGS__)
