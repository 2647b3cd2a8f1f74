// The configured servers, as the administration library lists them.
#include "srv_catalog_shared.h"

#include <cstring>

namespace vltsrv {

int32_t ListServers(void *buffer, int32_t size, QV3_RESULT *b)
{
    if (!b || size < 0)
        Fail(RC_BAD_ARGUMENT);
    const std::vector<ServerEntry> servers = ConfiguredServers();
    const size_t need = servers.size() * sizeof(QV3_SERVERENTRY);
    if (!buffer || static_cast<size_t>(size) < need) {
        b->data = static_cast<intptr_t>(servers.size());
        Fail(RC_BUFFER_TOO_SMALL);
    }
    auto *p = static_cast<uint8_t *>(buffer);
    std::memset(p, 0, static_cast<size_t>(size));
    for (size_t i = 0; i < servers.size(); ++i) {
        QV3_SERVERENTRY e{};
        VLT_SET(e, name, servers[i].name);
        VLT_SET(e, serverKind, servers[i].kind);
        std::memcpy(p + i * sizeof e, &e, sizeof e);
    }
    // The entries stay in the caller's buffer: data points at it, it is no reply to release.
    b->data = reinterpret_cast<intptr_t>(buffer);
    b->count = static_cast<intptr_t>(servers.size());
    return RC_OK;
}

} // namespace vltsrv
