import Tallyvane

// The local-network permission flow (`requests:` the adapter that forwards the view model's
// requestedLocalNetworkPermission events). Every event asks, whatever it carries; here each answer is a grant.
PermissionFlow {
    kind: "localNetwork"
    stream: "requestedLocalNetworkPermission"
}
