#pragma once

// Every public header of the downloads area, in dependency order.
#include "ServiceEndpoints.h"
#include "DownloadIdentifiers.h"
#include "AppRequests.h"
#include "VersionRule.h"
#include "VersionList.h"
#include "AuthorisationState.h"
#include "DownloadsState.h"
#include "DownloadUtils.h"
#include "WarningBox.h"
#include "DownloadManager.h"
#include "DownloadManagerLoginPage.h"
#include "DownloadManagerDownloadsList.h"
