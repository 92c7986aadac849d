/*
 * Each call runs to its end without awaiting anything, so no test has to wait for a reply. The
 * mutex covers the lists that calls record or return, and the counters are atomic. failure is read
 * without the lock, so set it before calls start on another thread; it stays in force for later
 * calls until it is reset to null.
 */
#pragma once
// In-memory cloud clients for tests of the services and view models above them: each answers what the test
// put in, or throws `failure` when one is set, and counts its calls.

#include "core/cloud/IAuthGrpcService.h"
#include "core/cloud/IContactGrpcService.h"
#include "core/cloud/IPrintGrpcService.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

namespace tallyvane::fakes {

class FakePrintGrpcService : public cloud::IPrintGrpcService {
public:
    utility::Awaitable<std::vector<models::PrintTask>> getPrints() override {
        // Counted before the failure check, so a call that throws is counted too.
        ++getPrintsCount;
        if (failure) std::rethrow_exception(failure);
        std::lock_guard lock(mutex);
        co_return prints;
    }
    utility::Awaitable<void> shutdownChannel() override {
        ++shutdownCount;
        co_return;
    }

    std::mutex mutex;
    std::vector<models::PrintTask> prints;
    std::exception_ptr failure;
    std::atomic<int> getPrintsCount = 0;
    std::atomic<int> shutdownCount = 0;
};

class FakeAuthGrpcService : public cloud::IAuthGrpcService {
public:
    utility::Awaitable<models::OrganizationInfo> validateAccessCode(std::string accessCode) override {
        {
            // The code is recorded before a failure is thrown, so a test can see which codes were
            // tried even when validation fails. The inner block releases the mutex before the
            // throw or the answer.
            std::lock_guard lock(mutex);
            validatedCodes.push_back(accessCode);
        }
        if (failure) std::rethrow_exception(failure);
        co_return organization;
    }
    utility::Awaitable<void> shutdownChannel() override {
        ++shutdownCount;
        co_return;
    }

    std::mutex mutex;
    models::OrganizationInfo organization;
    std::vector<std::string> validatedCodes;
    std::exception_ptr failure;
    std::atomic<int> shutdownCount = 0;
};

class FakeContactGrpcService : public cloud::IContactGrpcService {
public:
    utility::Awaitable<void> addMobile(std::string token) override {
        {
            std::lock_guard lock(mutex);
            // Tokens are kept in call order with repeats, including those whose call then fails.
            addedTokens.push_back(token);
        }
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    utility::Awaitable<void> shutdownChannel() override {
        ++shutdownCount;
        co_return;
    }

    std::mutex mutex;
    std::vector<std::string> addedTokens;
    std::exception_ptr failure;
    std::atomic<int> shutdownCount = 0;
};

}  // namespace tallyvane::fakes
