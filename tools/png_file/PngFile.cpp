/*
 * Encodes the image into memory first, so nothing on disk is touched when encoding fails. The
 * bytes then go to a hidden temporary file beside the target, and both the stream's status and the
 * size on disk are checked. Only then is the temporary file swapped in. On each early return the
 * TemporaryFile goes out of scope and deletes its file, so the target keeps its old contents.
 */
#include "PngFile.h"

namespace velmarine_tools
{
juce::Result writePngFile (const juce::Image& image, const juce::File& file)
{
    const auto failure = [&file] (const juce::String& reason)
    { return juce::Result::fail ("Cannot write " + file.getFullPathName() + ": " + reason); };

    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return failure ("the image cannot be encoded");

    // The framework's file stream keeps quiet about a short last write, so the written size is
    // checked on disk as well.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // The stream lives in its own block so that it is closed before the file's size is read
        // back from disk.
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return failure (out.getStatus().getErrorMessage());

        out.write (png.getData(), png.getDataSize());
        out.flush();

        if (out.getStatus().failed())
            return failure (out.getStatus().getErrorMessage());
    }

    // Compares the size on disk with the encoded byte count, since a short write would otherwise
    // go unnoticed.
    if (temporary.getFile().getSize() != (juce::int64) png.getDataSize())
        return failure ("only part of it could be written");

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure ("it cannot replace the file there");

    return juce::Result::ok();
}
} // namespace velmarine_tools
