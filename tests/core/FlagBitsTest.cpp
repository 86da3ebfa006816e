// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/common/FlagBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The set bits of a decoded flag number, lowest first.
std::vector<int> setBits(const UserFlagBits &bits)
{
    std::vector<int> on;
    for (int k = 0; k < int(bits.size()); ++k) {
        if (bits[k])
            on.push_back(k);
    }
    return on;
}

std::vector<int> allBits()
{
    std::vector<int> v(13);
    for (int k = 0; k < 13; ++k)
        v[k] = k;
    return v;
}

} // namespace

TEST(FlagBitsTest, FlagNumbersDecodeBitByBit)
{
    struct Row
    {
        const char *text;
        std::vector<int> bits;
    };
    const Row rows[] = {
        {"0", {}},
        {"1", {0}},
        {"2", {1}},
        {"3", {0, 1}},
        {"4", {2}},
        {"5", {0, 2}},
        {"8", {3}},
        {"16", {4}},
        {"24", {3, 4}},
        {"31", {0, 1, 2, 3, 4}},
        {"4096", {12}},
        {"4097", {0, 12}},
        {"8191", allBits()},
        // Beyond 13 bits the top-down reduction fills every bit.
        {"8192", allBits()},
        {"100000", allBits()},
        {"-1", {}},
        {" 5 ", {0, 2}},
        // Not a number: nothing set, and nothing fails.
        {"abc", {}},
        {"5x", {}},
        {"", {}},
        {"99999999999999999999999", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(setBits(DecodeFlagNumber(QString::fromUtf8(row.text))), row.bits) << row.text;
}
