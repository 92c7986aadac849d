// The TLS side of the robot link, opened on first use (WebsocketCalls.h).

#include "core/robotlink/WebsocketCalls.h"
#include "core/robotlink/WebsocketClient.h"

namespace tallyvane::robotlink {

namespace {

// The client holds `mdnsService` by reference, so the service must outlive it.
std::unique_ptr<IWebsocketClient> makeWebsocketClient(
    IMdnsService& mdnsService, utility::EventStream<models::RobotServerConnectionConfig>& requestToSignOut,
    const WebsocketClientOptions* options) {
    // Null `options` gives the defaults, such as port 8443; otherwise the client gets its own
    // copy.
    return std::make_unique<WebsocketClient>(mdnsService, requestToSignOut,
                                             options ? *options : WebsocketClientOptions{});
}

}  // namespace

}  // namespace tallyvane::robotlink

// C linkage and default visibility let the symbol be found by its plain name.
extern "C" __attribute__((visibility("default"))) const tallyvane::robotlink::WebsocketCalls*
tallyvane_websocket_calls() {
    // Static, so the returned pointer outlives the call.
    static const tallyvane::robotlink::WebsocketCalls calls{
        .makeWebsocketClient = &tallyvane::robotlink::makeWebsocketClient,
    };
    return &calls;
}
