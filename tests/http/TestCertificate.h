#pragma once
// A fresh self-signed certificate for 127.0.0.1 (EC P-256), made with OpenSSL when a test starts.

#include <string>

namespace tallyvane::testing {

struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;
};

TestCertificate makeLoopbackCertificate();

}  // namespace tallyvane::testing
