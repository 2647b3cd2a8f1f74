// Numbers typed into the storage editors: whole numbers and hundredths, read whole or refused.
#include "storage/SANumberText.h"

#include <gtest/gtest.h>

#include <climits>

// Checks the two parsers for typed numbers: SAParseWholeNumber and SAParseHundredths each return
// TRUE with the value, or FALSE for text that is not one number in range. Empty text counts as 0
// and surrounding spaces are ignored, while inner spaces, letters, a comma, a lone sign or a lone
// point are refused.
TEST(NumberText, WholeNumbersAreReadWholeOrRefused)
{
    struct Case {
        const char *text;
        BOOL ok;
        int value;
    };
    const Case cases[] = {{"", TRUE, 0},          {" 42 ", TRUE, 42},       {"-2147483648", TRUE, INT_MIN},
                          {"+7", TRUE, 7},        {"2147483648", FALSE, 0}, {"12x", FALSE, 0},
                          {"-", FALSE, 0},        {"x1", FALSE, 0},         {"1 2", FALSE, 0}};
    for (const Case &c : cases) {
        // n starts at -1, so a TRUE result that left it unset would not match the expected value.
        int n = -1;
        EXPECT_EQ(SAParseWholeNumber(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.value) << c.text;
        }
    }
}

// The value is scaled by 100 into a short: "327.67" gives 32767, while "327.68" would give 32768
// and is refused; a third decimal is refused rather than rounded, and ".5" and "3." are both
// accepted.
TEST(NumberText, SequenceNumbersAreReadInHundredthsWithinSixteenBits)
{
    struct Case {
        const char *text;
        BOOL ok;
        short hundredths;
    };
    const Case cases[] = {{"", TRUE, 0},          {"1", TRUE, 100},        {" 1.5 ", TRUE, 150},
                          {"2.05", TRUE, 205},    {".5", TRUE, 50},        {"3.", TRUE, 300},
                          {"-1.25", TRUE, -125},  {"327.67", TRUE, 32767}, {"-327.68", TRUE, -32768},
                          {"327.68", FALSE, 0},   {"1.234", FALSE, 0},     {"abc", FALSE, 0},
                          {"1,5", FALSE, 0},      {".", FALSE, 0},         {"99999999999", FALSE, 0}};
    for (const Case &c : cases) {
        short n = -1;
        EXPECT_EQ(SAParseHundredths(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.hundredths) << c.text;
        }
    }
}
