import QtQuick

// A filled Material icon by its ligature name ("delete_forever"), from the system's Material Icons font.
Text {
    property string name
    property real size: 24

    text: name
    color: "#000000"
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
