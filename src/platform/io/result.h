#pragma once
// The one shape of a failure: `Result<T>` holds either a value or an `Error` (what went wrong, one
// line per problem, each line naming where: "Weeks/week3: songs: ..."). `BD_TRY(expr)` unwraps a
// result or returns its error from the enclosing function, which must itself return a `Result`.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace bd {

struct Error {
    std::vector<std::string> lines;

    Error() = default;
    explicit Error(std::string line) { lines.push_back(std::move(line)); }
    explicit Error(std::vector<std::string> all) : lines(std::move(all)) {}

    // All lines, joined by `separator`.
    std::string Text(const std::string& separator = "\n") const {
        std::string out;
        for (const std::string& l : lines) out += (out.empty() ? "" : separator) + l;
        return out;
    }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    // What went wrong; no lines on success.
    const Error& error() const& {
        static const Error none;
        return ok() ? none : std::get<1>(state_);
    }
    Error&& error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

// Success with no value, or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    void operator*() const {}

    const Error& error() const& { return error_; }
    Error&& error() && { return std::move(error_); }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace bd

// The value of `expr` (a Result), or return its error from the enclosing function. A statement
// expression (a GNU extension of GCC and Clang; the build checks the compiler has it), so that
// it can stand inside an expression: `Week week = BD_TRY(LoadWeek(name));`.
#define BD_TRY(expr)                                                \
    ({                                                              \
        auto bd_try_result_ = (expr);                               \
        if (!bd_try_result_) return std::move(bd_try_result_).error(); \
        *std::move(bd_try_result_);                                 \
    })
