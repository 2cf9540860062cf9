#pragma once

#include "state/DownloadStatus.h"

#include <velmarine_utilities/velmarine_utilities.h>

/** What the customer sees after each request of the system, as the engine tests write it down. */
namespace CustomerOutcomes
{
inline const juce::String signedIn = "signed in";
inline const juce::String loginFailed = "Unable to Log In";
inline const juce::String sessionKept = "session kept";
inline const juce::String loginForm = "login form";
inline const juce::String productsShown = "product list";
inline const juce::String productsFailed = "Unable to Find Downloads";
inline const juce::String servedRules = "served rules";
inline const juce::String builtInRules = "built-in rules";
inline const juce::String downloaded = DownloadStatus::downloaded;
inline const juce::String downloadFailed = "error: " + DownloadErrors::downloadFailed;
inline const juce::String picture = "picture";
inline const juce::String placeholder = "placeholder";
inline const juce::String online = "online";
inline const juce::String offline = "offline";
} // namespace CustomerOutcomes
