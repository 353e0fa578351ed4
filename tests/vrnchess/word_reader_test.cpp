// The console's word reader: words, bounded length, and integers that are
// exactly an optional sign and digits.
#include "vrnchess/console/word_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace vrnchess {
namespace {

TEST(WordReader, AnIntegerIsASignAndDigitsAndAnythingElseStaysUnread)
{
    struct Case {
        const char* word;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"7", 7},         {"+7", 7},           {"-7", -7},          {"0", 0},
        {"+-7", {}},      {"-+7", {}},         {"+", {}},           {"-", {}},
        {"7x", {}},       {"x7", {}},          {"2147483647", 2147483647},
        {"2147483648", {}}, {"99999999999", {}},
    };
    for (const Case& c : cases) {
        std::string text = std::string(c.word) + " next";
        std::FILE* stream = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(stream, nullptr);
        WordReader reader(stream);
        EXPECT_EQ(reader.readInteger(), c.value) << c.word;
        if (!c.value) {
            EXPECT_EQ(reader.readWord(), std::string(c.word));
        }
        EXPECT_EQ(reader.readWord(), std::string("next")) << c.word;
        EXPECT_EQ(reader.readWord(), std::nullopt) << c.word;
        std::fclose(stream);
    }
}

} // namespace
} // namespace vrnchess
