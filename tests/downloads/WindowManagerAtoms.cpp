#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace
{
/** Under Xvfb there is no window manager, so the X server lacks the atoms a manager would have
    made; the framework then sends atom 0 when it shows a window of its own, and the X error ends
    the process. Interning those atoms before the framework opens its display lets tests show real
    windows (panels on screen, alert boxes). The connection stays open until the tests end, so that
    the server keeps the atoms. */
class WindowManagerAtoms final : public testing::Environment
{
public:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;

        library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));

        if (openDisplay == nullptr || internAtom == nullptr || (display = openDisplay (nullptr)) == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                 "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }

    void TearDown() override
    {
        using CloseDisplay = int (*) (void*);

        if (display != nullptr)
            if (auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay")))
                closeDisplay (display);

        // The library stays loaded: the framework uses it until the process ends.
        display = nullptr;
    }

private:
    void* library = nullptr;
    void* display = nullptr;
};

[[maybe_unused]] auto* const windowManagerAtoms = testing::AddGlobalTestEnvironment (new WindowManagerAtoms());
} // namespace
