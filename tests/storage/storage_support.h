// What the storage kinds' tests share: one object server of the demonstration on its
// platform, its storage logon ended after each test; an item of the kind as the server holds
// it or as the New command makes it; the storage calls that write, as the call log has them.
#pragma once

#include "support/shell_fixture.h"

#include "access/SAPlatform.h"
#include "qv3testing.h"
#include "storage/SAObjServer.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace vlt_test {

// The names as the items' lists hold them.
inline std::vector<CString> CStrings(std::initializer_list<const char *> names)
{
    std::vector<CString> out;
    for (const char *p : names)
        out.emplace_back(p);
    return out;
}

// How StorageWrites names a call: a link or unlink by the item linked (name 2), or by both
// items (name 1 and name 2); the item's own create, update or delete by its function alone,
// or with the name it was sent under.
enum StorageWriteNames : unsigned {
    LINKED_NAME = 0,
    BOTH_LINK_NAMES = 1,
    ITEM_NAME = 2,
};

// The storage calls that write, in their order: "<function> <names>" without the library's
// prefix, as the naming asks.
inline std::vector<std::string> StorageWrites(unsigned naming = LINKED_NAME)
{
    std::vector<std::string> out;
    for (const qv3test::Call &c : qv3test::CallLog()) {
        const std::string strFunction = c.function.substr(6);
        if (c.function == "Qv3VOXAssociateEntity" || c.function == "Qv3VOXDisassociateEntity")
            out.push_back(strFunction + ((naming & BOTH_LINK_NAMES) ? " " + c.arg("name1") : std::string()) + " " +
                          c.arg("name2"));
        else if (c.function == "Qv3VOXCreateEntity" || c.function == "Qv3VOXUpdateEntity" ||
                 c.function == "Qv3VOXDeleteEntity")
            out.push_back((naming & ITEM_NAME) ? strFunction + " " + c.arg("name") : strFunction);
    }
    return out;
}

// An object server defined as its editor's OK defines it: in the catalogue, with the default
// collection registered.
inline void CreateObjServer(const char *pszName)
{
    CSAObjServer server(0, pszName);
    server.SetNew(1);
    server.m_strText9 = " ";
    ASSERT_EQ(server.Create(), 0) << pszName;
}

// Deletes the referring storage classes (kind 2) of an object server of the demonstration,
// after taking them off the step lists that end with one: then nothing names its server
// references. Through the storage calls, as the administrator.
void DropReferringClasses(const char *pszServer);

// The tests of one storage kind against one object server of the demonstration.
template <typename Item> class StorageKindTest : public ShellTest {
protected:
    StorageKindTest(const char *pszServer, short nPlatform) : m_server(0, pszServer), m_nPlatform(nPlatform) {}
    void SetUp() override
    {
        ShellTest::SetUp();
        m_server.m_nPlatform = m_nPlatform;
    }
    void TearDown() override
    {
        m_server.EndStorageLogon();
        ShellTest::TearDown();
    }
    // The item as the server holds it now (read anew).
    std::unique_ptr<Item> Stored(const char *pszName)
    {
        auto p = std::make_unique<Item>(0, pszName);
        p->m_pServer = &m_server;
        EXPECT_EQ(p->Reread(), 0) << pszName;
        return p;
    }
    // The item as the New command makes it on the server.
    std::unique_ptr<Item> New()
    {
        auto p = std::make_unique<Item>();
        p->SetNew(1);
        p->m_pServer = &m_server;
        return p;
    }

    CSAObjServer m_server;

private:
    short m_nPlatform;
};

} // namespace vlt_test
