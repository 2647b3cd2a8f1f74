// CSAMessage: text loading with its fallbacks, and the three mappings from return codes to
// the message shown.
#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "qv3api.h"
#include "support/session_fixture.h"

#include <cstring>

using AccessTest = vlt_test::RecordedTest;
using vlt_test::ShownMessage;

namespace {

// Checks CSAMessage: loading texts with the fallback to 8180 and then to a built-in text, filling
// the %1 and %2 inserts, and how ShowApiError, ShowStorageError and ShowLogonResult pick the
// message, inserts and style for a return code. The resources give texts of the form "MSG n [%1]
// [%2]", so a shown text reveals both the number and the inserts. TakeMessages returns what was
// shown, and AnswerNext sets the button the next box returns. Blocks come from this function
// zero-filled, so kind and data are 0 unless a test sets them.
QV3_RESULT Block(int rc, int reason, int ext)
{
    QV3_RESULT block;
    std::memset(&block, 0, sizeof block);
    block.rc = rc;
    block.reason = reason;
    block.extRc = ext;
    return block;
}

class SAMessageTest : public AccessTest {};

} // namespace

TEST_F(SAMessageTest, LoadTextFallsBackTo8180ThenToBuiltInTextNamingTheNumberAskedFor)
{
    // With 1234 dropped, LoadId fails and falls back to the 8180 text, yet GetMessageId still
    // reports the number asked for.
    m_resources->DropMessage(1234);
    CSAMessage message;
    message.SetArg1("first");
    EXPECT_FALSE(message.LoadId(1234));
    message.FormatText();
    EXPECT_EQ(message.GetText(), "MSG 8180 [first] []");
    EXPECT_EQ(message.GetMessageId(), 1234);

    // With 8180 dropped too, the built-in text names 1234 and takes no inserts, so "first" does
    // not appear.
    m_resources->DropMessage(CSAMessage::MSG_NOT_FOUND);
    CSAMessage bare;
    bare.SetArg1("first");
    EXPECT_FALSE(bare.LoadId(1234));
    bare.FormatText();
    EXPECT_EQ(bare.GetText(), "Error Loading message #1234");
    EXPECT_EQ(bare.GetMessageId(), 1234);

    CSAMessage found;
    // LoadId leaves the inserts unfilled until FormatText runs.
    EXPECT_TRUE(found.LoadId(2191));
    EXPECT_EQ(found.GetText(), "MSG 2191 [%1] [%2]");
}

TEST_F(SAMessageTest, ShowIdFormatsBothInsertsAndShowsInItsStyle)
{
    CSAMessage message;
    message.SetArg1("A");
    message.SetArg2("B");
    message.SetStyle(MB_ICONINFORMATION);
    // ShowId returns the button queued here, and the style set beforehand reaches the shown box.
    AnswerNext(IDOK);
    EXPECT_EQ(message.ShowId(2191), IDOK);
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "MSG 2191 [A] [B]");
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONINFORMATION));
}

// (rc, reason, extRc, built from a block) -> (message, %1, %2).
struct ApiErrorCase {
    // The return, secondary and extended codes the message is built with.
    int rc, reason, ext;
    // Whether the codes reach the message through a QV3_RESULT block or are set on its members
    // directly.
    bool fromBlock;
    int message;
    const char *arg1, *arg2;
};

