/*
 * Turns the ad modes into their command words and back; matching is exact and case-sensitive, so
 * "Fill" or an empty text gives nothing and the caller decides.
 */
#include "platform/ad_sdk.h"

namespace bd {

std::optional<AdMode> ParseAdMode(std::string_view text) {
    if (text == "fill") return AdMode::Fill;
    if (text == "nofill") return AdMode::NoFill;
    if (text == "fail") return AdMode::Fail;
    if (text == "skip") return AdMode::Skip;
    return std::nullopt;
}

std::string_view AdModeName(AdMode mode) {
    switch (mode) {
        case AdMode::Fill: return "fill";
        case AdMode::NoFill: return "nofill";
        case AdMode::Fail: return "fail";
        case AdMode::Skip: return "skip";
    }
    return "fill";
}

}  // namespace bd
