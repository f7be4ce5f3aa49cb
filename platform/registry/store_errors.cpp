// SQLite's results as the system's error codes, and which of them may come
// from a damaged file (see store_internal.h).
#include "platform/registry/store_internal.h"

namespace platform::registry::store {

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Failures of a call that may come from the file rather than from the call
// itself, so that the file is looked at (CheckFile) before anything is moved:
// damage; SQLITE_READONLY on a file this process opened for writing (its
// header names a write version SQLite does not know, or it was moved away
// under the connection); a constraint or type failure (the statements keep to
// the tables this store makes, so these point at a damaged index or record,
// or at other tables under the store's names); and memory SQLite could not
// have (a record that claims an absurd size asks for it). A value too large
// for SQLite is the call's own failure.
bool MayBeDamage(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_READONLY:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_NOMEM:
            return true;
        default:
            return false;
    }
}

DWORD ToError(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return ERROR_SUCCESS;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ERROR_BUSY;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return ERROR_BADDB;
        case SQLITE_FULL:
            return ERROR_DISK_FULL;
        case SQLITE_NOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN:
            return ERROR_ACCESS_DENIED;
        case SQLITE_IOERR:
            return ERROR_WRITE_FAULT;
        case SQLITE_TOOBIG:
            return ERROR_INVALID_PARAMETER;
        default:
            return ERROR_BADDB;
    }
}

}  // namespace platform::registry::store