TEST_F(SAMessageTest, ShowApiErrorMapsEveryRule)
{
    // Listed codes show as themselves with no inserts. Other codes fall back to 8517 with the code
    // as %1, printed as unsigned 32-bit, so -1 reads 4294967295. A reason of 7311 wins over that
    // fallback. The reason-based rows for 6056 and 6288 apply only to a message built from a
    // block; set directly, those codes take 8517 unless the reason is 7311.
    const ApiErrorCase cases[] = {
        {2004, 0, 0, true, 2004, "", ""},        // first code of the list
        {9998, 7311, 0, false, 9998, "", ""},    // last code; its own message wins over 7311
        {3356, 0, 0, true, 3356, "", ""},        // inside a range
        {3357, 0, 0, true, 8517, "3357", ""},    // just past a range
        {7311, 0, 0, true, 7311, "", ""},
        {8517, 0, 0, true, 8517, "8517", ""},    // not in the list itself
        {-1, 0, 0, true, 8517, "4294967295", ""},
        {-2292, 7311, 0, true, 7311, "4294965004", ""},
        {1, 7311, 0, false, 7311, "1", ""},
        {6056, 7018, 0, true, 8541, "", ""},
        {6056, 7038, 0, true, 8536, "", ""},
        {6056, 7670, -2292, true, 8545, "", ""},
        {6056, 7670, -1, true, 6056, "7670", "4294967295"},
        {6056, 0, 0, true, 6056, "0", "0"},
        {6056, 7018, 0, false, 8517, "6056", ""},
        {6056, 7311, 0, false, 7311, "6056", ""},
        {6288, 7055, 0, true, 7055, "", ""},
        {6288, 8711, 0, true, 8541, "", ""},
        {6288, 7311, 0, true, 6288, "7311", ""},
        {6288, -5, 0, true, 6288, "4294967291", ""},
        {6288, 7055, 0, false, 8517, "6288", ""},
        {8415, 0, 0, true, 8538, "", ""},
        {8415, 0, 0, false, 8538, "", ""},
    };
    for (const ApiErrorCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "rc " << c.rc << " reason " << c.reason << " ext " << c.ext
                                          << (c.fromBlock ? " from a block" : " not from a block"));
        // Both messages are built in every row, but only the one fromBlock picks is shown.
        const QV3_RESULT block = Block(c.rc, c.reason, c.ext);
        CSAMessage fromBlock(&block);
        CSAMessage plain;
        plain.m_nReturnCode = c.rc;
        plain.m_nSecondaryCode = c.reason;
        plain.m_nExtendedCode = c.ext;
        CSAMessage &message = c.fromBlock ? fromBlock : plain;

        EXPECT_EQ(message.ShowApiError(), UINT(c.message));
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, c.message);
        EXPECT_EQ(shown[0].noted, unsigned(c.message));
        EXPECT_EQ(shown[0].arg1, c.arg1);
        EXPECT_EQ(shown[0].arg2, c.arg2);
        EXPECT_EQ(shown[0].style, unsigned(MB_ICONSTOP));
    }
}

TEST_F(SAMessageTest, EveryListedCodeIsShownAsItselfAndTheListHas247Codes)
{
    // The range runs past 9998, the last listed code, so this counts the whole list.
    int listed = 0;
    for (int rc = 0; rc < 20000; ++rc)
        listed += CSAMessage::IsOwnMessageCode(rc) ? 1 : 0;
    EXPECT_EQ(listed, 247);
    // Codes with rules of their own (6056, 6288, 8415), 2003 and 9999 just outside the list's
    // first and last codes, and 0 are not in it.
    for (int rc : {2003, 2006, 4607, 6056, 6288, 8415, 9999, 0})
        EXPECT_FALSE(CSAMessage::IsOwnMessageCode(rc)) << rc;
}

// A rename stored while other object servers' references follow it only later (8411) warns,
// naming those servers from the block's reply; without the reply it names nobody.
TEST_F(SAMessageTest, ARenameWhoseReferencesFollowLaterWarnsNamingTheirServers)
{
    struct Case {
        const char *what;
        int16_t kind;
        const char *names;
        std::string text;
    };
    // Kind 8411 marks data as a reply naming the servers, which becomes %1; with kind 0 the same
    // data is ignored and %1 stays empty.
    const Case cases[] = {
        {"one server", 8411, "OSDOV01", "MSG 8411 [OSDOV01] []"},
        {"two servers", 8411, "OSDOV01, OSKEP01", "MSG 8411 [OSDOV01, OSKEP01] []"},
        {"no reply", 0, "OSDOV01", "MSG 8411 [] []"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // names lives through this iteration, so the address stored in data stays valid while the
        // message is shown.
        std::string names = c.names;
        QV3_RESULT block = Block(8411, 0, 0);
        block.kind = c.kind;
        block.data = reinterpret_cast<intptr_t>(names.c_str());
        CSAMessage message(&block);
        EXPECT_EQ(message.ShowApiError(), 8411u);
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].style, unsigned(MB_ICONEXCLAMATION));
    }
}

