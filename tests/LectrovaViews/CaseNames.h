#pragma once

#include <gtest/gtest.h>

#include <string>

namespace lectrova::test {

// Names a table's cases by their place in it, so the names stay the same from one build to the next.
struct ByIndex {
    template <typename T> std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return "case" + std::to_string(info.index);
    }
};

} // namespace lectrova::test
