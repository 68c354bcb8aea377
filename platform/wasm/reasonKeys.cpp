#include "platform/wasm/reasonKeys.h"

namespace quenvar {

std::string_view reasonKey(FailureReason reason) {
    // Without a default, the compiler names any reason left without a key.
    switch (reason) {
        case FailureReason::missing:
            return "missing";
        case FailureReason::notAFile:
            return "notAFile";
        case FailureReason::permissionDenied:
            return "permissionDenied";
        case FailureReason::readOnly:
            return "readOnly";
        case FailureReason::readOnlyDisk:
            return "readOnlyDisk";
        case FailureReason::diskFull:
            return "diskFull";
        case FailureReason::tooLarge:
            return "tooLarge";
        case FailureReason::outOfMemory:
            return "outOfMemory";
        case FailureReason::wideEncoding:
            return "wideEncoding";
        case FailureReason::invalidUtf8:
            return "invalidUtf8";
        case FailureReason::binaryData:
            return "binaryData";
        case FailureReason::foreignCharset:
            return "foreignCharset";
        case FailureReason::xmlWithoutNames:
            return "xmlWithoutNames";
        case FailureReason::cannotRewrite:
            return "cannotRewrite";
        case FailureReason::badPath:
            return "badPath";
        case FailureReason::inputOutput:
            return "inputOutput";
        case FailureReason::notRestored:
            return "notRestored";
        case FailureReason::changedMeanwhile:
            return "changedMeanwhile";
        case FailureReason::othersVersionAside:
            return "othersVersionAside";
        case FailureReason::lockedByAnother:
            return "lockedByAnother";
        case FailureReason::leftForAnother:
            return "leftForAnother";
        case FailureReason::tooManyOpenFiles:
            return "tooManyOpenFiles";
        case FailureReason::specialPermissions:
            return "specialPermissions";
        case FailureReason::otherSystemError:
            return "otherSystemError";
        case FailureReason::interruptedAndChanged:
            return "interruptedAndChanged";
        case FailureReason::noRewriteRecorded:
            return "noRewriteRecorded";
        case FailureReason::othersWorkTree:
            return "othersWorkTree";
        case FailureReason::unsafeGitFile:
            return "unsafeGitFile";
        case FailureReason::gitFileTooLarge:
            return "gitFileTooLarge";
        case FailureReason::corruptGitIndex:
            return "corruptGitIndex";
        case FailureReason::noTemporaryFile:
            return "noTemporaryFile";
        case FailureReason::mountedOn:
            return "mountedOn";
        case FailureReason::folderTooLarge:
            return "folderTooLarge";
    }
    return {};
}

std::optional<FailureReason> reasonOfKey(std::string_view key) {
    // The reasons run from the first without a gap: the first value without a key is past the last.
    for (int value = 0;; ++value) {
        const auto reason = static_cast<FailureReason>(value);
        const std::string_view known = reasonKey(reason);
        if (known.empty()) break;
        if (known == key) return reason;
    }
    return std::nullopt;
}

}  // namespace quenvar
