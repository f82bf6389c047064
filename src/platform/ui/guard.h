#pragma once
// The error guard: an Error (or any std::exception) raised in a slot or event handler reaches one
// error box captioned with the program title, and the program keeps running.
#include <exception>
#include <type_traits>
#include <utility>

namespace platform {

// Shows the error box for the exception currently being handled.
void reportCurrentException();

// Runs fn; an exception is reported and swallowed. Returns whether fn completed.
template <typename Fn>
bool guardedCall(Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

// Calls a slot with the signal's arguments, or with none when it takes none.
template <typename Fn, typename... Args>
void invokeSlot(Fn& fn, Args&&... args)
{
    if constexpr (std::is_invocable_v<Fn&, Args...>)
        fn(std::forward<Args>(args)...);
    else
        fn();
}

// Wraps a slot so that its exceptions never cross a Qt frame.
template <typename Fn>
auto guarded(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) mutable {
        guardedCall([&] { invokeSlot(fn, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace platform
