#include "modes/clarifex/ClarifexFastLaplaceOpt.h"

#include <cmath>

namespace Ombri {
namespace Document {
namespace Filters {

namespace {

// The value clamped to lo..hi; a value that is not a number gives `fallback`.
float clampOr(float v, float lo, float hi, float fallback)
{
    if (std::isnan(v))
        return fallback;
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

s_clarifexFastLaplaceOpt s_clarifexFastLaplaceOpt::cleared()
{
    s_clarifexFastLaplaceOpt o;
    o.num_discr = 0;
    o.s = 0.0f;
    o.sigma_blur = 0.0f;
    o.pr1 = 0.0f;
    o.pr2 = 0.0f;
    o.pr_up = 0.0f;
    o.pr_down = 0.0f;
    o.detail_coarse = 0.0f;
    o.detail_fine = 0.0f;
    o.aux_level = 50.0f;
    o.pre_denoise = false;
    return o;
}

s_clarifexFastLaplaceOpt s_clarifexFastLaplaceOpt::sanitised() const
{
    const s_clarifexFastLaplaceOpt d;
    s_clarifexFastLaplaceOpt o = *this;
    if (o.num_discr < 2)
        o.num_discr = 2;
    // Zero made every entry of the remapping table NaN (d / 0 in the exponent).
    if (!(std::isfinite(o.sigma_blur) && o.sigma_blur > 0.0f))
        o.sigma_blur = d.sigma_blur;
    // The ranges of the panel's sliders.
    o.sigma_blur = clampOr(o.sigma_blur, 0.1f, 1.0f, d.sigma_blur);
    o.s = clampOr(o.s, 0.5f, 1.5f, d.s);
    o.pr1 = clampOr(o.pr1, 0.0f, 0.5f, d.pr1);
    o.pr2 = clampOr(o.pr2, 0.0f, 0.5f, d.pr2);
    o.pr_down = clampOr(o.pr_down, 0.0f, 0.15f, d.pr_down);
    o.detail_coarse = clampOr(o.detail_coarse, 0.0f, 5.0f, d.detail_coarse);
    o.detail_fine = clampOr(o.detail_fine, 0.0f, 5.0f, d.detail_fine);
    return o;
}

bool s_clarifexFastLaplaceOpt::operator==(const s_clarifexFastLaplaceOpt& o) const
{
    return num_discr == o.num_discr && s == o.s && sigma_blur == o.sigma_blur && pr1 == o.pr1 && pr2 == o.pr2 &&
           pr_up == o.pr_up && pr_down == o.pr_down && detail_coarse == o.detail_coarse &&
           detail_fine == o.detail_fine && aux_level == o.aux_level && pre_denoise == o.pre_denoise;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
