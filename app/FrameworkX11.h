#pragma once

// The framework's own X11 declarations: its window system and the Xlib functions it loads. Its
// header shows them only when JUCE_GUI_BASICS_INCLUDE_XHEADERS is set before it is first read,
// which cannot be done where the whole library is included (Xlib's macros, None among them, break
// the DSP module's names). So they are read here, after every framework header, as the framework
// itself reads them. Include this last, in a source file.

#include <velmarine_utilities/velmarine_utilities.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#if JUCE_USE_XRANDR
#include <X11/extensions/Xrandr.h>
#endif

#if JUCE_USE_XINERAMA
#include <X11/extensions/Xinerama.h>
#endif

#if JUCE_USE_XSHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#if JUCE_USE_XRENDER
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrender.h>
#endif

#if JUCE_USE_XCURSOR
#include <X11/Xcursor/Xcursor.h>
#endif

#undef SIZEOF
#undef KeyPress

// clang-format off
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
// clang-format on
