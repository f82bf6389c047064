/*
 * Checks sizeText: sizes under 1024 bytes become kilobytes rounded to two decimals with trailing
 * zeros dropped (128 → 0.125 → 0.12, 384 → 0.375 → 0.38, 1023 → 1kb), and larger ones whole
 * kilobytes rounded down (2047 → 1kb), with the decimal separator given.
 */
#include "distribution/core/size_text.h"


#include <gtest/gtest.h>

namespace {

struct SizeCase {
    qint64 size;
    const char* text;
};

TEST(SizeText, KilobytesBelowAndAbove1024)
{
    const SizeCase cases[] = {
        {0, "0kb"},     {5, "0kb"},       {6, "0.01kb"},   {100, "0.1kb"},   {128, "0.12kb"},
        {384, "0.38kb"}, {500, "0.49kb"}, {512, "0.5kb"},  {1023, "1kb"},    {1024, "1kb"},
        {1535, "1kb"},  {2047, "1kb"},    {2048, "2kb"},   {1048576, "1024kb"},
        {qint64(3) << 32, "12582912kb"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(sizeText(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST(SizeText, UsesTheDecimalSeparatorGiven)
{
    EXPECT_EQ(sizeText(128, QStringLiteral(",")), "0,12kb");
    EXPECT_EQ(sizeText(1024, QStringLiteral(",")), "1kb");
}

} // namespace
