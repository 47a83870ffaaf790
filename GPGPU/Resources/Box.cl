#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable

// Box (mean) filter of one plane, in two passes through a float image. Same
// image convention as Blur.cl. The work-group size is fixed at 16 x 16 whatever
// the device: a device that cannot run it is not used for the GPU path.

__kernel __attribute__((reqd_work_group_size(16, 16, 1))) void
BoxCol(__global const CT_Type* in, int4 inDesc, int inPitch, __global float* out, int4 outDesc, int outPitch,
       int radius, __local float* scratch, int channel)
{
    const int gx = get_global_id(0), gy = get_global_id(1);
    if (gx >= outDesc.z - outDesc.x || gy >= outDesc.w - outDesc.y)
        return;
    const int x = inDesc.x + gx, y = inDesc.y + gy;
    __global const CT_Type* plane = in + (size_t)channel * (size_t)inDesc.w * (size_t)inPitch;
    float sum = 0.0f;
    int count = 0;
    for (int iy = max(0, y - radius); iy <= min(inDesc.w - 1, y + radius); ++iy) {
        sum += convert_float(plane[(size_t)iy * inPitch + x]);
        ++count;
    }
    out[(size_t)(outDesc.y + gy) * outPitch + outDesc.x + gx] = count ? sum / count : 0.0f;
}

__kernel __attribute__((reqd_work_group_size(16, 16, 1))) void
BoxRow(__global const float* in, int4 inDesc, int inPitch, __global CT_Type* out, int4 outDesc, int outPitch,
       int radius, __local float* scratch, int channel)
{
    const int gx = get_global_id(0), gy = get_global_id(1);
    if (gx >= outDesc.z - outDesc.x || gy >= outDesc.w - outDesc.y)
        return;
    const int x = inDesc.x + gx, y = inDesc.y + gy;
    float sum = 0.0f;
    int count = 0;
    for (int ix = max(0, x - radius); ix <= min(inDesc.z - 1, x + radius); ++ix) {
        sum += in[(size_t)y * inPitch + ix];
        ++count;
    }
    __global CT_Type* plane = out + (size_t)channel * (size_t)outDesc.w * (size_t)outPitch;
    plane[(size_t)(outDesc.y + gy) * outPitch + outDesc.x + gx] = CT_clamped(count ? sum / count : 0.0f);
}
