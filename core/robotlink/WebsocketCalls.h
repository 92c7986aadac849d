#pragma once
// The TLS side of the robot link (WebsocketClient, Boost.Beast over OpenSSL). It lives in a module of its own
// (libtallyvane_websocket.so), so OpenSSL is loaded when the app first connects to a robot server, not when
// the program starts. Any thread.

#include "core/models/RobotServerConnectionConfig.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IWebsocketClient.h"
#include "core/utility/EventStream.h"

#include <memory>

namespace tallyvane::robotlink {

struct WebsocketClientOptions;

struct WebsocketCalls {
    static constexpr const char* kModule = "tallyvane_websocket";
    // extern "C" const WebsocketCalls* tallyvane_websocket_calls();
    static constexpr const char* kEntry = "tallyvane_websocket_calls";

    // A WebsocketClient with these options, or its default ones for null (see WebsocketClient.h).
    std::unique_ptr<IWebsocketClient> (*makeWebsocketClient)(
        IMdnsService& mdnsService,
        utility::EventStream<models::RobotServerConnectionConfig>& requestToSignOut,
        const WebsocketClientOptions* options);
};

}  // namespace tallyvane::robotlink
