// The entry-point table: qv3api.h says what the table says, and the call log records the
// table's library, ordinal and name with the arguments logged by their types.
#include "clientlibs_fixture.h"
#include "srv_entrypoints.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace {

std::string ReadHeader()
{
    std::ifstream f(VLT_CLIENTLIBS_DIR "/qv3api.h");
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}

const vltsrv::EntryPoint *Row(const std::string &function)
{
    for (const vltsrv::EntryPoint &e : vltsrv::kEntryPoints)
        if (function == e.function)
            return &e;
    return nullptr;
}

// Everything in which the header and the table disagree, one line each; empty when they agree.
// Every declaration ends in "/* LIB ordinal N */" or "/* LIB by name */", LIB being the library
// of the section ("VLTADM - ...") it stands in, and has the same row in the table; every row
// has its declaration; no such comment stands anywhere else.
std::vector<std::string> HeaderAgainstTable(const std::string &header)
{
    std::vector<std::string> problems;
    static const std::regex section(R"(\n \* (VLT\w+) - )");
    static const std::regex declaration(R"(QV3API\s+\w+\s+(\w+)\s*\([^;]*\);([^\n]*))");
    static const std::regex ordinal(R"(\s*/\*\s*(\w+)\s+ordinal\s+(\d+)\s*\*/\s*)");
    static const std::regex byName(R"(\s*/\*\s*(\w+)\s+by name\s*\*/\s*)");
    static const std::regex anyComment(R"(/\*\s*\w+\s+(ordinal\s+\d+|by name)\s*\*/)");

    std::vector<std::pair<size_t, std::string>> sections;
    for (std::sregex_iterator i(header.begin(), header.end(), section), end; i != end; ++i)
        sections.emplace_back(size_t(i->position()), (*i)[1].str());

    std::set<std::string> declared;
    size_t comments = 0;
    for (std::sregex_iterator i(header.begin(), header.end(), declaration), end; i != end; ++i) {
        const std::string function = (*i)[1].str(), trailer = (*i)[2].str();
        declared.insert(function);
        std::string library;
        for (const auto &[at, lib] : sections)
            if (at < size_t(i->position()))
                library = lib;
        std::smatch m;
        std::string lib;
        int number = 0;
        if (std::regex_match(trailer, m, ordinal)) {
            lib = m[1].str();
            number = std::stoi(m[2].str());
            if (number == 0)
                problems.push_back(function + ": ordinal 0 written as an ordinal");
        } else if (std::regex_match(trailer, m, byName)) {
            lib = m[1].str();
        } else {
            problems.push_back(function + ": no library comment after the declaration");
            continue;
        }
        ++comments;
        if (lib != library)
            problems.push_back(function + ": comment names " + lib + " in the " + library + " section");
        const vltsrv::EntryPoint *row = Row(function);
        if (!row) {
            problems.push_back(function + ": declared but not in the table");
            continue;
        }
        if (lib != row->library || number != row->ordinal)
            problems.push_back(function + ": header says " + lib + " " + std::to_string(number) + ", table says " +
                               row->library + " " + std::to_string(row->ordinal));
    }
    for (const vltsrv::EntryPoint &e : vltsrv::kEntryPoints)
        if (!declared.count(e.function))
            problems.push_back(std::string(e.function) + ": in the table but not declared");
    const auto all = std::distance(std::sregex_iterator(header.begin(), header.end(), anyComment), std::sregex_iterator());
    if (size_t(all) != comments)
        problems.push_back(std::to_string(all - comments) + " entry-point comment(s) not after a declaration");
    return problems;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string t;
    for (const std::string &l : lines)
        t += l + "\n";
    return t;
}

} // namespace

TEST(EntryPoints, HeaderCommentsAgreeWithTheTable)
{
    const std::string header = ReadHeader();
    ASSERT_NE(header.find("Qv3Adm_AddGroupMember"), std::string::npos) << "qv3api.h not read";
    EXPECT_EQ(Joined(HeaderAgainstTable(header)), "");
}

