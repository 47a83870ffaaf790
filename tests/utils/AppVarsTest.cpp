#include <QString>

#include <gtest/gtest.h>

#include "utils/AppVars.h"

namespace {

using Ombri::AppVars;

struct TextCase {
    const char* name;
    QString (*get)();
    const char* expected;
};

class AppVarsText : public ::testing::TestWithParam<TextCase> {
};

TEST_P(AppVarsText, IsTheConstant)
{
    const TextCase c = GetParam();
    EXPECT_EQ(c.get().toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppVarsText,
    ::testing::Values(TextCase{"applicationName", &AppVars::applicationName, "Clarifex"},
                      TextCase{"applicationVersion", &AppVars::applicationVersion, "17.0"},
                      TextCase{"applicationBuildRev", &AppVars::applicationBuildRev, "17.0.2401.18599 app (64bit)"},
                      TextCase{"companyName", &AppVars::companyName, "OMBRI"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(AppVars, IdAndStyleFlag)
{
    EXPECT_EQ(AppVars::applicationId(), 4);
    EXPECT_EQ(AppVars::usingOmbriStyle, 1);
}

} // namespace
