// Shared fixture of the client-library tests: a fresh temporary store per test and a few
// helpers around the C entry points.
#pragma once

#include "qv3api.h"
#include "qv3testing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

struct Block : QV3_RESULT {
    Block() { std::memset(static_cast<QV3_RESULT *>(this), 0, sizeof(QV3_RESULT)); cb = sizeof(QV3_RESULT); }
    QV3_RESULT *operator&() { return this; }
};

// Runs SQL on a database file through a connection of its own, as another program would.
inline void ExecOutside(const std::string &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A record of the kind, zeroed, with its size set.
template <class R> R Rec()
{
    R r{};
    r.cb = sizeof r;
    return r;
}

// An access-list entry: state (1 in force, 3 to be removed), kind (0 everyone, 2 a group,
// 3 a user), whom it names and the privilege set it grants.
inline QV3_ACCESSENTRY AccessEntry(int32_t state, int32_t kind, const char *name, const char *privSet)
{
    QV3_ACCESSENTRY e = Rec<QV3_ACCESSENTRY>();
    e.state = state;
    e.kind = kind;
    std::strncpy(e.name, name, sizeof e.name - 1);
    std::strncpy(e.privSet, privSet, sizeof e.privSet - 1);
    return e;
}

// A privilege set's record: its name and privilege string.
inline QV3_PRIVSET PrivSetRecord(const char *name, const char *privs)
{
    QV3_PRIVSET r = Rec<QV3_PRIVSET>();
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.privs, privs, sizeof r.privs - 1);
    return r;
}

// A library-server configuration's record of that name, in language ENU.
inline QV3_LIBSRVCONFIG ConfigRecord(const char *name)
{
    QV3_LIBSRVCONFIG c = Rec<QV3_LIBSRVCONFIG>();
    std::strncpy(c.name, name, sizeof c.name - 1);
    std::strcpy(c.language, "ENU");
    return c;
}

class ClientLibs : public ::testing::Test {
protected:
    void SetUp() override { store = std::make_unique<qv3test::TemporaryStore>(); }
    void TearDown() override
    {
        if (session)
            Qv3Ses_Logoff(session, 0, &scratch);
        store.reset();
    }

    // Logs on; returns the logon's return code, keeps the handle and releases the info.
    int32_t Logon(const char *user, const char *password, const char *newPassword = nullptr,
                  const char *server = qv3test::kLibServer, std::string *privs = nullptr, std::string *language = nullptr)
    {
        // Zero-filled 9-byte buffers with at most 8 characters.
        char srv[9] = {}, usr[9] = {}, pw[9] = {}, npw[9] = {};
        std::snprintf(srv, sizeof srv, "%.8s", server);
        std::snprintf(usr, sizeof usr, "%.8s", user);
        std::snprintf(pw, sizeof pw, "%.8s", password);
        if (newPassword)
            std::snprintf(npw, sizeof npw, "%.8s", newPassword);
        Block b;
        int32_t rc = Qv3Ses_Logon(srv, "", usr, pw, newPassword ? npw : nullptr, 0, 0, 1, 0, &b);
        lastBlock = b;
        if (rc == 0 || rc == 3355 || rc == 3356) {
            session = b.data;
            auto *info = reinterpret_cast<QV3_LOGONINFO *>(b.count);
            if (privs)
                *privs = info->privs;
            if (language)
                *language = info->language;
            Block scratch2;
            EXPECT_EQ(Qv3Buf_FreeReply(session, info, &scratch2), 0);
        }
        return rc;
    }

    int32_t LogonAdmin() { return Logon(qv3test::kAdminUser, qv3test::kAdminPassword); }

    void Release(QV3_RESULT &b)
    {
        if (b.data) {
            Block s;
            EXPECT_EQ(Qv3Buf_FreeReply(session, reinterpret_cast<void *>(b.data), &s), 0);
            b.data = 0;
        }
    }

    // Deletes the access list of that name; returns the server's code (the report of a
    // refusal is released).
    int32_t DeleteAccessList(const char *name)
    {
        Block b;
        const int32_t rc = Qv3Adm_ApplyAccessList(session, name, "", 3, nullptr, 0, 0, &b);
        Release(b);
        return rc;
    }
    // Whether the server lists an access list of that name.
    bool AccessListListed(const char *name)
    {
        Block q;
        EXPECT_EQ(Qv3Adm_QueryAccessLists(session, nullptr, 0, &q), 0);
        bool found = false;
        const auto *p = reinterpret_cast<const QV3_ACCESSLIST *>(q.data);
        for (intptr_t i = 0; i < q.count; ++i)
            found = found || std::string(p[i].name) == name;
        Release(q);
        return found;
    }

    std::unique_ptr<qv3test::TemporaryStore> store;
    QV3HANDLE session = 0;
    QV3_RESULT lastBlock{};
    Block scratch;
};
