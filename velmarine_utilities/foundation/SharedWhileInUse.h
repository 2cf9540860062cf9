#pragma once

namespace velmarine_utilities
{
namespace detail
{
// Under the caller's lock: the object the slot still points at, or a new one it then points at.
template <typename Object, typename Make> std::shared_ptr<Object> lockOrMake (std::weak_ptr<Object>& slot, Make&& make)
{
    if (auto existing = slot.lock())
        return existing;

    std::shared_ptr<Object> created = make();
    slot = created;
    return created;
}
} // namespace detail

/** One object shared by everyone who uses it: the first caller that finds none in use makes it,
    the last holder to let go ends it, and a later caller gets a fresh one. Nothing here keeps the
    object alive, so it never outlives its users (nor lingers until the program exits).

    Any thread may call get(). The object is made under the lock, so two callers never make two at
    once; make() must therefore not call get() on the same SharedWhileInUse. Usually a
    function-local static:

    @code
    static SharedWhileInUse<Runner> shared;
    auto runner = shared.get();
    @endcode
*/
template <typename Object> class SharedWhileInUse
{
public:
    /** The object in use, or a new one from make() (a callable giving a std::shared_ptr<Object>). */
    template <typename Make> std::shared_ptr<Object> get (Make&& make)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return detail::lockOrMake (current, std::forward<Make> (make));
    }

    /** The object in use, or a default-constructed new one. */
    std::shared_ptr<Object> get()
    {
        return get ([] { return std::make_shared<Object>(); });
    }

private:
    std::mutex mutex;
    std::weak_ptr<Object> current;
};

/** A SharedWhileInUse for each key, for example one object per file. Any thread may call get(). */
template <typename Key, typename Object> class SharedWhileInUsePerKey
{
public:
    /** The object in use for this key, or a new one from make(). */
    template <typename Make> std::shared_ptr<Object> get (const Key& key, Make&& make)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        // Keys whose objects have ended are forgotten, so that the map does not only grow.
        for (auto it = objects.begin(); it != objects.end();)
            it = it->second.expired() ? objects.erase (it) : std::next (it);

        return detail::lockOrMake (objects[key], std::forward<Make> (make));
    }

private:
    std::mutex mutex;
    std::map<Key, std::weak_ptr<Object>> objects;
};
} // namespace velmarine_utilities
