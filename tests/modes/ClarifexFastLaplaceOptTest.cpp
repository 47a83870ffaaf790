// The Clarifex parameter record: equality and the guard the core applies.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "modes/clarifex/ClarifexFastLaplaceOpt.h"

namespace ClarifexFastLaplaceOptTestFile {

using Ombri::Document::Filters::s_clarifexFastLaplaceOpt;

namespace {

// Checks the settings record as a plain value, in three table or field tests. The equality table
// builds pairs of records and compares them both ways. The second test pins the default and the
// cleared values, on which the other two rest. The guard table changes a default record, passes it
// through sanitised() and checks the fields that come back.
s_clarifexFastLaplaceOpt withPreDenoise()
{
    s_clarifexFastLaplaceOpt o;
    // The default is false, so this flag is the sole difference from a default record.
    o.pre_denoise = true;
    return o;
}

// One pair to compare. The sides are factories, so every comparison builds its records anew, and a
// plain function, a static member or a lambda can fill either side.
struct EqualityRow {
    const char* name;
    std::function<s_clarifexFastLaplaceOpt()> a;
    std::function<s_clarifexFastLaplaceOpt()> b;
    bool equal;
};

TEST(ClarifexFastLaplaceOpt, EqualityTable)
{
    // Default and cleared records differ in many fields at once, so that row passes even if
    // equality skips some of them. The rows that change one field show that the field takes part
    // by itself.
    const EqualityRow rows[] = {
        {"two defaults", [] { return s_clarifexFastLaplaceOpt(); }, [] { return s_clarifexFastLaplaceOpt(); }, true},
        {"default against cleared", [] { return s_clarifexFastLaplaceOpt(); }, &s_clarifexFastLaplaceOpt::cleared,
         false},
        {"two cleared", &s_clarifexFastLaplaceOpt::cleared, &s_clarifexFastLaplaceOpt::cleared, true},
        {"pre_denoise alone differs", [] { return s_clarifexFastLaplaceOpt(); }, withPreDenoise, false},
        {"aux_level alone differs", [] { return s_clarifexFastLaplaceOpt(); },
         [] {
             s_clarifexFastLaplaceOpt o;
             // The default and the cleared record both hold 50, so no other row would notice if
             // this field were left out of the comparison.
             o.aux_level = 49.0f;
             return o;
         },
         false},
        {"pr_up alone differs", [] { return s_clarifexFastLaplaceOpt(); },
         [] {
             s_clarifexFastLaplaceOpt o;
             o.pr_up = 0.999f;
             return o;
         },
         false},
        {"one float ulp apart", [] { return s_clarifexFastLaplaceOpt(); },
         [] {
             s_clarifexFastLaplaceOpt o;
             // The next float above the default of 1, about 1.00000012. Equality has to be exact:
             // a comparison with a tolerance would call these records equal.
             o.detail_fine = std::nextafter(1.0f, 2.0f);
             return o;
         },
         false},
    };
    for (const EqualityRow& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a() == r.b(), r.equal);
        // The operator != is checked on its own, since it could disagree with ==; the next line
        // swaps the sides to check symmetry.
        EXPECT_EQ(r.a() != r.b(), !r.equal);
        EXPECT_EQ(r.b() == r.a(), r.equal);
    }
}

TEST(ClarifexFastLaplaceOpt, DefaultsAndClearedRecord)
{
    const s_clarifexFastLaplaceOpt d;
    EXPECT_EQ(d.num_discr, 13);
    EXPECT_EQ(d.s, 1.0f);
    EXPECT_EQ(d.sigma_blur, 0.1f);
    EXPECT_EQ(d.pr1, 0.01f);
    EXPECT_EQ(d.pr2, 0.01f);
    EXPECT_EQ(d.pr_up, 1.0f);
    EXPECT_EQ(d.pr_down, 0.0f);
    EXPECT_EQ(d.detail_coarse, 1.0f);
    EXPECT_EQ(d.detail_fine, 1.0f);
    EXPECT_EQ(d.aux_level, 50.0f);
    EXPECT_FALSE(d.pre_denoise);
    const s_clarifexFastLaplaceOpt c = s_clarifexFastLaplaceOpt::cleared();
    EXPECT_EQ(c.num_discr, 0);
    // Floats only, as a braced list in a range-for needs one element type; num_discr is an int and
    // is checked apart. aux_level is left out because clearing keeps it at 50.
    for (float f : {c.s, c.sigma_blur, c.pr1, c.pr2, c.pr_up, c.pr_down, c.detail_coarse, c.detail_fine})
        EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(c.aux_level, 50.0f);
    EXPECT_FALSE(c.pre_denoise);
}

struct GuardRow {
    const char* name;
    // Changes a default record in place; check then gets the guarded result as const.
    std::function<void(s_clarifexFastLaplaceOpt&)> set;
    std::function<void(const s_clarifexFastLaplaceOpt&)> check;
};

TEST(ClarifexFastLaplaceOpt, GuardClampsEveryField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const GuardRow rows[] = {
        {"num_discr 1 becomes 2", [](auto& o) { o.num_discr = 1; }, [](auto& o) { EXPECT_EQ(o.num_discr, 2); }},
        {"num_discr -5 becomes 2", [](auto& o) { o.num_discr = -5; }, [](auto& o) { EXPECT_EQ(o.num_discr, 2); }},
        {"num_discr 13 stays", [](auto& o) { o.num_discr = 13; }, [](auto& o) { EXPECT_EQ(o.num_discr, 13); }},
        {"sigma 0 gives the default", [](auto& o) { o.sigma_blur = 0.0f; },
         [](auto& o) { EXPECT_EQ(o.sigma_blur, 0.1f); }},
        {"sigma negative gives the default", [](auto& o) { o.sigma_blur = -0.5f; },
         [](auto& o) { EXPECT_EQ(o.sigma_blur, 0.1f); }},
        {"sigma NaN gives the default", [nan](auto& o) { o.sigma_blur = nan; },
         [](auto& o) { EXPECT_EQ(o.sigma_blur, 0.1f); }},
        {"sigma inf gives the default", [inf](auto& o) { o.sigma_blur = inf; },
         [](auto& o) { EXPECT_EQ(o.sigma_blur, 0.1f); }},
        {"sigma 3 clamps to 1", [](auto& o) { o.sigma_blur = 3.0f; }, [](auto& o) { EXPECT_EQ(o.sigma_blur, 1.0f); }},
        {"sigma 0.5 stays", [](auto& o) { o.sigma_blur = 0.5f; }, [](auto& o) { EXPECT_EQ(o.sigma_blur, 0.5f); }},
        {"s clamps to 0.5..1.5",
         [](auto& o) {
             o.s = 9.0f;
         },
         [](auto& o) { EXPECT_EQ(o.s, 1.5f); }},
        {"s NaN gives the default", [nan](auto& o) { o.s = nan; }, [](auto& o) { EXPECT_EQ(o.s, 1.0f); }},
        {"clips clamp to 0..0.5",
         [](auto& o) {
             o.pr1 = -1.0f;
             o.pr2 = 0.7f;
         },
         [](auto& o) {
             EXPECT_EQ(o.pr1, 0.0f);
             EXPECT_EQ(o.pr2, 0.5f);
         }},
        {"pr_down clamps to 0..0.15", [](auto& o) { o.pr_down = 0.9f; },
         [](auto& o) { EXPECT_EQ(o.pr_down, 0.15f); }},
        {"details clamp to 0..5",
         [inf](auto& o) {
             // Infinity clamps to the upper limit of 5 here, whereas an infinite sigma_blur falls
             // back to its default of 0.1.
             o.detail_fine = inf;
             o.detail_coarse = -2.0f;
         },
         [](auto& o) {
             EXPECT_EQ(o.detail_fine, 5.0f);
             EXPECT_EQ(o.detail_coarse, 0.0f);
         }},
    };
    for (const GuardRow& r : rows) {
        SCOPED_TRACE(r.name);
        // A new default record for each row, so no setting carries over from the row before.
        s_clarifexFastLaplaceOpt o;
        r.set(o);
        r.check(o.sanitised());
    }
    // The default record passes unchanged.
    EXPECT_TRUE(s_clarifexFastLaplaceOpt().sanitised() == s_clarifexFastLaplaceOpt());
}

} // namespace

} // namespace ClarifexFastLaplaceOptTestFile
