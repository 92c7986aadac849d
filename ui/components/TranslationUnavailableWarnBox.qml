import QtQuick
import Tallyvane

// The warning that automatic translation is off on this system, naming the translator that cannot put texts
// into the device's language. Nothing shows while `translatorName` is null.
WarnBox {
    id: root

    property var translatorName: null

    visible: root.translatorName !== null && root.translatorName !== undefined
    message: root.visible ? Strings.format(Strings.texts["automatic_translation_disabled_desc"] ?? "",
                                           [root.translatorName]) : ""
}
