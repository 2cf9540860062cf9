namespace velmarine_utilities
{
namespace
{
/** Walks the binary format the way ValueTree::readFromStream and var::readFromStream read it,
    building nothing, and says whether the data is safe to hand to them. */
class SavedTreeChecker
{
public:
    SavedTreeChecker (const void* data, size_t numBytes)
        : bytes (static_cast<const juce::uint8*> (data))
        , size (numBytes)
    {
    }

    bool isSafe() { return checkTree (0) != Tree::refused; }

private:
    enum class Tree
    {
        read,
        none, // an empty type: the reader stops reading children at this point
        refused
    };

    // The least a child tree takes: a one-letter type and its zero byte, and the two counts.
    static constexpr size_t smallestTree = 4;

    size_t left() const noexcept { return size - position; }

    /** A zero-terminated text; false when it is cut off or is no UTF-8. */
    bool readText (bool& isEmpty)
    {
        const auto* start = bytes + position;
        const auto* end = static_cast<const juce::uint8*> (std::memchr (start, 0, left()));

        if (end == nullptr)
            return false;

        const auto length = (size_t) (end - start);
        isEmpty = length == 0;
        position += length + 1;
        return isWellFormedUTF8 (start, length);
    }

    /** InputStream::readCompressedInt's format; false where that reader would assert or
        overflow. */
    bool readCompressedInt (int& value)
    {
        if (left() < 1)
            return false;

        const auto sizeByte = bytes[position++];
        const auto numBytes = (size_t) (sizeByte & 0x7f);

        if (numBytes > 4 || left() < numBytes)
            return false;

        juce::uint32 magnitude = 0;

        for (size_t i = 0; i < numBytes; ++i)
            magnitude |= (juce::uint32) bytes[position++] << (8 * i);

        if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
            return false;

        value = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
        return true;
    }

    bool skip (size_t numBytes)
    {
        if (left() < numBytes)
            return false;

        position += numBytes;
        return true;
    }

    bool checkVar (int depth)
    {
        int numBytes = 0;

        if (! readCompressedInt (numBytes))
            return false;

        if (numBytes <= 0)
            return true;

        if (left() < 1)
            return false;

        const auto contentSize = (size_t) numBytes - 1;

        switch (bytes[position++])
        {
            case 1: // int
                return skip (4);
            case 2: // true
            case 3: // false
                return true;
            case 4: // double
            case 6: // int64
                return skip (8);
            case 5: // text, up to its first zero byte
            {
                if (left() < contentSize)
                    return false;

                const auto* start = bytes + position;
                const auto* zero = static_cast<const juce::uint8*> (std::memchr (start, 0, contentSize));
                position += contentSize;
                return isWellFormedUTF8 (start, zero != nullptr ? (size_t) (zero - start) : contentSize);
            }
            case 7: // array
            {
                int numElements = 0;

                if (! readCompressedInt (numElements) || depth >= maximumUntrustedNesting
                    || (size_t) juce::jmax (0, numElements) > left())
                    return false;

                for (int i = 0; i < numElements; ++i)
                    if (! checkVar (depth + 1))
                        return false;

                return true;
            }
            default: // binary data and the kinds the reader skips
                return skip (contentSize);
        }
    }

    Tree checkTree (int depth)
    {
        bool typeIsEmpty = false;

        if (! readText (typeIsEmpty))
            return Tree::refused;

        if (typeIsEmpty)
            return Tree::none;

        int numProperties = 0;

        if (! readCompressedInt (numProperties) || (size_t) juce::jmax (0, numProperties) > left())
            return Tree::refused;

        // The reader stops at a negative count and reads on from here as if the tree ended.
        if (numProperties < 0)
            return Tree::read;

        for (int i = 0; i < numProperties; ++i)
        {
            bool nameIsEmpty = false;

            if (! readText (nameIsEmpty) || nameIsEmpty || ! checkVar (depth))
                return Tree::refused;
        }

        int numChildren = 0;

        if (! readCompressedInt (numChildren) || (size_t) juce::jmax (0, numChildren) > left() / smallestTree)
            return Tree::refused;

        if (numChildren > 0 && depth >= maximumUntrustedNesting)
            return Tree::refused;

        for (int i = 0; i < numChildren; ++i)
        {
            const auto child = checkTree (depth + 1);

            if (child == Tree::refused)
                return Tree::refused;

            // The reader keeps what it has and leaves the rest of this tree's children unread.
            if (child == Tree::none)
                break;
        }

        return Tree::read;
    }

    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
};
} // namespace

juce::ValueTree readUntrustedValueTree (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || ! SavedTreeChecker (data, numBytes).isSafe())
        return {};

    return juce::ValueTree::readFromData (data, numBytes);
}
} // namespace velmarine_utilities
