#pragma once
// What the masked copy tests share: the operation made by its factory, and a
// sample shown with its bits (the copy is exact, NaN payloads and signed zeros
// included).

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "datastorage/processing/DataProcessingFactory.h"
#include "tests/datastorage/processing/CodedSampleSupport.h"

namespace OmbriTest {
namespace MaskedCopy {

// The masked copy of result type r, source type a and mask type m.
inline Ombri::SmartPtr<Ombri::DataStorage::BaseDataProcessing> makeCopy(int r, int a, int m)
{
    Ombri::SmartPtr<Ombri::DataStorage::BaseDataProcessing> op =
        Ombri::DataStorage::GetDataProcessing_copy_not_zero(r, a, m);
    EXPECT_TRUE(op.get() != nullptr) << "no masked copy for (" << r << ", " << a << ", " << m << ")";
    return op;
}

inline std::string show(int code, Coded::Bits v)
{
    char text[64];
    if (code == -3)
        std::snprintf(text, sizeof text, "%.9g (0x%08x)", double(Coded::floatOf(v)), unsigned(v));
    else
        std::snprintf(text, sizeof text, "%u", unsigned(v));
    return text;
}

} // namespace MaskedCopy
} // namespace OmbriTest
