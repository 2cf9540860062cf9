/*
 * Makes DownloadManagerApplication the program's application class and entry point.
 */
#include "DownloadManagerApplication.h"

START_JUCE_APPLICATION (DownloadManagerApplication)
