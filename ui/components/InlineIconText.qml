import QtQuick
import QtQuick.Controls
import Tallyvane

// The connection section's hint: `robot_server_info_p1`, the QR scan icon inside the sentence (where it
// refers to the scan button), then `robot_server_info_p2`, in an InfoBox and in its sky blue. The icon is a
// 20 px glyph of the icon font, centred on the line.
InfoBox {
    id: root

    Label {
        objectName: "inlineIconText"
        width: parent.width
        wrapMode: Text.Wrap
        font.pixelSize: MaterialDefaults.bodyLarge
        color: Theme.SkyBlue
        textFormat: Text.RichText
        text: root.escaped(Strings.texts["robot_server_info_p1"] ?? "")
              + "<span style=\"font-family:'" + Icons.fontFamily + "'; font-size:20px; vertical-align:middle\">"
              + Icons.qrCodeScanner + "</span>" + root.escaped(Strings.texts["robot_server_info_p2"] ?? "")
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }
}
