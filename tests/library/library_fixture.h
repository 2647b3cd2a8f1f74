// Shared fixture of the language and type-1 tests: the recorded rung of the fixture ladder
// (a fresh store, the administrator logged on, the resource fixture and the recorders) with
// the packed resource library for the templates, and the logged-on user's privilege set as
// the editors read it.
#pragma once

#include <gtest/gtest.h>

#include "afxtest.h"
#include "model/SAPrivSet.h"
#include "support/session_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace library_test {

using vlt_test::FieldText;

class LibraryTest : public vlt_test::RecordedTest {
protected:
    void SetUp() override
    {
        RecordedTest::SetUp();
        UsePackedResources();
        m_resources->SetString(33094, "%1 Properties");
        UserPrivileges("111,112");
        SASetSessionPrivSetProvider(&UserPrivSet);
        qv3test::ClearCallLog();
    }
    void TearDown() override
    {
        SASetSessionPrivSetProvider(nullptr);
        RecordedTest::TearDown();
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

    static size_t CallCount(const char *pszEntryPoint) { return qv3test::CallsTo(pszEntryPoint).size(); }
};

} // namespace library_test
