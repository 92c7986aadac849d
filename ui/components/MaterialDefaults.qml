pragma Singleton
import QtQuick

// What the Material 3 toolkit gives everything the app does not colour or size itself: the baseline light
// colour scheme, the type scale (sp, one logical pixel each here) and the standard component metrics. The
// app's own colours and spacings are in Theme.
QtObject {
    readonly property color primary: "#6750A4"
    readonly property color contentOnPrimary: "#FFFFFF"
    readonly property color secondaryContainer: "#E8DEF8"
    readonly property color contentOnSecondaryContainer: "#1D192B"
    readonly property color surface: "#FFFBFE"
    readonly property color contentOnSurface: "#1C1B1F"
    readonly property color surfaceVariant: "#E7E0EC"
    readonly property color contentOnSurfaceVariant: "#49454F"
    readonly property color outline: "#79747E"
    readonly property color outlineVariant: "#CAC4D0"
    readonly property color error: "#B3261E"
    readonly property color inverseSurface: "#313033"
    readonly property color contentOnInverseSurface: "#F4EFF4"
    readonly property color inversePrimary: "#D0BCFF"
    readonly property color contentOnError: "#FFFFFF"
    readonly property color surfaceContainer: "#F3EDF7"
    // The toolkit's own text colour on the light theme, which its labels take when not coloured.
    readonly property color labelText: "#DD000000"
    // A disabled control: its container at 12 % and its content at 38 % of onSurface.
    readonly property color disabledContainer: Qt.rgba(0.110, 0.106, 0.122, 0.12)
    readonly property color disabledContent: Qt.rgba(0.110, 0.106, 0.122, 0.38)
    // The pressed state layer: the content colour at this opacity over the container. A control shows its
    // layer (`visible`) only while pressed, so an idle control makes no scene-graph node for it.
    readonly property real pressedOpacity: 0.12

    readonly property int bodyLarge: 16
    readonly property int bodyMedium: 14
    readonly property int bodySmall: 12
    readonly property int labelLarge: 14
    readonly property int titleLarge: 22
    readonly property int labelMedium: 12
    readonly property int labelSmall: 11
    readonly property int headlineMedium: 28
    readonly property int titleMedium: 16

    readonly property int buttonHeight: 40
    readonly property int buttonPadding: 24
    readonly property int textButtonPadding: 12
    readonly property int iconButtonSize: 48
    readonly property int iconButtonLayer: 40
    readonly property int iconSize: 24
    readonly property int topAppBarHeight: 64
    readonly property int cardRadius: 12
    readonly property int navigationBarHeight: 80
    readonly property int navigationIndicatorWidth: 64
    readonly property int navigationIndicatorHeight: 32
    readonly property int badgeSize: 16

    // The widest a list, a form or a detail is drawn, as the layout guidance's widest body pane: a wider
    // window centres it, so no row or button stretches across the whole window.
    readonly property real readableWidth: 840

    // The side margin that keeps a body `width` wide within the readable width, at least `padding`.
    function readableMargin(width, padding) {
        return Math.max(padding, (width - readableWidth) / 2);
    }
}
