// The library server's key fields, index classes, class indexes, extension items and the
// catalogue types 22 and 23.
#include "srv_catalog.h"

namespace vltsrv {

namespace entities {
int32_t List(Session &, int, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Read22(Session &, const char *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Read23(Session &, const char *, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Value22(Session &, const char *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Create22(Session &, const QV3_ENTITY22 *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Create23(Session &, const QV3_ENTITY23 *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Update22(Session &, const char *, const QV3_ENTITY22 *) { Fail(RC_NOT_SUPPORTED); }
int32_t Update23(Session &, const char *, const QV3_ENTITY23 *) { Fail(RC_NOT_SUPPORTED); }
int32_t Delete(Session &, int, const char *) { Fail(RC_NOT_SUPPORTED); }
} // namespace entities

namespace keyfields {
int32_t List(Session &, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t QueryOne(Session &, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Usage(Session &, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Create(Session &, const QV3_KEYFIELD *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Update(Session &, int32_t, const QV3_KEYFIELD *, int32_t) { Fail(RC_NOT_SUPPORTED); }
int32_t Delete(Session &, int32_t) { Fail(RC_NOT_SUPPORTED); }
int32_t Names(Session &, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
} // namespace keyfields

namespace indexclasses {
int32_t List(Session &, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t ListFor(Session &, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t QueryDefinition(Session &, int32_t, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Probe(Session &, int32_t) { Fail(RC_NOT_SUPPORTED); }
int32_t Create(Session &, const QV3_INDEXCLASS *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Update(Session &, const QV3_INDEXCLASS *, int32_t, int32_t, int32_t) { Fail(RC_NOT_SUPPORTED); }
int32_t Delete(Session &, int32_t, int32_t) { Fail(RC_NOT_SUPPORTED); }
int32_t CheckChange(Session &, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t ListIndexes(Session &, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t CreateIndex(Session &, int32_t, const QV3_CLASSINDEX *) { Fail(RC_NOT_SUPPORTED); }
int32_t DeleteIndex(Session &, int32_t, const char *) { Fail(RC_NOT_SUPPORTED); }
int32_t Texts(Session &, int32_t, int, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
} // namespace indexclasses

namespace items {
int32_t Create(Session &, int32_t, int32_t, const QV3_ATTRVALUE *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Open(Session &, const char *, int32_t, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Get(Session &, QV3HANDLE, int32_t, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
int32_t Set(Session &, QV3HANDLE, int32_t, const char *) { Fail(RC_NOT_SUPPORTED); }
int32_t Close(Session &, QV3HANDLE, int32_t) { Fail(RC_NOT_SUPPORTED); }
int32_t Search(Session &, const QV3_SEARCH *, QV3_RESULT *) { Fail(RC_NOT_SUPPORTED); }
} // namespace items

} // namespace vltsrv
