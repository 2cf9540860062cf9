#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Lets a tree property (a juce::var) hold a std::shared_ptr: the tree keeps the wrapper alive and
    the wrapper keeps one reference to the shared object. */
template <typename T> class SharedPtrWrapper : public juce::ReferenceCountedObject
{
public:
    explicit SharedPtrWrapper (std::shared_ptr<T> pointer)
        : ptr (std::move (pointer))
    {
    }

    std::shared_ptr<T> ptr;

    /** A var holding a new wrapper around the pointer, ready to be stored in a tree property. */
    static juce::var toVar (std::shared_ptr<T> pointer)
    {
        return juce::var (new SharedPtrWrapper (std::move (pointer)));
    }

    /** The pointer a var holds; empty when it holds no wrapper of this type. */
    static std::shared_ptr<T> fromVar (const juce::var& value)
    {
        if (auto* wrapper = dynamic_cast<SharedPtrWrapper*> (value.getObject()))
            return wrapper->ptr;

        return {};
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedPtrWrapper)
};
