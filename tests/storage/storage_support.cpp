// What the storage kinds' tests share (storage_support.h).
#include "storage_support.h"

#include "qv3api.h"
#include "storage_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vlt_test {

namespace {

// A result block zeroed throughout, with cb set to the block's own size; each storage call below
// gets a fresh one.
QV3_RESULT Block()
{
    QV3_RESULT b;
    std::memset(&b, 0, sizeof b);
    b.cb = sizeof b;
    return b;
}

} // namespace

// Order matters: referring names are collected first, step lists are rewritten while those names
// are known, and only then are the classes deleted, so no step still names a deleted class.
void DropReferringClasses(const char *pszServer)
{
    QV3HANDLE h = 0;
    QV3_RESULT b = Block();
    ASSERT_EQ(Qv3VOXLogonTIKU(qv3test::kAdminUser, qv3test::kAdminPassword, pszServer, &h, &b), 0) << pszServer;
    // The referring classes.
    std::vector<std::string> referring;
    b = Block();
    ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 3, nullptr, 0xFFFF, 0, 0, &b), 0);
    for (intptr_t i = 0; i < b.count; ++i) {
        QV3_STORAGEENTITY3 r;
        // Record i lies i * sizeof r bytes into the reply; copying it into a local avoids reading
        // through a cast pointer.
        std::memcpy(&r, reinterpret_cast<const uint8_t *>(b.data) + i * sizeof r, sizeof r);
        // A name may fill its field without a terminator, so its length is bounded by the field's
        // size.
        if (r.kind == 2)
            referring.emplace_back(r.name, strnlen(r.name, sizeof r.name));
    }
    QV3_RESULT scratch = Block();
    // Freeing is safe here because the names were already copied into std::string.
    Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 3, &scratch);
    // The step lists, each without the steps that name one of them.
    b = Block();
    ASSERT_EQ(Qv3VOXQueryEntityInfo(h, 6, nullptr, 0xFFFF, 0, 0, &b), 0);
    for (intptr_t i = 0; i < b.count; ++i) {
        QV3_STORAGEENTITY6 r;
        std::memcpy(&r, reinterpret_cast<const uint8_t *>(b.data) + i * sizeof r, sizeof r);
        std::vector<QV3_STORAGEENTITY6STEP> steps(r.stepCount);
        if (r.stepCount)
            std::memcpy(steps.data(), reinterpret_cast<const void *>(r.steps), steps.size() * sizeof steps[0]);
        std::vector<QV3_STORAGEENTITY6STEP> kept;
        for (const QV3_STORAGEENTITY6STEP &st : steps)
            if (std::find(referring.begin(), referring.end(), std::string(st.entityName, strnlen(st.entityName, 9))) ==
                referring.end())
                kept.push_back(st);
        // A list that loses no step is left alone.
        if (kept.size() == steps.size())
            continue;
        r.stepCount = uint16_t(kept.size());
        // kept outlives the update call, so the pointer stays valid while the server reads it; an
        // empty list sends 0 with a count of 0.
        r.steps = kept.empty() ? 0 : reinterpret_cast<intptr_t>(kept.data());
        const std::string name(r.name, strnlen(r.name, sizeof r.name));
        QV3_RESULT u = Block();
        // The call is addressed by the record's unchanged name.
        ASSERT_EQ(Qv3VOXUpdateEntity(h, 6, name.c_str(), &r, 0, 0, &u), 0) << name;
    }
    scratch = Block();
    Qv3VOXFreeEntityInfo(reinterpret_cast<void *>(b.data), 6, &scratch);
    for (const std::string &name : referring) {
        QV3_RESULT d = Block();
        ASSERT_EQ(Qv3VOXDeleteEntity(h, 3, name.c_str(), 0, &d), 0) << name;
    }
    QV3_RESULT off = Block();
    Qv3VOXLogoffTIKU(h, &off);
}

} // namespace vlt_test
