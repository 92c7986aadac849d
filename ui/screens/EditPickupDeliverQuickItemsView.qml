import QtQuick
import Tallyvane

// The quick-items editor: the editor's content bound to its view model. Every report of the content calls
// one action of the view model; leaving without saving is one debounced step back.
EditPickupDeliverQuickItemsContent {
    id: root

    required property EditPickupDeliverQuickItemsAdapter vm

    editorState: root.vm.state
    toastSource: root.vm
    shouldShowLeaveConfirmation: function () {
        return root.vm.shouldShowLeaveConfirmation();
    }
    onSave: root.vm.save()
    onLeave: Navigation.back()
    onDismissAlerts: root.vm.onDismissAlerts()
    onAddItem: text => root.vm.onAddItem(text)
    onItemEdited: (id, value) => root.vm.onItemValueChanged(id, value)
    onMoveItem: (from, to) => root.vm.onMove(from, to)
    onDeleteItem: index => root.vm.deleteItem(index)
    onConfirmDeleteAlert: root.vm.confirmDeleteAlert()
    onHapticFeedback: type => root.vm.performHapticFeedback(type)
}
