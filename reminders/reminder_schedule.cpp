#include "reminders/reminder_schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "base/numbers.h"

namespace diary::reminders {
namespace {

constexpr LocalSeconds kDay = 86400;

LocalSeconds serialOf(Date date) {
    return static_cast<LocalSeconds>(std::llround(toOleDate(date)));
}

std::string timeText(week::TimeOfDay t) {
    char minute[3] = {static_cast<char>('0' + t.minute / 10),
                      static_cast<char>('0' + t.minute % 10), 0};
    return std::to_string(t.hour) + ":" + minute;
}

// 「予定の 10 分前」 for the time left until the entry starts, in whole minutes rounded up
// (a reminder shown a few seconds after its time still names its lead); 「14:00 の予定」
// once the entry has started.
std::string beforeTitle(const Entry& e, LocalSeconds now) {
    const LocalSeconds left = e.startsAt() - now;
    if (left <= 0) return timeText(e.start) + " の予定";
    const LocalSeconds minutes = (left + 59) / 60;
    const LocalSeconds hours = minutes / 60;
    const LocalSeconds rest = minutes % 60;
    if (hours == 0) return "予定の " + std::to_string(rest) + " 分前";
    if (rest == 0) return "予定の " + std::to_string(hours) + " 時間前";
    return "予定の " + std::to_string(hours) + " 時間 " + std::to_string(rest) + " 分前";
}

// One line per entry, by start; an entry of another day than `today` with its date.
std::string listBody(std::vector<Entry>& entries, Date today) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.startsAt() < b.startsAt(); });
    std::string body;
    for (const Entry& e : entries) {
        if (!body.empty()) body += "\n";
        if (e.day != today) {
            body += std::to_string(monthOf(e.day)) + "/" + std::to_string(dayOf(e.day)) + " ";
        }
        body += entryLine(e);
    }
    return body;
}

Notice beforeNotice(const Entry& e, LocalSeconds now) {
    return Notice{NoticeKind::Before, {e}, beforeTitle(e, now), entryLine(e)};
}

Date dateOfSerial(LocalSeconds serial) {
    return fromOleDate(static_cast<double>(serial));
}

}  // namespace

LocalSeconds localSecondsOf(Date date, int minuteOfDay) {
    return serialOf(date) * kDay + static_cast<LocalSeconds>(minuteOfDay) * 60;
}

LocalSeconds localSecondsOf(const LocalDateTime& t) {
    return serialOf(t.date) * kDay + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalSeconds Entry::startsAt() const {
    return localSecondsOf(day, start.hour * 60 + start.minute);
}

LocalSeconds Entry::endsAt() const {
    return localSecondsOf(day, end.hour * 60 + end.minute);
}

std::string entryLine(const Entry& entry) {
    return timeText(entry.start) + "～" + timeText(entry.end) + " " + entry.text;
}

DeliveredLog::Key DeliveredLog::keyOf(const Entry& entry) {
    return {entry.startsAt(), entry.endsAt(), stableHash(entry.text)};
}

void DeliveredLog::snooze(const Key& key, LocalSeconds at) {
    snoozed_.insert({key, at});
}

void DeliveredLog::prune(LocalSeconds now) {
    const LocalSeconds before = now - kDay;
    std::erase_if(delivered_, [&](const Key& k) { return std::get<1>(k) < before; });
    std::erase_if(snoozed_, [&](const auto& s) { return std::get<1>(s.first) < before; });
    std::erase_if(alarms_, [&](const auto& a) { return std::get<1>(a.first) < before; });
    const LocalSeconds today = now / kDay;
    std::erase_if(mornings_, [&](Date d) { return serialOf(d) < today - 1; });
}

std::string DeliveredLog::serialize() const {
    std::ostringstream out;
    out << "rukanote-reminders 1\n";
    for (const auto& [start, end, hash] : delivered_) {
        out << "d " << start << ' ' << end << ' ' << hash << '\n';
    }
    for (const auto& [key, at] : snoozed_) {
        const auto& [start, end, hash] = key;
        out << "s " << at << ' ' << start << ' ' << end << ' ' << hash << '\n';
    }
    for (Date d : mornings_) out << "m " << serialOf(d) << '\n';
    for (const auto& [key, lead] : alarms_) {
        const auto& [start, end, hash] = key;
        out << "a " << lead << ' ' << start << ' ' << end << ' ' << hash << '\n';
    }
    return out.str();
}

DeliveredLog DeliveredLog::parse(std::string_view text) {
    DeliveredLog log;
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line != "rukanote-reminders 1") return log;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        char kind = 0;
        fields >> kind;
        LocalSeconds a = 0, b = 0, c = 0;
        std::uint64_t hash = 0;
        if (kind == 'd' && fields >> a >> b >> hash) {
            log.delivered_.insert({a, b, hash});
        } else if (kind == 's' && fields >> a >> b >> c >> hash) {
            log.snoozed_.insert({{b, c, hash}, a});
        } else if (kind == 'm' && fields >> a) {
            if (auto d = tryFromOleDate(static_cast<double>(a))) log.mornings_.insert(*d);
        } else if (kind == 'a' && fields >> a >> b >> c >> hash) {
            log.alarms_.insert({{b, c, hash}, static_cast<int>(a)});
        }
    }
    return log;
}

