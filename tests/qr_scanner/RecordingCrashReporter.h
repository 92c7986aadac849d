/*
 * Appends breadcrumbs and captured exceptions to public vectors in arrival order for a test to
 * inspect; start, messages and fatal crashes are accepted and dropped.
 */
#pragma once
// A crash reporter that keeps what it was given and can be told to throw, as a failing client would.

#include "core/logging/CrashReporting.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::testing {

class RecordingCrashReporter final : public logging::ICrashReporter {
public:
    struct Event {
        // Sharing ownership through the pointer keeps the exception alive after its handler has
        // ended, so a test can rethrow it later to check its type and message.
        std::exception_ptr error;
        logging::EventScope scope;
    };

    bool throwOnBreadcrumb = false;
    bool throwOnCapture = false;
    std::vector<logging::Breadcrumb> breadcrumbs;
    std::vector<Event> events;

    void start(const logging::CrashReportingOptions&) override {}
    void addBreadcrumb(const logging::Breadcrumb& breadcrumb) override {
        // The throw comes before the append, so a failed call leaves the vector as it was.
        if (throwOnBreadcrumb) throw std::runtime_error("breadcrumb store unavailable");
        breadcrumbs.push_back(breadcrumb);
    }
    void captureException(std::exception_ptr error, const logging::EventScope& scope) override {
        if (throwOnCapture) throw std::runtime_error("event store unavailable");
        events.push_back({error, scope});
    }
    void captureMessage(const std::string&, const logging::EventScope&) override {}
    void captureCrash(const logging::FatalCrash&) override {}
};

}  // namespace tallyvane::testing
