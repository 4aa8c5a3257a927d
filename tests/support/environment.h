#pragma once

// Setting and clearing environment variables in a test, on POSIX and on Windows alike.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace diary::testing {

inline void setEnvVar(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void unsetEnvVar(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

// Japan's zone (UTC+9, no summer time) as the computer's, as the diary's users have it.
// Windows' C run-time reads only the POSIX form of a zone.
inline void pinTokyoZone() {
#ifdef _WIN32
    setEnvVar("TZ", "JST-9");
    _tzset();
#else
    setEnvVar("TZ", "Asia/Tokyo");
    tzset();
#endif
}

// The computer's time zone for one test (in POSIX form, which both systems read), the old
// one put back at its end.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setEnvVar("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            setEnvVar("TZ", old_->c_str());
        } else {
            unsetEnvVar("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> old_;
};

}  // namespace diary::testing
