#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace vrnchess {
namespace {

// A case of a parameterised test that has a name and a position.
template <typename Case>
concept NamedPosition = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string>;
    { c.fen } -> std::convertible_to<std::string>;
};

// GoogleTest shows such a case by its name and position wherever it shows a
// parameter, in place of the case's bytes.
template <NamedPosition Case>
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name << " (" << c.fen << ")";
}

// INSTANTIATE_TEST_SUITE_P's name generator: each test is named by its case.
struct CaseName {
    template <NamedPosition Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

} // namespace
} // namespace vrnchess