PassResult ReminderSchedule::pass(const std::vector<Entry>& entries,
                                  const ReminderSettings& settings, LocalSeconds now) {
    PassResult result;
    const DeliveredLog before = log_;
    if (!settings.enabled) {
        switchedOff_ = true;
        lastPass_ = now;
        return result;
    }
    if (switchedOff_) {
        switchedOff_ = false;
        passedOverUntil_ = now;
    }
    // The clock set back: what lies ahead is still ahead, and nothing was missed.
    if (lastPass_ && now < *lastPass_) lastPass_ = now;
    const bool continuous = lastPass_ && now - *lastPass_ <= kContinuousGap;
    const auto later = [&](LocalSeconds t) {
        if (!result.nextDeadline || t < *result.nextDeadline) result.nextDeadline = t;
    };

    std::vector<Entry> onTime, lateSeen, missed;
    for (const Entry& e : entries) {
        if (e.endsAt() <= now) continue;
        const DeliveredLog::Key key = DeliveredLog::keyOf(e);
        // An entry whose event brought alarms of its own is reminded at each of them
        // instead of at the user's lead time: the user set them for this event.
        const bool ownAlarms = !e.alarmLeads.empty();
        const std::vector<int> leads = ownAlarms ? e.alarmLeads : std::vector{settings.leadMinutes};
        bool listed = false;  // alarms that came due together make one reminder
        for (const int lead : leads) {
            if (ownAlarms ? log_.alarmDelivered(key, lead) : log_.delivered(key)) continue;
            const LocalSeconds due = e.startsAt() - static_cast<LocalSeconds>(lead) * 60;
            if (due > now) {
                later(due);
                continue;
            }
            // An entry stored twice is reminded of once.
            if (ownAlarms) {
                log_.markAlarm(key, lead);
            } else {
                log_.markDelivered(key);
            }
            if (listed || (passedOverUntil_ && due < *passedOverUntil_)) continue;
            listed = true;
            if (continuous && due > *lastPass_) {
                onTime.push_back(e);
            } else if (continuous) {
                lateSeen.push_back(e);
            } else if (due >= now - kMissedWindow) {
                missed.push_back(e);
            }
        }
    }
    for (const Entry& e : onTime) result.notices.push_back(beforeNotice(e, now));
    if (lateSeen.size() == 1) {
        result.notices.push_back(beforeNotice(lateSeen.front(), now));
    } else {
        missed.insert(missed.end(), lateSeen.begin(), lateSeen.end());
    }
    const Date today = dateOfSerial(now / kDay);
    if (!missed.empty()) {
        Notice n{NoticeKind::Missed,
                 missed,
                 "通知できなかった予定が " + std::to_string(missed.size()) + " 件あります",
                 {}};
        n.body = listBody(n.entries, today);
        result.notices.push_back(std::move(n));
    }

    // Snoozed reminders: only while their entry is still there as it was and has not ended.
    const auto snoozed = log_.snoozed();
    for (const auto& s : snoozed) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return DeliveredLog::keyOf(e) == s.first;
        });
        if (found == entries.end() || found->endsAt() <= now) {
            log_.dropSnooze(s);
        } else if (s.second <= now) {
            result.notices.push_back(beforeNotice(*found, now));
            log_.dropSnooze(s);
        } else {
            later(s.second);
        }
    }

    if (settings.morningSummaryAt) {
        const LocalSeconds dueToday = localSecondsOf(today, *settings.morningSummaryAt);
        if (now < dueToday) {
            later(dueToday);
        } else {
            later(localSecondsOf(addDays(today, 1), *settings.morningSummaryAt));
            if (!log_.morningDelivered(today)) {
                log_.markMorning(today);
                std::vector<Entry> ofToday;
                for (const Entry& e : entries) {
                    if (e.day == today && e.endsAt() > now) ofToday.push_back(e);
                }
                if (!ofToday.empty() && !(passedOverUntil_ && dueToday < *passedOverUntil_)) {
                    Notice n{NoticeKind::Morning, ofToday, "今日の予定", {}};
                    n.body = listBody(n.entries, today);
                    result.notices.push_back(std::move(n));
                }
            }
        }
    }

    log_.prune(now);
    lastPass_ = now;
    result.logChanged = !(log_ == before);
    return result;
}

void ReminderSchedule::snooze(const Entry& entry, LocalSeconds at) {
    log_.snooze(DeliveredLog::keyOf(entry), at);
}

std::pair<Date, Date> weeksToRead(const LocalDateTime& now) {
    const LocalSeconds back = localSecondsOf(now) - ReminderSchedule::kMissedWindow;
    return {mondayOf(dateOfSerial(back / kDay)), mondayOf(addDays(now.date, 7))};
}

}  // namespace diary::reminders
