import QtQuick

// Never shown: the shell loads it in the background while it is being built, so the Qt Quick module is read
// on the engine's loading thread meanwhile instead of when the first page loads.
Item {}
