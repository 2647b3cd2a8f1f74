// The library server's configurations: every byte of a record is kept, what the record names
// must exist, the built-in configuration is neither changed nor deleted, and the record's texts
// are stored within their fields whatever the client sent.
#include "clientlibs_fixture.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

class Configs : public ClientLibs {
protected:
    // The configuration of that name as the server lists it.
    std::optional<QV3_LIBSRVCONFIG> Stored(const char *name)
    {
        Block q;
        EXPECT_EQ(Qv3Adm_QueryLibServerConfigs(session, 0, &q), 0);
        std::optional<QV3_LIBSRVCONFIG> found;
        const auto *p = reinterpret_cast<const QV3_LIBSRVCONFIG *>(q.data);
        for (intptr_t i = 0; i < q.count; ++i)
            if (std::string(p[i].name) == name)
                found = p[i];
        Release(q);
        return found;
    }
    int32_t Create(const QV3_LIBSRVCONFIG &c)
    {
        Block b;
        return Qv3Adm_CreateLibServerConfig(session, &c, 0, &b);
    }
    int32_t Update(const QV3_LIBSRVCONFIG &c)
    {
        Block b;
        return Qv3Adm_UpdateLibServerConfig(session, &c, 0, &b);
    }
};

} // namespace

// Every field, at the edges of its width, comes back byte for byte.
TEST_F(Configs, EveryFieldIsKeptAtTheEdgesOfItsWidth)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_LIBSRVCONFIG c = ConfigRecord("EDGES");
    std::strcpy(c.keptText, "KEPT1234");
    c.value34 = 65535;
    c.value36 = INT32_MIN;
    c.switch40 = -1;
    c.lowerLimit = 4294967295u;
    c.upperLimit = 1;
    c.count52 = -32768;
    c.count54 = 65535;
    c.switch56 = 2;
    c.switch60 = INT32_MAX;
    c.choice64 = 3;
    std::strcpy(c.accessList, "PUBLIC");
    c.choice85 = -7;
    c.keptValue = -2;
    c.switch91 = 7;
    c.value95 = 65535;
    c.value97 = 1;
    c.switch99 = 1;
    c.switch103 = 1;
    c.value107 = 4294967295u;
    c.timeout111 = 1;
    c.timeout115 = INT32_MAX;
    c.count119 = 65535;
    c.bits121 = 511;
    c.choice123 = 99;
    c.flags = -1;
    ASSERT_EQ(Create(c), 0);
    auto stored = Stored("EDGES");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::memcmp(&*stored, &c, sizeof c), 0);

    c.value36 = 5;
    c.choice64 = 2;   // the access-list name no longer means anything: it is not kept
    ASSERT_EQ(Update(c), 0);
    stored = Stored("EDGES");
    ASSERT_TRUE(stored);
    EXPECT_EQ(+stored->value36, 5);
    EXPECT_STREQ(stored->accessList, "");
    EXPECT_STREQ(stored->keptText, "KEPT1234");
}

TEST_F(Configs, WritesAreRefusedWithTheFieldAtFault)
{
    ASSERT_EQ(LogonAdmin(), 0);
    struct Case {
        const char *what;
        bool update;
        std::function<void(QV3_LIBSRVCONFIG &)> change;
        int32_t rc;
    } cases[] = {
        {"an unknown language", false, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.language, "XYZ"); }, 7637},
        {"no language", false, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.language, ""); }, 7637},
        {"an unknown access list", false,
         [](QV3_LIBSRVCONFIG &c) { c.choice64 = 3; std::strcpy(c.accessList, "NOSUCH"); }, 7366},
        {"the access-list choice without a list", false, [](QV3_LIBSRVCONFIG &c) { c.choice64 = 3; }, 7366},
        {"a blank name", false, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "   "); }, 6053},
        {"the built-in name", false, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "TALCONFIG"); }, 6057},
        {"a name taken", false, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "NIGHTLY"); }, 6057},
        {"a wrong record size", false, [](QV3_LIBSRVCONFIG &c) { c.cb = 128; }, 6052},
        {"the built-in one changed", true, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "TALCONFIG"); }, 8131},
        {"one that is not there changed", true, [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "NOSUCH"); }, 8128},
        {"an unknown language changed", true,
         [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "NIGHTLY"); std::strcpy(c.language, "XYZ"); }, 7637},
        {"the list of a changed one unknown", true,
         [](QV3_LIBSRVCONFIG &c) { std::strcpy(c.name, "NIGHTLY"); c.choice64 = 3; std::strcpy(c.accessList, "GONE"); }, 7366},
    };
    const auto nightly = Stored("NIGHTLY");
    ASSERT_TRUE(nightly);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        QV3_LIBSRVCONFIG c = ConfigRecord("FRESH");
        k.change(c);
        EXPECT_EQ(k.update ? Update(c) : Create(c), k.rc);
        EXPECT_FALSE(Stored("FRESH"));
        const auto after = Stored("NIGHTLY");
        ASSERT_TRUE(after);
        EXPECT_EQ(std::memcmp(&*after, &*nightly, sizeof *after), 0);
    }
    Block d1, d2, d3;
    EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(session, "TALCONFIG", 0, &d1), 8131);
    EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(session, "talconfig", 0, &d2), 8128);   // only the exact name is built in
    EXPECT_EQ(Qv3Adm_DeleteLibServerConfig(session, "NIGHTLY", 0, &d3), 0);
    EXPECT_TRUE(Stored("TALCONFIG"));
}

