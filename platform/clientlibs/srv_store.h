// srv_store.h - the embedded library server's store, one header for each of its parts: SQLite
// access, the installation and its data folder, passwords, privileges, sessions and the
// generic record table.
#pragma once

#include "srv_install.h"
#include "srv_passwords.h"
#include "srv_privileges.h"
#include "srv_records.h"
#include "srv_sessions.h"
#include "srv_sqlite.h"
