// A process that downloads one URL to one file with the application's downloader, prints
// "downloading" once data flows, and exits with 0 when the file arrived whole, else 1.
#include "engine/Downloader.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: velmarine_download_once <url> <destination file>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File destination (argv[2]);
    std::atomic<bool> done { false }, succeeded { false };

    Downloader downloader;
    const auto task = downloader.startDownload (destination.getFileName(), juce::URL (argv[1]), destination,
        [&] (bool success)
        {
            succeeded = success;
            done = true;
        });

    for (bool announced = false; ! done; juce::Thread::sleep (2))
    {
        if (! announced && task->progress > 0)
        {
            std::cout << "downloading" << std::endl;
            announced = true;
        }
    }

    return succeeded ? 0 : 1;
}
