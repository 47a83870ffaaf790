#pragma once
// The parameters of the Clarifex mode, handed from the mode filter, the preset
// thumbnails and the batch run to EnhanceFastLaplaceCore.

namespace Ombri {
namespace Document {
namespace Filters {

struct s_clarifexFastLaplaceOpt {
    int num_discr = 13;         // discretisation levels of the local Laplacian filter
    float s = 1.0f;             // saturation: exponent of each channel's ratio to the luminance
    float sigma_blur = 0.1f;    // width of the filter's remapping curve
    float pr1 = 0.01f;          // bright clip of the stretch
    float pr2 = 0.01f;          // dark clip of the stretch
    float pr_up = 1.0f;         // read only by the switched-off luminance variant
    float pr_down = 0.0f;       // lowest value of the stretched luminance
    float detail_coarse = 1.0f; // detail coefficient of pyramid levels 2 and above
    float detail_fine = 1.0f;   // detail coefficient of pyramid levels 0 and 1
    float aux_level = 50.0f;    // read only by the switched-off luminance variant
    bool pre_denoise = false;   // not read by the core

    // The record that marks a level as holding no result: num_discr 0, every
    // float 0 except aux_level 50. No record of the mode equals it.
    static s_clarifexFastLaplaceOpt cleared();

    // The record the core works with: num_discr at least 2, a sigma_blur that is
    // not a positive finite number replaced by the default, the other fields
    // clamped to the ranges of the mode's panel (a value that is not a number
    // takes the field's default). Records come from presets, settings and other
    // threads, so none is trusted.
    s_clarifexFastLaplaceOpt sanitised() const;

    // Every field equal, floats compared exactly.
    bool operator==(const s_clarifexFastLaplaceOpt& o) const;
    bool operator!=(const s_clarifexFastLaplaceOpt& o) const { return !(*this == o); }
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
