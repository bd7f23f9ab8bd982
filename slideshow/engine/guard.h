#pragma once
// The program's one guard: no exception leaves a slot, a timer's or a queued functor, or a Qt event
// handler. Their bodies run inside safely(); an error is reported to the user in a message box and
// goes no further, and the show goes on as far as it can.

namespace slidora {

// Inside a catch block: reports the exception being handled in an error message box, in Hungarian
// (the text of an exception is English and is never shown). Never throws.
void reportCurrentException() noexcept;

// Runs `f`; an exception it raises goes to reportCurrentException and no further.
template <class F>
void safely(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        reportCurrentException();
    }
}

}  // namespace slidora