TEST_F(SAMessageTest, ShowStorageErrorUsesTheCodeOrFallsBackTo8516)
{
    struct Case {
        int rc;
        std::vector<UINT> dropped;
        UINT returned;
        std::string text;
    };
    // The fallback runs from the code's text to 8516, then to the 8180 text, then to the built-in
    // text; the last two rows still return 8516 though its text is missing.
    const Case cases[] = {
        {9978, {}, 9978, "MSG 9978 [] []"},
        {4321, {4321}, 8516, "MSG 8516 [] []"},
        {-7, {}, 8516, "MSG 8516 [] []"},  // no text for a negative code
        {4321, {4321, 8516}, 8516, "MSG 8180 [] []"},
        {4321, {4321, 8516, 8180}, 8516, "Error Loading message #8516"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rc);
        // A fresh fixture per row keeps one row's dropped texts out of the next.
        CResourceFixture resources;
        // Dropped in every row, so -7 finds no text even when read as an unsigned 16-bit number
        // and falls back to 8516.
        resources.DropMessage(65536 - 7);
        for (UINT id : c.dropped)
            resources.DropMessage(id);
        const QV3_RESULT block = Block(c.rc, 0, 0);
        CSAMessage message(&block);
        EXPECT_EQ(message.ShowStorageError(), c.returned);
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
    }
}

// Each row of the logon table: message, style, whether it was formatted, the result, and
// whether confirm-logon went to the session library.
TEST_F(SAMessageTest, ShowLogonResultRows)
{
    struct Case {
        int rc, reason, answer;
        int message;
        unsigned style;
        bool formatted;
        int result;
        bool confirms;
    };
    // The first seven rows and 3355, 3358 show as themselves, formatted. A 6288 maps by its reason
    // to 6734, 6731 or else 6737, unformatted. 7213 and 7214 ask a question as 2712 and 2713 and
    // return the button. 0 and 3014 fall back to 6737.
    const Case cases[] = {
        {3010, 0, IDOK, 3010, 16, true, IDOK, false},
        {3013, 0, IDOK, 3013, 16, true, IDOK, false},
        // The logon privilege and the change of one's own password are missing.
        {3020, 0, IDOK, 3020, 16, true, IDOK, false},
        {3021, 0, IDOK, 3021, 16, true, IDOK, false},
        {3031, 0, IDOK, 3031, 16, true, IDOK, false},
        {6240, 0, IDOK, 6240, 16, true, IDOK, false},
        {6316, 0, IDOK, 6316, 16, true, IDOK, false},
        {3355, 0, IDOK, 3355, 64, true, IDOK, false},
        {3358, 0, IDOK, 3358, 64, true, IDOK, false},
        {6288, 8635, IDOK, 6734, 16, false, IDOK, false},
        {6288, 8759, IDOK, 6731, 16, false, IDOK, false},
        {6288, 1, IDOK, 6737, 16, false, IDOK, false},
        // The session hands a 6288 on with its reason as the code (and the reason kept).
        {8635, 8635, IDOK, 6734, 16, false, IDOK, false},
        {8759, 8759, IDOK, 6731, 16, false, IDOK, false},
        {7213, 0, IDYES, 2712, 52, false, IDYES, true},
        {7213, 0, IDNO, 2712, 52, false, IDNO, false},
        {7214, 0, IDYES, 2713, 52, false, IDYES, true},
        {7214, 0, IDNO, 2713, 52, false, IDNO, false},
        {0, 0, IDOK, 6737, 16, true, IDOK, false},
        {3014, 0, IDOK, 6737, 16, true, IDOK, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "rc " << c.rc << " reason " << c.reason << " answer " << c.answer);
        // Clearing the log per row limits the confirm-logon count to this row.
        qv3test::ClearCallLog();
        const QV3_RESULT block = Block(c.rc, c.reason, 0);
        CSAMessage message(&block);
        message.SetArg1("x");
        // Padded lower-case strings reveal rewriting: only a Yes to 7213 or 7214 upper-cases and
        // trims the caller's strings before confirming.
        CString user = " vltadmin ", password = "password ";
        AnswerNext(c.answer);
        EXPECT_EQ(message.ShowLogonResult(user, password), c.result);
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].number, c.message);
        EXPECT_EQ(shown[0].style, c.style);
        // 6734 takes the data store's problem as its insert (none for extended code 0).
        EXPECT_EQ(shown[0].arg1, c.message == 6734 ? "" : c.formatted ? "x" : "%1");
        const auto confirms = qv3test::CallsTo("Qv3Ses_ConfirmLogon");
        ASSERT_EQ(confirms.size(), c.confirms ? 1u : 0u);
        if (c.confirms) {
            EXPECT_EQ(confirms[0].arg(1), "VLTADMIN");
            EXPECT_EQ(confirms[0].arg(2), "PASSWORD");
            EXPECT_EQ(user, "VLTADMIN");  // the caller's strings, upper-cased and trimmed
        } else {
            EXPECT_EQ(user, " vltadmin ");
        }
    }
}

