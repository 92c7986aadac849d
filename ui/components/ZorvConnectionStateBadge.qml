import QtQuick
import Tallyvane

// The band showing the link to the robot server: full width, coloured by the link state, with its word, and
// while the link is down the reason the last attempt found (not on the network, refused, ...). It draws
// nothing (and takes no height) unless the selected connection is a robot-server one. The word is looked up
// at once, so it is there from the first frame.
Rectangle {
    id: root

    property bool shown: Frame.state.showConnectionBand
    // A link state name: "CONNECTED", "CONNECTING" or "DISCONNECTED".
    property string linkStatus: Frame.state.linkStatus
    readonly property var looks: ({
                                      "CONNECTED": {
                                          "color": Theme.DarkGreen,
                                          "label": "connected"
                                      },
                                      "CONNECTING": {
                                          "color": Theme.SkyBlue,
                                          "label": "connecting"
                                      },
                                      "DISCONNECTED": {
                                          "color": Theme.DarkGray,
                                          "label": "disconnected"
                                      }
                                  })
    readonly property var look: root.looks[root.linkStatus] ?? root.looks.DISCONNECTED
    // A reason name: "NONE" or one of the keys below.
    property string linkProblem: Frame.state.linkProblem ?? "NONE"
    readonly property var problemLabels: ({
                                              "NOT_FOUND": "disconnected_not_found",
                                              "REFUSED": "disconnected_refused",
                                              "CERTIFICATE_MISMATCH": "disconnected_certificate_mismatch",
                                              "NO_ANSWER": "disconnected_no_answer"
                                          })

    visible: root.shown
    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth
    implicitHeight: root.shown ? label.implicitHeight : 0
    color: root.look.color

    Text {
        id: label

        objectName: "bandLabel"
        width: parent.width
        padding: 10
        text: Strings.texts[root.problemLabels[root.linkProblem] ?? root.look.label] ?? ""
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: MaterialDefaults.bodyLarge
        horizontalAlignment: Text.AlignHCenter
    }
}
