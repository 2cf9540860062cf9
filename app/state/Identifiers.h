/*
 * Defines each tree type and property name as one juce::Identifier constant in namespace IDs, so
 * every panel uses shared objects instead of repeating string literals. Because each constant is
 * inline, it stays a single object in every file that includes this header.
 */
#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** The application's tree and property names, declared once for every panel. */
namespace IDs
{
// #name turns the token into the text, so the identifier's string is the C++ name itself: status
// becomes "status". Renaming a token therefore renames the property it reads and writes.
#define VELMARINE_DECLARE_ID(name) inline const juce::Identifier name { #name };

VELMARINE_DECLARE_ID (PRODUCT)
VELMARINE_DECLARE_ID (name)
VELMARINE_DECLARE_ID (version)
VELMARINE_DECLARE_ID (id)
VELMARINE_DECLARE_ID (sizeKB)
VELMARINE_DECLARE_ID (description)
VELMARINE_DECLARE_ID (thumbnail)
VELMARINE_DECLARE_ID (expanded)
VELMARINE_DECLARE_ID (error)
VELMARINE_DECLARE_ID (category)
VELMARINE_DECLARE_ID (count)
VELMARINE_DECLARE_ID (image)
VELMARINE_DECLARE_ID (hiddenProductIDs)
VELMARINE_DECLARE_ID (VIEW)
VELMARINE_DECLARE_ID (productListType)
VELMARINE_DECLARE_ID (settingsVisible)
VELMARINE_DECLARE_ID (disabledCategories)
VELMARINE_DECLARE_ID (searchText)
VELMARINE_DECLARE_ID (SETTINGS)
VELMARINE_DECLARE_ID (downloadLocation)
VELMARINE_DECLARE_ID (applicationLocation)
VELMARINE_DECLARE_ID (contentLocation)
VELMARINE_DECLARE_ID (install)
VELMARINE_DECLARE_ID (installApps)
VELMARINE_DECLARE_ID (installPlugins)
VELMARINE_DECLARE_ID (installContent)
VELMARINE_DECLARE_ID (notifyRevisions)
VELMARINE_DECLARE_ID (DOWNLOAD)
VELMARINE_DECLARE_ID (file)
VELMARINE_DECLARE_ID (task)
VELMARINE_DECLARE_ID (status)
VELMARINE_DECLARE_ID (disableInstallMac)
VELMARINE_DECLARE_ID (disableInstallWindows)
VELMARINE_DECLARE_ID (INSTALL)

#undef VELMARINE_DECLARE_ID
} // namespace IDs
