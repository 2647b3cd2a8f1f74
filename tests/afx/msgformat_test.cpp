/*
 * Table-driven checks of AfxFormatMessageText, which expands numbered inserts, %-escapes and
 * !-delimited printf-style directives in a format string, plus the FormatMessage member that takes
 * its inserts as arguments. Each FormatCase carries a name for the test output, a format, its
 * inserts and the exact text expected.
 */
#include "afxstr.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char *name;
    const char *fmt;
    // AfxMsgArg converts implicitly from text and from signed, unsigned and 64-bit integers, as
    // the brace lists in kCases show.
    std::vector<AfxMsgArg> args;
    const char *expected;
};

// Makes failure output show the case's name instead of a byte dump.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

class MessageFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MessageFormat, ProducesTheFormattersText)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(CString::AfxFormatMessageText(c.fmt, c.args), CString(c.expected)) << c.fmt;
}

// An insert number is at most two digits, so %100 is insert 10 followed by '0'. With !u! only the
// low 32 bits count, so -1 and 0x1FFFFFFFF both print 4294967295. With * the width comes from the
// next insert. Inserted text is never scanned again for % sequences, and %0 ends the output
// without a newline.
const FormatCase kCases[] = {
    {"BothInserts", "User %1 on server %2.", {"VLTADMIN", "LIBSRV"}, "User VLTADMIN on server LIBSRV."},
    {"InsertsOutOfOrderAndRepeated", "%2-%1-%2", {"a", "b"}, "b-a-b"},
    {"MissingInsertIsEmpty", "[%1] [%2]", {"x"}, "[x] []"},
    {"NoArgumentsAtAll", "MSG 7 [%1] [%2]", {}, "MSG 7 [] []"},
    {"PercentPercent", "100%% done, %1%%", {"50"}, "100% done, 50%"},
    {"NewlineSequence", "first%nsecond", {}, "first\nsecond"},
    {"LiteralLineBreakKept", "a\nb", {}, "a\nb"},
    {"ZeroEndsWithoutNewline", "stop here%0 not shown %1", {"x"}, "stop here"},
    {"TabAndBlankSequences", "a%tb%bc% d", {}, "a\tb c d"},
    {"CarriageReturn", "a%rb", {}, "a\rb"},
    {"DotAndBang", "%.x%!", {}, ".x!"},
    {"UnknownSequenceGivesTheCharacter", "%q%Z", {}, "qZ"},
    {"TrailingPercentDropped", "end%", {}, "end"},
    {"TwoDigitInsert", "%10|%1", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten|1"},
    {"ThreeDigitsReadAsTwoPlusText", "%100", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten0"},
    {"SignedDecimalDirective", "rc=%1!d!", {-5}, "rc=-5"},
    {"UnsignedOfNegativeIs32BitPattern", "%1!u!", {-1}, "4294967295"},
    {"UnsignedOf64BitValueIsCutTo32", "%1!u!", {0x1FFFFFFFFLL}, "4294967295"},
    {"SixtyFourBitPrefix", "%1!I64d!", {-8589934592LL}, "-8589934592"},
    {"HexLowerAndUpper", "%1!x!/%1!X!/%1!04x!", {255}, "ff/FF/00ff"},
    {"WidthAndLeftAlignment", "[%1!5s!][%1!-5s!]", {"ab"}, "[   ab][ab   ]"},
    {"PrecisionCutsText", "[%1!.3s!]", {"abcdef"}, "[abc]"},
    {"StarWidthTakesTheInsertsInOrder", "[%1!*d!]", {6, 42}, "[    42]"},
    {"TextInsertWithNumberDirective", "%1!d!", {"8517"}, "8517"},
    {"NumberInsertWithoutDirective", "%1 and %2", {42, 7u}, "42 and 7"},
    {"CharacterDirective", "%1!c!", {65}, "A"},
    {"UnclosedDirectiveIsText", "%1!d", {"9"}, "9!d"},
    {"BangAfterPlainText", "Hi!", {}, "Hi!"},
    {"InsertsAreNotReformatted", "%1", {"50%% %2 %n"}, "50%% %2 %n"},
    {"LatinOneBytesPassThrough", "M\xfcller %1", {"\xe9t\xe9"}, "M\xfcller \xe9t\xe9"},
    {"StartupFailureText", "Cannot load resource file.\nLoadLibrary error %1", {"126"},
     "Cannot load resource file.\nLoadLibrary error 126"},
};

// The lambda names each instantiation after its case, so every name must be a valid and unique
// test name.
INSTANTIATE_TEST_SUITE_P(Cases, MessageFormat, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase> &i) { return std::string(i.param.name); });

TEST(MessageFormatMember, FormatMessageTakesStringsAndNumbers)
{
    CString s;
    CString user("VLTADMIN");
    // Arguments fill %1 and %2 in order, and !d! formats the number 3.
    s.FormatMessage("%1 has %2!d! sessions", user, 3);
    EXPECT_EQ(s, "VLTADMIN has 3 sessions");
    // With one argument, the second insert expands to nothing.
    s.FormatMessage("only %1 and [%2]", "one");
    EXPECT_EQ(s, "only one and []");
}

TEST(MessageFormatMember, NullFormatGivesEmptyText)
{
    // A null format gives empty text whatever the inserts.
    EXPECT_EQ(CString::AfxFormatMessageText(nullptr, {"x"}), "");
}

} // namespace
