#pragma once
// A cloud call that ended with a status other than OK, carrying the status code and its constant name.
// The cloud clients throw it; the failure handling reads the code.

#include <grpcpp/support/status.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace tallyvane::remote {

// "UNAVAILABLE", "UNAUTHENTICATED", ...; "UNKNOWN" for a number outside the defined codes.
std::string_view grpcStatusCodeName(grpc::StatusCode code);

class GrpcStatusException : public std::runtime_error {
public:
    explicit GrpcStatusException(const grpc::Status& status);
    GrpcStatusException(grpc::StatusCode code, const std::string& message);

    grpc::StatusCode code() const { return m_code; }
    std::string_view codeName() const { return grpcStatusCodeName(m_code); }

private:
    grpc::StatusCode m_code;
};

}  // namespace tallyvane::remote
