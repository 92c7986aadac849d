import QtQuick
import Tallyvane

// An outlined button: the label in the primary colour inside a 1 dp outline.
FilledButton {
    id: root

    color: "transparent"
    disabledColor: "transparent"
    contentColor: MaterialDefaults.primary
    borderWidth: 1
    borderColor: root.enabled ? MaterialDefaults.outline : MaterialDefaults.disabledContainer
}
