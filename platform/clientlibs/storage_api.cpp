// VLTSTOR - storage management. Entry points with their logged arguments; the operations
// are not supported yet and answer 6100.
#include "srv_core.h"

using namespace vltsrv;

// Declares the call scope c that each entry point records its arguments on and runs its work
// through, naming the library, the function and the caller's result.
#define STOR() CallScope c("VLTSTOR", 0, __func__, result)
// Runs a lambda that only returns RC_NOT_SUPPORTED through c, then casts the outcome to the 16-bit
// return type.
#define UNSUPPORTED() static_cast<int16_t>(c.run([] { return int32_t(RC_NOT_SUPPORTED); }))

extern "C" {

int16_t Qv3VOXLogonTIKU(const char *userId, const char *password, const char *objServer, QV3HANDLE *handle,
                        QV3_RESULT *result)
{
    STOR();
    // The arguments are recorded in parameter order before the refusal; the handle is recorded as
    // a pointer and is never written.
    c.text("userId", userId).text("password", password).text("objServer", objServer).ptr("handle", handle);
    return UNSUPPORTED();
}

int16_t Qv3VOXLogoffTIKU(QV3HANDLE handle, QV3_RESULT *result)
{
    STOR();
    // The handle is only recorded; a logoff is refused like the logon.
    c.num("handle", handle);
    return UNSUPPORTED();
}

int16_t Qv3VOXFreeEntityInfo(void *data, int32_t entity, QV3_RESULT *result)
{
    STOR();
    c.ptr("data", data).num("entity", entity);
    // The only entry point that does work: data goes to ReleaseReply inside c.run, and entity is
    // only recorded.
    return static_cast<int16_t>(c.run([&] { return ReleaseReply(data); }));
}

int16_t Qv3VOXQueryEntityInfo(QV3HANDLE handle, int32_t entity, const char *name, int32_t count, int32_t reserved1,
                              int32_t reserved2, QV3_RESULT *result)
{
    STOR();
    // The reserved values are recorded too, so every argument a caller passed shows in the record
    // of the call.
    c.num("handle", handle).num("entity", entity).text("name", name).num("count", count).num("reserved1", reserved1)
        .num("reserved2", reserved2);
    return UNSUPPORTED();
}

int16_t Qv3VOXCreateEntity(QV3HANDLE handle, int32_t entity, const void *record, int32_t reserved, QV3_RESULT *result)
{
    STOR();
    c.num("handle", handle).num("entity", entity).ptr("record", record).num("reserved", reserved);
    return UNSUPPORTED();
}

int16_t Qv3VOXUpdateEntity(QV3HANDLE handle, int32_t entity, const char *name, const void *record, int32_t reserved1,
                           int32_t reserved2, QV3_RESULT *result)
{
    STOR();
    c.num("handle", handle).num("entity", entity).text("name", name).ptr("record", record)
        .num("reserved1", reserved1).num("reserved2", reserved2);
    return UNSUPPORTED();
}

int16_t Qv3VOXDeleteEntity(QV3HANDLE handle, int32_t entity, const char *name, int32_t reserved, QV3_RESULT *result)
{
    STOR();
    c.num("handle", handle).num("entity", entity).text("name", name).num("reserved", reserved);
    return UNSUPPORTED();
}

int16_t Qv3VOXValidateEntities(QV3HANDLE handle, int32_t entity, const char *name1, int32_t n, const char *name2,
                               int32_t one, int32_t reserved, QV3_RESULT *result)
{
    STOR();
    // n and one are recorded under their own names along with both names.
    c.num("handle", handle).num("entity", entity).text("name1", name1).num("n", n).text("name2", name2)
        .num("one", one).num("reserved", reserved);
    return UNSUPPORTED();
}

int16_t Qv3VOXQueryDriveInfo(QV3HANDLE handle, QV3_RESULT *result)
{
    STOR();
    // Takes nothing but the handle, which is recorded before the refusal.
    c.num("handle", handle);
    return UNSUPPORTED();
}

int16_t Qv3VOXAssociateEntity(QV3HANDLE handle, int32_t entity1, const char *name1, int32_t entity2, const char *name2,
                              int32_t reserved, QV3_RESULT *result)
{
    STOR();
    // Associate and disassociate record the same two entity and name pairs.
    c.num("handle", handle).num("entity1", entity1).text("name1", name1).num("entity2", entity2)
        .text("name2", name2).num("reserved", reserved);
    return UNSUPPORTED();
}

int16_t Qv3VOXDisassociateEntity(QV3HANDLE handle, int32_t entity1, const char *name1, int32_t entity2,
                                 const char *name2, int32_t reserved, QV3_RESULT *result)
{
    STOR();
    c.num("handle", handle).num("entity1", entity1).text("name1", name1).num("entity2", entity2)
        .text("name2", name2).num("reserved", reserved);
    return UNSUPPORTED();
}

int16_t Qv3VOXQueryAssociatedEntityInfo(QV3HANDLE handle, int32_t entity, const char *name, int32_t associatedEntity,
                                        int32_t count, int32_t reserved, QV3_RESULT *result)
{
    STOR();
    // Records the entity, its name, the associated entity number and count before refusing.
    c.num("handle", handle).num("entity", entity).text("name", name).num("associatedEntity", associatedEntity)
        .num("count", count).num("reserved", reserved);
    return UNSUPPORTED();
}

} // extern "C"
