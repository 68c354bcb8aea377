#include "command/treeWaitingForOpenFiles.h"

#include <mutex>

namespace quenvar {
namespace {

// `step`, and once more alone where no more files could be open.
template <typename Step>
auto waitingForOpenFiles(std::shared_mutex& turns, const Step& step) {
    auto done = step();
    if (done || done.failure().reason != FailureReason::tooManyOpenFiles) return done;
    const std::unique_lock alone(turns);
    return step();
}

}  // namespace

Result<std::shared_ptr<OpenFolder>> TreeWaitingForOpenFiles::openFolder(
    const std::string& path) const {
    return waitingForOpenFiles(turns_, [&] { return tree_.openFolder(path); });
}

Result<std::shared_ptr<OpenFolder>> TreeWaitingForOpenFiles::openFolderIn(
    const std::shared_ptr<OpenFolder>& folder, const std::string& name) const {
    return waitingForOpenFiles(turns_, [&] { return tree_.openFolderIn(folder, name); });
}

Result<std::vector<FolderEntry>> TreeWaitingForOpenFiles::list(const OpenFolder& folder) const {
    return waitingForOpenFiles(turns_, [&] { return tree_.list(folder); });
}

}  // namespace quenvar
