#pragma once
// Checks of option values whose messages say in words what is wrong ("'abc' is not a whole
// number", "weeks are 0 to 8"), for every command's numbers.
#include <functional>
#include <string>

namespace CLI {
class App;
class ParseError;
class Validator;
}

namespace bd::app {

// A whole number from `min` to `max`; out of range, the message is `range` ("weeks are 0 to 8")
// or "from MIN to MAX". The range may be worked out only when a value is checked.
CLI::Validator WholeNumber(long long min, long long max, std::string range = {});
CLI::Validator WholeNumber(std::function<long long()> max, long long min, std::function<std::string()> range);
// Any whole number (negative too).
CLI::Validator AnyWholeNumber();
// A finite number above 0 ("seconds", "milliseconds": the unit names it in the message).
CLI::Validator PositiveNumber(std::string unit);
// A finite number (negative too).
CLI::Validator AnyNumber();
// "MIN:MAX" in milliseconds: two numbers above 0, MIN no more than MAX.
CLI::Validator MillisecondRange();

// What every command does with a line it cannot parse: the help (status 0) or the message and
// "Run with --help" on standard error (status 2, the same for every command and every mistake).
int ParseFailed(const CLI::App& cli, const CLI::ParseError& e);
// For a command of subcommands (make it with require_subcommand(0, 1)): when none was given,
// says so on standard error with each subcommand and what it does, and returns true (then exit 2).
bool SubcommandMissing(const CLI::App& cli);

}  // namespace bd::app
