/*
 * Checks the CString wrapper's observable rules: trimming of ASCII white space only, ASCII-only
 * case change, substring extraction with clamped counts, find and replace, bounded copies into
 * fixed-width char fields, Latin-1 conversion to and from QString, and writing through GetBuffer.
 * AfxReadTrimmedField is held to its literal results and also to AfxReadField followed by TrimLeft
 * and TrimRight.
 */
#include "afxstr.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(CString, TrimsRemoveTheWhiteSpaceSetOnly)
{
    // The set trimmed is blank, tab, CR, LF, VT and FF. The \x01 before the last blank is outside
    // it, so trimming from the right stops there and keeps it.
    CString s(" \t\r\n\v\fname\x01 \f");
    s.Trim();
    EXPECT_EQ(s, "name\x01");
    // 0xA0 is the Latin-1 no-break space, so all three bytes stay.
    CString keep("\xa0x\xa0");
    keep.Trim();
    EXPECT_EQ(keep.GetLength(), 3) << "no-break space is not white space here";
}

TEST(CString, MakeUpperTouchesAsciiLettersOnly)
{
    // Bytes above 0x7F stay as they are, even where Latin-1 has an upper-case form, as do '-' and
    // digits.
    CString s("abz\xe9\xff-09");
    s.MakeUpper();
    EXPECT_EQ(s, "ABZ\xe9\xff-09");
}

TEST(CString, ExtractionClampsCounts)
{
    CString s("ABCDEF");
    EXPECT_EQ(s.Left(3), "ABC");
    EXPECT_EQ(s.Left(99), "ABCDEF");
    // A negative count gives an empty string rather than failing.
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(2), "EF");
    EXPECT_EQ(s.Mid(4), "EF");
    EXPECT_EQ(s.Mid(1, 2), "BC");
    // This asks for 10 characters from index 5 of a six-character string, so the count is cut to
    // the one that remains.
    EXPECT_EQ(s.Mid(5, 10), "F");
    EXPECT_EQ(s.Mid(10), "");
}

TEST(CString, FindAndReplace)
{
    CString s("VLT$ABC$");
    EXPECT_EQ(s.Find('$'), 3);
    // The start index is included in the search: starting at 4 skips the '$' at 3 and finds the
    // one at 7.
    EXPECT_EQ(s.Find('$', 4), 7);
    EXPECT_EQ(s.Find("ABC"), 4);
    EXPECT_EQ(s.Find('Q'), -1);
    EXPECT_EQ(s.ReverseFind('$'), 7);
    // Replace returns how many it replaced, and the longer replacement grows the string from 8 to
    // 10 characters.
    EXPECT_EQ(s.Replace("$", "--"), 2);
    EXPECT_EQ(s, "VLT--ABC--");
}

TEST(CString, FieldCopyIsBoundedAndZeroFilled)
{
    char field[6];
    std::memset(field, 'x', sizeof field);
    // Copying "ab" into a 6-byte field of 'x' returns true and zero-fills every byte after the
    // text.
    EXPECT_TRUE(AfxCopyField(field, sizeof field, "ab"));
    EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0\0", 6));
    // Eight characters don't fit, so five are copied, the last byte is NUL, and false reports the
    // cut.
    EXPECT_FALSE(AfxCopyField(field, sizeof field, "abcdefgh"));
    EXPECT_EQ(std::string(field, 6), std::string("abcde\0", 6));
    EXPECT_EQ(AfxReadField("abcdef", 3), "abc");
}

TEST(CString, FieldCopyTakesACStringUpToItsNulAndItsStrWhole)
{
    const CString str(std::string("ab\0cdefg", 8));
    char field[6];
    std::memset(field, 'x', sizeof field);
    // Passed as a CString, the value ends at its first NUL, so only "ab" is copied.
    EXPECT_TRUE(AfxCopyField(field, sizeof field, str));
    EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0\0", 6));
    std::memset(field, 'x', sizeof field);
    // Through str() all eight bytes count: "ab", NUL and "cd" fill five bytes, the sixth is NUL,
    // and false reports the cut.
    EXPECT_FALSE(AfxCopyField(field, sizeof field, str.str()));
    EXPECT_EQ(std::string(field, 6), std::string("ab\0cd\0", 6));
    // Five characters plus the NUL exactly fill the field, so the copy succeeds.
    EXPECT_TRUE(AfxCopyField(field, sizeof field, std::string_view("abcde")));
    EXPECT_EQ(std::string(field, 6), std::string("abcde\0", 6));
}

TEST(CString, TrimmedFieldReadIsReadFieldThenBothTrims)
{
    struct Case {
        const char *field;
        size_t cap;
        const char *expected;
    } cases[] = {
        {" \t NAME1 \r\n", 16, "NAME1"},
        {"A B  ", 8, "A B"},          // blanks inside stay
        {"ABCDEF  ", 4, "ABCD"},      // a field without its NUL ends at its width
        {"  AB", 3, "A"},             // cut at the width first, then trimmed
        {" \v\f ", 8, ""},
        {"", 8, ""},
        {"X\0 YZ", 6, "X"},          // read up to the NUL
    };
    for (const Case &c : cases) {
        CString viaTrims = AfxReadField(c.field, c.cap);
        viaTrims.TrimLeft();
        viaTrims.TrimRight();
        EXPECT_EQ(AfxReadTrimmedField(c.field, c.cap), c.expected) << '"' << c.field << '"';
        EXPECT_EQ(AfxReadTrimmedField(c.field, c.cap), viaTrims) << '"' << c.field << '"';
    }
    // A null field reads as empty.
    EXPECT_EQ(AfxReadTrimmedField(nullptr, 8), "");
}

TEST(CString, LatinOneRoundTripAtTheWidgetBoundary)
{
    CString s("M\xfcller");
    EXPECT_EQ(s.ToQString(), QString::fromUtf8("Müller"));
    // The euro sign has no Latin-1 byte, so it becomes '?'.
    EXPECT_EQ(CString::FromQString(QString::fromUtf8("Müller€")), "M\xfcller?");
}

TEST(CString, BufferAccess)
{
    CString s;
    // With no argument, ReleaseBuffer takes the length from the text before the NUL, 3 here, not
    // from the 10 requested.
    char *p = s.GetBuffer(10);
    std::strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
}
