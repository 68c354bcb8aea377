/*
 * Turns a system error number into a Failure reason, folding related error numbers into one reason
 * each. Any number without a reason of its own keeps the system's own text instead.
 * lastSystemFailure reads errno, so it must follow the failed call directly.
 */
#include "platform/linux/systemFailure.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace quenvar::onLinux {

Failure systemFailure(int error) noexcept {
    switch (error) {
        case ENOENT:
        // ENOTDIR counts as missing: where a part of the path is no folder, the named file cannot
        // be there.
        case ENOTDIR:
            return {FailureReason::missing};
        case EISDIR:
        // Each of these names something opened that cannot be used as a regular file.
        case ENXIO:
        case ENODEV:
            return {FailureReason::notAFile};
        case EACCES:
        case EPERM:
            return {FailureReason::permissionDenied};
        case EROFS:
            return {FailureReason::readOnlyDisk};
        case ENOSPC:
        case EDQUOT:
            return {FailureReason::diskFull};
        case EFBIG:
            return {FailureReason::tooLarge};
        case ENOMEM:
            return {FailureReason::outOfMemory};
        case ENAMETOOLONG:
        case ELOOP:
            return {FailureReason::badPath};
        case EIO:
            return {FailureReason::inputOutput};
        // Opening, without waiting, a file that another program holds a lease on.
        case EWOULDBLOCK:
            return {FailureReason::lockedByAnother};
        case EMFILE:
        case ENFILE:
            return {FailureReason::tooManyOpenFiles};
        // What replacing a file on which a file system is mounted meets.
        case EBUSY:
            return {FailureReason::mountedOn};
        default:
            try {
                // An error such as EINVAL lands here and carries strerror's text, which the
                // reasons above go without.
                return {FailureReason::otherSystemError, 0, std::strerror(error)};
            } catch (const std::bad_alloc&) {
                return {FailureReason::otherSystemError};
            }
    }
}

Failure lastSystemFailure() noexcept { return systemFailure(errno); }

}  // namespace quenvar::onLinux
