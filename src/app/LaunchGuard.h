#pragma once

namespace kq::app {

// The two SQL consoles and the version generator open only while none of the three is open: the tray menu
// stays usable behind a modal window, and this keeps them from being opened twice.
class LaunchGuard {
public:
    // Held for as long as a guarded window exists.
    class Hold {
    public:
        explicit Hold(LaunchGuard& guard) : guard_(&guard) { ++guard_->open_; }
        ~Hold() {
            if (guard_) --guard_->open_;
        }
        Hold(Hold&& other) noexcept : guard_(other.guard_) { other.guard_ = nullptr; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;

    private:
        LaunchGuard* guard_;
    };

    bool busy() const { return open_ > 0; }
    Hold hold() { return Hold(*this); }

private:
    int open_ = 0;
};

}  // namespace kq::app
