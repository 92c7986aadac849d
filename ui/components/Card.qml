import QtQuick
import QtQuick.Templates as T
import Tallyvane

// A card: a rounded container for its children. When `clickable`, a tap anywhere on it emits `clicked` and
// a press darkens it with a layer of its own (no ripple); Tab reaches it then, and Space presses it.
T.Pane {
    id: root

    property color color: MaterialDefaults.surfaceVariant
    property real radius: MaterialDefaults.cardRadius
    property bool clickable: false
    readonly property bool pressed: tap.pressed

    signal clicked

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 0
    focusPolicy: root.clickable ? Qt.StrongFocus : Qt.NoFocus
    Keys.onSpacePressed: event => {
        event.accepted = root.clickable && root.enabled;
        if (event.accepted)
            root.clicked();
    }

    background: Rectangle {
        radius: root.radius
        color: root.color

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: MaterialDefaults.contentOnSurface
            visible: root.clickable && tap.pressed
            opacity: MaterialDefaults.pressedOpacity
        }

        FocusRing {
            shown: root.visualFocus
            cornerRadius: parent.radius
        }
    }

    // In the content, below the card's own items: a control inside the card keeps its own taps. (A handler
    // in the background never sees a tap: the pane takes the press first.)
    TapHandler {
        id: tap

        enabled: root.clickable && root.enabled
        onTapped: root.clicked()
    }
}
