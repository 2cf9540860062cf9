/*
 * Command-line tool that resolves the font and output paths against the working directory and
 * builds every icon outline from that font. It writes each block to its own file in the folder and
 * prints each path with its size. Exit status 2 means the arguments were wrong; 1 means a missing
 * font, a folder that cannot be made or a failed write.
 */
#include "IconPathGenerator.h"

#include <iostream>

// Writes the application's icon outlines into a folder, one file each, for the build to embed:
// velmarine_icon_paths <font file> <output folder>
int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: velmarine_icon_paths <font file> <output folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File font (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    // createDirectory also succeeds when the folder already exists, so an existing output folder
    // is reused.
    if (! font.existsAsFile() || ! folder.createDirectory())
    {
        std::cerr << "cannot read the font or make the output folder\n";
        return 1;
    }

    for (const auto& block : velmarine_icons::generateIconPaths (font))
    {
        const auto file = velmarine_icons::getIconPathFile (folder, block.name);

        // The first failed write ends the run with status 1, and the files written before it stay
        // in place.
        if (! file.replaceWithData (block.data.getData(), block.data.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << ": " << block.data.getSize() << " bytes\n";
    }

    return 0;
}