// A record whose texts lack their ends, or carry blanks, is stored with its texts ended within
// their fields: nothing is read past a field.
TEST_F(Configs, TextsAreStoredWithinTheirFields)
{
    ASSERT_EQ(LogonAdmin(), 0);
    QV3_LIBSRVCONFIG c = ConfigRecord("  PADDED  ");
    std::memset(c.keptText, 'K', sizeof c.keptText);
    std::strcpy(c.language, "enu");
    c.choice64 = 3;
    std::memset(c.accessList, ' ', sizeof c.accessList);
    std::memcpy(c.accessList, "PUBLIC", 6);
    ASSERT_EQ(Create(c), 0);
    const auto stored = Stored("PADDED");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->keptText, sizeof stored->keptText), std::string(8, 'K') + '\0');
    EXPECT_STREQ(stored->language, "ENU");
    EXPECT_STREQ(stored->accessList, "PUBLIC");
}

// An access list that a configuration names is not deleted (the configuration would keep a
// name that stands for nothing, and its next save would be refused); once no configuration
// names it, it is.
TEST_F(Configs, AnAccessListAConfigurationNamesIsNotDeleted)
{
    ASSERT_EQ(LogonAdmin(), 0);
    Block made;
    ASSERT_EQ(Qv3Adm_ApplyAccessList(session, "ARCHIVE", "Archive", 1, nullptr, 0, 0, &made), 0);
    QV3_LIBSRVCONFIG archive = ConfigRecord("ARCHIVED");
    archive.choice64 = 3;
    std::strcpy(archive.accessList, "ARCHIVE");
    ASSERT_EQ(Create(archive), 0);
    struct Case {
        const char *list;
        int32_t rc;
    } refused[] = {
        {"PUBLIC", 6064},    // named by the demonstration's PUBLICDE (and its index classes and type-22/23 objects)
        {"ARCHIVE", 6064},   // named by ARCHIVED
    };
    for (const Case &k : refused) {
        SCOPED_TRACE(k.list);
        EXPECT_EQ(DeleteAccessList(k.list), k.rc);
        EXPECT_TRUE(AccessListListed(k.list));
    }
    // The configurations that name them still save as they are.
    const auto publicde = Stored("PUBLICDE");
    ASSERT_TRUE(publicde);
    EXPECT_EQ(Update(*publicde), 0);
    EXPECT_EQ(Update(archive), 0);

    // No longer named: the list goes.
    archive.choice64 = 1;
    ASSERT_EQ(Update(archive), 0);
    EXPECT_EQ(DeleteAccessList("ARCHIVE"), 0);
    EXPECT_FALSE(AccessListListed("ARCHIVE"));
    EXPECT_TRUE(Stored("ARCHIVED"));
    // Nor once the configuration that named it is deleted (with the demonstration's index
    // classes and its type-23 and type-22 objects, which name it as well).
    for (const int32_t cls : {10, 11}) {
        Block dropped;
        ASSERT_EQ(Qv3Adm_DeleteIndexClass(session, 1, cls, 0, &dropped), 0) << cls;
    }
    // Every type-23 list first, as the lists name the type-22 objects.
    for (const bool b23 : {true, false}) {
        Block list;
        ASSERT_EQ(b23 ? Qv3Adm_QueryEntity23List(session, 0, &list) : Qv3Adm_QueryEntity22List(session, 0, &list), 0);
        std::vector<std::string> ids;
        const auto *entries = reinterpret_cast<const QV3_ENTITYENTRY *>(list.data);
        for (intptr_t i = 0; i < list.count; ++i)
            ids.emplace_back(entries[i].identifier);
        Release(list);
        ASSERT_FALSE(ids.empty());
        for (const std::string &id : ids) {
            Block dropped;
            ASSERT_EQ(b23 ? Qv3Adm_DeleteEntity23(session, id.c_str(), 0, &dropped)
                          : Qv3Adm_DeleteEntity22(session, id.c_str(), 0, &dropped),
                      0)
                << id;
        }
    }
    EXPECT_EQ(DeleteAccessList("PUBLIC"), 6064);
    Block gone;
    ASSERT_EQ(Qv3Adm_DeleteLibServerConfig(session, "PUBLICDE", 0, &gone), 0);
    EXPECT_EQ(DeleteAccessList("PUBLIC"), 0);
    EXPECT_FALSE(AccessListListed("PUBLIC"));
}
