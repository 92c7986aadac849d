#pragma once
// Why the app's link to the current robot server is down, as far as the last attempt to reach it could tell.
// Immutable constants; safe from any thread.

#include <boost/describe/enum.hpp>

namespace tallyvane::models {

enum class LinkProblem {
    // Nothing known against the link: it is up, being made, or not tried yet.
    NONE,
    // No robot server of the connection's name is announced on the local network.
    NOT_FOUND,
    // The server's address could not be reached, or it turned the connection down.
    REFUSED,
    // The server answered with a certificate other than the pinned one.
    CERTIFICATE_MISMATCH,
    // The server did not answer in time.
    NO_ANSWER,
};
BOOST_DESCRIBE_ENUM(LinkProblem, NONE, NOT_FOUND, REFUSED, CERTIFICATE_MISMATCH, NO_ANSWER)

}  // namespace tallyvane::models
