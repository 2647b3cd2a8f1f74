// VLTBUF - gives reply buffers back to the library that made them.
#include "srv_store.h"

using namespace vltsrv;

extern "C" int32_t Qv3Buf_FreeReply(QV3HANDLE session, void *reply, QV3_RESULT *scratch)
{
    CallScope c(EntryPointOf(__func__), scratch, false);
    c.args(VLT_ARGS(session, reply));
    // A reply is given back whatever became of the session it was made for.
    return c.run([&] { return ReleaseReply(reply); });
}
