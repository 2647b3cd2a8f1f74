// A collection (storage entity 1) made on an object server of the demonstration through the
// storage calls, as the administrator: the library server registers only a collection that the
// object server keeps. It ties the server's sample step list PLAN01 and storage group DOCSET01.
#pragma once

#include "qv3api.h"
#include "qv3testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vlt_test {

inline void AddCollection(const char *pszServer, const std::string &name)
{
    QV3_RESULT b;
    std::memset(&b, 0, sizeof b);
    b.cb = sizeof b;
    QV3HANDLE h = 0;
    ASSERT_EQ(Qv3VOXLogonTIKU(qv3test::kAdminUser, qv3test::kAdminPassword, pszServer, &h, &b), 0) << pszServer;
    QV3_STORAGEENTITY1 r;
    std::memset(&r, 0, sizeof r);
    r.entity = 1;
    r.cb = sizeof r;
    std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
    std::strcpy(r.entity2Name, "DOCSET01");
    std::strcpy(r.entity6Name, "PLAN01");
    EXPECT_EQ(Qv3VOXCreateEntity(h, 1, &r, 0, &b), 0) << pszServer << " " << name;
    Qv3VOXLogoffTIKU(h, &b);
}

} // namespace vlt_test
