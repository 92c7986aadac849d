/*
 * Turns a gRPC status into an exception whose text is fixed at construction, while the code stays
 * readable for callers that branch on it. Both constructors end in the one taking a code and a
 * message, which builds the text from the code's name.
 */
#include "core/remote/GrpcStatusException.h"

namespace tallyvane::remote {

namespace {

// UNAVAILABLE with the message "timeout" gives "Status UNAVAILABLE: timeout"; an empty message
// leaves out the colon too.
std::string describe(grpc::StatusCode code, const std::string& message) {
    std::string text = "Status " + std::string(grpcStatusCodeName(code));
    return message.empty() ? text : text + ": " + message;
}

}  // namespace

std::string_view grpcStatusCodeName(grpc::StatusCode code) {
    switch (code) {
        case grpc::StatusCode::OK:
            return "OK";
        case grpc::StatusCode::CANCELLED:
            return "CANCELLED";
        case grpc::StatusCode::UNKNOWN:
            return "UNKNOWN";
        case grpc::StatusCode::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case grpc::StatusCode::DEADLINE_EXCEEDED:
            return "DEADLINE_EXCEEDED";
        case grpc::StatusCode::NOT_FOUND:
            return "NOT_FOUND";
        case grpc::StatusCode::ALREADY_EXISTS:
            return "ALREADY_EXISTS";
        case grpc::StatusCode::PERMISSION_DENIED:
            return "PERMISSION_DENIED";
        case grpc::StatusCode::RESOURCE_EXHAUSTED:
            return "RESOURCE_EXHAUSTED";
        case grpc::StatusCode::FAILED_PRECONDITION:
            return "FAILED_PRECONDITION";
        case grpc::StatusCode::ABORTED:
            return "ABORTED";
        case grpc::StatusCode::OUT_OF_RANGE:
            return "OUT_OF_RANGE";
        case grpc::StatusCode::UNIMPLEMENTED:
            return "UNIMPLEMENTED";
        case grpc::StatusCode::INTERNAL:
            return "INTERNAL";
        case grpc::StatusCode::UNAVAILABLE:
            return "UNAVAILABLE";
        case grpc::StatusCode::DATA_LOSS:
            return "DATA_LOSS";
        case grpc::StatusCode::UNAUTHENTICATED:
            return "UNAUTHENTICATED";
        // A number outside the enumeration shares its name with the real UNKNOWN code, so compare
        // codes, not names, to tell them apart. The exception keeps the original number.
        default:
            return "UNKNOWN";
    }
}

GrpcStatusException::GrpcStatusException(const grpc::Status& status)
    : GrpcStatusException(status.error_code(), status.error_message()) {}

// The base class is initialised before m_code, so the text must be built from the parameter, not
// from the member.
GrpcStatusException::GrpcStatusException(grpc::StatusCode code, const std::string& message)
    : std::runtime_error(describe(code, message)), m_code(code) {}

}  // namespace tallyvane::remote
