/*
 * Keeps one shared file source for the whole process; a mutex guards both replacing and fetching
 * it, and Current returns its own shared_ptr copy.
 */
#include "platform/file_picker.h"

#include <mutex>

namespace bd::FilePicker {

namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Source>& Installed() {
    static std::shared_ptr<Source> s;
    return s;
}
}  // namespace

void Set(std::shared_ptr<Source> source) {
    std::lock_guard<std::mutex> hold(Lock());
    Installed() = std::move(source);
}

std::shared_ptr<Source> Current() {
    std::lock_guard<std::mutex> hold(Lock());
    return Installed();
}

}  // namespace bd::FilePicker
