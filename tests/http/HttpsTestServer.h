#pragma once
// An HTTPS/1.1 server on 127.0.0.1 with a certificate made at start, run on its own thread. Each request's
// target is recorded and answered by the handler: a status and a body, or no answer at all (the connection
// stays open and silent until the server is destroyed).

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tallyvane::testing {

struct TestReply {
    unsigned status = 200;
    std::string body;
    bool stall = false;
};

class HttpsTestServer {
public:
    using Handler = std::function<TestReply(const std::string& target)>;

    explicit HttpsTestServer(Handler handler);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // "https://127.0.0.1:<port>"
    std::string baseUrl() const;
    // The server's certificate as a PEM file, for the client to trust.
    const std::filesystem::path& certificateFile() const { return m_certificateFile; }
    std::vector<std::string> targets() const;

private:
    struct Impl;
    TemporaryFolder m_folder;
    std::filesystem::path m_certificateFile;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tallyvane::testing
