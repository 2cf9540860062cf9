#pragma once

#include "state/Identifiers.h"

/** Every value a DOWNLOAD child's status takes. */
namespace DownloadStatus
{
inline const juce::String downloading { "downloading" };
inline const juce::String downloaded { "downloaded" };
inline const juce::String installing { "installing" };
inline const juce::String installed { "installed" };
inline const juce::String error { "error" };
} // namespace DownloadStatus

/** The texts a failed download or installation leaves in its DOWNLOAD child's error. */
namespace DownloadErrors
{
inline const juce::String downloadFailed { "There was a problem downloading this product" };
inline const juce::String moveFailed { "There was a problem moving this product to its content folder" };
inline const juce::String installManually { "There was a problem installing this product automatically, please "
                                            "complete installation manually" };
inline const juce::String installFailed { "There was a problem installing this product" };
} // namespace DownloadErrors

/** Sets a DOWNLOAD child's status; an empty text removes it. Message thread only, like the tree. */
inline void setDownloadStatus (juce::ValueTree download, const juce::String& status)
{
    if (status.isNotEmpty())
        download.setProperty (IDs::status, status, nullptr);
    else
        download.removeProperty (IDs::status, nullptr);
}
