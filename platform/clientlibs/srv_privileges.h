// srv_privileges.h - privilege strings ('1' for each privilege granted, 0 to 399) and the
// stored privilege sets they come from.
#pragma once

#include <initializer_list>
#include <string>

namespace vltsrv {

inline constexpr int kMaxPrivileges = 400;
// Privileges of the logon: using the administration program (checked by the program itself),
// logging on to the library server, and changing one's own password at the logon.
inline constexpr int kPrivAdminProgram = 100, kPrivLogon = 150, kPrivChangeOwnPassword = 160;
bool PrivGranted(const std::string &privs, int n);
// Whether `privs` grants nothing that `holder` does not grant as well.
bool PrivsWithin(const std::string &privs, const std::string &holder);
// Whether `privs` grants every privilege, 0 to 399.
bool GrantsEveryPrivilege(const std::string &privs);
// The privilege string of the stored set of that name ("" when there is none).
std::string PrivSetPrivileges(const std::string &setName);
// Adds every privilege that `privs` grants to `into` (padding it with '0').
void AddPrivileges(std::string &into, const std::string &privs);
// Grants n in a 401-byte string in place, padding with '0'; false when n is out of range.
bool PrivGrant(char *privs, int n);

// Privilege strings.
std::string AllPrivileges();          // 400 times '1'
std::string Privileges(std::initializer_list<int> granted);

} // namespace vltsrv
