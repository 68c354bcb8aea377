#include "platform/posix/systemFailure.h"

#include <cerrno>
#include <cstring>

namespace quenvar::posix {

Failure systemFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {FailureReason::missing};
        case EISDIR:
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
        case EMFILE:
        case ENFILE:
            return {FailureReason::tooManyOpenFiles};
        default:
            return {FailureReason::otherSystemError, 0, std::strerror(error)};
    }
}

Failure lastSystemFailure() { return systemFailure(errno); }

}  // namespace quenvar::posix
