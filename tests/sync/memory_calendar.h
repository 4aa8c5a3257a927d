#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sync/sync_engine.h"

// A calendar server in memory with the behaviour the sync relies on: versions that
// change at every write, conditional writes, a change log behind its sync tokens (which
// it can forget), and a failure after a given number of requests.
namespace diary::testing {

class MemoryCalendar final : public sync::CalendarServer {
  public:
    struct Resource {
        std::string etag;
        std::string ics;
    };
    std::map<std::string, Resource> resources;
    std::vector<std::string> puts;     // hrefs written, in order
    std::vector<std::string> removes;  // hrefs deleted, in order
    int listings = 0;
    int fetches = 0;
    // The request after this many more fails as a dropped connection; -1: none fails.
    int failAfter = -1;
    // Called before each request (a test looks at the diary's side there, as a kill would
    // leave it).
    std::function<void()> beforeRequest;
    // The write after this many more is stored, and then its answer is lost; -1: none.
    int loseAnswerAfter = -1;

    // The phone's side: writes that do not go through the diary.
    std::string add(const std::string& href, const std::string& ics) {
        write(href, ics);
        return href;
    }
    void change(const std::string& href, const std::string& ics) { write(href, ics); }
    void erase(const std::string& href) {
        resources.erase(href);
        log_.push_back({href, true});
    }

    std::optional<sync::RemoteChanges> changesSince(const std::string& token) override {
        request();
        ++listings;
        sync::RemoteChanges out;
        out.token = "t" + std::to_string(log_.size()) + "-" + std::to_string(generation_);
        if (token.empty()) {
            out.complete = true;
            for (const auto& [href, r] : resources) out.changed.push_back({href, r.etag});
            return out;
        }
        const std::size_t dash = token.find('-');
        if (token[0] != 't' || dash == std::string::npos ||
            std::stoi(token.substr(dash + 1)) != generation_)
            return std::nullopt;
        const std::size_t from = std::stoul(token.substr(1, dash - 1));
        // Like a server that compares the calendar at the token with the calendar now, an
        // event made after the token and deleted again is not listed at all.
        std::map<std::string, bool> existed;  // href -> there at the token
        for (std::size_t i = 0; i < from; ++i) existed[log_[i].first] = !log_[i].second;
        std::map<std::string, bool> touched;
        for (std::size_t i = from; i < log_.size(); ++i) touched[log_[i].first] = true;
        for (const auto& [href, _] : touched) {
            if (resources.count(href)) {
                out.changed.push_back({href, resources.at(href).etag});
            } else if (existed[href]) {
                out.removed.push_back(href);
            }
        }
        return out;
    }

    std::vector<sync::FetchedEvent> fetch(const std::vector<std::string>& hrefs) override {
        if (hrefs.empty()) return {};
        request();
        ++fetches;
        std::vector<sync::FetchedEvent> out;
        for (const std::string& h : hrefs) {
            auto it = resources.find(h);
            if (it != resources.end()) out.push_back({h, it->second.etag, it->second.ics});
        }
        return out;
    }

    sync::WriteResult put(const std::string& href, const std::string& ics,
                          const std::string& ifMatch) override {
        request();
        auto it = resources.find(href);
        if (ifMatch.empty() ? it != resources.end()
                            : it == resources.end() || it->second.etag != ifMatch)
            return {it == resources.end() ? sync::WriteOutcome::Gone : sync::WriteOutcome::Conflict,
                    {}};
        puts.push_back(href);
        const std::string etag = write(href, ics);
        loseAnswer();
        return {sync::WriteOutcome::Done, etag};
    }

    sync::WriteResult remove(const std::string& href, const std::string& ifMatch) override {
        request();
        auto it = resources.find(href);
        if (it == resources.end()) return {sync::WriteOutcome::Gone, {}};
        if (it->second.etag != ifMatch) return {sync::WriteOutcome::Conflict, {}};
        removes.push_back(href);
        erase(href);
        loseAnswer();
        return {sync::WriteOutcome::Done, {}};
    }

    std::string hrefFor(const std::string& uid) override { return "/cal/" + uid + ".ics"; }

    // Every token given so far is rejected from now on (an expired token).
    void forgetTokens() { ++generation_; }

  private:
    void request() {
        if (beforeRequest) beforeRequest();
        if (failAfter == 0)
            throw sync::SyncError(sync::SyncError::Kind::Network, "接続が切れました。");
        if (failAfter > 0) --failAfter;
    }
    void loseAnswer() {
        if (loseAnswerAfter == 0) {
            loseAnswerAfter = -1;
            throw sync::SyncError(sync::SyncError::Kind::Network, "応答がありません。");
        }
        if (loseAnswerAfter > 0) --loseAnswerAfter;
    }
    std::string write(const std::string& href, const std::string& ics) {
        const std::string etag = "\"" + std::to_string(++version_) + "\"";
        resources[href] = {etag, ics};
        log_.push_back({href, false});
        return etag;
    }
    int version_ = 0;
    int generation_ = 0;
    std::vector<std::pair<std::string, bool>> log_;  // href, removed
};

}  // namespace diary::testing
