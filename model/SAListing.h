// What a container lists, declared once by the container and read from there by its own
// load and fill and by the benchmark. A container of a listed kind declares
//     using Record = QV3_KIND;                                  // one record of the list reply
//     static constexpr auto kNameField = &QV3_KIND::name;       // the record's name field
//     static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);   // the list query
// (and, for a kind kept on an object server, static constexpr int kStorageEntity, the entity
// number its reply is released with); CSAListedContainer then answers GetListing with them.
#pragma once

#include "qv3records.h"

#include <concepts>
#include <cstddef>

class CSAApiContext;
class CSAObjServer;

struct SAListing {
    std::size_t nRecordSize;   // the records lie this far apart in the reply
    std::size_t nNameOffset;   // where a record holds its name ...
    std::size_t nNameWidth;    // ... in a field of this many bytes
    // 0: a list of the library server, released with FreeResult; else the object server's
    // entity number, released with FreeStorageResult.
    int nStorageEntity;
    // The kind's list query on the container's object server (NULL for the library server's
    // kinds): the reply block, or NULL when the call failed (shown) or made no call.
    QV3_RESULT *(*pfnQuery)(CSAApiContext &ctx, CSAObjServer *pServer);
};

// The listing of a container class that declares Record, kNameField and Query.
template <typename Container>
concept SAListingDeclared = requires(CSAApiContext &ctx, CSAObjServer *pServer) {
    typename Container::Record;
    Container::kNameField;
    { Container::Query(ctx, pServer) } -> std::same_as<QV3_RESULT *>;
};

template <typename Container>
const SAListing *SAListingOf()
{
    if constexpr (SAListingDeclared<Container>) {
        using Record = typename Container::Record;
        static const SAListing s_listing = [] {
            alignas(Record) static unsigned char probe[sizeof(Record)];
            const auto *pRecord = reinterpret_cast<const Record *>(probe);
            const auto *pName = reinterpret_cast<const unsigned char *>(&(pRecord->*Container::kNameField));
            int nEntity = 0;
            if constexpr (requires { Container::kStorageEntity; })
                nEntity = Container::kStorageEntity;
            return SAListing{sizeof(Record), std::size_t(pName - probe), sizeof(pRecord->*Container::kNameField), nEntity,
                             &Container::Query};
        }();
        return &s_listing;
    } else {
        return nullptr;
    }
}
