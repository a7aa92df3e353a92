// Usage analytics behind an interface: start with the build's key, then log short event
// texts. The local service appends them to "analytics.log" in the documents folder, keeping
// the last lines only; the key is never written anywhere.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace iq::platform {

class Files;

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void start(const std::string& apiKey) = 0;
    // Dropped before start().
    virtual void logEvent(const std::string& text) = 0;
    virtual bool started() const = 0;
    virtual void update() {}
};

class LocalAnalytics : public Analytics {
public:
    static constexpr const char* FILE_NAME = "analytics.log";
    static constexpr std::size_t MAX_LINES = 1000;

    // nowMs stamps each line (the engine's virtual clock).
    LocalAnalytics(const Files& files, std::function<double()> nowMs,
                   std::size_t maxLines = MAX_LINES);

    void start(const std::string& apiKey) override;
    void logEvent(const std::string& text) override;
    bool started() const override { return started_; }

private:
    void append(const std::string& line);

    const Files& files_;
    std::function<double()> nowMs_;
    std::size_t maxLines_;
    std::deque<std::string> lines_;
    bool loaded_ = false;
    bool started_ = false;
};

}  // namespace iq::platform
