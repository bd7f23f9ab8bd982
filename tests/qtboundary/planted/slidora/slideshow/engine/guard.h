// The slide-show program's own guard.
namespace slidora {

void reportCurrentException() noexcept;

template <class F>
void safely(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        reportCurrentException();
    }
}

}  // namespace slidora
