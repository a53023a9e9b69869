#pragma once
// The game's first scene, laid out as its author would: the objects that live through every
// scene change (the sound registry, the run state and the ad SDK's starter), the consent screen's
// controller `GDPR` with the push SDK's app id and the address of the game's own privacy policy,
// and the consent panel over the title's backdrop. Every start begins here; it moves on to
// "Splash" once consent is on record and the ad SDK is started.
#include <filesystem>
#include <string>
#include <vector>

namespace bd::scenes {

inline constexpr const char* kConsentScene = "Consent";

// The scene's object names that scripts and tests reach by name.
inline constexpr const char* kConsentPanel = "ConsentPanel";
inline constexpr const char* kAgreeButton = "AgreeButton";
inline constexpr const char* kPrivacyPolicyButton = "PrivacyPolicyButton";

// Where the privacy policy ships, as a resource path.
inline constexpr const char* kPrivacyPolicyPage = "privacy/privacy-policy.html";

// A file address ("file:///...") for an absolute path, with every byte outside the unreserved
// characters and "/" percent-encoded, so the browser opens exactly that file.
std::string FileUrl(const std::filesystem::path& absolutePath);
// The address of the shipped privacy policy; empty (logged) when the page is missing.
std::string PrivacyPolicyLink();

// The pictures the consent scene shows; the window face rasterizes them as the scene loads.
std::vector<std::string> ConsentPictures();

void RegisterConsentScene();

}  // namespace bd::scenes
