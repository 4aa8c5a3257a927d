#pragma once

// Helpers shared by the storage tests: error numbers of a call, and (from the common
// support) the guard that makes a file or folder unwritable for a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/diary_error.h"
#include "support/write_protect.h"

namespace diary::testing {

// The number of the DiaryError that fn throws; 0 when it throws none.
template <class Fn>
int errorNumberOf(Fn&& fn) {
    try {
        fn();
    } catch (const DiaryError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace diary::testing
