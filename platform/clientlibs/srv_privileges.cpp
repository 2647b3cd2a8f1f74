// Privilege strings and the stored privilege sets they come from.
#include "srv_privileges.h"
#include "srv_records.h"

#include <cstring>

namespace vltsrv {

// A position outside 0 to 399, or past the end of the string, counts as not granted: "101" grants
// 0 and 2 only, and "" grants nothing.
bool PrivGranted(const std::string &privs, int n)
{
    return n >= 0 && n < kMaxPrivileges && static_cast<size_t>(n) < privs.size() && privs[n] == '1';
}

bool PrivsWithin(const std::string &privs, const std::string &holder)
{
    for (int n = 0; n < kMaxPrivileges; ++n)
        if (PrivGranted(privs, n) && !PrivGranted(holder, n))
            return false;
    return true;
}

bool GrantsEveryPrivilege(const std::string &privs)
{
    for (int n = 0; n < kMaxPrivileges; ++n)
        if (!PrivGranted(privs, n))
            return false;
    return true;
}

std::string PrivSetPrivileges(const std::string &setName)
{
    auto ps = GetRecord(kKindPrivSet, setName);
    // A missing set and a stored record shorter than a QV3_PRIVSET both yield "". The record is
    // copied into a local struct before its privs field is read.
    if (!ps || ps->data.size() < sizeof(QV3_PRIVSET))
        return {};
    QV3_PRIVSET p;
    std::memcpy(&p, ps->data.data(), sizeof p);
    return VLT_FIELD(p, privs);
}

void AddPrivileges(std::string &into, const std::string &privs)
{
    for (int n = 0; n < kMaxPrivileges; ++n)
        if (PrivGranted(privs, n)) {
            if (into.size() <= static_cast<size_t>(n))
                into.resize(static_cast<size_t>(n) + 1, '0');
            into[static_cast<size_t>(n)] = '1';
        }
}

bool PrivGrant(char *privs, int n)
{
    if (!privs || n < 0 || n >= kMaxPrivileges)
        return false;
    size_t len = strnlen(privs, kMaxPrivileges);
    // The gap from the old end up to n is filled with '0'. The terminator moves only when n is at
    // or past the old end: granting 5 in "11" gives "110001".
    for (size_t i = len; i < static_cast<size_t>(n); ++i)
        privs[i] = '0';
    privs[n] = '1';
    if (static_cast<size_t>(n) >= len)
        privs[n + 1] = '\0';
    return true;
}

std::string AllPrivileges()
{
    return std::string(kMaxPrivileges, '1');
}

std::string Privileges(std::initializer_list<int> granted)
{
    // The buffer starts zeroed, so it begins as an empty string. Numbers out of range are skipped
    // because PrivGrant returns false for them.
    char buf[kMaxPrivileges + 1] = {};
    for (int n : granted)
        PrivGrant(buf, n);
    return buf;
}

} // namespace vltsrv
