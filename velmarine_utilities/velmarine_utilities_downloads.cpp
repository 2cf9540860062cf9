#include "velmarine_utilities.h"

// The downloads classes, compiled together in one unit.
#include "downloads/ServiceEndpoints.cpp"
#include "downloads/ApplicationCredential.cpp"
#include "downloads/AppRequests.cpp"
#include "downloads/VersionRule.cpp"
#include "downloads/VersionList.cpp"
#include "downloads/AuthorisationState.cpp"
#include "downloads/DownloadsState.cpp"
#include "downloads/DownloadUtils.cpp"
