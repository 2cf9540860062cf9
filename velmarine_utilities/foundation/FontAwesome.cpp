namespace velmarine_utilities
{
namespace embedded
{
// The installed fontawesome-webfont.ttf, compiled in by the build (cmake/core/CMakeLists.txt).
extern const char fontAwesomeTtf[];
extern const int fontAwesomeTtfSize;
} // namespace embedded

FontAwesome::FontAwesome()
    : typeface (
        juce::Typeface::createSystemTypefaceFor (embedded::fontAwesomeTtf, (size_t) embedded::fontAwesomeTtfSize))
{
}

juce::Path FontAwesome::getIconPath (int codePoint)
{
    // The framework's typefaces load glyphs lazily into tables without a lock, and making or
    // freeing one uses the shared FreeType library: all of it runs under this one lock. The
    // shared instance is released here too, before the lock is.
    static std::mutex mutex;
    static std::weak_ptr<FontAwesome> sharedInstance;
    const std::lock_guard<std::mutex> lock (mutex);

    auto instance = sharedInstance.lock();

    if (instance == nullptr)
    {
        instance = std::make_shared<FontAwesome>();
        sharedInstance = instance;
    }

    juce::Path path;

    if (instance->typeface == nullptr)
        return path;

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    instance->typeface->getGlyphPositions (juce::String::charToString ((juce::juce_wchar) codePoint), glyphs, offsets);
    instance->typeface->getOutlineForGlyph (glyphs.isEmpty() ? 0 : glyphs.getFirst(), path);
    return path;
}
} // namespace velmarine_utilities
