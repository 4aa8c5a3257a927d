#pragma once

namespace diary {

// What the weekly and the month window show beside the days, each switched in their
// 「表示(&V)」 menu: Japan's national holidays beside the user's own list, each day's 六曜
// (its old-calendar date as its tooltip) and the era year beside the year.
enum class DisplayChoice { NationalHolidays, Rokuyo, EraYear };

// A window that shows them. Each is at first the user's stored choice; setChoiceShown shows
// or hides it at once, under the common error report of the window. The choice is kept by
// the caller.
class DisplayChoiceWindow {
  public:
    virtual bool choiceShown(DisplayChoice choice) const = 0;
    virtual void setChoiceShown(DisplayChoice choice, bool shown) = 0;

  protected:
    ~DisplayChoiceWindow() = default;
};

}  // namespace diary
