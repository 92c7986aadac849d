import QtQuick
import Tallyvane

// An information notice: a confirm button (reports `dismiss`, then `confirm`) and a grey dismiss button that
// a null `dismissButtonText` removes. A tap outside or the back key reports `dismiss` while `dismissible`.
AlertFrame {
    id: root

    property string message
    property string confirmButtonText: Strings.texts["confirm"] ?? ""
    property var dismissButtonText: Strings.texts["close"] ?? ""
    property bool dismissible: true

    signal dismiss
    signal confirm

    iconSource: Icons.infoOutlined
    iconColor: Theme.SkyBlue
    title: Strings.texts["info"] ?? ""
    text: root.message
    confirmText: root.confirmButtonText
    showDismissButton: root.dismissButtonText !== null && root.dismissButtonText !== undefined
    dismissText: root.showDismissButton ? String(root.dismissButtonText) : ""
    onDismissRequested: {
        if (root.dismissible)
            root.dismiss();
    }
    onDismissClicked: root.dismiss()
    onConfirmClicked: {
        root.dismiss();
        root.confirm();
    }
}
