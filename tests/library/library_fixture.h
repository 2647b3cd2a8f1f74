// Shared fixture of the language and type-1 tests: a fresh store of the real servers, the
// administrator logged on, the packed resource library for the templates, the message-box
// recorder, and the logged-on user's privilege set as the editors read it.
#pragma once

#include <gtest/gtest.h>

#include "afxtest.h"
#include "model/SAPrivSet.h"
#include "support/logged_on_session.h"

#include <cstring>
#include <string>
#include <vector>

namespace library_test {

class LibraryTest : public ::testing::Test {
protected:
    qv3test::TemporaryStore m_store;
    test_support::LoggedOnSession m_session;
    HINSTANCE m_hResources = LoadLibrary("vltlom.dll");
    CResourceFixture m_resources;
    CAfxRecorder m_rec;
    size_t m_nTakenBoxes = 0;

    LibraryTest()
    {
        m_resources.SetFallback(m_hResources);
        m_resources.SetString(33094, "%1 Properties");
        UserPrivileges("111,112");
        SASetSessionPrivSetProvider(&UserPrivSet);
        qv3test::ClearCallLog();
    }
    ~LibraryTest() override
    {
        SASetSessionPrivSetProvider(nullptr);
        EXPECT_EQ(AfxTestPendingModalScripts(), 0);
        AfxTestDropModalScripts();
        if (m_hResources)
            FreeLibrary(m_hResources);
        std::string why;
        EXPECT_TRUE(qv3test::LedgerClean(&why)) << why;
    }

    // The logged-on user's own privilege set, as the editors see it (the server still
    // checks the administrator's): the privilege numbers given, separated by commas.
    static void UserPrivileges(const char *pszNumbers)
    {
        std::string privs(180, '0');
        for (const char *p = pszNumbers; *p;) {
            privs[size_t(std::atoi(p))] = '1';
            p = std::strchr(p, ',');
            if (!p)
                break;
            ++p;
        }
        UserSet().SetPrivString(privs.c_str());
    }
    static CSAPrivSet &UserSet()
    {
        static CSAPrivSet set;
        return set;
    }
    static CSAPrivSet *UserPrivSet() { return &UserSet(); }

    // Message numbers of the boxes shown since the last call.
    std::vector<int> TakeMessageNumbers()
    {
        std::vector<int> numbers;
        for (; m_nTakenBoxes < m_rec.messageBoxes.size(); ++m_nTakenBoxes)
            numbers.push_back(int(m_rec.messageBoxes[m_nTakenBoxes].messageId));
        return numbers;
    }
    static size_t CallCount(const char *pszEntryPoint) { return qv3test::CallsTo(pszEntryPoint).size(); }
};

inline std::string FieldText(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

} // namespace library_test