// The comparison catches each way the header and the table can drift apart.
TEST(EntryPoints, ComparisonFindsEveryKindOfDrift)
{
    struct Case {
        const char *what;
        std::string from, to;   // text replaced in the header
        const char *finding;    // part of what the comparison reports
    };
    const Case cases[] = {
        {"wrong ordinal", "QV3_RESULT *result); /* VLTADM ordinal 61 */", "QV3_RESULT *result); /* VLTADM ordinal 16 */",
         "Qv3Adm_AddGroupMember"},
        {"wrong library", "/* VLTSES ordinal 28 */", "/* VLTADM ordinal 28 */", "Qv3Ses_QueryPlatform"},
        {"comment missing", "QV3_RESULT *result); /* VLTSTOR by name */\nQV3API int16_t Qv3VOXFreeEntityInfo",
         "QV3_RESULT *result);\nQV3API int16_t Qv3VOXFreeEntityInfo", "Qv3VOXLogoffTIKU"},
        {"ordinal for a function imported by name", "const char *second); /* VLTLOMXT by name */",
         "const char *second); /* VLTLOMXT ordinal 3 */", "Qv3ExitCompareStrings"},
        {"declaration missing",
         "QV3API int32_t Qv3Ses_ProbeIndexClass(QV3HANDLE session, int32_t classNo, int32_t reserved,\n"
         "                                      QV3_RESULT *result); /* VLTSES ordinal 14 */\n",
         "", "Qv3Ses_ProbeIndexClass"},
        {"declaration without a row", "/* Languages */",
         "QV3API int32_t Qv3Adm_Extra(int32_t n); /* VLTADM ordinal 200 */\n/* Languages */", "Qv3Adm_Extra"},
        {"comment away from its declaration", "/* Languages */", "/* VLTADM ordinal 90 */\n/* Languages */",
         "not after a declaration"},
    };
    const std::string header = ReadHeader();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = header;
        const size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << "the header no longer has: " << c.from;
        changed.replace(at, c.from.size(), c.to);
        const std::string found = Joined(HeaderAgainstTable(changed));
        EXPECT_NE(found, "");
        EXPECT_NE(found.find(c.finding), std::string::npos) << found;
    }
}

// The call log takes library, ordinal and name from the table, and logs each argument by
// its type: numbers, texts (NULL as such), addresses.
TEST_F(ClientLibs, CallLogRecordsTheTableRowAndTypedArguments)
{
    char privs[401] = "101";
    Block b;
    QV3HANDLE handle = 99;
    struct Case {
        const char *function;
        std::function<void()> call;
        std::string logged;  // the logged call as text; "" when it holds an address
    };
    const Case cases[] = {
        {"Qv3Adm_TestPrivilege", [&] { Qv3Adm_TestPrivilege(privs, 2, &b); },
         "VLTADM#67 Qv3Adm_TestPrivilege(privString=101, n=2) -> 0"},
        {"Qv3Ses_Logoff", [&] { Qv3Ses_Logoff(0, 5, &b); }, "VLTSES#2 Qv3Ses_Logoff(session=0, reserved=5) -> 6051"},
        {"Qv3ExitChangeApplPriv", [&] { Qv3ExitChangeApplPriv(7, "CLERK01", 11, 12, 0, nullptr); },
         "VLTLOMXT Qv3ExitChangeApplPriv(session=7, userId=CLERK01, mainWindow=11, sheetWindow=12, reserved=0, "
         "privString=NULL) -> 0"},
        {"Qv3VOXLogonTIKU", [&] { Qv3VOXLogonTIKU(nullptr, "PW", "OBJSRV", &handle, &b); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        qv3test::ClearCallLog();
        c.call();
        const auto log = qv3test::CallLog();
        ASSERT_EQ(log.size(), 1u);
        const vltsrv::EntryPoint *row = Row(c.function);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(log[0].library, row->library);
        EXPECT_EQ(log[0].ordinal, row->ordinal);
        EXPECT_EQ(log[0].function, c.function);
        if (!c.logged.empty()) {
            EXPECT_EQ(log[0].text(), c.logged);
        }
    }
    // A pointer that is no text is logged as its address.
    const auto logon = qv3test::CallsTo("Qv3VOXLogonTIKU").at(0);
    EXPECT_EQ(logon.arg("userId"), "NULL");
    EXPECT_EQ(logon.arg("objServer"), "OBJSRV");
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void *>(&handle));
    EXPECT_EQ(logon.arg("handle"), address);
}
