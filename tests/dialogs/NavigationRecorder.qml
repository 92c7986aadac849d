pragma Singleton

import QtQml

// Stands in for the app's navigation: remembers each request, in order.
QtObject {
    property var calls: []

    function back() {
        calls.push("back")
        return true
    }

    function openQuickItemsEditor() {
        calls.push("openQuickItemsEditor")
    }
}
