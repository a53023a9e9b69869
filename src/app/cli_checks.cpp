/*
 * Builds the validators that check an option's text and word the refusal, and handles command
 * lines that fail as a whole. The validators pass the text to one of two strict readers, which
 * return nothing unless the whole string is a number, then test a range where there is one. An
 * empty returned string means the value passes; anything else is the message for the user.
 */
#include "app/cli_checks.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace bd::app {

namespace {

std::optional<long long> ReadWhole(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll skips leading spaces, stops quietly at the first bad character and clamps an
    // overflow, so ' 5', '12abc' and '99999999999999999999' are each refused here. errno is zeroed
    // above because strtoll never clears it.
    if (*end != '\0' || errno == ERANGE || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    return v;
}

std::optional<double> ReadNumber(const std::string& s) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The finite test refuses 'inf' and 'nan', which strtod reads as numbers, and '1e999', which
    // overflows to infinity.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string NotWhole(const std::string& s) { return "'" + s + "' is not a whole number"; }

}  // namespace

CLI::Validator WholeNumber(long long min, long long max, std::string range) {
    if (range.empty()) range = "from " + std::to_string(min) + " to " + std::to_string(max);
    return WholeNumber([max] { return max; }, min, [range] { return range; });
}

CLI::Validator WholeNumber(std::function<long long()> max, long long min, std::function<std::string()> range) {
    return CLI::Validator(
        [max = std::move(max), min, range = std::move(range)](std::string& s) -> std::string {
            const auto v = ReadWhole(s);
            if (!v) return NotWhole(s);
            // max() is called at check time, so a limit that depends on loaded data need not be
            // known when the option is declared.
            if (*v < min || *v > max()) return "'" + s + "' is out of range: " + range();
            return {};
        },
        "");
}

CLI::Validator AnyWholeNumber() {
    return CLI::Validator([](std::string& s) -> std::string { return ReadWhole(s) ? "" : NotWhole(s); }, "");
}

CLI::Validator PositiveNumber(std::string unit) {
    return CLI::Validator(
        [unit](std::string& s) -> std::string {
            const auto v = ReadNumber(s);
            if (!v) return "'" + s + "' is not a number of " + unit;
            if (*v <= 0) return "'" + s + "' is not above 0 " + unit;
            return {};
        },
        "");
}

CLI::Validator AnyNumber() {
    return CLI::Validator(
        [](std::string& s) -> std::string { return ReadNumber(s) ? "" : "'" + s + "' is not a number"; }, "");
}

CLI::Validator MillisecondRange() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            const size_t colon = s.find(':');
            const auto a = colon == std::string::npos ? std::nullopt : ReadNumber(s.substr(0, colon));
            // Splitting at the first colon leaves a second one in this part: '1:2:3' gives '2:3',
            // which ReadNumber refuses.
            const auto b = colon == std::string::npos ? std::nullopt : ReadNumber(s.substr(colon + 1));
            if (!a || !b) return "wants MIN:MAX in milliseconds, got '" + s + "'";
            if (*a <= 0 || *b <= 0) return "both ends of '" + s + "' must be above 0 milliseconds";
            if (*a > *b) return "the least frame time comes first: '" + s + "' has MIN above MAX";
            return {};
        },
        "");
}

int ParseFailed(const CLI::App& cli, const CLI::ParseError& e) { return cli.exit(e) == 0 ? 0 : 2; }

bool SubcommandMissing(const CLI::App& cli) {
    // The filter accepts everything, which makes CLI11 list the declared subcommands; without a
    // filter it would list just the parsed ones.
    const auto subcommands = cli.get_subcommands([](const CLI::App*) { return true; });
    std::string list;
    for (size_t i = 0; i < subcommands.size(); ++i) {
        if (subcommands[i]->parsed()) return false;
        if (i > 0) list += i + 1 == subcommands.size() ? " or " : ", ";
        list += subcommands[i]->get_name() + " (" + subcommands[i]->get_description() + ")";
    }
    std::fprintf(stderr, "%s: a subcommand is required: %s\nRun with --help for more information.\n",
                 cli.get_name().c_str(), list.c_str());
    return true;
}

}  // namespace bd::app
