namespace velmarine_utilities
{
std::unique_ptr<juce::MessageManagerLock> createMessageManagerLock()
{
    if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob())
        return std::make_unique<juce::MessageManagerLock> (job);

    if (auto* thread = juce::Thread::getCurrentThread())
        return std::make_unique<juce::MessageManagerLock> (thread);

    if (juce::MessageManager::existsAndIsCurrentThread())
        return nullptr;

    // A thread the framework did not start (std::async, std::thread) has nothing that could tell
    // the lock to give up, so it waits; without a lock it would race the message thread.
    return std::make_unique<juce::MessageManagerLock>();
}

bool lockWasGained (const std::unique_ptr<juce::MessageManagerLock>& lock)
{
    return lock == nullptr || lock->lockWasGained();
}

void setImageHue (juce::Image& image, float hue)
{
    if (image.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto recoloured
                = juce::Colour::fromRGB (pixel->getRed(), pixel->getGreen(), pixel->getBlue()).withHue (hue);
            pixel->setARGB (pixel->getAlpha(), recoloured.getRed(), recoloured.getGreen(), recoloured.getBlue());
        }
    }
}

ProcessForegroundStateWatcher::ProcessForegroundStateWatcher()
    : wasForeground (juce::Process::isForegroundProcess())
{
}

void ProcessForegroundStateWatcher::setCallback (std::function<void (bool)> newCallback)
{
    callback = std::move (newCallback);
    wasForeground = juce::Process::isForegroundProcess();

    if (callback)
        startTimer (500);
    else
        stopTimer();
}

void ProcessForegroundStateWatcher::timerCallback()
{
    const auto isForeground = juce::Process::isForegroundProcess();

    if (isForeground == wasForeground)
        return;

    wasForeground = isForeground;

    if (callback)
        callback (isForeground);
}
} // namespace velmarine_utilities
