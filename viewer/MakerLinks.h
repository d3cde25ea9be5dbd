#pragma once

#include "lintwell/Version.h"

// The maker's web presence, kept in one place for the menu and the About window.
namespace lintwell::viewer {

inline constexpr char16_t kHomePage[] = u"https://lintwell.example.org/";
inline constexpr char16_t kFacebookPage[] = u"https://www.facebook.com/lintwell.example";
inline constexpr char16_t kTwitterPage[] = u"https://twitter.com/lintwell_example";
inline constexpr char16_t kMakerName[] = u"\u00A9 2026 The Lintwell developers";
inline constexpr char16_t kProductName[] = u"Corvane Lintwell";
// The version and release date come from the build (lintwell/Version.h).
inline constexpr char16_t kVersionLine[] =
    u"Version " LINTWELL_VERSION_FOUR_PARTS " (" LINTWELL_RELEASE_DATE ")";
inline constexpr char16_t kMainCaption[] = u"Corvane Lintwell v" LINTWELL_VERSION_MAJOR_MINOR;

}  // namespace lintwell::viewer
