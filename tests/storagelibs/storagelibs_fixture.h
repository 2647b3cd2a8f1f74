// storagelibs_fixture.h - shared helpers of the storage-management tests: a fresh installation per
// test, logons to its object servers, record builders per entity number, and reply readers
// that give every reply back through Qv3VOXFreeEntityInfo.
#pragma once

#include "qv3api.h"
#include "qv3testing.h"
#include "storage_codes.h"
#include "support/store_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace stortest {

using Bytes = std::vector<uint8_t>;

// The object servers of the demonstration installation.
inline constexpr const char *kDov = "OSDOV01";
inline constexpr const char *kKep = "OSKEP01";
inline constexpr const char *kLur = "OSLUR01";

// Entity numbers that carry a name, and every entity number the library keeps.
inline const std::vector<int32_t> kNamedEntities = {1, 2, 3, 4, 5, 6, 7, 11};

struct Block : QV3_RESULT {
    Block()
    {
        std::memset(static_cast<QV3_RESULT *>(this), 0, sizeof(QV3_RESULT));
        cb = sizeof(QV3_RESULT);
    }
};

// A field of a packed record as a value: the test macros bind references, which must not
// point at a misaligned field.
template <typename T> T Val(T v)
{
    return v;
}

template <typename R> R Zeroed()
{
    R r;
    std::memset(&r, 0, sizeof r);
    return r;
}

template <typename R> Bytes AsBytes(const R &r)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return Bytes(p, p + sizeof r);
}

inline void Put(char *field, size_t width, const std::string &text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}
#define PUT(rec, f, v) stortest::Put((rec).f, sizeof((rec).f), (v))

inline std::string Text(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

// Size of the record of an entity number.
size_t RecordSize(int32_t entity);

// A record of the entity number, named `name`, with distinctive values in its other fields
// (`variant` changes them), laid out for a server of the given platform. Entity 6 records
// get `steps` (the array must outlive the call that passes the record).
Bytes MakeRecord(int32_t entity, const std::string &name, bool dov, int variant,
                 std::vector<QV3_STORAGEENTITY6STEP> *steps = nullptr);

// A query reply, copied out of the library's buffer, which is released at once.
struct Reply {
    int16_t rc = 0;
    int32_t blockRc = 0;
    intptr_t count = 0;
    bool hadData = false;
    std::vector<Bytes> records;                            // stride = record size
    std::vector<std::vector<QV3_STORAGEENTITY6STEP>> steps; // entity 6: each record's steps
    std::vector<std::string> names;                        // association replies
};

// The store rung of the fixture ladder (a fresh installation, a clean buffer ledger at the
// end) with the storage library's own calls.
class StorageTest : public vlt_test::StoreTest {
protected:
    // Logs on as the administrator (or the given user) to an object server; 0 on failure.
    QV3HANDLE Logon(const char *server, const char *user = qv3test::kAdminUser,
                    const char *password = qv3test::kAdminPassword, int16_t *rc = nullptr);

    // Logs the administrator on to the library server (its logon reply released); the
    // session's handle, 0 when the logon failed (the test then fails).
    QV3HANDLE LibraryLogon();

    Reply Query(QV3HANDLE h, int32_t entity, const char *name, int32_t count = -1);
    Reply Associated(QV3HANDLE h, int32_t entity, const char *name, int32_t other);
    int16_t Create(QV3HANDLE h, int32_t entity, const Bytes &record);
    int16_t Update(QV3HANDLE h, int32_t entity, const char *name, const Bytes &record);
    int16_t Delete(QV3HANDLE h, int32_t entity, const char *name);
    int16_t Associate(QV3HANDLE h, int32_t e1, const char *n1, int32_t e2, const char *n2);
    int16_t Disassociate(QV3HANDLE h, int32_t e1, const char *n1, int32_t e2, const char *n2);
    // Qv3VOXValidateEntities: -1 when the call failed (rc in *rc).
    int Validate(QV3HANDLE h, int32_t e1, const char *n1, int32_t e2, const char *n2, int16_t *rc = nullptr);

    // Adds a user whose privilege set grants everything but the given privileges.
    void AddUser(const std::string &id, const std::string &password, const std::vector<int> &withheld);
    // Defines an object server in the library server's catalogue (only there: a server
    // reference may name it).
    void DefineObjServer(const std::string &name);
    // Registers a collection for an object server in the catalogue (a server pair), unchecked.
    void Register(const std::string &server, const std::string &collection);
    // The servers and registration that the fault tables' changes name (storage_faults_test).
    void DefineSpareServers();
    // Adds an object server to the configured-server list.
    void Configure(const std::string &name, const std::string &kind);
    std::string DatabaseOf(const std::string &server) const;
    // Makes the object server's database refuse a statement (an SQL trigger), as a full disk
    // or a dying process would in the middle of a change.
    void Sabotage(const std::string &server, const char *trigger);

};

} // namespace stortest
