#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tw::test {

// `source` shown read-only at `target` by a bind mount, for as long as the object lives: a
// read-only disk as the game meets it. File modes prove nothing here, since the tests run as
// root in CI and root ignores them. Mounting needs that privilege; without it `failure()`
// says why, and the test skips.
class ReadOnlyMount {
public:
    ReadOnlyMount(const std::filesystem::path& source, const std::filesystem::path& target)
        : target_(target) {
        std::error_code ec;
        std::filesystem::create_directories(target, ec);
        if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            failure_ = std::string("cannot bind-mount a folder here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            failure_ =
                std::string("cannot make a bind mount read-only here: ") + std::strerror(errno);
        }
    }
    ~ReadOnlyMount() {
        if (mounted_) {
            ::umount2(target_.c_str(), MNT_DETACH);
        }
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    // Empty when the read-only view is in place.
    const std::string& failure() const { return failure_; }

private:
    std::filesystem::path target_;
    bool mounted_ = false;
    std::string failure_;
};

}  // namespace tw::test
