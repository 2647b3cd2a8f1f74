// Shared fixture of the library-server kinds' tests: the shell rung of the fixture ladder (a
// fresh store, the administrator's session, the resource fixture with the packed templates,
// the recorders) with the logged-on user's privilege set as the editors read it.
#pragma once

#include <gtest/gtest.h>

#include "afxtest.h"
#include "model/SAPrivSet.h"
#include "support/shell_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace library_test {

using vlt_test::FieldText;

class LibraryTest : public vlt_test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_resources->SetString(33094, "%1 Properties");
        UserPrivileges("111,112");
        qv3test::ClearCallLog();
    }

    // The logged-on user's own privilege set, as the editors see it (the server still
    // checks the administrator's): the privilege numbers given, separated by commas.
    void UserPrivileges(const char *pszNumbers)
    {
        std::vector<int> numbers;
        for (const char *p = pszNumbers; *p;) {
            numbers.push_back(std::atoi(p));
            p = std::strchr(p, ',');
            if (!p)
                break;
            ++p;
        }
        SetPrivileges(numbers);
    }
    CSAPrivSet &UserSet() { return *Session()->GetPrivileges(); }

    static size_t CallCount(const char *pszEntryPoint) { return qv3test::CallsTo(pszEntryPoint).size(); }
};

} // namespace library_test
