/*
 * Holds the constant colour matrices of known cameras, grouped by raw container, and looks one up
 * by camera key. The entry arrays are private to this source; each is wrapped in a
 * pointer-and-count table that the header exports. RawFileStruct::SetMatrixFrom passes one table
 * and its cameraId to the lookup, then copies the values out, or takes the default matrix when it
 * gets null. Nothing here changes at run time, so lookups need no lock.
 */
#include "fileformat/raw/RawCameraMatrices.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

namespace {

// Each entry: keys, then matrix 1 (2850 K) and matrix 2 (6500 K), row by row.
const CameraMatrixEntry kPentax[] = {
    {{0x12994, 0xE63A3EDA},
     {1.0642, -0.3032, -0.0652, -0.7626, 1.4962, 0.2899, -0.0724, 0.0794, 1.0732,
      0.9651, -0.2059, -0.1189, -0.8881, 1.6512, 0.2487, -0.146, 0.1345, 1.0687}},
    {{0x12DFE, 0x4B788630},
     {1.4322, -0.9156, 0.0657, -0.3959, 1.1421, 0.2904, 0.0023, 0.0507, 0.8207,
      0.8843, -0.2837, -0.0625, -0.5025, 1.2644, 0.2668, -0.0411, 0.1234, 0.741}},
    {{0x1322C, 0x5D8C0AFA},
     {0.9398, -0.4463, -0.0076, -0.4084, 1.1671, 0.2749, -0.0458, 0.1022, 0.6596,
      0.8617, -0.3228, -0.1034, -0.4674, 1.2821, 0.2044, -0.0803, 0.1577, 0.5728}},
};

// An entry with fewer than nine keys has the rest filled with 0 by the initialiser: the first one
// here lists six, so keys[6] to keys[8] are 0.
const CameraMatrixEntry kFujifilm[] = {
    {{0x0968E432, 0x2DB6F7B4, 0x3C05E645, 0x7616E8D5, 0xDE8455F8, 0xE244DB15},
     {1.339, -0.731, 0.0216, -0.3983, 1.1994, 0.2238, -0.0435, 0.1035, 0.6328,
      1.1434, -0.4948, -0.121, -0.3746, 1.2042, 0.1903, -0.0666, 0.1479, 0.5235}},
    {{0x9B58AC89, 0xA152CDF9, 0xD4FE33ED, 0xD52C5157, 0xE224A33C, 0xE99E1A5D},
     {1.4143, -0.6562, -0.059, -0.2896, 1.0673, 0.2569, 0.0255, 0.0893, 0.5002,
      1.369, -0.5358, -0.1474, -0.3369, 1.16, 0.1998, -0.0132, 0.1554, 0.4395}},
    {{0xB1A6DF34},
     {1.7191, -1.1, 0.1278, -0.3574, 1.1733, 0.2076, -0.0003, 0.0497, 0.654,
      1.6212, -0.8423, -0.1583, -0.4336, 1.2583, 0.1937, -0.0195, 0.0726, 0.6199}},
};

// A list with fewer than eighteen values still compiles: the numbers after a gap move up one place
// and the last becomes 0.
const CameraMatrixEntry kPanasonic[] = {
    {{0x31A97B11, 0x3BD92B8C, 0x6CEF2BCA, 0x9776D5CE, 0xB8AE1415},
     {0.8239, -0.3692, 0.0251, -0.3913, 1.1077, 0.3267, -0.0631, 0.1486, 0.7468,
      0.761, -0.278, -0.0576, -0.4614, 1.2195, 0.2733, -0.1375, 0.2393, 0.649}},
    {{0x77B2FA0C, 0x7E37CFAC, 0xAC2BE7A0, 0xB177DB1E},
     {0.8468, -0.3758, -0.0141, -0.3463, 1.1363, 0.2395, -0.0363, 0.1118, 0.6076,
      0.779, -0.2736, -0.0755, -0.3452, 1.187, 0.1769, -0.0628, 0.1647, 0.4898}},
    {{0x56524DAD, 0x8EB4A507},
     {1.2034, -0.6088, 0.003, -0.0465, 0.7861, 0.3136, 0.064, 0.0751, 0.544,
      1.0909, -0.4295, -0.0948, -0.1333, 0.9306, 0.2399, 0.0022, 0.1738, 0.4582}},
};

const CameraMatrixEntry kSamsung[] = {
    {{0x0B259D50, 0x867964A6, 0xEA92DA86, 0xF0EA6BEE},
     {0.8306, -0.3396, -0.0291, -0.4093, 1.1851, 0.254, -0.04, 0.1133, 0.5868,
      0.7557, -0.2522, -0.0739, -0.4679, 1.2949, 0.1894, -0.084, 0.1777, 0.5311}},
    {{0xA6F9AEBE, 0xF467175C},
     {1.3298, -0.6099, -0.0296, -0.5243, 1.6153, -0.1235, -0.0508, 0.122, 0.7758,
      1.0686, -0.4042, -0.1052, -0.3595, 1.3238, 0.0276, -0.0464, 0.1259, 0.5931}},
    {{0x05AC4120},
     {1.2389, -0.4375, -0.038, -0.0566, 0.8728, 0.2203, 0.0308, 0.1234, 0.4957,
      1.2093, -0.3557, -0.1155, -0.1, 0.9534, 0.1733, -0.0022, 0.1787, 0.4576}},
};

// The first entry fills all nine key places; a tenth key needs a larger array in the header or a
// second entry with the same values.
const CameraMatrixEntry kOlympus[] = {
    {{0x04799821, 0x51133BD7, 0x62AABD5D, 0x6B1CF176, 0x8B4A877B, 0x9CAF7E4A, 0xAE7F57CB, 0xE5D519BF, 0xE8B0BE5D},
     {0.9033, -0.3597, 0.026, -0.2351, 0.97, 0.3111, -0.0181, 0.0807, 0.5838,
      0.838, -0.263, -0.0639, -0.2887, 1.0725, 0.2496, -0.0627, 0.1427, 0.5438}},
    {{0x7CDC4805, 0x8BC91868, 0xB8709EE2},
     {0.7726, -0.2728, 0.0476, -0.2861, 0.9864, 0.3509, -0.0782, 0.195, 0.6453,
      0.7575, -0.2159, -0.0571, -0.3722, 1.1341, 0.2725, -0.1434, 0.2819, 0.6271}},
    {{0xF8E4CCEC},
     {1.6228, -0.9341, 0.129, -0.625, 1.4869, 0.1403, -0.1358, 0.2841, 0.9053,
      1.1846, -0.4767, -0.0945, -0.7027, 1.5878, 0.1089, -0.2699, 0.4122, 0.8311}},
};

// N is deduced from the array itself, so the count follows when an entry is added. The table keeps
// only a pointer, so the array must have static storage.
template <size_t N>
constexpr CameraMatrixTable table(const CameraMatrixEntry (&entries)[N])
{
    return CameraMatrixTable{entries, N};
}

} // namespace

const CameraMatrixTable kPentaxCameraMatrices = table(kPentax);
const CameraMatrixTable kFujifilmCameraMatrices = table(kFujifilm);
const CameraMatrixTable kPanasonicCameraMatrices = table(kPanasonic);
const CameraMatrixTable kSamsungCameraMatrices = table(kSamsung);
const CameraMatrixTable kOlympusCameraMatrices = table(kOlympus);

// Element (r, c) is at 3 * r + c: row 1, column 2 is index 5, 0.0335.
const double kDefaultCameraMatrix[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};

// For 0xB1A6DF34 in the Fujifilm table the match is at i = 2; values[0] is 1.7191 and values[9],
// where the second matrix starts, is 1.6212.
const double* FindCameraMatrices(const CameraMatrixTable& table, uint32_t key)
{
    // Without this test, 0, the cameraId of an empty model text, would match the zero filling of a
    // short entry and return that camera's matrices.
    if (key == 0)
        return nullptr;
    // The first match wins, so a key repeated in a later entry has no effect.
    for (size_t i = 0; i < table.count; ++i)
        for (uint32_t k : table.entries[i].keys)
            if (k == key)
                return table.entries[i].values;
    return nullptr;
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
