/*
 * Words the message for progress that can't be saved, and gives it out once per problem.
 * UntoldNotKeptMessage compares the store's problem with the serial last told; NotKeptMessage
 * builds the text around the reason from Why.
 */
#include "menus/progress_notice.h"

namespace bd::menus {

namespace {

const char* Why(Store::Trouble kind) {
    switch (kind) {
        case Store::Trouble::ReadOnly: return "the save file can't be written to.";
        case Store::Trouble::DiskFull: return "the disk is full.";
        case Store::Trouble::InTheWay: return "something else is where the save file goes.";
        case Store::Trouble::NoFolder: return "there is no folder to save in.";
        case Store::Trouble::UnknownLayout: return "the save file is from another version of the game.";
        case Store::Trouble::StorageRefused:
            return "this browser won't keep it\n(a private window, or its storage is full).";
        case Store::Trouble::WriteFailed:
        // These kinds have no reason of their own and take the general one below.
        case Store::Trouble::None: break;
    }
    return "the save file can't be written.";
}

// Shared by all callers and stores in the run; starting at 0, it makes a first problem with serial
// 0 count as told.
std::uint64_t told = 0;  // the serial of the problem last told

}  // namespace

std::string NotKeptMessage(Store::Trouble kind) {
    // A page is closed rather than quit.
    const char* until = kind == Store::Trouble::StorageRefused ? "close the page" : "quit";
    return std::string("Your progress can't be saved:\n") + Why(kind) + "\nPlay on: wins last until you " + until + ".";
}

std::optional<std::string> UntoldNotKeptMessage(const Store& store) {
    const Store::Problem& problem = store.CurrentProblem();
    if (problem.kind == Store::Trouble::None || problem.serial == told) return std::nullopt;
    // Marked as told before the caller shows anything, so a message that is dropped does not come
    // again.
    told = problem.serial;
    return NotKeptMessage(problem.kind);
}

}  // namespace bd::menus
