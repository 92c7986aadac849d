#pragma once
// The types of the QML module "Tallyvane" that do not depend on one app: the components and dialogs
// (ui/components, ui/dialogs, by file name) and the C++ items they draw with. Process-wide; call on the GUI
// thread before the first QML file is loaded. Calling it again does nothing.

namespace tallyvane::ui {

void registerQmlTypes();

}  // namespace tallyvane::ui
