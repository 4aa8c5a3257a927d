#pragma once

#include <memory>

#include "series/series_engine.h"

namespace diary::series {

// The series' work done by the functions linked in (the iCalendar module, the tests).
std::unique_ptr<Engine> makeLinkedEngine();

}  // namespace diary::series
