/*
 * Table tests for tryStrToInt and the throwing StrToInt: signed decimal, $ and 0x hexadecimal, and
 * rejection of trailing blanks, tabs, overflow and empty input.
 */
#include "platform/core/convert.h"

#include "platform/core/error.h"

#include <gtest/gtest.h>

TEST(StrToInt, Conversions)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Hexadecimal is read as a 32-bit pattern, so $FFFFFFFF gives -1. $100000000 needs 33 bits and
    // decimal 2147483648 overflows, so both are rejected. Leading spaces are accepted, but a
    // leading tab is not.
    const Case cases[] = {
        {"12", 12}, {"  12", 12}, {"-7", -7}, {"+7", 7}, {"$1F", 31}, {"0x10", 16}, {"0X10", 16},
        {"-$10", -16}, {"-$80000000", -2147483647 - 1}, {"-$1", -1}, {"$FFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"12 ", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
        {"-", std::nullopt}, {"$", std::nullopt}, {"1a", std::nullopt}, {"0x", std::nullopt},
        {"$100000000", std::nullopt}, {"\t5", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::tryStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(StrToInt, ErrorCarriesTheText)
{
    try {
        platform::StrToInt(QStringLiteral("12 "));
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12 ' is not a valid integer value"));
    }
}
