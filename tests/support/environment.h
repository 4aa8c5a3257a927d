#pragma once

// Setting and clearing environment variables in a test, on POSIX and on Windows alike.

#include <cstdlib>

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

}  // namespace diary::testing
