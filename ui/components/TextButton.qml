import QtQuick
import Tallyvane

// A text button: the label in the primary colour on no container; pressed, a light layer of that colour.
FilledButton {
    color: "transparent"
    disabledColor: "transparent"
    contentColor: MaterialDefaults.primary
    leftPadding: MaterialDefaults.textButtonPadding
    rightPadding: MaterialDefaults.textButtonPadding
}