TEST_F(SAMessageTest, YesWithoutASessionConfirmsNothing)
{
    WithoutSession();
    const QV3_RESULT block = Block(7213, 0, 0);
    CSAMessage message(&block);
    CString user = "VLTADMIN", password = "PASSWORD";
    AnswerNext(IDYES);
    EXPECT_EQ(message.ShowLogonResult(user, password), IDYES);
    // Yes still returns IDYES, but without a session no call at all reaches the log.
    EXPECT_TRUE(qv3test::CallLog().empty());
}

// A refused delete whose block carries the report of what still names the object shows it,
// each side in the words of its kind (library-server and storage codes alike); deleting one's
// own user ID has a message of its own; a report of another size, or none, leaves the code's
// own message.
TEST_F(SAMessageTest, AnInUseReportNamesTheObjectAndItsReferrerInTheWordsOfTheirKinds)
{
    struct Case {
        const char *what;
        int rc;
        int referrerType;
        int32_t cb;
        bool storage;
        std::string text;
    };
    // A report counts only when cb equals sizeof(QV3_INUSE). Then 8560 shows object and referrer
    // as KindPhrase of type and name, such as "type 2 <CUSTNO>". Referrer type 0 gives 8561 with
    // the object name. A cb of 12 leaves 6064's own message.
    const Case cases[] = {
        {"named by an index class", 6064, 3, int32_t(sizeof(QV3_INUSE)), false,
         "MSG 8560 [type 2 <CUSTNO>] [type 3 <INVOICES>]"},
        {"a language (its own code)", 7639, 4, int32_t(sizeof(QV3_INUSE)), false,
         "MSG 8560 [type 2 <CUSTNO>] [type 4 <INVOICES>]"},
        {"a storage refusal", 9949, 17, int32_t(sizeof(QV3_INUSE)), true,
         "MSG 8560 [type 2 <CUSTNO>] [type 17 <INVOICES>]"},
        {"one's own logon", 6064, 0, int32_t(sizeof(QV3_INUSE)), false, "MSG 8561 [CUSTNO] []"},
        {"a report of another size", 6064, 3, 12, false, "MSG 6064 [] []"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // report lives in the loop body and block.data points at it, so it stays valid through the
        // Show call.
        QV3_INUSE report{};
        report.cb = c.cb;
        report.objectType = 2;
        report.referrerType = static_cast<int16_t>(c.referrerType);
        std::strcpy(report.objectName, "CUSTNO");
        std::strcpy(report.referrerName, "INVOICES");
        QV3_RESULT block = Block(c.rc, 0, 0);
        block.kind = QV3_REPLY_INUSE;
        block.data = reinterpret_cast<intptr_t>(&report);
        CSAMessage message(&block);
        EXPECT_EQ(message.HasInUseReport(), c.cb == int32_t(sizeof(QV3_INUSE)));
        // 9949 goes through ShowStorageError and still shows the in-use report, like the
        // library-server codes.
        if (c.storage)
            message.ShowStorageError();
        else
            message.ShowApiError();
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
    }
    // A kind without words of its own shows the bare name.
    m_resources->DropString(34203);
    EXPECT_EQ(CSAMessage::KindPhrase(3, "INVOICES"), CString("INVOICES"));
    EXPECT_EQ(CSAMessage::KindPhrase(0, "INVOICES"), CString("INVOICES"));
}
